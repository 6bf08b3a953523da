// commands/inquire/geom.h — geometry read-outs that other subsystems call
// too: the length of a curve between two positions and the centre, axes
// and angles of an elliptic arc stored as a curve.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "store/geom.h"

// kConicArcReals (store/geom.h) gives the layout of the arc parameters.

// The length of curve h (type 15) from (segment a, parameter a) to
// (segment b, parameter b), running past the curve's end when b comes
// before a; 0 for other types.
float INQ_geom_CurveLength(const ElementHandle& h, std::int16_t segA, double parA, std::int16_t segB, double parB);
// The parameters of an elliptic arc; with angles 0 only the centre and both
// axes are written. status 0; 1 not a type-15 subtype-1 curve or no axis.
void INQ_geom_ArcParameters(const ElementHandle& h, double angles, float* out, Status& status);

// The shoulder of a conic span given by its end rows: pos = {P0, -, w0, P1,
// -, w2} (points and end weights), der = {D0, -, w0', D1, -, w2'} (end
// derivatives and weight derivatives, w0' = 2 (w1 - w0)). The span is the
// rational quadratic over P0, the apex A of the end tangents and P1 with
// weights w0, w1, w2; point = where it crosses the line from the chord
// midpoint M through A. status 0; 1 when the tangents are parallel, A lies
// at M, the crossing is no root in (0, 1), or it lies within
// kShoulderMiddle of 1/2 (the span is symmetric already).
void INQ_geom_ShoulderOfSpan(const double pos[8], const double der[8], double point[2], Status& status);

// The radius of curvature of curve h (type 15, 16) at parameter t of
// segment (from 1). For an offset curve (subtype 2) the base curve's radius
// at the foot of ref is taken and the offset added on the side away from
// the centre of curvature (subtracted towards it). onCurve and located are
// the positions of the pick (kept for the callers' record). status 0 radius
// written; 1 the curve is straight there (or the segment cannot be read);
// an offset curve passes on the status of the foot's search.
void INQ_geom_CurveMeasure(const ElementHandle& h, std::int16_t segment, double t, const float* ref,
                           const float* onCurve, const float* located, float& radius, Status& status);

// The window test of an arc: the half-extent constant (the window's size
// pair times its scale is its full width and height), the sweep factor
// (arcs sweeping less than Rw / r times it are walked whole) and the least
// half angle of the part facing the window.
inline constexpr double kCircleHalfExtent = 0.5;
inline constexpr double kCircleSweepFactor = 2.0;
inline constexpr double kCircleLeastHalfAngle = 0.2;
// The visible part of arc {cx, cy, r, a0, a1} in the graphics window of the
// current screen-menu button: a radius of 0 leaves status untouched; else
// status 0, then 1 when some of the arc is visible, with the part in
// VISIBLEPART (commands/edit/vis.h).
void INQ_geom_CircleVisible(const float* circle, Status& status);
