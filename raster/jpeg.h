// raster/jpeg.h — the JPEG reader of the raster drivers, the driver of every
// file no other probe accepts. Grey images keep their samples; colour images
// are reduced to 256 colours by median cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/drv.h"

// Accepts every file.
std::int32_t RAS_jpeg_Probe(const char* name, RasterDriver& drv);
// 0 or -1 (not JPEG data, a decoding error, an image larger than the pixel
// limit). Memory that cannot be had for the pixels, or a colour reduction
// that fails, leaves the image described without pixels, and 0.
std::int32_t RAS_jpeg_Read(const char* name, std::uint8_t readPixels, ImageDescriptor& d);

// What the reader allocates the decoded pixels with (memory std::free
// releases) and the colour reduction it calls: for tests; null puts back
// std::malloc and RAS_img_Quantize.
using JpegAllocate = void* (*)(std::size_t bytes);
using JpegReduce = std::int32_t (*)(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                                    std::uint8_t red[256], std::uint8_t green[256], std::uint8_t blue[256],
                                    std::int32_t count, std::vector<std::uint8_t>& out, std::int32_t mode);
void RAS_jpeg_SetAllocator(JpegAllocate allocate);
void RAS_jpeg_SetReduction(JpegReduce reduce);
