// toolkit/pane.h — pane frames: the movable, resizable frame the object store
// puts around an object created with non-zero pane flags (UIT_obj_Create).
// The frame is an object of its own (the pane, ids 128..247); the created
// object (the client) becomes its child and fills its client area. The frame
// has a title bar for moving, four edge and four corner handles for resizing,
// a maximise button and a menu button whose pop-up list holds the owner's
// menu rows and five built-in ones. When the pane is laid out anew the client
// follows its client area and, unless its field is kept (attribute 20), its
// scale follows the pane's size.
//
// Moving and resizing: a pick (click) on the title bar or a handle starts it;
// the pane follows the pointer until the next pick or release.
//
// Segments (for the layer's pick path): each part (frame and title bar,
// buttons, handles) is a segment directly in the pane's window holding the
// segment it is drawn in, so that a pick names the part second and the
// pane's window third.
#pragma once

#include <cstdint>

#include "toolkit/list.h"

struct InterfaceObject;
struct ObjectAttribute;
struct RawEvent;

inline constexpr int kPaneSlots = 120;
inline constexpr std::int32_t kPaneFirstId = 128;
// Pane flags.
inline constexpr std::int32_t PANE_FIXED = 1;      // no title, no resizing, never raised
inline constexpr std::int32_t PANE_TITLE = 2;
inline constexpr std::int32_t PANE_RESIZABLE = 4;  // handles active, maximise allowed
// Frame sizes in device pixels, the title factor and the least pane.
inline constexpr float kPaneBorder = 3;
inline constexpr float kPaneHandle = 8;
inline constexpr float kPaneButton = 16;
inline constexpr float kPaneTitleFactor = 0.5f;
inline constexpr float kPaneMinimum = 4 * kPaneButton;
// The built-in menu rows after the owner's: their count and texts (the sixth
// replaces the third while the pane is maximised).
inline constexpr int kPaneBuiltinRows = 5;
inline constexpr const char* kPaneMenuTexts[6] = {"<HR>", "Bring to front", "Maximise", "<HR>", "Close",
                                                  "Restore"};
inline constexpr const char* kPaneStyle = "PANE";

// Called for the close row: (row, the class word, client id).
using PaneCloseFunction = std::int32_t (*)(std::int32_t row, std::int16_t* classWord, std::int32_t client);

// Attribute 25 of UIT_obj_Create: the owner's menu.
struct PaneMenu {
    std::int32_t rows = 0;
    ListRowFunction row = nullptr;
    ListSelectFunction select = nullptr;
    PaneCloseFunction close = nullptr;
};

struct PaneFrame {
    std::int32_t client = -1;      // the framed object; -1 = slot free
    std::int32_t parent = 0;       // the object the pane was made under
    std::int32_t ownId = 0;        // 128..247
    std::int32_t menuList = -1;    // the open menu, -1 none
    std::int32_t flags = 0;        // PANE_*
    std::int32_t menuRows = 0;
    ListRowFunction menuRow = nullptr;
    ListSelectFunction menuSelect = nullptr;
    PaneCloseFunction close = nullptr;
    std::int32_t edges[4] = {};    // left, right, top, bottom (resize codes 2, 3, 0, 1)
    std::int32_t corners[4] = {};  // top left, top right, bottom left, bottom right (codes 4, 5, 7, 6)
    std::int32_t menuButton = 0;
    std::int32_t maximised = 0;
    std::int32_t maximiseButton = 0;
    float saved[4] = {};           // the rectangle before maximising
    std::int32_t frame = 0;        // the frame and title bar: the handle for moving
    float last[4] = {};            // the rectangle at the last layout
};

void UIT_pane_InitTable();
// 0 for an id 128..247 in use; -1 otherwise.
std::int32_t UIT_pane_Find(std::int32_t paneId, PaneFrame*& pane);
// 0 and the pane's id of a framed object; -9 when it has none.
std::int32_t UIT_pane_FindByOwner(std::int32_t client, std::int32_t& paneId);
// Builds the pane (called by UIT_obj_Create before it makes the client):
// parentOut receives the pane's id, clientRect the client area in it. 0, -6
// (no slot, or a pane too small for its frame), or the object store's error.
std::int32_t UIT_pane_Create(std::int32_t client, std::int32_t parent, std::int32_t type, std::int32_t count,
                             const ObjectAttribute* list, std::int32_t flags, std::int32_t& parentOut,
                             float clientRect[4]);
// Removes the pane with everything under it, the client, its bars and the
// menu. 0 or -9.
std::int32_t UIT_pane_Destroy(std::int32_t paneId);
// The pane's display callback.
std::int32_t UIT_pane_Draw(InterfaceObject* record);
// The pane's re-layout callback: 0, -9, -6.
std::int32_t UIT_pane_Relayout(std::int32_t paneId);
// The pane input handler (kind 1): 0 consumed, -1 passed on.
std::int32_t UIT_pane_Drag(RawEvent* raw, std::int16_t* classWord);
// apply 1 toggles maximised and restored; 0 (before a resize) only clears it.
void UIT_pane_Maximise(PaneFrame& pane, std::int32_t apply);
// The frame's fractions {border x, border y, handle x, handle y, button x,
// title bar y} of the pane and the client area in the pane's -1..1. 0, or
// -1 when the pane is too small.
std::int32_t UIT_pane_Geometry(const InterfaceObject& pane, std::int32_t flags, float fractions[6],
                               float clientRect[4]);
// The menu list's callbacks.
std::int32_t UIT_pane_MenuRow(std::int32_t row, const char*& text, ListRowAttributes& attributes, std::int32_t listId);
std::int32_t UIT_pane_MenuSelect(std::int32_t row, std::int16_t* classWord, std::int32_t listId);
std::int32_t UIT_pane_MenuRelease(std::int32_t listId);
