// Intersections, nearest points on curves and the length of a segment.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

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
constexpr double kPi = kTwoPi / 2;
constexpr float kHalfPi = 1.5707964f;
}  // namespace

// Cramer's rule on the two normal forms. The lines x = 3, {1, 0, 3}, and y = 2, {0, 1, 2}, have
// det = 1 and meet at (3, 2). Status starts at 1, so each early return leaves point unwritten and
// means no solution.
void MS_geom_IntersectLinesD(const double* l1, const double* l2, double* point, Status& status) {
    status = 1;
    // This test must come before the divisions below, since det goes to 0 as the lines become
    // parallel.
    if (MS_tol_Parallel(l1[0], l1[1], l2[0], l2[1])) return;
    const double det = l1[0] * l2[1] - l2[0] * l1[1];
    const double x = (l2[1] * l1[2] - l1[1] * l2[2]) / det, y = (l1[0] * l2[2] - l2[0] * l1[2]) / det;
    // Beyond the 32-bit range the crossing cannot be stored.
    if (!(std::fabs(x) <= FLT_MAX) || !(std::fabs(y) <= FLT_MAX)) return;
    point[0] = x;
    point[1] = y;
    status = 0;
}

void MS_geom_IntersectLines(const float* l1, const float* l2, float* point, Status& status) {
    const double a[3] = {l1[0], l1[1], l1[2]}, b[3] = {l2[0], l2[1], l2[2]};
    double p[2];
    MS_geom_IntersectLinesD(a, b, p, status);
    // Past this check both coordinates are known to lie within the 32-bit range, so the narrowing
    // cannot overflow.
    if (status != 0) return;
    point[0] = static_cast<float>(p[0]);
    point[1] = static_cast<float>(p[1]);
}

void MS_geom_AngleBetweenLines(const float* da, const float* db, float& angle) {
    // Perpendicular: da parallel to db turned by a quarter.
    if (MS_tol_Parallel(da[0], da[1], -double{db[1]}, db[0])) {
        angle = kHalfPi;
        return;
    }
    // The size of atan2 lies in [0, pi]; taking the smaller of it and its supplement drops the
    // sense of the directions, so 150 degrees becomes 30.
    const double a = std::fabs(std::atan2(MS_vec_Cross2(da, db), MS_vec_Dot2(da, db)));
    angle = static_cast<float>(std::min(a, kPi - a));
}

// Works from the signed distance e of the centre to the line and the foot f of the centre. The
// line {0, 1, 3} with radius 5 about the origin gives e = -3, foot (0, 3), half chord 4, p1 = (-4,
// 3) and p2 = (4, 3). p1 is the point with the smaller t along the line.
void MS_geom_IntersectLineCircleD(const double* line, const double* circle, double* p1, double* p2,
                                  std::int16_t& count) {
    const double nx = line[0], ny = line[1], cx = circle[0], cy = circle[1], r = circle[2];
    count = 2;
    // The negated comparison also refuses a radius that is not a number. A radius of 0 passes and
    // can only touch the line.
    if (!(r >= 0)) return;
    const double e = nx * cx + ny * cy - line[2];
    const double fx = cx - nx * e, fy = cy - ny * e;
    // A line within the tolerance of the circle touches it: its touching
    // point is the foot. The band is at least the rounding of the stored
    // reals, so a tangent far from the origin is still one.
    const double band = std::max(double{DistanceTolerance},
                                 kRoundingBand * std::max({r, std::fabs(cx), std::fabs(cy), std::fabs(line[2])}));
    const double ae = std::fabs(e);
    if (ae > r + band) return;
    // Once the misses and this band are dealt with, the distance is below r - band, so the square
    // root that follows has a positive argument.
    if (std::fabs(ae - r) <= band) {
        p1[0] = p2[0] = fx;
        p1[1] = p2[1] = fy;
        count = 1;
        return;
    }
    // The half chord, without the cancellation of r^2 - e^2.
    const double h = std::sqrt((r - ae) * (r + ae));
    p1[0] = fx - h * ny;
    p1[1] = fy + h * nx;
    p2[0] = fx + h * ny;
    p2[1] = fy - h * nx;
    count = 0;
}

