// commands/construct/linehelp.cpp — the line command's helpers: end points of picked elements,
// lines set by length, and tangent lines.
#include "commands/construct/linehelp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands/construct/cmd.h"
#include "commands/construct/line.h"
#include "commands/construct/pick.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cgeom.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/memb.h"
#include "store/msg.h"
#include "store/payload.h"
#include "store/tol.h"

namespace pl = ms::payload;

namespace {

// Thirds of an element: a point within the first third of its length lies
// near the start, within the last third near the end.
constexpr float kThirdLower = 1.0f / 3.0f, kThirdUpper = 2.0f / 3.0f;
// Residuals of the tangent solvers (cosines and sines of unit vectors).
constexpr double kSolverAngle = 1e-6;
// The kept end's value of false position is scaled by this after two steps
// on the same side.
constexpr double kReduction = 0.5;
// Upper bound on the halving and interpolating steps; a bracket that has not reached kSolverAngle
// by then counts as having no root.
constexpr int kFalsePositionSteps = 20;
// Samples per segment of the point-curve and curve-curve searches.
constexpr int kSamples = 16;
// Start value for the best squared distance, so a touching point must lie within about 3162 units
// of its hint to be taken at all.
constexpr float kNoBest = 9999999.0f;

float Real(const ElementHandle& h, int i) { return pl::realAt(h, i); }

double Dist2(const float* a, const float* b) {
    const double dx = double{a[0]} - b[0], dy = double{a[1]} - b[1];
    return dx * dx + dy * dy;
}

// The segments of a type-15 curve as cubic coefficients; false when it has
// none.
int SegmentCount(const ElementHandle& h) {
    // n starts at 0, so callers looping from 1 to n do nothing if the call leaves it unset. The
    // other outputs are only there to satisfy the signature.
    std::int16_t n = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, closure = 0;
    MS_geom_GetSplineInfo(h, n, first, t0, last, t1, closure);
    return n;
}

// Loads segment i, counted from 1, and converts it to the cubic form that MS_geom_EvalCubic takes.
// The callers give coef room for 12 floats.
bool Coefficients(const ElementHandle& h, int i, float* coef) {
    float seg[12] = {};
    // NaN marks the buffer as unfilled: if seg[0] is still not finite after the call, no segment
    // was delivered and coef stays untouched.
    for (float& v : seg) v = NAN;
    MS_geom_GetSegment(h, static_cast<std::int16_t>(i), seg);
    if (!std::isfinite(seg[0])) return false;
    MS_geom_CurveToCubic(seg, coef);
    return true;
}

// False position on f over [a, b] with fa, fb of opposite signs; the
// reduction keeps it from creeping along one side.
template <class F>
bool FalsePosition(F f, double a, double fa, double b, double fb, double& root) {
    // Remembers which end moved last: -1 for a, 1 for b, 0 before the first step.
    int side = 0;
    for (int i = 0; i < kFalsePositionSteps; ++i) {
        // Equal values would make the divisor below zero.
        if (fa == fb) return false;
        // Where the chord through both ends crosses zero. With a = 0, fa = -1, b = 1 and fb = 3 it
        // gives -1 / -4 = 0.25, nearer the end with the smaller value.
        const double t = (fa * b - fb * a) / (fa - fb);
        double ft = 0;
        if (!f(t, ft)) return false;
        if (std::fabs(ft) < kSolverAngle) {
            root = t;
            return true;
        }
        // The new point replaces the end whose sign it shares, so the root stays bracketed. When a
        // moves twice running, fb is halved, which pulls the next crossing towards b.
        if ((ft > 0) == (fa > 0)) {
            a = t;
            fa = ft;
            if (side == -1) fb *= kReduction;
            side = -1;
        } else {
            b = t;
            fb = ft;
            if (side == 1) fa *= kReduction;
            side = 1;
        }
    }
    return false;
}

// Scales v to length 1 in place. The negated test also turns away a NaN length, and on false v is
// left as it was.
bool Unit(float* v) {
    const float len = std::hypot(v[0], v[1]);
    if (!(len > 0) || !std::isfinite(len)) return false;
    v[0] /= len;
    v[1] /= len;
    return true;
}

}  // namespace

// The foot of the origin on the line is c times the normal, and t runs from there along (ny, -nx).
// For normal (0, 1), c = 5 and t = 3 the point is (3, 5). out must not overlap line, because
// line[0] is read again after out[0] is written.
void CON_line_PointAt(float t, const float* line, float* out) {
    out[0] = line[2] * line[0] + t * line[1];
    out[1] = line[2] * line[1] - t * line[0];
}

