// store/file.h — file helpers of the store: a seek on any handle with the
// command file-error convention, drive checks and free space, the closing of
// the command-stream file, and raster image numbers and their data file names.
#pragma once

#include <cstdint>
#include <string>

#include "common/types.h"
#include "store/blk.h"
#include "store/drawing.h"

// Seek on any open handle. err 0; 6 bad handle; 1 invalid argument; else minus
// the system error number minus 1000. pos = the new position, -1 on failure.
void MS_file_Seek(const std::int32_t& fd, const std::int16_t& whence, const std::int32_t& offset,
                  std::int32_t& pos, std::int16_t& err);

// Closes the command-stream file of the command recorder (when one is open)
// and sets its handle word to 0.
void MS_file_CloseWorkFile();

// err 0 when the drive letter has a directory that can be searched, else 1.
void MS_file_CheckDrive(char letter, std::int16_t& err);

// When text starts with a letter or digit: free = the free bytes of that drive
// (0 when it cannot be measured) and ok 1; otherwise ok -1.
void MS_file_GetDriveFreeSpace(const char* text, std::int64_t& free, std::int16_t& ok);

// Image numbers 1..99 per model row: which numbers a model's raster elements use.
inline constexpr int kImageModelRows = 220;
inline constexpr int kImageNumbers = 100;  // index 0 unused
struct ImageNumberTable {
    std::uint8_t used[kImageModelRows * kImageNumbers] = {};  // byte [row + 220 * n], 1 = in use
};
extern ImageNumberTable IMAGENUMBERS;
void MS_file_ResetImageNumbers();

// The first unused image number of the row, marked used, as two digits in
// reading order ("01" ..., tens first; a raster element's payload keeps
// them the other way round, see MS_file_StoredImageNumber). 0 on success;
// 1 when all 99 are used or the row is outside the table (a diagnostic
// line tells which).
std::int16_t MS_file_AllocateImageNumber(int row, char out[2]);

// The image number held by two digit characters: 1..99, or 0 when the two
// characters are not digits forming a number in that range.
int MS_file_ImageNumber(const char digits[2]);

// The data file of an image: the drawing path, 'r' and the two digits. 0 with
// the name; 1 when the digits are not an image number 01..99.
std::int16_t MS_file_ImageFileName(const std::string& drawingPath, const char digits[2], std::string& name);

// The image number kept in a raster element's payload dword 10: two digit
// characters, the units digit in byte 0 and the tens digit in byte 1. 1..99,
// or 0 when the two bytes are not digits forming a number in that range (a
// damaged drawing).
int MS_file_StoredImageNumber(std::uint32_t dword);
// Marks image number n (1..99) of a model row unused; anything else is ignored.
void MS_file_ReleaseImageNumber(int row, int n);

// Clears the image-number usage of one model row (a model initialised anew).
void MS_file_ClearImageNumbers(int row);

// The data file of a raster element (type 2005, image number in payload
// dword 10): its drawing-path name (MS_file_ImageFileName) as a native path.
// 0; 1 when the element has no valid image number, no drawing is current or
// the path cannot be mapped.
std::int16_t MS_file_ImageDataPath(const ElementHandle& h, std::string& native);

// A raster element's image block is the signed 16-bit slot at payload byte
// 50, the high word of payload dword 12 (-1 = no block; the low word is
// reserved); dword 13 holds the image data length in bytes.
inline constexpr int kRasterBlockDword = 12;
inline constexpr int kRasterLengthDword = 13;
inline constexpr std::int16_t MS_file_ImageBlockOf(std::uint32_t dword12) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(dword12 >> 16));
}
inline constexpr std::uint32_t MS_file_WithImageBlock(std::uint32_t dword12, std::int16_t block) {
    return (dword12 & 0xFFFFu) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(block)) << 16;
}

// Which raster element owns each image block: owner[block] = {model row,
// element number}, row 0 = not an image block. Only a block recorded here is
// ever freed for a raster element; payload dword 12 may hold anything (a
// handle from an earlier session, 0 of a fresh element, a stale value).
struct ImageBlockOwner {
    std::uint16_t row = 0;
    std::uint16_t number = 0;
};
struct ImageBlockTable {
    ImageBlockOwner owner[kMemoryBlockCount] = {};
};
extern ImageBlockTable IMAGEBLOCKS;
void MS_file_ResetImageBlocks();

// Hangs memory block `block` of size bytes on raster element h: the block
// into its place in payload dword 12, dword 13 = the size, and h owns it.
void MS_file_AttachImageBlock(const ElementHandle& h, std::int16_t block, std::int32_t size);
// Frees the image blocks recorded for element `number` of model row `row`
// (number 0: every one of the row) and forgets them. The count freed.
int MS_file_FreeImageBlocks(int row, int number);

