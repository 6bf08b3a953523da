// toolkit/sbar.cpp — scroll bars of both families: the two tables, attaching
// and detaching, value and range, the strip a bar takes from its window, its
// drawing and its input handler with the thumb drag.
#include "toolkit/sbar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "common/event.h"
#include "common/le.h"
#include "platform/gwl.h"
#include "toolkit/echo.h"
#include "toolkit/obj.h"
#include "toolkit/pane.h"
#include "toolkit/services.h"
#include "toolkit/style.h"
#include "toolkit/vbar.h"

namespace {

// One family's table. Slots stay at fixed addresses, which matters because g_drag and callers of
// the find functions hold plain pointers into them.
struct Family {
    std::array<ScrollBar, kBarSlots> slots;
    // Cleared until the first use; Of fills the table on demand, so no start-up call is needed.
    bool initialised = false;
};

Family g_families[2];

// The bar being dragged and the drag's running coordinates.
struct Drag {
    // A tracking callback receives nothing but a position, so the family and the bar of the drag
    // are kept here. A null bar means no drag, and DragStep then does nothing.
    BarFamily family = BarFamily::horizontal;
    ScrollBar* bar = nullptr;
    // Kept as a float apart from the bar's whole value, so that pointer steps smaller than one
    // value add up.
    float running = 0;   // the thumb's leading coordinate
    float lastP = 0;     // the last pointer coordinate
} g_drag;

// The kind byte sits above the bar's own id and the part number, so a segment name identifies both
// bar and part. See Key for the layout.
constexpr std::int32_t kSegmentKind = 0x51;  // top byte of a bar's segments
constexpr std::int32_t kPartBack = 1, kPartForward = 2, kPartTrack = 3, kPartThumb = 4;
// Or-ed into a part number to name its two nested segments. The part numbers stay below 0x10, so
// the bits never clash.
constexpr std::int32_t kFrameLevel = 0x10, kFaceLevel = 0x20;
constexpr float kPriority = 0.95f;
// Interface colours of the raised look and the bar's track when attached.
constexpr int kLitColour = 8, kFaceColour = 9, kShadeColour = 10, kTrackColour = 4;

bool Horizontal(BarFamily f) { return f == BarFamily::horizontal; }
// Gives the family's table, set up on first access. UIT_bar_InitTable must therefore index
// g_families itself instead of calling this.
Family& Of(BarFamily f) {
    Family& fam = g_families[Horizontal(f) ? 0 : 1];
    if (!fam.initialised) UIT_bar_InitTable(f);
    return fam;
}
std::int32_t FirstId(BarFamily f) { return Horizontal(f) ? kHorizontalBarFirstId : kVerticalBarFirstId; }
BarFamily Other(BarFamily f) { return Horizontal(f) ? BarFamily::vertical : BarFamily::horizontal; }
InputHandler HandlerOf(BarFamily f);

// Example: own id 0x123 and part 3 (the track) give 0x51012303, its frame segment 0x51012313 and
// its face segment 0x51012323. The own id must fit 16 bits, or it would run into the kind byte.
std::int32_t Key(const ScrollBar& b, std::int32_t part) { return kSegmentKind << 24 | b.ownId << 8 | part; }

std::int32_t Pen(int colour) {
    return UIT_style_InterfacePen(colour);
}

// A window id of 0 or more marks a slot as taken, although UIT_bar_Attach refuses window 0.
bool InUse(const ScrollBar& b) { return b.window >= 0; }

ScrollBar* ByWindow(BarFamily f, std::int32_t window) {
    for (ScrollBar& b : Of(f).slots)
        if (InUse(b) && b.window == window) return &b;
    return nullptr;
}

// The slot index follows from the id alone, because UIT_bar_InitTable numbers the slots
// consecutively from the family's first id. Ids of the other family or of ordinary windows fall
// outside the range or meet a free slot and give null.
ScrollBar* ByOwn(BarFamily f, std::int32_t own) {
    const std::int32_t slot = own - FirstId(f);
    if (slot < 0 || slot >= kBarSlots) return nullptr;
    ScrollBar& b = Of(f).slots[static_cast<std::size_t>(slot)];
    return InUse(b) ? &b : nullptr;
}

// Callers may name a bar by its window or by its own id. ownFirst settles which meaning wins
// should an id match both; the layout callback needs the own id first.
ScrollBar* Either(BarFamily f, std::int32_t id, bool ownFirst) {
    if (ownFirst) {
        if (ScrollBar* b = ByOwn(f, id)) return b;
        return ByWindow(f, id);
    }
    if (ScrollBar* b = ByWindow(f, id)) return b;
    return ByOwn(f, id);
}

bool AnyInUse(BarFamily f) {
    return std::any_of(Of(f).slots.begin(), Of(f).slots.end(), InUse);
}

InterfaceObject* Object(std::int32_t id) {
    InterfaceObject* r = nullptr;
    return UIT_obj_Find(id, r) == 0 ? r : nullptr;
}

// Stores the rectangle, then visits the object with UIT_obj_Relayout, which gets the flag by
// address. UIT_bar_Layout alone asks for a relayout, and just for the window, not for the bars.
void SetRect(InterfaceObject& rec, const float r[4], bool relayout) {
    UIT_obj_SetRectangle(rec, r);
    std::int32_t flag = relayout ? 1 : 0;
    UIT_obj_Visit(rec.id, UIT_obj_Relayout, &flag);
}

// The window's size on the screen, device pixels.
bool DeviceSize(const InterfaceObject& rec, float& w, float& h) {
    // Starting from zero lets PartsOf and UIT_bar_Layout ignore the result: if the window cannot
    // be selected they see an empty size and take their small-window branch. On success the window
    // stays selected.
    w = h = 0;
    if (GW_win_Select(rec.handle) != GW_OK) return false;
    return GW_win_GetSize(w, h) == GW_OK;
}

// --- geometry in the bar's own window (-1..1) ---------------------------------

struct Parts {
    float arrow = 0;       // the arrow box's length along the bar, window units
    float trackLow = 0;    // the track along the bar, window units
    float trackHigh = 0;
};

// Makes the arrow boxes square on the screen. The window spans 2 units along the bar, so a bar of
// 200 by 16 pixels gets arrows of 2 * 16 / 200 = 0.16 and a track from -0.84 to 0.84. The cap of
// 2/3 leaves the track at least a third of a short bar.
Parts PartsOf(BarFamily f, const InterfaceObject& bar) {
    float w = 0, h = 0;
    DeviceSize(bar, w, h);
    Parts p;
    const float along = Horizontal(f) ? w : h, across = Horizontal(f) ? h : w;
    p.arrow = along > 0 ? std::min(2 * across / along, 2.0f / 3) : 2.0f / 3;
    p.trackLow = -1 + p.arrow;
    p.trackHigh = 1 - p.arrow;
    return p;
}

// Window units along the bar <-> pointer coordinates.
float ToPointer(BarFamily f, float along) {
    // Converts through the bar's window, which DrawAll has selected before. The sign change for a
    // vertical bar must match PointerOf, so that track ends and pointer positions can be compared
    // directly. Upwards is then the growing direction, and trackEnd is the top of a vertical
    // track.
    std::array<float, 3> out{};
    const std::array<float, 3> in = Horizontal(f) ? std::array<float, 3>{along, 0, 0} : std::array<float, 3>{0, along, 0};
    if (GW_conv_Point(GwSpace::window, GwSpace::device, in, out) != GW_OK) return 0;
    return Horizontal(f) ? out[0] : -out[1];
}

// Linear map from the track's pointer range to its window range. With a track of 16..184 shown at
// -0.84..0.84, p = 100 gives 0. A track without length would divide by zero and gives its low end
// instead.
float ToWindow(const ScrollBar& b, const Parts& parts, float p) {
    const float len = b.trackEnd - b.trackStart;
    if (!(len > 0)) return parts.trackLow;
    return parts.trackLow + (p - b.trackStart) / len * (parts.trackHigh - parts.trackLow);
}

// The face is filled first, as it would otherwise cover the edges. The lit line runs along the
// left and top, the shaded one along the right and bottom, which makes the box look raised.
void Box(float x0, float y0, float x1, float y1, int lit, int shade) {
    GW_draw_SelectPen(Pen(kFaceColour));
    GW_draw_Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    GW_draw_SelectPen(Pen(lit));
    GW_draw_Polyline({{x0, y0}, {x0, y1}, {x1, y1}});
    GW_draw_SelectPen(Pen(shade));
    GW_draw_Polyline({{x1, y1}, {x1, y0}, {x0, y0}});
}

// A part: its segment, its frame segment, and the drawing inside that.
void OpenPart(const ScrollBar& b, std::int32_t part) {
    // The three levels give a picked part a path of fixed depth: face, frame, part, window,
    // innermost first. UIT_bar_InputHandler relies on this when it looks for the part in the third
    // word.
    GW_seg_Open(Key(b, part));
    GW_seg_Open(Key(b, part | kFrameLevel));
    GW_seg_Open(Key(b, part | kFaceLevel));
}
void ClosePart() {
    GW_seg_Close();
    GW_seg_Close();
    GW_seg_Close();
}

// The arrow box from a to c along the bar; dir -1 points back, 1 forward.
void Arrow(BarFamily f, const ScrollBar& b, std::int32_t part, float a, float c, float dir) {
    OpenPart(b, part);
    // The triangle reaches 0.3 of the box length to each side of the middle. For a box from -1 to
    // -0.84 the middle is -0.92, and a tip pointing to the low end lies at -0.968.
    const float m = (a + c) / 2, half = (c - a) * 0.3f;
    if (Horizontal(f)) {
        Box(a, -0.98f, c, 0.98f, kLitColour, kShadeColour);
        GW_draw_SelectPen(Pen(1));
        GW_draw_Polygon({{m + dir * half, 0}, {m - dir * half, 0.5f}, {m - dir * half, -0.5f}});
    } else {
        // Back is up (value 0 at the top).
        Box(-0.98f, a, 0.98f, c, kLitColour, kShadeColour);
        GW_draw_SelectPen(Pen(1));
        GW_draw_Polygon({{0, m - dir * half}, {0.5f, m + dir * half}, {-0.5f, m + dir * half}});
    }
    ClosePart();
}

// Needs trackStart and trackEnd, in pointer coordinates, and the bar's window selected. The stored
// thumbPosition is the leading edge: the low end of a horizontal thumb, the high end of a vertical
// one.
void DrawThumb(BarFamily f, ScrollBar& b, const Parts& parts) {
    float low = 0, high = 0;
    UIT_bar_ThumbGeometry(f, b, low, high);
    b.thumbPosition = Horizontal(f) ? low : high;
    const float w0 = ToWindow(b, parts, low), w1 = ToWindow(b, parts, high);
    // Deletes the old thumb alone, then opens the track and its frame again to put the new one
    // inside them. A pick on the thumb thus has the thumb innermost and the track two words
    // further on, which is how the input handler recognises a drag.
    GW_seg_Delete(b.thumb);
    GW_seg_Open(Key(b, kPartTrack));
    GW_seg_Open(Key(b, kPartTrack | kFrameLevel));
    GW_seg_Open(b.thumb);
    if (Horizontal(f))
        Box(w0, -0.85f, w1, 0.85f, kLitColour, kShadeColour);
    else
        Box(-0.85f, w0, 0.85f, w1, kLitColour, kShadeColour);
    GW_seg_Close();
    GW_seg_Close();
    GW_seg_Close();
}

// Rebuilds the whole bar; needed whenever its size, range or colour changes. It also refreshes the
// segment names and track ends kept in the slot, on which picking and the thumb geometry depend.
// Without a bar object it does nothing.
void DrawAll(BarFamily f, ScrollBar& b) {
    InterfaceObject* bar = Object(b.ownId);
    if (!bar) return;
    GW_win_Select(bar->handle);
    for (std::int32_t part : {kPartBack, kPartForward, kPartTrack}) GW_seg_Delete(Key(b, part));
    const Parts parts = PartsOf(f, *bar);
    b.backArrow = Key(b, kPartBack);
    b.forwardArrow = Key(b, kPartForward);
    b.track = Key(b, kPartTrack);
    b.thumb = Key(b, kPartThumb);
    if (Horizontal(f)) {
        Arrow(f, b, kPartBack, -1, parts.trackLow, -1);
        Arrow(f, b, kPartForward, parts.trackHigh, 1, 1);
    } else {
        // Value 0 is at the top of a vertical bar, so the back arrow takes the high end, the
        // reverse of the horizontal layout.
        Arrow(f, b, kPartBack, parts.trackHigh, 1, -1);
        Arrow(f, b, kPartForward, -1, parts.trackLow, 1);
    }
    OpenPart(b, kPartTrack);
    GW_draw_SelectPen(b.colour);
    if (Horizontal(f))
        GW_draw_Polygon({{parts.trackLow, -1}, {parts.trackHigh, -1}, {parts.trackHigh, 1}, {parts.trackLow, 1}});
    else
        GW_draw_Polygon({{-1, parts.trackLow}, {1, parts.trackLow}, {1, parts.trackHigh}, {-1, parts.trackHigh}});
    ClosePart();
    // Must come before DrawThumb, which places the thumb from these two ends.
    b.trackStart = ToPointer(f, parts.trackLow);
    b.trackEnd = ToPointer(f, parts.trackHigh);
    DrawThumb(f, b, parts);
    GW_draw_Update();
}

// The cheap redraw for a changed value. It relies on the track ends from the last DrawAll, so a
// resized bar needs DrawAll instead.
void MoveThumb(BarFamily f, ScrollBar& b) {
    InterfaceObject* bar = Object(b.ownId);
    if (!bar) return;
    GW_win_Select(bar->handle);
    DrawThumb(f, b, PartsOf(f, *bar));
    GW_draw_Update();
}

// Gives the window the strip back: the rectangle it had before the bar took
// its share.
void GiveBack(BarFamily f, ScrollBar& b, InterfaceObject& win) {
    // Undoes the shrinking in UIT_bar_Layout. A window cut from 0..1 to 0.1..1 by a thickness of
    // 0.1 gets 1 - 0.9 / 0.9 = 0 back as its lower edge. A thickness of 0 means no strip was
    // taken, and the upper bound keeps the divisor positive. The thickness itself is left for the
    // caller to update.
    if (!(b.thickness > 0 && b.thickness < 1)) return;
    float r[4] = {win.rect[0], win.rect[1], win.rect[2], win.rect[3]};
    if (Horizontal(f))
        r[1] = r[3] - (r[3] - r[1]) / (1 - b.thickness);
    else
        r[2] = r[0] + (r[2] - r[0]) / (1 - b.thickness);
    SetRect(win, r, false);
}

// The other family's bar of the window follows the window's new edge.
void FitOther(BarFamily f, const InterfaceObject& win) {
    ScrollBar* o = ByWindow(Other(f), win.id);
    InterfaceObject* obar = o ? Object(o->ownId) : nullptr;
    if (!obar) return;
    float r[4] = {obar->rect[0], obar->rect[1], obar->rect[2], obar->rect[3]};
    if (Horizontal(Other(f)))
        r[2] = win.rect[2];  // a horizontal bar ends where the window ends
    else
        r[1] = win.rect[1];  // a vertical bar stops at the window's bottom
    SetRect(*obar, r, false);
    DrawAll(Other(f), *o);
}

// Passes the value as it stands at the call, so the note sent before a change carries the old
// value and the one after it the new.
std::int32_t Hook(const ScrollBar& b, std::int32_t code) {
    if (b.hook) b.hook(code, b.window, b.value, b.visible);
    return 0;
}

// The words of a device event's select data.
std::vector<std::int32_t> Values(const RawEvent& raw) {
    std::vector<std::int32_t> v;
    // The length is held to the buffer's size before use, and an incomplete last word is dropped:
    // 14 bytes give 3 words.
    const int n = std::clamp(raw.selectLength, 0, kRawSelectBytes) / 4;
    for (int i = 0; i < n; ++i) v.push_back(le::s32(raw.select + 4 * i));
    return v;
}

// The unsigned cast keeps the shift from spreading the sign bit into the compared byte.
bool IsToolkitHandle(std::int32_t h) { return (static_cast<std::uint32_t>(h) >> 24) == 1; }

float PointerOf(BarFamily f, float x, float y) { return Horizontal(f) ? x : -y; }

// One step of a drag. It works with pointer movement, not position, so the thumb keeps its
// distance from the pointer.
void DragStep(float x, float y) {
    ScrollBar* b = g_drag.bar;
    if (!b) return;
    const BarFamily f = g_drag.family;
    const float p = PointerOf(f, x, y);
    const float delta = p - g_drag.lastP;
    g_drag.lastP = p;
    const float lead = g_drag.running + delta;
    // The value of the thumb's leading edge: the low end of a horizontal
    // thumb, the high end of a vertical one.
    UIT_bar_SetValue(f, *b, UIT_bar_ValueAt(f, *b, lead));
    const std::int32_t top = std::max(0, b->total - b->visible);
    // The running coordinate follows the pointer while the value lies inside
    // the range, also through steps too small to change the value (so that
    // a slow drag moves the thumb); at either end it is held to the thumb.
    if (b->value > 0 && b->value < top) {
        g_drag.running += delta;
    } else {
        // Movement past the end is not stored up, so when the pointer turns back the thumb answers
        // at once and does not first wait for the overshoot to be used up.
        float low = 0, high = 0;
        UIT_bar_ThumbGeometry(f, *b, low, high);
        g_drag.running = Horizontal(f) ? low : high;
    }
}

// Serves both families in spite of its name, as DragStep takes the family from g_drag.
void HDragStep(float x, float y) { DragStep(x, y); }

// Adding and removing a handler both go through here, so they name the same function.
InputHandler HandlerOf(BarFamily f) { return Horizontal(f) ? UIT_sbar_InputHandler : UIT_vbar_InputHandler; }

// The object attributes take plain function pointers without a family argument, so each family
// needs its own small adapters.
std::int32_t HDraw(InterfaceObject* r) { return UIT_bar_Draw(BarFamily::horizontal, r); }
std::int32_t VDraw(InterfaceObject* r) { return UIT_bar_Draw(BarFamily::vertical, r); }
std::int32_t HLayout(std::int32_t id) { return UIT_bar_Layout(BarFamily::horizontal, id); }
std::int32_t VLayout(std::int32_t id) { return UIT_bar_Layout(BarFamily::vertical, id); }

}  // namespace

