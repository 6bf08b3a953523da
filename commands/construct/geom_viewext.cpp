// commands/construct/geom_viewext.cpp — the two farthest points of a curve or polyline that its view
// shows as a straight line.
#include "commands/construct/geom_viewext.h"

#include <cmath>
#include <numbers>

#include "commands/construct/geom.h"
#include "store/cgeom.h"
#include "store/cont.h"
#include "store/geom.h"
#include "store/input.h"
#include "store/payload.h"
#include "store/tol.h"
#include "store/view.h"

namespace pl = ms::payload;

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kSubIntervals = 4;
// Segments of a closed ellipse (subtype 1), walked round past the last.
constexpr int kEllipseSegments = 4;
// The most segments a walk reads: a damaged count cannot hold it longer.
constexpr int kMaxSegments = 10000;

double Cross(const float* p, const float* q) { return double{p[0]} * q[1] - double{p[1]} * q[0]; }

struct Extremes {
    const float* p;
    double lo = 1e38, hi = -1e38;
    float* minimum;
    float* maximum;
    void take(const float* q) {
        if (!std::isfinite(q[0]) || !std::isfinite(q[1])) return;
        const double v = Cross(p, q);
        if (v < lo) {
            lo = v;
            minimum[0] = q[0];
            minimum[1] = q[1];
        }
        if (v > hi) {
            hi = v;
            maximum[0] = q[0];
            maximum[1] = q[1];
        }
    }
};

// Whether angle a lies strictly inside the arc from a0 to a1 (a1 above a0
// within a turn after it).
bool InsideArc(double a, double a0, double a1) {
    double d = std::fmod(a - a0, kTwoPi);
    if (d < 0) d += kTwoPi;
    return d > 0 && d < a1 - a0;
}

bool UnitDirection(double x, double y, float out[2]) {
    const double l = std::hypot(x, y);
    if (!(l > 0) || !std::isfinite(l)) return false;
    out[0] = static_cast<float>(x / l);
    out[1] = static_cast<float>(y / l);
    return true;
}

}  // namespace

