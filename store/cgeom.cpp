// store/cgeom.cpp — the construction kernel's crossings and nearest points that
// the store's element intersections use, and the curve store of an elliptic arc.
#include "store/cgeom.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include "store/ccx.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/math.h"
#include "store/tol.h"
#include "store/vec.h"

std::int16_t CurveRangeSetting = 0;

void CON_geom_Reset() { CurveRangeSetting = 0; }

// --- Lines and circles ------------------------------------------------------------------------

void CON_geom_LineCircleNearD(const double* line, const double* circle, const double* hint, double* point,
                              Status& status) {
    double p[2][2];
    std::int16_t count = 2;
    MS_geom_IntersectLineCircleD(line, circle, p[0], p[1], count);
    if (count == 2) {
        status = 1;
        return;
    }
    // The crossing on the hint's side of the foot along the line.
    const double along = line[1] * (hint[0] - circle[0]) - line[0] * (hint[1] - circle[1]);
    const int k = count == 0 && along >= 0 ? 1 : 0;
    point[0] = p[k][0];
    point[1] = p[k][1];
    status = 0;
}

void CON_geom_LineCircleNear(const float* line, const float* circle, const float* hint, float* point,
                             Status& status) {
    const double l[3] = {line[0], line[1], line[2]}, c[3] = {circle[0], circle[1], circle[2]};
    const double h[2] = {hint[0], hint[1]};
    double p[2];
    CON_geom_LineCircleNearD(l, c, h, p, status);
    if (status != 0) return;
    point[0] = static_cast<float>(p[0]);
    point[1] = static_cast<float>(p[1]);
}

void CON_geom_CircleCircleNearD(const double* c1, const double* c2, const double* hint, double* point,
                                Status& status) {
    status = 1;
    const double x1 = c1[0], y1 = c1[1], r1 = c1[2], x2 = c2[0], y2 = c2[1], r2 = c2[2];
    if (!(r1 >= 0) || !(r2 >= 0)) return;
    const double dx = x2 - x1, dy = y2 - y1;
    const double g = std::hypot(dx, dy);
    const double tol = DistanceTolerance;
    if (!(g >= tol) || !std::isfinite(g)) return;
    // u: the distance from c1 along the centre line to the chord of the crossings.
    const double u = (g + (r1 - r2) * (r1 + r2) / g) / 2;
    const double d = r1 - std::fabs(u);
    // Circles within the tolerance of touching (at least the rounding of the
    // stored reals) touch at the point on the line of their centres.
    const double band = std::max(tol, kRoundingBand * std::max({r1, r2, std::fabs(x1), std::fabs(y1), std::fabs(x2), std::fabs(y2)}));
    // The gap between the circles: apart side by side, or one inside the
    // other. The depth d measured along the first circle's radius is not the
    // gap (it shrinks with the second radius), so it does not decide.
    const double gap = std::max(g - (r1 + r2), std::fabs(r1 - r2) - g);
    if (!(gap <= band)) return;
    double w = d > band ? std::sqrt(d * (r1 + std::fabs(u))) : 0.0;
    if (dy * (hint[0] - x1) > dx * (hint[1] - y1)) w = -w;
    point[0] = x1 + (u * dx - w * dy) / g;
    point[1] = y1 + (u * dy + w * dx) / g;
    status = 0;
}

void CON_geom_CircleCircleNear(const float* c1, const float* c2, const float* hint, float* point,
                               Status& status) {
    const double a[3] = {c1[0], c1[1], c1[2]}, b[3] = {c2[0], c2[1], c2[2]}, h[2] = {hint[0], hint[1]};
    double p[2];
    CON_geom_CircleCircleNearD(a, b, h, p, status);
    if (status != 0) return;
    point[0] = static_cast<float>(p[0]);
    point[1] = static_cast<float>(p[1]);
}

namespace {

double ParamOf(const float* l, const float* p) { return double{l[1]} * p[0] - double{l[0]} * p[1]; }

bool AngleWithin(double a, const float* arc) {
    for (const double k : {0.0, kTwoPi, -kTwoPi})
        if (a + k >= arc[3] && a + k <= arc[4]) return true;
    return false;
}

bool OnSegment(const float* s, const float* p) {
    const double t = ParamOf(s, p);
    return t >= s[3] && t <= s[4];
}

}  // namespace

