// toolkit/smenu.h — screen menus: the ways of dividing the drawing area
// (object 1) into view windows. A menu's items are arrangements of one to four
// windows (items 0..7), one extra window that can stand on top of any
// arrangement (item 8) and custom items (numbers above 100) made of existing
// objects. Showing an item shows its windows with the models attached to the
// menu's frame object. The current window of the shown items is the one that
// commands work in. Two menus exist, numbered 0 and 1, with the same items;
// switching between them keeps each menu's own selection. The split point
// where an arrangement's windows meet can be dragged on the split handle
// (object 2). Also kept here: the six drawing-area layouts.
//
// Results are int32: 0 success or one of the SMENU_E_* codes below (the
// building routines have small codes of their own, listed with each). Errors
// are returned, never shown.
#pragma once

#include <cstdint>

#include "toolkit/obj.h"

struct RawEvent;  // session/input.h

inline constexpr std::int32_t SMENU_E_ITEM = -13;     // no such item, or wrong kind of number
inline constexpr std::int32_t SMENU_E_MENU = -14;     // no menu with that number
inline constexpr std::int32_t SMENU_E_ARG = -15;      // missing function, split point out of range
inline constexpr std::int32_t SMENU_E_STATE = -16;    // several items shown, or an item missing
inline constexpr std::int32_t SMENU_E_FULL = -17;     // item table full
inline constexpr std::int32_t SMENU_E_NONE = -18;     // no screen menu built yet
inline constexpr std::int32_t SMENU_E_OTHER = -19;    // another arrangement is shown
inline constexpr std::int32_t SMENU_E_WINDOWS = -21;  // more than 12 windows

inline constexpr int kSmenuItems = 12;    // items of one menu
inline constexpr int kSmenuWindows = 12;  // windows of one item
inline constexpr int kSmenuLayouts = 6;
inline constexpr std::int32_t kSmenuExtraItem = 8;  // the extra window
inline constexpr std::int32_t kSmenuFirstId = 500;  // first id of frames and windows
inline constexpr std::int32_t kSmenuLastId = 599;   // never given out: 598 is the highest

struct ScreenMenuItem {
    std::int32_t number = 0;                   // 0..100 window item (8 the extra window), >100 custom
    std::int32_t windowCount = 0;              // 0..12
    std::int32_t windows[kSmenuWindows] = {};  // object ids of the item's windows
    std::int32_t current = -1;                 // the item's current window, -1 none
    std::uint8_t hasSplit = 0;                 // 1 for numbers 1..100
    std::int32_t marker = 0;                   // segment key of the split marker last drawn
    float split[2] = {0, 0};                   // split point in the drawing area's -1..1 space
};

struct ScreenMenu {
    std::int32_t number = 0;
    std::int32_t itemCount = 0;
    ScreenMenuItem items[kSmenuItems];          // in order of addition
    std::uint8_t selected[kSmenuItems] = {};    // 1 while the item at that position is shown
    std::uint8_t remembered[kSmenuItems] = {};  // shown when the menu was last left
    std::int32_t frame = 0;                     // the frame object: holder of the menu's models
};

struct SmenuLayout {
    std::int32_t object = OBJ_DRAWING_AREA;
    float rect[4] = {-1, -1, 1, 1};
};

// The screen-menu globals, owned by toolkit/smenu.cpp.
struct ScreenMenuState {
    ScreenMenu menus[2];
    std::int32_t count = 0;              // menus that exist
    std::int32_t current = -1;           // index into menus, -1 until the menus are built
    std::int32_t previous = -1;          // index of the menu before the last switch, -1 none
    std::int32_t nextId = kSmenuFirstId; // id counter of frames and windows
    SmenuLayout layouts[kSmenuLayouts];  // kinds 0, 1, 4, 3, others; the defaults editor's
    std::int32_t layout = -1;            // index of the current layout, -1 none chosen
    std::int32_t layoutKind = 2;         // the kind it was chosen for
    std::uint8_t markerPainting = 0;
    std::uint8_t frameHighlight = 0;
    std::uint8_t framePending = 0;       // the split handle's frame is to be repainted
    float scale[2] = {0, 0};             // display-scale factors of the window fields
    float modelScale = 1;                // the current model's scale, read by UIT_smenu_ApplyScale
};
extern ScreenMenuState SMENU;

// Empties the screen-menu state (ids, layouts and flags back to their start);
// the objects are left to UIT_obj_Reset (tests).
void UIT_smenu_Reset();
// Test set-up without building: a current menu 0 whose frame is frameId and
// whose one shown window item (number 0) holds the given existing windows (at
// most 12); the first is current. count 0 with frameId 0 removes the menu.
void UIT_smenu_SetShown(std::int32_t frameId, const std::int32_t* windows, std::int32_t count);

// Item numbers: 1 for 0 <= n <= 100, resp. n > 100; else 0.
std::int32_t UIT_smenu_IsWindowItem(std::int32_t n);
std::int32_t UIT_smenu_IsCustomItem(std::int32_t n);