std::int16_t CON_geom_ExtremesAcross(int mode, const float n[3], const float matrix[12], const std::int16_t typeSub[2],
                                     const ElementHandle& h, const float placement[5], const float direction[2],
                                     float minimum[2], float maximum[2]) {
    (void)direction;
    const float zero[3] = {0, 0, 0};
    float a[3], b[3], sa[2], sb[2], p[2];
    MS_geom_Transform3DPoint(2, matrix, n, a);
    MS_geom_Transform3DPoint(2, matrix, zero, b);
    const float v[2] = {a[0] - b[0], a[1] - b[1]}, o[2] = {0, 0};
    MS_geom_TransformPoint(1, placement, v, sa);
    MS_geom_TransformPoint(1, placement, o, sb);
    if (!UnitDirection(double{sa[0]} - sb[0], double{sa[1]} - sb[1], p)) return 0;
    Extremes ex{p, 1e38, -1e38, minimum, maximum};

    switch (typeSub[0]) {
    case etype::point: {
        float q[2];
        if (!pl::readFinite(h, 0, 2, q)) return 0;
        minimum[0] = q[0];
        minimum[1] = q[1];
        return 1;
    }
    case etype::line: {
        float s[2], e[2], ts[2], te[2];
        Status st = 0;
        MS_geom_GetEndGeometry(h, s, e, ts, te, st);
        if (st != 0) return 0;
        minimum[0] = s[0];
        minimum[1] = s[1];
        maximum[0] = e[0];
        maximum[1] = e[1];
        float u[2];
        if (!UnitDirection(double{e[0]} - s[0], double{e[1]} - s[1], u)) return 1;
        return std::fabs(Cross(p, u)) < DistanceTolerance ? 1 : 2;
    }
    case etype::circle: {
        float c[5];
        if (!pl::readShape(h, 5, c)) return 0;
        const double r = c[2], a0 = c[3];
        double a1 = c[4];
        // The end brought within a turn after the start in one step: angles
        // far from 0 (a damaged record) would take turn after turn.
        if (a1 < a0) a1 += kTwoPi * std::ceil((a0 - a1) / kTwoPi);
        if (a1 - a0 > kTwoPi) a1 = a0 + kTwoPi;
        const float cand[2][2] = {{static_cast<float>(c[0] - r * p[1]), static_cast<float>(c[1] + r * p[0])},
                                  {static_cast<float>(c[0] + r * p[1]), static_cast<float>(c[1] - r * p[0])}};
        const float ends[2][2] = {{static_cast<float>(c[0] + r * std::cos(a0)), static_cast<float>(c[1] + r * std::sin(a0))},
                                  {static_cast<float>(c[0] + r * std::cos(a1)), static_cast<float>(c[1] + r * std::sin(a1))}};
        float* outs[2] = {minimum, maximum};
        const bool full = a1 - a0 >= kTwoPi - kArcTurnSlack;
        for (int i = 0; i < 2; ++i) {
            const double angle = std::atan2(double{cand[i][1]} - c[1], double{cand[i][0]} - c[0]);
            if (full || InsideArc(angle, a0, a1)) {
                outs[i][0] = cand[i][0];
                outs[i][1] = cand[i][1];
                continue;
            }
            const int k = MS_geom_Distance(cand[i], ends[0]) <= MS_geom_Distance(cand[i], ends[1]) ? 0 : 1;
            outs[i][0] = ends[k][0];
            outs[i][1] = ends[k][1];
        }
        return 2;
    }
    case etype::conic: {
        std::int16_t count = 0, first = 0, last = 0;
        float t0 = 0, t1 = 0, closure = 0;
        MS_geom_GetSplineInfo(h, count, first, t0, last, t1, closure);
        if (count <= 0 || first < 1 || last < 1 || first > count || last > count) return 0;
        int steps = last - first;
        if (typeSub[1] == 1 && (last < first || (last == first && t1 < t0))) steps += kEllipseSegments;
        if (steps < 0 || steps > kMaxSegments) return 0;
        const float dir[2] = {p[0], p[1]};
        for (int k = 0; k <= steps; ++k) {
            const int seg = typeSub[1] == 1 ? (first - 1 + k) % kEllipseSegments + 1 : first + k;
            float def[12] = {}, coef[12];
            MS_geom_GetSegment(h, static_cast<std::int16_t>(seg), def);
            MS_geom_CurveToCubic(def, coef);
            const double ta = k == 0 ? t0 : 0.0, tb = k == steps ? t1 : 1.0;
            float q[2], tan[2];
            if (typeSub[1] == 3) {
                // A point chain: straight between the vertex pair.
                q[0] = static_cast<float>(def[0] + ta * (double{def[10]} - def[0]));
                q[1] = static_cast<float>(def[1] + ta * (double{def[11]} - def[1]));
            } else {
                MS_geom_EvalCubic(ta, coef, 0.0, q, tan);
            }
            ex.take(q);
            if (typeSub[1] != 3) {
                for (int i = 0; i < kSubIntervals; ++i) {
                    const float from = static_cast<float>(ta + (tb - ta) * i / kSubIntervals);
                    const float to = static_cast<float>(ta + (tb - ta) * (i + 1) / kSubIntervals);
                    float root[2], t = 0;
                    Status st = 0;
                    CON_geom_CubicTangentRoot(dir, coef, from, to, 0.0f, root, t, st);
                    if (st == 0) ex.take(root);
                }
            }
            if (k == steps) {
                if (typeSub[1] == 3) {
                    q[0] = static_cast<float>(def[0] + tb * (double{def[10]} - def[0]));
                    q[1] = static_cast<float>(def[1] + tb * (double{def[11]} - def[1]));
                } else {
                    MS_geom_EvalCubic(tb, coef, 0.0, q, tan);
                }
                ex.take(q);
            }
        }
        return ex.hi >= ex.lo ? 2 : 0;
    }
    case etype::polyline: {
        std::int16_t lastSeg = 0;
        float line[5];
        Status st = 0;
        MS_geom_PolylineOp(2, h, nullptr, lastSeg, line, st);
        if (st != 0 || lastSeg < 1) return 0;
        std::int16_t from = lastSeg, to = 1;
        if (mode != 1) {
            ElementHandle owner, picked;
            std::int16_t ownerType[2] = {}, type[2] = {};
            float pos[2] = {};
            MS_input_ResolveLocator(owner, ownerType, picked, type, pos);
            std::int16_t near = 0;
            MS_geom_PolylineOp(1, h, pos, near, line, st);
            if (st != 0 || near < 1) return 0;
            from = to = near;
        }
        bool read = false;
        for (std::int16_t k = from; k >= to; --k) {
            float s[2], e[2], ds[2], de[2];
            if (CON_geom_PolylineSegmentEnds(h, k, s, e, ds, de) != 0) continue;
            ex.take(s);
            ex.take(e);
            read = true;
        }
        return read ? 2 : 0;
    }
    default: return 0;
    }
}

