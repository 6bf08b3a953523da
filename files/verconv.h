// files/verconv.h — whole drawing images converted between the little-endian
// work-station version -100 (a -101 image is taken wherever a -100 source is
// asked for, widened first) and the big-endian host version -102, element by
// element: the directory rebuilt entry by entry, the data area walked record
// by record, every element number renumbered (e becomes 12e - 11 towards
// -102 and back), reals widened or narrowed.
//
// The converter works on its own copies: the caller's image is never
// changed, and the current-model store globals and the current drawing
// header are given back as they were, whatever the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// The converter's host header store (the 400-byte descriptive block of a
// host image) and host settings block, in machine order while a conversion
// runs; owned here. The settings outlive a conversion: a drawing brought
// from the host gives them, a drawing sent there carries them back.
inline constexpr std::size_t kHostHeaderBytes = 400, kHostSettingsBytes = 144;
extern std::uint8_t HOSTHEADER[kHostHeaderBytes];
extern std::uint8_t HOSTSETTINGS[kHostSettingsBytes];
void DWF_ver_ResetBlocks();

// Statuses of a conversion: 0 done; 1 the source is refused; 2 the check of
// a -100 source or result failed, or no memory.
inline constexpr std::int16_t kConvRefused = 1, kConvFailed = 2;

// Version codes.
inline constexpr int kVersionLocal = -100, kVersionOld = -101, kVersionHost = -102;

// The converter's description of one image: the entry limit (-100: one past
// the last element number; -102: one past the last directory dword), the
// data limit (one past the last data dword) and the free-chain head, each in
// the image's own numbering; the header (DWGHEADER or HOSTHEADER) and the
// directory and data areas from their first dword, in machine order.
struct ConversionImage {
    std::uint32_t entryLimit = 0, dataLimit = 0, freeHead = 0;
    std::uint8_t* header = nullptr;
    std::vector<std::uint8_t> dir, data;
};

// Raster image data carried beside a -100 image: entries of a 256-byte head
// {u32 byte count, s16 number} and the bytes.
struct ConversionExtra {
    std::int32_t count = 0;
    std::vector<std::uint8_t> block;
};

// The state of one run (VERCONV). The source-system flag, the widened flag
// and HOSTSETTINGS outlive the run.
struct VersionConversion {
    std::uint32_t capacity = 0;           // target data dwords held
    std::uint32_t room = 0;               // target data dwords free before the buffer grows
    std::vector<std::uint32_t> dropList;  // target element numbers not carried
    std::vector<std::uint32_t> moved;     // members taken out of element 3's list (target numbering)
    ConversionExtra extra;                // the raster data of a -100 side
    std::int16_t sourceSystem = 0;        // 1 the origin code names another system; 2 a wide note was met
    bool widened = false;                 // the source was a -101 image
    std::uint32_t firstContainer = 0;     // exchanges places with element 5 (0 none)
    const std::uint8_t* colourSource = nullptr;  // the colour record's main record in the source
    std::uint32_t colourLength = 0;
    // While a run lasts.
    int from = 0, to = 0;
    float modelScale = 1.0f;              // the root's raw scale
    std::uint32_t hostSettingsSlot = 0;   // the root's 3300 and 3400 slots of a -102 source
    std::uint32_t movedListSlot = 0;
    std::vector<std::uint8_t> done;       // converted record slots by target element (bits: 1 main, 2 secondary, 4 back list, 8 link list)
    std::map<std::uint16_t, std::uint32_t> losses;  // elements not carried, by type
    std::uint32_t cutLoops = 0;           // fill loops ended at a piece that cannot be carried
    std::uint32_t cutTexts = 0;           // note texts cut at their most characters
    ConversionImage* source = nullptr;
    ConversionImage* target = nullptr;
};
extern VersionConversion VERCONV;

inline constexpr std::uint8_t kDoneMain = 1, kDoneSecondary = 2, kDoneBack = 4, kDoneLink = 8;

// mode 2 converts; mode 3 also calls the image library's entry points around
// the byte-order passes. from: -100 (or a -101 image), -102; to: -102 or
// -100. On entry nothing but image is read; on success out holds the target
// image, length its bytes and, for a -100 target with raster data, the extra
// block follows in out past length (its entry count in extra->count). A -100
// source takes its raster data from extra. Status 0, 1 refused (also a pair
// of versions that is not -100/-101 to -102 or -102 to -100), 2 failed; on
// failure out is empty and length 0. An empty source gives 0 and no image.
std::int16_t DWF_ver_Convert(int mode, int from, const std::vector<std::uint8_t>& image, int to,
                             std::vector<std::uint8_t>& out, std::int32_t& length, ConversionExtra* extra = nullptr);

// The steps of a conversion, on VERCONV.
// Fills the source description from the image and copies its header out
// (DWGHEADER or HOSTHEADER): 0, or 1 refused. Any other version: 0 and
// nothing filled.
std::int16_t DWF_ver_OpenSource(int version, const std::vector<std::uint8_t>& image, ConversionImage& source);
void DWF_ver_StartTarget(int from, const ConversionImage& source, int to, ConversionImage& target);
// Writes the target's counts and header in front of its areas into out.
void DWF_ver_FinishImage(int to, ConversionImage& target, std::vector<std::uint8_t>& out, std::int32_t& size);
// Puts the first container of a -100 source at element 5.
void DWF_ver_FixFirstContainer(ConversionImage& source);
void DWF_ver_DropElement(std::uint32_t element);
// The element number of another version: e of a -100 image becomes 12e - 11
// (with the first container and 5 exchanged), x of a -102 image (x-1)/12 + 1;
// 0 stays 0, a negative number is taken positive.
std::uint32_t DWF_ver_MapElementNumber(int from, std::int64_t number);
// The store's state ahead of the model rows (the current-model globals),
// kept aside for the run and given back.
void DWF_ver_SaveModelTable();
void DWF_ver_RestoreModelTable();
