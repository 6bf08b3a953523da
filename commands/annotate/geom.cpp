// commands/annotate/geom.cpp — line points and parameters, angle ranges.
#include "commands/annotate/geom.h"

#include <cmath>

#include "commands/annotate/dimdata.h"
#include "store/geom.h"
#include "store/math.h"

// Computes with lines held as a normal, a distance along it and two further values, and with angle
// ranges, distances and projections. ANN_geom_LineParameter undoes ANN_geom_LinePoint when the
// normal has unit length, since the distance term cancels. Both angle tests go through inRange,
// which first brings its angles into one turn with below. The functions share no state, and
// products are formed in double before results are rounded to float.
double ANN_geom_LineParameter(const float line[5], const float p[2]) {
    return double{line[1]} * p[0] - double{line[0]} * p[1];
}

void ANN_geom_LinePoint(const float line[5], double t, float p[2]) {
    p[0] = static_cast<float>(double{line[2]} * line[0] + t * line[1]);
    p[1] = static_cast<float>(double{line[2]} * line[1] - t * line[0]);
}

namespace {

// An angle taken into [0, 2 pi) by remainder: a stored angle of any size
// ends there at once (adding turns to a huge one would change nothing).
double below(double a) {
    // fmod keeps the sign of its first operand, so -1 stays -1 and the next line lifts it to about
    // 5.283.
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

std::int16_t inRange(double angle, const float range[2], bool fullCircleRule) {
    if (!std::isfinite(angle) || !std::isfinite(range[0]) || !std::isfinite(range[1])) return 0;
    const double a0 = below(range[0]);
    double a1 = below(range[1]);
    // An end beyond the first turn lies at the turn's end, not at its start.
    if (a1 == 0 && range[1] > 0) a1 = kTwoPi;
    double a = below(angle);
    if (fullCircleRule && std::fabs(a1 - a0) < dimk::kAngleTolerance) a1 = a0 + kTwoPi;
    // The range crosses angle zero. For {6.0, 0.5} the angle 0.2 becomes 6.483 and the end 6.783,
    // so it lies inside; 3.0 is not lifted and fails against the start.
    if (a1 < a0) {
        if (a < a1) a += kTwoPi;
        a1 += kTwoPi;
    }
    return a0 < a && a < a1 ? 1 : 0;
}

}  // namespace

std::int16_t ANN_geom_AngleInRange(double angle, const float range[2]) { return inRange(angle, range, true); }

std::int16_t ANN_geom_AngleInRangeOpen(double angle, const float range[2]) { return inRange(angle, range, false); }

void ANN_geom_NearerOf(const float p[2], const float q[2], const float r[2], float out[2]) {
    // The preset 1 and the test for 2 below make p the result unless the call reports q.
    std::int16_t which = 1;
    MS_geom_NearerPoint(p, q, r, which);
    const float* w = which == 2 ? q : p;
    out[0] = w[0];
    out[1] = w[1];
}

void ANN_geom_NegateReals(const float* src, float* dst, int n) {
    for (int i = 0; i < n; ++i) dst[i] = -src[i];
}

void ANN_geom_SpanOnDirection(const float p[2], const float q[2], const float d[2], float out[2],
                              std::int16_t& status) {
    const double dd = double{d[0]} * d[0] + double{d[1]} * d[1];
    // The squared length is tested, so the length itself may be off by only about half the
    // tolerance. The negated comparison also sends a NaN direction to status 1.
    if (!(std::fabs(dd - 1.0) <= kUnitTolerance)) {
        status = 1;
        return;
    }
    const double a = double{p[0]} * d[0] + double{p[1]} * d[1];
    const double b = double{q[0]} * d[0] + double{q[1]} * d[1];
    out[0] = static_cast<float>(a);
    out[1] = static_cast<float>(b);
    // The order is judged on the doubles, before rounding; with -1 both projections are still
    // written.
    status = b < a ? -1 : 0;
}

void ANN_geom_SegmentParameter(const float a[2], const float b[2], const float p[2], float& t, std::int16_t& status) {
    const double dx = double{b[0]} - a[0], dy = double{b[1]} - a[1];
    const double l2 = dx * dx + dy * dy;
    if (!(std::sqrt(l2) >= kShortSegment)) {
        status = 1;
        return;
    }
    // Not clamped: from (0, 0) to (4, 0), the point (1, 3) gives 4 / 16 = 0.25 and (6, 0) gives
    // 1.5.
    t = static_cast<float>(((double{p[0]} - a[0]) * dx + (double{p[1]} - a[1]) * dy) / l2);
    status = 0;
}