void CON_geom_SegmentArcIntersect(const float* segment, const float* arc, float* p1, float* p2, Status& status) {
    float a[2], b[2];
    std::int16_t count = 2;
    MS_geom_IntersectLineCircle(segment, arc, a, b, count);
    if (count == 2) {
        status = 2;
        return;
    }
    const auto counts = [&](const float* p) {
        return OnSegment(segment, p) && AngleWithin(std::atan2(double{p[1]} - arc[1], double{p[0]} - arc[0]), arc);
    };
    // A touching line meets the arc once: its one point is not counted twice.
    const bool first = counts(a), second = count == 0 && counts(b);
    if (first) MS_vec_Copy2(a, p1);
    if (second) MS_vec_Copy2(b, p2);
    status = first && second ? 0 : first ? -1 : second ? -2 : 2;
}

void CON_geom_SegmentIntersect(const float* s1, const float* s2, float* point, Status& status) {
    float p[2];
    Status st = 1;
    MS_geom_IntersectLines(s1, s2, p, st);
    if (st != 0 || !OnSegment(s1, p) || !OnSegment(s2, p)) {
        status = 1;
        return;
    }
    MS_vec_Copy2(p, point);
    status = 0;
}

void CON_geom_CircleNearPoints(const float* a, const float* circle, const float* b, float* nearPoint,
                               float* farPoint, Status& status) {
    const double tol = DistanceTolerance;
    const double cx = circle[0], cy = circle[1], r = circle[2];
    if (!(r >= 0)) {
        status = 1;
        return;
    }
    double ax = a[0], ay = a[1];
    double d = std::hypot(ax - cx, ay - cy);
    if (!(d > tol)) {
        ax = b[0];
        ay = b[1];
        d = std::hypot(ax - cx, ay - cy);
        if (!(d > tol)) {
            status = 1;
            return;
        }
    }
    const double ux = (ax - cx) / d, uy = (ay - cy) / d;
    float p1[2] = {static_cast<float>(cx + r * ux), static_cast<float>(cy + r * uy)};
    float p2[2] = {static_cast<float>(cx - r * ux), static_cast<float>(cy - r * uy)};
    std::int16_t which = 1;
    MS_geom_NearerPoint(p1, p2, b, which);
    if (which == 2) {
        MS_vec_Copy2(p2, nearPoint);
        MS_vec_Copy2(p1, farPoint);
    } else {
        MS_vec_Copy2(p1, nearPoint);
        MS_vec_Copy2(p2, farPoint);
    }
    status = 0;
}

// --- A line and a cubic segment ------------------------------------------------------------

