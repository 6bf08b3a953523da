// commands/construct/geom.h — the plane-geometry helpers of the
// construction commands that the model store calls: crossings of lines,
// circles and cubic segments nearest a hint, and the tangent root of a
// segment. Lines are {nx, ny, c, t0, t1}, circles {cx, cy, r, a0, a1}, cubic
// segments 12 coefficients (rows a, b, c, d of columns x, y, w). Status 0
// found, 1 none; outputs are untouched unless found.
#pragma once

#include <cstdint>

#include "common/types.h"

// The line-circle crossing on the hint's side along the line; a touching
// line gives the foot of the centre.
void CON_geom_LineCircleNear(const float* line, const float* circle, const float* hint, float* point,
                             Status& status);
// The circle-circle crossing on the hint's side; touching circles give the
// touching point; concentric or apart: 1.
void CON_geom_CircleCircleNear(const float* c1, const float* c2, const float* hint, float* point,
                               Status& status);
// The circle's points on the line through its centre and a (b when a lies
// on the centre), near = the one nearer b; 1 when both lie on the centre.
void CON_geom_CircleNearPoints(const float* a, const float* circle, const float* b, float* nearPoint,
                               float* farPoint, Status& status);
// The crossing of the line through q (normal of line) with one segment for t
// in [ta, tb] (false position); tb may be moved to the segment's turning
// point for a second pass.
void CON_geom_LineCurveIntersect(const float* q, const float* line, const float* coef, float& ta, float& tb,
                                 float offset, float* point, float* tangent, float& t, Status& status);
// The parameter in [ta, tb] where the segment's unit tangent is
// perpendicular to direction.
void CON_geom_CubicTangentRoot(const float* direction, const float* coef, float ta, float tb, float offset,
                               float* point, float& t, Status& status);
// The crossing of two curve elements nearest the hint: not built yet (1).
void CON_geom_CurveCurveNear(const ElementHandle& h1, const ElementHandle& h2, const float* hint, float* point,
                             Status& status);
// Stores a circle record as a temporary curve element: not built yet (1).
void CON_geom_StoreCurveFromRecord(const float* circle, ElementHandle& h, Status& status);
