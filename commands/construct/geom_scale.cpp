// Scaling a conic (a circle, an arc or an elliptic arc) about its centre
// until it passes through a point or touches a line, a circle, a polyline
// segment or a curve's tangent: the scale in closed form where there is one,
// and for circles by the touching parameter found on the conic.
#include <algorithm>
#include <cmath>

#include "commands/construct/geom.h"
#include "commands/inquire/geom.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/math.h"
#include "store/memb.h"
#include "store/payload.h"
#include "store/tol.h"

namespace pl = ms::payload;

namespace {

// The conic {O, A1, A2, five further words}; false when it has none.
bool ConicOf(const ElementHandle& h, float* conic) {
    const pl::Info e = pl::info(h);
    std::fill(conic, conic + kConicRecordReals, 0.0f);
    if (e.type == etype::circle) {
        // A circle or arc is its own conic: both axes of its radius.
        float v[5];
        if (!pl::readShape(h, 5, v) || !(v[2] > 0)) return false;
        const float c[kConicRecordReals] = {v[0], v[1], v[2], 0, 0, v[2], v[3], v[4], 0, 0, 0};
        std::copy(c, c + kConicRecordReals, conic);
        return true;
    }
    float out[kConicArcReals] = {};
    Status st = 1;
    INQ_geom_ArcParameters(h, 1, out, st);
    if (st != 0 || !pl::finite(out, kConicRecordReals)) return false;
    std::copy(out, out + kConicRecordReals, conic);
    return true;
}

double Length(double x, double y) { return std::hypot(x, y); }

// The conic's point at angle t, relative to its centre, and its normal.
void At(const float* c, double t, double* p, double* n) {
    p[0] = std::cos(t) * c[2] + std::sin(t) * c[4];
    p[1] = std::cos(t) * c[3] + std::sin(t) * c[5];
    const double d[2] = {-std::sin(t) * c[2] + std::cos(t) * c[4], -std::sin(t) * c[3] + std::cos(t) * c[5]};
    const double l = Length(d[0], d[1]);
    n[0] = l > 0 ? d[1] / l : 0;
    n[1] = l > 0 ? -d[0] / l : 0;
}

// s of the conic touching the line n . x = c: the line lies at |c - n . O|
// from the centre, the unit conic reaches sqrt((n . A1)^2 + (n . A2)^2).
double ToLine(const float* c, const double* line) {
    const double len = Length(line[0], line[1]);
    if (!(len > 0)) return 0;
    const double nx = line[0] / len, ny = line[1] / len, cc = line[2] / len;
    const double reach = Length(nx * c[2] + ny * c[3], nx * c[4] + ny * c[5]);
    const double d = std::fabs(cc - (nx * c[0] + ny * c[1]));
    if (!(reach > kConicScaleThreshold) || !(d > kConicScaleThreshold)) return 0;
    return d / reach;
}

}  // namespace

double CON_geom_DistanceRatio(const double* o, const double* p, const double* q) {
    const double dp = Length(p[0] - o[0], p[1] - o[1]);
    if (!(dp > kConicScaleThreshold)) return 0;
    return Length(q[0] - o[0], q[1] - o[1]) / dp;
}

double CON_geom_ScaleThroughPoint(const float* c, const float* point) {
    // The record's own parameters: P - O = s (cos t A1 + sin t A2), so the
    // solution (x, y) of [A1 A2] (x, y) = P - O is s (cos t, sin t). Axes
    // that are not perpendicular need no reduction to principal axes first.
    const double v[2] = {double{point[0]} - c[0], double{point[1]} - c[1]};
    const double det = double{c[2]} * c[5] - double{c[3]} * c[4];
    const double scale = std::max(Length(c[2], c[3]), Length(c[4], c[5]));
    if (!(Length(v[0], v[1]) > kConicScaleThreshold) || !(std::fabs(det) > kConicScaleThreshold * scale * scale)) return 0;
    const double x = (v[0] * c[5] - v[1] * c[4]) / det, y = (double{c[2]} * v[1] - double{c[3]} * v[0]) / det;
    const double s = Length(x, y);
    return std::isfinite(s) ? s : 0;
}

double CON_geom_ScaleToLine(const float* c, const float* line) {
    const double l[3] = {line[0], line[1], line[2]};
    return ToLine(c, l);
}

