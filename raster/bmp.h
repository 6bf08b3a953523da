// raster/bmp.h — the Windows bitmap reader of the raster drivers: bitmaps of
// 1, 2, 4 or 8 bits per pixel, plain or run-length coded, with any of the
// information headers (the 12-byte OS/2 header and the 40- to 124-byte
// Windows headers), rows bottom first or top first, decoded into one palette
// index per pixel, rows top to bottom.
#pragma once

#include <cstdint>

#include "raster/drv.h"

std::int32_t RAS_bmp_Probe(const char* name, RasterDriver& drv);
// 0 or -1. The palette is read after the header the file names and the
// pixels at its data offset; the width is the header's and the padding of
// each row to four bytes is skipped. Refused, with the reason left in
// RAS_drv_Refusal: 16, 24 or 32 bits per pixel, JPEG or PNG data, a
// compression other than run length of 8 or 4 bits, a size of 0, more than
// 256 palette entries, a header, palette or data offset past the end of the
// file; and an image larger than the pixel limit.
std::int32_t RAS_bmp_Read(const char* name, std::uint8_t readPixels, ImageDescriptor& d);