// --- both families ---------------------------------------------------------------

void UIT_bar_InitTable(BarFamily f) {
    // Indexes the table directly, since Of would call back into this function while the flag is
    // still clear.
    Family& fam = g_families[Horizontal(f) ? 0 : 1];
    fam.initialised = true;
    for (int i = 0; i < kBarSlots; ++i) {
        fam.slots[static_cast<std::size_t>(i)] = ScrollBar{};
        fam.slots[static_cast<std::size_t>(i)].ownId = FirstId(f) + i;
    }
    // The drag points into a slot that has just been reset, so it must end with it.
    if (g_drag.family == f) g_drag = Drag{};
}

// Gives the thumb's ends in pointer coordinates. With a track of 0..200, total 50, visible 10 and
// value 5, a horizontal thumb covers 20..60 and a vertical one, counted from the top, 140..180.
void UIT_bar_ThumbGeometry(BarFamily f, const ScrollBar& b, float& low, float& high) {
    const float len = b.trackEnd - b.trackStart;
    if (b.total <= 0) {
        // An empty range: the thumb covers the whole track.
        low = b.trackStart;
        high = b.trackEnd;
        return;
    }
    const float total = static_cast<float>(b.total);
    if (Horizontal(f)) {
        low = b.trackStart + len * static_cast<float>(b.value) / total;
        high = low + len * static_cast<float>(b.visible) / total;
    } else {
        high = b.trackEnd - len * static_cast<float>(b.value) / total;
        low = high - len * static_cast<float>(b.visible) / total;
    }
    // Keeps the thumb on the track when more is visible than there is in total.
    low = std::max(low, b.trackStart);
    high = std::min(high, b.trackEnd);
}

