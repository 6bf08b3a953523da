// Intersections, nearest points on curves and the length of a segment.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "store/ccurve.h"
#include "store/cgeom.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/math.h"
#include "store/model.h"
#include "store/payload.h"
#include "store/tol.h"
#include "store/vec.h"

namespace pl = ms::payload;

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr float kHalfPi = 1.5707964f;
}  // namespace

void MS_geom_IntersectLines(const float* l1, const float* l2, float* point, Status& status) {
    const double det = double{l1[0]} * l2[1] - double{l2[0]} * l1[1];
    if (!(std::fabs(det) >= DistanceTolerance)) {
        status = 1;
        return;
    }
    point[0] = static_cast<float>((double{l2[1]} * l1[2] - double{l1[1]} * l2[2]) / det);
    point[1] = static_cast<float>((double{l1[0]} * l2[2] - double{l2[0]} * l1[2]) / det);
    status = 0;
}

void MS_geom_AngleBetweenLines(const float* da, const float* db, float& angle) {
    const double dot = MS_vec_Dot2(da, db);
    if (!(std::fabs(dot) > DistanceTolerance)) {
        angle = kHalfPi;
        return;
    }
    const double a = std::fabs(std::atan2(MS_vec_Cross2(da, db), dot));
    angle = static_cast<float>(std::min(a, kPi - a));
}

void MS_geom_IntersectLineCircle(const float* line, const float* circle, float* p1, float* p2,
                                 std::int16_t& count) {
    const double nx = line[0], ny = line[1], cx = circle[0], cy = circle[1], r = circle[2];
    const double e = nx * cx + ny * cy - line[2];
    const double fx = cx - nx * e, fy = cy - ny * e;
    if (std::fabs(std::fabs(e) - r) <= DistanceTolerance) {
        p1[0] = p2[0] = static_cast<float>(fx);
        p1[1] = p2[1] = static_cast<float>(fy);
        count = 1;
        return;
    }
    if (std::fabs(e) < r) {
        const double h = std::sqrt(r * r - e * e);
        p1[0] = static_cast<float>(fx - h * ny);
        p1[1] = static_cast<float>(fy + h * nx);
        p2[0] = static_cast<float>(fx + h * ny);
        p2[1] = static_cast<float>(fy - h * nx);
        count = 0;
        return;
    }
    count = 2;
}

// --- Feet of perpendiculars ------------------------------------------------------------

namespace {

struct Foot {
    float p[2] = {0, 0};
    float u[2] = {0, 0};  // unit tangent
    double f = 0;         // u . unit(ref - p)
    double dist = 0;      // |ref - p|
    bool ok = false;
};

Foot footAt(const float* ref, const float* coef, double t, double offset) {
    Foot r;
    float tan[2] = {NAN, NAN};
    r.p[0] = r.p[1] = NAN;
    MS_geom_EvalCubic(t, coef, offset, r.p, tan);
    if (!pl::finite(r.p, 2) || !pl::finite(tan, 2)) return r;
    float len = 0;
    MS_vec_Normalize2(tan, r.u, len);
    const float d[2] = {static_cast<float>(double{ref[0]} - r.p[0]), static_cast<float>(double{ref[1]} - r.p[1])};
    float du[2];
    float dl = 0;
    MS_vec_Normalize2(d, du, dl);
    r.dist = dl;
    r.f = MS_vec_Dot2(r.u, du);
    r.ok = true;
    return r;
}

void answer(const Foot& f, double t, float* point, float* tangent, float& tOut, Status& status) {
    MS_vec_Copy2(f.p, point);
    MS_vec_Copy2(f.u, tangent);
    tOut = static_cast<float>(t);
    status = 0;
}

}  // namespace

