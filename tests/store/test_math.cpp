#include "store/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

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

}  // namespace
