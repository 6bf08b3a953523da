// Conic arcs: the constructions from end points, end tangents and a shape
// condition (a shape value, a point passed through, a line touched), and
// option 2 of the curve command.
#include <cmath>
#include <cstring>

#include "commands/edit/curve.h"
#include "commands/edit/curveio.h"
#include "commands/edit/services.h"
#include "common/event.h"
#include "display/draw.h"
#include "session/input.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/payload.h"
#include "store/tol.h"

namespace pl = ms::payload;
using namespace edtcurve;

namespace {

// The line {nx, ny, c} through p and q; false when they do not form one.
bool lineThrough(const double p[2], const double q[2], double line[3]) {
    // (nx, ny) is the unit normal and c its product with a point of the line. For p = (1,2) and q
    // = (4,6), d is 5 and the line is {-0.8, 0.6, 0.4}. Points within the tolerance are refused
    // before the division.
    const double dx = q[0] - p[0], dy = q[1] - p[1], d = std::hypot(dx, dy);
    if (!(d > DistanceTolerance) || !std::isfinite(d)) return false;
    line[0] = -dy / d;
    line[1] = dx / d;
    line[2] = line[0] * p[0] + line[1] * p[1];
    return true;
}

// x counts only when the result is true.
bool meet(const double a[3], const double b[3], double x[2]) {
    Status st = 0;
    MS_geom_IntersectLinesD(a, b, x, st);
    return st == 0;
}

// Crosses the line through p and q with the line through r and s. The points do not bound the
// lines, so x may lie outside both pairs. False when a pair lies too close together or the lines
// do not meet.
bool meetPoints(const double p[2], const double q[2], const double r[2], const double s[2], double x[2]) {
    double a[3], b[3];
    return lineThrough(p, q, a) && lineThrough(r, s, b) && meet(a, b, x);
}

// Squared on purpose: callers compare it with squared tolerances or with other squares and need no
// root.
double dist2(const double a[2], const double b[2]) {
    const double dx = a[0] - b[0], dy = a[1] - b[1];
    return dx * dx + dy * dy;
}

// The apex T: the crossing of the two tangent lines.
bool apex(const double p0[2], const double p1[2], double a0, double a1, double t[2]) {
    // The angles are those of the normals, so each tangent is n · x = k, and the two equations are
    // solved by Cramer's rule. With P0 = (0,0), a0 = 90°, P1 = (2,1), a1 = 0: d = -1, k0 = 0, k1 =
    // 2 and T = (2,0).
    const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
    // d below is the sine of the angle between the normals; this test keeps it from becoming a
    // divisor near zero.
    if (MS_tol_Parallel(c0, s0, c1, s1)) return false;
    const double d = s1 * c0 - c1 * s0;
    const double k0 = c0 * p0[0] + s0 * p0[1], k1 = c1 * p1[0] + s1 * p1[1];
    t[0] = (s1 * k0 - s0 * k1) / d;
    t[1] = (k1 * c0 - k0 * c1) / d;
    return std::isfinite(t[0]) && std::isfinite(t[1]);
}

// q lies between a and x on one line: on x's side of a and nearer.
bool between(const double a[2], const double q[2], const double x[2]) {
    // With x almost on a there is no direction to measure along, and the ratio below would mean
    // nothing.
    const double ax2 = dist2(x, a);
    if (!(ax2 > SquaredDistanceTolerance)) return false;
    const double dotp = (q[0] - a[0]) * (x[0] - a[0]) + (q[1] - a[1]) * (x[1] - a[1]);
    // The limit applies to the squared ratio: q halfway to x gives 0.25.
    return dotp > 0.0 && dist2(q, a) / ax2 < kConicInside;
}

// The weights of S = b0 P0 + 2 b1 T + b2 P1 with b0 + 2 b1 + b2 = 1, taken
// about the chord midpoint so that far-away drawings keep their digits.
bool weights(const double p0[2], const double p1[2], const double t[2], const double s[2], double b[3]) {
    const double mx = (p0[0] + p1[0]) / 2.0, my = (p0[1] + p1[1]) / 2.0;
    // Columns (P0, 1), 2 (T, 1), (P1, 1), one after the other.
    double m[9] = {p0[0] - mx, p0[1] - my, 1.0, 2.0 * (t[0] - mx), 2.0 * (t[1] - my), 2.0,
                   p1[0] - mx, p1[1] - my, 1.0};
    // Starts as a failure, so the result is used only if the service sets 0.
    Status st = 1;
    EDT_services().invertMatrix(m, 3, st);
    if (st != 0) return false;
    const double v[3] = {s[0] - mx, s[1] - my, 1.0};
    // The matrix is stored by columns, so row i of the inverse is m[i], m[i + 3], m[i + 6]. For S
    // halfway between the chord midpoint and T, all three weights come out as 0.25.
    for (int i = 0; i < 3; ++i) b[i] = m[i] * v[0] + m[i + 3] * v[1] + m[i + 6] * v[2];
    return std::isfinite(b[0]) && std::isfinite(b[1]) && std::isfinite(b[2]);
}

// Fills values and derivatives at both ends, four numbers for P0 and then four for P1: x, y, u and
// weight. The x and y derivatives are those of the curve point itself, not of the point multiplied
// by its weight.
void rows(const double p0[2], const double p1[2], const double t[2], const double b[3], double u, double pos[8],
          double der[8]) {
    pos[0] = p0[0];
    pos[1] = p0[1];
    pos[2] = u;
    pos[3] = b[0];
    pos[4] = p1[0];
    pos[5] = p1[1];
    pos[6] = u;
    pos[7] = b[2];
    // The derivative at P0 is 2 b1 / b0 times T - P0, a factor of 2 when the weights are equal. A
    // weight too near zero gives a zero derivative instead of a huge one.
    const double k0 = std::fabs(b[0]) >= kLeastWeight ? 2.0 * b[1] / b[0] : 0.0;
    const double k2 = std::fabs(b[2]) >= kLeastWeight ? 2.0 * b[1] / b[2] : 0.0;
    der[0] = k0 * (t[0] - p0[0]);
    der[1] = k0 * (t[1] - p0[1]);
    der[2] = 0.0;
    // End slope of the weight b0 (1-t)² + 2 b1 t (1-t) + b2 t², with t from 0 to 1; equal weights
    // make it 0.
    der[3] = 2.0 * (b[1] - b[0]);
    der[4] = k2 * (p1[0] - t[0]);
    der[5] = k2 * (p1[1] - t[1]);
    der[6] = 0.0;
    der[7] = 2.0 * (b[2] - b[1]);
}

}  // namespace