void MS_geom_FootOnSegment(const float* ref, const float* segment, double t0, double t1, const float& offset,
                           float* point, float* tangent, float& t, Status& status) {
    status = 1;
    float coef[12];
    MS_geom_CurveToCubic(segment, coef);
    const double tol = DistanceTolerance * (ExchangeMode != 0 ? kFootFactorExchange : kFootFactorSession);
    const Foot f0 = footAt(ref, coef, t0, offset);
    const Foot f1 = footAt(ref, coef, t1, offset);
    if (!f0.ok || !f1.ok) return;
    auto done = [&](const Foot& f) { return f.dist <= tol || std::fabs(f.f) < kFootPerpendicular; };
    if (done(f0)) return answer(f0, t0, point, tangent, t, status);
    if (done(f1)) return answer(f1, t1, point, tangent, t, status);
    if (f0.f * f1.f > kFootSignThreshold) return;
    double a = t0, b = t1, fa = f0.f, fb = f1.f;
    int kept = 0;
    Foot last;
    double tt = a;
    for (int i = 0; i < kFootSteps; ++i) {
        if (fa == fb) break;
        tt = (b * fa - a * fb) / (fa - fb);
        last = footAt(ref, coef, tt, offset);
        if (!last.ok) return;
        if (done(last)) return answer(last, tt, point, tangent, t, status);
        if ((last.f > 0) == (fa > 0)) {
            a = tt;
            fa = last.f;
            if (kept == -1) fb *= kIllinoisFactor;
            kept = -1;
        } else {
            b = tt;
            fb = last.f;
            if (kept == 1) fa *= kIllinoisFactor;
            kept = 1;
        }
    }
    if (last.ok && (last.dist <= kFootLooseDistance * tol || std::fabs(last.f) < kFootLoosePerpendicular))
        answer(last, tt, point, tangent, t, status);
}

namespace {

// The offset of a curve's points: the offset distance of a subtype-2 curve.
float curveOffset(const ElementHandle& h) {
    const pl::Info e = pl::info(h);
    float v = 0;
    if (e.type == etype::conic && e.subtype == 2 && pl::read(h, e.len, 4, 1, &v) && std::isfinite(v)) return v;
    return 0;
}

}  // namespace

void MS_geom_SpanCandidatePoints(const float* ref, const ElementHandle& h, std::int16_t first,
                                 std::int16_t count, double tStart, double tEnd, const float& offset,
                                 std::int16_t max, std::int16_t& n, float* candidates, Status& status) {
    n = 0;
    status = 0;
    std::int16_t spans = 0, f = 0, l = 0;
    float a = 0, b = 0, closure = 0;
    MS_geom_GetSplineInfo(h, spans, f, a, l, b, closure);
    for (int k = 1; k <= count; ++k) {
        int span = first + k - 1;
        if (ExchangeMode == 0 && closure != 0 && spans > 0 && span > spans) span = (span - 1) % spans + 1;
        if (span < 1 || span > spans) continue;
        float seg[12];
        if (!ms::geom::segment(h, span, seg)) continue;
        const double lo = k == 1 ? tStart : 0.0, hi = k == count ? tEnd : 1.0;
        const double step = (hi - lo) / kSpanPieces;
        for (int piece = 0; piece < kSpanPieces; ++piece) {
            const double p0 = lo + piece * step, p1 = piece == kSpanPieces - 1 ? hi : lo + (piece + 1) * step;
            float pt[2], tan[2], t = 0;
            Status st = 1;
            MS_geom_FootOnSegment(ref, seg, p0, p1, offset, pt, tan, t, st);
            if (st != 0) continue;
            if (n > 0) {
                const float* prev = candidates + kCandidateReals * (n - 1);
                const double dx = double{pt[0]} - prev[0], dy = double{pt[1]} - prev[1];
                if (dx * dx + dy * dy < SquaredDistanceTolerance) continue;
            }
            if (n >= max) {
                status = 1;
                return;
            }
            float* c = candidates + kCandidateReals * n;
            c[0] = pt[0];
            c[1] = pt[1];
            c[2] = tan[0];
            c[3] = tan[1];
            c[4] = static_cast<float>(ExchangeMode != 0 ? k : span);
            c[5] = t;
            ++n;
        }
    }
}

