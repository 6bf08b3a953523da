// raster/gif.h — the GIF reader of the raster drivers: the first image of a
// GIF file decoded into one palette index per pixel, rows top to bottom.
#pragma once

#include <cstdint>

#include "raster/drv.h"

std::int32_t RAS_gif_Probe(const char* name, RasterDriver& drv);
// 0 or -1: a non-zero aspect byte, a block other than an extension before
// the image, a code size outside 1..11, data that ends before the end code,
// an image larger than the pixel limit.
std::int32_t RAS_gif_Read(const char* name, std::uint8_t readPixels, ImageDescriptor& d);

// Where the next decoded pixel of an image goes.
struct GifCursor {
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t pass = 0;  // interlaced images: 0..3, 4 when every pass is done
};
// Stores one pixel at row x stride + column when the row is below the height,
// then advances: by one row, or through the four interlace passes (rows 0, 4,
// 2, 1 onwards in steps of 8, 8, 4, 2).
void RAS_gif_PutPixel(std::uint8_t pixel, std::int32_t width, std::int32_t height, std::uint8_t* buffer,
                      bool interlaced, GifCursor& at);