void CON_line_ChooseEndPoint(std::int16_t choice, const float* start, const float* end, float* out) {
    if (choice == 1) {
        out[0] = start[0];
        out[1] = start[1];
    } else if (choice == 2) {
        out[0] = end[0];
        out[1] = end[1];
    } else {
        out[0] = start[0] + 0.5f * (end[0] - start[0]);
        out[1] = start[1] + 0.5f * (end[1] - start[1]);
    }
}

// Compares the straight distance from a with the length, without projecting p on the line. With a
// and b 9 apart, a distance of 2 gives 1, 4 gives 0 and 7 gives 2.
std::int16_t CON_line_ThirdOf(const float* a, const float* b, const float* p) {
    const float len = std::hypot(b[0] - a[0], b[1] - a[1]);
    if (!(len > DistanceTolerance)) return 0;
    const float d = std::hypot(p[0] - a[0], p[1] - a[1]);
    if (d <= len * kThirdLower) return 1;
    if (d >= len * kThirdUpper) return 2;
    return 0;
}

std::int16_t CON_line_PickEndPoint(std::int16_t mode, const ElementHandle& h, const float* point, float* out) {
    float s[2] = {}, e[2] = {}, ts[2] = {}, te[2] = {};
    Status st = 0;
    MS_geom_GetEndGeometry(h, s, e, ts, te, st);
    if (st != 0) return 1;
    // Works on a copy, since the snap moves the point onto the element; both the nearer-end test
    // and the thirds test use the snapped point. On either return of 1, out is not written.
    float p[2] = {point[0], point[1]};
    std::int16_t found = 0;
    CON_pick_SnapToElement(h, found, p);
    if (!found) return 1;
    // The visible part of the element is taken whole: the end nearer the
    // point.
    std::int16_t choice = Dist2(p, s) <= Dist2(p, e) ? 1 : 2;
    // Mode 3 replaces the nearer-end choice altogether; a 0 from the middle third then makes
    // CON_line_ChooseEndPoint return the midpoint.
    if (mode == 3) choice = CON_line_ThirdOf(s, e, p);
    CON_line_ChooseEndPoint(choice, s, e, out);
    return 0;
}

