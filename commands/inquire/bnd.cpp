// commands/inquire/bnd.cpp — the geometry of the boundary collection: meeting points, arc
// crossings, relimited copies and checks.
#include "commands/inquire/bnd.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "commands/inquire/area.h"
#include "display/draw.h"
#include "store/cgeom.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/payload.h"
#include "store/tol.h"

namespace pl = ms::payload;

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// A curve whose ends lie within this many distance tolerances is closed;
// on a closed curve a position this near the end of the last segment is
// the start; two positions this near in parameter are one.
constexpr double kClosingFactor = 10.0;
constexpr float kParameterLimit = 0.9999f;
constexpr double kParameterTolerance = 1e-4;

// Class values of the element types that meet: their sum selects the rule.
int ClassOf(std::int16_t type) {
    switch (type) {
    case etype::point: return 0;
    case etype::line: return 1;
    case etype::circle: return 3;
    case etype::conic:
    case etype::curve16: return 7;
    case etype::polyline: return 15;
    default: return -1;
    }
}

double AngleAbout(const float* c, const float* p) { return std::atan2(double{p[1]} - c[1], double{p[0]} - c[0]); }

// Whether angle a (or a one turn either way) lies in [a0 - m, a1 + m].
bool OnArc(double a, const float* arc, double margin) {
    for (const double t : {a, a + kTwoPi, a - kTwoPi})
        if (t >= arc[3] - margin && t <= arc[4] + margin) return true;
    return false;
}

bool OnLine(const float* p, const float* line) {
    const double t = double{line[1]} * p[0] - double{line[0]} * p[1];
    return t >= line[3] - DistanceTolerance && t <= line[4] + DistanceTolerance;
}

double Dist2(const float* a, const float* b) {
    const double dx = double{a[0]} - b[0], dy = double{a[1]} - b[1];
    return dx * dx + dy * dy;
}

void Redraw(const ElementHandle& h, int op) {
    std::int16_t drawn = 0;
    DSP_draw_Element(5, op, h, drawn);
}

// The line of the polyline segment nearest p: false when there is none
// (status 1 only says the segment is the first, the last or a short one).
bool SegmentLine(const ElementHandle& h, const float* p, float* line) {
    std::int16_t segment = 0;
    Status st = 2;
    MS_geom_PolylineOp(1, h, p, segment, line, st);
    return st != 2 && std::isfinite(line[0]) && std::isfinite(line[1]);
}

// The rules of the pairs whose second element (the larger class) is a
// curve (7) or a polyline (15): a = the element of class ca with its reals
// ra when it is a point, line or arc.
void MeetCurveOrPolyline(std::int16_t mode, const ElementHandle& a, int ca, const float* ra, const ElementHandle& b,
                         int cb, const float* rb, const float* hint, float* point, Status& status) {
    (void)rb;
    float tangent[2] = {};
    std::int16_t span = 0;
    float t = 0;
    Status st = 0;
    const float origin[2] = {0, 0};
    const float* near = hint ? hint : origin;
    switch (ca + cb) {
    case 7:  // point, curve
        MS_geom_NearestPointOnCurve(ra, b, near, point, tangent, span, t, st);
        status = st;
        return;
    case 8:  // line, curve
        MS_geom_IntersectLineCurve(mode, ra, b, near, point, tangent, span, t, st);
        status = static_cast<Status>(st + 1);
        return;
    case 10: {  // arc, curve: the arc as a curve of its own for the while
        ElementHandle arc;
        Status stored = 0;
        CON_geom_StoreCurveFromRecord(ra, arc, stored);
        if (stored != 0 || arc.number == 0) {
            status = 2;
            return;
        }
        CON_geom_CurveCurveNear(arc, b, near, point, st);
        Status gone = 0;
        MS_elem_DeleteElement(arc, gone);
        status = static_cast<Status>(st + mode + 1);
        return;
    }
    case 14:  // curve, curve
        CON_geom_CurveCurveNear(a, b, near, point, st);
        status = static_cast<Status>(st + 1);
        return;
    case 15: {  // point, polyline: the foot on the nearest segment
        float line[5];
        if (!SegmentLine(b, ra, line)) {
            status = 2;
            return;
        }
        MS_geom_ProjectPointOnLine(ra, line, point);
        status = 0;
        return;
    }
    case 16:
    case 18:
    case 22:
    case 30: {  // line, arc, curve or polyline with a polyline's segment
        float line[5];
        if (!SegmentLine(b, near, line)) {
            status = 2;
            return;
        }
        if (ca + cb == 16) {
            MS_geom_IntersectLines(ra, line, point, st);
        } else if (ca + cb == 18) {
            CON_geom_LineCircleNear(line, ra, near, point, st);
        } else if (ca + cb == 22) {
            MS_geom_IntersectLineCurve(mode, line, a, near, point, tangent, span, t, st);
        } else {
            float other[5];
            if (!SegmentLine(a, near, other)) {
                status = 2;
                return;
            }
            MS_geom_IntersectLines(other, line, point, st);
        }
        status = static_cast<Status>(st + 1);
        return;
    }
    default: status = 2; return;
    }
}

