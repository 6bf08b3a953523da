// files/rec.cpp — catalogue records and identity pieces: converting drawing
// entries to and from directory slots and file headers.
#include "files/rec.h"

#include <cstdio>
#include <cstring>

#include "files/fs.h"
#include "files/text.h"
#include "store/cp.h"

// Converts a drawing's identity between the entry the program works with, the 28-byte record of a
// directory slot and the 30-byte piece in the drawing's file header. Both ways into an entry clear
// it, set the locator, convert the identifier and then fill in file name and marks. A state
// outside 1 to 3 is not written out, and on the way in any digit but '2' or '3' becomes state 1.
// DWF_head_ReadEntry gets its piece from a file, and a slot record marked 'B', 'D' goes through it
// to reach the header's marks.
void DWF_rec_FormatFileName(int folder, int slot, char out[7]) {
    std::snprintf(out, 7, "%02d%04d", folder < 0 ? 0 : folder % 100, slot < 0 ? 0 : slot % 10000);
}

// Only flag 1 keeps the identifier in page 0; any other value converts it to page 5. The record is
// written field by field, so a state outside 1 to 3 leaves record[27] as the caller had it.
void DWF_rec_EntryToSlot(const std::uint8_t entry[kDrawingEntryBytes], int flag, std::uint8_t record[28]) {
    char id[21];
    std::memcpy(id, entry + kEntryIdentifierOffset, 20);
    // The record's identifier is a fixed field without a terminator, so zero bytes become blanks
    // before the conversion.
    for (int i = 0; i < 20; ++i) if (id[i] == '\0') id[i] = ' ';
    id[20] = '\0';
    std::int16_t error = 0;
    DWF_cp_Convert(0, flag == 1 ? 0 : 5, id, 20, error);
    std::memcpy(record, id, 20);
    std::memcpy(record + 20, entry + kEntryFileNameOffset, 6);
    // The letter and the O mark share one byte: both marks set give 'P' (0x50) with 0x80 added,
    // 0xD0.
    record[26] = static_cast<std::uint8_t>((dwent::word(entry, kEntryFrameMarkOffset) == 1 ? 'P' : 'N') |
                                           (dwent::word(entry, kEntryOMarkOffset) == 1 ? 0x80 : 0));
    const std::int16_t state = dwent::word(entry, kEntryStateOffset);
    if (state >= 1 && state <= 3) record[27] = static_cast<std::uint8_t>('0' + state);
}

void DWF_rec_SlotToEntry(const std::uint8_t record[28], const DirectoryLocator& where,
                         std::uint8_t entry[kDrawingEntryBytes]) {
    dwent::clear(entry);
    std::memcpy(entry + kEntryDriveOffset, &where, sizeof where);
    char id[21];
    std::memcpy(id, record, 20);
    id[20] = '\0';
    std::int16_t error = 0;
    DWF_cp_Convert(0, 0, id, 20, error);
    std::memcpy(entry + kEntryIdentifierOffset, id, 20);
    std::memcpy(entry + kEntryFileNameOffset, record + 20, 6);
    // The path is formed from the entry, so locator, identifier and file name have to be in place
    // before this branch.
    if (record[26] == 'B' && record[27] == 'D') {
        std::string path;
        DWF_path_FormatDrawingPath(entry, path);
        std::uint8_t fromFile[kDrawingEntryBytes];
        if (!path.empty() && DWF_head_ReadEntry(path.c_str(), where, fromFile) == 0) {
            // Only the three marks come from the header; identifier and file name stay those of
            // the record.
            for (int off : {kEntryFrameMarkOffset, kEntryStateOffset, kEntryOMarkOffset})
                dwent::setWord(entry, off, dwent::word(fromFile, off));
            return;
        }
        // With an unreadable drawing the entry still counts as filled: state 1, the other marks as
        // the clearing left them.
        dwent::setWord(entry, kEntryStateOffset, 1);
        return;
    }
    // The mask takes the O mark off before the letter is compared, so 0xD0 is still 'P'.
    dwent::setWord(entry, kEntryFrameMarkOffset, (record[26] & 0x7F) == 'P' ? 1 : 0);
    dwent::setWord(entry, kEntryOMarkOffset, (record[26] & 0x80) ? 1 : 0);
    const std::uint8_t s = record[27];
    dwent::setWord(entry, kEntryStateOffset, s == '2' ? 2 : s == '3' ? 3 : 1);
}