// --- Building and layout ---------------------------------------------------------

// Chooses the layout of the kind, creates the drawing area under the root
// (its creation error is returned), builds both menus, clears the pick state,
// registers pick resolution as an input listener and creates the split
// handle. Once per session.
std::int32_t UIT_smenu_Create(std::int32_t layoutKind);
// -1 when no layout was chosen; a frame that cannot be given an id (-2) or
// created (-1) leaves its menu empty, the other menu is still built and the
// first such code returned. Menu 0 becomes current.
std::int32_t UIT_smenu_Build();
// -1 when the menu holds 12 items; else the new item (no windows, split (x, y)
// for numbers 1..100) in item. The menu is a record of SMENU.menus.
std::int32_t UIT_smenu_AddItem(ScreenMenu* menu, std::int32_t number, float x, float y,
                               ScreenMenuItem*& item);
// Creates a window of the item under the drawing area: -1 unless x1 > x0 and
// y1 > y0; -2 id counter exhausted; -3 item full; -4 no drawing area; -5
// creation failed. id receives the window's id.
std::int32_t UIT_smenu_AddButton(ScreenMenu* menu, ScreenMenuItem* item, double x0, double y0,
                                 double x1, double y1, std::int32_t& id);
// Chooses the layout of the kind with its top edge at the key bar and its
// bottom edge at the message area, and gives it to the drawing area.
std::int32_t UIT_smenu_Layout(std::int32_t layoutKind);
// Lays the current layout out again (after a screen area changed its size):
// UIT_smenu_Layout with the kind last chosen.
std::int32_t UIT_smenu_Relayout();
// The current layout's rectangle; -1 for null or no layout chosen.
std::int32_t UIT_smenu_GetAreaRect(float rect[4]);
// Replaces the drawing area's edges for flag bits 1 (x0), 2 (y0), 4 (x1), 8
// (y1); the non-null old* receive the layout's edges, which the layout keeps.
// -1 without a drawing area or layout.
std::int32_t UIT_smenu_SetAreaEdges(std::int32_t flags, float x0, float y0, float x1, float y1,
                                    float* oldX0, float* oldY0, float* oldX1, float* oldY1);
// Reads the graphics window's pixel size again (a size that reads 0 or
// less is 1) and, unless both ratios old / new are exactly 1, divides the
// fields of the window items' windows of menus 0 and 1 (2 and 3 when one of
// those is current) by them (UIT_smenu_RescaleButton), so that each keeps
// its scale. Before any size was kept every window gets the field of its
// mapped size at the model scale last read by UIT_smenu_ApplyScale.
std::int32_t UIT_smenu_FitAspect();
// Divides a window's field by the two ratios and hands the layer the new
// field times the window's zoom; 0 (nothing changed for a ratio or field
// that is not positive).
std::int32_t UIT_smenu_RescaleButton(InterfaceObject* record, float ratioX, float ratioY);
// Reads the current model's scale (MS_model_GetScale) into SMENU.modelScale
// and scales every window item's window of menus 0 and 1 (2 and 3 when one
// of those is current) with it. -1, and nothing changes, when the scale is
// not positive (no current model).
std::int32_t UIT_smenu_ApplyScale();
// UIT_smenu_ApplyScale only when the current model's scale differs from the
// one applied last (SMENU.modelScale): 0 also when nothing changed or there
// is no screen menu.
std::int32_t UIT_smenu_ApplyScaleIfChanged();
// Gives one window the field of its mapped size times the display-scale
// factors and scale (new windows get the field at SMENU.modelScale), zoom
// 1, its target at (0, 0) and angle 0. 0 also when the field would not be
// positive (the window is left as it is).
std::int32_t UIT_smenu_ScaleButton(InterfaceObject* record, const float& scale);

// --- Selection -------------------------------------------------------------------

// Shows (on 1) or hides an item of the current menu. -18; -19 when showing an
// arrangement while another is shown; -16 when item 8 or the shown
// arrangement it hands the current window to is missing. An unknown number
// is no error.
std::int32_t UIT_smenu_SetItemSelected(std::int32_t on, std::int32_t number);
// Hides every other shown window item but 8 and shows this one. -18, -13.
std::int32_t UIT_smenu_SelectItem(std::int32_t number);
// The shown arrangement (-1 none) and whether item 8 is shown; -16 when two
// arrangements are shown (item keeps the first). -18.
std::int32_t UIT_smenu_GetSelection(std::int32_t& item, std::int32_t& has8);
// id -1 first; -18; the current window of the first shown window item whose
// current window is set. 0 also when there is none.
std::int32_t UIT_smenu_GetCurrentButton(std::int32_t& id);
// -18; -9 unless id is a window of a shown window item of the current menu.
std::int32_t UIT_smenu_SetCurrentButton(std::int32_t id);
// 1 when id is a window of a shown window item of the current menu.
std::int32_t UIT_smenu_IsShownWindow(std::int32_t id);
// -18, -14; remembers the old menu's shown items and hides them, shows the new
// menu's remembered items (its first item when none).
std::int32_t UIT_smenu_Switch(std::int32_t number);
// Back to the menu before the last switch; without one, to menu 2 from 0 or 1
// (-14 while only 0 and 1 exist), else to menu 0.
std::int32_t UIT_smenu_SwitchBack();
std::int32_t UIT_smenu_GetCurrent(std::int32_t& number);
ScreenMenu* UIT_smenu_Find(std::int32_t number);
ScreenMenuItem* UIT_smenu_FindItem(ScreenMenu* menu, std::int32_t number);

