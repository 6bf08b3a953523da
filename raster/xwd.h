// raster/xwd.h — the X window dump reader of the raster drivers: the pixel
// rows are kept as they are in the file, at the file's depth.
#pragma once

#include <cstdint>

#include "raster/drv.h"

std::int32_t RAS_xwd_Probe(const char* name, RasterDriver& drv);
// 0 or -1: a window name outside 0..128 bytes, a version outside 1..9, a
// colour count outside 0..256, depth 0, bytes per line or height below 1,
// pixel data larger than the pixel limit.
std::int32_t RAS_xwd_Read(const char* name, std::uint8_t readPixels, ImageDescriptor& d);
