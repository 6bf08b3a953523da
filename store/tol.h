// store/tol.h — the drawing scale and the tolerances derived from it.
#pragma once

// The drawing unit of the current drawing or model; 1.0 at start.
extern float DrawingScale;
// DrawingScale times kDistanceFactor: every coincidence, parallelism and
// zero-length test.
extern float DistanceTolerance;
// The duplicate-point tests of the curve queries.
extern float SquaredDistanceTolerance;
// Tolerance on curve span parameters.
extern float ParameterTolerance;

inline constexpr float kDistanceFactor = 0.001f;

// Sets DrawingScale and DistanceTolerance together.
void MS_tol_SetScale(float scale);
// Start values: scale 1.0, distance 0.001, squared distance 1e-6.
void MS_tol_Reset();
