// commands/construct/pts.h — points along elements and points from
// elements for command 1: the stretch of a line, arc, curve or polyline
// between two picks, points at a spacing along it (each with an optional
// symbol instance turned to the element), the curve position at an arc
// length, and the point of a picked point-like element.
//
// Positions: a line by its line parameter, an arc by its angle (radians), a
// curve by a segment number and the parameter 0..1 within it, a polyline by
// a segment index (1..n - 1) and the distance from the segment's start.
#pragma once

#include <cstdint>

#include "common/types.h"

struct PtsStretch {
    float length = 0;             // along the element
    float start = 0;              // the start position (parameter, angle or distance)
    std::int16_t direction = 1;   // +1 towards higher positions, -1 lower
    std::int16_t closed = 0;      // 0 open, 1 part of a closed element, 2 all of it
    std::int16_t startSegment = 0;  // curves and polylines: the start's segment
};

// The stretch from p1 to p2 of element h of the type given (2, 3, 15, 16
// or 21); on closed elements the way through p3. Status 0, or 1 for another
// type or a pick that cannot be put on the curve.
void CON_pts_Interval(const ElementHandle& h, std::int16_t type, const float* p1, const float* p2, const float* p3,
                      PtsStretch& stretch, Status& status);

// Stores points every |spacing| along the stretch from its start, and with
// a listed container index (1..) an instance of that container at each, of
// scale `scale` (1 when not above zero) turned to the element's direction.
// lastDistance = the distance of the last point from the start. Status 0,
// 1 another type, 2 spacing below the distance tolerance, 3 an open curve
// ended early, 4 the store is full.
void CON_pts_PlaceAlong(std::int16_t container, float scale, const ElementHandle& h, std::int16_t type,
                        const PtsStretch& stretch, float spacing, float& spacingOut, float& lastDistance,
                        Status& status);

// The same with the first point at distance `first` from the start (the
// rest of a spacing carried over from the element before it in a chain).
void CON_pts_PlaceAlongFrom(std::int16_t container, float scale, const ElementHandle& h, std::int16_t type,
                            const PtsStretch& stretch, float spacing, float first, float& spacingOut,
                            float& lastDistance, Status& status);

// The position at arc length `distance` from (startSegment, startParam) of
// curve h in the direction given; a closed curve (closed not 0) wraps once.
// Status 0, 1 past the end.
void CON_pts_PositionAtLength(std::int16_t direction, const ElementHandle& h, std::int16_t startSegment,
                              float distance, float startParam, std::int16_t closed, std::int16_t& segment,
                              float& parameter, Status& status);

// The point of a picked point, instance or composite element (and of some
// labels), stored as an invisible point element (pointHandle). Status 0, 1
// no usable point or the store failed, 2 a label's line: both its end
// points are returned (point, second).
void CON_pts_ElementPoint(const ElementHandle& h, ElementHandle& pointHandle, float* point, float* second,
                          Status& status);

// A point derived from base point B (model units) and stored: the midpoint
// of B and a picked element's point or an indicated position, B moved by
// typed offsets (dx, dy) of the container's frame, or the corner of the
// frame-parallel rectangle of B and a second indicated point. Status 0
// stored, 1 a function key, 2 a command selection (or the end of input),
// 3 the store is full, 4 the picked element gave no point.
void CON_pts_RelativePoint(const float* base, Status& status);
// The offsets typed last (the relative point starts from them) back to 0.
void CON_pts_Reset();

// The arc length of curve h from the start of segment 1 to (segment, t).
float CON_pts_CurveLengthTo(const ElementHandle& h, std::int16_t segment, float t);
