// toolkit/list.h — list windows (ids 64..95): a scrolling list of text rows
// over the drawing area. The opener gives the row count and two callbacks: the
// row callback fills the text of one row (and a cell word), the selection
// callback is told the row the operator chose. The list keeps only its row
// count, title and shown page and asks the row callback for the rows of that
// page whenever it draws them; the rows themselves stay with the opener.
//
// Built so far: the table of 32 list windows, opening, closing, paging, the
// row count and the title; each list window is an interface object of its
// own id that the layer draws the title and the shown rows into. Not yet:
// scroll bars, choosing a row with the pointer, lists beside a panel item.
//
// Results: 0, -1 for a bad argument, -9 for an id that is no open list window.
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::int32_t kListFirstId = 64;
inline constexpr int kListWindows = 32;      // ids 64..95
inline constexpr int kListTitleChars = 128;  // longest title
inline constexpr int kListPageRows = 20;     // rows shown at once
inline constexpr int kListRowBytes = 81;     // text buffer given to the row callback

// The cell a row callback fills beside the text: two flag bytes and a value word.
struct ListRowCell {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    std::int32_t value = 0;
};

// Row callback: fills text (kListRowBytes, zero-ended) and cell for row
// (0-based); -1 for a row past the last one.
using ListRowFn = std::int32_t (*)(std::int32_t row, char* text, ListRowCell& cell);
// Selection callback: the chosen row; accept 1 takes the choice.
using ListChooseFn = std::int32_t (*)(std::int32_t row, std::int32_t& accept);

// Scroll modes of UIT_list_Scroll.
inline constexpr std::int32_t LIST_NEXT_PAGE = 0;
inline constexpr std::int32_t LIST_PREVIOUS_PAGE = 1;
inline constexpr std::int32_t LIST_TO_PAGE = 2;   // n, -1 the last page
inline constexpr std::int32_t LIST_REDRAW = 3;
inline constexpr std::int32_t LIST_TO_ROW = 4;    // the page that holds row n (0-based)
inline constexpr std::int32_t LIST_PAGE_COUNT = 5;

struct ListWindow {
    std::int32_t id = 0;      // 0 while the slot is free
    std::int32_t rows = 0;
    std::int32_t page = 1;    // shown page, 1..page count
    std::string title;
    ListRowFn row = nullptr;
    ListChooseFn choose = nullptr;
};

// Opens a list window of rows rows over the drawing area (the root without
// one), shows page 1 and returns its id in id. -1 for a negative row count, a
// null row callback or no free list window; an object creation error is
// passed on as it is.
std::int32_t UIT_list_Open(std::int32_t rows, ListChooseFn choose, ListRowFn row, std::int32_t& id);
// Closes the list window and refreshes the drawing area's windows.
std::int32_t UIT_list_Close(std::int32_t id);
// Closes the list window with that object id: removes its object and frees
// its slot; -9 when the id is not an open list window.
std::int32_t UIT_list_Free(std::int32_t id);
// Pages and redraws (LIST_* modes). Mode 5 returns the page count (at least
// 1); the others 0, or -1 for an unknown mode.
std::int32_t UIT_list_Scroll(std::int32_t id, std::int32_t mode, std::int32_t n);
// New row count (-1 when negative); the shown page is kept when it still
// exists, else the last page is shown.
std::int32_t UIT_list_SetRowCount(std::int32_t id, std::int32_t n);
// Title of at most 128 characters; -1 for null or a longer text.
std::int32_t UIT_list_SetTitle(std::int32_t id, const char* text);
// The open list window with that id, or null.
const ListWindow* UIT_list_Find(std::int32_t id);

// Forgets every list window without touching objects (tests; the objects go
// with UIT_obj_Reset).
void UIT_list_Reset();
