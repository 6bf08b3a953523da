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