// Loads the image data file of a raster element into a new memory block,
// in pieces of 1024 bytes: the element's image block = the block; the
// number is marked used in the element's row. The file must hold exactly the
// image length the drawing stored (dword 13; a length of 0 takes the file's
// size): a file cut short or run on is damaged and refused with a line naming
// it, as a missing one is. A missing file
// renumbers the images of the current container and is tried once more,
// unless the number is "01" already. Status 0; 2 not a raster element;
// 1 any other failure (a diagnostic line; no block kept, handle -1, size 0).
void MS_file_LoadImageData(const ElementHandle& h, Status& status);

// Writes size bytes of memory block handle to the element's image data file,
// in pieces of 1024 bytes, through a replacement (platform/file.h): a failed
// save leaves the old file as it was, and the file keeps its mode. 0; 1 on any failure (a diagnostic line).
std::int16_t MS_file_SaveImageData(const ElementHandle& h, std::int16_t handle, std::int32_t size);

// Gives the raster elements of the current container the numbers "01", "02",
// ... in chain order, marked used in the current row; nothing when the first
// has "01" already (or there is none). Elements past the 99th keep theirs.
// Returns 0.
std::int16_t MS_file_RenumberImages();

// --- Detail files ---------------------------------------------------------------------
// Detail file names: 16 characters of a fixed template with the detail number
// in characters 6-8, the sheet in characters 17-20 (the template's blanks
// there mean sheet 1).
inline constexpr int kDetailNameChars = 20;
inline constexpr const char kDetailNameTemplate[kDetailNameChars + 1] = "DETL-000-DETAIL     ";

// mode 2 writes the template with the detail number's non-zero digits into
// name (20 characters); err 1 for a detail outside 0..999 (0..255 under the
// compatibility limit). Mode 1 reads detail and sheet back from a name: err 1
// when characters 1-5 or 9-16 differ from the template, 6-8 are not digits, a
// sheet character is neither digit nor blank, the detail is past the limit or
// the sheet above 200.
void MS_file_DetailFileName(std::int16_t mode, char name[kDetailNameChars], std::int16_t& detail,
                            std::int16_t& sheet, std::int16_t& err);

// The location of the detail files: a drive letter, a drawing directory and
// its directory file. The detail commands set it (their detail selection);
// until they do, the setting KVDRAFT_DETAIL_DIR gives it, read at each use:
// "D:DIR,QUALIF" (the drive letter and colon, the directory and the comma
// with the directory file each optional; names of letters, digits, '_' and
// '-' within their 4 and 6 characters; a value that is not of that form is
// ignored). A field given neither way is the current drawing's.
void MS_file_SetDetailLocation(const DirectoryLocator& given);
// The location as set or as the setting gives it, blank fields not filled.
DirectoryLocator MS_file_GivenDetailLocation();
// The location with the current drawing's fields where it gives none.
DirectoryLocator MS_file_DetailLocation();
// Forgets a location set: the setting (or the current drawing) counts again.
void MS_file_ResetDetailLocation();
// The detail-location flag: set once a search found a detail file at the
// location, it spares the next start of the detail options the search. A
// location set that differs from the last one (another drive, directory or
// directory file) and the reset clear it.
void MS_file_SetDetailLocated(bool located);
bool MS_file_DetailLocated();

// mode 1: the detail file of that detail whose sheet is the nearest one not
// above the asked sheet and less than 63 below it, in the directory of the
// detail files (MS_file_DetailLocation, read under its lock): name = its 20-character identifier,
// sheetOut = its sheet - 1; 0 when found, 1 otherwise (also for a detail
// outside 0..999, below 256 under the compatibility limit, or a sheet outside
// 1..200). mode 2 only builds the name (sheetOut = sheet - 1); 1 when it
// cannot. Other modes give 0.
std::int16_t MS_file_OpenDetailFileImpl(std::int16_t mode, std::int16_t& detail, std::int16_t& sheet,
                                        char name[kDetailNameChars], std::int16_t& sheetOut);
void MS_file_OpenDetailFile(std::int16_t mode, std::int16_t& detail, std::int16_t& sheet,
                            char name[kDetailNameChars], std::int16_t& sheetOut, Status& status);

// Writes n bytes of buf to an open handle: status 0 all written; 100 + the
// count when fewer were written; 6 a bad handle; 5 access denied; otherwise
// minus the system error number minus 1000. n becomes the count written.
void MS_file_Write(std::int32_t fd, const void* buf, std::int32_t& n, std::int16_t& status);
