// files/dir.cpp — directory tables kept in memory.
#include "files/dir.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

using Entry = std::array<std::uint8_t, kDrawingEntryBytes>;

struct Table {
    std::int32_t capacity = 0;
    std::vector<Entry> entries;
};

std::vector<Table> tables;  // tables[k - 1] is table k

bool isOpen(std::int16_t table) { return table >= 1 && table <= static_cast<int>(tables.size()); }

}  // namespace

std::int16_t DWF_dir_Alloc(std::int16_t& table, std::int32_t entries) {
    if (tables.size() >= kDirectoryTables || entries < 1 || entries > kDirectoryLookupEntries) return -130;
    tables.push_back(Table{entries, {}});
    table = static_cast<std::int16_t>(tables.size());
    return 0;
}

std::int16_t DWF_dir_ReadFile(const char*, std::int16_t table, std::int32_t& count) {
    count = 0;
    if (!isOpen(table)) return -130;
    // No directory files are read yet: every directory is empty.
    tables[static_cast<std::size_t>(table - 1)].entries.clear();
    return 0;
}

std::int16_t DWF_dir_GetEntry(std::int16_t table, std::int32_t i, std::uint8_t entry[kDrawingEntryBytes]) {
    std::memset(entry, ' ', kDrawingEntryBytes);
    if (!isOpen(table)) return -130;
    const auto& rows = tables[static_cast<std::size_t>(table - 1)].entries;
    if (i < 0 || i >= static_cast<std::int32_t>(rows.size())) return -130;
    std::memcpy(entry, rows[static_cast<std::size_t>(i)].data(), kDrawingEntryBytes);
    return 0;
}

std::int16_t DWF_dir_Free(std::int16_t) {
    if (tables.empty()) return -130;
    tables.pop_back();
    return 0;
}

void DWF_dir_Reset() { tables.clear(); }
