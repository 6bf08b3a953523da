// dispsvc/raster.h — raster image elements: the picture's corners, its rows
// decoded (byte runs, bit runs, plain) into one device colour index a pixel,
// the picture turned for a rotated image or window, and stretched into its
// device box; in plot output the rows as stored in one picture record; in
// pick mode whether the pick window meets it. Every read stays inside the
// payload and every write inside its row; buffers are sized from the image
// (64-bit sizes), a picture larger than KVDRAFT_RASTER_MAX_MB (512 unless
// set) is not drawn, and a row that does not decode stays background.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int kRasterHeaderBytes = 76;

// A picture of one device colour index a pixel.
struct RasterPicture {
    std::int32_t width = 0, height = 0;
    const std::uint8_t* pixels = nullptr;
};

int SSR_ssr_DrawRaster(const std::int32_t* payload, int words, int colour);
void SSR_ssr_RasterCorners(const std::uint8_t* payload, double corners[4][2]);
void SSR_ssr_RotateVector(double v[2], const double direction[2]);
void SSR_ssr_EdgeLine(const double p[2], const double q[2], double line[3]);
// The picture turned by the direction (cos, sin): each destination pixel
// inside the turned picture takes the source pixel it lies on; the rest are
// background. Empty when the turned picture is too large.
RasterPicture SSR_ssr_RotateRaster(const RasterPicture& in, const double direction[2], std::uint8_t background);
// 0 drawn, -1 not drawn. A box reaching past the canvas (or beyond 16 bits)
// is cut to it, and the picture with it.
int SSR_ssr_BlitRaster(const std::int64_t rect[4], const RasterPicture& picture);

// Row framing and row encodings (0 plain, 32 byte runs, 101 bit runs).
// Field `skip` after the position in data of `bytes` bytes; at most
// `capacity` bytes out. 0; 1 for another mode or encoding; 2 when the field
// is not whole in the data or does not fit the capacity.
int SSR_lsr_ReadPackedField(int mode, int encoding, const std::uint8_t* data, std::int64_t bytes, std::int64_t base,
                            std::int64_t* position, int skip, std::int64_t fixedLength, std::uint8_t* out,
                            std::int64_t capacity, std::int64_t* length);
int SSR_lsr_CopyBytes(const std::uint8_t* source, std::int64_t offset, std::uint8_t* destination, std::int64_t length);
// *length: the capacity in, the bytes (bit runs: the bits) written out.
int SSR_lsr_DecodeRasterRow(int mode, int encoding, const std::uint8_t* field, std::int64_t fieldLength,
                            std::uint8_t* out, std::int64_t* length);
int SSR_lsr_UnpackBits(const std::uint8_t* source, std::int64_t length, std::uint8_t* out, std::int64_t* capacity);
// The most bytes of pixels one picture may take.
std::int64_t SSR_raster_Limit();
