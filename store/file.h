// store/file.h — file helpers of the store: a seek on any handle with the
// command file-error convention, drive checks and free space, the closing of
// the command-stream file, and raster image numbers and their data file names.
#pragma once

#include <cstdint>
#include <string>

#include "common/types.h"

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

// The first unused image number of the row, marked used, as two digits
// ("01" ...). 0 on success; 1 when all 99 are used or the row is outside
// the table (a diagnostic line tells which).
std::int16_t MS_file_AllocateImageNumber(int row, char out[2]);

// The image number held by two digit characters: 1..99, or 0 when the two
// characters are not digits forming a number in that range.
int MS_file_ImageNumber(const char digits[2]);

// The data file of an image: the drawing path, 'R' and the two digits. 0 with
// the name; 1 when the digits are not an image number 01..99.
std::int16_t MS_file_ImageFileName(const std::string& drawingPath, const char digits[2], std::string& name);
