// raster/sun.h — the Sun raster reader of the raster drivers: 1- and 8-bit
// images, plain or byte-encoded, in either byte order, decoded into one byte
// per pixel.
#pragma once

#include <cstdint>
#include <cstdio>

#include "raster/drv.h"

inline constexpr std::uint32_t kSunMagic = 0x59a66a95;

std::int32_t RAS_sun_Probe(const char* name, RasterDriver& drv);
// 0 or -1: a bad magic number, a depth other than 1 and 8, an unknown type
// or colour-map type, a colour map of equal thirds longer than 768 bytes,
// an image larger than the pixel limit, a plain line cut short before the
// last row. A byte-encoded file that ends early keeps the rows read (the
// rest are 0).
std::int32_t RAS_sun_Read(const char* name, std::uint8_t readPixels, ImageDescriptor& d);
// Reverses the four bytes of a word.
void RAS_sun_Swap(std::uint32_t& word);

// The run state of byte-encoded data, carried from one line to the next.
struct SunRun {
    std::int32_t remaining = 0;
    std::uint8_t value = 0;
};
// Produces up to count bytes of byte-encoded data into buffer; firstRow
// clears the run state first. The number of bytes produced.
std::int32_t RAS_sun_ReadRle(std::uint8_t* buffer, std::int32_t count, std::FILE* f, bool firstRow, SunRun& run);
// One byte per pixel from a 1-bit line, most significant bit first; a set
// bit gives 0.
void RAS_sun_UnpackBits(std::uint8_t* row, const std::uint8_t* line, std::int32_t width);