void MS_geom_IntersectLineCircle(const float* line, const float* circle, float* p1, float* p2,
                                 std::int16_t& count) {
    const double l[3] = {line[0], line[1], line[2]}, c[3] = {circle[0], circle[1], circle[2]};
    double a[2], b[2];
    MS_geom_IntersectLineCircleD(l, c, a, b, count);
    // With count 2 the points were not computed, so p1 and p2 stay as the caller left them.
    if (count == 2) return;
    p1[0] = static_cast<float>(a[0]);
    p1[1] = static_cast<float>(a[1]);
    p2[0] = static_cast<float>(b[0]);
    p2[1] = static_cast<float>(b[1]);
}

// --- Feet of perpendiculars ------------------------------------------------------------

namespace {

// One sample of the foot search. f is the cosine of the angle between the tangent and the
// direction to ref: 0 at a foot, positive when ref lies ahead along the curve, negative when it
// lies behind. A change of its sign between two parameters brackets a foot.
struct Foot {
    double p[2] = {0, 0};
    double u[2] = {0, 0};  // unit tangent
    double f = 0;          // u . unit(ref - p)
    double dist = 0;       // |ref - p|
    bool ok = false;
};

// The segment point at t in doubles: far from the origin the rounding of a
// 32-bit point would be larger than the steps of the search.
Foot footAt(const float* ref, const float* coef, double t, double offset) {
    Foot r;
    double tan[2];
    // A sample that cannot be evaluated goes back with ok false, and the callers must test that
    // before using the rest.
    if (!ms::geom::evalCubic(t, coef, offset, r.p, tan)) return r;
    const double len = std::hypot(tan[0], tan[1]);
    // A tangent of length 0 cannot be made a unit vector; u stays (0, 0) and f comes out as 0.
    if (len > 0) {
        r.u[0] = tan[0] / len;
        r.u[1] = tan[1] / len;
    }
    const double dx = ref[0] - r.p[0], dy = ref[1] - r.p[1];
    r.dist = std::hypot(dx, dy);
    // When ref lies on the point there is no direction to it, so f is set to 0 instead of dividing
    // by 0.
    r.f = r.dist > 0 ? (r.u[0] * dx + r.u[1] * dy) / r.dist : 0.0;
    r.ok = true;
    return r;
}

// The search stays in doubles and narrows to 32-bit reals only here. Outputs are written nowhere
// else, so a search without a result leaves them untouched.
void answer(const Foot& f, double t, float* point, float* tangent, float& tOut, Status& status) {
    point[0] = static_cast<float>(f.p[0]);
    point[1] = static_cast<float>(f.p[1]);
    tangent[0] = static_cast<float>(f.u[0]);
    tangent[1] = static_cast<float>(f.u[1]);
    tOut = static_cast<float>(t);
    status = 0;
}

}  // namespace

// Samples both ends of [t0, t1], accepts an end that is already a foot, and otherwise needs a
// change of sign of f between them to start the iteration. It returns at most one foot, so a
// caller that wants several must cut the range, as MS_geom_SpanCandidatePoints does.
void MS_geom_FootOnSegment(const float* ref, const float* segment, double t0, double t1, const float& offset,
                           float* point, float* tangent, float& t, Status& status) {
    status = 1;
    float coef[12];
    MS_geom_CurveToCubic(segment, coef);
    const double tol = DistanceTolerance * (ExchangeMode != 0 ? kFootFactorExchange : kFootFactorSession);
    const Foot f0 = footAt(ref, coef, t0, offset);
    const Foot f1 = footAt(ref, coef, t1, offset);
    if (!f0.ok || !f1.ok) return;
    // Two ways to succeed: ref is practically on the curve, where the angle means nothing, or the
    // tangent is perpendicular enough to the direction to ref.
    auto done = [&](const Foot& f) { return f.dist <= tol || std::fabs(f.f) < kFootPerpendicular; };
    // The start is tested first, so it wins when both ends qualify.
    if (done(f0)) return answer(f0, t0, point, tangent, t, status);
    if (done(f1)) return answer(f1, t1, point, tangent, t, status);
    // Values of the same sign do not bracket a foot, and the range is given up without iterating.
    if (f0.f * f1.f > kFootSignThreshold) return;
    double a = t0, b = t1, fa = f0.f, fb = f1.f;
    // Remembers which end moved in the last step: -1 for a, 1 for b, 0 before the first step.
    int kept = 0;
    Foot last;
    double tt = a;
    for (int i = 0; i < kFootSteps; ++i) {
        // Equal values would divide by 0 in the next line. If this happens on the first step,
        // last.ok is still false and no answer is given.
        if (fa == fb) break;
        // The zero of the chord through (a, fa) and (b, fb): with a = 0, b = 1, fa = 0.6 and fb =
        // -0.2 it is 0.6 / 0.8 = 0.75, nearer the end with the smaller value.
        tt = (b * fa - a * fb) / (fa - fb);
        last = footAt(ref, coef, tt, offset);
        if (!last.ok) return;
        if (done(last)) return answer(last, tt, point, tangent, t, status);
        // The new sample replaces the end whose sign it shares, so the change of sign stays
        // between a and b.
        if ((last.f > 0) == (fa > 0)) {
            a = tt;
            fa = last.f;
            // When a moves twice running, b has stood still; scaling its value pulls the next
            // estimate toward b. Without this, plain false position can creep in from one side and
            // use up its steps.
            if (kept == -1) fb *= kIllinoisFactor;
            kept = -1;
        } else {
            b = tt;
            fb = last.f;
            if (kept == 1) fa *= kIllinoisFactor;
            kept = 1;
        }
    }
    // When the steps run out, the last sample is still accepted under the looser limits; otherwise
    // status stays 1.
    if (last.ok && (last.dist <= kFootLooseDistance * tol || std::fabs(last.f) < kFootLoosePerpendicular))
        answer(last, tt, point, tangent, t, status);
}

