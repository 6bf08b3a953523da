// files/head.cpp — the entry, the header image and the fields kept beside it.
#include "files/head.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "common/le.h"
#include "files/cur.h"
#include "files/fs.h"
#include "files/path.h"
#include "files/services.h"
#include "store/cp.h"

namespace dwent {
// Holds one header image in memory and moves drawing data between it, the entries callers pass in
// and the files of stored drawings. DWF_head_SetFromEntry saves an entry's fields in the image
// with their lengths, and DWF_head_GetEntry uses those lengths to rebuild the entry later. The
// stamps, the owner and the description work on the same image, so what a caller gets depends on
// what ran before. The peeks leave the image alone: they open the drawing's own file, read one
// field and close it.
std::int16_t word(const std::uint8_t* e, int offset) { return le::s16(e + offset); }
void setWord(std::uint8_t* e, int offset, std::int16_t v) { le::store<std::int16_t>(e + offset, v); }
int textLength(const std::uint8_t* e, int offset, int width) {
    int n = 0;
    while (n < width && e[offset + n] != 0 && e[offset + n] != ' ') ++n;
    return n;
}
void setText(std::uint8_t* e, int offset, int width, const char* text) {
    // strnlen stops at width, so a text that fills the field needs no terminator, and null gives
    // an empty field. The field is cleared before the copy, so text must not point into it. In all
    // width + 1 bytes are written, the last of them the terminator.
    const std::size_t n = text ? strnlen(text, static_cast<std::size_t>(width)) : 0;
    std::memset(e + offset, 0, static_cast<std::size_t>(width) + 1);
    if (n) std::memcpy(e + offset, text, n);
}
void clear(std::uint8_t* e) { std::memset(e, 0, kDrawingEntryBytes); }
}  // namespace dwent

namespace {

std::uint8_t stateBlock[kDrawingStateBytes];
HeadClock g_clock = nullptr;

std::uint8_t* H() { return stateBlock; }
char upper(std::uint8_t c) { return static_cast<char>(std::toupper(c)); }
char lower(std::uint8_t c) { return static_cast<char>(std::tolower(c)); }

// The 12-character stamp: two-digit year, three-digit day of the year, a
// blank, hour, minute, second.
void stamp(char out[13]) {
    const std::time_t t = g_clock ? static_cast<std::time_t>(g_clock()) : std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char wide[40];
    // The remainders keep each number to its digits, so exactly 12 characters come out: tm_year
    // 124, tm_yday 64 and 14:07:09 give "24065 140709". Adding 100 keeps a tm_year below zero
    // positive, -5 becoming 95.
    std::snprintf(wide, sizeof wide, "%02d%03d %02d%02d%02d", (tm.tm_year % 100 + 100) % 100, (tm.tm_yday + 1) % 1000,
                  tm.tm_hour % 100, tm.tm_min % 100, tm.tm_sec % 100);
    std::memcpy(out, wide, 12);
    out[12] = '\0';
}

void keptLengths(int dirLen, int dirFileLen) {
    le::store<std::int16_t>(H() + hdr::kKeptDirectoryLength, static_cast<std::int16_t>(dirLen));
    le::store<std::int16_t>(H() + hdr::kKeptDirFileLength, static_cast<std::int16_t>(dirFileLen));
    le::store<std::int16_t>(H() + hdr::kKeptDirFileLength6, static_cast<std::int16_t>(dirFileLen + 6));
}

// Header offsets 2-9 (or 2-7): blanks, then the directory-file name upper-cased.
int putDirFileName(const std::uint8_t* entry, int blanks) {
    std::memset(H() + hdr::kDirFileName, ' ', static_cast<std::size_t>(blanks));
    const int n = dwent::textLength(entry, kEntryDirFileOffset, kEntryDirFileChars);
    for (int i = 0; i < n; ++i) H()[hdr::kDirFileName + i] = static_cast<std::uint8_t>(upper(entry[kEntryDirFileOffset + i]));
    return n;
}

void putIdentifier(const std::uint8_t* entry) {
    for (int i = 0; i < kEntryIdentifierChars; ++i) {
        std::uint8_t c = entry[kEntryIdentifierOffset + i];
        // A NUL becomes a blank, so a short identifier is padded in both copies, and
        // DWF_head_GetEntry returns it with blanks where the terminators were.
        c = c == 0 ? ' ' : static_cast<std::uint8_t>(upper(c));
        H()[hdr::kKeptIdentifier + i] = c;
        H()[hdr::kIdentifier + i] = c;
    }
}

// Opens a drawing's file for a peek; -1 when it cannot be.
int openForPeek(const std::uint8_t* entry, bool checkReadable, int& offset) {
    std::string path;
    DWF_path_FormatDrawingPath(entry, path);
    if (path.empty()) return -1;
    if (checkReadable && DWF_fs_CheckAccess(path.c_str(), 4) != 0) return -1;
    const int fd = DWF_fs_OpenNative(path.c_str(), 0);
    if (fd < 0) return -1;
    // The start of the header can differ between files: peek adds this offset to the field's
    // position, and the text readers also choose their conversion by it.
    offset = DWF_fs_PeekHeaderOffsetFd(fd);
    return fd;
}

bool peek(const std::uint8_t* entry, bool checkReadable, int at, int n, char* out, int& offset) {
    const int fd = openForPeek(entry, checkReadable, offset);
    if (fd < 0) return false;
    const bool ok = DWF_fs_ReadAt(fd, offset + at, out, n);
    DWF_fs_CloseNative(fd);
    return ok;
}

}  // namespace

