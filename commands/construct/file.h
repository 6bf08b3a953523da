// commands/construct/file.h — the file services kept with the construction
// commands: the checked write that turns system errors into status codes,
// the search for a file along a list of directories, the directory search
// by pattern, and the writers of the command recording's record lines
// through the record buffer (commands/construct/rec.h).
#pragma once

#include <cstdint>
#include <string>

#include "common/types.h"

// Writes count bytes of buffer to handle: status 0 all written, 100 fewer
// (the medium is full), 6 a bad handle, 5 access denied, otherwise -1000
// minus the system error number.
void CON_file_WriteChecked(const std::int32_t& handle, const void* buffer, const std::int32_t& count,
                           Status& status);

// Suffixes and the fallback directory of the search (mode 1).
inline constexpr const char* kSearchSuffix = ".cfg";
inline constexpr const char* kSearchFallbackDir = "sys";
inline constexpr const char* kSearchFallbackSuffix = ".cfg";
// Searches the ';'-separated directory list. Mode 1: fullName becomes the
// first "<entry>/<file name up to a blank><suffix>" that exists, else the
// fallback directory's file when it exists, else empty; the result is 1.
// Other modes: 0 when an entry exists as it stands, else 1. An entry
// starting with '$' names a variable; the look-up has no values, so it is
// searched as it stands.
std::int16_t CON_file_SearchPath(std::int16_t mode, std::string& fullName, const std::string& list,
                                 const std::string& fileName);

// One entry of the directory search: time and date (of the first entry),
// size and name.
struct FindEntry {
    std::uint16_t time = 0;  // hours << 11 | minutes << 5 | seconds / 2
    std::uint16_t date = 0;  // (year - 1980) << 9 | month << 5 | day
    std::uint32_t size = 0;
    std::string name;
};
// Starts the one directory search with a pattern ("dir/*.dwg"; '*' and '?'
// in the last part); attributes 0x10 take directories too. Status 0 found,
// 18 no (more) entries, 3 the directory cannot be read.
void CON_file_FindFirst(FindEntry& entry, const std::string& pattern, std::uint16_t attributes, Status& status);
// The next entry: status 18 at the end (entry unchanged), else 0 with its
// size and name; time and date stay those of the first entry.
void CON_file_FindNext(FindEntry& entry, Status& status);
void CON_file_ResetSearch();

// Writes length bytes of the record buffer to the recording file; length 0
// writes the record trailer. Status as CON_file_WriteChecked.
Status CON_file_WriteRecorder(std::int32_t length);
// While recording is active, writes the record head, the text of the
// message line showing message number (1..4 lines searched) and the
// trailer; 0 when nothing was to be written.
Status CON_file_RecordMessageLine(std::int16_t number);
