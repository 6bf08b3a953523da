// toolkit/bmp.h — bitmap files read into image handles for picture labels.
// Not built yet: no picture is read, so picture labels fall back to their text.
#pragma once

#include <cstdint>

// Reads a bitmap file into two image handles (the picture and its mask) in
// the pen and background pen given. 0 on success; -1 (not built).
std::int32_t UIT_bmp_Read(const char* name, std::int32_t pen, std::int32_t background, std::int32_t& width,
                          std::int32_t& height, std::int32_t images[2]);
