// commands/inquire/geom.cpp — geometry read-outs shared with other subsystems: curve lengths,
// elliptic arcs stored as curves, a span's shoulder point and a circle's window test.
#include "commands/inquire/geom.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "commands/edit/vis.h"
#include "commands/inquire/services.h"
#include "session/model.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/math.h"
#include "store/tol.h"
#include "store/vec.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

namespace {

// Angles and tangent-radius products below this count as 0.
constexpr double kPerpendicular = 1e-6;
// The axis search: its first tolerance, the widening at steps 30 and 60,
// and the parameter gap that still counts as converged at step 90.
constexpr double kAxisTolerance = 1e-4;
constexpr double kWidening = 10.0;
constexpr double kParameterGap = 1e-6;

bool SegmentOf(const ElementHandle& h, int i, float* seg) {
    for (int k = 0; k < 12; ++k) seg[k] = NAN;
    MS_geom_GetSegment(h, static_cast<std::int16_t>(i), seg);
    for (int k = 0; k < 12; ++k)
        if (!std::isfinite(seg[k])) return false;
    return true;
}

struct Sample {
    double p[2], t[2];
    bool ok = false;
};

Sample At(const float* coef, double t) {
    Sample s;
    float p[2] = {NAN, NAN}, tan[2] = {NAN, NAN};
    MS_geom_EvalCubic(t, coef, 0, p, tan);
    const double len = std::hypot(double{tan[0]}, double{tan[1]});
    if (!std::isfinite(p[0]) || !std::isfinite(len) || len == 0) return s;
    s.p[0] = p[0];
    s.p[1] = p[1];
    s.t[0] = tan[0] / len;
    s.t[1] = tan[1] / len;
    s.ok = true;
    return s;
}

// T . unit(P - C), and the distance of P from C.
double TangentDotRadius(const Sample& s, const double* c, double& dist) {
    const double dx = s.p[0] - c[0], dy = s.p[1] - c[1];
    dist = std::hypot(dx, dy);
    if (dist == 0) return 0;
    return (s.t[0] * dx + s.t[1] * dy) / dist;
}

bool AxisPoint(const float* coef, const double* c, double* point) {
    const Sample s0 = At(coef, 0), s1 = At(coef, 1);
    if (!s0.ok || !s1.ok) return false;
    double d0 = 0, d1 = 0;
    double f0 = TangentDotRadius(s0, c, d0), f1 = TangentDotRadius(s1, c, d1);
    if (std::fabs(f0) < kPerpendicular) {
        point[0] = s0.p[0];
        point[1] = s0.p[1];
        return true;
    }
    if (std::fabs(f1) < kPerpendicular) {
        point[0] = s1.p[0];
        point[1] = s1.p[1];
        return true;
    }
    // No sign change: the end nearer perpendicular is taken as changing first.
    if (f0 * f1 > 0) {
        if (std::fabs(f1) < std::fabs(f0)) f1 = -f1;
        else f0 = -f0;
    }
    double t0 = 0, t1 = 1, tol = kAxisTolerance;
    for (int step = 1; step <= 90; ++step) {
        const double t = (t1 * f0 - t0 * f1) / (f0 - f1);
        const Sample s = At(coef, t);
        if (!s.ok) return false;
        double dist = 0;
        const double f = TangentDotRadius(s, c, dist);
        if (std::fabs(f) < tol) {
            point[0] = s.p[0];
            point[1] = s.p[1];
            return true;
        }
        if ((step == 30 || step == 60) && std::fabs(f) > dist) tol *= kWidening;
        if (step == 90) {
            if (std::fabs(t1 - t0) >= kParameterGap) return false;
            point[0] = s.p[0];
            point[1] = s.p[1];
            return true;
        }
        if (f * f0 > 0 && f * f1 > 0) return false;
        if (f * f0 > 0) {
            t0 = t;
            f0 = f;
        } else {
            t1 = t;
            f1 = f;
        }
    }
    return false;
}

double Small(double a) { return std::fabs(a) < kPerpendicular ? 0 : a; }

// A normal part of the second derivative shorter than this (relative to
// the first derivative's length squared) counts as a straight curve.
constexpr double kStraightness = 1e-9;

// First and second derivative at t of a segment's cubic coefficients
// {a, b, c, d} per axis x, y, w (coef[3k + axis]); a rational segment is
// divided by its weight with the quotient rule.
bool Derivatives(const float* coef, double t, double d1[2], double d2[2]) {
    const double p = coef[5], q = coef[8], r = coef[11];
    const bool rational = p != 0 || q != 0;
    const double w = rational ? (p * t + q) * t + r : 1.0;
    const double w1 = rational ? 2 * p * t + q : 0.0, w2 = rational ? 2 * p : 0.0;
    if (!(std::fabs(w) > 1e-12)) return false;
    for (int k = 0; k < 2; ++k) {
        const double a = coef[k], b = coef[3 + k], c = coef[6 + k], d = coef[9 + k];
        const double x = ((a * t + b) * t + c) * t + d;
        const double x1 = (3 * a * t + 2 * b) * t + c, x2 = 6 * a * t + 2 * b;
        // (x / w)' and (x / w)''.
        const double f1 = (x1 * w - x * w1) / (w * w);
        const double f2 = (x2 - 2 * w1 * f1 - w2 * x / w) / w;
        d1[k] = f1;
        d2[k] = f2;
    }
    return std::isfinite(d1[0]) && std::isfinite(d1[1]) && std::isfinite(d2[0]) && std::isfinite(d2[1]);
}

}  // namespace

