// store/list.h — the rows that the drawing-file list commands show in a list
// window, and the window's two callbacks: the text of a row and the row the
// operator selected.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kListNameChars = 20;  // the name field of a row (a drawing identifier)
inline constexpr int kListRowChars = 40;   // a formatted row and its terminator fit

struct DirectoryListRow {
    char name[kListNameChars] = {};  // blank-padded, not terminated
    std::int16_t flag = 0;           // shown as a mark in the list
};

struct DirectoryListState {
    std::vector<DirectoryListRow> rows;  // filled by the list commands
    std::int32_t selected = -1;          // the row chosen last, -1 none
    char text[kListRowChars] = {};       // the row handed out last
};
extern DirectoryListState LISTROWS;

// Row callback: -1 for an index outside the rows; else formats row index + 1
// (its number and its name field) in the graphics layer's code page, hands
// the text back in *text (valid until the next call), sets flags[0] = 1 when
// the row's flag is set and flags[1] = 1, and returns 0.
std::int32_t MS_list_FormatDirectoryRow(std::int32_t index, const char** text, std::int32_t flags[2]);
// Selection callback: remembers index as the selected row; *done = 1.
void MS_list_SetSelectedRow(std::int32_t index, std::int32_t& done);

// Appends a row (the name cut or blank-padded to its field).
void MS_list_AddRow(const std::string& name, std::int16_t flag);
void MS_list_Reset();