// A curve cut between the points nearest from and to: its range {first
// segment, start, last segment, end} rewritten. A closed curve keeps the
// part from `from` to `to` in curve order, past its end when `to` comes
// first; an open one runs between them in curve order.
void RelimitCurve(const ElementHandle& h, const pl::Info& e, const float* from, const float* to, Status& error) {
    std::int16_t spans = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, closure = 0;
    MS_geom_GetSplineInfo(h, spans, first, t0, last, t1, closure);
    if (spans < 1) return;
    float point[2], tangent[2];
    std::int16_t s1 = 0, s2 = 0;
    float p1 = 0, p2 = 0;
    Status st1 = 0, st2 = 0;
    MS_geom_NearestPointOnCurve(from, h, from, point, tangent, s1, p1, st1);
    MS_geom_NearestPointOnCurve(to, h, to, point, tangent, s2, p2, st2);
    if (st1 != 0 || st2 != 0 || s1 < 1 || s1 > spans || s2 < 1 || s2 > spans) return;
    bool closed = e.subtype == 1;
    if (!closed) {
        float a[12] = {}, b[12] = {}, ca[12], cb[12], start[2], end[2], tan[2];
        MS_geom_GetSegment(h, 1, a);
        MS_geom_GetSegment(h, spans, b);
        MS_geom_CurveToCubic(a, ca);
        MS_geom_CurveToCubic(b, cb);
        MS_geom_EvalCubic(0, ca, 0, start, tan);
        MS_geom_EvalCubic(1, cb, 0, end, tan);
        closed = std::sqrt(Dist2(start, end)) < DistanceTolerance * kClosingFactor;
    }
    // On a closed curve the very end is its start.
    if (closed) {
        if (s1 == spans && p1 > kParameterLimit) s1 = 1, p1 = 0;
        if (s2 == spans && p2 > kParameterLimit) s2 = 1, p2 = 0;
    }
    const auto same = [](std::int16_t sa, float pa, std::int16_t sb, float pb) {
        return sa == sb && std::fabs(double{pa} - pb) <= kParameterTolerance;
    };
    if (same(s1, p1, s2, p2)) {
        // The two points are one: the whole curve.
        s1 = 1, p1 = 0, s2 = spans, p2 = 1;
    } else if ((same(s1, p1, first, t0) && same(s2, p2, last, t1)) || (same(s1, p1, last, t1) && same(s2, p2, first, t0))) {
        // The curve's own range, in either order, stays as it is.
        s1 = first, p1 = t0, s2 = last, p2 = t1;
    } else if (!closed && (s2 < s1 || (s2 == s1 && p2 < p1))) {
        std::swap(s1, s2);
        std::swap(p1, p2);
    }
    const float range[4] = {static_cast<float>(s1), p1, static_cast<float>(s2), p2};
    Redraw(h, 1);
    if (!pl::write(h, e.len, 0, 4, range)) return;
    Redraw(h, 0);
    error = 0;
}

}  // namespace