namespace {

// The length point of a picked element for the line: 0 found, 1 refused,
// 8300 no crossing.
std::int16_t LengthPoint(const float* line, float* q) {
    ElementHandle h, located;
    std::int16_t t[2] = {}, lt[2] = {};
    float pick[2] = {};
    MS_input_ResolveLocator(h, t, located, lt, pick);
    if (located.number == 0) return kLengthRefused;
    MS_msg_ShowElementType(located);
    Status st = 0;
    // Takes the point stored at payload real off and drops it square onto the line. This has no
    // failure case, unlike crossLine, which turns a missing crossing into kLengthTooShort.
    auto project = [&](int off) {
        const float p[2] = {Real(located, off), Real(located, off + 1)};
        MS_geom_ProjectPointOnLine(p, line, q);
        return std::int16_t{0};
    };
    auto crossLine = [&](const float* other) {
        MS_geom_IntersectLines(line, other, q, st);
        return st == 0 ? std::int16_t{0} : kLengthTooShort;
    };
    switch (lt[0]) {
    case etype::point:
    case etype::instance: return project(0);
    case etype::line: {
        float other[5] = {};
        if (!pl::readShape(located, 5, other)) return kLengthRefused;
        return crossLine(other);
    }
    case etype::circle: {
        float c[5] = {};
        if (!pl::readShape(located, 5, c)) return kLengthRefused;
        // A line can cut a circle twice; the pick position decides which crossing becomes q.
        CON_geom_LineCircleNear(line, c, pick, q, st);
        return st == 0 ? std::int16_t{0} : kLengthTooShort;
    }
    case etype::conic: {
        // The tangent, span and parameter are required outputs of the call and are dropped; only
        // the crossing q and the status are used.
        float tan[2] = {}, tt = 0;
        std::int16_t span = 0;
        MS_geom_IntersectLineCurve(0, line, located, pick, q, tan, span, tt, st);
        return st == 0 ? std::int16_t{0} : kLengthTooShort;
    }
    case etype::polyline: {
        float other[5] = {};
        std::int16_t seg = 0;
        MS_geom_PolylineOp(1, located, pick, seg, other, st);
        // Status 1 only says the segment is the first or the last one.
        if (st == 2) return kLengthTooShort;
        return crossLine(other);
    }
    case etype::note: return project(2);
    case etype::label:
        // These subtypes are placed by their first member, so its first two reals supply the point
        // to project. A label without that member is refused.
        if (lt[1] == 2 || lt[1] == 3 || lt[1] == 5) {
            ElementHandle first[1];
            MS_memb_ReadMemberHandles(located, 1, 0, first);
            if (first[0].number == 0) return kLengthRefused;
            const float p[2] = {Real(first[0], 0), Real(first[0], 1)};
            MS_geom_ProjectPointOnLine(p, line, q);
            return 0;
        }
        return kLengthRefused;
    case etype::composite:
        if (lt[1] == 2 || lt[1] > 7) return kLengthRefused;
        // Subtype 6 stores four points in reals 1 to 8; their average is projected. Each adds a
        // quarter, so corners at x = 0, 4, 4 and 0 give x = 2.
        if (lt[1] == 6) {
            float m[2] = {};
            for (int i = 0; i < 4; ++i) {
                m[0] += 0.25f * Real(located, 1 + 2 * i);
                m[1] += 0.25f * Real(located, 2 + 2 * i);
            }
            MS_geom_ProjectPointOnLine(m, line, q);
            return 0;
        }
        // Subtype 7 is treated as a line, rebuilt through its two end points before it is crossed
        // with the line being set.
        if (lt[1] == 7) {
            float s[2] = {}, e[2] = {}, ts[2] = {}, te[2] = {}, other[5] = {};
            MS_geom_GetEndGeometry(located, s, e, ts, te, st);
            if (st != 0) return kLengthRefused;
            MS_geom_LineFromPoints(s, e, other, st);
            if (st != 0) return kLengthTooShort;
            return crossLine(other);
        }
        // The remaining accepted composite subtypes have their position in the first two reals.
        return project(0);
    default: return kLengthRefused;
    }
}

}  // namespace

