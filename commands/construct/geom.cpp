// commands/construct/geom.cpp — the construction commands' plane geometry: crossings, nearest
// points, element distances and mirrors.
#include "commands/construct/geom.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "commands/construct/mir.h"
#include "commands/edit/comp.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/geom.h"
#include "store/input.h"
#include "store/math.h"
#include "store/memb.h"
#include "store/payload.h"
#include "store/ref.h"
#include "store/tol.h"
#include "store/vec.h"

namespace pl = ms::payload;

namespace {

// An element's type, its subtype and its payload length in reals. ChainPoints, BaseOf and
// MirrorPairs take their bounds from len.
struct Elem {
    std::int16_t type = 0, subtype = 0, len = 0;
};

Elem InfoOf(const ElementHandle& h) {
    Elem e;
    std::int16_t flag = 0;
    MS_elem_GetType(h, e.type, e.subtype, flag, e.len);
    // A negative length becomes 0, so the length tests further on see an empty payload and no loop
    // runs on it.
    if (e.len < 0) e.len = 0;
    return e;
}

// n payload reals from dword off, all finite (store/payload.h).
bool Reals(const ElementHandle& h, int, int off, int n, float* out) { return pl::readFinite(h, off, n, out); }

// The number of points of a point chain: payload real 0 truncated, bounded
// by the pairs the payload holds after it; none for a real that is not finite.
int ChainPoints(const ElementHandle& h, int len) {
    // Without at least one real there is no count to read, so an empty payload gives 0 points
    // before realAt is called.
    if (len < 1) return 0;
    // Each point takes two reals after the count: a length of 7 leaves room for (7 - 1) / 2 = 3
    // points, so a stored count of 5 is cut to 3.
    return pl::count(pl::realAt(h, 0), (len - 1) / 2);
}

// The point (nx c + ny t, ny c - nx t) of line {nx, ny, c, t0, t1}, worked out in double and
// rounded to float once at the end. On {0.6, 0.8, 5} the parameter 10 gives (3 + 8, 4 - 6) = (11,
// -2).
void PointOfLine(const float* l, double t, float* p) {
    p[0] = static_cast<float>(double{l[2]} * l[0] + t * l[1]);
    p[1] = static_cast<float>(double{l[2]} * l[1] - t * l[0]);
}

// The inverse of PointOfLine, which holds only for a normal of length 1: on {0.6, 0.8, 5} the
// point (11, -2) gives 0.8 * 11 + 0.6 * 2 = 10. A point off the line gets the parameter of its
// foot on it.
double ParamOf(const float* l, const float* p) { return double{l[1]} * p[0] - double{l[0]} * p[1]; }

// Segment i of a curve; false when the curve does not hold it.
bool SegmentOf(const ElementHandle& h, int i, float* seg) {
    // The NaN fill is what detects a missing segment: a real that GetSegment leaves unwritten
    // stays NaN and fails the test below. With zeros here an absent segment would pass as a curve
    // at the origin.
    std::fill(seg, seg + 12, NAN);
    MS_geom_GetSegment(h, static_cast<std::int16_t>(i), seg);
    for (int k = 0; k < 12; ++k)
        if (!std::isfinite(seg[k])) return false;
    return true;
}

// Compares per axis, so the region is a square of half side e and not a circle: points up to e
// times the root of 2 apart on the diagonal still match. A NaN coordinate makes the result false.
bool Within(const float* p, const float* q, double e) {
    return std::fabs(double{p[0]} - q[0]) <= e && std::fabs(double{p[1]} - q[1]) <= e;
}

}  // namespace

// --- Lines, segments and arcs ---------------------------------------------------------------

