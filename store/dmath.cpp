#include "store/dmath.h"

double DSP_math_MaxDouble(double a, double b) { return a > b ? a : b; }
double DSP_math_MinDouble(double a, double b) { return a < b ? a : b; }