std::int16_t CON_line_StoreWithLength(std::int16_t mode, const float* placement, float* line, const float* p,
                                      float* q, ElementHandle& h) {
    // A scale that is zero, negative or NaN falls back to 1, which also keeps the division by
    // scale further down valid.
    const float scale = placement[4] > 0 ? placement[4] : 1.0f;
    const float unit = DrawingScale > 1.0f ? DrawingScale : 1.0f;
    // The line's parameter at p. The ends are set relative to it, so line must already hold its
    // normal and offset.
    const float tp = CON_line_ParamOfPoint(p, line);
    // In mode 3 p is the centre, so a picked point marks half the length and its distance is
    // doubled.
    const float factor = mode == 3 ? 2.0f : 1.0f;
    std::int16_t spec[8] = {2, 0, 1, static_cast<std::int16_t>(mode == 3 ? 5 : 0), 0, 0, 0, 0};
    // Each continue below asks again from the start, with q reset to p; the loop is left only
    // through a return.
    for (;;) {
        float length = 0;
        q[0] = p[0];
        q[1] = p[1];
        bool haveQ = false;
        if (mode == 2) {
            const float d = kLineDefaultLength * scale * unit;
            line[3] = tp - d;
            line[4] = tp + d;
        } else {
            // Offers the previous length; an EV_NODATA answer changes nothing, so that length is
            // then used again.
            CON_cmd_ShowReals(kMsgLengthAsk, 1, &CONLINE.lastLength);
            const std::int16_t cls = CON_cmd_Wait(0x7e00);
            SES_msg_ClearLine(2);
            SES_msg_ClearLine(3);
            std::int16_t refused = 0;
            if (cls == EV_LOCATOR) {
                refused = LengthPoint(line, q);
                haveQ = refused == 0;
            } else if (cls == EV_PICK) {
                SES_msg_Show(7);
                float pos[2] = {};
                MS_grid_SnapLocatorPoint(pos);
                MS_geom_ProjectPointOnLine(pos, line, q);
                haveQ = true;
            } else if (cls == EV_TEXT) {
                float v[1] = {};
                if (CON_cmd_ReadReals(1, v) == 0) continue;
                CONLINE.lastLength = v[0];
            } else if (cls != EV_NODATA) {
                return cls == EV_FKEY ? 5 : 6;
            }
            if (refused == kLengthRefused) continue;
            if (refused != 0) {
                SES_msg_Show(40);
                continue;
            }
            if (haveQ) {
                // lastLength is kept without the placement scale. In mode 3 at scale 2, a point 10
                // from p gives a length of 20 and a lastLength of 10.
                length = std::hypot(q[0] - p[0], q[1] - p[1]) * factor;
                CONLINE.lastLength = length / scale;
                CON_cmd_ShowReals(kMsgLengthShown, 1, &CONLINE.lastLength);
            } else {
                // The sign of a typed length is dropped, as the direction comes from a picked
                // point: mode 1 asks for a side next, while mode 3 runs both ways and needs none.
                CONLINE.lastLength = std::fabs(CONLINE.lastLength);
                length = CONLINE.lastLength * scale;
                CON_cmd_ShowReals(kMsgLengthShown, 1, &CONLINE.lastLength);
                if (mode == 1) {
                    SES_msg_Show(kMsgSideAsk);
                    const std::int16_t side = CON_cmd_Wait(0x2600);
                    SES_msg_ClearLine(2);
                    if (side != EV_PICK) return side == EV_FKEY ? 5 : 6;
                    SES_msg_Show(kMsgSideTaken);
                    // q need not lie on the line here; only its parameter is compared with that of
                    // p.
                    MS_grid_SnapLocatorPoint(q);
                }
            }
            // Written as a negated comparison so that a NaN length is turned away together with
            // one that is too short.
            if (!(length >= DistanceTolerance)) {
                SES_msg_Show(40);
                continue;
            }
            if (mode == 3) {
                line[3] = tp - 0.5f * length;
                line[4] = tp + 0.5f * length;
            } else if (tp > CON_line_ParamOfPoint(q, line)) {
                line[3] = tp - length;
                line[4] = tp;
            } else {
                line[3] = tp;
                line[4] = tp + length;
            }
        }
        if (line[3] > line[4]) std::swap(line[3], line[4]);
        // Tested again on the stored values, because a short length added to a large tp can vanish
        // in float rounding. Mode 2 must return here: it asks nothing, so another round would give
        // the same result forever.
        if (!(line[4] - line[3] >= DistanceTolerance)) {
            SES_msg_Show(40);
            if (mode == 2) return kLengthTooShort;
            continue;
        }
        return static_cast<std::int16_t>(CON_cmd_StoreReals(spec, 5, line, h));
    }
}

void CON_line_TangentTwoCircles(const float* c1, const float* c2, const float* h1, const float* h2, float* line,
                                Status& status) {
    // Failure is the starting state; line is written only once the whole result is known to be
    // finite.
    status = 1;
    const double x1 = c1[0], y1 = c1[1], x2 = c2[0], y2 = c2[1];
    double r1 = c1[2], r2 = c2[2];
    if (!(r1 >= 0) || !(r2 >= 0)) return;
    // The radii become signed: a hint on the left of the direction from centre 1 to centre 2, or
    // straight along it, makes its radius negative. Equal signs then give an outer tangent and
    // opposite signs one that crosses between the circles. A radius within tolerance is a point
    // and ignores its hint.
    if (std::fabs(r2) > DistanceTolerance && (h2[0] - x2) * (y1 - y2) >= (h2[1] - y2) * (x1 - x2)) r2 = -r2;
    if (std::fabs(r1) > DistanceTolerance && (h1[0] - x1) * (y2 - y1) <= (h1[1] - y1) * (x2 - x1)) r1 = -r1;
    const double dx = x2 - x1, dy = y2 - y1, d2 = dx * dx + dy * dy, dr = r2 - r1;
    // No tangent exists when the centres coincide or the signed radii differ by at least the
    // distance between the centres, as when one circle lies inside the other.
    if (!(d2 > 0) || !(d2 - dr * dr > 0)) return;
    const double hh = std::sqrt(d2 - dr * dr);
    // The unit normal whose product with the centre offset equals dr, so each centre lies at its
    // signed radius from the line. Unit circles at (0, 0) and (10, 0) with hints above have radii
    // -1 and -1, giving normal (0, 1) and c = 1, the line y = 1.
    const double nx = (dx * dr - dy * hh) / d2, ny = (dx * hh + dy * dr) / d2;
    // t1 - t0 comes out as hh, which is positive, so the ends are already in rising order, from
    // circle 1 to circle 2.
    const float out[5] = {static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nx * x1 + ny * y1 - r1),
                          static_cast<float>(ny * x1 - nx * y1), static_cast<float>(ny * x2 - nx * y2)};
    if (!pl::finite(out, 5)) return;
    std::copy(out, out + 5, line);
    status = 0;
}

