// commands/construct/linehelp.h — the helpers of the line command: the end
// point or midpoint of a picked element, the length step that sets a line's
// ends and stores it, and the lines tangent to two points, circles or curves.
// Lines are {nx, ny, c, t0, t1}; circle records {cx, cy, r} (a point is a
// circle of radius 0). Solver status: 0 found, 1 no tangent, 2 an element
// type that cannot be used.
#pragma once

#include <cstdint>

#include "common/types.h"

// The default length of the length step and of lines far on both sides, per
// placement scale (times the drawing unit when that exceeds 1.0).
inline constexpr float kLineDefaultLength = 10000.0f;
// Messages of the length step (section 2).
inline constexpr std::int16_t kMsgLengthShown = 11, kMsgLengthAsk = 12, kMsgSideAsk = 13, kMsgSideTaken = 14;
// The length step's refusal of a pick it cannot use, and of a length or a
// crossing it cannot find.
inline constexpr std::int16_t kLengthRefused = 1, kLengthTooShort = 8300;

// 1 the start, 2 the end, any other choice the midpoint.
void CON_line_ChooseEndPoint(std::int16_t choice, const float* start, const float* end, float* out);
// 1 when p lies in the first third from a, 2 in the last, 0 in the middle or
// when a and b (nearly) coincide.
std::int16_t CON_line_ThirdOf(const float* a, const float* b, const float* p);
// The end of h nearer point (mode 3: or its midpoint when the point lies in
// the middle third); 0, or 1 when h has no end geometry.
std::int16_t CON_line_PickEndPoint(std::int16_t mode, const ElementHandle& h, const float* point, float* out);

// Sets t0 and t1 of line (normal and offset set) through start point p and
// stores it: mode 1 one end at p and the length asked, 2 both ends at the
// default length from p, 3 centred on p with the whole length asked. 0 when
// stored (h the line), the store's status on failure, or the class 5 or 6
// that ended the asking; q receives the length point.
std::int16_t CON_line_StoreWithLength(std::int16_t mode, const float* placement, float* line, const float* p,
                                      float* q, ElementHandle& h);

// The common tangent of two circles, chosen by the hint points on them (the
// sides the line touches); t0 and t1 are the feet of the centres.
void CON_line_TangentTwoCircles(const float* c1, const float* c2, const float* h1, const float* h2, float* line,
                                Status& status);
// A line through or tangent to two elements: points (1), circles or arcs (3)
// and curves (15), hints on each.
void CON_line_TangentTwoElements(const ElementHandle& e1, const ElementHandle& e2, const float* h1,
                                 const float* h2, float* line, Status& status);
// Tangent from a circle record (radius 0: a point) to curve; the touching
// point on the curve nearest h2.
void CON_line_TangentCircleCurve(const float* circle, const ElementHandle& curve, const float* h1, const float* h2,
                                 float* line, Status& status);
// One interval [ta, tb] of one segment (12 coefficients): the point where
// the tangent from the circle is the curve's tangent.
void CON_line_TangentCircleCurveSpan(const float* circle, const float* h1, const float* coef, float ta, float tb,
                                     float offset, float* point, float* tangent, float& t, Status& status);
// Tangent from point p to curve from segment first round all segments; the
// touching point nearest hint.
void CON_line_TangentPointCurve(const float* p, const ElementHandle& curve, std::int16_t first, const float* hint,
                                float* line, Status& status);
// Cross product of the unit vector from the curve point at t to p with the
// unit tangent there; 0 when p lies on the curve.
double CON_line_PointCurveResidual(const float* p, const float* coef, double t, float offset, float* point,
                                   float* tangent);
// A common tangent of two curves: the touching point on curve 1 nearest h1.
void CON_line_TangentTwoCurves(const ElementHandle& c1, const float* h1, std::int16_t first1,
                               const ElementHandle& c2, const float* h2, std::int16_t first2, float* line,
                               Status& status);
// The point of line at parameter t.
void CON_line_PointAt(float t, const float* line, float* out);