namespace {

// The offset of a curve's points: the offset distance of a subtype-2 curve.
float curveOffset(const ElementHandle& h) {
    const pl::Info e = pl::info(h);
    float v = 0;
    // An offset that cannot be read or is not finite counts as 0, so the search then runs on the
    // curve without an offset.
    if (e.type == etype::conic && e.subtype == 2 && pl::read(h, e.len, 4, 1, &v) && std::isfinite(v)) return v;
    return 0;
}

}  // namespace

// Walks the spans in order, cuts each into kSpanPieces and asks MS_geom_FootOnSegment for one foot
// per piece. Candidates therefore come out in order along the curve, which both the duplicate test
// below and the restart in footSearch depend on.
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
        // Numbers past the last span wrap round when closure is set outside an exchange run: with
        // 5 spans, number 6 becomes (6 - 1) % 5 + 1 = 1. Otherwise the next line skips them.
        if (ExchangeMode == 0 && closure != 0 && spans > 0 && span > spans) span = (span - 1) % spans + 1;
        if (span < 1 || span > spans) continue;
        float seg[12];
        if (!ms::geom::segment(h, span, seg)) continue;
        // Only the outer spans are cut short; a single span takes both tStart and tEnd.
        const double lo = k == 1 ? tStart : 0.0, hi = k == count ? tEnd : 1.0;
        const double step = (hi - lo) / kSpanPieces;
        for (int piece = 0; piece < kSpanPieces; ++piece) {
            // The last piece ends at hi itself, since lo plus a multiple of step could miss it by
            // rounding.
            const double p0 = lo + piece * step, p1 = piece == kSpanPieces - 1 ? hi : lo + (piece + 1) * step;
            float pt[2], tan[2], t = 0;
            Status st = 1;
            MS_geom_FootOnSegment(ref, seg, p0, p1, offset, pt, tan, t, st);
            if (st != 0) continue;
            if (n > 0) {
                const float* prev = candidates + kCandidateReals * (n - 1);
                const double dx = double{pt[0]} - prev[0], dy = double{pt[1]} - prev[1];
                // A foot on the border of two pieces or spans is found from both sides. The two
                // finds follow each other, so comparing with the previous candidate is enough to
                // drop the second.
                if (dx * dx + dy * dy < SquaredDistanceTolerance) continue;
            }
            // Tested after the duplicate check, so status 1 means that a further distinct foot
            // exists and not merely that the array is full.
            if (n >= max) {
                status = 1;
                return;
            }
            float* c = candidates + kCandidateReals * n;
            c[0] = pt[0];
            c[1] = pt[1];
            c[2] = tan[0];
            c[3] = tan[1];
            // In an exchange run the number counts from the first span asked for, starting at 1;
            // otherwise it is the span of the curve. footSearch converts the former back.
            c[4] = static_cast<float>(ExchangeMode != 0 ? k : span);
            c[5] = t;
            ++n;
        }
    }
}

