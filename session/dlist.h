// session/dlist.h — the display-list window beside the prompt line: one row
// per display-list entry in a list window of the toolkit (toolkit/list.h),
// opened, paged and closed by the display-list commands and the colour panel.
// While it is open the screen menu's arrangement (and the extra window) are
// hidden under it and come back when it closes.
#pragma once

#include <cstdint>

#include "toolkit/list.h"

inline constexpr int kDlistRowChars = 80;

struct DisplayListWindow {
    std::int32_t listId = -1;          // the list window, -1 while closed
    std::int16_t open = 0;             // 1 while open
    std::int32_t rememberedItem = -1;  // screen-menu item selected when it opened, -1 none
    std::int32_t rememberedSecond = 0; // the second result of that selection query
    std::int32_t chosenRow = -1;       // row chosen in the window and not yet taken, -1 none
};
extern DisplayListWindow DLISTWIN;

// Row callback: -1 for a row at or after the display list's entry count;
// else text points at the row's columns 1..60 (valid until the next call) and
// the attributes make it selectable in the entry's colour; 0.
std::int32_t SES_dlist_RowText(std::int32_t row, const char*& text, ListRowAttributes& attributes,
                               std::int32_t listId);
// Selection callback: records the chosen row and names the event word 7, so
// that the wait in progress ends as a locator input whose entry is that row
// (rows the pointer only passes over are not choices).
std::int32_t SES_dlist_ChooseRow(std::int32_t row, std::int16_t* classWord, std::int32_t listId);
// The row chosen in the window since the last call, -1 none; the choice is
// taken (a later request without a new choice finds none).
std::int32_t SES_dlist_TakeChoice();

// Operations of SES_dlist_Window.
inline constexpr std::int16_t DLIST_OPEN = 0;      // open, or reopen on the page shown before
inline constexpr std::int16_t DLIST_CLOSE = 1;
inline constexpr std::int16_t DLIST_NEXT_PAGE = 2;
inline constexpr std::int16_t DLIST_PREVIOUS_PAGE = 3;

// The line message of the current section shown while the window is open.
inline constexpr std::int16_t kDlistPromptMessage = 13;

// Runs op on the window. Every op first clears field line 2 and ends by
// showing line message 13 (open) or removing the line message of line 3
// (closed), then the display-list state message (DSP_dlist_ShowState).
// Opening remembers and hides the shown arrangement and the extra window;
// closing shows them again. A window that cannot be opened stays closed.
void SES_dlist_Window(std::int16_t op);
// While the window is open: its row count becomes the display list's entry
// count and its last page is shown; returns the list's result. 0 when closed.
std::int32_t SES_dlist_RefreshWindow();

void SES_dlist_Reset();
