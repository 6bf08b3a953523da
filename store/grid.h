// store/grid.h — the model's grid: a lattice with periodic, irregular
// spacings in the two directions of the current container's placement,
// kept as the payload of the grid element (type 2004, 46 dwords):
//   dword 0   low word grid word A, high word the 1-based index of the
//             first y spacing (x count + 7)
//   dword 1   low word the snap word, high word grid word C
//   dwords 2-3  origin x, y;  dwords 4-5  four further 16-bit words
//   dwords 6..  x spacings then y spacings (at most 40 in all), then 0.0 as
//             end mark when fewer than 40 are stored.
#pragma once

#include <cstdint>

#include "common/types.h"

inline constexpr int kGridMaxSpacings = 40;
inline constexpr int kGridPayload = 46;
inline constexpr int kGridFirstSpacing = 6;

// The routines' view of the grid words: A, snap word, C, x count, y count,
// then dword 4 low, dword 4 high, dword 5 low, dword 5 high.
struct GridHeader {
    std::int16_t words[9] = {};
};

// Reads grid element h; xs and ys hold kGridMaxSpacings values each. err 1
// (nothing copied) when there are no spacings, the payload is short or the
// stored counts are negative or more than 40 together.
void MS_grid_Read(const ElementHandle& h, GridHeader& header, float* origin, float* xs, float* ys, Status& err);
// Writes the grid into the model's grid element, creating it when missing
// (its attributes: type 2004, visible flag = word A). err 1 for counts that
// are negative or more than 40 together, else the creation's status.
void MS_grid_Write(int, const GridHeader& header, const float* origin, const float* xs, const float* ys,
                   ElementHandle& h, Status& err);
// h = the model's grid element; mode 1 reads it (err 1 when there is none),
// other modes write it.
void MS_grid_Access(int mode, ElementHandle& h, GridHeader& header, float* origin, float* xs, float* ys,
                    Status& err);
// point = the current input event's position, moved to the nearest grid
// node when the model's grid exists, reads and has a non-zero snap word.
void MS_grid_SnapLocatorPoint(float* point);
