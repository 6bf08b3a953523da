// commands/edit/curve.h — command 5, curves: the six options of the command
// (curves through points, conic arcs, editing, point chains, conversion to
// the through-points form, the curvature graph), the fit of a curve through
// points and its store, the conic constructions, the sampling of curves and
// the graph built from it.
//
// Curve elements (type 15, payload dwords counted from 0, 32-bit reals):
//   CurveHeader (0-3): first span number, start parameter, last span
//     number, end parameter; {1.0, 0.0, n, 1.0} spans the whole curve.
//   Subtypes 0, 1 (through points, Hermite form) and 4 (conic arc): span i
//     (1..n) at dwords 10i - 6 .. 10i + 3: P0, D0, WeightBlock {w0, w0', w1,
//     w1'}, D1; the end point of the last span after them, then the
//     DependentList dword (low word the number of offset curves of the
//     curve, high word the element naming them): 10n + 7 dwords.
//   Subtype 2 (offset curve): dword 4 the offset, word 10 the base curve.
//   Subtype 3 (point chain): the points from dword 4, 2n + 6 dwords.
#pragma once

#include <cstdint>

#include "common/types.h"

// Points of a curve through points and of a point chain, and samples of a
// graph or a conversion.
inline constexpr int kCurveMaxPoints = 200;
// The payload dwords of a through-points curve or conic of n spans.
inline constexpr int EDT_curve_PayloadDwords(int spans) { return 10 * spans + 7; }
// The DependentList of a new curve: no offset curves.
inline constexpr std::uint32_t kNoDependents = 0;

namespace csub {
inline constexpr std::int16_t throughPoints = 0;
inline constexpr std::int16_t hermite = 1;
inline constexpr std::int16_t offset = 2;
inline constexpr std::int16_t pointChain = 3;
inline constexpr std::int16_t conic = 4;
}  // namespace csub

// End conditions of the fit.
namespace fitend {
inline constexpr int free = 0;
inline constexpr int start = 1;  // the start tangent is given
inline constexpr int end = 2;    // the end tangent is given
inline constexpr int both = 3;
inline constexpr int closed = -1;  // the last point is the first
}  // namespace fitend

// The command's shared work area: points (x, y), tangents (x, y), span
// lengths and three work arrays of the fit. Options 1 and 3 fit through it.
struct CurveFitBuffers {
    double points[2 * kCurveMaxPoints] = {};
    double tangents[2 * kCurveMaxPoints] = {};
    double lengths[kCurveMaxPoints] = {};
    double work[3][kCurveMaxPoints] = {};
};
extern CurveFitBuffers CURVEFIT;

// The curve whose graph was built last; it outlives the command.
extern ElementHandle OVERVIEWCURVE;

// Forgets the command's state (tests).
void EDT_curve_ResetState();

// --- The options: *status receives the class of the event that ended them ----
void EDT_curve_ThroughPoints(std::int16_t& status);  // 1
void EDT_curve_Conic(std::int16_t& status);          // 2
void EDT_curve_EditMenu(std::int16_t& status);       // 3 (curve_edit.cpp)
void EDT_curve_PointChain(std::int16_t& status);     // 4
void EDT_curve_Convert(std::int16_t& status);        // 5
void EDT_curve_ShowGraph(std::int16_t& status);      // 6

// Runs editing operation (group, row) on curve h, as the editing menu does:
// *status the class of the event that ended it; 0 and nothing run for a
// key that names no operation.
void EDT_curve_EditDispatch(const ElementHandle& h, std::int16_t group, std::int16_t row, std::int16_t& status);

// --- Fit and store ---------------------------------------------------------------
// The span lengths and the tangent at every point of a curve through n
// points (dim 2: points and tangents are (x, y) pairs), tangents being
// derivatives with respect to the chord length. Given tangents (as
// endCondition says) are read from tangents[0] and tangents[n - 1]; one of
// length 0 counts as not given. Closed curves (fitend::closed) take the
// last point to be the first. err 1 for dim other than 2, fewer than 2 or
// more than kCurveMaxPoints points, two consecutive points that coincide,
// a closed curve of fewer than 3 points, a value that is not finite.
void EDT_curve_SolveTangents(int dim, int n, int endCondition, const double* points, double* work1, double* work2,
                             double* work3, double* tangents, double* lengths, Status& err);