void CON_geom_LineLineParams(std::int16_t mode, const float* l1, const float* l2, float* point, Status& status) {
    const double tol = DistanceTolerance;
    // The determinant of the two normals. Each line is the set nx x + ny y = c, and the division
    // by det below is Cramer's rule; it is reached only after the parallel test. Lines {1, 0, 3}
    // and {0, 1, 2} give det 1 and the point (3, 2).
    const double det = double{l1[0]} * l2[1] - double{l2[0]} * l1[1];
    if (!MS_tol_Parallel(l1[0], l1[1], l2[0], l2[1])) {
        const float p[2] = {static_cast<float>((double{l2[1]} * l1[2] - double{l1[1]} * l2[2]) / det),
                            static_cast<float>((double{l1[0]} * l2[2] - double{l2[0]} * l1[2]) / det)};
        // A positive mode wants the crossing on both pieces, so its parameter must lie in t0 to t1
        // of each line, widened by the distance tolerance. Other modes accept a crossing anywhere
        // on the endless lines. On status 1 point is left unwritten.
        if (mode > 0) {
            const double t1 = ParamOf(l1, p), t2 = ParamOf(l2, p);
            if (t1 < l1[3] - tol || t1 > l1[4] + tol || t2 < l2[3] - tol || t2 > l2[4] + tol) {
                status = 1;
                return;
            }
        }
        MS_vec_Copy2(p, point);
        status = 0;
        return;
    }
    // Parallel lines have no single crossing, so from here on the answer can only be an end point,
    // and status stays 1 unless one is found.
    status = 1;
    const double e = tol * kCoincideFactor;
    float s1[2], e1[2], s2[2], e2[2];
    PointOfLine(l1, l1[3], s1);
    PointOfLine(l1, l1[4], e1);
    PointOfLine(l2, l2[3], s2);
    PointOfLine(l2, l2[4], e2);
    // Parallel pieces meet only where they share an end, and the start of l1 is tried first.
    // Pieces that overlap without a common end keep status 1.
    if (mode > 0) {
        if (Within(s1, s2, e) || Within(s1, e2, e)) {
            MS_vec_Copy2(s1, point);
            status = 0;
        } else if (Within(e1, s2, e) || Within(e1, e2, e)) {
            MS_vec_Copy2(e1, point);
            status = 0;
        }
        return;
    }
    // The feet of the perpendiculars from the origin, c times the normal. They don't depend on
    // which way a normal points: {1, 0, 3} and {-1, 0, -3} both give (3, 0), so opposite lines
    // still count as the same line.
    const float b1[2] = {l1[2] * l1[0], l1[2] * l1[1]}, b2[2] = {l2[2] * l2[0], l2[2] * l2[1]};
    if (!Within(b1, b2, e)) return;
    std::int16_t which = 1;
    // On one common endless line every point would do; the end of l1 nearer to the start of l2 is
    // taken.
    MS_geom_NearerPoint(s1, e1, s2, which);
    MS_vec_Copy2(which == 2 ? e1 : s1, point);
    status = 0;
}

// Ends and directions of segment k, counted from 1, of a polyline: n points make n - 1 segments.
// Returns 0 when the outputs are filled, and 1 with all four untouched for a null handle, another
// element type or a k out of range.
std::int16_t CON_geom_PolylineSegmentEnds(const ElementHandle& h, std::int16_t k, float* start, float* end,
                                          float* startDirection, float* endDirection) {
    if (h.number == 0) return 1;
    const Elem e = InfoOf(h);
    if (e.type != etype::polyline) return 1;
    const int segments = ChainPoints(h, e.len) - 1;
    if (k < 1 || k > segments) return 1;
    float line[5];
    std::int16_t seg = k;
    // Preset to the failure value, so a call that leaves st alone also counts as failed.
    Status st = 2;
    MS_geom_PolylineOp(3, h, nullptr, seg, line, st);
    if (st == 2) return 1;
    PointOfLine(line, line[3], start);
    PointOfLine(line, line[4], end);
    // The direction (ny, -nx) is the one in which the line's parameter grows, so it points from
    // start to end when t0 is below t1. A segment is straight, hence the same direction at both
    // ends.
    startDirection[0] = endDirection[0] = line[1];
    startDirection[1] = endDirection[1] = -line[0];
    return 0;
}

// --- Curves ----------------------------------------------------------------------------------