float INQ_geom_CurveLength(const ElementHandle& h, std::int16_t segA, double parA, std::int16_t segB, double parB) {
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    if (type != etype::conic) return 0;
    std::int16_t n = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, offset = 0;
    MS_geom_GetSplineInfo(h, n, first, t0, last, t1, offset);
    const auto pass = [&](int fromSeg, double fromPar, int toSeg, double toPar) {
        float sum = 0;
        for (int i = fromSeg; i <= toSeg; ++i) {
            float seg[12], coef[12];
            if (!SegmentOf(h, i, seg)) continue;
            MS_geom_CurveToCubic(seg, coef);
            const double a = i == fromSeg ? fromPar : 0.0, b = i == toSeg ? toPar : 1.0;
            sum += MS_geom_SegmentLength(coef, offset, a, b, static_cast<std::int16_t>(coef[5] != 0.0f ? 1 : 0));
        }
        return sum;
    };
    if (segB < segA || (segB == segA && parB < parA)) return pass(segA, parA, n, 1.0) + pass(1, 0.0, segB, parB);
    return pass(segA, parA, segB, parB);
}

void INQ_geom_ArcParameters(const ElementHandle& h, double angles, float* out, Status& status) {
    status = 1;
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    if (type != etype::conic || sub != 1) return;
    float s1[12], s2[12], coef[12];
    if (!SegmentOf(h, 1, s1) || !SegmentOf(h, 2, s2)) return;
    const double c[2] = {(double{s1[0]} + s2[10]) / 2, (double{s1[1]} + s2[11]) / 2};
    MS_geom_CurveToCubic(s1, coef);
    const Sample a = At(coef, 0), b = At(coef, 1);
    if (!a.ok || !b.ok) return;
    const double cross = a.t[0] * b.t[1] - a.t[1] * b.t[0];
    double axis[2];
    if (!AxisPoint(coef, c, axis)) return;
    const double u[2] = {axis[0] - c[0], axis[1] - c[1]};
    const float cf[2] = {static_cast<float>(c[0]), static_cast<float>(c[1])};
    const float side[2] = {static_cast<float>(c[0] - u[1]), static_cast<float>(c[1] + u[0])};
    float line[5], q[2], tan[2], t = 0;
    std::int16_t span = 0;
    Status st = 1;
    MS_geom_LineFromPoints(cf, side, line, st);
    if (st != 0) return;
    MS_geom_IntersectLineCurve(0, line, h, side, q, tan, span, t, st);
    if (st != 0) return;
    const double v[2] = {q[0] - c[0], q[1] - c[1]};
    out[0] = cf[0];
    out[1] = cf[1];
    out[2] = static_cast<float>(u[0]);
    out[3] = static_cast<float>(u[1]);
    out[4] = static_cast<float>(v[0]);
    out[5] = static_cast<float>(v[1]);
    status = 0;
    if (angles == 0) return;
    float start[2], end[2], ts[2], te[2];
    MS_geom_GetEndGeometry(h, start, end, ts, te, st);
    if (st != 0) {
        status = 1;
        return;
    }
    const float* s = cross >= 0 ? start : end;
    const float* e = cross >= 0 ? end : start;
    const double lu = std::hypot(u[0], u[1]), lv = std::hypot(v[0], v[1]);
    const double k = lv > 0 ? lu / lv : 0;
    const auto polar = [&](const float* p) {
        const double wx = p[0] - c[0], wy = p[1] - c[1], lw = std::hypot(wx, wy);
        if (lw == 0 || lu == 0 || lv == 0) return 0.0;
        return std::atan2((v[0] * wx + v[1] * wy) / (lv * lw), (u[0] * wx + u[1] * wy) / (lu * lw));
    };
    double phiS = Small(polar(s)), phiE = Small(polar(e));
    double thetaS = Small(std::atan2(k * std::sin(phiS), std::cos(phiS)));
    double thetaE = Small(std::atan2(k * std::sin(phiE), std::cos(phiE)));
    double psi = Small(std::atan2(u[1], u[0]));
    if (psi < 0) psi += kTwoPi;
    if (phiS < 0) phiS += kTwoPi;
    if (phiE < 0) phiE += kTwoPi;
    double ns = thetaS, ne = thetaE;
    SES_view_NormalizeAngles(1, thetaS, thetaE, ns, ne);
    const double rest[9] = {ns, ne, phiS, phiE, psi, s[0], s[1], e[0], e[1]};
    for (int i = 0; i < 9; ++i) out[6 + i] = static_cast<float>(rest[i]);
}

