// commands/construct/proj.h — geometry between the orthographic views of a
// part: points and directions carried from one view into another (through
// the model), the nearest point of two lines in space, and option 5 of
// command 21, the projection lines of points and circles of another view
// drawn into the current one.
#pragma once

#include <cstdint>

#include "common/types.h"

// Carries in (a sheet point of the from-view, or a direction for kind 2)
// into the to-view's sheet: kind 1 a point at depth 0, 2 a direction, 3 a
// point on the plane {nx, ny, nz, d} of the from-view's coordinates (depth
// (d - nx x - ny y) / nz). Placements are {tx, ty, cos, sin, scale},
// matrices the views' frames. 0 done; 1 for another kind, a plane seen
// edge-on (nz within the distance tolerance of 0) or a result that is no
// number (out untouched).
std::int16_t CON_view_MapPoint(int kind, const float in[2], const float fromPlacement[5], const float fromMatrix[12],
                               const float toPlacement[5], const float toMatrix[12], const float plane[4],
                               float out[2]);

// The point of line p1 + s d1 nearest to line p2 + u d2; status 1 (out
// untouched) when the lines are parallel.
void CON_geom_NearestPoint3D(const float p1[3], const float p2[3], const float d1[3], const float d2[3],
                             float out[3], std::int16_t& status);

// 1 when point p lies on the positive side of line a and on the negative
// side of line b (both {nx, ny, c, ...}), or on the negative side of a and
// the positive side of b: strictly between two parallel lines; else 0.
std::int16_t CON_proj_StrictlyBetween(const float p[2], const float a[3], const float b[3]);

// 1 when the chord p1 p2 is shorter than the distance tolerance, or both
// unit tangents run along it; else 0.
std::int16_t CON_proj_ChordAligned(const float p1[2], const float p2[2], const float t1[2], const float t2[2]);

// Option 5: projection lines into the current view; status = the class of
// the event that ended it.
void CON_proj_Lines(std::int16_t& status);