std::int16_t CON_geom_StraightCurveExtremes(const ElementHandle& h, const std::int16_t typeSub[2], float first[2],
                                            float second[2]) {
    const std::int16_t type = typeSub[0];
    if (type != etype::conic && type != etype::polyline) return 0;
    std::int16_t from = 1, to = 0;
    if (type == etype::conic) {
        std::int16_t count = 0, firstSeg = 0, lastSeg = 0;
        float t0 = 0, t1 = 0, closure = 0;
        MS_geom_GetSplineInfo(h, count, firstSeg, t0, lastSeg, t1, closure);
        if (count <= 0 || firstSeg < 1 || lastSeg > count || lastSeg < firstSeg) return 0;
        from = firstSeg;
        to = lastSeg;
    } else {
        float line[5];
        Status st = 0;
        MS_geom_PolylineOp(2, h, nullptr, to, line, st);
        if (st != 0 || to < 1) return 0;
    }
    const double least = kStraightChordFactor * DistanceTolerance;
    float u[2] = {};
    for (int k = from; k <= to; ++k) {
        float s[2], e[2], ts[2] = {0, 0}, te[2] = {0, 0};
        if (type == etype::conic) {
            float def[12] = {};
            MS_geom_GetSegment(h, static_cast<std::int16_t>(k), def);
            if (!pl::finite(def, 12)) return 0;
            s[0] = def[0], s[1] = def[1], e[0] = def[10], e[1] = def[11];
            ts[0] = def[2], ts[1] = def[3], te[0] = def[8], te[1] = def[9];
        } else if (CON_geom_PolylineSegmentEnds(h, static_cast<std::int16_t>(k), s, e, ts, te) != 0) {
            return 0;
        }
        const double cx = double{e[0]} - s[0], cy = double{e[1]} - s[1], chord = std::hypot(cx, cy);
        if (k == from) {
            if (!(chord >= least)) return 0;
            u[0] = static_cast<float>(cx / chord);
            u[1] = static_cast<float>(cy / chord);
        }
        // Straight when the cross product of each chord and tangent vector
        // with u, the distance it strays from the line, is below the
        // drawing tolerance (a length against a length at every unit).
        auto along = [&](double x, double y) {
            const double l = std::hypot(x, y);
            return !(l > least) || std::fabs(x * u[1] - y * u[0]) < DistanceTolerance;
        };
        if (!along(cx, cy)) return 0;
        if (type == etype::conic && typeSub[1] != 3 && (!along(ts[0], ts[1]) || !along(te[0], te[1]))) return 0;
    }
    float matrix[12], placement[5];
    MS_view_GetTransform(h, matrix);
    MS_elem_GetViewPlacement(h, placement, 1);
    if (!pl::finite(matrix, 12) || !pl::finite(placement, 5) || !(placement[4] > 0.0f)) return 0;
    // The normal of the plane through the line and the view's depth
    // direction, N = -uy r0 + ux r1 from the rows r0 and r1 of the view's
    // matrix, with u the line's direction in the view's own frame: u on the
    // sheet is first turned back through the placement. Taken as it lies on
    // the sheet, a view turned on the sheet would give an N whose sheet
    // direction is turned as well, and a quarter turn one along the line,
    // across which every point of it lies level.
    float local[2];
    MS_geom_RotatePoint(2, placement, u, local);
    float ul[2];
    if (!UnitDirection(local[0], local[1], ul)) return 0;
    const float nm[3] = {-ul[1] * matrix[0] + ul[0] * matrix[3], -ul[1] * matrix[1] + ul[0] * matrix[4],
                         -ul[1] * matrix[2] + ul[0] * matrix[5]};
    return CON_geom_ExtremesAcross(1, nm, matrix, typeSub, h, placement, u, first, second);
}
