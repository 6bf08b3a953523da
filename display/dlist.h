// display/dlist.h — the display list: the drawings shown as overlays.
#pragma once

#include <cstdint>

inline constexpr int kDisplayListRows = 200;
inline constexpr int kDisplayListEntryBytes = 36;

// The display-list block; the store reads its protection mode, its capacity
// and the row of the list model.
struct DisplayListBlock {
    std::int16_t mode = 0;           // 0 none, 1 only the work and list models change, 2 per row
    std::int16_t capacity = kDisplayListRows;
    std::int16_t listModelRow = 0;   // model row whose elements may always change
    std::int16_t used = 0;           // entries in use
    std::int16_t plotted = 1;        // 0 or 1: the value the plotted command gives to entries
    std::uint8_t entries[kDisplayListRows][kDisplayListEntryBytes] = {};
};

extern DisplayListBlock DISPLIST;

// The display-list mode word: 0 when no display list is active.
int DSP_dlist_GetMode();
// Capacity 200, every row free.
void DSP_dlist_Init();

// Fields of display-list row i (0..capacity-1): the model number (-1 for a
// free row), the model row and the state (1 or 2). A row outside the list
// reads as free.
void DSP_dlist_GetEntry(int i, std::int16_t& number, std::uint16_t& row, std::int16_t& state);

// Line messages of the display-list state, by the plotted value (1, 0) and
// by whether the display-list window (session/dlist.h) is open.
inline constexpr std::int16_t kDlistStatePlotted = 3;
inline constexpr std::int16_t kDlistStateNotPlotted = 4;
inline constexpr std::int16_t kDlistStateListPlotted = 7;
inline constexpr std::int16_t kDlistStateListNotPlotted = 8;
// Shows the state message of the current section on its line with piece
// attribute highlighted (0 none).
void DSP_dlist_ShowState(std::int16_t attribute);
