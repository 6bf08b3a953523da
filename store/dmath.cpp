// store/dmath.cpp — the small numeric helpers of the geometry and the note layout.
#include "store/dmath.h"

double DSP_math_MaxDouble(double a, double b) { return a > b ? a : b; }
double DSP_math_MinDouble(double a, double b) { return a < b ? a : b; }
