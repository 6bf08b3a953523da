// hostx/geom.h — small line and arc helpers of the exchange on the store's
// LinePayload {nx, ny, c, t0, t1} and CirclePayload {cx, cy, r, a0, a1}.
#pragma once

// The point of the line at parameter t: (c nx + t ny, c ny - t nx).
void HX_geom_LinePoint(double t, const float line[5], float out[2]);
// The parameter of a point along the line: ny x - nx y.
double HX_geom_LineParameter(const float p[2], const float line[5]);
// t0 > t1: all five values change sign (the same line, run the other way).
void HX_geom_OrientLine(float line[5]);
void HX_geom_CirclePoint(double angle, const float circle[5], float out[2]);
// 1 when t lies between t0 and t1 of the line, in either order.
int HX_geom_InRange(double t, const float line[5]);
// The angle from the centre to the point, raised by whole turns to be
// non-negative; 0 for the centre itself.
double HX_geom_AngleAbout(const float p[2], const float circle[5]);
// Both angles into one turn, then a1 raised by a turn while not above a0.
void HX_geom_NormalizeArcAngles(float arc[5]);
// 1 when the angle, brought into range by whole turns, lies within the arc.
int HX_geom_AngleInArc(double angle, const float arc[5]);
// The edges of the text box crossing the line: the last crossing within its
// edge whose parameter c is nearer to t1 than t0 is becomes t0; then the
// range ascending.
void HX_geom_ClipLineToBox(const float edges[4][5], float line[5]);
// The line through two points in doubles; below the length threshold the
// line {1, 0, x0, -y0, -y1}.
void HX_geom_LineThroughPoints(const double p0[2], const double p1[2], double line[5]);
