// session/dlist.h — the display-list window beside the prompt line: one row
// per display-list entry, opened by the display-list commands and the colour
// panel. Built so far: the window's state and its row and selection callbacks.
// Opening, closing and paging the window wait for the toolkit's list windows.
#pragma once

#include <cstdint>

inline constexpr int kDlistRowChars = 80;

struct DisplayListWindow {
    std::int32_t listId = -1;          // the list window, -1 while closed
    std::int16_t open = 0;             // 1 while open
    std::int32_t rememberedItem = -1;  // screen-menu item selected when it opened, -1 none
    std::int32_t rememberedSecond = 0; // the second result of that selection query
    std::int32_t chosenRow = -1;       // row last chosen in the window
};
extern DisplayListWindow DLISTWIN;

// The cell a row callback fills: two flag bytes and a value word.
struct ListRowCell {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    std::int32_t value = 0;
};

// Row callback: -1 for a row at or after the display list's entry count;
// else text (at least 81 bytes) holds the row's columns 1..60, zero-ended, and
// the cell the entry's colour; 0.
std::int32_t SES_dlist_RowText(std::int32_t row, char* text, ListRowCell& cell);
// Selection callback: records the chosen row and accepts it (accept = 1).
std::int32_t SES_dlist_ChooseRow(std::int32_t row, std::int32_t& accept);

void SES_dlist_Reset();
