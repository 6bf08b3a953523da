// platform/kv410geo.cpp — geometry of the outside model store.
#include "platform/kv410geo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/kv410u01.h"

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

namespace {

// One piece of a conic to cross: a segment of 12 reals {P0, T0, w4, w5, -,
// -, T1, P1} between two of its parameters, or a straight stretch of a point
// list (straight set, its two ends in P0 and P1).
struct ConicPiece {
    double c[12];   // the segment's coefficients (t^3, t^2, t, 1) x (x, y, w)
    bool rational = false;
    bool straight = false;
    double delta = 0;   // the offset of an offset curve (left of the direction)
    double t0 = 0, t1 = 1;
    double a[2] = {0, 0}, b[2] = {0, 0};
};

void pieceCoefficients(const double s[12], bool rational, double c[12]) {
    const double r = rational ? s[5] / s[4] : 0.0;
    for (int xy = 0; xy < 2; ++xy) {
        const double P0 = s[xy], T0 = s[2 + xy], T1 = s[8 + xy], P1 = s[10 + xy];
        c[xy] = (P0 - P1) * (r + 2) + T0 + T1;
        c[3 + xy] = 3 * (P1 - P0) - 2 * (r * P0 + T0) + r * P1 - T1;
        c[6 + xy] = r * P0 + T0;
        c[9 + xy] = P0;
    }
    c[2] = 0.0;
    c[5] = -r;
    c[8] = r;
    c[11] = 1.0;
}

void piecePoint(const ConicPiece& q, double t, double out[2]) {
    if (q.straight) {
        out[0] = q.a[0] + t * (q.b[0] - q.a[0]);
        out[1] = q.a[1] + t * (q.b[1] - q.a[1]);
        return;
    }
    const double* c = q.c;
    const double D = (c[5] * t + c[8]) * t + c[11];
    const double X = (((c[0] * t + c[3]) * t + c[6]) * t + c[9]) / D;
    const double Y = (((c[1] * t + c[4]) * t + c[7]) * t + c[10]) / D;
    out[0] = X;
    out[1] = Y;
    if (q.delta == 0.0) return;
    const double G = 2 * c[5] * t + c[8];
    const double dx = ((3 * c[0] * t + 2 * c[3]) * t + c[6] - X * G) / D;
    const double dy = ((3 * c[1] * t + 2 * c[4]) * t + c[7] - Y * G) / D;
    const double n = std::hypot(dx, dy);
    if (!(n > 0.0)) return;
    out[0] = X - dy * q.delta / n;
    out[1] = Y + dx * q.delta / n;
}

bool wholeNumber(double v, int& out) {
    if (!(std::fabs(v) <= 1e9) || v != std::trunc(v)) return false;
    out = static_cast<int>(v);
    return true;
}

// The pieces of the conic: its header {first segment, start parameter, last
// segment, end parameter} over the chain of 10-real records from data word
// 8 (a closed chain wrapping round), a point list's stretches, an offset
// curve's base chain moved by its offset. False when nothing can be crossed.
bool conicPieces(const std::int32_t h[2], std::vector<ConicPiece>& out) {
    out.clear();
    std::int32_t header[20];
    std::int32_t length = 0;
    if (C_mgqry_rtrvhd(h, header, &length) != 0 || length < 8 || header[0] != 15) return false;
    std::vector<std::int32_t> words(static_cast<std::size_t>(length));
    if (C_mgqry_retrve_l(h, length, 0, words.data()) != 0) return false;
    auto realAt = [&](const std::vector<std::int32_t>& w, std::size_t at) {
        double v = 0;
        std::memcpy(&v, w.data() + at, sizeof v);
        return v;
    };
    const int subtype = header[1];
    double head[4];
    for (int i = 0; i < 4; ++i) head[i] = realAt(words, 2 * static_cast<std::size_t>(i));
    double delta = 0;
    // The cubic chain ignores the weights; the other forms are rational
    // where a segment has both weights.
    bool rational = subtype != 0;
    std::vector<std::int32_t> list = words;
    if (subtype == 2) {
        if (length < 11) return false;
        delta = -realAt(words, 8);
        const std::int32_t base[2] = {h[0], words[10]};
        std::int32_t bh[20];
        std::int32_t bl = 0;
        if (C_mgqry_rtrvhd(base, bh, &bl) != 0 || bl < 8) return false;
        list.assign(static_cast<std::size_t>(bl), 0);
        if (C_mgqry_retrve_l(base, bl, 0, list.data()) != 0) return false;
    }
    const std::size_t reals = list.size() > 8 ? (list.size() - 8) / 2 : 0;
    auto real = [&](std::size_t i) { return realAt(list, 8 + 2 * i); };
    int s = 0, e = 0;
    double u0 = head[1], u1 = head[3];
    if (!wholeNumber(head[0], s) || !wholeNumber(head[2], e) || !std::isfinite(delta)) return false;
    if (subtype == 3) {
        const int points = static_cast<int>(reals / 2);
        if (!(u0 >= 0.0 && u1 >= 0.0) || s < 1 || e > points - 1 || e < s) return false;
        for (int k = s; k <= e; ++k) {
            ConicPiece q;
            q.straight = true;
            q.a[0] = real(2 * static_cast<std::size_t>(k - 1));
            q.a[1] = real(2 * static_cast<std::size_t>(k - 1) + 1);
            q.b[0] = real(2 * static_cast<std::size_t>(k));
            q.b[1] = real(2 * static_cast<std::size_t>(k) + 1);
            q.t0 = k == s ? std::fmin(u0, 1.0) : 0.0;
            q.t1 = k == e ? std::fmin(u1, 1.0) : 1.0;
            out.push_back(q);
        }
        return !out.empty();
    }
    // Segments of 10-real records, each read as the 12 reals from its start.
    const int records = reals >= 12 ? static_cast<int>((reals - 12) / 10) + 1 : 0;
    const bool closed = subtype == 1 || subtype == 2;
    const int count = subtype == 1 ? std::min(records, 4) : subtype == 4 ? std::min(records, 1) : records;
    if (count < 1 || !(u0 >= 0.0 && u0 <= 1.0 && u1 >= 0.0 && u1 <= 1.0)) return false;
    if (subtype == 4) s = e = 1;
    if (closed) {
        if (s <= 0) s = count;
        else if (s > count) s = 1;
        if (e <= 0) e = count;
        else if (e > count) e = 1;
    }
    if (s < 1 || s > count || e < 1 || e > count) return false;
    auto add = [&](int k, double a, double b) {
        double seg[12];
        for (int i = 0; i < 12; ++i) seg[i] = real(10 * static_cast<std::size_t>(k - 1) + static_cast<std::size_t>(i));
        ConicPiece q;
        q.rational = rational && seg[4] != 0.0 && seg[5] != 0.0;
        pieceCoefficients(seg, q.rational, q.c);
        q.delta = delta;
        q.t0 = a;
        q.t1 = b;
        out.push_back(q);
    };
    if (s == e && u1 >= u0) {
        add(s, u0, u1);
    } else if (e > s) {
        for (int k = s; k <= e; ++k) add(k, k == s ? u0 : 0.0, k == e ? u1 : 1.0);
    } else if (closed) {
        for (int k = s; k <= count; ++k) add(k, k == s ? u0 : 0.0, 1.0);
        for (int k = 1; k <= e; ++k) add(k, 0.0, k == e ? u1 : 1.0);
    }
    return !out.empty();
}

}  // namespace

