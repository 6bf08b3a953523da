// store/tol.cpp — the drawing scale and the geometric tolerances derived from it.
#include "store/tol.h"

#include <cmath>

float DrawingScale = 1.0f;
float DistanceTolerance = kDistanceFactor;
float SquaredDistanceTolerance = kDistanceFactor * kDistanceFactor;
float AngleTolerance = kAngleStart;
float ParameterTolerance = 1e-4f;
float TurningTolerance = kTurningStart;
std::int16_t PreciseIntersection = 1;
GeometryToleranceRecord GeometryTolerances;

namespace {
// The record before the first MS_tol_SetTolerances.
const bool kInitialised = (MS_tol_SetTolerances(1e-3, 1e-4, 1e-3), true);
}  // namespace

void MS_tol_SetScale(float scale) {
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0f;
    const double change = DrawingScale > 0 ? static_cast<double>(scale) / DrawingScale : 1.0;
    DrawingScale = scale;
    DistanceTolerance = scale * kDistanceFactor;
    SquaredDistanceTolerance = DistanceTolerance * DistanceTolerance;
    const GeometryToleranceRecord g = GeometryTolerances;
    MS_tol_SetTolerances(g.length * change, g.angle, g.third);
}

void MS_tol_Reset() {
    DrawingScale = 1.0f;
    DistanceTolerance = kDistanceFactor;
    SquaredDistanceTolerance = kDistanceFactor * kDistanceFactor;
    AngleTolerance = kAngleStart;
    ParameterTolerance = 1e-4f;
    TurningTolerance = kTurningStart;
    PreciseIntersection = 1;
    (void)kInitialised;
    MS_tol_SetTolerances(1e-3, 1e-4, 1e-3);
}

bool MS_tol_Parallel(double ax, double ay, double bx, double by) {
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (!(la > 0) || !(lb > 0) || !std::isfinite(la) || !std::isfinite(lb)) return true;
    // Each unit vector on its own: the product of the lengths may overflow.
    const double cross = (ax / la) * (by / lb) - (ay / la) * (bx / lb);
    return std::fabs(cross) <= std::sin(static_cast<double>(AngleTolerance));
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
