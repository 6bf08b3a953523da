#include "store/tol.h"

#include <cmath>

float DrawingScale = 1.0f;
float DistanceTolerance = kDistanceFactor;
float SquaredDistanceTolerance = 1e-6f;
float ParameterTolerance = 1e-4f;
float TurningTolerance = kDistanceFactor * kTurningFactor;
std::int16_t PreciseIntersection = 1;
GeometryToleranceRecord GeometryTolerances;

namespace {
// The record before the first MS_tol_SetTolerances.
const bool kInitialised = (MS_tol_SetTolerances(1e-3, 1e-4, 1e-3), true);
}  // namespace

void MS_tol_SetScale(float scale) {
    DrawingScale = scale;
    DistanceTolerance = scale * kDistanceFactor;
    TurningTolerance = DistanceTolerance * kTurningFactor;
}

void MS_tol_Reset() {
    DrawingScale = 1.0f;
    DistanceTolerance = kDistanceFactor;
    SquaredDistanceTolerance = 1e-6f;
    ParameterTolerance = 1e-4f;
    TurningTolerance = kDistanceFactor * kTurningFactor;
    PreciseIntersection = 1;
    (void)kInitialised;
    MS_tol_SetTolerances(1e-3, 1e-4, 1e-3);
}

std::int16_t MS_tol_SetTolerances(double length, double angle, double third) {
    GeometryToleranceRecord& g = GeometryTolerances;
    g.length = length;
    g.lengthSq = length * length;
    g.lengthF1 = length * kTolF1;
    g.lengthSqF2 = g.lengthSq * kTolF2;
    g.angle = angle;
    g.cosAngle = std::cos(angle);
    g.sinAngle = std::sin(angle);
    g.third = third;
    g.thirdSq = third * third;
    g.point = length * kTolF3;
    g.pointSq = g.point * g.point;
    return length > kTolMinLength && angle > kTolF2 && third > kTolF2 ? 1 : 0;
}
