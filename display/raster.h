// display/raster.h — raster image elements (type 2005): the pixels of a
// scanned or imported picture resampled to the device, mapped to palette
// entries, turned with the view or the element, and handed to the layer's
// image rows (screen) or to the plot device's raster bands.
//
// Payload by byte (little-endian, reals 32-bit): 0 centre x, 4 centre y,
// 8 direction x, 12 direction y, 16 x scale, 20 y scale, 24 rows, 28
// columns (32-bit integers), 32 x and 36 y resolution (pixels per inch), 40
// the image number (units digit, then tens digit), 42 invert flag, 43 row
// packing (0 stored, 32 byte runs, 101 bit runs), 46 bits per pixel (16-bit,
// 1 or 8), 50 memory block handle (16-bit, negative: no pixel data), 52 the
// image data length. The block holds, for 8-bit images, a palette of 768
// bytes (256 red, 256 green, 256 blue) before the packed rows.
//
// The graphics layer never calls back: drawing the element runs the image
// callback at once, for the window in force; a zoom or pan redraws it.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"

struct PrimitiveRecord;

// The payload as read.
struct RasterPayload {
    double centre[2] = {0, 0};
    double direction[2] = {1, 0};
    double scale[2] = {1, 1};
    std::int32_t rows = 0, columns = 0;
    double resolution[2] = {0, 0};
    char code[2] = {'?', '?'};  // tens, units
    std::uint8_t invert = 0;
    std::uint8_t packing = 0;
    std::int32_t bits = 0;
    std::int16_t block = -1;
    std::int32_t dataLength = 0;
};
inline constexpr int kRasterPayloadBytes = 56;

// Figures of the last image drawn (tests and measurements).
struct RasterState {
    std::uint8_t pens[256] = {};  // device entry of each 8-bit palette value
    std::int64_t rowsRead = 0;    // image rows unpacked
    std::int64_t pixels = 0;      // output pixels written
    std::int32_t bands = 0;       // bands sent
    std::int32_t bandRows = 0;    // rows of a full band
    std::int32_t width = 0, height = 0;  // the output image
    std::int32_t placeholder = 0; // 1: the last element showed its placeholder
};
extern RasterState RASTERSTATE;
void DSP_raster_Reset();

// Reads the payload; false when it cannot be an image: too short, rows,
// columns or resolutions not finite and positive, scales 0 or not finite,
// bits per pixel not 1 or 8, a packing not 0, 32 or 101.
bool DSP_raster_ReadPayload(const std::vector<std::uint32_t>& words, RasterPayload& p);
// The plot band of an output W pixels wide: rows per band (at least 1) and
// the number of bands for H rows.
void DSP_raster_Bands(std::int64_t W, std::int64_t H, std::int64_t& rows, std::int64_t& bands);
// The most bytes of work buffers one image may take (KVDRAFT_RASTER_MAX_MB).
std::int64_t DSP_raster_ByteLimit();

// Type 2005 into the open element segment: 1 when the element owns a
// picture (its pixels, its rectangle or its placeholder), 0 when refused.
int DSP_kind_Raster(int code, const ElementHandle& h, const std::int16_t* A, const std::vector<std::uint32_t>& p);
// For an 8-bit image, palette entries 0..254 (inverted when the invert flag
// is set) found or added in the current device's colour map.
void DSP_raster_LoadPalette(const RasterPayload& p);
// The image callback: 0, or -1 when the image itself was not drawn (its
// rectangle is filled instead).
int DSP_plot_ImageElement(PrimitiveRecord& r);
// The picture of an image without data: two rectangles around (x, y) and the
// image's number in stroke text.
void DSP_raster_Placeholder(PrimitiveRecord& r, double x, double y, const char code[2]);
