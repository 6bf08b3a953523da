// toolkit/view.h — the screen-menu pad: a pop-up of nine buttons (interface
// object 8) over the drawing area that selects an item of the current screen
// menu. It may be shown only while its mode is on (the session turns the mode
// on with interactive input); standard key 2 and action 37 show and hide it,
// and key 2 of bar 0 is lit while it is shown.
#pragma once

#include <cstdint>

struct RawEvent;

inline constexpr std::int32_t OBJ_AUX_PAD = 8;
inline constexpr int kAuxButtons = 9;
// Segment keys of the pad's buttons: kAuxButtonTag | item code.
inline constexpr std::int32_t kAuxButtonTag = 0x08000000;

struct ScreenMenuPad {
    std::uint8_t mode = 0;    // the pad may be shown only while 1
    std::uint8_t made = 0;
    std::uint8_t shown = 0;
    std::int32_t id = OBJ_AUX_PAD;
    float rect[4] = {-0.88f, -1, -0.48f, 0.5f};
    std::int32_t segments[kAuxButtons] = {};
    std::int32_t codes[kAuxButtons] = {};
};
extern ScreenMenuPad AUXPAD;

// Turning the mode off hides the pad first; the new mode (1 for any non-zero).
std::int32_t UIT_view_SetAuxMode(std::int32_t on);
// Hides a shown pad, else shows it: the result of that call.
std::int32_t UIT_view_ToggleAux();
// Nothing while the mode is off (0). Makes object 8 once (in a pane frame
// whose menu has two rows), then shows it, listens for presses on it and
// lights key 2: 0 or the object store's error.
std::int32_t UIT_view_ShowAux();
// Stops listening, hides the pad and plain-draws key 2: 0.
std::int32_t UIT_view_HideAux();
// The pane's close row: the pad hidden.
void UIT_view_AuxClosed();
// Rows 0 and 1 of the pane's own menu: 0 with their text, -1 otherwise.
std::int32_t UIT_view_AuxMenuRow(std::int32_t row, const char*& text);
// A row picked in that menu: a line on the status window.
void UIT_view_AuxMenuPick(std::int32_t row);
// The display callback: the nine buttons (8, 7, then 4 6, 5 2, 1 3, then 0).
std::int32_t UIT_view_AuxDisplay();
// The listener: a press (at least three words) on a button of the pad's
// window selects its item (8 toggles item 8) and hides the pad: 0; -1 when
// the event is not a press on a button.
std::int32_t UIT_view_AuxInput(RawEvent* raw, std::int16_t* eventWord);

void UIT_view_Reset();

// --- The overview window -------------------------------------------------------------
// The small window in which another drawing is previewed. Not built yet: it
// draws nothing; these keep only whether it is open and the view it was
// given, so that callers can open, scale and hide it as they will.
struct OverviewView {
    std::int16_t open = 0;
    float centre[2] = {0, 0};
    float size[2] = {0, 0};  // width, height
};
extern OverviewView OVERVIEW;
// Opens the overview window: id = its object (0 while it is not built); 0.
std::int32_t UIT_view_OpenOverview(std::int32_t& id);
// The part of the previewed drawing the window shows: centre, width, height.
std::int32_t UIT_view_ScaleOverview(float cx, float cy, float width, float height);
std::int32_t UIT_view_HideOverview();