// Every mode other than 4 is handled like mode 2.
std::int16_t DWF_rec_CheckState(const std::uint8_t entry[kDrawingEntryBytes], int mode) {
    const std::int16_t state = dwent::word(entry, kEntryStateOffset);
    if (mode == 4) return state == 1 || state == 3 ? 0 : -134;
    return state == 1 ? 0 : state == 3 ? -133 : -134;
}

// Any non-zero flag keeps the identifier in page 0, unlike DWF_rec_EntryToSlot, which wants
// exactly 1. Byte 29 of the piece is not written here.
void DWF_rec_EntryToHeader(const std::uint8_t entry[kDrawingEntryBytes], int flag, std::uint8_t piece[kIdentityBytes]) {
    char id[21];
    std::memcpy(id, entry + kEntryIdentifierOffset, 20);
    for (int i = 0; i < 20; ++i) if (id[i] == '\0') id[i] = ' ';
    id[20] = '\0';
    std::int16_t error = 0;
    DWF_cp_Convert(0, flag ? 0 : 5, id, 20, error);
    std::memcpy(piece, id, 20);
    std::memcpy(piece + 20, entry + kEntryFileNameOffset, 6);
    piece[26] = dwent::word(entry, kEntryFrameMarkOffset) == 1 ? 'P' : 'N';
    const std::int16_t state = dwent::word(entry, kEntryStateOffset);
    if (state >= 1 && state <= 3) piece[27] = static_cast<std::uint8_t>('0' + state);
    piece[28] = dwent::word(entry, kEntryOMarkOffset) == 1 ? 'O' : ' ';
}

// The flag gives the page of the piece: non-zero page 0, zero page 5. The entry's identifier is in
// page 0 either way.
void DWF_rec_HeaderToEntry(const std::uint8_t piece[kIdentityBytes], const DirectoryLocator& where, int flag,
                           std::uint8_t entry[kDrawingEntryBytes]) {
    dwent::clear(entry);
    std::memcpy(entry + kEntryDriveOffset, &where, sizeof where);
    char id[21];
    std::memcpy(id, piece, 20);
    id[20] = '\0';
    std::int16_t error = 0;
    DWF_cp_Convert(flag ? 0 : 5, 0, id, 20, error);
    std::memcpy(entry + kEntryIdentifierOffset, id, 20);
    std::memcpy(entry + kEntryFileNameOffset, piece + 20, 6);
    dwent::setWord(entry, kEntryFrameMarkOffset, piece[26] == 'P' ? 1 : 0);
    dwent::setWord(entry, kEntryStateOffset, piece[27] == '2' ? 2 : piece[27] == '3' ? 3 : 1);
    dwent::setWord(entry, kEntryOMarkOffset, piece[28] == 'O' ? 1 : 0);
}

// The entry is written only by the last call, so every failure leaves it untouched.
std::int16_t DWF_head_ReadEntry(const char* path, const DirectoryLocator& where, std::uint8_t entry[kDrawingEntryBytes]) {
    if (DWF_fs_CheckAccess(path, kAccessRead) != 0) return kCannotOpen;
    const int fd = DWF_fs_OpenNative(path, 0);
    if (fd < 0) return kCannotOpen;
    const int o = DWF_fs_PeekHeaderOffsetFd(fd);
    // Eight bytes are read into nine zeroed ones, which keeps the name terminated.
    char name[9] = {};
    std::uint8_t piece[kIdentityBytes] = {};
    const bool ok = DWF_fs_ReadAt(fd, o + hdr::kDirFileName, name, 8) && DWF_fs_ReadAt(fd, o + hdr::kIdentity, piece, 30);
    // Closed before the result is looked at, so a failed read does not leave the file open.
    DWF_fs_CloseNative(fd);
    if (!ok) return kCannotOpen;
    DWF_text_CutAtDoubleZero(name);
    std::int16_t error = 0;
    if (name[0]) DWF_cp_Convert(o == 8 ? 0 : 5, 0, name, 0, error);
    DirectoryLocator spec = where;
    std::memset(spec.dirFile, 0, sizeof spec.dirFile);
    // At most six characters are taken and a blank ends the name.
    for (int i = 0; i < 6 && name[i] && name[i] != ' '; ++i) spec.dirFile[i] = name[i];
    // A name that is not bare is dropped whole; the drawing is still read and the result is 0,
    // with an empty directory file name in the locator.
    if (!DWF_text_IsBareName(spec.dirFile, 6)) std::memset(spec.dirFile, 0, sizeof spec.dirFile);
    // The header offset serves as the flag: a header at offset 0 has its identifier in page 5.
    DWF_rec_HeaderToEntry(piece, spec, o, entry);
    return 0;
}
