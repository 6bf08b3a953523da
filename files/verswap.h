// files/verswap.h — turning a big-endian host drawing image to machine order
// (direction 1) and back (direction 2), field by field: 16-bit word pairs,
// 32-bit values and 64-bit reals are reversed, character data is left
// alone. The plan of each record follows its element's type and subtype.
//
// An image is its directory (12-dword entries, positions from 1) and its
// data area (dwords from 1); every index taken from the image is checked
// against both before use.
#pragma once

#include <cstddef>
#include <cstdint>

struct HostImage {
    std::uint8_t* dir = nullptr;
    std::uint32_t dirDwords = 0;   // directory limit: positions below it
    std::uint8_t* data = nullptr;
    std::uint32_t dataDwords = 0;  // data limit: dwords below it
};

void DWF_ver_SwapValue(const void* source, void* target, int kind);  // kind 1 u16, 2 u32, 3 f32, 4 f64
void DWF_ver_Swap16(const void* source, void* target);
void DWF_ver_Swap32(const void* source, void* target);
void DWF_ver_SwapFloat(const void* source, void* target);
void DWF_ver_Swap64(const void* source, void* target);
void DWF_ver_SwapWords(std::size_t n, void* address);
void DWF_ver_SwapDwords(std::size_t n, void* address);
void DWF_ver_SwapDoubles(std::size_t n, void* address);

// One 12-dword directory entry in place, either way: an empty entry (record
// dword 7 zero) turns its first dword as one value.
void DWF_ver_SwapEntry(std::uint8_t* entry);

// n data dwords of the image from dword first, in place, as 16-bit word
// pairs, 32-bit values or 64-bit reals (n counts dwords: whole reals only);
// what lies outside the data area is left alone.
void DWF_ver_SwapDataWordPairs(HostImage& image, std::uint32_t n, std::uint32_t first);
void DWF_ver_SwapDataDwords(HostImage& image, std::uint32_t n, std::uint32_t first);
void DWF_ver_SwapDataDoubles(HostImage& image, std::uint32_t n, std::uint32_t first);

// One record of length dwords (with its two header dwords) at data dword
// first: a secondary record, whose element's type is read from the
// directory through the record's header, or an element's own record of the
// given kind with its directory entry. The header and the directory must be
// in machine order; the limits are those of the image walk.
struct ElementKind {
    std::uint16_t type = 0;
    int subtype = 0;
};
void DWF_ver_SwapSecondary(HostImage& image, int direction, std::uint32_t length, std::uint32_t first,
                           std::uint32_t dirLimit, std::uint32_t dataLimit);
void DWF_ver_SwapElement(HostImage& image, int direction, const ElementKind& kind, const std::uint8_t* entry,
                         std::uint32_t length, std::uint32_t first, std::uint32_t dirLimit, std::uint32_t dataLimit);

// The whole image in place (dirLimit, dataLimit: one past the last
// directory and data dword).
void DWF_ver_SwapImage(HostImage& image, int direction, std::uint32_t dirLimit, std::uint32_t dataLimit);
// The header fields kept outside the image, run after the image in both
// directions: of HOSTHEADER bytes 16-19 as one value, the two 32-bit words
// at 224 and 228 and the eleven doubles at 232-319; of HOSTSETTINGS the
// 32-bit values at 0 and 4, the eleven doubles at 8-95 and the 32-bit
// values at 136 and 140.
void DWF_ver_SwapHeaderFields();
