// platform/find.h — directory search: the entries of one directory whose names
// match the last part of a pattern, one at a time.
//
// The pattern is a system path (platform/path) whose last part may hold '*'
// (any run of characters) and '?' (any one character); it is matched without
// regard to case, and "*.*" matches every name. Entries come in the order
// the directory gives them, "." and ".." included.
//
// Attributes as the search reports them: 0x10 a directory, 0x02 hidden (a
// name starting with '.', except "." and ".."), 0x04 system (neither a
// directory nor a regular file: devices, pipes, sockets), 0x20 a regular
// file, 0x01 read-only (the owner may not write it).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::uint32_t PF_FIND_READONLY = 0x01;
inline constexpr std::uint32_t PF_FIND_HIDDEN = 0x02;
inline constexpr std::uint32_t PF_FIND_SYSTEM = 0x04;
inline constexpr std::uint32_t PF_FIND_DIRECTORY = 0x10;
inline constexpr std::uint32_t PF_FIND_FILE = 0x20;

struct PfFindEntry {
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    std::int64_t mtime = 0;  // seconds since 1970
    std::string name;
};

// Opens a search: a handle (> 0), or -1 when the directory cannot be read.
int PF_find_Open(const char* pattern);
// The next matching entry: 0, or -1 when there are no more.
int PF_find_Next(int handle, PfFindEntry& entry);
void PF_find_Close(int handle);

// Whether a name matches a pattern's last part ('*', '?', case-blind).
bool PF_find_Match(std::string_view pattern, std::string_view name);

// The DOS date and time words of a time in local time: date (year - 1980) << 9
// | month << 5 | day, time hour << 11 | minute << 5 | second / 2. Times
// before 1980 give 1 January 1980 00:00:00, after 2107 31 December 2107 23:59:58.
void PF_find_DosStamp(std::int64_t seconds, std::uint16_t& date, std::uint16_t& time);