void INQ_geom_ShoulderOfSpan(const double pos[8], const double der[8], double point[2], Status& status) {
    status = 1;
    for (int k : {0, 1, 3, 4, 5, 7})
        if (!std::isfinite(pos[k]) || !std::isfinite(der[k])) return;
    const double p0[2] = {pos[0], pos[1]}, p1[2] = {pos[4], pos[5]};
    const double t0[2] = {der[0], der[1]}, t1[2] = {der[4], der[5]};
    const double w0 = pos[3], w2 = pos[7], w1 = pos[3] + der[3] / 2.0;
    const double m[2] = {(p0[0] + p1[0]) / 2.0, (p0[1] + p1[1]) / 2.0};
    point[0] = m[0];
    point[1] = m[1];
    // The apex: P0 + a T0 = P1 + b T1.
    if (MS_tol_Parallel(t0[0], t0[1], t1[0], t1[1])) return;
    const double det = t1[1] * t0[0] - t0[1] * t1[0];
    const double dx = p1[0] - p0[0], dy = p1[1] - p0[1];
    const double a = (dx * t1[1] - dy * t1[0]) / det;
    const double apex[2] = {p0[0] + a * t0[0], p0[1] + a * t0[1]};
    const double ux = apex[0] - m[0], uy = apex[1] - m[1];
    const double chord = std::hypot(dx, dy), reach = std::hypot(ux, uy);
    if (!(reach > kShoulderApex * chord)) return;
    // Across the line M + s u the apex term vanishes (A lies on it), and
    // P0 - M = -(P1 - M): the crossing solves w0 (1 - t)^2 = w2 t^2, the
    // quadratic (w2 - w0) t^2 + 2 w0 t - w0 = 0.
    const double qa = w2 - w0, qb = 2.0 * w0, qc = -w0;
    double t = 0.0;
    if (std::fabs(qa) <= kShoulderMiddle * (std::fabs(w0) + std::fabs(w2))) {
        if (qb == 0.0) return;
        t = -qc / qb;
    } else {
        const double disc = qb * qb - 4.0 * qa * qc;
        if (disc < 0.0) return;
        // The root of the smaller magnitude from the stable form, the other
        // from the product of the roots.
        const double q = -0.5 * (qb + std::copysign(std::sqrt(disc), qb));
        const double r1 = q / qa, r2 = q != 0.0 ? qc / q : r1;
        if (r1 > 0.0 && r1 < 1.0) t = r1;
        else if (r2 > 0.0 && r2 < 1.0) t = r2;
        else return;
    }
    if (!(t > 0.0 && t < 1.0)) return;
    const double b0 = w0 * (1 - t) * (1 - t), b1 = 2.0 * w1 * t * (1 - t), b2 = w2 * t * t;
    const double w = b0 + b1 + b2;
    if (!(std::fabs(w) >= kLeastWeight)) return;
    const double x = (b0 * p0[0] + b1 * apex[0] + b2 * p1[0]) / w;
    const double y = (b0 * p0[1] + b1 * apex[1] + b2 * p1[1]) / w;
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    point[0] = x;
    point[1] = y;
    status = std::fabs(t - 0.5) >= kShoulderMiddle ? 0 : 1;
}

