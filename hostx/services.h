// hostx/services.h — what the host exchange asks of the commands above it:
// the rebuild of a dimension's geometry and text after its points are read
// in, and two read-outs of curves (an elliptic arc's parameters, a curve's
// length between two positions). Set once at start-up (apps/kvdraft/wire.cpp);
// each entry has a default that does nothing harmful (nothing rebuilt, status
// 1, length 0), so the exchange and its tests work without the program.
#pragma once

#include <cstdint>

#include "common/types.h"

struct HostxServices {
    // The dimension's lines, arrows and text placed again from its points;
    // point is its text position, old the position before (mode 1 the
    // placement of a read dimension). Status 0 rebuilt.
    void (*dimRebuild)(std::int16_t mode, const ElementHandle& dim, float point[2], float old[2], Status& status);
    // Only its geometry, or only its text (parts a and b), built again.
    void (*dimRegenerateGeometry)(std::int16_t mode, const ElementHandle& dim, Status& status);
    void (*dimRegenerateText)(std::int16_t mode, const ElementHandle& dim, std::int16_t a, std::int16_t b,
                              Status& status);
    // The kConicArcReals parameters of an elliptic arc stored as a curve
    // (store/geom.h); status 0 found.
    void (*arcParameters)(const ElementHandle& h, double angles, float* out, Status& status);
    // The length of curve h from (segment a, parameter a) to (segment b,
    // parameter b); 0 for anything but a curve.
    float (*curveLength)(const ElementHandle& h, std::int16_t segA, double parA, std::int16_t segB, double parB);
};
HostxServices& HX_services();
