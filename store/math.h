// store/math.h — rounding of reals half away from zero.
#pragma once

#include <cstdint>

// x rounded half away from zero, as a real.
double MS_math_RoundToInt(double x);
// x rounded half away from zero, as an integer; values beyond the 32-bit range
// give its nearest end, a NaN gives 0.
std::int32_t MS_math_RoundHalfAway(double x);
// The same rounding applied to an integer: n itself.
std::int32_t MS_math_RoundIntToInt(std::int32_t n);
