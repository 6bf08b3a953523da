// files/bk.h — the catalogue queries: directories, folders and drawings of
// the current back end (files/bkw.h), copies and deletions of its entries,
// export of drawings into transfer files and import of transfer files, and
// a back-end failure turned into a drawing-file status. Each operation opens
// its own connection with the settings' texts and closes it on every path.
//
// What a back end answers is outside input: counts are bounded by the
// buffer handed to it, records without a valid identifier and names that are
// not bare names are skipped, and no list passes its caller's capacity.
#pragma once

#include <cstdint>

#include "files/head.h"
#include "files/xset.h"

// The answer when no back end can be connected (none selected, its
// connection refused, its level unknown).
inline constexpr std::int16_t kBackEndNone = 1;
inline constexpr std::int16_t kHostFileMissing = -200, kHostFileUnreadable = -201, kHostFileDamaged = -202;
// Codes of a failure the back end names by its error number -1/-1000 and -1005.
inline constexpr std::int16_t kBackEndGone = 45, kBackEndNoFile = 51;
// The directory name the directory query leaves out.
inline constexpr const char* kBackEndHiddenDirectory = "SYS$";
// The setting of the result buffer's row count.
inline constexpr const char* kBackEndRowsKey = "KVCATROWS";
inline constexpr std::int32_t kBackEndMinRows = 10000, kBackEndMaxRows = 32000;
inline constexpr int kBackEndStatusRows = 35, kBackEndUnknownRow = 16;

struct BackEndStatusRow {
    std::int16_t error;
    std::int16_t code;
    std::int32_t detail;
};
extern const BackEndStatusRow kBackEndStatusTable[kBackEndStatusRows];

// A copy of EXCHSET.
void DWF_bk_CopySettings(ExchangeSettings& out);
// 0 with the level stored in the settings (at least 2) and the back end's
// information record in info (kCatInfoBytes, may be null); 1 on failure.
std::int16_t DWF_bk_GetLevel(ExchangeSettings& s, void* info);
// The drawing directories: 5-byte slots (4 characters and a NUL), sorted, at
// most capacity. 0 or a status.
std::int16_t DWF_bk_QueryDirectories(ExchangeSettings& s, char* names, std::int32_t capacity, std::int32_t& count);
// The folders of the entry's directory: 7-byte slots, sorted, at most capacity.
std::int16_t DWF_bk_QueryFolders(ExchangeSettings& s, const std::uint8_t entry[kDrawingEntryBytes], char* names,
                                 std::int32_t capacity, std::int32_t& count);
// The drawings of the entry's directory and folder whose identifier matches
// the pattern (20 positions, '?' any character; null or empty matches all)
// into the table, each a copy of the entry with its identifier and the
// protected, state and O words cleared; at most capacity rows and R - 1.
std::int16_t DWF_bk_QueryByPattern(ExchangeSettings& s, const std::uint8_t entry[kDrawingEntryBytes],
                                   const char* pattern, std::int16_t table, std::int32_t capacity,
                                   std::int32_t& count);
// n must be 2 (old, new) for a copy and 1 for a delete, else 1 without a
// back-end call.
std::int16_t DWF_bk_CopyEntries(ExchangeSettings& s, const std::uint8_t entry[kDrawingEntryBytes], std::int32_t n,
                                std::int16_t table);
std::int16_t DWF_bk_DeleteEntries(ExchangeSettings& s, const std::uint8_t entry[kDrawingEntryBytes], std::int32_t n,
                                  std::int16_t table);
// The table's first count drawings (count clamped to R) into a transfer file
// at path; a failed export leaves no file there.
std::int16_t DWF_bk_ExportDrawings(ExchangeSettings& s, const std::uint8_t entry[kDrawingEntryBytes],
                                   std::int16_t table, std::int32_t& count, const char* path);
// The drawing in the transfer file into the entry's folder (flag 0 may
// replace an entry, as the back end is told with 1).
std::int16_t DWF_bk_ImportFile(ExchangeSettings& s, const std::uint8_t entry[kDrawingEntryBytes], const char* path,
                               int flag);
// 0, or 1 when no connection could be made.
std::int16_t DWF_bk_SwitchOption(ExchangeSettings& s, int value);
// The code and detail of the back end's last failure (either may be null).
void DWF_bk_LastStatus(std::int16_t* code, std::int32_t* detail);
// The members of the host transfer file at path into the table, at most
// count rows (in: the table's capacity; out: the rows listed): 0, -200 no
// file, -201 unreadable, -202 damaged or more members than fit.
std::int16_t DWF_bk_ListHostMembers(std::int16_t table, const char* path, std::int32_t& count);
// The result buffer: prepared on first use (R from the setting, else the
// defaults' external model count, clamped), released by Free (R is then 0).
void DWF_bk_AllocResults();
void DWF_bk_FreeResults();
std::int32_t DWF_bk_ResultRows();
// Forgets the buffer and the connection handle (tests).
void DWF_bk_ResetQueries();