void CON_line_TangentCircleCurveSpan(const float* circle, const float* h1, const float* coef, float ta, float tb,
                                     float offset, float* point, float* tangent, float& t, Status& status) {
    status = 1;
    // The residual at s: draw the tangent from the circle to the curve point, taken as a circle of
    // radius 0, and multiply its normal by the curve's unit tangent. It is zero when the curve
    // runs along that line. A point with no tangent to the circle, such as one inside it, makes f
    // fail.
    auto f = [&](double s, double& v) {
        float p[2] = {NAN, NAN}, tan[2] = {};
        MS_geom_EvalCubic(s, coef, offset, p, tan);
        if (!std::isfinite(p[0]) || !Unit(tan)) return false;
        const float c2[3] = {p[0], p[1], 0};
        float l[5] = {};
        Status st = 0;
        CON_line_TangentTwoCircles(circle, c2, h1, p, l, st);
        if (st != 0) return false;
        v = double{tan[0]} * l[0] + double{tan[1]} * l[1];
        return true;
    };
    double fa = 0, fb = 0, root = 0;
    if (!f(ta, fa) || !f(tb, fb)) return;
    // An end that is already a root is taken as it stands. Otherwise the signs must differ, so two
    // roots inside one interval go unnoticed; the caller passes short intervals for that reason.
    if (std::fabs(fa) < kSolverAngle) root = ta;
    else if (std::fabs(fb) < kSolverAngle) root = tb;
    else if ((fa > 0) == (fb > 0)) return;
    else if (!FalsePosition(f, ta, fa, tb, fb, root)) return;
    // The search returns just the parameter, so the point and tangent are evaluated once more
    // there. They stay unwritten on the failures above.
    MS_geom_EvalCubic(root, coef, offset, point, tangent);
    Unit(tangent);
    t = static_cast<float>(root);
    status = 0;
}

void CON_line_TangentCircleCurve(const float* circle, const ElementHandle& curve, const float* h1, const float* h2,
                                 float* line, Status& status) {
    status = 1;
    const int n = SegmentCount(curve);
    float best = kNoBest, touch[2] = {};
    bool found = false;
    for (int i = 1; i <= n; ++i) {
        float coef[12] = {};
        if (!Coefficients(curve, i, coef)) continue;
        // Each segment is searched in quarters, 0 to 0.25 and so on, since one call yields at most
        // one touching point.
        for (int k = 0; k < 4; ++k) {
            float p[2] = {}, tan[2] = {}, t = 0;
            Status st = 0;
            CON_line_TangentCircleCurveSpan(circle, h1, coef, 0.25f * k, 0.25f * (k + 1), 0, p, tan, t, st);
            if (st != 0) continue;
            const auto d = static_cast<float>(Dist2(p, h2));
            if (d < best) {
                best = d;
                touch[0] = p[0];
                touch[1] = p[1];
                found = true;
            }
        }
    }
    if (!found) return;
    const float c2[3] = {touch[0], touch[1], 0};
    // The touching point serves as a circle of radius 0, so the curve end of the line lands on it
    // and its hint has no effect. The final status is this call's.
    CON_line_TangentTwoCircles(circle, c2, h1, touch, line, status);
}

double CON_line_PointCurveResidual(const float* p, const float* coef, double t, float offset, float* point,
                                   float* tangent) {
    // NaN stays in place if the evaluation writes nothing, and is passed on as the result to say
    // that there is no residual at this t.
    point[0] = point[1] = NAN;
    MS_geom_EvalCubic(t, coef, offset, point, tangent);
    if (!std::isfinite(point[0])) return NAN;
    float v[2] = {p[0] - point[0], p[1] - point[1]};
    if (std::hypot(v[0], v[1]) <= DistanceTolerance) return 0;
    if (!Unit(v) || !Unit(tangent)) return NAN;
    // Zero when p lies along the tangent. For a curve point at (0, 0) with tangent (1, 0) and p at
    // (3, 4), v is (0.6, 0.8) and the result is -0.8. The sign tells on which side of the tangent
    // p lies, which is what the bracketing needs.
    return double{v[0]} * tangent[1] - double{v[1]} * tangent[0];
}

