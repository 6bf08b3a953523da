// files/lib.h — library files: several drawings in one file. Version -100
// (the one this program writes): a 28-byte head {u16 count, a text holding
// the marker "KVLIB-100"}, then per drawing a 256-byte entry head {u32 data
// length, u16 further parts, the DrawingEntry at 6}, the drawing data, and
// each further part as a 256-byte head {u32 length} and its bytes. Version
// -101: old-layout drawings one after the other. -102 and -103: host
// members, each a 128-byte head {u32 bytes that follow it, the 14-byte marker
// at 16} and its image; they are listed, not loaded.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int kLibraryHeadBytes = 28;
inline constexpr int kLibraryEntryHeadBytes = 256;
inline constexpr char kLibraryMarker[] = "KVLIB-100";
inline constexpr char kHostMarker102[] = "KVHOSTLIB-102 ";  // 14 characters
inline constexpr char kHostMarker103[] = "KVHOSTLIB-103 ";
inline constexpr int kHostHeadBytes = 128;
inline constexpr char kHostDirectory[] = "HOST";

// The version of an open library file: 0 with -100 to -103 (the whole file
// must be walked exactly), 1 when it is neither.
std::int16_t DWF_lib_DetectVersion(int fd, std::int16_t& version);
// The members of an open library of that version (-100: its file head's
// count; the others: the members its walk finds).
std::int32_t DWF_lib_CountMembers(int fd, std::int16_t version);
// An entry read from a library file, made safe: texts terminated at their
// widths, and the directory, directory-file name and file name emptied when
// they are not bare names.
void DWF_lib_CleanEntry(std::uint8_t* entry);
// Reads the index into a new directory table: 0, 1 unreadable or not a
// library, -105 cannot be opened, -130 no table or more entries than it holds
// (the rows read are kept). offsets[i] is where drawing i's entry head starts.
std::int16_t DWF_lib_ReadIndex(const char* path, std::int16_t& table, std::int32_t& count,
                               std::vector<std::int64_t>& offsets, std::int16_t& version);
