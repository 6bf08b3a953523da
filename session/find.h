// session/find.h — the directory search in the manner of find-first and
// find-next: the entries of a directory whose names match a pattern, one at a
// time, filtered by kind (platform/find.h: patterns and attributes).
#pragma once

#include <cstdint>

// Include flags of SES_find_First.
inline constexpr std::int32_t kFindDirectories = 0x10;
inline constexpr std::int32_t kFindHidden = 0x02;
inline constexpr std::int32_t kFindSystem = 0x04;

// One found entry: 272 bytes, fields in this order (little-endian words).
struct FindEntry {
    std::uint32_t attributes;  // 0x02 hidden, 0x04 system, 0x10 directory, ...
    std::uint16_t time;        // last-write time, DOS format
    std::uint16_t date;        // last-write date, DOS format
    std::uint32_t size;        // file size, low 32 bits
    char name[260];            // NUL-terminated
};
static_assert(sizeof(FindEntry) == 272);

// The search (one instance): the open search handle (-1 none) and the three
// include flags.
struct FindState {
    int handle = -1;
    bool directories = false;
    bool hidden = false;
    bool system = false;
};
extern FindState FINDSTATE;

// Starts a search (a search still open is closed first): 0 when an entry was
// found, -1 otherwise (the search then stays open). A directory is skipped
// unless flags hold 0x10, a hidden entry unless 0x02, a system entry unless
// 0x04. A name of 260 characters or more is skipped: it does not fit.
std::int32_t SES_find_First(const char* pattern, std::int32_t flags, FindEntry* entry);
// The next entry: 0, or -1 at the end (the search is then closed).
std::int32_t SES_find_Next(FindEntry* entry);
// Closes an open search (tests).
void SES_find_Reset();
