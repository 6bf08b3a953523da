// raster/bmp.h — the Windows bitmap reader of the raster drivers: bitmaps of
// 1, 2, 4 or 8 bits per pixel, plain or run-length coded, rows stored bottom
// first, decoded into one palette index per pixel, rows top to bottom.
#pragma once

#include <cstdint>

#include "raster/drv.h"

std::int32_t RAS_bmp_Probe(const char* name, RasterDriver& drv);
// 0 or -1: not a bitmap, a height of 0 or below, a depth other than 1, 2,
// 4 or 8, more than 256 palette entries, a data offset past the end of the
// file, an image larger than the pixel limit.
std::int32_t RAS_bmp_Read(const char* name, std::uint8_t readPixels, ImageDescriptor& d);
