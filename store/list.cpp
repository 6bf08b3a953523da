// store/list.cpp — rows of the drawing-file list window.
#include "store/list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "store/cp.h"


DirectoryListState LISTROWS;

namespace {
constexpr std::int32_t kGraphicsPage = 2;
constexpr std::int32_t kSystemPage = 5;
}  // namespace

std::int32_t MS_list_FormatDirectoryRow(std::int32_t index, const char** text, std::int32_t flags[2]) {
    if (index < 0 || static_cast<std::size_t>(index) >= LISTROWS.rows.size()) return -1;
    const DirectoryListRow& row = LISTROWS.rows[static_cast<std::size_t>(index)];
    std::snprintf(LISTROWS.text, sizeof LISTROWS.text, "%5d  %.*s", static_cast<int>(index + 1),
                  kListNameChars, row.name);
    std::int16_t error = 0;
    DWF_cp_Convert(kSystemPage, kGraphicsPage, LISTROWS.text, 0, error);
    if (text) *text = LISTROWS.text;
    if (flags) {
        flags[0] = row.flag != 0 ? 1 : 0;
        flags[1] = 1;
    }
    return 0;
}

void MS_list_SetSelectedRow(std::int32_t index, std::int32_t& done) {
    LISTROWS.selected = index;
    done = 1;
}

void MS_list_AddRow(const std::string& name, std::int16_t flag) {
    DirectoryListRow row;
    std::memset(row.name, ' ', sizeof row.name);
    std::memcpy(row.name, name.data(), std::min(name.size(), sizeof row.name));
    row.flag = flag;
    LISTROWS.rows.push_back(row);
}

void MS_list_Reset() { LISTROWS = {}; }
