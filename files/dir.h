// files/dir.h — directory tables (the drawing entries of a directory file read
// into memory, numbered 1 to 5 by a stack counter and freed in the reverse
// order of opening), the reading of directory files and folder lists, the
// checks of a drawing directory, and the making and removing of drawing
// directories and directory files.
#pragma once

#include <cstdint>

#include "files/head.h"
#include "files/path.h"

inline constexpr int kDirectoryTables = 5;
// The most rows a table holds (the catalogue list's largest capacity).
inline constexpr std::int32_t kDirectoryTableMaxRows = 32000;

// 0 with the table's number; -130 when five are open or entries is outside
// 1..kDirectoryTableMaxRows.
std::int16_t DWF_dir_Alloc(std::int16_t& table, std::int32_t entries);
// 0; -130 for a table above the counter or a size outside the limits.
std::int16_t DWF_dir_Grow(std::int16_t table, std::int32_t entries);
// Frees the table: the last opened one goes at once (with any freed below
// it); one below it is emptied and goes when the tables above it do, so a
// table's number never changes while it is open; freeing it again does
// nothing. A number past the tables frees the last opened one. 0; -130 when
// none is open.
std::int16_t DWF_dir_Free(std::int16_t table);
// Entry i (0-based): 0; -130 outside the table (the entry is then blank).
std::int16_t DWF_dir_GetEntry(std::int16_t table, std::int32_t i, std::uint8_t entry[kDrawingEntryBytes]);
std::int16_t DWF_dir_PutEntry(std::int16_t table, std::int32_t i, const std::uint8_t entry[kDrawingEntryBytes]);
void DWF_dir_Reset();

// Reads the directory file of the locator into the table: 0 with the count;
// the opening status; -130 when the chain holds more drawings than the table
// (the rows read are kept). A slot past the file or met twice ends the chain.
std::int16_t DWF_dir_ReadFile(const DirectoryLocator& where, std::int16_t table, std::int32_t& count);
// 0 found; 2 not in the directory file; -130 no table; the read status.
std::int16_t DWF_dir_FindDrawing(const DirectoryLocator& where, const char identifier[20],
                                 std::uint8_t entry[kDrawingEntryBytes]);
// The folder names (7-byte slots, at most 100, sorted): 0; 1 none in use;
// the opening status.
std::int16_t DWF_dir_ReadNames(const DirectoryLocator& where, char names[100][7], std::int16_t& count);
// The drawing directories of a drive (at most 500 names of at most 4
// characters, sorted): 0, -120, -102.
std::int16_t DWF_fs_ListDirectories(char drive, char names[][5], std::int16_t& count);
// 0 when all 20 positions match ('?' matches any character), else 1.
std::int16_t DWF_dir_MatchId(const char* identifier, const char* pattern);

// Copies the source table's entries that pass into the target table: mode 0
// the text is an identifier pattern; modes 1 and 3 the text occurs in the
// identifier; mode 2 (and 3 when the identifier lacks it) the text occurs in
// the drawing's description. Each entry at most once; count = entries copied.
struct FilterRecord {
    std::int16_t source = 0;
    std::int32_t sourceCount = 0;
    const char* text = "";
    int mode = 0;
    std::int16_t target = 0;
    std::int32_t count = 0;
};
void DWF_dir_FilterTable(FilterRecord& filter);

// Selection criteria of the lists: mode 1 plot-frame mark, 2 a file
// present, 3 both; a typed pattern; a description text; store dates as
// year x 1000 + day of the year.
struct SelectionCriteria {
    int mode = 0;
    bool patternFlag = false;
    char pattern[27] = {};
    bool textFlag = false;
    char text[64] = {};
    bool fromFlag = false;
    std::int32_t fromDate = 0;
    bool toFlag = false;
    std::int32_t toDate = 0;
};
// 0 when the entry passes every criterion set, 1 when not.
std::int16_t DWF_dir_SelectEntry(const std::uint8_t entry[kDrawingEntryBytes], const SelectionCriteria& criteria);

// 0, 5 no directory, 7 no directory file, 16 drive not ready, 22 read-only.
std::int16_t DWF_dir_CheckDirectory(const DirectoryLocator& where);
// Makes the drawing directory (and its folder list) when missing and the
// directory file of a non-blank name, with the modes the umask gives: 0; 1;
// -120. Only what it made goes
// again on failure, and the directory only when empty.
std::int16_t DWF_dir_CreateDirectory(const DirectoryLocator& where);
// Lists the folder and makes its directory file: 0; 1 (listed already, or a
// failure: the name is taken out again); 2 the folder list file is damaged
// beyond repair (DWF_clist_Check), nothing is made.
std::int16_t DWF_dir_CreateDirectoryFile(const DirectoryLocator& where);
// mode 1 enters the entry (rewrites its record, or appends one: the entry
// gets its file name), mode 2 removes it: 0; 1; -105; -133; -134; an access
// status of the drawing file. count = drawings left in the directory file.
std::int16_t DWF_dir_UpdateRecord(std::uint8_t entry[kDrawingEntryBytes], int mode, std::int16_t& count);
// Removes the files of a drawing directory that belong to the drawing files
// (folder list, directory files, drawings and their parts, the lock) and the
// directory when it is then empty; never the drive's own directory.
// 0; 1; -120; -102.
std::int16_t DWF_dir_RemoveDirectory(const DirectoryLocator& where);