double CON_geom_ScaleToCircle(const float* c, const float* circle, const float* hint) {
    const double o[2] = {c[0], c[1]};
    const double k[2] = {double{circle[0]} - o[0], double{circle[1]} - o[1]};
    const double r = std::fabs(double{circle[2]});
    if (!(Length(k[0], k[1]) > kConicScaleThreshold)) {
        // Concentric: the conic point nearest the hint of its four axis ends
        // decides which axis reaches the circle.
        double best = HUGE_VAL, s = 0;
        for (int i = 0; i < 4; ++i) {
            const double* ax = nullptr;
            const double a1[2] = {c[2], c[3]}, a2[2] = {c[4], c[5]};
            ax = i < 2 ? a1 : a2;
            const double sign = i % 2 == 0 ? 1.0 : -1.0, la = Length(ax[0], ax[1]);
            if (!(la > 0)) continue;
            const double p[2] = {o[0] + sign * r * ax[0] / la, o[1] + sign * r * ax[1] / la};
            const double d = Length(p[0] - hint[0], p[1] - hint[1]);
            if (d < best) {
                best = d;
                s = r / la;
            }
        }
        return s;
    }
    // At the touching parameter t the circle's centre lies on the conic's
    // normal: K = s e(t) + side r N(t), so (K - side r N) x e = 0 with
    // s = (K - side r N) . e / |e|^2 > 0. The roots are bracketed on a fine
    // walk round the conic and halved down; of all touchings the one whose
    // point lies nearest the hint is taken.
    double bestS = 0, bestD = HUGE_VAL;
    constexpr int kSteps = 720;
    for (const double side : {1.0, -1.0}) {
        auto g = [&](double t, double* sOut) {
            double e[2], n[2];
            At(c, t, e, n);
            const double w[2] = {k[0] - side * r * n[0], k[1] - side * r * n[1]};
            const double ee = e[0] * e[0] + e[1] * e[1];
            if (sOut) *sOut = ee > 0 ? (w[0] * e[0] + w[1] * e[1]) / ee : 0;
            return w[0] * e[1] - w[1] * e[0];
        };
        double t0 = 0, g0 = g(0, nullptr);
        for (int i = 1; i <= kSteps; ++i) {
            const double t1 = kTwoPi * i / kSteps, g1 = g(t1, nullptr);
            if ((g0 <= 0) != (g1 <= 0)) {
                double a = t0, b = t1, ga = g0;
                for (int it = 0; it < kConicScaleRounds; ++it) {
                    const double m = (a + b) / 2, gm = g(m, nullptr);
                    if ((gm <= 0) == (ga <= 0)) {
                        a = m;
                        ga = gm;
                    } else {
                        b = m;
                    }
                }
                double s = 0;
                const double t = (a + b) / 2;
                g(t, &s);
                double e[2], n[2];
                At(c, t, e, n);
                const double p[2] = {o[0] + s * e[0], o[1] + s * e[1]};
                const double d = Length(p[0] - hint[0], p[1] - hint[1]);
                if (s > kConicScaleThreshold && std::isfinite(s) && d < bestD) {
                    bestD = d;
                    bestS = s;
                }
            }
            t0 = t1;
            g0 = g1;
        }
    }
    return bestS;
}

std::int16_t CON_geom_ScaleConicToTouch(const ElementHandle& conicElement, const ElementHandle& otherElement,
                                        const float* hint, float* definition) {
    float c[kConicRecordReals];
    if (!ConicOf(conicElement, c)) return 1;
    ElementHandle other = otherElement;
    if (pl::info(other).type == etype::label) {
        ElementHandle first[1];
        MS_memb_ReadMemberHandles(other, 1, 1, first);
        other = first[0];
    }
    const pl::Info e = pl::info(other);
    double s = 0;
    float v[8] = {};
    switch (e.type) {
    case etype::point:
    case etype::instance:
        if (pl::readShape(other, 2, v)) s = CON_geom_ScaleThroughPoint(c, v);
        break;
    case etype::line:
        if (pl::readShape(other, 3, v)) s = CON_geom_ScaleToLine(c, v);
        break;
    case etype::circle:
        if (pl::readShape(other, 3, v)) s = CON_geom_ScaleToCircle(c, v, hint);
        break;
    case etype::conic: {
        // The tangent of the curve at its point nearest the hint as a line.
        float p[2], tan[2], t = 0;
        std::int16_t span = 0;
        Status st = 1;
        MS_geom_NearestPointOnCurve(hint, other, hint, p, tan, span, t, st);
        const double lt = Length(tan[0], tan[1]);
        if (st == 0 && lt > 0) {
            const double line[3] = {-tan[1] / lt, tan[0] / lt, (-tan[1] * p[0] + tan[0] * p[1]) / lt};
            s = ToLine(c, line);
        }
        break;
    }
    case etype::polyline: {
        std::int16_t seg = 0;
        float line[5];
        Status st = 0;
        MS_geom_PolylineOp(1, other, hint, seg, line, st);
        if (st != 2) s = CON_geom_ScaleToLine(c, line);
        break;
    }
    case etype::composite:
        if (e.subtype == 6 && pl::readShape(other, 7, v)) {
            const float mid[2] = {(v[1] + v[5]) / 2, (v[2] + v[6]) / 2};
            s = CON_geom_ScaleThroughPoint(c, mid);
        } else if (e.subtype == 7 && pl::readShape(other, 4, v)) {
            const float line[3] = {-v[1], v[0], -(v[0] * v[0] + v[1] * v[1]) * v[3]};
            s = CON_geom_ScaleToLine(c, line);
        } else if (e.subtype >= 0 && e.subtype <= 5 && pl::readShape(other, 2, v)) {
            s = CON_geom_ScaleThroughPoint(c, v);
        }
        break;
    default: break;
    }
    if (!(s > 0) || !std::isfinite(s)) return 1;
    for (int i = 0; i < kConicRecordReals; ++i) definition[i] = c[i];
    for (int i = 2; i < 6; ++i) definition[i] = static_cast<float>(c[i] * s);
    return pl::finite(definition, kConicRecordReals) ? 0 : 1;
}
