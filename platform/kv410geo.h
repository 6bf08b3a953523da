// platform/kv410geo.h — the geometry calls of the outside model store
// (KV410U01) that the fills and hatching of the display service use:
// crossings of lines, arcs and circles, vectors and axis transforms. Lines
// are {nx, ny, c, t0, t1} (the point of parameter t is (c nx + t ny,
// c ny - t nx)); arcs and circles {cx, cy, r, a0, a1} (the point at angle a
// is (cx + r cos a, cy + r sin a)); axis systems {origin x, origin y,
// direction x, direction y, scale}.
#pragma once

#include <cstdint>

extern "C" {
// The crossing of two lines, each bounded by its parameters; a crossing at
// an end of the second line counts when the line's other end lies on the
// positive side of the first (so two lines meeting there count once). 0 and
// the point, 1 no crossing within them, 2 parallel.
int C_intsc_lnxln2(const double line1[5], const double line2[5], double point[2]);
// The crossings of a line with an arc: 0 both points (first, second along
// the line), -1 only the first lies on the arc, -2 only the second, 2 none.
// A tangent gives the touching point twice.
int C_intsc_lnxcr3(const double line[5], const double arc[5], double p1[2], double p2[2]);
// The crossings of an unbounded line {nx, ny, c} with a whole circle: 0 and
// both points, 2 none.
int C_intsc_lnxcr2(const double line[3], const double circle[5], double p1[2], double p2[2]);
// The crossings of a line with the conic element h (type 15: chains of
// cubic or rational segments between the parameters of its header, a
// closed chain wrapping round, point lists, offset curves), in the curve's
// order, ten a call: call `segment` (0, 1, ...) hands on crossings
// 10 segment .. 10 segment + 9 in points (x, y pairs) and their number in
// count, and answers 1 when more follow, else 0. A crossing at the end of
// a step counts by the side of the step's other end, as lines do.
int C_intsc_lnxrp3(const double line[5], const std::int32_t h[2], int segment, double* points, int* count);
void C_geom_v2add(const double a[2], const double b[2], double out[2]);
// The unit vector of v (a zero vector stays zero): 0, or 1 for a zero vector.
int C_geom_v2norm(const double v[2], double out[2]);
// A vector turned by an axis system's direction (no origin, no scale).
void C_geom_t2dvc(const double axis[5], const double in[2], double out[2]);
// A point carried from axis system A into axis system B.
void C_geom_dtabc(const double a[5], const double b[5], double point[2]);
// A direction carried from A into B (the first two reals of v changed).
void C_geom_dabc(const double a[5], const double b[5], double v[2]);
}