void CON_line_TangentPointCurve(const float* p, const ElementHandle& curve, std::int16_t first, const float* hint,
                                float* line, Status& status) {
    status = 1;
    const int n = SegmentCount(curve);
    if (n <= 0) return;
    float best = kNoBest, touch[2] = {}, touchTan[2] = {};
    bool found = false;
    auto keep = [&](const float* q, const float* tan) {
        // Strictly nearer wins, so of two equally distant touching points the one met first stays;
        // the starting segment matters only for such ties.
        const auto d = static_cast<float>(Dist2(q, hint));
        if (d < best) {
            best = d;
            touch[0] = q[0];
            touch[1] = q[1];
            touchTan[0] = tan[0];
            touchTan[1] = tan[1];
            found = true;
        }
    };
    const int start = first >= 1 && first <= n ? first : 1;
    for (int k = 0; k < n; ++k) {
        // Goes once round the segments from start: with n = 4 and start = 3 the order is 3, 4, 1,
        // 2.
        const int i = (start - 1 + k) % n + 1;
        float coef[12] = {};
        if (!Coefficients(curve, i, coef)) continue;
        auto g = [&](double t, double& v) {
            float q[2], tan[2];
            v = CON_line_PointCurveResidual(p, coef, t, 0, q, tan);
            return std::isfinite(v);
        };
        double prevT = 0, prevG = 0;
        bool havePrev = false;
        for (int s = 0; s <= kSamples; ++s) {
            const double t = static_cast<double>(s) / kSamples;
            float q[2], tan[2];
            const double v = CON_line_PointCurveResidual(p, coef, t, 0, q, tan);
            if (!std::isfinite(v)) {
                // Without a value here the next sample cannot form a bracket with the last good
                // one, as the residual between them is unknown.
                havePrev = false;
                continue;
            }
            if (std::fabs(v) < kSolverAngle) keep(q, tan);
            else if (havePrev && (v > 0) != (prevG > 0) && std::fabs(prevG) >= kSolverAngle) {
                double root = 0;
                if (FalsePosition(g, prevT, prevG, t, v, root)) {
                    // Evaluated again at the root, because q and tan still hold the values of the
                    // sample.
                    CON_line_PointCurveResidual(p, coef, root, 0, q, tan);
                    keep(q, tan);
                }
            }
            prevT = t;
            prevG = v;
            havePrev = true;
        }
    }
    if (!found) return;
    Status st = 0;
    MS_geom_LineFromPoints(p, touch, line, st);
    if (st != 0) {
        // The point lies on the curve: the tangent there.
        line[0] = -touchTan[1];
        line[1] = touchTan[0];
        line[2] = line[0] * p[0] + line[1] * p[1];
        line[3] = line[4] = CON_line_ParamOfPoint(p, line);
    }
    status = 0;
}

