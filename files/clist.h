// files/clist.h — the folder list file of a drawing directory (kvdirs.lst):
// a 16-bit count of folders in use at byte 0 and, from byte 32, 8-byte
// records: 0xAA 0xAA and a 6-character folder name (upper case, page 0) for a
// folder in use, 0xFF 0xFF and its kept folder number for a free one.
//
// The file is never written in place: every change copies it into a
// replacement beside it (platform/file.h) that takes its place whole, so a
// crash leaves the old list or the new one. A folder number is never given
// when a file on disk carries it (a directory file holding it, or a drawing
// file named with it), whatever the list's records say.
#pragma once

#include <cstdint>
#include <string>

#include "files/path.h"

inline constexpr int kFolderRecords = 100;
inline constexpr int kFolderRecordBytes = 8;
inline constexpr int kFolderListHead = 32;

// mode 4 read, other read-write: 0 with the count, the file at record 0;
// an access status; -105.
std::int16_t DWF_clist_Open(const DirectoryLocator& where, int mode, int& fd, std::int16_t& count, std::string& path);
// A new list: count 0, 100 free records numbered 0..99. 0; 1 a write
// failed (nothing is left); -105 it exists or cannot be made.
std::int16_t DWF_clist_Create(const DirectoryLocator& where);
// kind 1 adds the locator's folder name, 2 removes it: 0 with the new count
// and the folder number (added); 1 on failure.
std::int16_t DWF_clist_Update(const DirectoryLocator& where, int kind, std::int16_t& count, std::int16_t& number);
std::int16_t DWF_clist_ReserveRecord(const DirectoryLocator& where, int index, std::int16_t& number);
std::int16_t DWF_clist_FreeRecord(const DirectoryLocator& where, int index, int number);
std::int16_t DWF_clist_AddCount(const DirectoryLocator& where, int change);
std::int16_t DWF_clist_Pad(const DirectoryLocator& where);
// Checks the list file of the locator's drawing directory against the
// directory files on disk: its length, its records, its count, and that it
// lists each directory file once and keeps none of their numbers as free. A
// missing or damaged list is made again from the directory files when each
// holds a folder number of its own. Each repair and each refusal is written
// on the status window with the path. 0 sound (or no directory yet); 1
// repaired; 2 damaged beyond repair (nothing is written).
std::int16_t DWF_clist_Check(const DirectoryLocator& where);
// 0 when the locator's folder name is listed, else 1.
std::int16_t DWF_clist_HasName(const DirectoryLocator& where);
// Takes the folder out of the list and removes its directory file and
// companion; when no folder is left the list file goes too (the drawing
// directory itself only when it has become empty). 0; 1.
std::int16_t DWF_clist_RemoveFolder(const DirectoryLocator& where);