void CON_geom_CurveNormalAt(const float* direction, const ElementHandle& h, const float* hint, float* point,
                            std::int16_t& segment, float& parameter, Status& status) {
    status = 1;
    // The direction turned a quarter turn to the left: (3, 4) becomes (-4, 3).
    const float n[2] = {-direction[1], direction[0]};
    std::int16_t count = 0, f = 0, l = 0;
    float t0 = 0, t1 = 0, cl = 0;
    MS_geom_GetSplineInfo(h, count, f, t0, l, t1, cl);
    bool found = false;
    double best = 0;
    // Tries every segment and keeps the candidate chosen by its distance from hint. A segment that
    // can't be read is passed over instead of ending the search. With no candidate at all, point,
    // segment and parameter stay unwritten and status stays 1.
    for (std::int16_t i = 1; i <= count; ++i) {
        float seg[12] = {}, coef[12];
        if (!SegmentOf(h, i, seg)) continue;
        MS_geom_CurveToCubic(seg, coef);
        // The parameter range is searched in quarters (q = 2 covers 0.5 to 0.75), each giving at
        // most one candidate, so several solutions on one segment can compete.
        for (int q = 0; q < 4; ++q) {
            float p[2], t = 0;
            Status st = 1;
            CON_geom_CubicTangentRoot(n, coef, q / 4.0f, (q + 1) / 4.0f, 0, p, t, st);
            if (st != 0) continue;
            const double dx = double{p[0]} - hint[0], dy = double{p[1]} - hint[1], d = dx * dx + dy * dy;
            // Both d and best are squared distances, so kNormalMargin is in squared units too. The
            // first candidate is taken whatever its distance, because best holds nothing yet.
            if (found && !(d < best + kNormalMargin)) continue;
            found = true;
            best = d;
            MS_vec_Copy2(p, point);
            segment = i;
            parameter = t;
        }
    }
    if (found) status = 0;
}

// Rebuilds the whole ellipse from the first segment of a conic of subtype 1. For a quarter from
// (1, 0) to (0, 1) the end tangents meet at K = (1, 1), and the centre is (1, 0) + (0, 1) - (1, 1)
// = (0, 0). Ellipse is written only with status 0.
void CON_geom_CurveEndLines(const ElementHandle& h, float* ellipse, Status& status) {
    status = 1;
    const Elem e = InfoOf(h);
    if (e.type != etype::conic || e.subtype != 1) return;
    float seg[12];
    if (!SegmentOf(h, 1, seg)) return;
    const float p0[2] = {seg[0], seg[1]}, p1[2] = {seg[10], seg[11]};
    // The segment holds its start point in reals 0-1, the start tangent in 2-3, the end tangent in
    // 8-9 and the end point in 10-11. A second point on each tangent is enough to make its line; a
    // zero tangent gives two equal points.
    const float q0[2] = {seg[0] + seg[2], seg[1] + seg[3]}, q1[2] = {seg[10] + seg[8], seg[11] + seg[9]};
    float a[5], b[5], c[2];
    Status st = 1;
    MS_geom_LineFromPoints(p0, q0, a, st);
    if (st != 0) return;
    MS_geom_LineFromPoints(p1, q1, b, st);
    if (st != 0) return;
    float k[2];
    MS_geom_IntersectLines(a, b, k, st);
    if (st != 0) return;
    // The end tangents of a quarter meet at the corner K of the
    // parallelogram of the centre and the two ends: the centre is P0 + P1 - K.
    c[0] = p0[0] + p1[0] - k[0];
    c[1] = p0[1] + p1[1] - k[1];
    // Centre, the two half diameters from the centre to the ends, then the angle range 0 to a full
    // turn. The half diameters are conjugate, not necessarily perpendicular or equal to the axes.
    const float out[8] = {c[0], c[1], p0[0] - c[0], p0[1] - c[1], p1[0] - c[0], p1[1] - c[1], 0,
                          static_cast<float>(kTwoPi)};
    std::copy(out, out + 8, ellipse);
    status = 0;
}