// The lower bound belongs to the range, the upper one does not; NaN and infinity are refused.
bool EDT_curve_RhoInRange(double rho) { return std::isfinite(rho) && rho >= kRhoLow && rho < kRhoHigh; }

// Word 8 is the weight at P0. With equal end weights it is (1 - rho) / 2, so 0.35 gives 0.3. The
// formula needs that equal form, which the second pass of EDT_curve_ConicFromShoulder produces.
double EDT_curve_ConicRho(const float payload[17]) { return 1.0 - 2.0 * double{payload[8]}; }

// S divides the line from the chord midpoint to T in the ratio rho. With P0 = (0,0), P1 = (4,0), T
// = (2,4) and rho 0.5 it is (2,2), and the arc is a parabola. When no apex exists err is 1 and s
// is not set.
void EDT_curve_ConicShoulder(const double p0[2], const double p1[2], double a0, double a1, double rho, double s[2],
                             Status& err) {
    err = 1;
    double t[2];
    if (!apex(p0, p1, a0, a1, t)) return;
    const double mx = (p0[0] + p1[0]) / 2.0, my = (p0[1] + p1[1]) / 2.0;
    s[0] = mx + rho * (t[0] - mx);
    s[1] = my + rho * (t[1] - my);
    err = 0;
}

// err is 0 for a point inside the triangle P0 T P1, 2 for one outside, and 1 when no apex exists
// or a needed line cannot be formed, as when q falls on a vertex.
void EDT_curve_ConicCheckPoint(const double p0[2], const double p1[2], const double q[2], double a0, double a1,
                               Status& err) {
    err = 1;
    double t[2], x[2];
    if (!apex(p0, p1, a0, a1, t)) return;
    // Inside the triangle: q lies between each vertex and the opposite side.
    if (!meetPoints(p0, t, p1, q, x)) return;
    const bool a = between(p1, q, x);
    if (!meetPoints(p1, t, p0, q, x)) return;
    const bool b = between(p0, q, x);
    if (!meetPoints(p0, p1, t, q, x)) return;
    const bool c = between(t, q, x);
    err = a && b && c ? 0 : 2;
}

