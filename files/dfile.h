// files/dfile.h — directory files: the drawings of one folder of a drawing
// directory, as 32-byte slots chained into a used chain and a free chain.
//
// Bytes 0-13 hold seven 16-bit words (DirectoryFileHeader); slot s (s >= 1)
// lies at byte 32 s: link A, link B, a 28-byte catalogue record. In the used
// chain A is the next slot and B the previous one; in the free chain B leads
// towards the free tail and A towards the free head.
//
// A directory file is never written in place: a change copies it into a
// replacement beside it (platform/file.h), works on the copy and puts the
// copy in place whole, so a crash leaves the old file or the new one.
#pragma once

#include <cstdint>

#include "files/head.h"
#include "files/path.h"
#include "platform/file.h"

inline constexpr int kSlotBytes = 32;
inline constexpr int kRecordBytes = 28;
inline constexpr int kMaxSlots = 10000;  // slot numbers stay below this (4-digit file names)

struct DirectoryFileHeader {
    std::uint16_t head = 0;       // first slot of the used chain
    std::uint16_t tail = 0;       // last slot of the used chain
    std::uint16_t freeTail = 0;
    std::uint16_t freeHead = 0;
    std::uint16_t nextNew = 1;    // next never-used slot
    std::uint16_t count = 0;      // drawings in the used chain
    std::uint16_t folder = 0;     // folder number 0..99
};

// Opens the directory file of the locator for reading; mode 2 asks that it
// may be written, 4 that it may be read. 0; an access status (-102..-104,
// -120); -105 cannot be opened or its header cannot be read. fd is -1 on
// failure.
std::int16_t DWF_dfile_Open(const DirectoryLocator& where, int& fd, int mode, DirectoryFileHeader& header);

// A change of a directory file: the slot and header writes below go to its
// copy through fd(); Commit puts the copy in place, and a change not
// committed leaves the file as it was.
struct DirectoryFileChange {
    PF_Replacement replacement;
    DirectoryFileHeader header;
    int fd() const { return replacement.fd(); }
};
// 0 with the header read; an access status; -105.
std::int16_t DWF_dfile_BeginChange(const DirectoryLocator& where, DirectoryFileChange& change);
// 0 in place; 1 the copy could not be written or put in place.
std::int16_t DWF_dfile_Commit(DirectoryFileChange& change);
bool DWF_dfile_WriteHeader(int fd, const DirectoryFileHeader& header);
// false when the slot is outside 1..kMaxSlots-1 or cannot be read.
bool DWF_dfile_ReadSlot(int fd, int slot, std::uint16_t& a, std::uint16_t& b, std::uint8_t record[kRecordBytes]);
bool DWF_dfile_WriteSlot(int fd, int slot, std::uint16_t a, std::uint16_t b, const std::uint8_t record[kRecordBytes]);
// The same from the whole file held in memory (size bytes).
bool DWF_dfile_SlotFromImage(const std::uint8_t* image, std::int64_t size, int slot, std::uint16_t& a,
                             std::uint16_t& b, std::uint8_t record[kRecordBytes]);
// Appends the drawing at the tail, setting the entry's file name from the
// folder number and the slot. A slot whose name a file on disk carries (the
// drawing file of the name or one of its parts) is never taken: it leaves
// the free chain, or the next never-used number is passed over, with a line
// on the status window. 0; 1 no slot left or a write failed.
std::int16_t DWF_dfile_Insert(int fd, DirectoryFileHeader& header, std::uint8_t entry[kDrawingEntryBytes]);
// Moves slot s to the head of the free chain. 0; 1 a read or write failed.
std::int16_t DWF_dfile_Remove(int fd, int slot, DirectoryFileHeader& header);
// Walks the used chain (at most count slots; a slot met twice or past the
// file ends it): 0 with the slot whose identifier equals the entry's, 1 not found.
std::int16_t DWF_dfile_Find(const std::uint8_t entry[kDrawingEntryBytes], int fd, const DirectoryFileHeader& header,
                            int& slot);
// Creates a new, empty directory file (and its companion), with the mode
// the umask gives: 0; 1 a write failed (nothing is left); -105 it exists or
// cannot be made.
std::int16_t DWF_dfile_Create(const DirectoryLocator& where, int folder);
// Writes a whole table of n drawings (entries of kDrawingEntryBytes) into a
// freshly created directory file: each keeps the slot its file name's last
// four digits give, chained in table order; the slots between them that no
// drawing uses form the free chain. 0; 1 the file cannot be opened, a write
// failed, or a file name is refused before anything is written (not six
// digits, slot 0000, or a slot given twice).
std::int16_t DWF_dfile_WriteTable(const DirectoryLocator& where, const std::uint8_t* table, int n);