namespace {

// The values are chosen so that each unordered pair has its own sum, which the switch in
// ElementDistance relies on: 1 + 1 = 2, 0 + 3 = 3, 1 + 3 = 4, 3 + 3 = 6. A new kind must keep the
// sums distinct. kNone has to be turned away before adding, since -1 + 1 would read as two points.
enum Kind { kPoint = 0, kLine = 1, kCircle = 3, kCurve = 7, kSegment = 15, kNone = -1 };

// An element reduced to what the distance cases need. For a label h and e describe its member, not
// the label. A curve leaves v at zero and is worked on through h.
struct Picked {
    ElementHandle h;
    Elem e;
    int kind = kNone;
    float v[5] = {};  // the point, line or circle
};

Picked Classify(ElementHandle h, const float* pick) {
    Picked p;
    p.e = InfoOf(h);
    // A label stands for its first member, followed one level only: a member that is itself a
    // label matches no branch below and stays kNone. An empty member, or one with the label's own
    // number, is refused too.
    if (p.e.type == etype::label) {
        ElementHandle m[1];
        MS_memb_ReadMemberHandles(h, 1, 0, m);
        if (m[0].number == 0 || m[0].number == h.number) return p;
        h = m[0];
        p.e = InfoOf(h);
    }
    p.h = h;
    const Elem& e = p.e;
    if (e.type == etype::point || e.type == etype::instance || (e.type == etype::composite && e.subtype <= 5)) {
        if (Reals(h, e.len, 0, 2, p.v)) p.kind = kPoint;
    } else if (e.type == etype::composite && e.subtype == 6) {
        // Three corners in reals 1 to 6; the middle of the first and third is the centre of the
        // parallelogram. Corners (0, 0), (4, 0), (4, 2) give (2, 1).
        float a[6];
        if (Reals(h, e.len, 1, 6, a)) {
            p.v[0] = (a[0] + a[4]) / 2;
            p.v[1] = (a[1] + a[5]) / 2;
            p.kind = kPoint;
        }
    } else if (e.type == etype::line) {
        if (Reals(h, e.len, 0, 5, p.v)) p.kind = kLine;
    } else if (e.type == etype::composite && e.subtype == 7) {
        float a[4];
        if (Reals(h, e.len, 0, 4, a)) {
            // Builds a line in normal form from a direction in reals 0-1: the normal is that
            // direction turned a quarter turn. Direction (1, 0) with real 3 equal to 5 gives {0,
            // 1, -5, 0, 0}. The range is 0 to 0, so v has no usable end points here.
            const float q[5] = {-a[1], a[0], -(a[0] * a[0] + a[1] * a[1]) * a[3], 0, 0};
            std::copy(q, q + 5, p.v);
            p.kind = kLine;
        }
    } else if (e.type == etype::circle) {
        if (pl::readShape(h, 5, p.v)) p.kind = kCircle;
    } else if (e.type == etype::conic) {
        p.kind = kCurve;
    } else if (e.type == etype::polyline) {
        std::int16_t seg = 0;
        Status st = 2;
        MS_geom_PolylineOp(1, h, pick, seg, p.v, st);
        if (st != 2) p.kind = kSegment;
    }
    return p;
}


// The base curve and offset of a curve: an offset curve (subtype 2) names
// its base in payload dword 5 and holds its offset in real 4.
bool BaseOf(const Picked& p, ElementHandle& base, float& offset) {
    if (p.e.type == etype::conic && p.e.subtype == 2) {
        // The base's number is in dword 5, so the payload must hold at least six.
        if (p.e.len < 6) return false;
        std::uint32_t w = 0;
        MS_elem_ReadData(p.h, 1, 5, &w);
        if (!Reals(p.h, p.e.len, 4, 1, &offset)) return false;
        // Only the low 16 bits are the element number, and the base is looked up in the curve's
        // own model: a dword of 0x00030012 names element 0x12.
        base = ElementHandle{p.h.model, static_cast<std::uint16_t>(w & 0xffffu)};
        return base.number != 0;
    }
    // Any other curve is its own base with offset 0, so a curve and its own offset curve compare
    // as having the same base.
    base = p.h;
    offset = 0;
    return true;
}

}  // namespace