// Stores a curve through n points (2..kCurveMaxPoints) in the layout above
// from the store words given (its type 15 and subtype), header {1.0, 0.0, n - 1, 1.0},
// span i {points[i], lengths[i] tangents[i], {1, 0, 1, 0}, lengths[i]
// tangents[i + 1], points[i + 1]}, DependentList kNoDependents. err 0; 1
// when it cannot be stored or a value does not fit a 32-bit real (nothing
// stored).
void EDT_curve_StoreConstruction(const std::int16_t* spec, int n, const double* points, const double* tangents,
                                 const double* lengths, ElementHandle& h, Status& err);
// The length of temporary tangent markers: the drawing unit times the scale
// of the current window times a fixed factor (40: forty pixels at scale 1).
double EDT_curve_MarkerLength();

// --- Conics (normal angles a0, a1 of the tangent lines at P0 and P1) ----------
// The shoulder point S = M + rho (T - M) for the apex T and chord midpoint
// M; err 1 when the tangents are parallel.
void EDT_curve_ConicShoulder(const double p0[2], const double p1[2], double a0, double a1, double rho, double s[2],
                             Status& err);
// err 0 when q lies inside the tangent triangle P0, T, P1; 1 when a line
// cannot be formed or the tangents are parallel; 2 outside.
void EDT_curve_ConicCheckPoint(const double p0[2], const double p1[2], const double q[2], double a0, double a1,
                               Status& err);
// The point where the conic touches the line {nx, ny, c}; err 1 when the
// construction fails, 2 when the point does not lie between the ends.
void EDT_curve_ConicTangentPoint(const double p0[2], const double p1[2], double a0, double a1, const double line[3],
                                 double s[2], Status& err);
// The span rows of the conic through S: pos {P0, u, b0, P1, u, b2}, der
// {D0, 0, w0', D1, 0, w2'}; passes 2 solves a second time from the arc's
// own shoulder so that b0 = b2. err 1 when the tangents are parallel or
// the weights cannot be solved.
void EDT_curve_ConicFromShoulder(const double p0[2], const double p1[2], const double s[2], double a0, double a1,
                                 double u, int passes, double pos[8], double der[8], Status& err);
// The 17 payload dwords of a conic from its rows.
void EDT_curve_ConicPayload(const double pos[8], const double der[8], float out[17]);
// The shape value of a stored conic: 1 - 2 w0 (payload dword 8).
double EDT_curve_ConicRho(const float payload[17]);
// True for a shape value the conics accept.
bool EDT_curve_RhoInRange(double rho);

// --- Sampling and the graph ---------------------------------------------------------
// Samples curve h span by span for the conversion: points, derivatives and
// the parameter step of each sample (at most kCurveMaxPoints; count 0 when
// the curve is no curve, its range is damaged, or it cannot be sampled in
// that many).
void EDT_curve_SampleForConvert(const ElementHandle& h, int& count, double* points, double* tangents,
                                double* lengths);
// Samples of curve h over its range: arc length, tangent angle (degrees,
// unwrapped) and curvature at perSpan samples a span; 0 when h gives none.
int EDT_curve_SampleCurvature(const ElementHandle& h, int& perSpan, int& count, double* arcLength, double* angle,
                              double* curvature);
// Point, first and second derivative at t of a span in power form (rational
// when its weight coefficients say so); false (nothing written) when the
// weight is below the tolerance there or a result is not finite.
bool EDT_curve_EvalRational(double t, const float power[12], double point[2], double d1[2], double d2[2]);
// The curvature from the derivatives, that of the offset curve at distance
// offset (capped at +-kCurvatureCap near its centre of curvature).
double EDT_curve_Curvature(const double d1[2], const double d2[2], double offset);
// Rounds lo..hi to n intervals of a round step (1, 2 or 5 times a power of
// ten); centre moves the rounded range by whole steps to centre the data.
void EDT_curve_ScaleAxis(int n, double& lo, double& hi, double& step, bool centre);
// Builds the graph of curve h into the current container: mode 0 at size
// 1.0, mode 1 at the current model's scale. 0 when the curve gives no
// samples, else 1.
int EDT_curve_Build(const ElementHandle& h, int mode);
// Builds and shows the graph of h in the overview model; open says whether
// the overview is open (kept across calls). 1 on success.
int EDT_curve_GraphInOverview(const ElementHandle& h, bool& open);
