// store/math.cpp — rounding of reals, integer powers and conversions between radians, degrees
// and degree-minute-second fields.
#include "store/math.h"

#include <algorithm>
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
constexpr double kDmsPi = 3.14159265358979323846;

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
        radians = static_cast<float>(double{degrees} * kDmsPi / 180.0);
        return;
    }
    if (mode == 1 || mode == 4) {
        double deg = double{radians} * 180.0 / kDmsPi;
        const double n = std::trunc(deg + (deg < 0 ? -kDegreeRounding : kDegreeRounding));
        if (std::fabs(n - deg) < kDegreeSnap) deg = n;
        degrees = static_cast<float>(deg);
        degreesToFields(deg, dms);
        if (mode == 4) degrees = static_cast<float>(std::abs(dms[2]));
        return;
    }
    radians = static_cast<float>(double{degrees} * kDmsPi / 180.0);
    degreesToFields(degrees, dms);
    if (mode == 5) radians = static_cast<float>(std::abs(dms[2]));
}

namespace {
constexpr double kTinyBound = 1e-30;
constexpr double kHalfPi = 1.5707964f;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

// The angle reduced into (-360, 360) and its exact values at the quarter turns.
double Reduce(double a) { return std::fmod(a, 360.0); }
bool At(double a, double v) { return a == v; }
}  // namespace

double MS_math_IntPower(double x, std::int16_t n) {
    if (x == 0.0) return 0.0;
    std::int32_t m = n;
    if (m < 0) {
        x = 1.0 / x;
        m = -m;
    }
    double result = (m & 1) ? x : 1.0;
    while (m >= 2) {
        m /= 2;
        x *= x;
        if (m & 1) result *= x;
    }
    return result;
}

float MS_math_Angle2(double y, double x) {
    if (std::fabs(x) < kTinyBound) {
        if (std::fabs(y) < kTinyBound) return 0.0f;
        return static_cast<float>(y > 0 ? kHalfPi : -kHalfPi);
    }
    const double a = std::atan(y / x);
    if (x >= 0) return static_cast<float>(a);
    return static_cast<float>(y > 0 ? a + kPi : a - kPi);
}

void MS_math_EvalFunction(std::int16_t index, const std::int16_t& nargs, const double* args, double& result) {
    result = 0.0;
    const int n = nargs;
    if (n < 1 || !args) return;
    const double x = args[0];
    double r = 0.0;
    switch (index) {
    case 1: {
        const double a = Reduce(x);
        if (At(a, 0) || At(a, 180) || At(a, -180)) r = 0;
        else if (At(a, 90) || At(a, -270)) r = 1;
        else if (At(a, 270) || At(a, -90)) r = -1;
        else r = std::sin(a * kDegree);
        break;
    }
    case 2: {
        const double a = Reduce(x);
        if (At(a, 0)) r = 1;
        else if (At(a, 90) || At(a, -90) || At(a, 270) || At(a, -270)) r = 0;
        else if (At(a, 180) || At(a, -180)) r = -1;
        else r = std::cos(a * kDegree);
        break;
    }
    case 3: {
        const double a = Reduce(x);
        if (At(a, 0) || At(a, 180) || At(a, -180)) r = 0;
        else if (At(a, 90) || At(a, -270)) r = 1.0e10;
        else if (At(a, 270) || At(a, -90)) r = -1.0e10;
        else r = std::tan(a * kDegree);
        break;
    }
    case 4: r = (n >= 2 ? MS_math_Angle2(args[1], x) : std::atan(x)) / kDegree; break;
    case 5: r = std::fabs(x); break;
    case 6:
        r = x;
        for (int i = 1; i < n; ++i) r = std::max(r, args[i]);
        break;
    case 7:
        r = x;
        for (int i = 1; i < n; ++i) r = std::min(r, args[i]);
        break;
    case 8: {
        if (n != 3) return;
        const double a = args[0], b = args[1], c = args[2];
        r = b < a ? std::max(std::min(a, c), b) : std::min(std::max(a, c), b);
        break;
    }
    case 9: r = x > 1 ? 90 : x < -1 ? -90 : std::asin(x) / kDegree; break;
    case 10: r = x > 1 ? 0 : x < -1 ? -180 : std::acos(x) / kDegree; break;
    case 11:
        if (std::fabs(x) > kMathLibraryLimit || x < 0) return;
        r = std::sqrt(x);
        break;
    case 12:
        if (std::fabs(x) > kMathLibraryLimit || x <= 0) return;
        r = std::log(x);
        break;
    case 13:
        if (std::fabs(x) > 680) return;  // e^x stays finite in a double below this
        r = std::exp(x);
        break;
    default: return;
    }
    result = std::isfinite(r) ? r : 0.0;
}
