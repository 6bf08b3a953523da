// hostx/bin.h — binary drawing transfer: whole drawings between the model
// store and the file named by a drawing-file switch of the command line
// (1 a library file of big-endian version -102 members, 2 a drawing file).
// The version conversion is not built, so every transfer reports its
// refusal; reading a library member is built and bounded by the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostx/ctl.h"

extern std::int16_t HxDrawingSwitch;     // 0 none, 1 library file, 2 drawing file
extern std::string HxDrawingSwitchPath;

// Bytes of a version -100 image of N directory entries and H data words.
std::int64_t HX_bin_ImageBytes(std::int64_t N, std::int64_t H);
// The member at offset of a library file image: a 128-byte member header
// whose first word is the length L, then L bytes. 0; 1 when the member or
// its length passes the file.
int HX_bin_ReadLibraryMember(const std::vector<std::uint8_t>& library, std::uint64_t offset,
                             std::vector<std::uint8_t>& image);
// 0 when a version -100 image's counts N and H fit its length and the
// store's limits; 1 otherwise.
int HX_bin_CheckImage(const std::vector<std::uint8_t>& image);
// mode 1 writes the current drawing, mode 2 reads the drawing of entry.
// 0 done; otherwise the status of the conversion that refused.
std::int16_t HX_bin_TransferDrawing(int mode, const HxListEntry& entry, std::uint16_t model, std::uint16_t role);