void CON_line_TangentTwoCurves(const ElementHandle& c1, const float* h1, std::int16_t first1,
                               const ElementHandle& c2, const float* h2, std::int16_t first2, float* line,
                               Status& status) {
    (void)first1;
    status = 1;
    std::int16_t t1[2] = {}, t2[2] = {}, f = 0, l = 0;
    MS_elem_GetType(c1, t1[0], t1[1], f, l);
    MS_elem_GetType(c2, t2[0], t2[1], f, l);
    // Both handles must be curves and must differ; otherwise status stays 1 and line is untouched.
    if (t1[0] != 15 || t2[0] != 15 || c1 == c2) return;
    const int n = SegmentCount(c1);
    float best = kNoBest;
    bool found = false;
    // Residual at t of a segment of curve 1: its unit tangent against the
    // normal of the tangent from its point to curve 2.
    auto residual = [&](const float* coef, double t, float* out, float* touch) {
        float q[2] = {NAN, NAN}, tan[2] = {};
        MS_geom_EvalCubic(t, coef, 0, q, tan);
        if (!std::isfinite(q[0]) || !Unit(tan)) return NAN;
        Status st = 0;
        // Runs the full point-to-curve search on curve 2 for every t tried, so the cost grows with
        // the product of both segment counts. Hint h2 picks the touching point on that side.
        CON_line_TangentPointCurve(q, c2, first2, h2, out, st);
        // Equal ends mean that the point of curve 1 lies on curve 2, where the line has no length,
        // so it is not a candidate.
        if (st != 0 || !(std::fabs(out[4] - out[3]) > DistanceTolerance)) return NAN;
        touch[0] = q[0];
        touch[1] = q[1];
        // The cast makes this return type match that of NAN, a float, as a lambda with a deduced
        // return type requires.
        return static_cast<float>(double{tan[0]} * out[0] + double{tan[1]} * out[1]);
    };
    for (int i = 1; i <= n; ++i) {
        float coef[12] = {};
        if (!Coefficients(c1, i, coef)) continue;
        auto keep = [&](const float* cand, const float* touch) {
            const auto d = static_cast<float>(Dist2(touch, h1));
            if (d < best) {
                best = d;
                std::copy(cand, cand + 5, line);
                found = true;
            }
        };
        double prevT = 0, prevR = 0;
        bool havePrev = false;
        for (int s = 0; s <= kSamples; ++s) {
            const double t = static_cast<double>(s) / kSamples;
            float cand[5] = {}, touch[2] = {};
            const double r = residual(coef, t, cand, touch);
            if (!std::isfinite(r)) {
                havePrev = false;
                continue;
            }
            if (std::fabs(r) < kSolverAngle) keep(cand, touch);
            else if (havePrev && (r > 0) != (prevR > 0) && std::fabs(prevR) >= kSolverAngle) {
                auto g = [&](double x, double& v) {
                    float c[5], tt[2];
                    v = residual(coef, x, c, tt);
                    return std::isfinite(v);
                };
                double root = 0;
                // The second call fills cand and touch for the root itself; until then they hold
                // the line of the sample at t.
                if (FalsePosition(g, prevT, prevR, t, r, root) && std::isfinite(residual(coef, root, cand, touch)))
                    keep(cand, touch);
            }
            prevT = t;
            prevR = r;
            havePrev = true;
        }
    }
    if (found) status = 0;
}

void CON_line_TangentTwoElements(const ElementHandle& e1, const ElementHandle& e2, const float* h1,
                                 const float* h2, float* line, Status& status) {
    status = 1;
    if (e1 == e2) return;
    // The class numbers 0, 1 and 3 are chosen so that each pair has its own sum: 0, 1, 2, 3, 4 or
    // 6. The switch below relies on this.
    auto classOf = [](const ElementHandle& h) {
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(h, type, sub, flag, len);
        if (type == etype::point) return 0;
        if (type == etype::circle) return 1;
        if (type == etype::conic) return 3;
        return -1;
    };
    int k1 = classOf(e1), k2 = classOf(e2);
    if (k1 < 0 || k2 < 0) {
        status = 2;
        return;
    }
    const ElementHandle* a = &e1;
    const ElementHandle* b = &e2;
    const float* ha = h1;
    const float* hb = h2;
    // Puts the lower class first, so a point or circle comes before a curve. The hints must be
    // swapped along with the elements.
    if (k1 > k2) {
        std::swap(a, b);
        std::swap(ha, hb);
        std::swap(k1, k2);
    }
    // A point is a circle of radius 0; a damaged payload (a value that is
    // not a number, a negative radius) is no circle.
    auto circleOf = [](const ElementHandle& h, int k, float* c) {
        float v[3] = {};
        if (!pl::readShape(h, k == 1 ? 3 : 2, v)) return false;
        c[0] = v[0];
        c[1] = v[1];
        c[2] = k == 1 ? v[2] : 0.0f;
        return true;
    };
    float ca[3] = {}, cb[3] = {};
    Status st = 1;
    switch (k1 + k2) {
    case 0:
        if (circleOf(*a, 0, ca) && circleOf(*b, 0, cb)) MS_geom_LineFromPoints(ca, cb, line, st);
        break;
    case 1:
    case 2:
        // A point's own position replaces its hint. st is still 1 if either payload cannot be
        // read, so the result is then no tangent.
        if (circleOf(*a, k1, ca) && circleOf(*b, k2, cb))
            CON_line_TangentTwoCircles(ca, cb, k1 == 0 ? ca : ha, hb, line, st);
        break;
    case 3:
    case 4:
        if (circleOf(*a, k1, ca)) CON_line_TangentCircleCurve(ca, *b, k1 == 0 ? ca : ha, hb, line, st);
        break;
    case 6: CON_line_TangentTwoCurves(*a, ha, 1, *b, hb, 1, line, st); break;
    default: break;
    }
    // Folds the codes of the solvers and of the geometry calls into 1, leaving 2 to mean an
    // unusable element type.
    status = st == 0 ? 0 : 1;
}
