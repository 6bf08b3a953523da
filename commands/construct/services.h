// commands/construct/services.h — what the construction commands ask of the
// program around them: the annotation commands' mirror of an element and
// the outline element of their fence, which lie beside this folder. Set once at start-up (apps/kvdraft/wire.cpp);
// each entry has a default that does nothing harmful.
#pragma once

#include <cstdint>

#include "common/types.h"

struct ConstructServices {
    // Mirrors element h about a mirror axis (seven reals: the placement
    // {tx, ty, cos, sin, scale} of the axis, its angle and a scaled angle):
    // copy 0 in place, 1 as a copy (result). Status 0 done; the default
    // mirrors nothing and answers 1.
    void (*mirrorElement)(std::int16_t copy, const float* axis, const ElementHandle& h, ElementHandle& result,
                          Status& status);
    // Mirrors dimension h (a dimension of the annotation commands that
    // depends on a mirrored curve) about the same axis, copy as above.
    // The default mirrors nothing and answers 1.
    void (*mirrorDimension)(std::int16_t copy, const float* axis, const ElementHandle& h, ElementHandle& result,
                            Status& status);
    // The outline element the fence option keeps while a fence is drawn
    // ({0, 0} when none, the default).
    ElementHandle (*fenceOutline)();
};
ConstructServices& CON_services();