// The inverse of UIT_bar_ThumbGeometry for the leading edge: with a track of 200 and a total of
// 50, 20 on a horizontal bar or 180 on a vertical one gives 5. Positions outside the track give
// values below 0 or above the range; UIT_bar_SetValue brings them back in.
std::int32_t UIT_bar_ValueAt(BarFamily f, const ScrollBar& b, float p) {
    const float len = b.trackEnd - b.trackStart;
    if (!(len > 0) || b.total <= 0) return 0;
    const float along = Horizontal(f) ? p - b.trackStart : b.trackEnd - p;
    // A thumb edge computed from a whole value reads back as that value, not
    // the one below it by a rounding error.
    constexpr double kRounding = 1e-4;
    double v = static_cast<double>(along) / len * b.total;
    // Has to come before the clamp, which would let a NaN through to the integer conversion.
    if (!std::isfinite(v)) return 0;
    // For example 6.99995 becomes 7.00005 and truncates to 7.
    if (v > 0) v += kRounding;
    // The bounds fit a 32-bit integer; converting a larger value would be undefined.
    return static_cast<std::int32_t>(std::clamp(v, -2.0e9, 2.0e9));  // truncated towards zero
}

std::int32_t UIT_bar_SetValue(BarFamily f, ScrollBar& b, std::int32_t value) {
    // The lower limit must be applied last: with total 5 and visible 10 the upper limit is -5, and
    // the next line raises it to 0.
    value = std::min(value, b.total - b.visible);
    value = std::max(value, 0);
    if (value == b.value) return 0;
    // Runs before the new value is stored, so a callback that looks at the bar still finds the old
    // value and must use its argument. An unchanged value has already returned above, without a
    // callback or a redraw.
    if (b.callback) b.callback(b.window, value, b.visible);
    b.value = value;
    MoveThumb(f, b);
    return 1;
}

