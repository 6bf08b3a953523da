// commands/construct/mir.h — mirroring of element payloads by element kind,
// for CON_geom_MirrorElement. Each worker takes the mirror placement
// {tx, ty, cos, sin, scale} (its x axis is the mirror line) and a copy flag:
// 0 rewrites the element in place (result = the element), non-zero stores a
// mirrored copy (result = the copy). Status 0 done; 1 not mirrored (a payload
// too short for its kind, a value that is not finite, a copy's values that
// could not be set); else the store's status of a copy that was not made.
#pragma once

#include <cstdint>

#include "common/types.h"

// Points, lines, arcs and composites of subtypes 5 and 7.
void CON_mir_SimpleElement(std::int16_t copy, const float* placement, const ElementHandle& h, ElementHandle& result,
                           Status& status);
// A line's five reals {nx, ny, c, t0, t1} mirrored in place; the ends keep
// their order, so t0 may come out above t1. h and attributes are not used.
void CON_mir_LinePayload(const float* placement, const ElementHandle& h, std::int16_t* attributes, float* line);
// An arc's five reals {cx, cy, r, a0, a1} mirrored in place, and the end
// attributes (attribute words 6 and 7) exchanged in attributes.
void CON_mir_ArcPayload(const float* placement, const ElementHandle& h, std::int16_t* attributes, float* arc);
// The mirrored point of a point element's two reals.
void CON_mir_PointPayload(const float* placement, const ElementHandle& h, std::int16_t* attributes, float* point);
// Curves (type 15) of subtypes 0, 1 and 4, and the offset curves that depend
// on them (their offset changes side).
void CON_mir_Curve(std::int16_t copy, const float* placement, const ElementHandle& h, ElementHandle& result,
                   Status& status);
// Instances (2001) and composites of subtypes 0 to 4 (kind = the subtype).
void CON_mir_PlacedElement(std::int16_t copy, const float* placement, const ElementHandle& h,
                           ElementHandle& result, std::int16_t kind, Status& status);
// Composites of subtype 6: the shape is moved so that the midpoint of its
// points 1 and 3 lands on its mirror image; it is not mirrored.
void CON_mir_MovedShape(std::int16_t kind, std::int16_t copy, const float* placement, const ElementHandle& h,
                        ElementHandle& result, Status& status);
