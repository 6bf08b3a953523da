// store/geom.h — the geometry kernel: lines in normal form, curve element
// readers, placements, frames and cubic segments, intersections, nearest
// points and curve length, and the transformation of elements between
// placements. Computed in doubles, stored as 32-bit reals.
//
// Payloads (32-bit reals, dwords from 0):
//   LinePayload {nx, ny, c, t0, t1}: unit normal n, c = n . p on the line,
//     t = ny x - nx y along it; the point of t is c n + t (ny, -nx).
//   CirclePayload {cx, cy, r, a0, a1}.
//   SegmentDefinition (12): P0 (0-1), T0 (2-3), ratios r0 r1 (4-5),
//     reserved (6-7), T1 (8-9), P1 (10-11); rational when r0 and r1 are
//     both non-zero, with a = r1 / r0.
//   CubicCoefficients (12): rows a, b, c, d of columns x, y, w; f(t) =
//     ((a t + b) t + c) t + d; a non-zero b of the weight column marks a
//     rational segment.
//   Placement {x, y, cos, sin, scale}; LocalFrame {m0..m8, ox, oy, oz}.
#pragma once

#include <cstdint>

#include "common/types.h"

// The parameters of an elliptic arc (type 15 subtype 1), 15 reals: centre
// (0-1), first axis U (2-3, to the point whose tangent is perpendicular to
// the radius), second axis V (4-5), eccentric angles of start and end
// (6-7), polar angles of start and end from U (8-9, in [0, 2 pi)), the
// direction of U (10, in [0, 2 pi)), start (11-12) and end (13-14) in
// counter-clockwise order.
inline constexpr int kConicArcReals = 15;

// Bezier subdivision at t (de Casteljau) of four homogeneous points {x, y, w}:
// first = the part from 0 to t, second = from t to 1; ctrl may be an output.
void MS_geom_InterpolateCurve(const float ctrl[12], double t, float first[12], float second[12]);

// --- Lines ---------------------------------------------------------------------
// The line through p1 and p2, computed in doubles; err 0, or 1 for a line
// not longer than kShortestLine and for one whose values do not fit 32-bit
// reals (points that coincide, and such far-apart points, give the vertical
// line {1, 0, x1, -y1, -y2}).
void MS_geom_LineFromPoints(const float* p1, const float* p2, float* line, Status& err);
// out = p - (n . p - c) n.
void MS_geom_ProjectPointOnLine(const float* p, const float* line, float* out);
// The line of segment i (points i, i + 1) of polyline h. err 2 when i is not
// a segment of the points the payload holds (nothing computed); else 0 for an
// inner segment and 1 for the first, the last or a too short one.
void MS_geom_PolylineSegmentLine(const ElementHandle& h, std::int16_t i, float* line, Status& err);
// The segment of polyline h nearest p (ties keep the first); err 0, or 2
// when the polyline has no segment (index 0).
void MS_geom_NearestPolylineSegment(const ElementHandle& h, const float* p, std::int16_t& index, Status& err);

// --- Points ------------------------------------------------------------------------
double MS_geom_Distance(const float* p, const float* q);
void MS_geom_Midpoint(const float* p, const float* q, float* out);
// which = 1 when p is not farther from ref than q, else 2.
void MS_geom_NearerPoint(const float* p, const float* q, const float* ref, std::int16_t& which);

// --- Curve element readers ------------------------------------------------------------
// Ends and unit end tangents (along the curve) of a line, arc, curve (15),
// polyline (21) or label (3018 subtypes 1 and 4); status 0, 1 for other types
// and for damaged elements (outputs then untouched).
void MS_geom_GetEndGeometry(const ElementHandle& h, float* start, float* end, float* startTangent,
                            float* endTangent, Status& status);
// The SegmentDefinition of segment i (from 1) of a curve of type 12, 15 or
// 16; seg untouched for other types and segments the payload does not hold.
void MS_geom_GetSegment(const ElementHandle& h, std::int16_t i, float seg[12]);
// For a curve of type 15: segment count, first and last segment index, start
// and end parameters and closure (dword 4 of a subtype-2 curve, else 0). Every
// output 0 for other types and for a subtype-2 curve whose piece cannot be read.
void MS_geom_GetSplineInfo(const ElementHandle& h, std::int16_t& n, std::int16_t& first, float& t0,
                           std::int16_t& last, float& t1, float& closure);

// --- Placements and frames ----------------------------------------------------------------
// mode 1 local to model, 2 model to local, other modes copy in to out.
void MS_geom_TransformPoint(std::int16_t mode, const float* placement, const float* in, float* out);
void MS_geom_RotatePoint(std::int16_t mode, const float* placement, const float* in, float* out);
void MS_geom_TransformPointD(std::int16_t mode, const double* placement, const double* in, double* out);
void MS_geom_RotatePointD(std::int16_t mode, const double* placement, const double* in, double* out);
// v = R_to(R_from^-1(v)); the scaled forms then multiply by to.scale /
// from.scale (not when from.scale is 0).
void MS_geom_ChangePlacementVector(const float* from, const float* to, float* v);
void MS_geom_ChangePlacementVectorScaled(const float* from, const float* to, float* v);
void MS_geom_ChangePlacementVectorD(const double* from, const double* to, double* v);
void MS_geom_ChangePlacementVectorScaledD(const double* from, const double* to, double* v);
void MS_geom_ChangePlacementD(const double* from, const double* to, double* point);
// mode 2 world to local, 3 local to world, other modes copy.
void MS_geom_Transform3DPoint(std::int16_t mode, const float* frame, const float* in, float* out);
// mode 2 out = M in, any other mode out = M^T in.
void MS_geom_Transform3DVector(std::int16_t mode, const float* frame, const float* in, float* out);