std::int32_t UIT_bar_Attach(BarFamily f, std::int32_t window, std::int32_t visible, std::int32_t total,
                            std::int32_t value, BarCallback callback, BarHook hook) {
    InterfaceObject* win = Object(window);
    if (!win || window == 0) return OBJ_E_UNKNOWN;
    // A second attach to the same window succeeds but changes nothing: the existing range, value
    // and callbacks stay.
    if (ByWindow(f, window)) return 0;
    Family& fam = Of(f);
    ScrollBar* slot = nullptr;
    bool passedInUse = false;
    for (ScrollBar& b : fam.slots) {
        if (!InUse(b)) {
            slot = &b;
            break;
        }
        passedInUse = true;
    }
    if (!slot) return OBJ_E_PARENT;  // -6: no free slot
    InterfaceObject* parent = nullptr;
    // The bar becomes a sibling of the window under the same parent, or a child of object 0 if no
    // parent is found.
    const std::int32_t parentId = UIT_obj_FindParent(window, parent) == 0 && parent ? parent->id : 0;
    ObjectAttribute attrs[5];
    // A provisional rectangle; UIT_bar_Layout below replaces it with the strip.
    attrs[0] = UIT_obj_AttrFloats(objattr::rect, win->rect[0], win->rect[1], win->rect[2], win->rect[3]);
    attrs[1].code = objattr::drawFn;
    attrs[1].record = Horizontal(f) ? HDraw : VDraw;
    attrs[2] = UIT_obj_AttrByte(objattr::displayMode, 0);
    attrs[3] = UIT_obj_AttrFloats(objattr::priority, kPriority);
    attrs[4].code = objattr::resizeFn;
    attrs[4].resize = Horizontal(f) ? HLayout : VLayout;
    // The slot is filled in after the object exists. A failure therefore leaves it free, and a
    // draw callback during creation finds no bar and does nothing.
    if (const std::int32_t e = UIT_obj_Create(slot->ownId, parentId, 0, 5, attrs, 0)) return e;
    slot->window = window;
    slot->callback = callback;
    slot->hook = hook;
    slot->value = value;
    slot->visible = visible;
    slot->total = total;
    // Tells UIT_bar_Layout that there is no earlier strip to give back.
    slot->thickness = 0;
    slot->colour = Pen(kTrackColour);
    UIT_bar_Layout(f, slot->ownId);
    // Reports the starting value, so the window's owner can show its first contents through the
    // same path as later changes.
    if (slot->callback) slot->callback(window, value, visible);
    if (!passedInUse) UIT_services().addHandler(Horizontal(f) ? 6 : 5, 0, HandlerOf(f));
    return 0;
}

