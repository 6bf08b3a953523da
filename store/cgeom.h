// store/cgeom.h — the plane geometry of the construction kernel that the
// store's element intersections need: line-circle and circle-circle crossings
// near a hint, the nearest points of a circle, the crossing of a line with a
// cubic segment and its turning point, the crossing of two curve elements,
// and the store of a circle, an arc or an elliptic arc as a curve element;
// and the crossings of bounded lines with arcs and with each other, which the
// construction commands, the dimensions and the host import share. The
// construction commands use them all (commands/construct/geom.h). Lines
// are {nx, ny, c, t0, t1}, circles {cx, cy, r, a0, a1}, cubic segments 12
// coefficients (rows a, b, c, d of columns x, y, w). Status 0 found, 1 none;
// outputs are untouched unless found.
#pragma once

#include <cstdint>

#include "common/types.h"

// The line-circle crossing on the hint's side along the line
// (MS_geom_IntersectLineCircle); a touching line gives the foot of the
// centre.
void CON_geom_LineCircleNear(const float* line, const float* circle, const float* hint, float* point,
                             Status& status);
// The circle-circle crossing on the hint's side; touching circles (within
// DistanceTolerance of touching, or within the rounding of the stored reals
// where that is larger) give the point on the line of the centres;
// concentric or apart, or a negative radius: 1.
void CON_geom_CircleCircleNear(const float* c1, const float* c2, const float* hint, float* point,
                               Status& status);
// The same two in doubles.
void CON_geom_LineCircleNearD(const double* line, const double* circle, const double* hint, double* point,
                              Status& status);
void CON_geom_CircleCircleNearD(const double* c1, const double* c2, const double* hint, double* point,
                                Status& status);
// The crossings of a segment's line with an arc's circle that lie within
// both (angles also a turn up or down): 0 both (p1, p2), -1 only the first
// (p1), -2 only the second (p2), 2 none. A touching line has one crossing
// (-1 or 2), never two at the same point.
void CON_geom_SegmentArcIntersect(const float* segment, const float* arc, float* p1, float* p2, Status& status);
// The crossing of two segments within both parameter ranges (no tolerance);
// 1 parallel (collinear too) or outside.
void CON_geom_SegmentIntersect(const float* s1, const float* s2, float* point, Status& status);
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
// The crossing of two curve elements nearest the hint (the earlier on
// ties); 1 when they share a segment or do not cross.
void CON_geom_CurveCurveNear(const ElementHandle& h1, const ElementHandle& h2, const float* hint, float* point,
                             Status& status);
// Stores the circle or arc {cx, cy, r, a0, a1} as an elliptic-arc curve
// (CON_geom_StoreCurve): h and status are its.
void CON_geom_StoreCurveFromRecord(const float* circle, ElementHandle& h, Status& status);

// The parameter epsilon of closed arcs in the curve store.
inline constexpr float kArcParameterEpsilon = 1e-5f;

// Non-zero: a closed arc is stored with its start and end located on the
// curve (the end just before the start) instead of the full range. 0 at start.
extern std::int16_t CurveRangeSetting;
void CON_geom_Reset();

// Stores the elliptic arc {cx, cy, ux, uy, vx, vy, a0, a1} (C + cos a u +
// sin a v) as a type-15 subtype-1 curve of four rational quarters (47
// payload reals); an open arc gets the range of its ends, placed exactly
// from their angles. The arc is closed when its ends meet within
// DistanceTolerance and |a1 - a0| is 0 or at least half a turn. status is
// the store's, or 1 for a definition that is not finite (h empty on failure).
inline constexpr int kCurvePayloadReals = 47;
void CON_geom_StoreCurve(const float* definition, ElementHandle& h, Status& status);