// err 1 also covers a line that misses a tangent segment. With P0 = (0,0), P1 = (4,0), T = (2,4)
// and the line y = 2, E0 is (1,2), E1 is (3,2), their cross lines meet at (2,4/3) and S is (2,2).
// s can be written even when err ends as 2, so it counts only with err 0.
void EDT_curve_ConicTangentPoint(const double p0[2], const double p1[2], double a0, double a1, const double line[3],
                                 double s[2], Status& err) {
    err = 1;
    double t[2], e0[2], e1[2], x[2], tl0[3], tl1[3];
    if (!apex(p0, p1, a0, a1, t) || !lineThrough(p0, t, tl0) || !lineThrough(p1, t, tl1)) return;
    if (!meet(tl0, line, e0) || !meet(tl1, line, e1)) return;
    // A point is on the segment when its distances to both ends add up to the segment's length;
    // kConicTouch is the factor allowed on that length.
    auto onSegment = [&](const double e[2], const double p[2]) {
        return std::sqrt(dist2(e, t)) + std::sqrt(dist2(e, p)) <= std::sqrt(dist2(t, p)) * kConicTouch;
    };
    if (!onSegment(e0, p0) || !onSegment(e1, p1)) return;
    // The touching point lies on the line from the apex through the
    // crossing of P0 E1 and P1 E0.
    double xt[3];
    if (!meetPoints(e1, p0, e0, p1, x) || !lineThrough(x, t, xt) || !meet(xt, line, s)) return;
    double f[2];
    if (!meetPoints(p0, p1, x, t, f)) return;
    // f is where the line through the apex meets the chord. S lies between T and f when it is
    // nearer to both than they are to each other; squares compare the same way. In the example
    // above: 16 against 4 and 4.
    const double tf = dist2(t, f);
    err = tf <= dist2(s, f) || tf <= dist2(s, t) ? 2 : 0;
}

// Finds the weights that take the arc through s, then its end values. s need not lie on the line
// from the chord midpoint to the apex; when it does not, one pass leaves unequal end weights. pos
// and der count only with err 0.
void EDT_curve_ConicFromShoulder(const double p0[2], const double p1[2], const double s[2], double a0, double a1,
                                 double u, int passes, double pos[8], double der[8], Status& err) {
    err = 1;
    double t[2], b[3];
    if (!apex(p0, p1, a0, a1, t)) return;
    if (!weights(p0, p1, t, s, b)) return;
    rows(p0, p1, t, b, u, pos, der);
    if (passes >= 2) {
        // Solved again from the arc's own crossing with the line from the
        // chord midpoint to the apex, the end weights come out equal: the
        // form in which the span is stored and evaluated.
        double q[2];
        Status st = 1;
        EDT_services().shoulderOfSpan(pos, der, q, st);
        // If the service or the second solution fails, the first one, already in pos and der,
        // stands.
        if (st == 0 && weights(p0, p1, t, q, b)) rows(p0, p1, t, b, u, pos, der);
    }
    // Overflow in the weights or derivatives is caught here, with err still 1.
    for (int k = 0; k < 8; ++k)
        if (!std::isfinite(pos[k]) || !std::isfinite(der[k])) return;
    err = 0;
}

// Packs the stored order: four header words, P0 and its derivative in 4 to 7, each end weight
// followed by its derivative in 8 to 11, the derivative at P1 in 12 and 13, P1 in 14 and 15. The u
// values are dropped. The change step and EDT_curve_ConicRho read by these positions.
void EDT_curve_ConicPayload(const double pos[8], const double der[8], float out[17]) {
    const double v[17] = {1.0,    0.0,    1.0,    1.0,    pos[0], pos[1], der[0], der[1], pos[3],
                          der[3], pos[7], der[7], der[4], der[5], pos[4], pos[5], 0.0};
    for (int k = 0; k < 17; ++k) out[k] = static_cast<float>(v[k]);
    // Word 16 is a bit pattern, so it is copied in and not converted to a float.
    std::uint32_t none = kNoDependents;
    std::memcpy(&out[16], &none, sizeof none);
}

