// files/rec.h — catalogue records (28 bytes, the drawing part of a directory
// file slot) and the 30-byte identity piece at header offset 24.
#pragma once

#include <cstdint>

#include "files/head.h"
#include "files/path.h"

inline constexpr int kIdentityBytes = 30;

// flag 1: the identifier goes to page 0, else to the system page.
void DWF_rec_EntryToSlot(const std::uint8_t entry[kDrawingEntryBytes], int flag, std::uint8_t record[28]);
// A record whose marks are 'B', 'D' takes its marks from the drawing's header.
void DWF_rec_SlotToEntry(const std::uint8_t record[28], const DirectoryLocator& where,
                         std::uint8_t entry[kDrawingEntryBytes]);
// "FFSSSS": the folder number and the slot as decimal digits.
void DWF_rec_FormatFileName(int folder, int slot, char out[7]);
// mode 4: states 1 and 3 give 0, others -134; mode 2: state 1 gives 0,
// state 3 -133, others -134.
std::int16_t DWF_rec_CheckState(const std::uint8_t entry[kDrawingEntryBytes], int mode);
// The identity piece: identifier, file name, 'P'/'N', level, 'O'/blank.
void DWF_rec_EntryToHeader(const std::uint8_t entry[kDrawingEntryBytes], int flag, std::uint8_t piece[kIdentityBytes]);
void DWF_rec_HeaderToEntry(const std::uint8_t piece[kIdentityBytes], const DirectoryLocator& where, int flag,
                           std::uint8_t entry[kDrawingEntryBytes]);
// Reads a drawing file's identity (and its name field) into an entry with the
// locator's drive and directory: 0, or -105.
std::int16_t DWF_head_ReadEntry(const char* path, const DirectoryLocator& where, std::uint8_t entry[kDrawingEntryBytes]);