// Measures between two elements: status 0 gives a distance with its two points, 1 an angle in
// value with both points at the crossing, 3 no measure. Each element is first reduced by Classify;
// the pair of kinds then selects the case.
void CON_geom_ElementDistance(const ElementHandle& e1, const ElementHandle& e2, const float* pick1,
                              const float* pick2, float& value, float* p1, float* p2, Status& status) {
    status = 3;
    Picked a = Classify(e1, pick1), b = Classify(e2, pick2);
    if (a.kind == kNone || b.kind == kNone) return;
    const float* k1 = pick1;
    const float* k2 = pick2;
    float* o1 = p1;
    float* o2 = p2;
    // The lower kind goes first, so each pair needs one case. The picks and the output pointers
    // are swapped along with the elements; without that p1 would receive the point on e2.
    if (b.kind < a.kind) {
        std::swap(a, b);
        std::swap(k1, k2);
        std::swap(o1, o2);
    }
    float q1[2] = {}, q2[2] = {};
    // Negative means that no case has set the distance, and it is then taken from q1 to q2 at the
    // end.
    double v = -1;
    Status st = 0;
    switch (a.kind + b.kind) {
    case 0:
        MS_vec_Copy2(a.v, q1);
        MS_vec_Copy2(b.v, q2);
        break;
    case 1:
    case 15:
        MS_vec_Copy2(a.v, q1);
        MS_geom_ProjectPointOnLine(q1, b.v, q2);
        break;
    case 2:
    case 16:
    case 30: {
        float x[2];
        // Lines that cross have no useful distance, so the answer is the angle between their
        // directions. Only when no crossing is found does the code go on to a distance: the first
        // pick is dropped on b, and that foot is dropped back on a.
        MS_geom_IntersectLines(a.v, b.v, x, st);
        if (st == 0) {
            const float da[2] = {a.v[1], -a.v[0]}, db[2] = {b.v[1], -b.v[0]};
            float angle = 0;
            MS_geom_AngleBetweenLines(da, db, angle);
            MS_vec_Copy2(x, o1);
            MS_vec_Copy2(x, o2);
            value = angle;
            status = 1;
            return;
        }
        MS_geom_ProjectPointOnLine(k1, b.v, q2);
        MS_geom_ProjectPointOnLine(q2, a.v, q1);
        break;
    }
    case 3: {
        float far[2];
        MS_vec_Copy2(a.v, q1);
        CON_geom_CircleNearPoints(q1, b.v, k2, q2, far, st);
        if (st != 0) return;
        break;
    }
    case 4:
    case 18: {
        const float c[2] = {b.v[0], b.v[1]};
        MS_geom_ProjectPointOnLine(c, a.v, q1);
        const float plus[2] = {b.v[0] + b.v[2] * a.v[0], b.v[1] + b.v[2] * a.v[1]};
        const float minus[2] = {b.v[0] - b.v[2] * a.v[0], b.v[1] - b.v[2] * a.v[1]};
        std::int16_t which = 1;
        MS_geom_NearerPoint(plus, minus, k2, which);
        MS_vec_Copy2(which == 1 ? plus : minus, q2);
        break;
    }
    // Each circle is measured from the centre of the other, the first two reals of v, and its own
    // pick goes along with the call.
    case 6: {
        float far[2];
        CON_geom_CircleNearPoints(b.v, a.v, k1, q1, far, st);
        if (st != 0) return;
        CON_geom_CircleNearPoints(a.v, b.v, k2, q2, far, st);
        if (st != 0) return;
        break;
    }
    case 7: {
        float tan[2], t = 0;
        std::int16_t span = 0;
        MS_vec_Copy2(a.v, q1);
        MS_geom_NearestPointOnCurve(q1, b.h, q1, q2, tan, span, t, st);
        if (st != 0) return;
        break;
    }
    case 8:
    case 22: {
        const float d[2] = {a.v[1], -a.v[0]};
        std::int16_t seg = 0;
        float t = 0;
        CON_geom_CurveNormalAt(d, b.h, k2, q2, seg, t, st);
        if (st != 0) return;
        MS_geom_ProjectPointOnLine(q2, a.v, q1);
        break;
    }
    case 10: {
        float tan[2], t = 0, far[2];
        std::int16_t span = 0;
        const float c[2] = {a.v[0], a.v[1]};
        MS_geom_NearestPointOnCurve(c, b.h, c, q2, tan, span, t, st);
        if (st != 0) return;
        CON_geom_CircleNearPoints(q2, a.v, k1, q1, far, st);
        if (st != 0) return;
        break;
    }
    case 14: {
        ElementHandle ba, bb;
        float offA = 0, offB = 0;
        // Two curves are measured only when they come from the same base; any other pair ends with
        // status 3.
        if (!BaseOf(a, ba, offA) || !BaseOf(b, bb, offB) || ba.model != bb.model || ba.number != bb.number) return;
        float tan[2], t = 0;
        std::int16_t span = 0;
        MS_geom_NearestPointOnCurve(k1, a.h, k1, q1, tan, span, t, st);
        if (st != 0) return;
        float seg[12], coef[12];
        // The span and parameter found on a are reused on the base, which relies on an offset
        // curve sharing its base's segments and parameters. Evaluating there with b's offset gives
        // the point facing q1.
        if (!SegmentOf(ba, span, seg)) return;
        MS_geom_CurveToCubic(seg, coef);
        q2[0] = q2[1] = NAN;
        MS_geom_EvalCubic(t, coef, offB, q2, tan);
        if (!std::isfinite(q2[0]) || !std::isfinite(q2[1])) return;
        // Curves offset from one base lie apart by the difference of their signed offsets: 2 and
        // -3 give 5. This replaces the distance between the two points.
        v = std::fabs(double{offA} - offB);
        break;
    }
    default: return;
    }
    MS_vec_Copy2(q1, o1);
    MS_vec_Copy2(q2, o2);
    value = static_cast<float>(v >= 0 ? v : MS_geom_Distance(q1, q2));
    status = 0;
}

