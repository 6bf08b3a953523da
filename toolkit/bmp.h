// toolkit/bmp.h — bitmap files read into image handles for picture labels,
// and the saved screen area: the copy of the part of the main window that a
// pop-up is about to cover (its rectangle is the saved pop-up area,
// toolkit/area.h). Bitmap files are not read yet: picture labels fall back to
// their text.
#pragma once

#include <cstdint>

// Reads a bitmap file into two image handles (the picture and its mask) in
// the pen and background pen given. 0 on success; -1 (not built).
std::int32_t UIT_bmp_Read(const char* name, std::int32_t pen, std::int32_t background, std::int32_t& width,
                          std::int32_t& height, std::int32_t images[2]);

// Keeps the part of the main window that the saved pop-up area's rectangle
// names (the layer keeps what it drew there). 0 when the layer has no screen
// to keep, -1 otherwise.
std::int32_t UIT_bmp_SaveScreenArea();
// Shows the kept part again as it was kept: 0 when the layer has no screen or
// keeps nothing, -1 otherwise.
std::int32_t UIT_bmp_RestoreScreenArea();