void MS_geom_NearestPointOnCurve(const float* ref, const ElementHandle& h, const float* hint, float* point,
                                 float* tangent, std::int16_t& span, float& t, Status& status) {
    std::int16_t spans = 0, f = 0, l = 0;
    float a = 0, b = 0, closure = 0;
    MS_geom_GetSplineInfo(h, spans, f, a, l, b, closure);
    const float offset = curveOffset(h);
    float cands[kMaxCandidates * kCandidateReals];
    float best[kCandidateReals];
    bool have = false;
    int first = 1;
    double tStart = 0;
    // Each pass starts at the last candidate of the one before, which lies
    // further on; the number of passes is bounded by the feet a curve can have.
    const int maxPasses = spans * kSpanPieces + 1;
    for (int pass = 0; pass < maxPasses && spans > 0; ++pass) {
        std::int16_t n = 0;
        Status full = 0;
        MS_geom_SpanCandidatePoints(ref, h, static_cast<std::int16_t>(first), static_cast<std::int16_t>(spans - first + 1),
                                    tStart, 1.0, offset, kMaxCandidates, n, cands, full);
        if (n == 0) break;
        // Span numbers relative to the pass in an exchange run.
        if (ExchangeMode != 0)
            for (int i = 0; i < n; ++i) cands[kCandidateReals * i + 4] += static_cast<float>(first - 1);
        int pick = 0;
        for (int i = 1; i < n; ++i) {
            std::int16_t which = 1;
            MS_geom_NearerPoint(cands + kCandidateReals * pick, cands + kCandidateReals * i, hint, which);
            if (which == 2) pick = i;
        }
        const float* c = cands + kCandidateReals * pick;
        std::int16_t which = 1;
        if (have) MS_geom_NearerPoint(best, c, hint, which);
        // A later pass replaces the best only when strictly nearer.
        if (!have || (which == 2 && [&] {
                const double bx = double{best[0]} - hint[0], by = double{best[1]} - hint[1];
                const double cx = double{c[0]} - hint[0], cy = double{c[1]} - hint[1];
                return cx * cx + cy * cy < bx * bx + by * by;
            }())) {
            std::memcpy(best, c, sizeof best);
            have = true;
        }
        if (full == 0) break;
        const float* lastC = cands + kCandidateReals * (n - 1);
        const int nextFirst = MS_math_RoundHalfAway(lastC[4]);
        const double nextT = lastC[5];
        if (nextFirst < first || (nextFirst == first && nextT <= tStart)) break;
        first = nextFirst;
        tStart = nextT;
    }
    if (!have) {
        MS_vec_Copy2(ref, point);
        status = 1;
        return;
    }
    MS_vec_Copy2(best, point);
    MS_vec_Copy2(best + 2, tangent);
    span = static_cast<std::int16_t>(MS_math_RoundHalfAway(best[4]));
    t = best[5];
    status = 0;
}

void MS_geom_IntersectLineCurve(std::int16_t mode, const float* line, const ElementHandle& h, const float* hint,
                                float* point, float* tangent, std::int16_t& span, float& t, Status& status) {
    status = 1;
    std::int16_t spans = 0, f = 0, l = 0;
    float a = 0, b = 0, closure = 0;
    MS_geom_GetSplineInfo(h, spans, f, a, l, b, closure);
    const float offset = curveOffset(h);
    const float q[2] = {line[2] * line[0], line[2] * line[1]};
    double bestSq = 0;
    for (int s = 1; s <= spans; ++s) {
        float seg[12];
        if (!ms::geom::segment(h, s, seg)) continue;
        float coef[12];
        MS_geom_CurveToCubic(seg, coef);
        for (int j = 0; j < kLineCurveSteps; ++j) {
            float ta = static_cast<float>(static_cast<double>(j) / kLineCurveSteps);
            float tb = j == kLineCurveSteps - 1 ? 1.0f : static_cast<float>(static_cast<double>(j + 1) / kLineCurveSteps);
            float p[2], tan[2], tt = 0;
            Status st = 1;
            CON_geom_LineCurveIntersect(q, line, coef, ta, tb, offset, p, tan, tt, st);
            if (st != 0) continue;
            if (mode == 1) {
                const double pos = double{line[1]} * p[0] - double{line[0]} * p[1];
                if ((pos - line[4]) * (pos - line[3]) > kLineRangeSign) continue;
            }
            const double dx = double{p[0]} - hint[0], dy = double{p[1]} - hint[1];
            const double sq = dx * dx + dy * dy;
            if (status == 0 && !(sq < bestSq)) continue;
            bestSq = sq;
            MS_vec_Copy2(p, point);
            MS_vec_Copy2(tan, tangent);
            span = static_cast<std::int16_t>(s);
            t = tt;
            status = 0;
        }
    }
}

