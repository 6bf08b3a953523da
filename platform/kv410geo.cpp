// platform/kv410geo.cpp — geometry of the outside model store.
#include "platform/kv410geo.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

void pointAt(const double l[5], double t, double p[2]) {
    p[0] = l[2] * l[0] + t * l[1];
    p[1] = l[2] * l[1] - t * l[0];
}

// The angle a lies on the arc from a0 to a1 (counter-clockwise).
bool onArc(double a, double a0, double a1) {
    if (a1 - a0 >= kTwoPi - 1e-12) return true;
    double s = std::fmod(a1 - a0, kTwoPi);
    if (s < 0) s += kTwoPi;
    double d = std::fmod(a - a0, kTwoPi);
    if (d < 0) d += kTwoPi;
    return d <= s + 1e-12 || d >= kTwoPi - 1e-12;
}

// The two points of an unbounded line {nx, ny, c} on a circle, in the
// order of the line's parameter; false when it misses.
bool circlePoints(const double l[3], double cx, double cy, double r, double p1[2], double p2[2]) {
    const double n = std::hypot(l[0], l[1]);
    if (!(n > 0.0) || !(r >= 0.0)) return false;
    const double nx = l[0] / n, ny = l[1] / n, c = l[2] / n;
    const double d = nx * cx + ny * cy - c;
    const double h2 = r * r - d * d;
    if (!(h2 >= 0.0)) return false;
    const double h = std::sqrt(h2);
    const double fx = cx - d * nx, fy = cy - d * ny;
    // Along the direction (ny, -nx): the parameter grows.
    p1[0] = fx - h * ny;
    p1[1] = fy + h * nx;
    p2[0] = fx + h * ny;
    p2[1] = fy - h * nx;
    return true;
}

}  // namespace

int C_intsc_lnxln2(const double a[5], const double b[5], double point[2]) {
    const double det = a[0] * b[1] - a[1] * b[0];
    if (std::fabs(det) < 1e-14) return 2;
    double e0[2], e1[2];
    pointAt(b, b[3], e0);
    pointAt(b, b[4], e1);
    const double d0 = a[0] * e0[0] + a[1] * e0[1] - a[2], d1 = a[0] * e1[0] + a[1] * e1[1] - a[2];
    if ((d0 > 0.0) == (d1 > 0.0)) return 1;
    const double t = d0 / (d0 - d1);
    point[0] = e0[0] + t * (e1[0] - e0[0]);
    point[1] = e0[1] + t * (e1[1] - e0[1]);
    const double u = a[1] * point[0] - a[0] * point[1];
    const double lo = std::fmin(a[3], a[4]), hi = std::fmax(a[3], a[4]);
    return u >= lo && u <= hi ? 0 : 1;
}

int C_intsc_lnxcr3(const double line[5], const double arc[5], double p1[2], double p2[2]) {
    if (!circlePoints(line, arc[0], arc[1], arc[2], p1, p2)) return 2;
    const bool in1 = onArc(std::atan2(p1[1] - arc[1], p1[0] - arc[0]), arc[3], arc[4]);
    const bool in2 = onArc(std::atan2(p2[1] - arc[1], p2[0] - arc[0]), arc[3], arc[4]);
    if (in1 && in2) return 0;
    if (in1) return -1;
    if (in2) return -2;
    return 2;
}

int C_intsc_lnxcr2(const double line[3], const double circle[5], double p1[2], double p2[2]) {
    return circlePoints(line, circle[0], circle[1], circle[2], p1, p2) ? 0 : 2;
}

int C_intsc_lnxrp3(const double*, const std::int32_t*, int, double*, int* count) {
    *count = 0;
    return 0;
}

void C_geom_v2add(const double a[2], const double b[2], double out[2]) {
    out[0] = a[0] + b[0];
    out[1] = a[1] + b[1];
}

int C_geom_v2norm(const double v[2], double out[2]) {
    const double n = std::hypot(v[0], v[1]);
    if (!(n > 0.0)) {
        out[0] = out[1] = 0.0;
        return 1;
    }
    out[0] = v[0] / n;
    out[1] = v[1] / n;
    return 0;
}

void C_geom_t2dvc(const double ax[5], const double in[2], double out[2]) {
    const double x = in[0], y = in[1];
    out[0] = x * ax[2] - y * ax[3];
    out[1] = x * ax[3] + y * ax[2];
}

void C_geom_dtabc(const double a[5], const double b[5], double p[2]) {
    // Into model coordinates from A, then into B's.
    const double sa = a[4] != 0.0 ? a[4] : 1.0, sb = b[4] != 0.0 ? b[4] : 1.0;
    const double mx = a[0] + sa * (p[0] * a[2] - p[1] * a[3]);
    const double my = a[1] + sa * (p[0] * a[3] + p[1] * a[2]);
    const double dx = (mx - b[0]) / sb, dy = (my - b[1]) / sb;
    p[0] = dx * b[2] + dy * b[3];
    p[1] = -dx * b[3] + dy * b[2];
}

void C_geom_dabc(const double a[5], const double b[5], double v[2]) {
    const double mx = v[0] * a[2] - v[1] * a[3], my = v[0] * a[3] + v[1] * a[2];
    v[0] = mx * b[2] + my * b[3];
    v[1] = -mx * b[3] + my * b[2];
}