void CON_geom_PickDistance(const ElementHandle& h, const float* ref, std::int16_t& segment, float& parameter,
                           float* nearest) {
    // Segment 0 means nothing was found. In that case nearest is not written, so callers must test
    // segment before using it.
    segment = 0;
    parameter = 0;
    const Elem e = InfoOf(h);
    if (e.type == etype::conic) {
        // A curve's payload holds no point chain: its answer is the curve's.
        float tan[2], t = 0;
        std::int16_t span = 0;
        Status st = 1;
        MS_geom_NearestPointOnCurve(ref, h, ref, nearest, tan, span, t, st);
        if (st == 0) {
            segment = span;
            parameter = t;
        }
    } else if (e.type == etype::polyline) {
        const int n = ChainPoints(h, e.len);
        std::vector<float> pts(static_cast<std::size_t>(2 * n));
        if (n < 2 || !Reals(h, e.len, 1, 2 * n, pts.data())) return;
        // Also a limit: a segment at this distance or farther is never chosen. The strict
        // comparison below keeps the earlier of two equally near segments.
        double best = 1000000.0;
        for (int k = 1; k < n; ++k) {
            // Segment k runs from point k to point k + 1, counted from 1: for k = 1 the reals are
            // pts[0], pts[1] and pts[2], pts[3].
            const double px = pts[2 * k - 2], py = pts[2 * k - 1];
            const double dx = pts[2 * k] - px, dy = pts[2 * k + 1] - py, dd = dx * dx + dy * dy;
            if (!(dd > 0)) continue;  // a repeated point makes no segment
            const double t = ((ref[0] - px) * dx + (ref[1] - py) * dy) / dd;
            const double fx = px + t * dx, fy = py + t * dy;
            const double dist = std::hypot(ref[0] - fx, ref[1] - fy);
            if (!(dist < best)) continue;
            best = dist;
            segment = static_cast<std::int16_t>(k);
            parameter = static_cast<float>(t);
            nearest[0] = static_cast<float>(fx);
            nearest[1] = static_cast<float>(fy);
        }
    }
    parameter = std::clamp(parameter, 0.0f, 1.0f);
}

void CON_geom_PickDistanceAtLocator(std::int16_t& segment) {
    ElementHandle h, located;
    std::int16_t t[2] = {}, lt[2] = {};
    float pos[2] = {};
    MS_input_ResolveLocator(h, t, located, lt, pos);
    float parameter = 0, q[2] = {};
    CON_geom_PickDistance(located, pos, segment, parameter, q);
}

