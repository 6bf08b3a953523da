// toolkit/list.h — list windows (ids 64..95): a window of text rows that its
// owner supplies one at a time through a row callback; the list keeps no
// row texts. The owner gives the number of rows, the row callback and a
// select callback; the list lays out as many rows as fit, pages through
// them, moves a highlight under the pointer and with the cursor keys, and
// reports the chosen row through the select callback. A list may carry a
// vertical scroll bar (toolkit/vbar.h) or a page indicator.
//
// Each list is an interface object of its own id with the list input handler
// in the registry (kind 7, or kind 0 for a pop-up list, which holds exclusive
// input). Its window takes no positions and reports the pointer over it
// (layer options "position=off" and "hover=on"): a press names the row's
// segment and the window's handle, the first two words of its select data.
//
// Results: 0; -9 no list window has the id (unless said otherwise); -6 no
// free slot, a missing callback or no usable layout; -1 a bad argument.
#pragma once

#include <cstdint>

struct RawEvent;

inline constexpr std::int32_t kListFirstId = 64;
inline constexpr int kListWindows = 32;       // ids 64..95
inline constexpr int kListTitleChars = 128;   // longest title
inline constexpr int kListMaxPageRows = 64;   // page positions a list keeps
inline constexpr int kListWindowPageRows = 20;  // most rows a page of a window list shows
inline constexpr int kListFontChars = 67;

// ListKind.
inline constexpr std::int32_t LIST_KIND_WINDOW = 1;
inline constexpr std::int32_t LIST_KIND_POPUP = 2;
inline constexpr std::int32_t LIST_KIND_CHOOSER = 16;
// ListBarStyle.
inline constexpr std::uint8_t LIST_BAR_NONE = 0;
inline constexpr std::uint8_t LIST_BAR_SCROLL = 1;
inline constexpr std::uint8_t LIST_BAR_INDICATOR = 2;

// Scroll modes of UIT_list_Scroll.
inline constexpr std::int32_t LIST_NEXT_PAGE = 0;
inline constexpr std::int32_t LIST_PREVIOUS_PAGE = 1;
inline constexpr std::int32_t LIST_TO_PAGE = 2;       // n from 1; -1 the current page again
inline constexpr std::int32_t LIST_REDRAW = 3;
inline constexpr std::int32_t LIST_TO_TOP = 4;        // the page starting at row n
inline constexpr std::int32_t LIST_CURRENT_PAGE = 5;  // returns the current page, draws nothing

// A pop-up list sends row + kListPointerOver to its select callback while
// the pointer moves over its rows; owners that want choices only ignore
// rows from kListPointerOver on.
inline constexpr std::int32_t kListPointerOver = 1000;

// Row markers compared with the first four characters of a row's text: a
// blank row (no text, never chosen) and a divider (two lines across a
// fraction of a row).
inline constexpr const char* kListBlankRow = "<BR>";
inline constexpr const char* kListDividerRow = "<HR>";

// Style names the pens and the font are copied from, by kind.
inline constexpr const char* kListStyleWindow = "LIST";
inline constexpr const char* kListStylePopupPoint = "POPUP";
inline constexpr const char* kListStylePopupArea = "POPUPAREA";
inline constexpr const char* kListStyleOther = "CHOOSER";

// Filled by the row callback for one row. Drawing a page and redrawing a row
// preset it once with the values given here; cursor moves and sizing do not
// preset it, so a callback sets marked and selectable for every row it
// answers, and the colour whenever it uses one.
struct ListRowAttributes {
    std::uint8_t marked = 0;       // drawn with the marked pen
    std::uint8_t selectable = 0;   // 0: an information row, never highlighted or chosen
    std::int32_t word = 0;         // not read by the list
    std::int16_t half = 0;         // not read by the list
    std::int32_t colour = -1;      // user colour 0..119 of a selectable, unmarked row's text
};

// (row from 0, text out, attributes out, list id): 0 when the row exists
// (text set; a null text leaves the position empty), non-zero otherwise. The
// text stays the callback's; it must last until the callback is called again.
using ListRowFunction = std::int32_t (*)(std::int32_t row, const char*& text, ListRowAttributes& attributes,
                                         std::int32_t listId);
// (row, the current input event's class word, list id); the result is not
// used. The callback may change the class word.
using ListSelectFunction = std::int32_t (*)(std::int32_t row, std::int16_t* classWord, std::int32_t listId);

