// commands/construct/geom_extent.h — the part of a picked element that the
// graphics window shows around the pick: where the element leaves the
// window (or its own ends when they are nearer), and the small line and
// arc helpers that find it. Lines are {nx, ny, c, t0, t1}, circles
// {cx, cy, r, a0, a1}.
#pragma once

#include <cstdint>

#include "common/types.h"

// The window box: the four edges of the current graphics window as lines,
// in order bottom, right, top, left; false when no window is current.
bool CON_geom_WindowBox(float edges[4][5]);

// point holds the pick on entry and the two limit points on return {lo x,
// lo y, hi x, hi y}. Status 0 when the element has no end geometry or its
// ends give no line (point untouched), 1 when the pick lies nearer the lo
// side, 2 when nearer the hi side or exactly between.
void CON_geom_VisibleExtent(const ElementHandle& h, std::int16_t& status, float* point);
// The same within the box given (four edge lines).
void CON_geom_VisibleExtentInBox(const ElementHandle& h, const float edges[4][5], std::int16_t& status,
                                 float* point);

// The point of line parameter t: (c nx + t ny, c ny - t nx).
void CON_geom_LinePointAt(float t, const float* line, float* out);
// The line parameter of a point: ny x - nx y.
float CON_geom_LineParameter(const float* point, const float* line);
// t above p and below hi sets hi = t; else t below p and above lo sets lo = t.
void CON_geom_NarrowLimits(float p, float t, float& lo, float& hi);
// (cx + r cos angle, cy + r sin angle).
void CON_geom_ArcPointAt(float angle, const float* circle, float* out);
// The angle of point about centre in [0, 2 pi); 0 when the point is on the centre.
float CON_geom_AngleAbout(const float* point, const float* centre);
// The angle limits narrowed by a crossing at angle a (p the pick's angle);
// a range running past 2 pi takes a below lo one turn up when that stays below hi.
void CON_geom_NarrowAngleLimits(float p, float a, float& lo, float& hi);