void CON_geom_PointsCoincide(const float* p, const float* q, std::int16_t& result) {
    result = Within(p, q, DistanceTolerance * kCoincideFactor) ? 1 : 0;
}

// --- Mirrors ------------------------------------------------------------------------------------

void CON_geom_MirrorPoint(std::int16_t mode, const float* placement, const float* in, float* out) {
    float local[2];
    if (mode == 1) {
        MS_geom_TransformPoint(2, placement, in, local);
        local[1] = -local[1];
        MS_geom_TransformPoint(1, placement, local, out);
    } else {
        MS_geom_RotatePoint(2, placement, in, local);
        local[1] = -local[1];
        MS_geom_RotatePoint(1, placement, local, out);
    }
}

namespace {

// Mirrors the point pairs of payload reals [from, to) in place.
bool MirrorPairs(const ElementHandle& h, int len, int from, int to, const float* placement) {
    // Pairs must fit both to and the payload: from 1 with 7 reals the pairs start at 1, 3 and 5. A
    // pair that is not finite stops the run with false, after the earlier pairs have been written.
    for (int i = from; i + 1 < to && i + 1 < len; i += 2) {
        float p[2], q[2];
        if (!Reals(h, len, i, 2, p)) return false;
        CON_geom_MirrorPoint(1, placement, p, q);
        MS_elem_WriteData(h, 2, i, q);
    }
    return true;
}

// Brings an angle into the range from 0 to period. fmod keeps the sign of a, hence the added
// period: -30 degrees becomes 330 for a full turn and 150 for a half turn.
double Turn(double a, double period) {
    a = std::fmod(a, period);
    return a < 0 ? a + period : a;
}

bool MirrorFill(const ElementHandle& h, int len, const float* placement) {
    // The angle of the mirror axis. Mirroring takes an angle a to 2 * axis - a: with the axis at
    // 90 degrees, 30 becomes 150.
    const double axis = std::atan2(placement[3], placement[2]);
    std::uint16_t word = 0;
    MS_elem_ReadWords(h, 1, 0, &word);
    float angle = 0, centre[2], mc[2];
    // Both reads come before the first write, so a fill with unreadable values is left as it was.
    if (!Reals(h, len, 6, 1, &angle) || !Reals(h, len, 1, 2, centre)) return false;
    // Hatch kinds are undirected lines (their angle repeats every half
    // turn); the other patterns keep a direction.
    const int kind = word;
    const bool lines = kind == 5 || kind == 7 || kind == 8 || kind == 14 || kind == 15 || kind == 16;
    const float mirrored = static_cast<float>(Turn(2 * axis - angle, lines ? std::numbers::pi : kTwoPi));
    MS_elem_WriteData(h, 1, 6, &mirrored);
    CON_geom_MirrorPoint(1, placement, centre, mc);
    MS_elem_WriteData(h, 2, 1, mc);
    // Boundary loops are numbered from 1, and the first one that can't be read ends the run. Each
    // is read whole, mirrored and stored back under its own number with its count unchanged.
    for (int loop = 1; loop <= kMaxBoundaryLoops; ++loop) {
        std::int16_t count = 0;
        Status err = 1;
        std::vector<float> pts(2 * 4096);
        MS_elem_GetListPoint(loop, count, pts.data(), 4096, h, err);
        if (err != 0) break;
        for (int i = 0; i < count; ++i) {
            float q[2];
            CON_geom_MirrorPoint(1, placement, &pts[2 * static_cast<std::size_t>(i)], q);
            pts[2 * static_cast<std::size_t>(i)] = q[0];
            pts[2 * static_cast<std::size_t>(i) + 1] = q[1];
        }
        MS_elem_SetListPoint(loop, count, pts.data(), h, err);
    }
    return true;
}

bool MirrorValueRecord(const ElementHandle& h, const Elem& e, const float* placement) {
    switch (e.subtype) {
    // Exactly one point, in reals 2 and 3. A payload too short to hold it is left alone and still
    // counts as success.
    case 0: case 5: case 6: case 25: case 26: return MirrorPairs(h, e.len, 2, 4, placement);
    case 7:
    case 8: {
        float a[2];
        if (!Reals(h, e.len, 2, 2, a)) return false;
        const double axis = std::atan2(placement[3], placement[2]);
        // Mirroring reverses the sense of turning, so the two angles change places: the old end
        // gives the new start. With the axis at 0, the range 30 to 90 degrees becomes 270 to 330,
        // still 60 wide.
        const double a0 = Turn(2 * axis - a[1], kTwoPi);
        // The end is then moved by whole turns until it lies between a0 and one turn beyond it, so
        // it may exceed a full turn and is not reduced like a0.
        double a1 = 2 * axis - a[0];
        while (a1 < a0) a1 += kTwoPi;
        while (a1 > a0 + kTwoPi) a1 -= kTwoPi;
        const float out[2] = {static_cast<float>(a0), static_cast<float>(a1)};
        MS_elem_WriteData(h, 2, 2, out);
        return true;
    }
    case 12: {
        float v = 0;
        if (!Reals(h, e.len, 6, 1, &v)) return false;
        v = -v;
        MS_elem_WriteData(h, 1, 6, &v);
        return true;
    }
    default: return true;
    }
}

}  // namespace

