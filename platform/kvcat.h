// platform/kvcat.h — the calling convention of a catalogue back end module
// (kvcat1.so, kvcat2.so, built from platform/kvcat.cpp). A module exports one
// entry point with C linkage; the program calls it with a block of 34
// function words that the module fills. The drawing files copy the words into
// the back end's table of 35 slots (files/bkw.h).
//
// Every text crossing the interface is NUL-terminated; identifiers in rows
// are 28 bytes, blank-padded. In-out byte counts enter as the buffer's size
// and return the bytes filled. A status is non-zero for success.
#pragma once

#include <cstdint>

inline constexpr int kCatBlockWords = 34;
inline constexpr int kCatSlots = 35;
inline constexpr int kCatRowBytes = 28;
inline constexpr const char* kCatEntryName = "kvcat_Entry";

using CatWord = void (*)();
using CatEntryFn = void (*)(CatWord* block);

extern "C" {
// Slot types (slot number in the name).
using CatReset0 = int (*)(int);
using CatConnect1 = int (*)(const void* settings, const char* user, const char* password, int flag);
using CatDisconnect2 = int (*)(int handle);
using CatAvailable3 = int (*)();
using CatErrorNumber4 = std::int16_t (*)();
using CatExport5 = int (*)(int handle, const char* dir, const char* folder, const char* rows, int count, int* value,
                           const char* path);
using CatListDrawings6 = int (*)(int handle, const char* dir, const char* folder, int* bytes, char* buffer);
using CatListDirectories7 = int (*)(int handle, int* bytes, char* buffer);
using CatErrorDetail8 = std::int32_t (*)(int handle);
using CatListFolders9 = int (*)(int handle, const char* dir, int* bytes, char* buffer);
using CatParameters10 = int (*)(int handle, const char* p1, const char* p2, const char* p3, const char* p4,
                                const char* p5, const char* p6);
using CatImport11 = int (*)(int handle, const char* dir, const char* folder, const char* path, int flag);
using CatMarkChanged12 = int (*)(int value);
using CatOption13 = int (*)(int handle, int value);
using CatOne = int (*)(std::intptr_t a);
using CatTwo = int (*)(std::intptr_t a, std::intptr_t b);
using CatThree = int (*)(std::intptr_t a, std::intptr_t b, std::intptr_t c);
using CatFour = int (*)(std::intptr_t a, std::intptr_t b, std::intptr_t c, std::intptr_t d);
using CatMode15 = int (*)(int value);
using CatEntries16 = int (*)(int handle, const char* dir, const char* folder, int n, const char* block);
using CatInfo18 = int (*)(int handle, void* info);
}

// The information record of slot 18: the level is the 32-bit value at byte 8.
inline constexpr int kCatInfoBytes = 16;
