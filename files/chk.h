// files/chk.h — the working image of the drawing-image check: one image of
// any of the three versions held outside the model store, loaded from a
// buffer or a drawing file, read and written through version-aware access,
// and written back. Every count and offset taken from an image is checked
// against the bytes there are before anything is allocated or copied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CheckImage {
    std::int32_t version = -100;       // -100, -101 or -102
    std::vector<std::uint8_t> header;  // 264, 256 or 424 bytes
    std::vector<std::uint8_t> dir;     // (L-1) 32-byte entries (-100) or (L-1) dwords
    std::vector<std::uint8_t> data;    // (H-1) dwords
    std::vector<std::uint8_t> extra;   // the host extra block (-102)
    std::uint32_t limit = 0, heapTop = 0, freeHead = 0, serial = 0;
    bool oFlag = false, repaired = false, largeCounts = false, shortRead = false;
    std::uint16_t revision = 0;
    std::uint32_t entries = 0;         // directory entries
};

struct CheckContext {
    std::int32_t version = -100;       // -100 (tells -100 from -101 itself) or -102
    bool repaired = false;
    CheckImage image;
};

// 0 loaded, 1 the image does not hold what its counts say (nothing kept),
// 2 refused (header flag bit 7).
void DWF_chk_LoadImage(CheckContext& ctx, const std::uint8_t* image, std::size_t size, std::int16_t& status);
// The image of -100 or -101 written back, byte for byte as loaded when
// nothing changed; the working buffers are freed.
void DWF_chk_StoreImage(CheckContext& ctx, std::vector<std::uint8_t>& out);

// Reference units of the loaded version.
std::uint32_t DWF_chk_RefToNumber(const CheckImage& im, std::uint32_t r);
std::uint32_t DWF_chk_NumberToRef(const CheckImage& im, std::uint32_t k);
std::uint32_t DWF_chk_EntryPosition(const CheckImage& im, std::uint32_t k);
// Payload item k and real k of the record at data position pos; 0 outside.
std::uint32_t DWF_chk_ReadItem(const CheckImage& im, std::uint32_t pos, std::uint32_t k);
void DWF_chk_WriteItem(CheckImage& im, std::uint32_t pos, std::uint32_t k, std::uint32_t value);
double DWF_chk_ReadReal(const CheckImage& im, std::uint32_t pos, std::uint32_t k);
// (element reference, length) of the record header at pos: false outside.
bool DWF_chk_ReadRecordHeader(const CheckImage& im, std::uint32_t pos, std::uint32_t& element, std::uint32_t& length);

// A drawing file loaded for the check: 0, -1 cannot be opened or read,
// 1 it does not hold what its counts say, 2 refused.
void DWF_chk_LoadForCheck(const char* path, CheckContext& ctx, std::int16_t& status, std::int16_t& readCount);
// Saves the checked image over the file: only after a check that returned
// 0, written to a temporary file in the same directory, flushed and renamed
// over it, so a failure leaves the file as it was. status 0 or -1.
void DWF_chk_SaveChecked(const char* path, CheckContext& ctx, std::int16_t checkStatus, std::int16_t& status);
// Appends one member (a 256-byte member header, then the image) to the
// library at path, creating it when missing; a failed write cuts an existing
// library back to its old length and removes a new one. 0, -1, -111.
std::int16_t DWF_chk_AppendMember(const char* path, const std::uint8_t memberHeader[256], const std::uint8_t* image,
                                  std::size_t length);
