// raster/quant.h — the methods of colour reduction behind RAS_img_Quantize.
// Each takes 24-bit pixels and fills out (width x height indices, already
// sized) and the palette; 0, or 1 when memory cannot be had.
#pragma once

#include <cstdint>
#include <vector>

// The error-diffusion weight tables of the fast method (i/16, 3i/16, 5i/16,
// 7i/16); built once before the first fast reduction.
void RAS_quant_InitTables();
// The exact colours when there are at most limit: 0 and the palette sorted
// by the 24-bit value red << 16 | green << 8 | blue (found, when given,
// receives the number of colours); 2 when there are more (nothing is
// written to the palette).
std::int32_t RAS_quant_ExactColours(const std::uint8_t* pixels, std::int64_t n, std::int32_t limit,
                                    std::uint8_t* out, std::uint8_t red[256], std::uint8_t green[256],
                                    std::uint8_t blue[256], std::int32_t* found = nullptr);
std::int32_t RAS_quant_Fast332(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                               std::uint8_t* out, std::uint8_t red[256], std::uint8_t green[256],
                               std::uint8_t blue[256]);
// Median cut: a picture of at most count colours keeps them exactly (the
// palette as the exact method gives it); otherwise a 32 x 32 x 32 histogram
// is cut into count boxes, each entry is the mean colour of its box's pixels
// and each pixel takes the entry of the box its cell lies in. The number of
// entries made, or -1.
std::int32_t RAS_quant_MedianCut(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                                 std::int32_t count, std::uint8_t* out, std::uint8_t red[256],
                                 std::uint8_t green[256], std::uint8_t blue[256]);
