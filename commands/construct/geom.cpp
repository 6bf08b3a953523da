#include "commands/construct/geom.h"

#include <cmath>

#include "store/geom.h"
#include "store/tol.h"
#include "store/vec.h"

void CON_geom_LineCircleNear(const float* line, const float* circle, const float* hint, float* point,
                             Status& status) {
    const double nx = line[0], ny = line[1], cx = circle[0], cy = circle[1], r = circle[2];
    const double e = nx * cx + ny * cy - line[2];
    const double tol = DistanceTolerance;
    if (std::fabs(std::fabs(e) - r) <= tol) {
        point[0] = static_cast<float>(cx - e * nx);
        point[1] = static_cast<float>(cy - e * ny);
        status = 0;
        return;
    }
    if (!(std::fabs(e) - r <= 0)) {
        status = 1;
        return;
    }
    double l = std::sqrt(r * r - e * e);
    if (ny * (hint[0] - cx) >= nx * (hint[1] - cy)) l = -l;
    point[0] = static_cast<float>(cx - nx * e - ny * l);
    point[1] = static_cast<float>(cy + nx * l - ny * e);
    status = 0;
}

void CON_geom_CircleCircleNear(const float* c1, const float* c2, const float* hint, float* point,
                               Status& status) {
    const double x1 = c1[0], y1 = c1[1], r1 = c1[2], x2 = c2[0], y2 = c2[1], r2 = c2[2];
    const double dx = x2 - x1, dy = y2 - y1;
    const double g = std::sqrt(dx * dx + dy * dy);
    const double tol = DistanceTolerance;
    if (!(g >= tol)) {
        status = 1;
        return;
    }
    const double u = (g * g + r1 * r1 - r2 * r2) / (2.0 * g);
    const double d = r1 - std::fabs(u);
    if (!(d >= -tol)) {
        status = 1;
        return;
    }
    double w = 0;
    if (d >= tol) {
        w = std::sqrt(std::fmax(0.0, r1 * r1 - u * u));
        if (dy * (hint[0] - x1) > dx * (hint[1] - y1)) w = -w;
    }
    point[0] = static_cast<float>(x1 + (u * dx - w * dy) / g);
    point[1] = static_cast<float>(y1 + (u * dy + w * dx) / g);
    status = 0;
}

void CON_geom_CircleNearPoints(const float* a, const float* circle, const float* b, float* nearPoint,
                               float* farPoint, Status& status) {
    const double tol = DistanceTolerance;
    const double cx = circle[0], cy = circle[1], r = circle[2];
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
    float p1[2] = {static_cast<float>(cx + r / d * (ax - cx)), static_cast<float>(cy + r / d * (ay - cy))};
    float p2[2] = {static_cast<float>(2.0 * cx - p1[0]), static_cast<float>(2.0 * cy - p1[1])};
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

void CON_geom_CurveCurveNear(const ElementHandle&, const ElementHandle&, const float*, float*, Status& status) {
    status = 1;
}

void CON_geom_StoreCurveFromRecord(const float*, ElementHandle& h, Status& status) {
    h = ElementHandle{};
    status = 1;
}