// --- Option 2 ----------------------------------------------------------------------

namespace {

constexpr std::int16_t kMsgFirstPoint = 1;
// Shown for every err 1 of the constructions, so also for a line that misses a tangent segment.
constexpr std::int16_t kMsgParallel = 11;
constexpr std::int16_t kMsgSecondPoint = 20;
constexpr std::int16_t kMsgTangent = 21;
constexpr std::int16_t kMsgShape = 22;
constexpr std::int16_t kMsgChange = 23;
constexpr std::int16_t kMsgRho = 24;
constexpr std::int16_t kMsgOutside = 25;

// Taking a point or tangent back changes only the counts and handles. Positions and angles stay,
// which is what lets a second no data restore them.
struct ConicState {
    double p[2][2] = {};
    double a[2] = {0, 0};         // normal angles of the tangent lines
    double dir[2][2] = {};         // their directions
    int count = 0;                 // end points given
    int tangents = 0;              // tangents given
    ElementHandle point[2]{};      // point elements of positions
    ElementHandle line[2]{};       // tangent markers
    // Used when the shape prompt gets no data. An accepted typed value replaces it and carries
    // over to the next conic.
    double rho = 0.5;
    float placement[5] = {0, 0, 1, 0, 1};
    ElementHandle arc{};
    bool arcHidden = false;
};

// The handles are cleared because their elements are gone after the rollback. Positions and angles
// stay, and the arc is still computed or changed from them.
void rollbackTemporaries(ConicState& c) {
    std::int16_t drawn = 0;
    DSP_draw_Element(3, 1, ElementHandle{}, drawn);
    MS_cont_CommitOrRollback(0);
    c.point[0] = c.point[1] = c.line[0] = c.line[1] = ElementHandle{};
}

// The shape point of the current event, by the shape rules: 0 built S, 1
// ask again, 2 the event ends the option.
int shapePoint(ConicState& c, std::int16_t cls, double s[2]) {
    if (cls == EV_FKEY || cls == EV_COMMAND) return 2;
    if (cls == EV_NODATA) {
        Status st = 0;
        EDT_curve_ConicShoulder(c.p[0], c.p[1], c.a[0], c.a[1], c.rho, s, st);
        if (st != 0) {
            Show(kMsgParallel);
            return 1;
        }
        ShowReal(kMsgRho, c.rho);
        return 0;
    }
    float world[2] = {0, 0}, local[2] = {0, 0};
    std::int16_t k = cls, status = 0, err = 0;
    MS_input_ReadPoint(1, k, world, local, status, err);
    if (err != 0) return 1;
    if (status == 0) {
        const double q[2] = {world[0], world[1]};
        Status st = 0;
        EDT_curve_ConicCheckPoint(c.p[0], c.p[1], q, c.a[0], c.a[1], st);
        if (st != 0) {
            Show(st == 1 ? kMsgParallel : kMsgOutside);
            return 1;
        }
        s[0] = q[0];
        s[1] = q[1];
        return 0;
    }
    if (status == 1) {
        const Located l = Locate();
        float v[5];
        // The first three values of a line element are the {nx, ny, c} form that the construction
        // takes.
        if (l.type != etype::line || !pl::readFinite(l.h, 0, 5, v)) return 1;
        const double line[3] = {v[0], v[1], v[2]};
        Status st = 0;
        EDT_curve_ConicTangentPoint(c.p[0], c.p[1], c.a[0], c.a[1], line, s, st);
        if (st != 0) {
            Show(st == 1 ? kMsgParallel : kMsgOutside);
            return 1;
        }
        return 0;
    }
    if (status == 3) {
        const double rho = local[0];
        if (!EDT_curve_RhoInRange(rho)) {
            Show(kMsgOutside);
            return 1;
        }
        Status st = 0;
        EDT_curve_ConicShoulder(c.p[0], c.p[1], c.a[0], c.a[1], rho, s, st);
        if (st != 0) {
            Show(kMsgParallel);
            return 1;
        }
        // Kept only once the shoulder is built, so a refused value leaves the earlier one as the
        // default.
        c.rho = rho;
        ShowReal(kMsgRho, rho);
        return 0;
    }
    return status == EV_FKEY || status == EV_COMMAND ? 2 : 1;
}

bool solve(const ConicState& c, const double s[2], float out[17]) {
    double pos[8], der[8];
    Status st = 0;
    // Two passes, so that the stored arc has equal end weights and its rho can be read back from
    // word 8.
    EDT_curve_ConicFromShoulder(c.p[0], c.p[1], s, c.a[0], c.a[1], 0.0, 2, pos, der, st);
    if (st != 0) return false;
    EDT_curve_ConicPayload(pos, der, out);
    // Word 16 is left out of the test, being bits and not a number.
    return pl::finite(out, 16);
}

// The tangent at end i from the current event: 0 formed, 1 ask again, 2
// no data (take the point back), 3 the event ends the option.
int tangentFrom(ConicState& c, int i, std::int16_t cls, double dir[2]) {
    if (cls == EV_NODATA) return 2;
    if (cls == EV_FKEY || cls == EV_COMMAND) return 3;
    float world[2] = {0, 0}, local[2] = {0, 0};
    std::int16_t k = cls, status = 0, err = 0;
    MS_input_ReadPoint(1, k, world, local, status, err);
    if (err != 0) return 1;
    double d[2] = {0, 0};
    if (status == 0) {
        // The direction runs from the end point to the given point; a point on the end itself
        // fails the length test below and is asked again.
        d[0] = world[0] - c.p[i][0];
        d[1] = world[1] - c.p[i][1];
    } else if (status == 1) {
        const Located l = Locate();
        if (!LineDirection(l.h, d)) return 1;
    } else if (status == 3) {
        // The placement is passed here, unlike in the point chain, where a null one stands for
        // model axes.
        AngleDirection(local[0], c.placement, d);
    } else {
        return status == EV_FKEY || status == EV_COMMAND ? 3 : 1;
    }
    const double len = std::hypot(d[0], d[1]);
    if (!(len > DistanceTolerance) || !std::isfinite(len)) return 1;
    dir[0] = d[0] / len;
    dir[1] = d[1] / len;
    return 0;
}

}  // namespace

