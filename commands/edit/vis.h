// commands/edit/vis.h — the visibility tests of elements in the graphics
// window: line clipping and box overlap.
#pragma once

#include "common/types.h"

// Clips the segment (x0, y0)-(x1, y1) to the graphics window: status 0 it
// lies wholly inside (unchanged), 1 it was clipped (the points moved onto
// the window's edges), 2 it lies wholly outside.
void EDT_geom_LineVisible(float& x0, float& y0, float& x1, float& y1, Status& status);
// 1 when the boxes {x0, y0, x1, y1} overlap (bounds included), else 0.
std::int16_t EDT_geom_BoxesOverlap(const float* a, const float* b);
