// commands/inquire/file.h — small file services: the free space of a drive,
// the file names of the recording list mode, the function-key label file and
// marker files (creating and removing plain files is files/fs's).
//
// Status codes: -10 no usable drive or no free space, -1 a directory or
// marker-file failure.
// Paths end at the 16-bit length given by reference.
#pragma once

#include <cstdint>

#include "files/fs.h"

// Drive n (1 = A) through the platform's drive directories; counts are
// saturated at 32767 instead of being cut. total is -10 when the drive has
// no directory, the query fails or nothing is free.
void INQ_file_DiskFree(std::int16_t& drive, std::int16_t& total, std::int16_t& free, std::int16_t& sectors,
                       std::int16_t& bytes);
// The shared path buffer of the list mode (51 characters).
inline constexpr int kInquiryPathChars = 51;
extern char INQPATH[kInquiryPathChars + 1];
// kind 1 the typed name + ".rcl", 2 the current name + ".rcc", 3 the work
// file, 4 the library pattern; length -1 when no work directory can be used
// or the path would not fit.
void INQ_list_MakeFileName(int kind, std::int16_t& length, const char* typedName = nullptr,
                           const char* currentName = nullptr);
// The label of key n (1-based) from "<root>/sysWIN/uid/fkeys.lbl" (82-byte
// records), trailing blanks cut; null when there is none. A missing file is
// reported on the status window (and null returned).
const char* INQ_sys_ReadKeyLabel(int key);
void INQ_sys_ResetKeyLabels();
// True once the label file has been opened by INQ_sys_ReadKeyLabel.
bool INQ_sys_KeyLabelsOpen();
// 0 when the marker file exists or was made (owner-only), -1 otherwise.
int INQ_file_EnsureMarkerFile(char* path, std::int16_t& length);
