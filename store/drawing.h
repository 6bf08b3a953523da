// store/drawing.h — the records of the drawing files that the store reads and
// fills: the drawing entry (50 bytes), the current drawing's state block and
// the offsets of its header image, the locator of a drawing directory, the
// size of a directory look-up and the request to load a stored drawing into a
// model. The drawing files (files/) own their reading and writing.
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

// A DirectoryLocator: drive letter and terminator, drawing directory (4 and a
// terminator), directory-file name (6 and a terminator) — the layout of an
// entry's bytes 6..19 and of a packed spec.
struct DirectoryLocator {
    char drive[2] = {};
    char directory[5] = {};
    char dirFile[7] = {};
};
static_assert(sizeof(DirectoryLocator) == 14);

// The size of the directory table a look-up opens.
inline constexpr std::int32_t kDirectoryLookupEntries = 10000;

// A request to load a stored drawing into the model numbered `number`.
struct AuxDrawingRequest {
    std::uint16_t number = 0;
    char kind = ' ';
    char field4[4] = {' ', ' ', ' ', ' '};
    char field6[6] = {' ', ' ', ' ', ' ', ' ', ' '};
    char id20[20] = {};
};
