// display/dlist.h — the display list: the drawings shown as overlays, each
// loaded into a model of its own, in display order, each in its overlay
// colour or in the elements' own colours; one entry is the active entry,
// whose model commands change. The list drawing keeps the list in its
// element 8, eight dwords per entry, written through at every change.
#pragma once

#include <cstdint>

#include "common/types.h"

inline constexpr int kDisplayListRows = 200;
inline constexpr int kDisplayListEntryBytes = 36;
inline constexpr int kStoredEntryWords = 8;

// Byte offsets of the fields of a row (little-endian 16-bit values).
namespace dlrow {
inline constexpr int number = 0;    // model number, -1 free
inline constexpr int row = 2;       // model row, 0 not loaded
inline constexpr int state = 4;     // 0 normal, 1 active, 2 protected
inline constexpr int order = 6;     // 1-based display position
inline constexpr int colour = 8;    // overlay colour 1..120
inline constexpr int shown = 10;
inline constexpr int plotted = 12;
inline constexpr int id = 14;       // 20 characters, not terminated
inline constexpr int spare = 34;    // two bytes
}  // namespace dlrow

struct DisplayListBlock {
    std::int16_t mode = 0;           // 0 none, 1 only the work and list models change, 2 per row
    std::int16_t capacity = kDisplayListRows;
    std::int16_t listModelRow = 0;   // model row whose elements may always change
    std::int16_t used = 0;           // entries in use (rows 1..used)
    std::int16_t plotted = 1;        // 0 or 1: the value the plotted command gives to entries
    std::uint8_t entries[kDisplayListRows][kDisplayListEntryBytes] = {};
    std::int16_t listModelNumber = 0;
    char listId[20] = {};
    std::int16_t active = 0;         // 1-based active entry of the commands
    std::int16_t order[kDisplayListRows] = {};  // position p (1-based) -> 0-based row
    std::int16_t colourByOverlay = 0;
    std::int16_t ownColours = 0;
    std::int16_t overlayColour = 0;
    std::int16_t promptList = 0;     // the prompt choice list is open
    std::int16_t secondSwitch = 1;
    std::int16_t catalogueMode = -1; // remembered catalogue prompt mode
};

extern DisplayListBlock DISPLIST;
// Set while messages must not be shown (work in scratch models).
extern std::int16_t DisplayQuiet;

int DSP_dlist_GetMode();
void DSP_dlist_Init();
std::int16_t DSP_dlist_DefaultMode();
std::int16_t DSP_dlist_ApplyDefaultMode();
std::int16_t DSP_dlist_ToggleMode();
std::int16_t DSP_dlist_Clear(int mode);
std::int16_t DSP_dlist_Release();
std::int16_t DSP_dlist_SetListModel(std::int16_t number, std::int16_t row, const char* name);
void DSP_dlist_ListElement(ElementHandle& h);
std::int16_t DSP_dlist_ActiveModelRow();
std::int16_t DSP_dlist_SetEntry(int n, std::int16_t number, std::int16_t row, std::int16_t state, std::int16_t order,
                                std::int16_t colour, std::int16_t shown, std::int16_t plotted, const char* id);
std::int16_t DSP_dlist_StoreEntry(int n, std::int16_t state, std::int16_t order, std::int16_t colour,
                                  std::int16_t shown, std::int16_t plotted, const char* id);
std::int16_t DSP_dlist_StoreField(int r, int field, std::int16_t value);
std::int16_t DSP_dlist_AddByName(const char* id);
std::int16_t DSP_dlist_Append(std::int16_t number, std::int16_t row, const char* id);
std::int16_t DSP_dlist_Activate(int n);
std::int16_t DSP_dlist_SetColour(int n, int colour);
std::int16_t DSP_dlist_SetShown(int n, int flag);
std::int16_t DSP_dlist_SetPlotted(int n, int flag);
std::int16_t DSP_dlist_ToggleProtect(int n);
std::int16_t DSP_dlist_MoveToPosition(int n, int p);
std::int16_t DSP_dlist_Remove(int n);
std::int16_t DSP_dlist_Rename(int n, const char* id);
std::int16_t DSP_dlist_AttachDrawing(const char* id, std::int16_t& number, std::uint16_t& row);
void DSP_dlist_Load(const char* listId, std::int16_t& status);
std::int16_t DSP_dlist_StoredCount();
// Reads stored entry n into an entry-shaped record (model number and row untouched).
std::int16_t DSP_dlist_ReadStoredEntry(int n, std::uint8_t entry[kDisplayListEntryBytes]);
std::int16_t DSP_dlist_StoredOrdersInvalid(const ElementHandle& h, int count);
void DSP_dlist_FindContainer(const char name[2]);

// Fields of display-list row i (0..capacity-1): the model number (-1 for a
// free row), the model row and the state (1 or 2). A row outside the list
// reads as free.
void DSP_dlist_GetEntry(int i, std::int16_t& number, std::uint16_t& row, std::int16_t& state);

// --- The display-list commands' state and helpers ---
void DSP_dlist_CmdReset(int active);
// The workers of the display-list command: each names entries by a pick, a
// typed number or (where it says) no data for the active entry, and ends at
// a function key or command selection.
void DSP_dlist_CmdRemove();
void DSP_dlist_CmdShowHide(int which);  // 0 hide, 1 show
void DSP_dlist_CmdReorder();
void DSP_dlist_CmdToggle();
void DSP_dlist_CmdMode();
void DSP_dlist_CmdProtect();
void DSP_dlist_CmdColour();
// The 1-based entry holding the picked element's model; 201 when none.
// While the prompt choice list is in use (DISPLIST.promptList) the entry is
// the row chosen in it instead (its row + 1, the choice taken), and 0 when no
// row was chosen: that locator input is the window's request to be opened
// again.
std::int16_t DSP_dlist_EntryOfPick(const ElementHandle& picked);
// Asks for a drawing through the drawing catalogue in the remembered prompt
// mode and copies its identifier (20 characters and a terminator, so out
// holds at least 21) to out: 0 when a drawing was chosen, else 1.
std::int16_t DSP_dlist_PickName(std::int16_t unused, char* out);
// Shows (1) or hides (0) the overlay of a model row on the screen; row 0:
// every overlay.
void DSP_dlist_ShowHideOverlay(int row, int show);

// Line messages of the display-list state, by the plotted value (1, 0) and
// by whether the display-list window (session/dlist.h) is open.
inline constexpr std::int16_t kDlistStatePlotted = 3;
inline constexpr std::int16_t kDlistStateNotPlotted = 4;
inline constexpr std::int16_t kDlistStateListPlotted = 7;
inline constexpr std::int16_t kDlistStateListNotPlotted = 8;
// Shows the state message of the current section on its line with piece
// attribute highlighted (0 none).
void DSP_dlist_ShowState(std::int16_t attribute);
