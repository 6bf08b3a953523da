// commands/edit/dlist.h — the display list's workers of command 25: making a
// new display list from the current drawing under a typed list name, adding
// a typed drawing and making an entry the active one.
#pragma once

#include <cstdint>

// The list model's number and its area sizes.
inline constexpr std::uint16_t kListModelNumber = 1000;
inline constexpr std::uint32_t kListModelDirDwords = 1024;
inline constexpr std::uint32_t kListModelDataDwords = 8192;

// Makes a new display list named by the typed text (composed over the
// current drawing's identifier) whose one entry, the current drawing, is
// active: 0; 1 when a list is already on or the list cannot be built; 2 when
// the name is unusable or equals the current drawing's identifier. On 1 and
// 2 the display list is cleared again and the current entry keeps its
// identifier.
std::int16_t EDT_dlist_CreateList(const char* typed);
// Adds the drawing whose identifier is the typed text composed over the
// current one: 0 added, 1 refused by the display list, 2 unusable text.
std::int16_t EDT_dlist_AddTyped(const char* typed);
// Makes entry n (1-based) active: 0, or the failure of the display list (the
// active entry then stays). On success message 4 names the entry's drawing,
// the work model's current container is made current again in every shown
// entry (message 133; message 138 and no switch while a sub-container is
// open) and the display follows the overlay colour code: O recolours the old
// and new active models, B redraws everything, D and E leave it.
std::int16_t EDT_dlist_ActivateEntry(int n);

// The section of command 25 and its messages.
inline constexpr std::int16_t kDlistSection = 25;
namespace dlmsg {
inline constexpr std::int16_t listName = 1, addDrawing = 2, showList = 3, showActive = 4, pickEntry = 5,
                              pickReplaced = 6, refused = 17, badListName = 21, notAdded = 25, recording = 313, detailOpen = 138;
// Line messages: the menu without a list, the two menus of a list.
inline constexpr std::int16_t menuNew = 1, menuList = 2, menuMore = 3;
}  // namespace dlmsg

// The input workers of command 25. Each shows its prompt, waits and works
// until a function key or a command selection, whose class it leaves in
// event for the command's loop.
// The active entry: a picked drawing or a typed entry number is made active
// (message 17 when it cannot be).
void EDT_dlist_PickActive(std::int16_t& event);
// Drawings added: a typed identifier, or on no data one chosen from the
// drawing catalogue (message 25 when it cannot be loaded, 17 refused).
void EDT_dlist_AddDrawings(std::int16_t& event);
// An entry's drawing replaced by a typed or chosen one.
void EDT_dlist_ReplaceEntry(std::int16_t& event);
// The work model's current container made current again (its visible view
// the current view) and opened in every shown entry; message 133 with its
// name unless a sub-container is open.
void EDT_dlist_SwitchContainer();
// The choice list's own input where no entry is asked for: while the list
// is in use a locator input comes from it (the event word 7): a chosen row
// is dropped, and without one the list is opened again. True when the input
// was the list's (ask again), false for any other input.
bool EDT_dlist_WindowInput(std::int16_t event);
// Messages 3 and 4: the list name and the active entry's drawing.
void EDT_dlist_ShowNames();
