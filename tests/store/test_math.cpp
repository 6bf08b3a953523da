/*
 * Checks the numeric helpers on their edge cases: rounding, integer powers, the two-argument angle
 * and the functions chosen by index. Input outside a function's domain is expected to give a
 * fixed, finite result and not an error.
 */
#include "store/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The integer result is held at the limits of 32 bits, so 1e12 gives the largest value, whereas
// the double result keeps 1e12. NaN gives 0.
TEST(MathRounding, HalfAwayFromZero) {
    struct Case { double x; double real; std::int32_t whole; };
    const Case cases[] = {
        {2.5, 3, 3}, {-2.5, -3, -3}, {2.49, 2, 2}, {-2.49, -2, -2}, {0.0, 0, 0}, {-0.4, 0, 0},
        {1e12, 1e12, std::numeric_limits<std::int32_t>::max()},
        {-1e12, -1e12, std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(MS_math_RoundToInt(c.x), c.real);
        EXPECT_EQ(MS_math_RoundHalfAway(c.x), c.whole);
    }
    EXPECT_EQ(MS_math_RoundHalfAway(std::nan("")), 0);
    EXPECT_EQ(MS_math_RoundIntToInt(-17), -17);
}

TEST(MathPowersAndAngles, IntPowerAngle2AndTheBuiltInFunctions) {
    EXPECT_EQ(MS_math_IntPower(2, -3), 0.125);
    EXPECT_EQ(MS_math_IntPower(-2, 3), -8);
    EXPECT_EQ(MS_math_IntPower(7.5, 0), 1.0);
    EXPECT_EQ(MS_math_IntPower(3, 5), 243);
    EXPECT_EQ(MS_math_IntPower(0, -2), 0) << "a zero base is no division";
    // The angle for (0, -1) is minus pi, where std::atan2 with a positive zero gives plus pi.
    EXPECT_EQ(MS_math_Angle2(0, -1), -3.14159265358979323846f);
    EXPECT_EQ(MS_math_Angle2(1, 0), 1.5707964f);
    EXPECT_EQ(MS_math_Angle2(-1, 0), -1.5707964f);
    EXPECT_EQ(MS_math_Angle2(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(MS_math_Angle2(1, -1), 3 * 3.14159265f / 4);
    struct Case { std::int16_t index; std::vector<double> args; double result; };
    // The angles are in degrees. A tangent at 90 is capped at 1e10, arguments of arc functions are
    // cut to the range -1 to 1, and the root of -1 gives 0. Function 8 picks the middle one of
    // three values, and gives 0 for two.
    const Case cases[] = {
        {1, {180}, 0}, {1, {-90}, -1}, {1, {450}, 1}, {2, {90}, 0}, {2, {-180}, -1}, {2, {0}, 1},
        {3, {90}, 1e10}, {3, {-90}, -1e10}, {3, {180}, 0}, {4, {1, 1}, 45}, {4, {1}, 45},
        {5, {-2}, 2}, {6, {1, 7, 3}, 7}, {7, {4, 2, 9}, 2}, {8, {1, 5, 3}, 3}, {8, {9, 1, 4}, 4},
        {8, {1, 2}, 0}, {9, {2}, 90}, {9, {-2}, -90}, {10, {2}, 0}, {10, {-2}, -180},
        {11, {16}, 4}, {11, {-1}, 0}, {12, {0}, 0}, {13, {0}, 1}, {14, {1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        double r = -99;
        const std::int16_t n = static_cast<std::int16_t>(c.args.size());
        MS_math_EvalFunction(c.index, n, c.args.data(), r);
        EXPECT_NEAR(r, c.result, 1e-5);  // arc tangents pass through a 32-bit angle
    }
}

}  // namespace