struct ListWindow {
    std::uint8_t free = 1;                      // 1 slot free
    std::uint8_t barStyle = LIST_BAR_INDICATOR;
    std::int32_t basePen = 0;                   // background; fallback pen of a redrawn row
    std::int32_t lightPen = 0;                  // upper and right edges, upper divider line
    std::int32_t darkPen = 0;                   // lower and left edges, lower divider line
    std::int32_t textPen = 0;
    std::int32_t markedPen = 0;                 // marked rows and the title
    std::int32_t inactivePen = 0;               // rows that cannot be selected
    char font[kListFontChars + 1] = {};
    std::int32_t id = 0;                        // 64..95
    std::int32_t kind = 0;                      // LIST_KIND_*
    float rowHeight = 0;                        // in the window's -1..1
    float charWidth = 0;                        // from the layer's text metrics
    float textHeight = 0;
    std::int32_t rowCount = 0;
    std::int32_t currentRow = 0;                // absolute index of the highlighted row
    std::int32_t top = 0;                       // absolute index of the first row on the page
    std::int32_t rowsPerPage = 0;               // 1..64
    std::int32_t rowsShown = 0;                 // positions used by the last page drawn
    std::int32_t pageCount = 0;                 // with the page indicator only
    std::int32_t currentPage = 0;               // with the page indicator only; from 1
    std::int32_t rowHandles[2 * kListMaxPageRows] = {};
    std::uint8_t selectable[kListMaxPageRows] = {};
    std::int32_t indicator = 0;                 // segment of the page indicator, 0 none
    std::int32_t highlighted = 0;               // segment of the highlighted position, 0 none
    ListRowFunction row = nullptr;
    ListSelectFunction select = nullptr;
    char title[kListTitleChars + 1] = {};
};

void UIT_list_InitTable();
// 0 and the slot of an id 64..95 in use; -1 otherwise.
std::int32_t UIT_list_Find(std::int32_t id, ListWindow*& list);
// rect {x0, y0, x1, y1} in the parent's -1..1 space. A pop-up list given a
// point sizes itself to its rows.
std::int32_t UIT_list_Create(std::int32_t& id, std::int32_t parent, std::int32_t kind, const float rect[4],
                             std::int32_t rowCount, ListSelectFunction select, ListRowFunction row,
                             std::uint8_t barStyle);
// A window list over the whole drawing area (the screen without one) with a
// page indicator; graphic input is suspended while it is open. -1 for a count
// below 1 or a missing callback.
std::int32_t UIT_list_Open(std::int32_t rowCount, ListSelectFunction select, ListRowFunction row, std::int32_t& id);
std::int32_t UIT_list_Close(std::int32_t id);
std::int32_t UIT_list_Free(std::int32_t id);
// Mode 5 returns the current page number; the others 0.
std::int32_t UIT_list_Scroll(std::int32_t id, std::int32_t mode, std::int32_t n);
// Draws rows of the page starting at top (also the scroll bar's callback).
std::int32_t UIT_list_DrawPage(std::int32_t id, std::int32_t top, std::int32_t rows);
std::int32_t UIT_list_SetRowCount(std::int32_t id, std::int32_t n);
// -9 also when the object is missing; -1 for a null text or one over 128 characters.
std::int32_t UIT_list_SetTitle(std::int32_t id, const char* text);
// Redraws a row of the page with its current attributes; rows off the page
// are ignored.
std::int32_t UIT_list_DrawRow(std::int32_t id, std::int32_t row);
std::int32_t UIT_list_GetTop(std::int32_t id, std::int32_t& top, std::int32_t& shown);
// 0 for an unknown id.
std::int32_t UIT_list_GetPageRows(std::int32_t id);
// 1 when the list took the last input event.
std::int32_t UIT_list_IsActive(std::int32_t id);
// The point of a page row in the space of another object: the right end of
// its band (flag 0) or its centre (flag non-zero). 0, or -9.
std::int32_t UIT_list_GetRowExtent(std::int32_t listId, std::int32_t objectId, std::int32_t flag, std::int32_t row,
                                   float pair[2]);

// The object's re-layout callback.
std::int32_t UIT_list_Layout(std::int32_t id);
// The input handler of every list window: 0 consumed, -1 passed on.
std::int32_t UIT_list_InputHandler(RawEvent* raw, std::int16_t* classWord);
// Moves the highlight to page position candidate (direction 0 up, 1 down),
// paging when it leaves the page; 0 moved, -1 not.
std::int32_t UIT_list_MoveCursor(ListWindow& list, std::int32_t candidate, std::int32_t tries, std::int32_t direction);
// Highlights the position showing segment; row receives its row. 0, or -1
// for a segment of no selectable position.
std::int32_t UIT_list_PickRow(ListWindow& list, std::int32_t segment, std::int32_t& row);
// The list under a point of the screen (device pixels): the last object in id
// order whose mapped rectangle holds it, -1 when that is no list.
std::int32_t UIT_list_HitObject(float x, float y);

// The key names the list takes (the layer's keys): row up, row down,
// previous page, next page, select.
inline constexpr const char* kListKeyUp[2] = {"cursorup", "kp8"};
inline constexpr const char* kListKeyDown[2] = {"cursordown", "kp2"};
inline constexpr const char* kListKeyPreviousPage = "kp9";
inline constexpr const char* kListKeyNextPage = "kp3";
inline constexpr const char* kListKeySelect = "enter";

// Frees every slot without touching objects (tests; the objects go with
// UIT_obj_Reset).
void UIT_list_Reset();
