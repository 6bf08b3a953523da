// files/col.h — the drawing colours of a model colour record matched against
// the host's system palette when the record goes to the host form.
//
// The palette holds 256 entries of three 8-bit components, the 3-3-2 cube of
// the colour reduction's levels (red and green 0, 36, 73, 109, 146, 182,
// 219, 255; blue 0, 85, 170, 255; entry index red << 5 | green << 2 | blue),
// and a colour number for each entry.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kPaletteEntries = 256;

// The components of palette entry i (bytes 1-3 of its 4-byte form) and its
// colour number.
std::array<std::uint8_t, 3> DWF_col_PaletteEntry(int i);
std::uint16_t DWF_col_ColourNumber(int i);
// The palette entry for a colour whose three components are in percent:
// the entry whose components turned into percent equal them, else the
// entry of the colour quantised to the cube's levels (ties to the lower
// level), else entry 255.
int DWF_col_FindEntry(const std::uint8_t percent[3]);
// Fills the 16 colour words (u16, little-endian, at words) from colours 0
// to 10 and 120 to 124 of the colour list (4-byte colours, the first three
// bytes their components in percent; listBytes bounds the list: a colour
// past it counts as black).
void DWF_col_MatchPalette(std::uint8_t* words, const std::uint8_t* list, std::size_t listBytes);
