// raster/drop.h — dropped raster files placed as raster image elements. Not
// built yet: every request fails.
#pragma once

#include <cstdint>

inline constexpr std::int16_t RAS_DROP_FAILED = 1;

// (mode 2, window point, file name, &status, &out): places a dropped raster
// file at the point; status 0 on success, RAS_DROP_FAILED until the image
// drivers are built.
void RAS_drop_PlaceFile(std::int32_t mode, const float point[2], const char* file,
                        std::int16_t& status, std::int32_t& out);