// --- Custom items -------------------------------------------------------------------

// Appends an item of existing objects (ids that do not exist are left out).
// -14; -13 number not above 100 or taken; -21 count > 12; -17 menu full.
std::int32_t UIT_smenu_AddCustomItem(std::int32_t menu, std::int32_t number, std::int32_t count,
                                     const std::int32_t ids[]);
// Removes the item; its windows are not destroyed. -14, -13.
std::int32_t UIT_smenu_RemoveCustomItem(std::int32_t menu, std::int32_t number);
// The split point and up to max window ids of a window item; count receives
// how many when max is not 0. -14, -13.
std::int32_t UIT_smenu_GetItem(std::int32_t menu, std::int32_t number, float& x, float& y,
                               std::int32_t max, std::int32_t ids[], std::int32_t& count);

// --- Iteration ------------------------------------------------------------------------
// fn(record, data) for the windows in item and window order, skipping ids that
// no longer exist; stops at and returns the first non-zero result.

using SmenuItemTest = std::int32_t (*)(std::int32_t number);
// filter 1 shown items, 0 hidden items, others all; test, when given, must
// accept the item number. -15 null fn, -14 unknown menu.
std::int32_t UIT_smenu_ForEach(std::int32_t menu, std::int32_t filter, SmenuItemTest test,
                               ObjVisitFn fn, void* data);
std::int32_t UIT_smenu_ForEachButton(std::int32_t menu, ObjVisitFn fn, void* data);
// Current menu (-18): the frame object first, then the shown window items.
std::int32_t UIT_smenu_ForEachShown(ObjVisitFn fn, void* data);
std::int32_t UIT_smenu_ForEachSelected(ObjVisitFn fn, void* data);
std::int32_t UIT_smenu_ForEachCustom(std::int32_t menu, ObjVisitFn fn, void* data);
std::int32_t UIT_smenu_ForEachCurrentCustom(ObjVisitFn fn, void* data);
std::int32_t UIT_smenu_ForEachCustomWindow(ObjVisitFn fn, void* data);
// The model callback of every window of menus 0 and 1, resp. 2 and 3.
std::int32_t UIT_smenu_SetModelCallbackFlat(ObjModelFn fn);
std::int32_t UIT_smenu_SetModelCallback3D(ObjModelFn fn);

// The window under a model point of the drawing area: the last visited
// visible object without the no-platform flag whose mapped rectangle holds the
// point; its id when it is 2 (the split handle) or in 500..599, else -1.
std::int32_t UIT_smenu_WindowAt(const float point[2]);

// --- Painting ---------------------------------------------------------------------------

std::int32_t UIT_smenu_Redraw(std::int32_t on);
std::int32_t UIT_smenu_PaintMarker(std::int32_t flag);
// Draws the dividing lines of arrangement 1..7 through (x, y) on the split
// handle (flag 0 only removes the old ones); returns the marker's segment
// key, 0 when nothing was drawn.
std::int32_t UIT_smenu_DrawSplitMarker(std::int32_t arrangement, float x, float y,
                                       std::int32_t flag);
std::int32_t UIT_smenu_SetHighlight(std::int32_t on);
std::int32_t UIT_smenu_PaintFrames(std::int32_t flag);

// --- Split point ----------------------------------------------------------------------------

// Creates the split handle (object 2) under the area and registers its press
// listener.
std::int32_t UIT_smenu_CreateSplitHandle(std::int32_t areaId);
// Input listener: a press on the shown arrangement's split marker drags the
// split point. -1 for any event that is not a press on the split handle.
std::int32_t UIT_smenu_OnSplitPress(RawEvent* raw, std::int16_t* eventWord);
void UIT_smenu_OnSplitDrag(float x, float y);
// Moves the split point of a window item and the window edges on it. -14,
// -13; -15 unless -1 < x, y < 1; -16 when a window of the item is missing.
std::int32_t UIT_smenu_MoveSplit(std::int32_t menu, std::int32_t number, float x, float y);
// Close callback of item 8's window: hides item 8.
std::int32_t UIT_smenu_OnItem8Close();
// The strip the layout of a kind leaves beside the drawing area for its
// button panel (0 left, 1 right, 3 top, 4 bottom): 0, or -1 for kind 2, an
// unknown kind or no strip.
std::int32_t UIT_smenu_GetPanelRect(std::int32_t layoutKind, float rect[4]);