std::uint8_t* DWF_head_StateBlock() { return stateBlock; }

void DWF_head_ResetState() { std::memset(stateBlock, 0, sizeof stateBlock); }

void DWF_head_SetClock(HeadClock clock) { g_clock = clock; }

void DWF_head_SetFromEntry(const std::uint8_t entry[kDrawingEntryBytes]) {
    H()[hdr::kKeptDrive] = entry[kEntryDriveOffset];
    const int dirFileLen = putDirFileName(entry, 6);
    putIdentifier(entry);
    std::memcpy(H() + hdr::kKeptDirectory, entry + kEntryDirectoryOffset, kEntryDirectoryChars);
    // Copied from the header field, so putDirFileName must have run before: the kept name is its
    // upper-cased form, padded with blanks.
    std::memcpy(H() + hdr::kKeptDirFile, H() + hdr::kDirFileName, kEntryDirFileChars);
    H()[hdr::kFrameMark] = dwent::word(entry, kEntryFrameMarkOffset) == 1 ? 'P' : 'N';
    H()[hdr::kOMark] = dwent::word(entry, kEntryOMarkOffset) == 1 ? 'O' : ' ';
    const std::int16_t state = dwent::word(entry, kEntryStateOffset);
    // States other than 2 and 3 are stored as '1', which DWF_head_GetEntry turns into 1, so a
    // state of 0 comes back as 1.
    H()[hdr::kLevel] = state == 2 ? '2' : state == 3 ? '3' : '1';
    keptLengths(dwent::textLength(entry, kEntryDirectoryOffset, kEntryDirectoryChars), dirFileLen);
}

