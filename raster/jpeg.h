// raster/jpeg.h — the JPEG reader of the raster drivers, the driver of every
// file no other probe accepts. Grey images keep their samples; colour images
// are reduced to 256 colours by median cut.
#pragma once

#include <cstdint>

#include "raster/drv.h"

// Accepts every file.
std::int32_t RAS_jpeg_Probe(const char* name, RasterDriver& drv);
// 0 or -1: not JPEG data, a decoding error, an image larger than the pixel
// limit, memory that cannot be had, a failed colour reduction.
std::int32_t RAS_jpeg_Read(const char* name, std::uint8_t readPixels, ImageDescriptor& d);