// Mirrors h in place for mode 0 or a duplicate of it for mode 1, by the routine that fits its
// type. A type that no branch matches keeps its geometry and ends with status 0.
void CON_geom_MirrorElement(std::int16_t mode, const float* placement, const ElementHandle& h,
                            ElementHandle& result, Status& status) {
    const std::int16_t noteMode = mode;
    // Modes -1 and -2 act as 1 and 0, duplicate and in place; the sign matters only to notes,
    // which get the original value through noteMode.
    if (mode < 0) mode = static_cast<std::int16_t>(mode + 2);
    const Elem e = InfoOf(h);
    ElementHandle target = h;
    if (mode == 1) {
        std::uint16_t serial = 0;
        Status err = 0;
        MS_elem_DuplicateElement(h, serial, target, err);
        if (err != 0) {
            status = err;
            return;
        }
    }
    // Set before the mirroring, so the caller has the handle of the copy even if a later step
    // fails. When the duplication itself fails, result is not touched.
    result = target;
    Status st = 0;
    ElementHandle out = target;
    if (e.type == etype::point || e.type == etype::line || e.type == etype::circle ||
        (e.type == etype::composite && (e.subtype == 5 || e.subtype == 7))) {
        CON_mir_SimpleElement(0, placement, target, out, st);
    } else if (e.type == etype::polyline) {
        // Real 0 is the point count and must not be mirrored, so the pairs start at 1.
        if (!MirrorPairs(target, e.len, 1, e.len, placement)) st = 1;
    } else if (e.type == etype::composite && e.subtype == 6) {
        CON_mir_MovedShape(e.subtype, 0, placement, target, out, st);
    } else if (e.type == etype::conic && (e.subtype == 0 || e.subtype == 1 || e.subtype == 4)) {
        CON_mir_Curve(0, placement, target, out, st);
    } else if (e.type == etype::conic && e.subtype == 3) {
        if (!MirrorPairs(target, e.len, 4, e.len, placement)) st = 1;
    } else if (e.type == etype::note) {
        // Either negative mode reaches the note routine as -2: -1 - 1 and -2 - 0. Modes 0 and 1
        // pass 0.
        EDT_comp_MirrorElement(noteMode < 0 ? static_cast<std::int16_t>(noteMode - mode) : 0, placement, target,
                               out, st);
    } else if (e.type == etype::instance || (e.type == etype::composite && e.subtype <= 4)) {
        CON_mir_PlacedElement(0, placement, target, out, e.subtype, st);
    } else if (e.type == etype::areaFill) {
        if (!MirrorFill(target, e.len, placement)) st = 1;
    } else if (e.type == etype::valueRecord) {
        if (!MirrorValueRecord(target, e, placement)) st = 1;
    }
    // The store's duplicate already carries the property records over; a
    // second copy of the list would link each record to the copy twice.
    if (mode == 1 && st == 0 && MS_ref_CountLinkList(target) == 0) {
        Status err = 0;
        MS_ref_CopyLinkList(h, target, err);
    }
    status = st;
}