int C_intsc_lnxrp3(const double line[5], const std::int32_t h[2], int segment, double* points, int* count) {
    *count = 0;
    std::vector<ConicPiece> pieces;
    if (!line || !h || segment < 0 || !conicPieces(h, pieces)) return 0;
    // Every crossing of the line with the curve, in the curve's order: the
    // pieces are followed in fine steps and each step whose ends lie on
    // different sides is narrowed down to the crossing (a step ending on
    // the line counts by the side of its other end, as lines do).
    constexpr int kSteps = 64;
    constexpr int kNarrowing = 48;
    const double lo = std::fmin(line[3], line[4]), hi = std::fmax(line[3], line[4]);
    auto side = [&](const double p[2]) { return line[0] * p[0] + line[1] * p[1] - line[2]; };
    std::vector<double> found;
    for (const ConicPiece& q : pieces) {
        if (!(q.t1 > q.t0)) continue;
        const int steps = q.straight ? 1 : kSteps;
        double pa[2];
        piecePoint(q, q.t0, pa);
        double ta = q.t0;
        for (int i = 1; i <= steps; ++i) {
            const double tb = i == steps ? q.t1 : q.t0 + (q.t1 - q.t0) * i / steps;
            double pb[2];
            piecePoint(q, tb, pb);
            const double fa = side(pa), fb = side(pb);
            if (std::isfinite(fa) && std::isfinite(fb) && (fa > 0.0) != (fb > 0.0)) {
                double x0 = ta, x1 = tb, f0 = fa;
                double p[2] = {pb[0], pb[1]};
                if (!q.straight) {
                    for (int k = 0; k < kNarrowing; ++k) {
                        const double m = (x0 + x1) / 2;
                        double pm[2];
                        piecePoint(q, m, pm);
                        const double fm = side(pm);
                        if ((fm > 0.0) == (f0 > 0.0)) {
                            x0 = m;
                            f0 = fm;
                        } else {
                            x1 = m;
                            p[0] = pm[0];
                            p[1] = pm[1];
                        }
                    }
                } else if (fa != fb) {
                    const double t = fa / (fa - fb);
                    p[0] = pa[0] + t * (pb[0] - pa[0]);
                    p[1] = pa[1] + t * (pb[1] - pa[1]);
                }
                const double u = line[1] * p[0] - line[0] * p[1];
                if (u >= lo && u <= hi) found.insert(found.end(), {p[0], p[1]});
            }
            pa[0] = pb[0];
            pa[1] = pb[1];
            ta = tb;
        }
    }
    // Ten points a call: call k hands on points 10 k .. 10 k + 9.
    const std::size_t first = 10 * static_cast<std::size_t>(segment);
    const std::size_t total = found.size() / 2;
    if (first >= total) return 0;
    const std::size_t n = std::min<std::size_t>(10, total - first);
    std::copy(found.begin() + static_cast<std::ptrdiff_t>(2 * first),
              found.begin() + static_cast<std::ptrdiff_t>(2 * (first + n)), points);
    *count = static_cast<int>(n);
    return first + n < total ? 1 : 0;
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
