// session/spnl.h — the colour panel: a window of the toolkit that shows the
// drawing colours as a grid of cells (rows 1..12: user colours 0..119, ten a
// row; row 13: the special colours 0, 1 and 2), picks the current drawing
// colour and changes a colour's red, green and blue parts with three
// sliders. Action 106 opens it; the colour commands hide, refresh and mark
// it. The panel keeps the bookkeeping of cells, rows and sliders; the colours
// themselves are the display's colour table (display/colour.h).
#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/panel.h"

struct InterfaceObject;
struct RawEvent;

inline constexpr int kColourRows = 13;
inline constexpr int kColourRowCells = 10;
inline constexpr int kColourLastRowCells = 3;
// Colour numbers of the cells: 0..119 user colours, 120 and above the
// special colour number - 120.
inline constexpr std::int16_t kFirstSpecialCell = 120;

// The panel's description (sysWIN/uid) and the keys of its buttons.
inline constexpr const char* kColourPanelFile = "kvcolpnl";
inline constexpr std::int32_t SPNL_KEY_RESET = 0;
inline constexpr std::int32_t SPNL_KEY_DOWN = 1;
inline constexpr std::int32_t SPNL_KEY_UP = 2;

struct ColourCell {
    std::int16_t colour = 0;   // colour number (see above)
    std::int16_t pen = 0;      // the device pen last drawn for the colour
    std::int32_t handle = 0;   // the cell's segment
};

struct ColourRow {
    std::int32_t number = 0;   // 1..13
    std::int32_t handle = 0;   // the row's segment
    ColourCell cells[kColourRowCells];
};

// The words the panel shares with the element display and the colour
// commands (which keep them here until those commands are built).
struct ColourWords {
    std::int16_t current = 1;       // current drawing colour 1..120 (colour number + 1)
    std::int16_t panelShown = 0;    // the panel is on the screen
    std::int16_t mode = 0;          // colour mode of the colour command
    std::int16_t altSwitch = 0;     // alternative colour on
    std::int16_t altColour = 0;     // the alternative colour (colour number)
    std::int16_t commandState = 0;  // the colour command's state word
    std::int16_t dlistEntry = -1;   // the colour command's display-list entry, -1 none
};
extern ColourWords COLOURWORDS;

struct ColourPanelState {
    std::int32_t windowId = -1;           // the panel window, -1 while it does not exist
    std::int32_t sliderIds[3] = {-1, -1, -1};  // red, green, blue
    std::unique_ptr<Panel> panel;         // read from the description; holds the key buttons
    ColourRow rows[kColourRows];
    std::int32_t selectedCell = 0;        // handle of the cell the sliders show
    std::int32_t currentRow = 0;          // handle of the highlighted row
    std::int32_t markedCell = 0;          // handle of the cell of the alternative colour
    std::int16_t startPen = -1;           // the pen when the slider change began
    std::uint8_t enabled = 1;             // the settings option: 0 keeps the panel away
    // Counters of the effects, for tests and diagnostics.
    std::int32_t created = 0;             // panel windows made
    std::int32_t recoloured = 0;          // recolourings of a colour's segments
    std::int32_t buttonPen = -1;          // pen last given to the screen-menu buttons
    std::int32_t buttonGroups[2] = {-1, -1};  // the groups that got it
};
extern ColourPanelState COLOURPANEL;

// Destroys the panel window (when there is one) and resets the state and the
// shared words.
void SES_spnl_Reset();

// Shows the panel, creating it at first use: 0; -1 when the settings option
// is off; -6 when no object id is free; or the object store's error.
std::int32_t SES_spnl_Open();
// Hides the panel and stops its listener.
std::int32_t SES_spnl_Hide(std::int32_t ignored = 0);
// Destroys the panel window and frees its panel record.
void SES_spnl_Close();
// Display callback of the panel window: draws the panel and builds the grid.
std::int32_t SES_spnl_Draw(InterfaceObject* record);
// Makes colour c (1..120) current and selects its cell: 0, -1 when the panel
// does not exist (the colour is made current all the same).
std::int32_t SES_spnl_FillRows(std::int16_t colour);
// Brings every cell in line with the colour table.
void SES_spnl_Refresh();
// Marks the cell of the alternative colour.
void SES_spnl_UpdateIndicators();
// Refreshes the panel when shown, else colours the screen-menu buttons.
void SES_spnl_RefreshIndicators();
// The panel's listener: 0 when it used the event, -1 otherwise.
std::int32_t SES_spnl_Event(RawEvent* raw, std::int16_t* result);
// Sets component k (0 red, 1 green, 2 blue) of the selected cell's colour;
// phase -1 while the slider moves, else the slider's code.
void SES_spnl_SetComponent(std::int32_t component, std::int32_t phase, std::int32_t value);
// Puts the percentages on the sliders and draws them beside.
void SES_spnl_ShowComponents(std::int16_t r, std::int16_t g, std::int16_t b);
// Applies the current colour to the colour command's display-list entry.
void SES_spnl_ApplyToList();

// The row (1..13) the highlight is on, 0 when none; the selected cell's colour
// number, -1 when none.
std::int32_t SES_spnl_CurrentRowNumber();
std::int32_t SES_spnl_SelectedColour();
// Where the cell of a colour number stands in the panel window (its -1..1
// units): 0, or -1 when the grid holds none.
std::int32_t SES_spnl_CellCentre(std::int16_t colour, float& x, float& y);
// The cell of a colour number, null when the grid holds none.
ColourCell* SES_spnl_FindCell(std::int16_t colour);
