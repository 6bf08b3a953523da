#include "commands/inquire/bnd.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "commands/inquire/area.h"
#include "display/draw.h"
#include "store/geom.h"
#include "store/payload.h"
#include "store/tol.h"

namespace pl = ms::payload;

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Class values of the element types that meet: their sum selects the rule.
int ClassOf(std::int16_t type) {
    switch (type) {
    case etype::point: return 0;
    case etype::line: return 1;
    case etype::circle: return 3;
    case etype::conic:
    case 16: return 7;
    case 21: return 15;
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

void INQ_geom_MeetPoint(std::int16_t, const ElementHandle& e1, const ElementHandle& e2, const float* hint,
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
    float ra[5] = {}, rb[5] = {};
    const int na = ca == 0 ? 2 : 5, nb = cb == 0 ? 2 : 5;
    if (cb > 3 || !pl::readFinite(a, 0, na, ra) || !pl::readFinite(b, 0, nb, rb)) {
        status = 2;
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