namespace {

// f(t) = N . unit(C(t) - q): the sine of the angle at q between the line and
// the direction to the segment point, signed by the side; dist = N . (C - q),
// the signed distance of the point from the line.
struct Side {
    double f = 0;
    double dist = 0;
    bool ok = false;
};

Side sideAt(const float* q, const float* n, const float* coef, double t, float offset, float* p, float* tan) {
    Side s;
    p[0] = p[1] = NAN;
    MS_geom_EvalCubic(t, coef, offset, p, tan);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return s;
    const float d[2] = {static_cast<float>(double{p[0]} - q[0]), static_cast<float>(double{p[1]} - q[1])};
    float u[2];
    float len = 0;
    MS_vec_Normalize2(d, u, len);
    s.f = double{n[0]} * u[0] + double{n[1]} * u[1];
    s.dist = double{n[0]} * d[0] + double{n[1]} * d[1];
    s.ok = true;
    return s;
}

// A root needs the sine within the end limit, and the point within the
// distance tolerance of the line: far from q a small sine is still a large
// distance.
bool isRoot(const Side& s, double e) { return std::fabs(s.f) < e && std::fabs(s.dist) <= DistanceTolerance; }

bool crossPass(const float* q, const float* line, const float* coef, double ta, double tb, float offset,
               float* point, float* tangent, float& t) {
    const float n[2] = {line[0], line[1]};
    const double e = TurningTolerance * kCrossEndFactor;
    float p[2], tan[2];
    const Side sa = sideAt(q, n, coef, ta, offset, p, tan);
    if (!sa.ok) return false;
    if (isRoot(sa, e)) {
        MS_vec_Copy2(p, point);
        MS_vec_Copy2(tan, tangent);
        t = static_cast<float>(ta);
        return true;
    }
    const Side sb = sideAt(q, n, coef, tb, offset, p, tan);
    if (!sb.ok) return false;
    if (isRoot(sb, e)) {
        MS_vec_Copy2(p, point);
        MS_vec_Copy2(tan, tangent);
        t = static_cast<float>(tb);
        return true;
    }
    double a = ta, b = tb, fa = sa.f, fb = sb.f;
    if (fa * fb > kCrossSignLimit) return false;
    const int steps = PreciseIntersection != 0 ? kPreciseSteps : kQuickSteps;
    int kept = 0;  // -1: a was replaced last, +1: b was
    for (int i = 0; i < steps; ++i) {
        if (fa == fb) return false;
        const double tt = (fa * b - fb * a) / (fa - fb);
        const Side s = sideAt(q, n, coef, tt, offset, p, tan);
        if (!s.ok) return false;
        if (isRoot(s, e) || s.f == 0) {
            MS_vec_Copy2(p, point);
            MS_vec_Copy2(tan, tangent);
            t = static_cast<float>(tt);
            return true;
        }
        if (s.f * fa > 0) {
            a = tt;
            fa = s.f;
            if (kept == -1) fb *= kReductionFactor;
            kept = -1;
        } else {
            b = tt;
            fb = s.f;
            if (kept == 1) fa *= kReductionFactor;
            kept = 1;
        }
        if (PreciseIntersection == 0 && i == steps - 1) {
            // Quick mode: the foot of the last point on the line counts as found.
            MS_geom_ProjectPointOnLine(p, line, point);
            MS_vec_Copy2(tan, tangent);
            t = static_cast<float>(tt);
            return true;
        }
    }
    return false;
}

}  // namespace

void CON_geom_LineCurveIntersect(const float* q, const float* line, const float* coef, float& ta, float& tb,
                                 float offset, float* point, float* tangent, float& t, Status& status) {
    if (crossPass(q, line, coef, ta, tb, offset, point, tangent, t)) {
        status = 0;
        return;
    }
    status = 1;
    if (PreciseIntersection == 0) return;
    // No crossing between the ends: the segment may turn across the line and
    // come back; search again up to its turning point.
    const float n[2] = {line[0], line[1]};
    float p[2];
    float tr = 0;
    Status st = 1;
    CON_geom_CubicTangentRoot(n, coef, ta, tb, offset, p, tr, st);
    if (st != 0 || tr == ta) return;
    tb = tr;
    if (crossPass(q, line, coef, ta, tb, offset, point, tangent, t)) status = 0;
}

namespace {

double tangentDot(const float* dir, const float* coef, double t, float offset, float* p) {
    float tan[2] = {0, 0};
    p[0] = p[1] = NAN;
    MS_geom_EvalCubic(t, coef, offset, p, tan);
    const double len = std::sqrt(double{tan[0]} * tan[0] + double{tan[1]} * tan[1]);
    if (!(len >= kVanishingTangent)) return 0;
    return (double{dir[0]} * tan[0] + double{dir[1]} * tan[1]) / len;
}

}  // namespace

