// hostx/bin.h — binary drawing transfer: whole drawings between the model
// store and the file named by a drawing-file switch of the command line
// (1 a library file of big-endian version -102 members, 2 a drawing file).
// The library form packs the model into a version -100 image and converts
// it to -102 for the library (DWF_ver_Convert), and converts a member found
// by its identifier (read bounded by the file, expanded when compressed)
// from -102 to -100 before the image is loaded into the store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/head.h"
#include "hostx/ctl.h"

// A library file that is not one, or a member it does not hold whole.
inline constexpr std::int16_t kHxBadLibrary = -106;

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
// Packs the current model into a version -100 image: a version block
// ("ver " and the model's version value), the 256-byte drawing header, N
// (the element limit), H (the data words in use), the free-chain head, 0,
// the directory entries 1..N-1 and the data words 1..H-1. 0, or 1 when the model's counts
// pass its areas (image empty).
int HX_bin_PackImage(std::vector<std::uint8_t>& image);
// Replaces model `model` by the version -100 image: N directory entries and
// H data words into a new row of that role, the drawing header, the entry
// from the header's marks; the first-level container current, the scale and
// its tolerance set. 0; 1 a damaged image or no room (the old model stays
// when the image is damaged).
std::int16_t HX_bin_LoadImage(const std::vector<std::uint8_t>& image, std::uint16_t model, std::uint16_t role,
                              std::uint8_t entry[kDrawingEntryBytes]);
// Takes the drawing-file switch that follows the control file on the
// command line (argv[1]): -xfer=FILE 1, a library file of host members;
// -libPATH 2, a drawing file; 0 without one.
void HX_bin_TakeSwitch(int argc, char** argv);
// Forgets the library file read by the first transfer of the process.
void HX_bin_ResetLibrary();
// mode 1 writes the current drawing, mode 2 reads the drawing of entry.
// 0 done; -1 the library holds no member of the entry's identifier; else
// the status of the conversion (1 refused, 2 failed) or of the drawing-file
// call that failed.
std::int16_t HX_bin_TransferDrawing(int mode, const HxListEntry& entry, std::uint16_t model, std::uint16_t role);
