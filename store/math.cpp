#include "store/math.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "store/tol.h"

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

std::int16_t MS_math_IntPowerInt(std::int16_t a, std::int16_t n) {
    if (a == 0) return 0;
    // 16-bit arithmetic wraps; the products are kept in 16 bits at each step.
    auto mul = [](std::int32_t x, std::int32_t y) {
        return static_cast<std::int32_t>(static_cast<std::int16_t>(static_cast<std::uint16_t>(
            static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(y))));
    };
    std::int32_t x = a;
    std::int32_t k = n;
    if (k < 0) {
        x = 1 / x;
        k = -k;
    }
    std::int32_t result = (k % 2 != 0) ? x : 1;
    while (k >= 2) {
        k /= 2;
        x = mul(x, x);
        if (k % 2 != 0) result = mul(result, x);
    }
    return static_cast<std::int16_t>(result);
}

namespace {
constexpr double kPi = 3.14159265358979323846;

std::int16_t clampWord(double v) {
    if (!(v == v)) return 0;
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<std::int16_t>(v);
}

void degreesToFields(double degrees, std::int16_t dms[3]) {
    double whole = std::trunc(degrees);
    const double minutes = 60.0 * (degrees - whole);
    double m = std::fabs(std::trunc(minutes));
    const double seconds = 60.0 * (std::fabs(minutes) - m);
    double s = std::fabs(MS_math_RoundToInt(seconds));
    if (s >= 60) {
        s = 0;
        m += 1;
        if (m >= 60) {
            m = 0;
            whole += degrees < 0 ? -1 : 1;
        }
    }
    if (whole == 360 || whole == -360) whole = 0;
    std::int16_t d = clampWord(whole), mm = clampWord(m), ss = clampWord(s);
    if (d == 0 && degrees < 0) {
        mm = static_cast<std::int16_t>(-mm);
        if (mm == 0) ss = static_cast<std::int16_t>(-ss);
    }
    dms[0] = d;
    dms[1] = mm;
    dms[2] = ss;
}
}  // namespace

void MS_math_ConvertAngleDMS(std::int16_t mode, float& radians, float& degrees, std::int16_t dms[3]) {
    if (mode < 1 || mode > 5) return;
    if (mode == 3) {
        const int d = dms[0], m = dms[1], s = dms[2];
        const int am = std::abs(m), as = std::abs(s);
        double total;
        if (d > 0) total = 3600.0 * d + 60.0 * am + as;
        else if (d < 0) total = 3600.0 * d - 60.0 * am - as;
        else if (m > 0) total = 60.0 * m + as;
        else if (m < 0) total = 60.0 * m - as;
        else total = s;
        if (d != 0) dms[1] = clampWord(am);
        if (d != 0 || m != 0) dms[2] = clampWord(as);
        degrees = static_cast<float>(total / 3600.0);
        radians = static_cast<float>(double{degrees} * kPi / 180.0);
        return;
    }
    if (mode == 1 || mode == 4) {
        double deg = double{radians} * 180.0 / kPi;
        const double n = std::trunc(deg + (deg < 0 ? -kDegreeRounding : kDegreeRounding));
        if (std::fabs(n - deg) < kDegreeSnap) deg = n;
        degrees = static_cast<float>(deg);
        degreesToFields(deg, dms);
        if (mode == 4) degrees = static_cast<float>(std::abs(dms[2]));
        return;
    }
    radians = static_cast<float>(double{degrees} * kPi / 180.0);
    degreesToFields(degrees, dms);
    if (mode == 5) radians = static_cast<float>(std::abs(dms[2]));
}
