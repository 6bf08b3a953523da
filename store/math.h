// store/math.h — rounding of reals half away from zero, integer powers and
// conversions between radians, degrees and degree-minute-second fields.
#pragma once

#include <cstdint>
#include <numbers>

// A full turn in radians, for every angle range of the geometry.
inline constexpr double kTwoPi = 2 * std::numbers::pi;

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

// x to the integer power n by repeated squaring; a zero base (either sign)
// gives 0 for every n, so that a negative power of 0 is not a division by 0.
double MS_math_IntPower(double x, std::int16_t n);
// The angle of the direction (x, y) in radians, -pi..pi: 0 when both parts are
// below the tiny bound, +-pi/2 (1.5707964) when only x is.
float MS_math_Angle2(double y, double x);

// The built-in functions of typed values, angles in degrees. index 1 sine,
// 2 cosine, 3 tangent (exact at the multiples of 90 degrees, 1e10 for the
// poles), 4 arc tangent of one argument or of the direction (second, first),
// 5 absolute value, 6 largest, 7 smallest, 8 the middle value of three,
// 9 arc sine, 10 arc cosine (arguments beyond +-1 give the end angles),
// 11 square root, 12 natural logarithm, 13 e to the power (11 to 13 only
// within kMathLibraryLimit, else 0). nargs arguments from args; result 0 for
// an unknown index, too few arguments or a result that is not finite.
inline constexpr double kMathLibraryLimit = 1e30;
void MS_math_EvalFunction(std::int16_t index, const std::int16_t& nargs, const double* args, double& result);
