#include "store/tol.h"

float DrawingScale = 1.0f;
float DistanceTolerance = kDistanceFactor;
float SquaredDistanceTolerance = 1e-6f;
float ParameterTolerance = 1e-4f;

void MS_tol_SetScale(float scale) {
    DrawingScale = scale;
    DistanceTolerance = scale * kDistanceFactor;
}

void MS_tol_Reset() {
    DrawingScale = 1.0f;
    DistanceTolerance = kDistanceFactor;
    SquaredDistanceTolerance = 1e-6f;
    ParameterTolerance = 1e-4f;
}