// --- Length ----------------------------------------------------------------------------

namespace {

// Five-point Gauss-Legendre rule on [0, 1].
constexpr double kNodes[5] = {0.046910077030668, 0.230765344947158, 0.5, 0.769234655052842, 0.953089922969332};
constexpr double kWeights[5] = {0.118463442528095, 0.239314335249683, 0.284444444444444, 0.239314335249683,
                                0.118463442528095};

double quadrature(const float* coef, double a, double b, std::int16_t rational) {
    double s = 0;
    for (int i = 0; i < 5; ++i) {
        float tan[2] = {0, 0};
        CON_curve_EvalTangent(a + (b - a) * kNodes[i], coef, tan, rational);
        s += kWeights[i] * std::sqrt(double{tan[0]} * tan[0] + double{tan[1]} * tan[1]);
    }
    return s * (b - a);
}

double sq(const float* p, const float* q) {
    const double dx = double{p[0]} - q[0], dy = double{p[1]} - q[1];
    return dx * dx + dy * dy;
}

}  // namespace

float MS_geom_SegmentLength(const float* coef, double offset, double t0, double t1, std::int16_t rational) {
    const double lo = std::min(t0, t1), hi = std::max(t0, t1);
    if (!(hi > lo)) return 0.0f;
    struct Piece { double a, b; };
    Piece stack[kLengthStack];
    int top = 0;
    stack[top++] = {lo, hi};
    double total = 0;
    const double tol = DistanceTolerance;
    while (top > 0) {
        const Piece p = stack[--top];
        const double m = 0.5 * (p.a + p.b);
        float pa[2] = {0, 0}, pm[2] = {0, 0}, pb[2] = {0, 0};
        CON_curve_EvalPoint(p.a, coef, 0.0, pa, rational);
        CON_curve_EvalPoint(m, coef, 0.0, pm, rational);
        CON_curve_EvalPoint(p.b, coef, 0.0, pb, rational);
        const double A = sq(pa, pm), B = sq(pm, pb);
        if (!std::isfinite(A) || !std::isfinite(B)) return 0.0f;
        const double ra = std::sqrt(A), rb = std::sqrt(B);
        if (ra < tol || rb < tol || A > kLengthRatioMax * B || B > kLengthRatioMax * A ||
            A < kLengthRatioBandLow * B || B < kLengthRatioBandLow * A) {
            total += ra + rb;
            continue;
        }
        const double chord = sq(pa, pb);
        const double around = (ra + rb) * (ra + rb);
        if (around <= chord * (1.0 + kLengthFlatness) || top + 2 > kLengthStack) {
            total += quadrature(coef, p.a, p.b, rational);
            continue;
        }
        stack[top++] = {m, p.b};
        stack[top++] = {p.a, m};
    }
    if (offset != 0.0) {
        float ta[2] = {0, 0}, tb[2] = {0, 0};
        CON_curve_EvalTangent(lo, coef, ta, rational);
        CON_curve_EvalTangent(hi, coef, tb, rational);
        double turn = std::atan2(double{tb[1]}, double{tb[0]}) - std::atan2(double{ta[1]}, double{ta[0]});
        while (turn <= -kPi) turn += 2 * kPi;
        while (turn > kPi) turn -= 2 * kPi;
        // The offset lies to the left of the tangent: a left turn shortens it.
        total -= offset * turn;
    }
    if (!std::isfinite(total)) return 0.0f;
    return static_cast<float>(std::fabs(total));
}