std::int32_t UIT_bar_Find(BarFamily f, std::int32_t window, ScrollBar*& bar) {
    bar = ByWindow(f, window);
    return bar ? 0 : -1;
}

std::int32_t UIT_bar_FindOwn(BarFamily f, std::int32_t ownId, ScrollBar*& bar) {
    bar = ByOwn(f, ownId);
    return bar ? 0 : -1;
}

std::int32_t UIT_bar_SetPosition(BarFamily f, std::int32_t id, std::int32_t value, std::int32_t visible,
                                 std::int32_t total) {
    ScrollBar* b = Either(f, id, false);
    if (!b) return OBJ_E_UNKNOWN;
    // With an unchanged range the thumb keeps its length, so the lighter path is enough: thumb
    // redraw and callback, and neither if the value is the same too.
    if (visible == b->visible && total == b->total) {
        UIT_bar_SetValue(f, *b, value);
        return 0;
    }
    // Limited against the new range: value 90 with visible 20 and total 100 becomes 80. On this
    // path the bar is redrawn and the callback runs even if the value stays the same, and the
    // callback finds the new numbers already stored.
    value = std::max(std::min(value, total - visible), 0);
    b->value = value;
    b->visible = visible;
    b->total = total;
    DrawAll(f, *b);
    if (b->callback) b->callback(b->window, value, visible);
    return 0;
}

