// commands/construct/geom_viewext.h — the two points farthest apart of a curve
// (type 15) or polyline (type 21) that its view shows as a straight line:
// the ends of that line as it is seen. A callback for the command data's
// table of element callbacks, a table of data the program does not have:
// nothing in the program calls it.
#pragma once

#include <cstdint>

#include "common/types.h"

// 0 when h is not of type 15 or 21 or is not straight on the sheet; else
// CON_geom_ExtremesAcross's result (1 or 2) with first and second filled.
std::int16_t CON_geom_StraightCurveExtremes(const ElementHandle& h, const std::int16_t typeSub[2], float first[2],
                                            float second[2]);

// The points of element h where cross(p, point) is least (minimum) and
// greatest (maximum), p being the sheet direction of the model direction
// n seen through matrix and placement: 1 for a point, or a line along p
// (within the distance tolerance); 2 for two extreme points; 0 for a type
// it does not handle. Arcs give the two points whose tangent runs along p,
// each replaced by the nearer end when it lies outside the arc. mode 1
// takes every segment of a polyline, others only the one nearest the
// current locator position.
std::int16_t CON_geom_ExtremesAcross(int mode, const float n[3], const float matrix[12], const std::int16_t typeSub[2],
                                     const ElementHandle& h, const float placement[5], const float direction[2],
                                     float minimum[2], float maximum[2]);