namespace {

// The candidate nearest hint so far (a later one replaces it only when
// strictly nearer).
struct Nearest {
    // Laid out like one entry of the candidate array, and meaningful only once have is true.
    float c[kCandidateReals] = {};
    bool have = false;
    double refSq = INFINITY;  // the least squared distance of any foot from ref
    void offer(const float* cand, const float* hint) {
        if (have) {
            const double bx = double{c[0]} - hint[0], by = double{c[1]} - hint[1];
            const double cx = double{cand[0]} - hint[0], cy = double{cand[1]} - hint[1];
            // The negated comparison keeps the earlier candidate on a tie, and also when a
            // distance is not a number.
            if (!(cx * cx + cy * cy < bx * bx + by * by)) return;
        }
        std::memcpy(c, cand, sizeof c);
        have = true;
    }
};

// The feet from ref on the spans from (first, tStart) to (last, tEnd), first
// <= last, collected in passes of at most kMaxCandidates: each pass starts at
// the last candidate of the one before, which lies further on.
void footSearch(const float* ref, const ElementHandle& h, const float* hint, std::int16_t spans, float offset,
                int first, double tStart, int last, double tEnd, Nearest& best) {
    float cands[kMaxCandidates * kCandidateReals];
    // A limit on the passes: one for each piece of the curve and one more. The loop normally ends
    // sooner, when a pass comes back empty or not full.
    const int maxPasses = spans * kSpanPieces + 1;
    for (int pass = 0; pass < maxPasses && first <= last; ++pass) {
        std::int16_t n = 0;
        Status full = 0;
        MS_geom_SpanCandidatePoints(ref, h, static_cast<std::int16_t>(first), static_cast<std::int16_t>(last - first + 1),
                                    tStart, tEnd, offset, kMaxCandidates, n, cands, full);
        if (n == 0) break;
        // Span numbers relative to the pass in an exchange run.
        if (ExchangeMode != 0)
            for (int i = 0; i < n; ++i) cands[kCandidateReals * i + 4] += static_cast<float>(first - 1);
        // Every foot counts toward refSq, not just the one picked by hint, because
        // MS_geom_NearestPointOnCurve compares the range ends with the least distance of all feet.
        for (int i = 0; i < n; ++i) {
            const float* q = cands + kCandidateReals * i;
            const double dx = double{q[0]} - ref[0], dy = double{q[1]} - ref[1];
            best.refSq = std::min(best.refSq, dx * dx + dy * dy);
        }
        // Within a pass the pick changes only when a later candidate is strictly nearer hint;
        // best.offer then applies the same rule between passes.
        int pick = 0;
        for (int i = 1; i < n; ++i) {
            std::int16_t which = 1;
            MS_geom_NearerPoint(cands + kCandidateReals * pick, cands + kCandidateReals * i, hint, which);
            if (which == 2) pick = i;
        }
        best.offer(cands + kCandidateReals * pick, hint);
        if (full == 0) break;
        const float* lastC = cands + kCandidateReals * (n - 1);
        const int nextFirst = MS_math_RoundHalfAway(lastC[4]);
        const double nextT = lastC[5];
        // The next pass must begin strictly further along than this one did, or it would collect
        // the same candidates again. If this pass began at span 2, t 0.4, and its last candidate
        // is also there, the search stops.
        if (nextFirst < first || (nextFirst == first && nextT <= tStart)) break;
        first = nextFirst;
        tStart = nextT;
    }
}

// The point and unit tangent of span s at t as a candidate; false when the
// span cannot be read.
bool spanPoint(const ElementHandle& h, int s, double t, float offset, const float* ref, float* cand) {
    float seg[12], coef[12];
    if (!ms::geom::segment(h, s, seg)) return false;
    MS_geom_CurveToCubic(seg, coef);
    // footAt serves as a plain evaluator here; its f and dist are not used, only the point and the
    // unit tangent.
    const Foot f = footAt(ref, coef, t, offset);
    if (!f.ok) return false;
    cand[0] = static_cast<float>(f.p[0]);
    cand[1] = static_cast<float>(f.p[1]);
    cand[2] = static_cast<float>(f.u[0]);
    cand[3] = static_cast<float>(f.u[1]);
    cand[4] = static_cast<float>(s);
    cand[5] = static_cast<float>(t);
    return true;
}

// Without a candidate only point and status are set; tangent, span and t keep what the caller had
// in them.
void answerNearest(const Nearest& best, const float* ref, float* point, float* tangent, std::int16_t& span, float& t,
                   Status& status) {
    if (!best.have) {
        MS_vec_Copy2(ref, point);
        status = 1;
        return;
    }
    MS_vec_Copy2(best.c, point);
    MS_vec_Copy2(best.c + 2, tangent);
    span = static_cast<std::int16_t>(MS_math_RoundHalfAway(best.c[4]));
    t = best.c[5];
    status = 0;
}

}  // namespace

