#include "store/math.h"

#include <cmath>
#include <limits>

namespace {
constexpr double kHalf = 0.5;
}

double MS_math_RoundToInt(double x) { return std::trunc(x >= 0 ? x + kHalf : x - kHalf); }

std::int32_t MS_math_RoundHalfAway(double x) {
    double r = MS_math_RoundToInt(x);
    if (std::isnan(r)) return 0;
    if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

std::int32_t MS_math_RoundIntToInt(std::int32_t n) { return n; }
