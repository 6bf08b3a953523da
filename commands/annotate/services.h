// commands/annotate/services.h — what the annotation commands ask of the
// construction commands, which lie above this folder: the mirror of a
// non-annotation element and of a point, the distance between two elements. Set once at start-up
// (apps/kvdraft/wire.cpp); each entry has a default that does nothing harmful.
#pragma once

#include <cstdint>
#include <string>

#include "common/types.h"

struct AnnotateServices {
    using Fn = void(std::int16_t mode, const float* placement, const ElementHandle& h, ElementHandle& result,
                    Status& status);
    // Mirrors element h about the placement {tx, ty, cos, sin, scale} whose
    // x axis is the mirror line: mode 0 in place, 1 as a copy (result),
    // -2 and -1 the same for a member of an annotation. The default mirrors
    // nothing (result = h) and answers 1.
    void (*mirrorElement)(std::int16_t mode, const float* placement, const ElementHandle& h, ElementHandle& result,
                          Status& status);
    // Mirrors a point (mode 1) or a direction (mode 2) through the same
    // placement. The default hands the point back unchanged.
    void (*mirrorPoint)(std::int16_t mode, const float* placement, const float* in, float* out);
    // The shortest distance between two picked elements and its end points
    // (status 0); the picks are where they were indicated. The default
    // answers 3 (a pair not handled).
    void (*elementDistance)(const ElementHandle& e1, const ElementHandle& e2, const float* pick1, const float* pick2,
                            float& value, float* p1, float* p2, Status& status);
    // Empties the member list of h (each member also forgets h). The
    // default leaves the members as they are.
    void (*detachMembers)(const ElementHandle& h);
    // The search along a ';'-separated directory list (mode 0: 0 when an
    // entry exists). The default finds nothing (1).
    // Draws the whole display again (the default draws the current container).
    void (*refreshAll)();
    std::int16_t (*searchPath)(std::int16_t mode, std::string& fullName, const std::string& list,
                               const std::string& fileName);
};
AnnotateServices& ANN_services();
