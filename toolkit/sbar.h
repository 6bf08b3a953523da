// toolkit/sbar.h — scroll bars: a bar attached to a window object maps a
// range of whole units onto a track. The owner gives the total, how many
// units are visible at once and the first visible one (the value); the bar
// draws a thumb that shows that window on the range, changes the value when
// the operator clicks an arrow or the track or drags the thumb, and tells the
// owner every change through its callback.
//
// Two families with the same operations: horizontal bars (16 slots, object
// ids 48..63, `UIT_sbar_*` here) take a strip along the bottom of their
// window; vertical bars (16 slots, ids 32..47, `UIT_vbar_*` in
// toolkit/vbar.h) a strip along its right side. A window has at most one bar
// of each family. The bar is an object of its own beside its window (a child
// of the window's parent, priority 0.95).
//
// Every operation but Attach takes the window's id or the bar's own id (the
// window's id is tried first; layout and fit try the own id first). Results:
// 0, -9 no such window or bar, -6 no free slot or no room.
//
// Pointer coordinates: a horizontal bar measures along device x, a vertical
// bar along minus device y (so that they grow upwards, as its value falls);
// the track's ends are kept in those units.
//
// Segments (for the layer's pick path): each part of a bar — back arrow,
// forward arrow, track — is a segment directly in the bar's window holding a
// frame segment that holds its drawing; the thumb lies in the track's frame
// segment. A pick with a position on a part thus names the drawing (or the
// thumb), the frame, the part and the window: the part and the window's
// handle are the third and fourth words of the path, the innermost hit the
// first.
#pragma once

#include <cstdint>

struct InterfaceObject;
struct RawEvent;

inline constexpr int kBarSlots = 16;
inline constexpr std::int32_t kHorizontalBarFirstId = 48;
inline constexpr std::int32_t kVerticalBarFirstId = 32;
// The bar's breadth in device pixels, the shortest bar and the least room
// a window must keep beside it.
inline constexpr float kBarBreadth = 16;
inline constexpr float kBarMinLength = 3 * kBarBreadth;
inline constexpr float kBarMinRoom = 8;

// Notify codes of the hook: before (0..3) and after (11..14) an action.
namespace barnote {
inline constexpr std::int32_t forward = 0, back = 1, drag = 2, track = 3;
inline constexpr std::int32_t forwardDone = 11, backDone = 12, dragDone = 13, trackDone = 14;
}  // namespace barnote

// Told of every change of value or range: (window id, value, visible).
using BarCallback = std::int32_t (*)(std::int32_t window, std::int32_t value, std::int32_t visible);
// Told before and after each operator action: (code, window id, value, visible).
using BarHook = void (*)(std::int32_t code, std::int32_t window, std::int32_t value, std::int32_t visible);

enum class BarFamily { horizontal, vertical };

struct ScrollBar {
    std::int32_t window = -1;      // the window served; -1 = slot free
    std::int32_t ownId = 0;        // 48 + slot (horizontal), 32 + slot (vertical)
    std::int32_t value = 0;        // first visible unit, 0 .. total - visible
    std::int32_t visible = 0;      // units visible at once
    std::int32_t total = 0;        // units in the range
    float trackStart = 0;          // the track's low end, pointer coordinates
    float trackEnd = 0;            // the track's high end
    float thumbPosition = 0;       // the thumb's leading coordinate as last drawn
    float thickness = 0;           // the bar's share of the window's height (width), 0..1
    std::int32_t backArrow = 0;    // segments of the parts
    std::int32_t forwardArrow = 0;
    std::int32_t track = 0;
    std::int32_t thumb = 0;
    std::int32_t colour = 0;       // pen of the track
    BarCallback callback = nullptr;
    BarHook hook = nullptr;
};

// --- the horizontal family (the vertical one is toolkit/vbar.h) -------------
void UIT_sbar_InitTable();
// 0 also when the window has a bar of this family already (left as it is).
std::int32_t UIT_sbar_Attach(std::int32_t window, std::int32_t visible, std::int32_t total,
                             std::int32_t value, BarCallback callback, BarHook hook);
// 0 and the bar of a window; -1 when it has none.
std::int32_t UIT_sbar_Find(std::int32_t window, ScrollBar*& bar);
// 0 and the bar with that own id; -1 otherwise.
std::int32_t UIT_sbar_FindOwn(std::int32_t ownId, ScrollBar*& bar);
std::int32_t UIT_sbar_SetPosition(std::int32_t id, std::int32_t value, std::int32_t visible, std::int32_t total);
// Removes the bar and gives the strip back to its window. A bar whose window
// is gone already is freed all the same.
std::int32_t UIT_sbar_Detach(std::int32_t id);
std::int32_t UIT_sbar_SetPen(std::int32_t id, std::int32_t colour);
std::int32_t UIT_sbar_GetOwnId(std::int32_t id, std::int32_t& ownId);
// The bar's re-layout callback: recomputes the strip (-6 when the window is
// too small; the window has its full size back then).
std::int32_t UIT_sbar_Layout(std::int32_t id);
// Makes the bar follow its window after the other family changed it.
std::int32_t UIT_sbar_Fit(std::int32_t window, std::int32_t unused);
// The bar's display callback.
std::int32_t UIT_sbar_Draw(InterfaceObject* record);
// The family's input handler (kind 6 of the registry): 0 consumed, -1 not.
std::int32_t UIT_sbar_InputHandler(RawEvent* raw, std::int16_t* eventWord);

// --- both families (the code behind the two sets of names) ------------------
void UIT_bar_InitTable(BarFamily f);
std::int32_t UIT_bar_Attach(BarFamily f, std::int32_t window, std::int32_t visible, std::int32_t total,
                            std::int32_t value, BarCallback callback, BarHook hook);
std::int32_t UIT_bar_Find(BarFamily f, std::int32_t window, ScrollBar*& bar);
std::int32_t UIT_bar_FindOwn(BarFamily f, std::int32_t ownId, ScrollBar*& bar);
std::int32_t UIT_bar_SetPosition(BarFamily f, std::int32_t id, std::int32_t value, std::int32_t visible,
                                 std::int32_t total);
std::int32_t UIT_bar_Detach(BarFamily f, std::int32_t id);
std::int32_t UIT_bar_SetPen(BarFamily f, std::int32_t id, std::int32_t colour);
std::int32_t UIT_bar_GetOwnId(BarFamily f, std::int32_t id, std::int32_t& ownId);
std::int32_t UIT_bar_Layout(BarFamily f, std::int32_t id);
std::int32_t UIT_bar_Fit(BarFamily f, std::int32_t window);
std::int32_t UIT_bar_Draw(BarFamily f, InterfaceObject* record);
std::int32_t UIT_bar_InputHandler(BarFamily f, RawEvent* raw, std::int16_t* eventWord);
// The thumb's low and high ends in pointer coordinates for a bar's value,
// visible and total (the whole track for a total of 0).
void UIT_bar_ThumbGeometry(BarFamily f, const ScrollBar& bar, float& low, float& high);
// The value a pointer coordinate along the bar stands for, before clamping.
std::int32_t UIT_bar_ValueAt(BarFamily f, const ScrollBar& bar, float p);
// Clamps and sets the value: 1 when it changed (the callback was told), 0 not.
std::int32_t UIT_bar_SetValue(BarFamily f, ScrollBar& bar, std::int32_t value);
