// toolkit/area.h — the screen areas around the drawing area and what they
// share: the prompt area (interface object 4: the typed text, the option
// rows of the message lines and the key presses on them), the aspect
// correction, the root window's view, the help key, and the saved pop-up
// area (the copy of the screen that the session's pop-up window, object 7,
// covers). The message area is toolkit/msgarea.h, the function-key area
// toolkit/keyarea.h and toolkit/fkey.h, the prompt's listeners toolkit/prompt.h.
//
// Placements are rectangles in the main window's -1..1 space, y up. The
// three areas keep the drawing area between them: the prompt area is the
// strip along the top edge, the function-key area the strip under the
// drawing area, the message area the strip along the bottom edge.
#pragma once

#include <cstdint>

// Interface objects of the areas.
inline constexpr std::int32_t OBJ_PROMPT_AREA = 4;
inline constexpr std::int32_t OBJ_MESSAGE_AREA = 6;
inline constexpr std::int32_t OBJ_POPUP = 7;
inline constexpr std::int32_t OBJ_KEY_AREA = 9;

// The main window's layout width W (right extent minus left extent) when the
// shell's layout description gives its extents: 0, else -1 (W untouched).
std::int32_t UIT_area_LayoutWidth(float& width);

// --- Prompt area -------------------------------------------------------------
struct PromptPlacements {
    float rect[3][4] = {};   // P0, P1, P2
    std::int32_t current = 2;
};
extern PromptPlacements PROMPTPLACE;

// Chooses P0 for kind 0, P1 for 1, P2 for any other, after adjusting the
// placements to the window layout; creates object 4 (frame style 0, display
// callback UIT_prompt_Display) and, on success, adds the listeners
// UIT_prompt_TextInput and UIT_prompt_KeyInput. The object store's status.
std::int32_t UIT_area_CreatePrompt(std::int32_t layoutKind);
// Adjusts, chooses and applies the rectangle: the object store's status.
std::int32_t UIT_area_RelayoutPrompt(std::int32_t layoutKind);
// The current placement's rectangle: 0.
std::int32_t UIT_area_GetPromptRect(float rect[4]);

// Shortens the rectangle on the docked side panel's side by the panel's share
// when the panel is shown: -1 (rectangle unchanged) when no panel is shown or
// the argument is null. No side panel is built yet: always -1.
std::int32_t UIT_area_Reserve(float rect[4]);

// --- Root view, aspect, help key -----------------------------------------------
// Sets the root window's view to -1..1 in both directions; answers the root
// window's handle (0x1000001). Action 35, standard key 7.
std::int32_t UIT_area_ResetRootView(std::int32_t, std::int16_t*);
// The interface's aspect correction, worked out on the first call and kept:
// the layer's two size texts ("w,h"): the screen's and the main window's;
// r1 = w1 / h1, r2 = w2 / h2; 1 when r2 >= r1 (or a height is 0 or a text
// cannot be read), else r2 / r1.
float UIT_area_Aspect();
// The strips of the main window (the prompt area, the function keys, the
// message area) and the layout's button panel keep their sizes in pixels
// when the screen is resized: a height in screen units laid out for the
// 768-pixel screen is scaled by the row scale, a width laid out for the
// 1024-pixel one by the column scale. Both are 1 at 1024 x 768 and when the
// screen's size is not known.
float UIT_area_RowScale();
float UIT_area_ColumnScale();
// Standard key 9: on-line help for the current context.
std::int32_t UIT_area_HelpKey(std::int32_t, std::int16_t*);

// --- Saved pop-up area --------------------------------------------------------
struct SavedPopupArea {
    std::int32_t shown = 0;  // 1 while a copy of the covered area is held
    std::int32_t left = 0, top = 0, width = 0, height = 0;  // pixels of the main window
};
extern SavedPopupArea POPUPAREA;

// Pixels by which a saved area is widened on every side.
inline constexpr float kPopupMargin = 2;

// Marks no copy as held and answers the area's number, always 1.
std::int32_t UIT_area_NewSaveHandle();
// Copies the screen area that a window is about to cover: the window's
// corners (-1, -1) and (1, 1) (rectangle null: the window of windowId), or
// the rectangle's corners (x1, y1, x2, y2) in the window 0x1000000 + code,
// mapped to pixels, widened by the margin; left and top at least 0, width
// and height at least 1. A copy still held is put back first. -1 for a
// number below 1, else 0.
std::int32_t UIT_area_SaveUnder(std::int32_t number, std::int32_t windowId, std::int32_t code, const float* rect);
// When a copy is held, selects the window 0x1000000 + code, puts the copy
// back, marks none held and shows the full-screen crosshair again. -1 for a
// number below 1, else 0.
std::int32_t UIT_area_RestoreUnder(std::int32_t number, std::int32_t code);
// Code -1 marks no copy as held without touching the screen; 0 answers -1;
// any other code changes nothing.
std::int32_t UIT_area_ForgetSaved(std::int32_t code);

// Every area's state back to its start (tests).
void UIT_area_Reset();
