// commands/construct/mir.h — mirroring of element payloads by element kind,
// for CON_geom_MirrorElement. Not built yet: each leaves the element as it
// is (result = the element) and reports status 1 (not mirrored).
#pragma once

#include <cstdint>

#include "common/types.h"

// Points, lines, arcs and composites of subtypes 5 and 7.
void CON_mir_SimpleElement(std::int16_t copy, const float* placement, const ElementHandle& h, ElementHandle& result,
                           Status& status);
// Curves (type 15) of subtypes 0, 1 and 4.
void CON_mir_Curve(std::int16_t copy, const float* placement, const ElementHandle& h, ElementHandle& result,
                   Status& status);
// Instances (2001) and composites of subtypes 0 to 4 (kind = the subtype).
void CON_mir_PlacedElement(std::int16_t copy, const float* placement, const ElementHandle& h,
                           ElementHandle& result, std::int16_t kind, Status& status);
// Composites of subtype 6.
void CON_mir_MovedShape(std::int16_t kind, std::int16_t copy, const float* placement, const ElementHandle& h,
                        ElementHandle& result, Status& status);
