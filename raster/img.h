// raster/img.h — colour reduction: 24-bit pixels (red, green, blue bytes,
// rows top to bottom) to one byte per pixel and a palette of at most 256
// entries.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr std::int32_t kQuantGrey = 0;
inline constexpr std::int32_t kQuantFast = 1;
inline constexpr std::int32_t kQuantMedianCut = 2;

// Mode 0 (or a colour count of 0): grey levels. Mode 1: the exact colours
// when there are at most min(count, 256), else a fixed 3-3-2 palette with
// error diffusion. Other modes: median cut of `count` colours with error
// diffusion. out receives width x height indices; the palettes receive the
// colours. 0 success; 1 when memory cannot be had (out may then hold
// anything).
std::int32_t RAS_img_Quantize(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                              std::uint8_t red[256], std::uint8_t green[256], std::uint8_t blue[256],
                              std::int32_t count, std::vector<std::uint8_t>& out, std::int32_t mode);
