// hostx/geom.cpp — the small line and arc helpers of the exchange: points,
// parameters, orientation and angle ranges.
#include "hostx/geom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "store/geom.h"

namespace {
// Converts between points and parameters on lines and arcs held as five floats, and keeps their
// ranges in order. The line helpers share one convention, a unit normal (nx, ny) with t running
// along (ny, -nx), so HX_geom_LinePoint and HX_geom_LineParameter undo each other.
// HX_geom_NormalizeArcAngles produces the form that HX_geom_AngleInArc expects.
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kLengthThreshold = 1.0e-9;
}  // namespace

void HX_geom_LinePoint(double t, const float line[5], float out[2]) {
    out[0] = static_cast<float>(line[2] * line[0] + t * line[1]);
    out[1] = static_cast<float>(line[2] * line[1] - t * line[0]);
}

double HX_geom_LineParameter(const float p[2], const float line[5]) {
    return double{line[1]} * p[0] - double{line[0]} * p[1];
}

void HX_geom_OrientLine(float line[5]) {
    if (line[3] <= line[4]) return;
    // Negating the normal and the parameters together leaves the points where they are: the range
    // 5..2 becomes -5..-2.
    for (int i = 0; i < 5; ++i) line[i] = -line[i];
}

void HX_geom_CirclePoint(double angle, const float circle[5], float out[2]) {
    out[0] = static_cast<float>(circle[0] + circle[2] * std::cos(angle));
    out[1] = static_cast<float>(circle[1] + circle[2] * std::sin(angle));
}

int HX_geom_InRange(double t, const float line[5]) {
    const double lo = std::min(line[3], line[4]), hi = std::max(line[3], line[4]);
    return t >= lo && t <= hi ? 1 : 0;
}

double HX_geom_AngleAbout(const float p[2], const float circle[5]) {
    const double dx = p[0] - circle[0], dy = p[1] - circle[1];
    if (dx == 0 && dy == 0) return 0;
    double a = std::atan2(dy, dx);
    while (a < 0) a += kTwoPi;
    return a;
}

void HX_geom_NormalizeArcAngles(float arc[5]) {
    double a0 = std::fmod(double{arc[3]}, kTwoPi), a1 = std::fmod(double{arc[4]}, kTwoPi);
    if (a0 < 0) a0 += kTwoPi;
    if (a1 < 0) a1 += kTwoPi;
    // Equal angles become a full turn; 5.5..7.0 is first reduced to 5.5 and 0.717, then raised
    // back to 5.5..7.0.
    for (int i = 0; i < 4 && a1 <= a0; ++i) a1 += kTwoPi;
    arc[3] = static_cast<float>(a0);
    arc[4] = static_cast<float>(a1);
}

int HX_geom_AngleInArc(double angle, const float arc[5]) {
    double a = angle;
    while (a < arc[3]) a += kTwoPi;
    while (a > arc[3] + kTwoPi) a -= kTwoPi;
    // Needs a normalised arc: for 5.5..7.0 the angle 0.5 is raised to 6.78 and counts as inside.
    return a <= arc[4] ? 1 : 0;
}

void HX_geom_ClipLineToBox(const float edges[4][5], float line[5]) {
    const double t0 = line[3], t1 = line[4];
    for (int i = 0; i < 4; ++i) {
        float p[2];
        Status st = 1;
        MS_geom_IntersectLines(edges[i], line, p, st);
        if (st != 0 || !HX_geom_InRange(HX_geom_LineParameter(p, edges[i]), edges[i])) continue;
        const double c = HX_geom_LineParameter(p, line);
        // Measured against the original t0, so a later edge can replace the crossing of an earlier
        // one. A crossing past t1 can pass as well, hence the swap at the end.
        if (std::fabs(t1 - c) < std::fabs(t1 - t0)) line[3] = static_cast<float>(c);
    }
    if (line[3] > line[4]) std::swap(line[3], line[4]);
}

void HX_geom_LineThroughPoints(const double p0[2], const double p1[2], double line[5]) {
    const double dx = p1[0] - p0[0], dy = p1[1] - p0[1], L = std::hypot(dx, dy);
    if (L > kLengthThreshold) {
        // From (0,0) to (3,4) this gives the normal (-0.8, 0.6), c = 0 and t from 0 to 5: t grows
        // from p0 to p1.
        line[0] = -dy / L;
        line[1] = dx / L;
        line[2] = p0[0] * line[0] + p0[1] * line[1];
        line[3] = p0[0] * line[1] - p0[1] * line[0];
        line[4] = p1[0] * line[1] - p1[1] * line[0];
    } else {
        line[0] = 1, line[1] = 0, line[2] = p0[0], line[3] = -p0[1], line[4] = -p1[1];
    }
}