// Collects the feet within the element's range first and lets the two range ends compete
// afterwards, since the end test needs the least distance over all feet. The same best is handed
// to each search, so a range in two parts is judged as one.
void MS_geom_NearestPointOnCurve(const float* ref, const ElementHandle& h, const float* hint, float* point,
                                 float* tangent, std::int16_t& span, float& t, Status& status) {
    std::int16_t spans = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, closure = 0;
    MS_geom_GetSplineInfo(h, spans, first, t0, last, t1, closure);
    const float offset = curveOffset(h);
    Nearest best;
    if (spans > 0) {
        // A range the curve does not hold is taken as the whole curve.
        if (first < 1 || first > spans || last < 1 || last > spans || !(t0 >= 0 && t0 <= 1) || !(t1 >= 0 && t1 <= 1)) {
            // A parameter that is not a number also ends up here, because it fails the negated
            // comparisons.
            first = 1;
            t0 = 0;
            last = spans;
            t1 = 1;
        }
        // The range runs past the curve's end when its end comes before its start.
        if (last > first || (last == first && t1 >= t0)) {
            footSearch(ref, h, hint, spans, offset, first, t0, last, t1, best);
        } else {
            // With 5 spans and a range from span 4 at 0.5 to span 2 at 0.25, this searches span 4
            // at 0.5 to the end of span 5, and the next call span 1 at 0 to span 2 at 0.25.
            footSearch(ref, h, hint, spans, offset, first, t0, spans, 1.0, best);
            footSearch(ref, h, hint, spans, offset, 1, 0.0, last, t1, best);
        }
        // An end of the range is the nearest point of the element when no foot
        // on it is as near to ref (a foot outside the range does not count).
        const double feet = best.refSq;
        float end[kCandidateReals];
        // The start is offered before the end, so it wins when both are equally near hint. With no
        // foot at all refSq is still infinite, and each readable end at a finite distance
        // qualifies.
        for (const auto& [seg, at] : {std::pair<int, double>{first, t0}, std::pair<int, double>{last, t1}}) {
            if (!spanPoint(h, seg, at, offset, ref, end)) continue;
            const double dx = double{end[0]} - ref[0], dy = double{end[1]} - ref[1];
            // Distance to ref only admits an end; offer then decides by distance to hint, so an
            // admitted end can still lose to a foot that is nearer hint.
            if (dx * dx + dy * dy < feet) best.offer(end, hint);
        }
    }
    answerNearest(best, ref, point, tangent, span, t, status);
}

void MS_geom_NearestPointOnCarrier(const float* ref, const ElementHandle& h, const float* hint, float* point,
                                   float* tangent, std::int16_t& span, float& t, Status& status) {
    std::int16_t spans = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, closure = 0;
    MS_geom_GetSplineInfo(h, spans, first, t0, last, t1, closure);
    Nearest best;
    // Of the spline information only the span count is used; the stored range plays no part, and
    // the ends of the carrier are not offered as candidates.
    if (spans > 0) footSearch(ref, h, hint, spans, curveOffset(h), 1, 0.0, spans, 1.0, best);
    answerNearest(best, ref, point, tangent, span, t, status);
}