void INQ_geom_ArcArcIntersect(const float* a1, const float* a2, float* p1, float* p2, Status& status) {
    const double dx = double{a2[0]} - a1[0], dy = double{a2[1]} - a1[1], d = std::hypot(dx, dy);
    if (!(d >= DistanceTolerance)) {
        status = 2;
        return;
    }
    const double r1 = a1[2], r2 = a2[2];
    const double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
    const double gap = r1 - std::fabs(a);
    if (gap < -DistanceTolerance) {
        status = 2;
        return;
    }
    const double margin = AngleTolerance;
    if (gap < DistanceTolerance) {
        p1[0] = static_cast<float>(a1[0] + a * dx / d);
        p1[1] = static_cast<float>(a1[1] + a * dy / d);
        status = 1;
        return;
    }
    const double h = std::sqrt(std::max(r1 * r1 - a * a, 0.0));
    const float q1[2] = {static_cast<float>(a1[0] + (a * dx + h * dy) / d),
                         static_cast<float>(a1[1] + (a * dy - h * dx) / d)};
    const float q2[2] = {static_cast<float>(a1[0] + (a * dx - h * dy) / d),
                         static_cast<float>(a1[1] + (a * dy + h * dx) / d)};
    const auto onBoth = [&](const float* q) {
        return OnArc(AngleAbout(a1, q), a1, margin) && OnArc(AngleAbout(a2, q), a2, margin);
    };
    const bool first = onBoth(q1), second = onBoth(q2);
    if (first) {
        p1[0] = q1[0];
        p1[1] = q1[1];
        if (second) {
            p2[0] = q2[0];
            p2[1] = q2[1];
            status = 0;
        } else {
            status = -1;
        }
    } else if (second) {
        p2[0] = q2[0];
        p2[1] = q2[1];
        status = -2;
    } else {
        status = 2;
    }
}

void INQ_geom_MeetPoint(std::int16_t mode, const ElementHandle& e1, const ElementHandle& e2, const float* hint,
                        float* point, Status& status) {
    status = 0;
    if (e1 == e2) {
        status = 2;
        return;
    }
    ElementHandle a = e1, b = e2;
    int ca = ClassOf(pl::info(a).type), cb = ClassOf(pl::info(b).type);
    if (ca < 0 || cb < 0) {
        status = 2;
        return;
    }
    if (ca > cb) {
        std::swap(a, b);
        std::swap(ca, cb);
    }
    // Points, lines and arcs are met through their reals; curves and
    // polylines through the store's geometry by element.
    float ra[5] = {}, rb[5] = {};
    const auto reals = [](int c, const ElementHandle& h, float* r) { return c > 3 || pl::readFinite(h, 0, c == 0 ? 2 : 5, r); };
    if (!reals(ca, a, ra) || !reals(cb, b, rb)) {
        status = 2;
        return;
    }
    if (cb >= 7) {
        MeetCurveOrPolyline(mode, a, ca, ra, b, cb, rb, hint, point, status);
        return;
    }
    switch (ca + cb) {
    case 0: MS_geom_Midpoint(ra, rb, point); return;
    case 1: MS_geom_ProjectPointOnLine(ra, rb, point); return;
    case 2: {
        Status st = 0;
        MS_geom_IntersectLines(ra, rb, point, st);
        status = st == 0 ? -1 : 2;
        return;
    }
    case 3: {
        const double dx = double{ra[0]} - rb[0], dy = double{ra[1]} - rb[1], d = std::hypot(dx, dy);
        if (!(d > 0)) {
            status = 2;
            return;
        }
        point[0] = static_cast<float>(rb[0] + rb[2] * dx / d);
        point[1] = static_cast<float>(rb[1] + rb[2] * dy / d);
        return;
    }
    case 4: {
        float q1[2], q2[2];
        // Its code: 0 two points, 1 a touching line, 2 none.
        std::int16_t code = 2;
        MS_geom_IntersectLineCircle(ra, rb, q1, q2, code);
        if (code != 0 && code != 1) {
            status = 2;
            return;
        }
        if (code == 1) {
            point[0] = q1[0];
            point[1] = q1[1];
            status = 1;
            return;
        }
        if (OnLine(q2, ra) && OnArc(AngleAbout(rb, q2), rb, AngleTolerance)) {
            point[0] = q2[0];
            point[1] = q2[1];
        } else {
            point[0] = q1[0];
            point[1] = q1[1];
            status = -2;
        }
        return;
    }
    case 6: {
        float q1[2] = {}, q2[2] = {};
        Status st = 0;
        INQ_geom_ArcArcIntersect(ra, rb, q1, q2, st);
        status = st;
        if (st == 0) {
            const float* q = Dist2(q1, hint) <= Dist2(q2, hint) ? q1 : q2;
            point[0] = q[0];
            point[1] = q[1];
        } else if (st == -2) {
            point[0] = q2[0];
            point[1] = q2[1];
        } else if (st == 1 || st == -1) {
            point[0] = q1[0];
            point[1] = q1[1];
        }
        return;
    }
    default: status = 2; return;
    }
}

