// commands/annotate/geom.h — the plane helpers of the dimensions: points and
// parameters of lines {nx, ny, c, t0, t1}, angle ranges, the nearer point.
#pragma once

#include <cstdint>

// The parameter of (x, y) on the line: ny x - nx y.
double ANN_geom_LineParameter(const float line[5], const float p[2]);
// The point of parameter t: c n + t (ny, -nx).
void ANN_geom_LinePoint(const float line[5], double t, float p[2]);
// 1 when the angle lies strictly inside the range {a0, a1} (radians, taken
// modulo a turn; a range shorter than the angle tolerance is the full
// circle), else 0; an angle or range that is not finite lies in none.
std::int16_t ANN_geom_AngleInRange(double angle, const float range[2]);
// The same without the full-circle rule.
std::int16_t ANN_geom_AngleInRangeOpen(double angle, const float range[2]);
// out = p or q, whichever is nearer to r (p on a tie).
void ANN_geom_NearerOf(const float p[2], const float q[2], const float r[2], float out[2]);
// dst[i] = -src[i] for n reals (src and dst may be the same).
void ANN_geom_NegateReals(const float* src, float* dst, int n);
// The projections {p.d, q.d} of two points on a unit direction d: status 1
// (out untouched) when d is not of unit length within kUnitTolerance, -1
// when q lies before p along d, else 0.
inline constexpr double kUnitTolerance = 1e-4;
void ANN_geom_SpanOnDirection(const float p[2], const float q[2], const float d[2], float out[2],
                              std::int16_t& status);
// The parameter t of p on the segment from a (0) to b (1), p projected;
// status 1 (t untouched) when a and b lie closer than kShortSegment.
inline constexpr double kShortSegment = 1e-6;
void ANN_geom_SegmentParameter(const float a[2], const float b[2], const float p[2], float& t, std::int16_t& status);
