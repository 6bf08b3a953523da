// files/dir.h — directory tables: the drawing entries of one drawing
// directory, read into memory. Tables are numbered 1 to 5 by a stack
// counter: opening takes the next number and tables are freed in the reverse
// order of opening.
//
// The catalogue (the directory files of the drawing directories) is not
// built yet: a directory reads as an empty table.
#pragma once

#include <cstdint>

#include "files/head.h"

inline constexpr int kDirectoryTables = 5;
inline constexpr std::int32_t kDirectoryLookupEntries = 10000;  // the size lookups open

// Opens a table for up to entries entries: 0 with its number; -130 when five
// tables are open or entries is outside 1..kDirectoryLookupEntries.
std::int16_t DWF_dir_Alloc(std::int16_t& table, std::int32_t entries);
// Reads the directory named by the drive and directory field (drive letter,
// terminator, 4-character directory) into the table: 0 with the number of
// entries read; -130 for a table that is not open.
std::int16_t DWF_dir_ReadFile(const char* directoryField, std::int16_t table, std::int32_t& count);
// Copies entry i (0-based) of the table: 0; -130 outside the table (the
// entry is then blank).
std::int16_t DWF_dir_GetEntry(std::int16_t table, std::int32_t i, std::uint8_t entry[kDrawingEntryBytes]);
// Frees the last opened table: 0; -130 when none is open.
std::int16_t DWF_dir_Free(std::int16_t table);

// Frees every table (tests).
void DWF_dir_Reset();
