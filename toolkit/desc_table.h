// toolkit/desc_table.h — table files: a panel described as a grid of command
// buttons, read into a SettingsTable, written back by the system defaults
// editor and built into a panel.
//
// File (syntax of toolkit/desc.h):
//   TABLE "title", width, height, cell value, columns, rows, fill order, value;
//   BTN "label", "second text", kind, "command", flags, "fourth text";  ...
//   ENDTAB;
// width and height are the table's size in device units; the fill order is
// written NO (row by row) or YES. At most columns x rows BTN statements count.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Panel;
struct PanelItem;
struct StyleBody;

struct SettingsTableItem {
    std::string label;
    std::string second;
    std::string command;      // kept only for kinds 0..4
    std::string fourth;
    std::int32_t kind = 0;    // as for menu entries
    std::int32_t value = 0;   // from the command text
    std::int32_t key = 0;     // given when the panel is built: position + 100
    PanelItem* button = nullptr;  // given when the panel is built; owned by the panel
    std::int32_t flags = 0;
};

struct SettingsTable {
    std::string title;
    std::int32_t width = 0;
    std::int32_t height = 0;
    float cellValue = 0;
    std::int32_t columns = 0;   // first grid count
    std::int32_t rows = 0;      // second grid count
    std::int32_t value1 = 0;    // fill order
    std::int32_t value2 = 0;
    std::int32_t itemCount = 0; // items filled so far, at most columns x rows
    std::vector<SettingsTableItem> items;
};

// Grid counts a table may have; a header outside them gives a table without
// room for items, reported in the status window.
inline constexpr std::int32_t kTableGridMax = 64;

// Opens the file as given and reads the table: null when the file cannot be
// opened or has no header.
std::unique_ptr<SettingsTable> UIT_desc_ReadSettingsPanel(const char* name);
// -1 when the table has no items or the file cannot be written (an existing
// file is replaced only once the whole table is written); 0 otherwise.
std::int32_t UIT_desc_WriteTable(const char* name, const SettingsTable* table);
// -1 for a null pointer; frees the table and clears the pointer.
std::int32_t UIT_desc_FreeTable(std::unique_ptr<SettingsTable>* table);
// A new panel in the style (the default style for null) whose button box
// spans the panel and holds a box button per item with a label, second text
// or command; keys are position + 100. Null when the panel cannot be made.
std::unique_ptr<Panel> UIT_desc_BuildTablePanel(SettingsTable* table, const StyleBody* style);
// The table's size converted from device to window coordinates of the window
// (by handle, else by the object id's handle, else the root): smaller values
// first. -1 for a null table or rectangle.
std::int32_t UIT_desc_TableExtent(const SettingsTable* table, std::int32_t handle, std::int32_t windowId,
                                  float rect[4]);
