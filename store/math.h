// store/math.h — rounding of reals half away from zero, integer powers and
// conversions between radians, degrees and degree-minute-second fields.
#pragma once

#include <cstdint>

// x rounded half away from zero, as a real.
double MS_math_RoundToInt(double x);
// x rounded half away from zero, as an integer; values beyond the 32-bit range
// give its nearest end, a NaN gives 0.
std::int32_t MS_math_RoundHalfAway(double x);
// The same rounding applied to an integer: n itself.
std::int32_t MS_math_RoundIntToInt(std::int32_t n);

// a to the power n in 16-bit integer arithmetic (wrapping as 16-bit words
// do); 0 for a = 0; a negative n takes 1 / a in integer division first.
std::int16_t MS_math_IntPowerInt(std::int16_t a, std::int16_t n);

// mode 1: radians to degrees and fields; 2: degrees to radians and fields;
// 3: fields {degrees, minutes, seconds} to degrees and radians; 4 as 1 and
// 5 as 2, then the angle output of the mode's input side receives |seconds|.
// Other modes do nothing. The sign of the angle is on the first non-zero field.
void MS_math_ConvertAngleDMS(std::int16_t mode, float& radians, float& degrees, std::int16_t dms[3]);