std::int32_t UIT_bar_Detach(BarFamily f, std::int32_t id) {
    ScrollBar* b = Either(f, id, false);
    if (!b) return OBJ_E_UNKNOWN;
    if (InterfaceObject* win = Object(b->window)) {
        // The thickness must still hold the old share here. It is cleared afterwards, and the
        // other bar is then fitted to the restored window. If the window no longer exists these
        // steps are skipped and the slot is freed all the same.
        GiveBack(f, *b, *win);
        b->thickness = 0;
        FitOther(f, *win);
    }
    const std::int32_t own = b->ownId;
    // Ends a drag on this bar, also when a callback detaches it in mid-drag; the input handler
    // notices this and leaves out its closing note.
    if (g_drag.bar == b) g_drag = Drag{};
    *b = ScrollBar{};
    // The reset wipes the id, which belongs to the slot for good. The slot is cleared before the
    // object is removed, so a draw callback during removal finds no bar.
    b->ownId = own;
    if (Object(own)) UIT_obj_Remove(own);
    if (!AnyInUse(f)) UIT_services().removeHandler(HandlerOf(f));
    return 0;
}

std::int32_t UIT_bar_SetPen(BarFamily f, std::int32_t id, std::int32_t colour) {
    ScrollBar* b = Either(f, id, false);
    if (!b) return OBJ_E_UNKNOWN;
    // Taken as a pen number and used as it is, unlike the interface colour that UIT_bar_Attach
    // converts through Pen. It colours the track alone.
    b->colour = colour;
    DrawAll(f, *b);
    return 0;
}

