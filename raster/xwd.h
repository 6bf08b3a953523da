// raster/xwd.h — the X window dump reader of the raster drivers: the pixel
// rows are kept as they are in the file, at the file's pixel size, with the
// leftmost pixel of each byte in its high bits.
#pragma once

#include <cstdint>

#include "raster/drv.h"

std::int32_t RAS_xwd_Probe(const char* name, RasterDriver& drv);
// 0 or -1: a window name outside 0..128 bytes, a version outside 1..9, a
// colour count outside 0..256, a depth, width, height or bytes per line
// below 1, pixel data larger than the pixel limit. The width is the
// pixmap's; bytes per line are the stride of the rows. Refused with the
// reason in RAS_drv_Refusal: a depth or pixel size above 8 bits, several
// planes in XY layout, lines too short for the width.
std::int32_t RAS_xwd_Read(const char* name, std::uint8_t readPixels, ImageDescriptor& d);