void INQ_geom_CurveMeasure(const ElementHandle& h, std::int16_t segment, double t, const float* ref,
                           const float*, const float*, float& radius, Status& status) {
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    ElementHandle base = h;
    double offset = 0;
    if (type == etype::conic && sub == 2) {
        // The offset curve's segments are its base's; the radius is measured
        // on the base at the foot of the reference point.
        float point[2] = {}, tangent[2] = {}, tf = 0, off = 0;
        std::int16_t span = 0;
        Status st = 0;
        MS_geom_NearestPointOnCurve(ref, h, ref, point, tangent, span, tf, st);
        if (st != 0) {
            status = st;
            return;
        }
        // Payload dword 4 of an offset curve holds its offset distance.
        std::uint32_t raw = 0;
        if (MS_elem_ReadData(h, 1, 4, &raw) == 0) std::memcpy(&off, &raw, sizeof off);
        if (std::isfinite(off)) offset = off;
    } else if (type != etype::conic && type != etype::curve16) {
        status = 1;
        return;
    }
    float seg[12], coef[12];
    double d1[2], d2[2];
    if (!SegmentOf(base, segment, seg)) {
        status = 1;
        return;
    }
    MS_geom_CurveToCubic(seg, coef);
    if (!Derivatives(coef, t, d1, d2)) {
        status = 1;
        return;
    }
    const double s2 = d1[0] * d1[0] + d1[1] * d1[1];
    if (!(s2 > 0)) {
        status = 1;
        return;
    }
    const double along = (d1[0] * d2[0] + d1[1] * d2[1]) / s2;
    const double nx = d2[0] - d1[0] * along, ny = d2[1] - d1[1] * along;
    const double nlen = std::hypot(nx, ny);
    if (nlen < kStraightness * s2) {
        status = 1;
        return;
    }
    // A positive offset lies to the left of the tangent: towards the centre
    // of curvature when the curve turns left, away from it otherwise.
    const double turnsLeft = d1[0] * d2[1] - d1[1] * d2[0];
    const double r = s2 / nlen + (turnsLeft > 0 ? -offset : offset);
    radius = static_cast<float>(r);
    status = 0;
}

void INQ_geom_CircleVisible(const float* circle, Status& status) {
    if (circle[2] == 0.0f) return;
    status = 0;
    std::int32_t id = -1;
    if (UIT_smenu_GetCurrentButton(id) != 0 || id <= 0) return;
    ObjectAttribute list[3];
    list[0].code = objattr::centre;
    list[1].code = objattr::field;
    list[2].code = objattr::zoom;
    if (UIT_obj_GetAttributes(id, 3, list) < 0) return;
    const double wx = UIT_obj_AttrFloat(list[0], 0), wy = UIT_obj_AttrFloat(list[0], 1);
    const double f = UIT_obj_AttrFloat(list[2], 0);
    const double W = f * UIT_obj_AttrFloat(list[1], 0) * kCircleHalfExtent;
    const double H = f * UIT_obj_AttrFloat(list[1], 1) * kCircleHalfExtent;
    const double Rw = std::max(W, H);
    const double cx = circle[0], cy = circle[1], r = std::fabs(double{circle[2]});
    double a0 = circle[3], a1 = circle[4];
    const double d = std::hypot(wx - cx, wy - cy);
    // Inside: the arc's whole circle lies in the window (measured from the
    // window's centre, wherever the window has been moved to).
    bool inside = false;
    if (d <= Rw + r && r <= d + Rw && a0 <= a1)
        inside = cx - wx + r <= W && cx - wx - r >= -W && cy - wy + r <= H && cy - wy - r >= -H;
    float work[5] = {circle[0], circle[1], circle[2], circle[3], circle[4]};
    const int mode = inside ? -1 : 0;
    if (a1 - a0 < Rw / r * kCircleSweepFactor || inside || d <= Rw) {
        INQ_services().sampleInterval(work, status, mode);
        return;
    }
    // Only the part of the arc that faces the window is walked: one or two
    // intervals of the arc's range within [phi - delta, phi + delta].
    constexpr double turn = 2.0 * std::numbers::pi;
    if (a1 <= a0) a1 += turn;
    const double phi = std::atan2(wy - cy, wx - cx);
    const double delta = std::max(Rw / r, kCircleLeastHalfAngle);
    float kept[2] = {0, 0};
    bool first = false;
    int pieces = 0;
    for (int k = -1; k <= 2 && pieces < 2; ++k) {
        const double lo = std::max(a0, phi - delta + k * turn), hi = std::min(a1, phi + delta + k * turn);
        if (!(lo < hi)) continue;
        work[3] = static_cast<float>(lo);
        work[4] = static_cast<float>(hi);
        Status seen = 0;
        INQ_services().sampleInterval(work, seen, mode);
        if (seen == 1) {
            if (pieces == 0) {
                first = true;
                kept[0] = VISIBLEPART[0];
                kept[1] = VISIBLEPART[1];
            } else if (first) {
                VISIBLEPART[0] = kept[0];
                VISIBLEPART[1] = kept[1];
            }
            status = 1;
        }
        ++pieces;
    }
}
