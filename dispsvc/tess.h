// dispsvc/tess.h — curve tessellation: one segment of a conic or offset
// curve (a cubic from its end points and end tangents, optionally rational)
// or a parameter window of it, turned into device points for the curve
// buffer, which dashes, clips and outputs them. The number of points follows
// the segment's size on the device: 2 for a small or straight one, at most
// 80. Nothing is allocated.
//
// CurveSegment, 12 reals in model units: P0 (0-1), T0 (2-3), the weights w4,
// w5 (4-5), two reals not read (6-7), T1 (8-9), P1 (10-11). Coefficients, 12
// reals: for t^3, t^2, t, 1 a triple (x, y, w).
#pragma once

#include "dispsvc/seg.h"

inline constexpr int kCurveSegmentReals = 12;
inline constexpr int kMaxCurveSteps = 80;

// Position of a segment within its curve.
namespace curvepos {
inline constexpr int first = 0;
inline constexpr int middle = 1;
inline constexpr int last = 2;
inline constexpr int only = 3;
}  // namespace curvepos

// The dash state a curve carries from segment to segment, and the step
// count and step the offset tessellation keeps for the next call.
struct TessState {
    DashState dash;
    int offsetSteps;
    double offsetStep;
};
extern TessState TESSSTATE;
void SSR_tess_Reset();

// Each returns 1 when the curve output reported a visible segment (pick
// mode: at the first hit, which ends the call and leaves the hit's curve
// position in ATNDT), else 0. The segment is converted to device units in
// place.
int SSR_ssr_TessellateConic(double seg[12], double tStart, double tEnd, int position);
int SSR_ssr_TessellateCubic(double seg[12], double tStart, double tEnd, int position);
// cusp: 0 none, 1 the curve turns back at its end, 2 at its start; delta the
// offset in device units.
int SSR_ssr_TessellateOffsetSegment(int cusp, int rational, int position, double seg[12], double tStart,
                                    double tEnd, double delta);

void SSR_ssr_SegmentCoefficients(const double seg[12], double coef[12]);
void SSR_ssr_EvalRationalSegment(double t, const double coef[12], double delta, double out[2]);
void SSR_ssr_EvalCubicSegment(double t, const double coef[12], double delta, double out[2]);
// Control polygons of four points {x0, y0, ... x3, y3}.
void SSR_ssr_HermiteControlPolygon(const double p0[2], const double p1[2], const double t0[2], const double t1[2],
                                   double out[8]);
void SSR_ssr_CubicControlPolygon(const double p0[2], const double p1[2], const double t0[2], const double t1[2],
                                 double out[8]);
// Where B lies along the line A-X beside X: 1 A at X, 2 B square to it, 0 B
// on the other side of X than A, 4 B no farther from X than A, else 3.
int SSR_ssr_ClassifyAlongLine(const double a[2], const double x[2], const double b[2]);
// Points of a segment from its polygon: 2 up to 80.
int SSR_ssr_StepCount(const double polygon[8]);
