// files/bk.h — the catalogue back end: an outside catalogue of drawings that
// the lists can query instead of a directory file, and the members of a host
// transfer file. No back end is built: every query answers as a back end
// that knows nothing (status 1, no rows), and the host member listing finds
// no file (-200).
#pragma once

#include <cstdint>

#include "files/head.h"

inline constexpr std::int16_t kBackEndNone = 1;
inline constexpr std::int16_t kHostFileMissing = -200, kHostFileUnreadable = -201, kHostFileDamaged = -202;

// The opaque query context a back end keeps between its calls.
struct BackEndQuery {
    std::int32_t handle = -1;
};

// Fills the table with the catalogue entries whose identifier matches the
// entry's pattern: 0 with the count, or a back-end status.
std::int16_t DWF_bk_QueryByPattern(BackEndQuery& query, const std::uint8_t entry[kDrawingEntryBytes],
                                   const char* settings, std::int16_t table, std::int32_t& count);
// The 7-byte directory-file names of the entry's directory the back end knows.
std::int16_t DWF_bk_QueryDirectory(BackEndQuery& query, const std::uint8_t entry[kDrawingEntryBytes],
                                   char* names, std::int32_t capacity, std::int32_t& count);
// The 5-byte names of the drawing directories the back end knows.
std::int16_t DWF_bk_QueryDirectories(BackEndQuery& query, char* names, std::int32_t capacity, std::int32_t& count);
// Hands the table's rows to the back end's copy (rename: row 0 as it is, row
// 1 with its new identifier) or delete operation: 0 or a back-end status.
std::int16_t DWF_bk_CopyEntries(BackEndQuery& query, const std::uint8_t entry[kDrawingEntryBytes],
                                const char* settings, std::int16_t table);
std::int16_t DWF_bk_DeleteEntries(BackEndQuery& query, const std::uint8_t entry[kDrawingEntryBytes],
                                  const char* settings, std::int16_t table);
// Lists the members of the host transfer file at the path into the table, at
// most count rows (count in: the table's capacity; out: rows listed): 0,
// -200, -201, -202.
std::int16_t DWF_bk_ListHostMembers(std::int16_t table, const char* path, std::int32_t& count);
// The status of the last back-end operation as a drawing-file status and,
// when text is not null, its message text (at most capacity - 1 characters).
void DWF_bk_LastStatus(std::int16_t& status, char* text, int capacity);
void DWF_bk_Close(BackEndQuery& query);
// The finishing call after an operation: 0 after a query, 1 after a change.
void DWF_bk_Finish(int flag);
