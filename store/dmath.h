// store/dmath.h — small numeric helpers of the geometry and the note layout.
#pragma once

// The larger of a and b.
double DSP_math_MaxDouble(double a, double b);
// The smaller of a and b.
double DSP_math_MinDouble(double a, double b);