void INQ_geom_RelimitByPoints(std::int16_t count, const ElementHandle& h, const float* from, const float* to,
                              const float* side, Status& error) {
    error = 1;
    const pl::Info e = pl::info(h);
    if (e.type == etype::conic) {
        RelimitCurve(h, e, from, to, error);
        return;
    }
    float r[5];
    if (!pl::readFinite(h, 0, 5, r)) return;
    if (e.type == etype::line) {
        float line[5];
        Status st = 0;
        MS_geom_LineFromPoints(from, to, line, st);
        if (st != 0 || Dist2(from, to) <= double{SquaredDistanceTolerance}) return;
        Redraw(h, 1);
        if (!pl::write(h, e.len, 0, 5, line)) return;
        Redraw(h, 0);
        error = 0;
        return;
    }
    if (e.type == etype::circle && count > 0) {
        const auto angle = [&](const float* p) {
            double a = AngleAbout(r, p);
            if (a <= 0) a += kTwoPi;
            return a;
        };
        const double a1 = angle(from), a2 = angle(to), a3 = angle(side);
        // Counter-clockwise from a1 to a2, or from a2 to a1: the one that holds a3.
        const auto within = [](double lo, double hi, double x) {
            double sweep = hi - lo, off = x - lo;
            if (sweep < 0) sweep += kTwoPi;
            if (off < 0) off += kTwoPi;
            return off <= sweep;
        };
        double lo = a1, hi = a2;
        if (!within(a1, a2, a3)) std::swap(lo, hi);
        double sweep = hi - lo;
        if (sweep <= 0) sweep += kTwoPi;
        // The start normalised into (-pi, pi], the end one sweep after it,
        // so that the arc runs counter-clockwise to a larger end angle.
        const float arc[5] = {r[0], r[1], r[2], static_cast<float>(std::atan2(std::sin(lo), std::cos(lo))),
                              static_cast<float>(std::atan2(std::sin(lo), std::cos(lo)) + sweep)};
        Redraw(h, 1);
        if (!pl::write(h, e.len, 0, 5, arc)) return;
        Redraw(h, 0);
        error = 0;
    }
}

void INQ_geom_EndsCoincide(const ElementHandle& h, float* start, float* end, std::int16_t& closed) {
    float ts[2], te[2];
    Status st = 0;
    closed = 0;
    MS_geom_GetEndGeometry(h, start, end, ts, te, st);
    if (st == 0 && std::sqrt(Dist2(start, end)) <= DistanceTolerance) closed = 1;
}

void INQ_bnd_CheckElement(std::int16_t mode, const ElementHandle& h, std::int16_t& type, Status& error) {
    type = pl::info(h).type;
    error = 1;
    if (type != etype::line && type != etype::circle && !(type == etype::conic && mode != 0)) return;
    const int count = std::clamp<int>(REGION.count, 0, kBoundaryMax);
    for (int k = 0; k < count; ++k)
        if (REGION.copy[k] == h.number || REGION.source[k] == h.number) return;
    error = 0;
}

bool INQ_bnd_AppendCopy(const ElementHandle& h, const ElementHandle& source) {
    if (REGION.count < 0 || REGION.count >= kBoundaryMax) return false;
    REGION.copy[REGION.count] = h.number;
    REGION.source[REGION.count] = source.number;
    ++REGION.count;
    return true;
}

void INQ_bnd_EitherIsCurve(const ElementHandle& e1, const ElementHandle& e2, std::int16_t& result) {
    result = pl::info(e1).type == etype::conic || pl::info(e2).type == etype::conic ? 0 : 1;
}
