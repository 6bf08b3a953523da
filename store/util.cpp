// store/util.cpp — the small services around drives and mode words.
#include "store/util.h"

#include "defaults/record.h"
#include "platform/path.h"
#include "store/ecurve.h"

// Small helpers that write the current drive letter into two bytes without a terminator, number a
// drive letter in place, and reach single words of the curve commands and system defaults.
void MS_util_GetDriveLetterPair(char* rec) {
    char letter = PF_drive_Current();
    rec[0] = letter;
    rec[1] = letter;
}

void MS_util_DriveNumber(std::int16_t& c) {
    // 'C' is 67, so 67 - 65 + 1 gives 3.
    if (c >= 'A' && c <= 'Z') c = static_cast<std::int16_t>(c - 'A' + 1);
    else if (c >= 'a' && c <= 'z') c = static_cast<std::int16_t>(c - 'a' + 1);
    else c = 100;
}

void MS_util_SetModeWord(std::int16_t v) { CURVECMD.mode = v; }

std::int16_t MS_util_GetCornerFileFlag() { return DEFAULTS.corner_file_flag; }