void DWF_head_GetEntry(std::uint8_t entry[kDrawingEntryBytes]) {
    // This entry is the base and the fields below overwrite parts of it, so the call has to come
    // first. The file name is not among them and stays as this call left it.
    DWF_cur_GetEntry(entry);
    entry[kEntryDriveOffset] = H()[hdr::kKeptDrive];
    entry[kEntryDriveOffset + 1] = 0;
    int dirLen = le::s16(H() + hdr::kKeptDirectoryLength);
    int fileLen = le::s16(H() + hdr::kKeptDirFileLength);
    // The lengths come from the state block, which other code can write through
    // DWF_head_StateBlock, so they are forced into range before they size a copy: -3 becomes 0,
    // and a length beyond the field becomes its width.
    dirLen = dirLen < 0 ? 0 : dirLen > kEntryDirectoryChars ? kEntryDirectoryChars : dirLen;
    fileLen = fileLen < 0 ? 0 : fileLen > kEntryDirFileChars ? kEntryDirFileChars : fileLen;
    std::memset(entry + kEntryDirectoryOffset, 0, kEntryDirectoryChars + 1);
    std::memcpy(entry + kEntryDirectoryOffset, H() + hdr::kKeptDirectory, static_cast<std::size_t>(dirLen));
    std::memset(entry + kEntryDirFileOffset, 0, kEntryDirFileChars + 1);
    // The image holds the name in capitals and the entry gets small letters, so a name set as
    // "AbC1" comes back as "abc1".
    for (int i = 0; i < fileLen; ++i) entry[kEntryDirFileOffset + i] = static_cast<std::uint8_t>(lower(H()[hdr::kKeptDirFile + i]));
    std::memcpy(entry + kEntryIdentifierOffset, H() + hdr::kKeptIdentifier, kEntryIdentifierChars);
    entry[kEntryIdentifierOffset + kEntryIdentifierChars] = 0;
    dwent::setWord(entry, kEntryFrameMarkOffset, H()[hdr::kFrameMark] == 'P' ? 1 : 0);
    dwent::setWord(entry, kEntryOMarkOffset, H()[hdr::kOMark] == 'O' ? 1 : 0);
    const std::uint8_t level = H()[hdr::kLevel];
    dwent::setWord(entry, kEntryStateOffset, level == '2' ? 2 : level == '3' ? 3 : 1);
}

void DWF_head_PrepareForStore(const std::uint8_t entry[kDrawingEntryBytes], char owner[8]) {
    const std::int16_t state = dwent::word(entry, kEntryStateOffset);
    if (state == 2) {
        // For state 2 the owner moves into the header and the caller's buffer is left blank. For
        // other states the buffer and the header's owner field both stay as they were.
        std::memcpy(H() + hdr::kOwner, owner, 8);
        std::memset(owner, ' ', 8);
        H()[hdr::kLevel] = '2';
    } else {
        H()[hdr::kLevel] = state == 3 ? '3' : '1';
    }
    putDirFileName(entry, 8);
    putIdentifier(entry);
    std::memcpy(H() + hdr::kFileName, entry + kEntryFileNameOffset, kEntryFileNameChars);
    std::memcpy(H() + hdr::kOrigin, H() + hdr::kKeptText, 6);
    // Overwrites the kind that DWF_head_StampDate puts in the same field, so a date stamp made
    // after this step would replace the store kind.
    le::store<std::uint16_t>(H() + hdr::kKind, kStoreKind);
    // The content field: the content byte is written by the store after this
    // step (bytes 55-59 stay zero).
    std::memset(H() + hdr::kContent, 0, 6);
    le::store<std::uint16_t>(H() + hdr::kLength, kHeaderBytes);
    H()[hdr::kFrameMark] = dwent::word(entry, kEntryFrameMarkOffset) == 1 ? 'P' : 'N';
}

void DWF_head_OwnerField(int op, char text[8]) {
    if (op == 0) std::memcpy(H() + hdr::kOwner, text, 8);
    else if (op == 1) std::memcpy(text, H() + hdr::kOwner, 8);
}

void DWF_head_StampDate(int kind) {
    char s[13];
    stamp(s);
    std::memcpy(H() + hdr::kCreateDate, s, 6);
    std::memcpy(H() + hdr::kCreateTime, s + 6, 4);
    std::memcpy(H() + hdr::kStampCopy, H() + hdr::kKeptText, 6);
    le::store<std::uint16_t>(H() + hdr::kKind, kStampKinds[kind == 1 ? 0 : kind == 2 ? 1 : 2]);
}

void DWF_head_StampStoreDate() {
    char s[13];
    stamp(s);
    std::memcpy(H() + hdr::kStoreDate, s, 10);
}

