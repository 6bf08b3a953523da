// toolkit/bmp.h — bitmap files read for picture labels, and the saved screen
// area: the copy of the part of the main window that a pop-up is about to
// cover (its rectangle is the saved pop-up area, toolkit/area.h).
//
// A bitmap file (a device-independent bitmap, "BM") becomes one byte per
// pixel, a palette entry of the current colour map, rows top-down, followed
// by a spare row and a greyed copy for the disabled look.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bitmap folder under the installation's platform directory, and the
// largest picture side read.
inline constexpr const char* kBitmapFolder = "bitmaps";
inline constexpr std::int32_t kBitmapMaxSide = 4096;

// Reads the bitmap file of a bare name from the bitmap folder: 0, width,
// height and the image ((2 x height + 1) x width bytes: the picture, a spare
// row, the greyed copy); -1 for a null or not bare name, no folder, a file
// that cannot be opened, is no bitmap or whose header does not fit the file
// (a status-window line says which), with image left empty.
std::int32_t UIT_bmp_Read(const char* name, std::int32_t background, std::int32_t second, std::int32_t& width,
                          std::int32_t& height, std::vector<std::uint8_t>& image);
// The same from a file's bytes (the reader after the path is built).
std::int32_t UIT_bmp_ReadBytes(const std::vector<std::uint8_t>& file, std::int32_t background, std::int32_t second,
                               std::int32_t& width, std::int32_t& height, std::vector<std::uint8_t>& image,
                               std::string& why);

// Keeps the part of the main window that the saved pop-up area's rectangle
// names (the layer keeps what it drew there). 0 when the layer has no screen
// to keep, -1 otherwise.
std::int32_t UIT_bmp_SaveScreenArea();
// Shows the kept part again as it was kept: 0 when the layer has no screen or
// keeps nothing, -1 otherwise.
std::int32_t UIT_bmp_RestoreScreenArea();
