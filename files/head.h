// files/head.h — the drawing entry (DrawingEntry), the current drawing's header
// (DWGHEADER, the first bytes of the drawing state block) and the copying
// between the two, the description record and the date stamps; the peeks that
// read single header fields from a stored drawing file.
#pragma once

#include <cstdint>

// --- DrawingEntry: 50 bytes, fields in this order ---------------------------
inline constexpr int kDrawingEntryBytes = 50;
inline constexpr int kEntryFrameMarkOffset = 0;   // u16: 1 the drawing has a plot frame ('P')
inline constexpr int kEntryStateOffset = 2;       // u16: 1, 2 (reserved for an owner) or 3
inline constexpr int kEntryOMarkOffset = 4;       // u16: 1 the O mark
inline constexpr int kEntryDriveOffset = 6;       // drive letter and terminator
inline constexpr int kEntryDirectoryOffset = 8;   // drawing directory, 4 characters and terminator
inline constexpr int kEntryDirectoryChars = 4;
inline constexpr int kEntryDirFileOffset = 13;    // directory-file name, 6 characters and terminator
inline constexpr int kEntryDirFileChars = 6;
inline constexpr int kEntryIdentifierOffset = 20; // DrawingId, 20 characters and terminator
inline constexpr int kEntryIdentifierChars = 20;
inline constexpr int kEntrySpare1Offset = 41;     // copied, never interpreted
inline constexpr int kEntryFileNameOffset = 42;   // base name of the drawing's files, 6 and terminator
inline constexpr int kEntryFileNameChars = 6;
inline constexpr int kEntrySpare2Offset = 49;

// Word and text fields of an entry.
namespace dwent {
std::int16_t word(const std::uint8_t* e, int offset);
void setWord(std::uint8_t* e, int offset, std::int16_t v);
// A text field up to its terminator, its first blank or its width.
int textLength(const std::uint8_t* e, int offset, int width);
// Sets a text field: the text (at most width characters, up to a NUL), then
// terminators to the end of the field and its terminator byte.
void setText(std::uint8_t* e, int offset, int width, const char* text);
// A blank entry: words 0, text fields empty (terminators).
void clear(std::uint8_t* e);
}  // namespace dwent

// --- DWGHEADER ---------------------------------------------------------------
// The current-drawing state: the 256-byte header image, the fields kept
// beside it, and further session fields; saved per model by the store.
inline constexpr int kDrawingStateBytes = 694;
inline constexpr int kHeaderBytes = 256;

// Header image offsets (the drawing file layout).
namespace hdr {
inline constexpr int kLength = 0;        // u16
inline constexpr int kDirFileName = 2;   // 8 characters
inline constexpr int kOwner = 10;        // 8 characters
inline constexpr int kIdentity = 24;     // 30-byte piece: identifier, file name, marks
inline constexpr int kIdentifier = 24;   // 20 characters
inline constexpr int kFileName = 44;     // 6 characters
inline constexpr int kFrameMark = 50;    // 'P' or 'N'
inline constexpr int kLevel = 51;        // '1', '2' or '3'
inline constexpr int kOMark = 52;        // 'O' or blank
inline constexpr int kContent = 54;      // 6 bytes: the content byte, then zeros
inline constexpr int kDescription = 60;  // 63 characters
inline constexpr int kStampCopy = 118;   // 6 characters
inline constexpr int kCreateTime = 124;  // HHMM
inline constexpr int kCreateDate = 128;  // YYDDD and a blank
inline constexpr int kStoreDate = 150;   // YYDDD and a blank
inline constexpr int kStoreTime = 156;   // HHMM
inline constexpr int kOrigin = 160;      // 6 bytes
inline constexpr int kKind = 166;        // u16
inline constexpr int kFlags = 168;       // bit 7: the drawing must not be opened
inline constexpr int kFramePresent = 170;// u16
inline constexpr int kLimit16 = 190;     // u16
inline constexpr int kHeap16 = 192;      // u16
inline constexpr int kPlotScale = 194;   // 32-bit real
// Kept beside the image.
inline constexpr int kKeptText = 256;        // 6 characters (origin code source)
inline constexpr int kKeptDirFileLength = 262;
inline constexpr int kKeptDirFileLength6 = 264;
inline constexpr int kKeptDrive = 266;
inline constexpr int kKeptDirectoryLength = 267;
inline constexpr int kKeptDirectory = 269;   // 4 characters
inline constexpr int kKeptDirFile = 273;     // 6 characters
inline constexpr int kKeptIdentifier = 279;  // 20 characters
}  // namespace hdr

// Fixed data written into the header.
inline constexpr std::uint16_t kStoreKind = 0x4B31;             // "1K"
inline constexpr std::uint16_t kStampKinds[3] = {0x4B32, 0x4B33, 0x4B34};
inline constexpr char kNoOwner[9] = "        ";

std::uint8_t* DWF_head_StateBlock();
void DWF_head_ResetState();

void DWF_head_SetFromEntry(const std::uint8_t entry[kDrawingEntryBytes]);
void DWF_head_GetEntry(std::uint8_t entry[kDrawingEntryBytes]);
void DWF_head_PrepareForStore(const std::uint8_t entry[kDrawingEntryBytes], char owner[8]);
// op 0 text -> header owner field; op 1 header owner field -> text.
void DWF_head_OwnerField(int op, char text[8]);
// The clock of the stamps: seconds since the epoch (tests inject one; null
// puts the system clock back).
using HeadClock = long long (*)();
void DWF_head_SetClock(HeadClock clock);
void DWF_head_StampDate(int kind);
void DWF_head_StampStoreDate();

inline constexpr int kDescriptionRecordBytes = 72;
void DWF_head_GetDescription(char record[kDescriptionRecordBytes]);
void DWF_head_GetDescriptionCopy(char record[kDescriptionRecordBytes]);
void DWF_head_SetDescription(const char record[kDescriptionRecordBytes]);

// --- Peeks into a stored drawing's header -----------------------------------
// 0 owner read; 1 not state 2 or the file cannot be opened. No terminator.
std::int16_t DWF_head_ReadOwner(const std::uint8_t entry[kDrawingEntryBytes], char text[8]);
// 0 (6 bytes and a terminator), or -105.
std::int16_t DWF_head_ReadDate(const std::uint8_t entry[kDrawingEntryBytes], char text[7]);
std::int16_t DWF_head_ReadTime(const std::uint8_t entry[kDrawingEntryBytes], char text[7]);
// 58 characters upper-cased and a terminator; 0 or -105.
std::int16_t DWF_head_ReadDescription(const std::uint8_t entry[kDrawingEntryBytes], char text[59]);