std::int32_t UIT_bar_GetOwnId(BarFamily f, std::int32_t id, std::int32_t& ownId) {
    ScrollBar* b = Either(f, id, false);
    if (!b) return OBJ_E_UNKNOWN;
    ownId = b->ownId;
    return 0;
}

// Takes the strip from the window: along the bottom for a horizontal bar, on the right for a
// vertical one. It also runs as the bar object's resize callback, which is why the id is tried as
// an own id first.
std::int32_t UIT_bar_Layout(BarFamily f, std::int32_t id) {
    ScrollBar* b = Either(f, id, true);
    InterfaceObject* win = b ? Object(b->window) : nullptr;
    InterfaceObject* bar = b ? Object(b->ownId) : nullptr;
    if (!b || !win || !bar) return OBJ_E_UNKNOWN;
    std::int32_t paneId = -1;
    // Without this the window would shrink by another strip at each layout. When
    // UIT_pane_FindByOwner returns 0 for the window, its present rectangle is taken as the full
    // one.
    if (b->thickness > 0 && UIT_pane_FindByOwner(win->id, paneId) != 0) GiveBack(f, *b, *win);
    float w = 0, h = 0;
    DeviceSize(*win, w, h);
    const float along = Horizontal(f) ? w : h, across = Horizontal(f) ? h : w;
    // The window must take the arrows and a track along the bar and keep room
    // beside it; a window no broader than the bar would be given all of it.
    if (w < kBarMinLength || h < kBarMinLength || along < kBarMinLength || across < kBarBreadth + kBarMinRoom ||
        !(across > 0))
        return OBJ_E_PARENT;
    // The strip as a share of the window's full breadth, measured after any earlier strip went
    // back. A breadth of 16 in a window 400 pixels across gives 0.04.
    const float t = kBarBreadth / across;
    if (!(t > 0 && t < 1)) return OBJ_E_PARENT;
    b->thickness = t;
    float r[4] = {win->rect[0], win->rect[1], win->rect[2], win->rect[3]};
    float s[4] = {r[0], r[1], r[2], r[3]};
    if (Horizontal(f)) {
        // The strip's edge must be computed before r[1] moves, as both use the old value. With
        // 0..1 and t = 0.04 the bar gets 0..0.04 and the window 0.04..1; the vertical case below
        // follows the same order.
        s[3] = r[1] + (r[3] - r[1]) * t;
        r[1] = r[1] + (r[3] - r[1]) * t;
    } else {
        s[0] = r[2] - (r[2] - r[0]) * t;
        r[2] = r[2] - (r[2] - r[0]) * t;
    }
    // The other family's bar keeps to the window, not to this strip.
    if (ScrollBar* o = ByWindow(Other(f), win->id); o && Horizontal(f)) s[2] = win->rect[2];
    SetRect(*bar, s, false);
    DrawAll(f, *b);
    SetRect(*win, r, true);
    // Comes after the window has its final rectangle, from which the other bar takes its new end.
    FitOther(f, *win);
    return 0;
}

std::int32_t UIT_bar_Fit(BarFamily f, std::int32_t window) {
    ScrollBar* b = Either(f, window, true);
    InterfaceObject* win = b ? Object(b->window) : nullptr;
    if (!win) return OBJ_E_UNKNOWN;
    // FitOther adjusts the bar of the family opposite to its argument, so passing the other family
    // fits the bar of f itself.
    FitOther(Other(f), *win);
    return 0;
}

std::int32_t UIT_bar_Draw(BarFamily f, InterfaceObject* record) {
    if (!record) return 0;
    if (ScrollBar* b = ByOwn(f, record->id)) DrawAll(f, *b);
    return 0;
}