// --- Cubic segments -------------------------------------------------------------------------
void MS_geom_CurveToCubic(const float* segment, float* coef);
void MS_geom_SegmentToBezier(const float* segment, float* ctrl);
// {x, y, w} -> {x/w, y/w, 1}; a point whose weight is 0 is left as it is.
void MS_geom_BezierToCartesian(const float* in, float* out);
// The control points of the part of the segment from t0 to t1.
void MS_geom_TrimBezier(double t0, double t1, const float* segment, float* ctrl);
// Point and derivative at t, moved sideways by offset (to the left of the
// tangent) when |offset| >= DistanceTolerance and the tangent is longer than
// it. A rational segment whose weight vanishes at t leaves both untouched.
void MS_geom_EvalCubic(double t, const float* coef, double offset, float* point, float* tangent);

// --- Intersections, nearest points and length ---------------------------------------------------
// Status words: 0 found, 1 no solution, 2 element types not handled.
// The crossing of two lines; 1 when they are parallel (MS_tol_Parallel) or
// meet beyond the 32-bit range.
void MS_geom_IntersectLines(const float* line1, const float* line2, float* point, Status& status);
// The same in doubles: lines {nx, ny, c}.
void MS_geom_IntersectLinesD(const double* line1, const double* line2, double* point, Status& status);
// The angle in [0, pi/2] between two undirected directions; pi/2 exactly
// when they are perpendicular within AngleTolerance.
void MS_geom_AngleBetweenLines(const float* da, const float* db, float& angle);
// count 0 two points, 1 tangent (p1 = p2 = the foot of the centre), 2 none.
// The line touches when its distance from the centre lies within
// DistanceTolerance of the radius, or within the rounding of the stored
// reals (kRoundingBand) where that is larger; a circle of negative radius
// has no point.
void MS_geom_IntersectLineCircle(const float* line, const float* circle, float* p1, float* p2,
                                 std::int16_t& count);
void MS_geom_IntersectLineCircleD(const double* line, const double* circle, double* p1, double* p2,
                                  std::int16_t& count);
// The point P(t), t in [t0, t1], of one segment where the tangent is
// perpendicular to ref - P (false position with the Illinois step).
void MS_geom_FootOnSegment(const float* ref, const float* segment, double t0, double t1, const float& offset,
                           float* point, float* tangent, float& t, Status& status);
// One candidate: {x, y, unit tangent x, y, span number, t}.
inline constexpr int kCandidateReals = 6;
// Feet from ref on count spans from span first (parameters from tStart on the
// first, to tEnd on the last), at most max candidates; status 1 when more
// were found than fit.
void MS_geom_SpanCandidatePoints(const float* ref, const ElementHandle& h, std::int16_t first,
                                 std::int16_t count, double tStart, double tEnd, const float& offset,
                                 std::int16_t max, std::int16_t& n, float* candidates, Status& status);
// The point of curve h nearest ref that lies on the element: of the feet
// from ref within the curve's range (first segment and parameter to last;
// past the curve's end when the end comes before the start), the one
// nearest hint (ties keep the earlier); an end of the range takes part too
// when it is nearer to ref than every such foot (the foot falls outside the
// element). status 1 with point = ref when there is none.
void MS_geom_NearestPointOnCurve(const float* ref, const ElementHandle& h, const float* hint, float* point,
                                 float* tangent, std::int16_t& span, float& t, Status& status);
// The same over the whole carrier: of the feet from ref on every span from
// 0 to 1, whatever the curve's range, the one nearest hint.
void MS_geom_NearestPointOnCarrier(const float* ref, const ElementHandle& h, const float* hint, float* point,
                                   float* tangent, std::int16_t& span, float& t, Status& status);
// The crossing of the line with curve h nearest hint; mode 1 keeps only
// crossings within the line's [t0, t1].
void MS_geom_IntersectLineCurve(std::int16_t mode, const float* line, const ElementHandle& h, const float* hint,
                                float* point, float* tangent, std::int16_t& span, float& t, Status& status);
// Length of the segment between t0 and t1 (either order), never negative.
float MS_geom_SegmentLength(const float* coef, double offset, double t0, double t1, std::int16_t rational);
// The common point of two elements by their types.
void MS_geom_IntersectElements(const ElementHandle& h1, const ElementHandle& h2, const float* hint1,
                               const float* hint2, float* point, Status& status);
// Polyline operations: 1 the segment nearest point and its line; 2 the last
// segment number; 3 the line of segment; 4 the first segment and its line;
// 5 the last and its line. Status 2 for element number 0 or another mode.
void MS_geom_PolylineOp(std::int16_t mode, const ElementHandle& h, const float* point, std::int16_t& segment,
                        float* line, Status& status);

// --- Element transformation ---------------------------------------------------------------------
// Placements here are {tx, ty, cos, sin, scale} in doubles. A negative
// ratio of the scales is a half turn with the positive ratio (radii and
// spacings stay positive, lines keep their start below their end). A scale
// of 0 (or one that is not a number) on either side would collapse every
// element onto one point: it is refused, status 1, nothing changes, and the
// status window says so (once, until a transform is made again). 0 done.
Status MS_geom_TransformElement(const double* from, const double* to, const ElementHandle& h);
Status MS_geom_TransformArc(const double* from, const double* to, double* arc);
Status MS_geom_TransformLine(const double* from, const double* to, double* line);
// Lines: t0 <= t1 (err 1 when equal); arcs: start in [0, 2 pi), end within a
// turn after it; curves (15, subtypes 0-4): parameters moved off span ends
// (err 1 for an empty range); err 2 for other types.
void MS_geom_NormalizeElement(const ElementHandle& h, Status& err);