// Point and tangent are asked for each end, then the shape, then changes to the finished arc. In
// the loop, continue starts the next prompt and break goes to the cleanup at the bottom. No data
// at a point or tangent prompt takes the previous input back, and a second one restores it.
void EDT_curve_Conic(std::int16_t& status) {
    MS_cont_CommitOrRollback(1);
    ConicState c;
    ReadPlacement(c.placement);
    std::int16_t cls = 0;
    enum class Step { point, tangent, shape, change } step = Step::point;
    bool pointTakenBack = false, tangentTakenBack = false;
    // Elements taken back are erased from the screen but stay stored under these handles until the
    // next event: no data draws them again, anything else removes them.
    ElementHandle takenBackPoint{}, takenBackLine{};
    // What StoreFailure returns becomes the status. The lambda cannot leave the function, so a
    // return has to follow each call.
    auto storeFailed = [&]() {
        cls = StoreFailure();
        rollbackTemporaries(c);
        status = cls;
    };
    for (;;) {
        if (step == Step::point) {
            if (c.count == 0) {
                Show(kMsgFirstPoint);
                // No data is of use at the first point only when a point can be given back, so the
                // full mask is chosen just then.
                cls = Wait(pointTakenBack ? kMaskAll : kMask1_2_3_5_6);
            } else {
                ShowInt(kMsgSecondPoint, 2);
                cls = Wait(kMaskAll);
            }
            ClearPrompts();
            if (cls != EV_NODATA && pointTakenBack) {
                Remove(takenBackPoint);
                pointTakenBack = false;
            }
            if (cls == EV_NODATA) {
                if (pointTakenBack) {
                    // The point taken back is given back.
                    ++c.count;
                    // The coordinates are still in c.p, so the count and the handle are enough to
                    // restore the point.
                    c.point[c.count - 1] = takenBackPoint;
                    if (takenBackPoint.number) Draw(takenBackPoint);
                    takenBackPoint = {};
                    pointTakenBack = false;
                    step = Step::tangent;
                    continue;
                }
                if (c.count == 0) continue;
                // The tangent just given is taken back and asked again.
                const int i = c.tangents - 1;
                if (i >= 0) {
                    Erase(c.line[i]);
                    takenBackLine = c.line[i];
                    c.line[i] = {};
                    tangentTakenBack = true;
                    c.tangents = i;
                }
                step = Step::tangent;
                continue;
            }
            if (cls == EV_FKEY || cls == EV_COMMAND) break;
            float world[2] = {0, 0}, local[2] = {0, 0};
            std::int16_t k = cls, rs = 0, err = 0;
            MS_input_ReadPoint(0, k, world, local, rs, err);
            if (err != 0) continue;
            if (rs == EV_FKEY || rs == EV_COMMAND) {
                cls = rs;
                break;
            }
            if (rs != 0) continue;
            const double q[2] = {world[0], world[1]};
            // Coincident ends have no chord, and the constructions need one.
            if (c.count == 1 && dist2(q, c.p[0]) < SquaredDistanceTolerance) continue;
            const int i = c.count;
            c.p[i][0] = q[0];
            c.p[i][1] = q[1];
            // Only a picked position gets a point element. For others the handle stays empty,
            // which is why its number is tested before drawing or erasing.
            if (k == EV_PICK && cls == EV_PICK) {
                if (StorePoint(q, c.point[i]) != 0) {
                    storeFailed();
                    return;
                }
            }
            c.count = i + 1;
            step = Step::tangent;
            continue;
        }
        if (step == Step::tangent) {
            Show(kMsgTangent);
            cls = Wait(kMaskAll);
            ClearPrompts();
            if (cls != EV_NODATA && tangentTakenBack) {
                Remove(takenBackLine);
                tangentTakenBack = false;
            }
            const int i = c.count - 1;
            if (cls == EV_NODATA && tangentTakenBack) {
                // A second no data gives the tangent back.
                c.line[i] = takenBackLine;
                takenBackLine = {};
                Draw(c.line[i]);
                tangentTakenBack = false;
                c.tangents = i + 1;
                step = i == 0 ? Step::point : Step::shape;
                continue;
            }
            double d[2];
            const int r = tangentFrom(c, i, cls, d);
            if (r == 1) continue;
            if (r == 3) break;
            if (r == 2) {
                // The end point just given is taken back.
                if (c.point[i].number) Erase(c.point[i]);
                takenBackPoint = c.point[i];
                c.point[i] = {};
                pointTakenBack = true;
                c.count = i;
                step = Step::point;
                continue;
            }
            if (StoreTangentLine(c.p[i], d, EDT_curve_MarkerLength(), false, c.line[i]) != 0) {
                storeFailed();
                return;
            }
            c.dir[i][0] = d[0];
            c.dir[i][1] = d[1];
            // The normal is the direction turned by a quarter: d = (1,0) has the normal (0,1),
            // angle 90°. All constructions take these normal angles, not the directions.
            c.a[i] = std::atan2(d[0], -d[1]);
            c.tangents = i + 1;
            // The first tangent leads to the second end point, the second tangent to the shape.
            step = i == 0 ? Step::point : Step::shape;
            continue;
        }
        if (step == Step::shape) {
            ShowReal(kMsgShape, c.rho);
            cls = Wait(kMaskAll);
            ClearPrompts();
            double s[2];
            const int r = shapePoint(c, cls, s);
            if (r == 1) continue;
            if (r == 2) break;
            float payload[17];
            if (c.point[1].number) Draw(c.point[1]);
            if (!solve(c, s, payload)) {
                Show(kMsgOutside);
                continue;
            }
            // Points and markers are rolled back before the arc is stored. Afterwards a rollback
            // would take the arc with it, and a commit would keep the markers.
            rollbackTemporaries(c);
            // The arc takes the attributes of new elements.
            std::uint32_t data[17];
            std::memcpy(data, payload, sizeof data);
            std::int16_t spec[8] = {etype::conic, csub::conic, 1, 0, 0, 0, 0, 0};
            std::uint16_t serial = 0;
            Status st = 0;
            MS_elem_StoreElement(spec, 17, data, serial, c.arc, st);
            if (st != 0) {
                c.arc = {};
                storeFailed();
                return;
            }
            Draw(c.arc);
            c.arcHidden = false;
            // Only the counts are reset; the angles stay in c.a because the change step reshapes
            // the arc from them.
            c.count = 0;
            c.tangents = 0;
            step = Step::change;
            continue;
        }
        // Step::change: the arc is shown and may be changed.
        Show(kMsgChange);
        cls = Wait(kMaskAll);
        ClearPrompts();
        if (cls == EV_NODATA) {
            DSP_draw_ShowHide(c.arcHidden ? 1 : 2, c.arc);
            c.arcHidden = !c.arcHidden;
            continue;
        }
        if (cls == EV_FKEY || cls == EV_COMMAND) {
            // The arc is discarded if it is hidden on leaving; a shown one stays stored.
            if (c.arcHidden) MS_cont_CommitOrRollback(0);
            status = cls;
            return;
        }
        float world[2] = {0, 0}, local[2] = {0, 0};
        std::int16_t k = cls, rs = 0, err = 0;
        MS_input_ReadPoint(1, k, world, local, rs, err);
        if (err != 0) continue;
        if (rs == 1 || rs == 3) {
            // A new shape for the arc shown: a line it touches, a shape value.
            float v[17];
            if (!pl::readFinite(c.arc, 0, 17, v)) continue;
            // A copy takes the end points as stored in the arc, so the new shape keeps exactly
            // those ends. The arc itself is untouched until a solution exists.
            ConicState e = c;
            e.p[0][0] = v[4];
            e.p[0][1] = v[5];
            e.p[1][0] = v[14];
            e.p[1][1] = v[15];
            double s[2];
            if (rs == 1) {
                const Located l = Locate();
                float lv[5];
                if (l.type != etype::line || !pl::readFinite(l.h, 0, 5, lv)) continue;
                const double line[3] = {lv[0], lv[1], lv[2]};
                Status st = 0;
                EDT_curve_ConicTangentPoint(e.p[0], e.p[1], e.a[0], e.a[1], line, s, st);
                if (st != 0) {
                    Show(st == 1 ? kMsgParallel : kMsgOutside);
                    continue;
                }
            } else {
                const double rho = local[0];
                if (!EDT_curve_RhoInRange(rho)) {
                    Show(kMsgOutside);
                    continue;
                }
                Status st = 0;
                EDT_curve_ConicShoulder(e.p[0], e.p[1], e.a[0], e.a[1], rho, s, st);
                if (st != 0) {
                    Show(kMsgParallel);
                    continue;
                }
                c.rho = rho;
                ShowReal(kMsgRho, rho);
            }
            float payload[17];
            if (!solve(e, s, payload)) {
                Show(kMsgOutside);
                continue;
            }
            // An arc on the screen is erased while its payload still describes what was drawn.
            if (!c.arcHidden) Erase(c.arc);
            // Writes 16 of the 17 words, so the dependents word keeps its present value.
            pl::write(c.arc, 17, 0, 16, payload);
            // Showing is unconditional: reshaping a hidden arc brings it back.
            DSP_draw_ShowHide(1, c.arc);
            c.arcHidden = false;
            continue;
        }
        if (rs != 0) continue;
        // A point: the arc is kept when shown, and the point starts the next conic.
        MS_cont_CommitOrRollback(c.arcHidden ? 0 : 1);
        c.arc = {};
        c.arcHidden = false;
        c.p[0][0] = world[0];
        c.p[0][1] = world[1];
        // The first end is already given, so the next prompt is for its tangent.
        c.count = 1;
        c.tangents = 0;
        if (k == EV_PICK && cls == EV_PICK && StorePoint(c.p[0], c.point[0]) != 0) {
            storeFailed();
            return;
        }
        step = Step::tangent;
    }
    // The end, by a key or a command selection during the input.
    if (c.count > 0 || c.tangents > 0 || pointTakenBack) rollbackTemporaries(c);
    status = cls;
}