// Cuts every span into kLineCurveSteps intervals, takes one crossing from each and keeps the one
// nearest hint. All spans from 1 to the last are searched; the curve's own start and end
// parameters are not applied.
void MS_geom_IntersectLineCurve(std::int16_t mode, const float* line, const ElementHandle& h, const float* hint,
                                float* point, float* tangent, std::int16_t& span, float& t, Status& status) {
    status = 1;
    std::int16_t spans = 0, f = 0, l = 0;
    float a = 0, b = 0, closure = 0;
    MS_geom_GetSplineInfo(h, spans, f, a, l, b, closure);
    const float offset = curveOffset(h);
    // The point c n, the foot of the origin on the line, is the base point handed to the
    // intersection routine.
    const float q[2] = {line[2] * line[0], line[2] * line[1]};
    double bestSq = 0;
    for (int s = 1; s <= spans; ++s) {
        float seg[12];
        if (!ms::geom::segment(h, s, seg)) continue;
        float coef[12];
        MS_geom_CurveToCubic(seg, coef);
        for (int j = 0; j < kLineCurveSteps; ++j) {
            float ta = static_cast<float>(static_cast<double>(j) / kLineCurveSteps);
            // The upper end of a step is computed exactly like the lower end of the next, so the
            // steps join without a gap, and the last one ends at 1 itself.
            float tb = j == kLineCurveSteps - 1 ? 1.0f : static_cast<float>(static_cast<double>(j + 1) / kLineCurveSteps);
            float p[2], tan[2], tt = 0;
            Status st = 1;
            CON_geom_LineCurveIntersect(q, line, coef, ta, tb, offset, p, tan, tt, st);
            if (st != 0) continue;
            if (mode == 1) {
                // pos is the line parameter t of the crossing. The product below is positive
                // outside the two ends and negative between them: for ends 2 and 6, pos 7 gives 1
                // * 5 = 5 and pos 4 gives -2 * 2 = -4. The order of the two ends does not matter.
                const double pos = double{line[1]} * p[0] - double{line[0]} * p[1];
                if ((pos - line[4]) * (pos - line[3]) > kLineRangeSign) continue;
            }
            const double dx = double{p[0]} - hint[0], dy = double{p[1]} - hint[1];
            const double sq = dx * dx + dy * dy;
            // status doubles as the mark that a crossing was already found; bestSq means nothing
            // before that. A tie keeps the earlier crossing.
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

// Integrates the length of the derivative from a to b. The weights add up to 1, so a constant
// speed of 4 over [0.25, 0.75] gives 4 * 0.5 = 2.
double quadrature(const float* coef, double a, double b, std::int16_t rational) {
    double s = 0;
    for (int i = 0; i < 5; ++i) {
        // Cleared for each node, so that a node where no tangent is written adds nothing to the
        // sum.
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

// Halves the range until a piece is flat enough for the quadrature, with an explicit stack in
// place of recursion. The length is first measured without the offset, which is then accounted for
// in one correction from the end tangents.
float MS_geom_SegmentLength(const float* coef, double offset, double t0, double t1, std::int16_t rational) {
    const double lo = std::min(t0, t1), hi = std::max(t0, t1);
    // Also taken when a parameter is not a number, as the comparison is then false.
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
        // One point that is not finite makes the whole length 0, not just the share of this piece.
        if (!std::isfinite(A) || !std::isfinite(B)) return 0.0f;
        const double ra = std::sqrt(A), rb = std::sqrt(B);
        // Pieces with a very short half, or with halves of very unequal length, are measured by
        // their two chords and not divided further. A and B are squared lengths, so a ratio of 4
        // between them means a ratio of 2 between the halves.
        if (ra < tol || rb < tol || A > kLengthRatioMax * B || B > kLengthRatioMax * A ||
            A < kLengthRatioBandLow * B || B < kLengthRatioBandLow * A) {
            total += ra + rb;
            continue;
        }
        const double chord = sq(pa, pb);
        const double around = (ra + rb) * (ra + rb);
        // Flatness compares the way through the middle point with the direct chord, both squared:
        // halves 3 and 4 at a right angle give 49 against 25. A split needs two free places, so a
        // full stack also forces the quadrature.
        if (around <= chord * (1.0 + kLengthFlatness) || top + 2 > kLengthStack) {
            total += quadrature(coef, p.a, p.b, rational);
            continue;
        }
        // The first half goes on top and is finished before the second. Each split therefore adds
        // just one waiting piece, which keeps the stack shallow.
        stack[top++] = {m, p.b};
        stack[top++] = {p.a, m};
    }
    if (offset != 0.0) {
        float ta[2] = {0, 0}, tb[2] = {0, 0};
        CON_curve_EvalTangent(lo, coef, ta, rational);
        CON_curve_EvalTangent(hi, coef, tb, rational);
        // The correction is the offset times the angle turned: a quarter arc of radius 10 turning
        // left with offset 2 gives 15.708 - 2 * 1.5708 = 12.566, the quarter of radius 8. The
        // angle comes from the end tangents alone and is brought into (-pi, pi], which takes a
        // segment to turn by no more than half a turn.
        double turn = std::atan2(double{tb[1]}, double{tb[0]}) - std::atan2(double{ta[1]}, double{ta[0]});
        while (turn <= -kPi) turn += 2 * kPi;
        while (turn > kPi) turn -= 2 * kPi;
        // The offset lies to the left of the tangent: a left turn shortens it.
        total -= offset * turn;
    }
    if (!std::isfinite(total)) return 0.0f;
    // An offset larger than the radius of a left turn makes the total negative, hence the absolute
    // value.
    return static_cast<float>(std::fabs(total));
}

// --- Intersections by element type ------------------------------------------------------

namespace {

// The codes are chosen so that the sum of two of them identifies the pair, which the switch in
// MS_geom_IntersectElements relies on: 8 can only be 1 + 7, a line and a curve. A new code must
// keep all sums distinct.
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
    // Preset to failure. Status 1 is accepted as well, since it is what the first and last
    // segments report along with a valid line.
    Status st = 2;
    MS_geom_PolylineOp(1, h, hint, seg, line, st);
    return st != 2;
}

}  // namespace

// Sorts the two elements by class and then picks the routine by the sum of the classes, so each
// pair needs a single case. Polylines take part through the one segment nearest their hint.
void MS_geom_IntersectElements(const ElementHandle& h1, const ElementHandle& h2, const float* hint1,
                               const float* hint2, float* point, Status& status) {
    pl::Info e1 = pl::info(h1), e2 = pl::info(h2);
    int c1 = classOf(e1.type), c2 = classOf(e2.type);
    if (c1 < 0 || c2 < 0) {
        status = 2;
        return;
    }
    // An element has no single crossing with itself, except a polyline, where the two hints can
    // pick different segments.
    if (h1 == h2 && e1.type != etype::polyline) {
        status = 1;
        return;
    }
    ElementHandle a = h1, b = h2;
    const float* ha = hint1;
    const float* hb = hint2;
    // The hints and type information are swapped along with the handles, so ha still belongs to a
    // and hb to b in the cases below.
    if (c1 > c2) {
        std::swap(a, b);
        std::swap(ha, hb);
        std::swap(e1, e2);
        std::swap(c1, c2);
    }
    float va[5] = {}, vb[5] = {};
    const int na = c1 == 0 ? 2 : 5, nb = c2 == 0 ? 2 : 5;
    // Curves and polylines, classes 7 and 15, are not read here; the routines they are passed to
    // read them by handle.
    const bool readA = c1 >= 7 || pl::readShape(a, na, va);
    const bool readB = c2 >= 7 || pl::readShape(b, nb, vb);
    if (!readA || !readB) {
        status = 1;
        return;
    }
    float p[2] = {0, 0}, tan[2];
    std::int16_t span = 0;
    float t = 0;
    // Preset to no solution, so a case whose polyline segment cannot be read simply breaks out.
    Status st = 1;
    float line[5];
    switch (c1 + c2) {
    // Two points have no crossing to compute, so their midpoint is the answer, whatever their
    // distance.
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
    // Mode 0 takes the line as unbounded; its t0 and t1 do not limit the crossing.
    case 8: MS_geom_IntersectLineCurve(0, va, b, hb, p, tan, span, t, st); break;
    // A circle and a curve are handled by storing the circle as a temporary curve element. It must
    // be deleted once the search has run, whether or not that found a point, and the deletion has
    // its own status so that it does not overwrite the result in st.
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
        // Each polyline picks its segment with its own hint, which is what lets a polyline be
        // crossed with itself.
        if (segmentLine(a, ha, line) && segmentLine(b, hb, other)) MS_geom_IntersectLines(line, other, p, st);
        break;
    }
    default: status = 2; return;
    }
    // Whatever nonzero status a routine gave is reported as 1, and point is left untouched.
    if (st != 0) {
        status = 1;
        return;
    }
    MS_vec_Copy2(p, point);
    status = 0;
}