// Returns -1 when the event does not concern a bar of this family, so other handlers can have it,
// and 0 once a bar was found, whichever part was hit.
std::int32_t UIT_bar_InputHandler(BarFamily f, RawEvent* raw, std::int16_t*) {
    if (!raw || raw->kind != RAW_DEVICE) return -1;
    if (raw->subKind != SUB_PICK && raw->subKind != SUB_KEY) return -1;
    const std::vector<std::int32_t> v = Values(*raw);
    const bool positioned = raw->subKind == SUB_PICK;
    // Index of the word expected to name the part, with the window handle right after it. A
    // positioned pick has the face and frame segments, or the thumb and the frame, in front; a key
    // event starts with the part.
    std::size_t at = positioned ? 2 : 0;
    if (v.size() < at + 2) return -1;
    auto barAt = [&](std::size_t i) -> ScrollBar* {
        return IsToolkitHandle(v[i + 1]) ? ByOwn(f, v[i + 1] & 0xFFFF) : nullptr;
    };
    ScrollBar* b = barAt(at);
    if (!b) {
        if (v.size() < 6) return -1;
        // Second try, for a path with four names in front of the part; it needs six words so that
        // the window handle can be read.
        at = 4;
        b = barAt(at);
        if (!b) return -1;
    }
    const std::int32_t picked = v[at];
    if (picked == b->backArrow) {
        Hook(*b, barnote::back);
        // The value is limited in UIT_bar_SetValue, so at the end of the range nothing moves, yet
        // both notes are still sent.
        UIT_bar_SetValue(f, *b, b->value - 1);
        Hook(*b, barnote::backDone);
    } else if (picked == b->forwardArrow) {
        Hook(*b, barnote::forward);
        UIT_bar_SetValue(f, *b, b->value + 1);
        Hook(*b, barnote::forwardDone);
    } else if (picked == b->track) {
        // Two words before the track lies the thumb if it was hit, otherwise the track's own face.
        // Key events give 0 and so never start a drag.
        const std::int32_t innermost = positioned && at >= 2 ? v[at - 2] : 0;
        if (innermost == b->thumb && b->thumb != 0) {
            Hook(*b, barnote::drag);
            g_drag.family = f;
            g_drag.bar = b;
            float low = 0, high = 0;
            UIT_bar_ThumbGeometry(f, *b, low, high);
            // The drag starts from the thumb's leading edge, not from the pointer. With 4 units to
            // a value, a thumb at 20..60 gripped at 50 and moved to 54 leads to 24, value 6, where
            // the bare pointer position would jump to 13.
            g_drag.running = Horizontal(f) ? low : high;
            g_drag.lastP = PointerOf(f, raw->x, raw->y);
            float x = raw->x, y = raw->y;
            UIT_echo_Track(0, 0, HDragStep, x, y);
            // The bar may have been detached during tracking; its slot is then cleared and has no
            // hook to tell.
            if (g_drag.bar == b) Hook(*b, barnote::dragDone);
            g_drag = Drag{};
        } else {
            Hook(*b, barnote::track);
            // A press on the bare track brings the thumb's leading edge to the pointer: 80 on a
            // horizontal track of 0..200 with a total of 50 gives value 20, limited to the range.
            UIT_bar_SetValue(f, *b, UIT_bar_ValueAt(f, *b, PointerOf(f, raw->x, raw->y)));
            Hook(*b, barnote::trackDone);
        }
    }
    return 0;
}

// --- the horizontal family's names ---------------------------------------------------

void UIT_sbar_InitTable() { UIT_bar_InitTable(BarFamily::horizontal); }
// This and the functions below fix the family to horizontal and keep no state of their own.
std::int32_t UIT_sbar_Attach(std::int32_t window, std::int32_t visible, std::int32_t total, std::int32_t value,
                             BarCallback callback, BarHook hook) {
    return UIT_bar_Attach(BarFamily::horizontal, window, visible, total, value, callback, hook);
}
std::int32_t UIT_sbar_Find(std::int32_t window, ScrollBar*& bar) { return UIT_bar_Find(BarFamily::horizontal, window, bar); }
std::int32_t UIT_sbar_FindOwn(std::int32_t ownId, ScrollBar*& bar) {
    return UIT_bar_FindOwn(BarFamily::horizontal, ownId, bar);
}
std::int32_t UIT_sbar_SetPosition(std::int32_t id, std::int32_t value, std::int32_t visible, std::int32_t total) {
    return UIT_bar_SetPosition(BarFamily::horizontal, id, value, visible, total);
}
std::int32_t UIT_sbar_Detach(std::int32_t id) { return UIT_bar_Detach(BarFamily::horizontal, id); }
std::int32_t UIT_sbar_SetPen(std::int32_t id, std::int32_t colour) {
    return UIT_bar_SetPen(BarFamily::horizontal, id, colour);
}
std::int32_t UIT_sbar_GetOwnId(std::int32_t id, std::int32_t& ownId) {
    return UIT_bar_GetOwnId(BarFamily::horizontal, id, ownId);
}
std::int32_t UIT_sbar_Layout(std::int32_t id) { return UIT_bar_Layout(BarFamily::horizontal, id); }
// The second argument is ignored.
std::int32_t UIT_sbar_Fit(std::int32_t window, std::int32_t) { return UIT_bar_Fit(BarFamily::horizontal, window); }
std::int32_t UIT_sbar_Draw(InterfaceObject* record) { return UIT_bar_Draw(BarFamily::horizontal, record); }
std::int32_t UIT_sbar_InputHandler(RawEvent* raw, std::int16_t* eventWord) {
    return UIT_bar_InputHandler(BarFamily::horizontal, raw, eventWord);
}
