// store/util.h — small services around drives and mode words.
#pragma once

#include <cstdint>

// Both of the first two bytes of rec become the current drive's letter.
void MS_util_GetDriveLetterPair(char* rec);
// Replaces a drive letter (either case) in c by its number 1..26, any other
// character by 100.
void MS_util_DriveNumber(std::int16_t& c);
// The corner_file_flag word of the system defaults.
std::int16_t MS_util_GetCornerFileFlag();
// Stores v in the mode word of the curve commands.
void MS_util_SetModeWord(std::int16_t v);