void CON_geom_CubicTangentRoot(const float* direction, const float* coef, float ta, float tb, float offset,
                               float* point, float& t, Status& status) {
    status = 1;
    const double tol = TurningTolerance;
    float p[2];
    double ga = tangentDot(direction, coef, ta, offset, p);
    if (std::fabs(ga) <= tol && std::isfinite(p[0])) {
        MS_vec_Copy2(p, point);
        t = ta;
        status = 0;
        return;
    }
    double gb = tangentDot(direction, coef, tb, offset, p);
    if (std::fabs(gb) <= tol && std::isfinite(p[0])) {
        MS_vec_Copy2(p, point);
        t = tb;
        status = 0;
        return;
    }
    if (ga * gb > kCrossSignLimit) return;
    double a = ta, b = tb;
    int kept = 0;
    for (int i = 0; i < kTangentRootSteps; ++i) {
        if (ga == gb) return;
        const double tt = (ga * b - gb * a) / (ga - gb);
        const double g = tangentDot(direction, coef, tt, offset, p);
        if (!std::isfinite(p[0])) return;
        if (std::fabs(g) <= tol) {
            MS_vec_Copy2(p, point);
            t = static_cast<float>(tt);
            status = 0;
            return;
        }
        if (g * ga > 0 && g * gb > 0) return;
        if (g * ga > 0) {
            a = tt;
            ga = g;
            if (kept == -1) gb *= kReductionFactor;
            kept = -1;
        } else {
            b = tt;
            gb = g;
            if (kept == 1) ga *= kReductionFactor;
            kept = 1;
        }
    }
}

// --- Curves ----------------------------------------------------------------------------------

void CON_geom_CurveCurveNear(const ElementHandle& h1, const ElementHandle& h2, const float* hint, float* point,
                             Status& status) {
    status = 1;
    std::int16_t shared = 0;
    CON_ccx_SharedSegment(h1, h2, shared);
    if (shared == 1) return;
    std::int16_t n1 = 0, n2 = 0, f = 0, l = 0;
    float t0 = 0, t1 = 0, cl = 0;
    MS_geom_GetSplineInfo(h1, n1, f, t0, l, t1, cl);
    MS_geom_GetSplineInfo(h2, n2, f, t0, l, t1, cl);
    if (n1 < 1 || n2 < 1) return;
    ElementHandle a = h1, b = h2;
    if (n1 < n2) {
        std::swap(a, b);
        std::swap(n1, n2);
    }
    constexpr std::int16_t kRoom = 10;
    float results[kRoom * kCrossingReals] = {};
    float end1 = 1, end2 = 1, off1 = 0, off2 = 0;
    std::int16_t max = kRoom, found = 0;
    Status st = 0;
    CON_ccx_Intersect(a, 1, n1, 0, end1, off1, b, 1, n2, 0, end2, off2, max, found, results, st);
    if (found < 1) return;
    const float* best = results;
    for (int i = 1; i < std::min<int>(found, kRoom); ++i) {
        const float* c = results + i * kCrossingReals;
        std::int16_t which = 1;
        MS_geom_NearerPoint(best, c, hint, which);
        if (which == 2) best = c;
    }
    point[0] = best[0];
    point[1] = best[1];
    status = 0;
}

void CON_geom_StoreCurveFromRecord(const float* circle, ElementHandle& h, Status& status) {
    const float def[8] = {circle[0], circle[1], circle[2], 0, 0, circle[2], circle[3], circle[4]};
    CON_geom_StoreCurve(def, h, status);
}

namespace {

void EllipsePoint(const float* d, double a, double* p) {
    p[0] = d[0] + std::cos(a) * d[2] + std::sin(a) * d[4];
    p[1] = d[1] + std::cos(a) * d[3] + std::sin(a) * d[5];
}

constexpr double kQuarter = std::numbers::pi / 2;

// The place of the eccentric angle a on the four quarters: segment (from 1)
// and parameter. A quarter from b to b + pi/2 is the rational form whose
// parameter t runs with the tangent of the half angle from its middle:
// tan((a - b - pi/4) / 2) = (2t - 1) tan(pi/8). An end on a quarter's
// boundary is placed at the end of the quarter before it (2 pi at the end of
// the fourth), a start at the start of the quarter after it.
void ArcPlace(double a, bool end, std::int16_t& segment, float& t) {
    a = std::fmod(a, kTwoPi);
    if (a < 0) a += kTwoPi;
    if (end && a == 0) a = kTwoPi;
    double q = end ? std::ceil(a / kQuarter) - 1 : std::floor(a / kQuarter);
    q = std::clamp(q, 0.0, 3.0);
    const double phi = a - q * kQuarter - kQuarter / 2;
    const double tt = 0.5 + std::tan(phi / 2) / (2 * std::tan(kQuarter / 4));
    segment = static_cast<std::int16_t>(q + 1);
    t = static_cast<float>(std::clamp(tt, 0.0, 1.0));
}

}  // namespace

