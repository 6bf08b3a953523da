// commands/inquire/geom.h — geometry read-outs that other subsystems call
// too: the length of a curve between two positions and the centre, axes
// and angles of an elliptic arc stored as a curve.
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

// The length of curve h (type 15) from (segment a, parameter a) to
// (segment b, parameter b), running past the curve's end when b comes
// before a; 0 for other types.
float INQ_geom_CurveLength(const ElementHandle& h, std::int16_t segA, double parA, std::int16_t segB, double parB);
// The parameters of an elliptic arc; with angles 0 only the centre and both
// axes are written. status 0; 1 not a type-15 subtype-1 curve or no axis.
void INQ_geom_ArcParameters(const ElementHandle& h, double angles, float* out, Status& status);