// --- Intersections by element type ------------------------------------------------------

namespace {

int classOf(std::int16_t type) {
    switch (type) {
    case etype::point: return 0;
    case etype::line: return 1;
    case etype::circle: return 3;
    case etype::conic: return 7;
    case etype::polyline: return 15;
    default: return -1;
    }
}

// The line of the polyline segment nearest hint; false when it cannot be read.
bool segmentLine(const ElementHandle& h, const float* hint, float* line) {
    std::int16_t seg = 0;
    Status st = 2;
    MS_geom_PolylineOp(1, h, hint, seg, line, st);
    return st != 2;
}

}  // namespace

void MS_geom_IntersectElements(const ElementHandle& h1, const ElementHandle& h2, const float* hint1,
                               const float* hint2, float* point, Status& status) {
    pl::Info e1 = pl::info(h1), e2 = pl::info(h2);
    int c1 = classOf(e1.type), c2 = classOf(e2.type);
    if (c1 < 0 || c2 < 0) {
        status = 2;
        return;
    }
    if (h1 == h2 && e1.type != etype::polyline) {
        status = 1;
        return;
    }
    ElementHandle a = h1, b = h2;
    const float* ha = hint1;
    const float* hb = hint2;
    if (c1 > c2) {
        std::swap(a, b);
        std::swap(ha, hb);
        std::swap(e1, e2);
        std::swap(c1, c2);
    }
    float va[5] = {}, vb[5] = {};
    const int na = c1 == 0 ? 2 : 5, nb = c2 == 0 ? 2 : 5;
    const bool readA = c1 >= 7 || pl::read(a, e1.len, 0, na, va);
    const bool readB = c2 >= 7 || pl::read(b, e2.len, 0, nb, vb);
    if (!readA || !readB) {
        status = 1;
        return;
    }
    float p[2] = {0, 0}, tan[2];
    std::int16_t span = 0;
    float t = 0;
    Status st = 1;
    float line[5];
    switch (c1 + c2) {
    case 0: MS_geom_Midpoint(va, vb, p); st = 0; break;
    case 1: MS_geom_ProjectPointOnLine(va, vb, p); st = 0; break;
    case 2: MS_geom_IntersectLines(va, vb, p, st); break;
    case 3: {
        float other[2];
        CON_geom_CircleNearPoints(va, vb, hb, p, other, st);
        break;
    }
    case 4: CON_geom_LineCircleNear(va, vb, hb, p, st); break;
    case 6: CON_geom_CircleCircleNear(va, vb, ha, p, st); break;
    case 7: MS_geom_NearestPointOnCurve(va, b, hb, p, tan, span, t, st); break;
    case 8: MS_geom_IntersectLineCurve(0, va, b, hb, p, tan, span, t, st); break;
    case 10: {
        ElementHandle tmp;
        CON_geom_StoreCurveFromRecord(va, tmp, st);
        if (st == 0) {
            CON_geom_CurveCurveNear(tmp, b, hb, p, st);
            Status del = 0;
            MS_elem_DeleteElement(tmp, del);
        }
        break;
    }
    case 14: CON_geom_CurveCurveNear(a, b, ha, p, st); break;
    case 15:
        if (segmentLine(b, hb, line)) {
            MS_geom_ProjectPointOnLine(va, line, p);
            st = 0;
        }
        break;
    case 16:
        if (segmentLine(b, hb, line)) MS_geom_IntersectLines(va, line, p, st);
        break;
    case 18:
        if (segmentLine(b, hb, line)) CON_geom_LineCircleNear(line, va, hb, p, st);
        break;
    case 22:
        if (segmentLine(b, hb, line)) MS_geom_IntersectLineCurve(0, line, a, hb, p, tan, span, t, st);
        break;
    case 30: {
        float other[5];
        if (segmentLine(a, ha, line) && segmentLine(b, hb, other)) MS_geom_IntersectLines(line, other, p, st);
        break;
    }
    default: status = 2; return;
    }
    if (st != 0) {
        status = 1;
        return;
    }
    MS_vec_Copy2(p, point);
    status = 0;
}