void CON_geom_StoreCurve(const float* def, ElementHandle& h, Status& status) {
    // Each quarter is the rational form of a conic arc: start S, end E and the
    // crossing K of their tangents with the weight cos(half angle) at K give
    // the end vectors 2 cos (K - S) and 2 cos (E - K) and the weight ratio
    // 2 (cos - 1) of the store's rational segments.
    for (int i = 0; i < 8; ++i)
        if (!std::isfinite(def[i])) {
            h = ElementHandle{};
            status = 1;
            return;
        }
    const double half = std::cos(kQuarter / 2);
    const double toK = 1.0 / (half * half);
    const double m = 2.0 * (half - 1.0);
    float pay[kCurvePayloadReals] = {1, 0, 4, 1};
    for (int k = 0; k < 4; ++k) {
        double s[2], e[2];
        EllipsePoint(def, k * kQuarter, s);
        EllipsePoint(def, (k + 1) * kQuarter, e);
        const double kx = def[0] + ((s[0] + e[0]) / 2 - def[0]) * toK;
        const double ky = def[1] + ((s[1] + e[1]) / 2 - def[1]) * toK;
        float* q = pay + 4 + 10 * k;
        const double v[10] = {s[0], s[1], 2 * half * (kx - s[0]), 2 * half * (ky - s[1]), 1, m, 1, -m,
                              2 * half * (e[0] - kx), 2 * half * (e[1] - ky)};
        for (int i = 0; i < 10; ++i) q[i] = static_cast<float>(v[i]);
        if (k == 3) {
            pay[44] = static_cast<float>(e[0]);
            pay[45] = static_cast<float>(e[1]);
        }
    }
    pay[46] = 0;
    if (!std::all_of(pay, pay + kCurvePayloadReals, [](float v) { return std::isfinite(v); })) {
        h = ElementHandle{};
        status = 1;
        return;
    }
    // The range. The ends are placed from their angles, exactly: a search for
    // the points on the stored curve finds them only within the tolerance.
    // An arc is closed when its ends meet within the tolerance and it is not
    // a small arc whose ends lie that close (a1 - a0 below half a turn), and
    // when it sweeps a full turn within the rounding of its 32-bit angles
    // (2 pi as a 32-bit real lies 1.7e-7 beyond 2 pi: far from the origin
    // that is more than the tolerance).
    double a[2], b[2];
    EllipsePoint(def, def[6], a);
    EllipsePoint(def, def[7], b);
    const double gap = std::hypot(a[0] - b[0], a[1] - b[1]);
    const double sweep = std::fabs(double{def[7]} - def[6]);
    const bool closed = (gap <= DistanceTolerance && !(sweep > 0 && sweep < std::numbers::pi)) ||
                        std::fabs(sweep - kTwoPi) <= kRoundingBand * kTwoPi;
    std::int16_t s0 = 1, s1 = 4;
    float t0 = 0, t1 = 1;
    ArcPlace(def[6], false, s0, t0);
    if (!closed) {
        ArcPlace(def[7], true, s1, t1);
        const float head[4] = {static_cast<float>(s0), t0, static_cast<float>(s1), t1};
        std::copy(head, head + 4, pay);
    } else if (CurveRangeSetting != 0 && !(s0 == 1 && t0 <= kArcParameterEpsilon)) {
        // The end just before the start.
        pay[0] = s0;
        pay[1] = t0;
        if (t0 < kArcParameterEpsilon) {
            pay[2] = static_cast<float>(s0 - 1);
            pay[3] = 0.999999f;
        } else {
            pay[2] = s0;
            pay[3] = t0 - kArcParameterEpsilon;
        }
    }
    std::uint32_t data[kCurvePayloadReals];
    std::memcpy(data, pay, sizeof data);
    std::int16_t spec[8] = {etype::conic, 1, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle stored;
    Status st = 0;
    MS_elem_StoreElement(spec, kCurvePayloadReals, data, serial, stored, st);
    if (st != 0) {
        h = ElementHandle{};
        status = st;
        return;
    }
    h = stored;
    status = 0;
}
