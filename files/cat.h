// files/cat.h — the catalogue dialogues of the drawing-file command.
//
// The selection list (`CATLIST`): drawings shown one row each in a list
// window, read from one directory file, a back-end query, the members of a
// host transfer file or a table a caller hands over; paged, filtered by an
// identifier pattern, with per-row marks for the commands that act on
// several drawings. One list exists at a time; everything goes through
// DWF_cat_SelectDrawing by mode.
//
// While listed, a row's word 0 holds its mark (0 none, 1 highlighted, 2
// chosen, 3 both, 4 taken out of a choice) and word 2 keeps the state in its
// low four bits with bits 0xF0 set when the drawing has a plot frame. Rows
// handed back are in directory-file form again.
//
// The catalogue list and maintenance commands are not built yet: lists show
// nothing there, so no drawing is chosen or loaded.
#pragma once

#include <cstdint>

#include "files/head.h"
#include "toolkit/list.h"

// Modes of DWF_cat_SelectDrawing.
namespace catmode {
inline constexpr int kList = 1, kClose = 2, kNextPage = 3, kPreviousPage = 4, kToggle = 5, kRedraw = 6;
inline constexpr int kFilter = 7, kListFiltered = 8, kRemove = 9, kChosen = 11, kQuery = 13, kQueryFiltered = 14;
inline constexpr int kFilterAgain = 15, kFullFromTop = 16, kListAgain = 17, kListFilteredAgain = 18;
inline constexpr int kToPage = 19, kHostMembers = 20, kPageShown = 21, kAdopted = 22;
}  // namespace catmode

// Row marks.
inline constexpr std::int16_t kMarkNone = 0, kMarkHighlighted = 1, kMarkChosen = 2, kMarkTakenOut = 4;
inline constexpr std::int16_t kMarkClearPicked = 128;
inline constexpr std::uint16_t kRowFrameBits = 0xF0;

inline constexpr std::int32_t kCatalogueMinRows = 10000, kCatalogueMaxRows = 32000;
// The settings that override the list's capacity, looked up in this order.
inline constexpr const char* kCatalogueRowsSettings[2] = {"KVDRAFT_CATALOGUE_ROWS", "KVCATROWS"};
inline constexpr int kCatalogueRowChars = 120;

struct CatalogueList {
    std::int16_t full = -1;           // directory table of every listed row; -1 none
    std::int16_t subset = -1;         // directory table of a filtered subset; -1 none
    std::int16_t subsetShown = 0;     // 1 while the list window shows the subset
    std::int32_t fullCount = 0;
    std::int32_t subsetCount = 0;
    std::int32_t window = -1;         // list window id; -1 closed
    std::int32_t lastPicked = -1;     // row the operator picked last
    std::int32_t topRow = 0;          // first row of the page last moved to
    std::uint8_t lastDirectory[14] = {};  // drive, directory, directory file last listed
    std::int32_t capacity = 0;        // rows a table is allocated for; 0 before the first call
    char rowText[kCatalogueRowChars + 1] = {};
};
extern CatalogueList CATLIST;

// Closes the list and forgets everything, the capacity too (tests).
void DWF_cat_ResetList();

// The list by mode (catmode); value is a page number in and out (modes 19,
// 21) or, in mode 20, a path text. 0; -130 a table cannot be allocated; 28
// the directory cannot be locked; the reading, back-end or member-listing
// status as it stands.
std::int16_t DWF_cat_SelectDrawing(int mode, void* value, std::uint8_t entry[kDrawingEntryBytes]);
// The row text of one entry: 'P' or blank, 'O' or blank, the state text, the
// identifier's field texts; with the prompt-mode word set the description
// and the first five characters of the date.
void DWF_cat_FormatRow(const std::uint8_t entry[kDrawingEntryBytes], char text[kCatalogueRowChars + 1]);
// The list window's callbacks.
std::int32_t DWF_cat_RowText(std::int32_t row, const char*& text, ListRowAttributes& flags, std::int32_t listId);
std::int32_t DWF_cat_RowPicked(std::int32_t row, std::int16_t* classWord, std::int32_t listId);
// The shown row's mark, or -1 past the shown rows; entry in directory-file form.
std::int16_t DWF_cat_GetRow(std::int32_t row, std::uint8_t entry[kDrawingEntryBytes]);
void DWF_cat_MarkRow(std::int16_t mark, std::int32_t row);
std::int32_t DWF_cat_MarkPicked(std::int16_t mark);
std::int16_t DWF_cat_TakePicked(std::int16_t mark, std::int16_t unused, std::uint8_t entry[kDrawingEntryBytes]);
void DWF_cat_MarkRange(std::int32_t first, std::int32_t last);
void DWF_cat_MarkById(std::int16_t mark, const std::uint8_t entry[kDrawingEntryBytes]);
void DWF_cat_ClearMarks();
// Closes the list and makes the table (with its count) the full table.
void DWF_cat_AdoptTable(std::int16_t table, std::int32_t count);
// The shown count.
std::int32_t DWF_cat_ShownCount();

// The catalogue maintenance command in a mode: lists show nothing, so no
// drawing is chosen or loaded (status 0, loaded 0).
std::int16_t DWF_cat_ManageCommand(int mode, std::uint8_t entry[kDrawingEntryBytes], std::int16_t& loaded);
// The catalogue list command in a mode: lists show nothing; the entry is kept.
std::int16_t DWF_cat_ListCommand(int mode, std::uint8_t entry[kDrawingEntryBytes]);