void DWF_head_ResetForList() {
    std::uint8_t* h = H();
    // Text fields: the owner, the description with the text after it (up to
    // the stamp at 118, which the date stamp writes) and the name at 210.
    std::memset(h + hdr::kOwner, ' ', 8);
    std::memset(h + hdr::kDescription, ' ', hdr::kStampCopy - hdr::kDescription);
    std::memset(h + 210, ' ', 20);
    // Stamping must come before the kind is stored below: it leaves 0x4B32 in that field, which
    // would otherwise replace kStoreKind.
    DWF_head_StampDate(1);
    DWF_head_StampStoreDate();
    std::memset(h + hdr::kOrigin, 0, 6);
    // The extents (174-189) and the offsets (198-205, 240-255).
    for (int at : {174, 178, 182, 186, 198, 202, 240, 244, 248, 252}) le::putf32(h + at, 0.0f);
    le::putf32(h + hdr::kPlotScale, 1.0f);
    le::store<std::uint16_t>(h + hdr::kKind, kStoreKind);
    DWF_services().setPlotScaleFactor(1.0);
}

// Characters 0-56 of the record hold the text, 57-62 the directory-file name, 63-66 the storing
// time and 67-71 the storing date, with no terminator. The name comes from the current drawing's
// entry, not from the header; a name of 4 characters leaves 61 and 62 blank.
void DWF_head_GetDescription(char record[kDescriptionRecordBytes]) {
    std::memset(record, ' ', kDescriptionRecordBytes);
    std::memcpy(record, H() + hdr::kDescription, 57);
    const int n = dwent::textLength(CURDRAWING, kEntryDirFileOffset, kEntryDirFileChars);
    std::memcpy(record + 57, CURDRAWING + kEntryDirFileOffset, static_cast<std::size_t>(n));
    std::memcpy(record + 63, H() + hdr::kStoreTime, 4);
    std::memcpy(record + 67, H() + hdr::kStoreDate, 5);
}

void DWF_head_GetDescriptionCopy(char record[kDescriptionRecordBytes]) { DWF_head_GetDescription(record); }

// Takes the layout that DWF_head_GetDescription builds. The first 63 characters go into the header
// in capitals, so the name at 57 is stored behind the text; time and date are copied back
// unchanged.
void DWF_head_SetDescription(const char record[kDescriptionRecordBytes]) {
    for (int i = 0; i < 63; ++i) H()[hdr::kDescription + i] = static_cast<std::uint8_t>(upper(static_cast<std::uint8_t>(record[i])));
    std::memcpy(H() + hdr::kStoreDate, record + 67, 5);
    std::memcpy(H() + hdr::kStoreTime, record + 63, 4);
}

std::int16_t DWF_head_ReadOwner(const std::uint8_t entry[kDrawingEntryBytes], char text[8]) {
    if (dwent::word(entry, kEntryStateOffset) != 2) return 1;
    int offset = 0;
    char owner[8];
    // Reading into a local buffer leaves the caller's text untouched when the peek fails.
    if (!peek(entry, false, hdr::kOwner, 8, owner, offset)) return 1;
    std::int16_t error = 0;
    // A header that starts at byte 8 gets conversion 0, any other start conversion 5.
    DWF_cp_Convert(offset == 8 ? 0 : 5, 0, owner, 8, error);
    std::memcpy(text, owner, 8);
    return 0;
}

std::int16_t DWF_head_ReadDate(const std::uint8_t entry[kDrawingEntryBytes], char text[7]) {
    int offset = 0;
    if (!peek(entry, true, hdr::kStoreDate, 6, text, offset)) return -105;
    text[6] = '\0';
    return 0;
}

std::int16_t DWF_head_ReadTime(const std::uint8_t entry[kDrawingEntryBytes], char text[7]) {
    int offset = 0;
    if (!peek(entry, true, hdr::kStoreTime, 6, text, offset)) return -105;
    text[6] = '\0';
    return 0;
}

std::int16_t DWF_head_ReadDescription(const std::uint8_t entry[kDrawingEntryBytes], char text[59]) {
    int offset = 0;
    if (!peek(entry, true, hdr::kDescription, 58, text, offset)) return -105;
    text[58] = '\0';
    for (int i = 0; i < 58; ++i) text[i] = upper(static_cast<std::uint8_t>(text[i]));
    std::int16_t error = 0;
    DWF_cp_Convert(offset == 8 ? 0 : 5, 0, text, 58, error);
    return 0;
}
