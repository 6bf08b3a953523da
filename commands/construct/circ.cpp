// commands/construct/circ.cpp — circles and arcs of the circle command from conditions: points
// passed through, elements touched, a radius, end angles.
#include "commands/construct/circ.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "commands/construct/circle.h"
#include "commands/construct/cmd.h"
#include "commands/construct/geom.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cgeom.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/math.h"
#include "store/payload.h"
#include "store/tol.h"
#include "store/vec.h"

namespace pl = ms::payload;

namespace {

// Stored angles are 32-bit reals, so the full turn is rounded to float once here and shared by the
// circles built below.
constexpr float kFullTurn = static_cast<float>(kTwoPi);

constexpr std::int16_t kMsgRadiusShown = 7, kMsgPosition = 11;
constexpr std::int16_t kMsgThird = 12, kMsgHint = 13, kMsgTooSmall = 16, kMsgThirdRadius = 28;
constexpr std::int16_t kMsgParallels = 31, kMsgStartPrompt = 33, kMsgStartIs = 34, kMsgEndPrompt = 35;
constexpr std::int16_t kMsgEndIs = 36, kMsgSpanPrompt = 38, kMsgPoint = 43, kMsgThirdPoint = 44;

// The masks go to CON_cmd_Wait with one bit for a class of event. kStartMask is kAllMask less
// 0x2000, the position bit that kHintMask keeps; kSpanMask drops 0x4000 as well, so no element can
// be located while a span is awaited.
constexpr std::uint16_t kAllMask = 0x7e00;       // classes 1 to 6
constexpr std::uint16_t kHintMask = 0x2600;      // positions, keys, commands
constexpr std::uint16_t kStartMask = 0x5e00;     // no positions
constexpr std::uint16_t kSpanMask = 0x1e00;      // text, no data, keys, commands

// Callers test !(r >= Smallest()) rather than r < Smallest(), so a radius that is not a number is
// refused too.
float Smallest() { return DrawingScale * kSmallestRadiusFactor; }

// For such a condition the workers take the coordinates from its point field and do not read h,
// which may therefore be empty.
bool IsPoint(std::int16_t kind) { return kind == 0 || kind == etype::point; }

bool IsCircle(std::int16_t kind) { return kind == etype::circle; }

// fmod keeps the sign of its argument, hence the correction: minus a quarter turn stays negative
// after fmod and becomes three quarters of a turn.
double Turn(double a) {
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

// The angle in the model frame, from minus pi to pi. Just the first two reals of c are read, so a
// whole circle array can be passed as the centre.
double AngleAt(const float* c, const float* p) { return std::atan2(double{p[1]} - c[1], double{p[0]} - c[0]); }

// A circle is five reals: centre x and y, radius, start angle, end angle. This fills the last two.
void Full(float* circle) {
    circle[3] = 0;
    circle[4] = kFullTurn;
}

// The arc from a to b (counter-clockwise) that passes through m.
void OrderThrough(double a, double b, double m, float* circle) {
    a = Turn(a);
    b = Turn(b);
    m = Turn(m);
    // The counter-clockwise travel from one angle to another, which does not depend on where zero
    // lies.
    const auto ccw = [](double from, double x) { return Turn(x - from); };
    // If m comes after b on the way from a, the other way round is wanted. With a = 0, b = 90 and
    // m = 180 degrees, 180 exceeds 90, so the ends are swapped and the arc runs from 90 to 360,
    // through 180.
    if (ccw(a, m) > ccw(a, b)) std::swap(a, b);
    // The end is kept above the start, so an arc across the zero direction has an end angle beyond
    // two pi.
    if (b < a) b += kTwoPi;
    circle[3] = static_cast<float>(a);
    circle[4] = static_cast<float>(b);
}

bool ReadReals(const ElementHandle& h, int n, float* out) { return pl::readShape(h, n, out); }

// A temporary element, never shown: the store's status.
Status StoreTemp(std::int16_t type, std::int16_t n, const float* reals, ElementHandle& h) {
    // Just the type is set in the element description; the other words stay zero. Callers take a
    // status other than 0 to mean that there was no room.
    std::int16_t spec[8] = {type, 0, 0, 0, 0, 0, 0, 0};
    return CON_cmd_StoreReals(spec, n, reals, h);
}

void Delete(ElementHandle& h) {
    // An empty handle is skipped and a deleted one is cleared below, so calling this twice on one
    // handle, or on one that was never filled, does nothing.
    if (h.number == 0) return;
    Status st = 0;
    MS_elem_DeleteElement(h, st);
    h = ElementHandle{};
}

// The point of element h nearest p (hint: which of two, for circles), through
// a temporary point element at p.
bool NearestOn(const ElementHandle& h, ElementHandle& temp, const float* p, const float* hint, float* out) {
    // The temporary point is moved by overwriting its two coordinates, so one stored element
    // serves all the calls of an iteration. temp must already be a stored point element.
    MS_elem_WriteData(temp, 2, 0, p);
    Status st = 1;
    float q[2];
    MS_geom_IntersectElements(temp, h, p, hint, q, st);
    // On failure out is left as it was; callers rely on this or put their own fallback there.
    if (st != 0) return false;
    MS_vec_Copy2(q, out);
    return true;
}

bool OnElement(const ElementHandle& h, const float* p) {
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    float v[5];
    // Other types answer false, which callers read as "the point tells a side". For a circle the
    // distance is measured from the circumference, and the end angles of an arc are not
    // considered.
    if ((type != etype::line && type != etype::circle) || !ReadReals(h, 5, v)) return false;
    const double d = type == etype::line ? double{v[0]} * p[0] + double{v[1]} * p[1] - v[2]
                                         : std::hypot(double{p[0]} - v[0], double{p[1]} - v[1]) - v[2];
    return std::fabs(d) <= DistanceTolerance;
}

void ShowLocal(std::int16_t msg, const float* model) {
    // Mode 2 takes a model point into the frame of the placement; mode 1, used for typed
    // coordinates, goes the other way.
    float local[2];
    MS_geom_TransformPoint(2, CONCIRCLE.placement, model, local);
    CON_cmd_ShowReals(msg, 2, local);
}

// A picked element of the current locator event: its handle, type and position.
bool Located(ElementHandle& h, std::int16_t& type, float* pos) {
    // The outer element that the locator resolves to is dropped; h and lt describe the element
    // used. type and pos are set even when the result is false, so the result must be tested
    // first.
    ElementHandle top;
    std::int16_t t[2] = {}, lt[2] = {};
    MS_input_ResolveLocator(top, t, h, lt, pos);
    type = lt[0];
    return h.number != 0;
}

// The direction of the frame's x axis in the model. Typed angles are added to it, and shown angles
// have it subtracted.
double ReferenceAngle() { return std::atan2(CONCIRCLE.placement[3], CONCIRCLE.placement[2]); }

void ShowAngle(std::int16_t msg, double modelAngle) {
    // Degrees, minutes and seconds relative to the container's frame.
    double deg = Turn(modelAngle - ReferenceAngle()) * 180.0 / std::numbers::pi;
    // Rounding to whole seconds comes before the split, so that carries work out: 29.99999 degrees
    // is 107999.96 seconds, rounds to 108000 and shows as 30 0 0 instead of 29 59 60.
    const double total = std::round(deg * 3600.0);
    const float dms[3] = {static_cast<float>(std::floor(total / 3600.0)),
                          static_cast<float>(std::fmod(std::floor(total / 60.0), 60.0)),
                          static_cast<float>(std::fmod(total, 60.0))};
    CON_cmd_ShowReals(msg, 3, dms);
}

void Redraw(const ElementHandle& h, bool erase) {
    std::int16_t drawn = 0;
    CON_cmd_SelectGraphics();
    if (erase) DSP_draw_Element(5, 1, h, drawn);
    DSP_draw_Element(5, 0, h, drawn);
}

}  // namespace

void CON_circ_ThreePoints(std::int16_t arcMode, const float* p1, const float* p2, const float* p3, float* circle,
                          Status& status) {
    // The status starts as "no circle" and circle is written just before the end, so the early
    // returns leave the caller's circle untouched.
    status = kCircNone;
    const float* p[3] = {p1, p2, p3};
    // Any two points within the tolerance of each other give no circle.
    const double tol = DistanceTolerance;
    // side[i] is the length of the side opposite point i.
    double side[3];
    for (int i = 0; i < 3; ++i) {
        const float* a = p[(i + 1) % 3];
        const float* b = p[(i + 2) % 3];
        side[i] = std::hypot(double{b[0]} - a[0], double{b[1]} - a[1]);
        // Written as a negated >= so that a coordinate that is not a number ends here as well; the
        // second test catches infinite lengths.
        if (!(side[i] >= tol) || !std::isfinite(side[i])) return;
    }
    // The centre in doubles from the point opposite the longest side: its
    // angle is the largest of the three, at least 60 degrees, so the two
    // perpendicular bisectors through it cross as steeply as they can, and
    // only three points on a line make them parallel.
    const int k = side[0] >= side[1] && side[0] >= side[2] ? 0 : side[1] >= side[2] ? 1 : 2;
    const float* a = p[k];
    const float* b = p[(k + 1) % 3];
    const float* c = p[(k + 2) % 3];
    // The other two points are taken relative to the vertex, which keeps the products below small
    // when the figure lies far from the origin.
    const double bx = double{b[0]} - a[0], by = double{b[1]} - a[1];
    const double cx = double{c[0]} - a[0], cy = double{c[1]} - a[1];
    if (MS_tol_Parallel(bx, by, cx, cy)) return;
    // Nor when the bend at the vertex is within what the rounding of the
    // points' 32-bit coordinates can make of three points on a line (a
    // small figure far from the origin), whatever the unit.
    double far = 0;
    // far is the largest absolute coordinate, which sets the size of the rounding step in the
    // points.
    for (const float* q : p) far = std::max({far, std::fabs(double{q[0]}), std::fabs(double{q[1]})});
    const double shortest = std::min({side[0], side[1], side[2]});
    const double sine = std::fabs(bx * cy - by * cx) / (std::hypot(bx, by) * std::hypot(cx, cy));
    // The sine of the angle at the vertex is compared with the rounding error divided by the
    // shortest side. The limit grows with distance from the origin and shrinks with the size of
    // the figure: at far = 1000000 and shortest = 10 it is 100000 times kPointRounding.
    if (sine <= kPointRounding * far / shortest) return;
    // The centre is where the two perpendicular bisectors through the vertex cross, relative to
    // that vertex. For b = (2, 0) and c = (0, 2), d is 8 and b2 and c2 are 4, which gives (1, 1)
    // and a radius of the square root of 2.
    const double d = 2 * (bx * cy - by * cx);
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
    const double centre[2] = {a[0] + ux, a[1] + uy};
    const double r = std::hypot(ux, uy);
    float out[5] = {static_cast<float>(centre[0]), static_cast<float>(centre[1]), static_cast<float>(r), 0, kFullTurn};
    // Nearly straight points can give a centre or radius too large for a 32-bit real; no circle is
    // returned then.
    if (!pl::finite(out, 3)) return;
    if (arcMode) {
        // From the first point to the second, the way round through the third.
        const auto angle = [&](const float* q) { return std::atan2(q[1] - centre[1], q[0] - centre[0]); };
        // The angles are taken from the centre in doubles, not from its rounded copy in out.
        OrderThrough(angle(p1), angle(p2), angle(p3), out);
    }
    std::copy(out, out + 5, circle);
    status = kCircBuilt;
}

namespace {

bool IsLineOrCircle(std::int16_t kind) { return kind == etype::line || kind == etype::circle; }

// The parallel at distance r of a point, line or circle condition on the
// side of `side`, in doubles: kind 2 a line {nx, ny, c}, 3 a circle {cx, cy,
// R}. False when the element cannot be read or a circle would shrink to
// nothing on that side.
bool ParallelOf(const CircleCondition& c, const float* side, double r, int& kind, double* v) {
    // The centres of circles of radius r through a point lie on a circle of radius r around that
    // point.
    if (IsPoint(c.kind)) {
        kind = 3;
        v[0] = c.point[0];
        v[1] = c.point[1];
        v[2] = r;
        return true;
    }
    float e[5];
    if (!ReadReals(c.h, 5, e)) return false;
    if (pl::info(c.h).type == etype::line) {
        // Which side of the line the point lies on is told by comparing its product with the
        // normal to the line's constant. For the line {0, 1, 5}, side (3, 2) and r = 2, the
        // product 2 is below 5, so the parallel has the constant 3. A point exactly on the line
        // takes the plus side.
        const double at = double{e[0]} * side[0] + double{e[1]} * side[1];
        kind = 2;
        v[0] = e[0];
        v[1] = e[1];
        v[2] = e[2] + (at < e[2] ? -r : r);
        return true;
    }
    // From inside, the centre lies on a circle of radius R - r, from outside on one of R + r. For
    // R = 10, r = 3 and a side point 4 from the centre, the result is 7.
    const double at = std::hypot(double{side[0]} - e[0], double{side[1]} - e[1]);
    kind = 3;
    v[0] = e[0];
    v[1] = e[1];
    v[2] = e[2] + (at < e[2] ? -r : r);
    // A result of false, as for R = 10 and r = 12 from inside, makes CentreOf try the other side
    // point.
    return v[2] > DistanceTolerance;
}

// The centre of radius r touching or through two point, line or circle
// conditions, computed in doubles from the stored reals; false when there
// is none.
bool CentreOf(const CircleConditions& k, double r, const float* hint, float* centre) {
    int kind[2] = {};
    double v[2][3];
    for (int i = 0; i < 2; ++i) {
        const CircleCondition& c = k.c[i];
        // A point on the element itself tells no side: the other
        // condition's point is tried first then.
        const float* sides[2] = {c.point, k.c[1 - i].point};
        if (!IsPoint(c.kind) && OnElement(c.h, c.point)) std::swap(sides[0], sides[1]);
        if (!ParallelOf(c, sides[0], r, kind[i], v[i]) && !ParallelOf(c, sides[1], r, kind[i], v[i])) return false;
    }
    const double h[2] = {hint[0], hint[1]};
    double x[2];
    Status st = 1;
    // Two straight parallels cross once and need no hint. With a circle involved there can be two
    // crossings, and the hint picks the nearer. The line is passed first to the line and circle
    // routine, hence the swapped arguments in the third case.
    if (kind[0] == 2 && kind[1] == 2) MS_geom_IntersectLinesD(v[0], v[1], x, st);
    else if (kind[0] == 2) CON_geom_LineCircleNearD(v[0], v[1], h, x, st);
    else if (kind[1] == 2) CON_geom_LineCircleNearD(v[1], v[0], h, x, st);
    else CON_geom_CircleCircleNearD(v[0], v[1], h, x, st);
    if (st != 0) return false;
    // Rounding to 32 bits happens here, after the crossing has been computed, so the result is
    // rounded once.
    centre[0] = static_cast<float>(x[0]);
    centre[1] = static_cast<float>(x[1]);
    return pl::finite(centre, 2);
}

}  // namespace

void CON_circ_WithRadius(std::int16_t arcMode, CircleConditions& k, float r, float* circle, std::int16_t& stored,
                         Status& status) {
    ElementHandle temp[2];
    // Failures after this point leave through here, so temporaries stored so far are deleted;
    // Delete passes over those not yet stored.
    const auto done = [&](Status st) {
        Delete(temp[0]);
        Delete(temp[1]);
        status = st;
    };
    // The hint decides between two possible centres: the keyed position if there is one, else the
    // point of the first condition.
    const float* hint = k.keyed ? k.work : k.c[0].point;
    float x[2];
    Status st = 1;
    const auto simple = [](const CircleCondition& c) { return IsPoint(c.kind) || IsLineOrCircle(c.kind); };
    if (r != 0 && simple(k.c[0]) && simple(k.c[1])) {
        // Points, lines and circles: the parallels crossed in doubles.
        if (!CentreOf(k, std::fabs(double{r}), hint, x)) return done(kCircImpossible);
    } else {
        // Curves and polylines (and radius 0): through temporary elements.
        for (int i = 0; i < 2; ++i) {
            const CircleCondition& c = k.c[i];
            if (IsPoint(c.kind)) {
                const float tc[5] = {c.point[0], c.point[1], r, 0, kFullTurn};
                // A point with a radius becomes the circle of possible centres; with radius 0 the
                // point itself is stored, to be crossed with the other element.
                if (StoreTemp(r != 0 ? etype::circle : etype::point, r != 0 ? 5 : 2, tc, temp[i]) != 0)
                    return done(kCircNoRoom);
                continue;
            }
            // An element touched: its parallel at distance r on the side of its
            // point (or of the other condition's point).
            Status os = 1;
            // A point on the element itself tells no side: the other
            // condition's point is tried first then.
            const float* sides[2] = {c.point, k.c[1 - i].point};
            if (OnElement(c.h, c.point)) std::swap(sides[0], sides[1]);
            for (const float* side : sides) {
                const float pts[4] = {side[0], side[1], c.point[0], c.point[1]};
                float d = r;
                CON_geom_OffsetElement(0, 0, c.h, ElementHandle{}, pts, d, temp[i], os);
                // Status 3, no store, ends the search at once because the other side would need
                // the same room. Any other failure goes on to the second side point.
                if (os == 0 || os == 3) break;
            }
            if (os == 3) return done(kCircNoRoom);
            if (os != 0) return done(kCircImpossible);
        }
        // With radius 0 and a point as the second condition nothing needs crossing: the distance
        // between the two points is the radius. With a touched element, x becomes the point of
        // that element which the circle must reach.
        if (r != 0 || !IsPoint(k.c[1].kind)) {
            MS_geom_IntersectElements(temp[0], temp[1], hint, hint, x, st);
            if (st != 0) return done(kCircImpossible);
        }
    }
    float out[5];
    if (r != 0) {
        out[0] = x[0];
        out[1] = x[1];
        out[2] = std::fabs(r);
    } else {
        // Radius 0 means centred on the first point. For (0, 0) and a second point (3, 4) the
        // radius is 5.
        out[0] = k.c[0].point[0];
        out[1] = k.c[0].point[1];
        const float* to = IsPoint(k.c[1].kind) ? k.c[1].point : x;
        out[2] = static_cast<float>(MS_geom_Distance(out, to));
        if (!(out[2] >= Smallest())) return done(kCircImpossible);
    }
    Full(out);
    // out now holds all that is needed, so the temporaries can go before the arc stage stores
    // another one.
    Delete(temp[0]);
    Delete(temp[1]);
    if (arcMode) {
        // The arc runs from one touch point to the other through the circle's
        // point nearest their midpoint.
        ElementHandle tc;
        if (StoreTemp(etype::circle, 5, out, tc) != 0) return done(kCircNoRoom);
        float touch[2][2];
        for (int i = 0; i < 2; ++i) {
            const CircleCondition& c = k.c[i];
            if (IsPoint(c.kind)) {
                MS_vec_Copy2(c.point, touch[i]);
                continue;
            }
            MS_geom_IntersectElements(tc, c.h, c.point, c.point, touch[i], st);
            // When the crossing fails, the condition's own point stands in for the touch point.
            if (st != 0) MS_vec_Copy2(c.point, touch[i]);
        }
        Delete(tc);
        // The point of the circle nearest the middle of the chord lies on the shorter arc, so that
        // arc is chosen. Touch points at 0 and 90 degrees give a near point at 45, and the arc
        // runs from 0 to 90.
        const float mid[2] = {(touch[0][0] + touch[1][0]) / 2, (touch[0][1] + touch[1][1]) / 2};
        float nearP[2], farP[2];
        CON_geom_CircleNearPoints(mid, out, touch[0], nearP, farP, st);
        // If no nearest point is found, as can happen when the chord passes through the centre, a
        // direction half a radian past the first touch point makes the arc start there and run
        // counter-clockwise.
        const double m = st == 0 ? AngleAt(out, nearP) : AngleAt(out, touch[0]) + 0.5;
        OrderThrough(AngleAt(out, touch[0]), AngleAt(out, touch[1]), m, out);
    }
    std::copy(out, out + 5, circle);
    // stored is set for a given radius but left alone for radius 0, so the caller must initialise
    // it.
    if (r != 0) stored = 1;
    status = kCircBuilt;
}

void CON_circ_Tangent(std::int16_t arcMode, CircleConditions& k, float* circle, std::int16_t& stored,
                      Status& status) {
    ElementHandle temp;
    // The point element is a scratch element that NearestOn moves about; k.work is just its first
    // position. After this one early return, the remaining paths reach the Delete at the end.
    if (StoreTemp(etype::point, 2, k.work, temp) != 0) {
        status = kCircNoRoom;
        return;
    }
    // In this iteration a polyline counts as a point too: the circle goes through its picked
    // position, which is not moved.
    const auto isPoint = [](std::int16_t kind) { return IsPoint(kind) || kind == etype::polyline; };
    float p[3][2];
    for (int i = 0; i < 3; ++i) {
        const CircleCondition& c = k.c[i];
        MS_vec_Copy2(c.point, p[i]);
        // With k.hint set, the start points are first brought onto their elements; otherwise the
        // iteration starts from the picked points as they are.
        if (!isPoint(c.kind) && k.hint && !NearestOn(c.h, temp, c.point, c.point, p[i])) MS_vec_Copy2(c.point, p[i]);
    }
    float cur[5];
    Status st = 1;
    CON_circ_ThreePoints(0, p[0], p[1], p[2], cur, st);
    // Set in advance, so a failed start, a failed round and running out of rounds all end as
    // impossible.
    status = kCircImpossible;
    if (st == 0) {
        for (int round = 0; round < kTangentRounds; ++round) {
            // Each round takes the points of the touched elements nearest the current centre and
            // puts a new circle through them. Once the centre stops moving, the radii to those
            // points meet the elements at right angles, which is what touching means.
            const float centre[2] = {cur[0], cur[1]};
            for (int i = 0; i < 3; ++i) {
                const CircleCondition& c = k.c[i];
                if (isPoint(c.kind)) continue;
                // Where an element offers two points, the early rounds choose by the centre and
                // the later ones by the picked point, which gives a search that has not settled
                // another way to do so.
                const float* hint = round < kTangentCentreRounds ? centre : c.point;
                if (!NearestOn(c.h, temp, centre, hint, p[i])) break;
            }
            float next[5];
            CON_circ_ThreePoints(0, p[0], p[1], p[2], next, st);
            if (st != 0) break;
            // Just the centres are compared; the radius follows from the points.
            const bool still = MS_geom_Distance(next, cur) < DistanceTolerance;
            std::copy(next, next + 5, cur);
            if (still) {
                // The rounds work with full circles, so the final points are used once more in the
                // caller's arc mode to get the end angles.
                CON_circ_ThreePoints(arcMode, p[0], p[1], p[2], cur, st);
                if (st != 0) break;
                std::copy(cur, cur + 5, circle);
                stored = 1;
                status = kCircBuilt;
                break;
            }
        }
    }
    Delete(temp);
}

namespace {

// The third condition from an event; 1 when it was taken, 0 to wait again,
// or a status to return (5, 6) in st.
int TakeThird(std::int16_t cls, CircleConditions& k, float* circle, Status& st, bool& built) {
    auto& b = CONCIRCLE;
    CircleCondition& third = k.c[2];
    built = false;
    switch (cls) {
    case EV_LOCATOR: {
        ElementHandle h;
        std::int16_t type = 0;
        float pos[2];
        if (!Located(h, type, pos)) return 0;
        if (type == etype::point) {
            float p[2];
            if (!ReadReals(h, 2, p)) return 0;
            // The stored coordinates of the point element are used, not the locator position, and
            // the kind becomes 0, a plain position.
            third = {0, h, {p[0], p[1]}};
            ShowLocal(kMsgPoint, p);
            return 1;
        }
        if (type == etype::line || type == etype::circle || type == etype::conic || type == etype::curve16 ||
            type == etype::polyline) {
            third = {type, h, {pos[0], pos[1]}};
            std::int16_t stored = 0;
            // A touched element completes the conditions, so the circle is built here. built is
            // true even if that failed; st then carries the reason to the caller.
            CON_circ_Tangent(b.arcMode, k, circle, stored, st);
            built = true;
            return 1;
        }
        return 0;
    }
    case EV_PICK: {
        SES_msg_Show(kMsgPosition);
        float p[2];
        MS_grid_SnapLocatorPoint(p);
        third = {0, ElementHandle{}, {p[0], p[1]}};
        ShowLocal(kMsgPoint, p);
        return 1;
    }
    case EV_TEXT: {
        float v[2] = {};
        // The count of numbers typed decides the meaning: one is a radius, two are a point in the
        // local frame.
        const std::int16_t n = CON_cmd_ReadReals(2, v);
        if (n == 1) {
            const float shown = std::fabs(v[0]);
            CON_cmd_ShowReals(kMsgRadiusShown, 1, &shown);
            // placement[4] scales a local length to the model: 2.5 typed at a scale of 10 gives
            // 25. The sign has been dropped above.
            const float r = shown * b.placement[4];
            if (!(r >= Smallest())) {
                SES_msg_Show(kMsgTooSmall);
                return 0;
            }
            std::int16_t stored = 0;
            CON_circ_WithRadius(b.arcMode, k, r, circle, stored, st);
            // The radius is remembered as typed, before scaling, and just when a circle was built,
            // so a refused value does not become the default.
            if (st == kCircBuilt) b.lastRadius = shown;
            built = true;
            return 1;
        }
        if (n == 2) {
            float p[2];
            MS_geom_TransformPoint(1, b.placement, v, p);
            third = {0, ElementHandle{}, {p[0], p[1]}};
            ShowLocal(kMsgPoint, p);
            return 1;
        }
        return 0;
    }
    case EV_NODATA: {
        std::int16_t stored = 0;
        built = true;
        // An empty answer after a circle and a point gives a concentric circle through the point.
        // The five reals of the first circle are copied with a new radius, so its end angles are
        // kept.
        if (IsCircle(k.c[0].kind) && IsPoint(k.c[1].kind)) {
            float first[5];
            if (!ReadReals(k.c[0].h, 5, first)) {
                st = kCircImpossible;
                return 1;
            }
            first[2] = static_cast<float>(MS_geom_Distance(first, k.c[1].point));
            if (!(first[2] >= Smallest())) {
                st = kCircImpossible;
                return 1;
            }
            std::copy(first, first + 5, circle);
            st = kCircBuilt;
            return 1;
        }
        if (IsPoint(k.c[0].kind)) {
            // With a point first, radius 0 asks for the circle centred on it, through or touching
            // the second condition.
            CON_circ_WithRadius(b.arcMode, k, 0, circle, stored, st);
            return 1;
        }
        CON_cmd_ShowReals(kMsgRadiusShown, 1, &b.lastRadius);
        // The last radius is used from here on. With a touched element and a point there may be
        // two such circles, so a position is asked for to choose between them.
        if (IsPoint(k.c[1].kind)) {
            SES_msg_Show(kMsgHint);
            const std::int16_t c = CON_cmd_Wait(kHintMask);
            if (c != EV_PICK) {
                st = c == EV_FKEY ? kCircKey : kCircEnded;
                return 1;
            }
            MS_grid_SnapLocatorPoint(k.work);
            k.keyed = 1;
        }
        // lastRadius is a local length and is scaled on each use, as a typed radius is.
        CON_circ_WithRadius(b.arcMode, k, b.lastRadius * b.placement[4], circle, stored, st);
        return 1;
    }
    case EV_FKEY: st = kCircKey; built = true; return 1;
    default: st = kCircEnded; built = true; return 1;
    }
}

}  // namespace

void CON_circ_ThirdCondition(CircleConditions& k, float* circle, Status& status) {
    auto& b = CONCIRCLE;
    // A keyed hint from an earlier call must not steer the crossings of this one.
    k.keyed = 0;
    k.spare = 0;
    // The same point given twice leaves a circle undetermined. The comparison is exact; points
    // that are merely close are left to CON_circ_ThreePoints.
    if (IsPoint(k.c[0].kind) && IsPoint(k.c[1].kind) && k.c[0].point[0] == k.c[1].point[0] &&
        k.c[0].point[1] == k.c[1].point[1]) {
        status = kCircImpossible;
        return;
    }
    for (;;) {
        // The prompt follows the empty answer in TakeThird: the last radius is shown in those
        // cases where an empty answer would use it.
        if (IsPoint(k.c[0].kind) || (IsCircle(k.c[0].kind) && IsPoint(k.c[1].kind)))
            SES_msg_Show(kMsgThird);
        else
            CON_cmd_ShowReals(kMsgThirdRadius, 1, &b.lastRadius);
        const std::int16_t cls = CON_cmd_Wait(kAllMask);
        SES_msg_ClearLine(3);
        Status st = kCircNone;
        bool built = false;
        if (TakeThird(cls, k, circle, st, built) == 0) continue;
        if (!built) {
            // A third point: through three points, or touching the elements.
            SES_msg_Show(kMsgThirdPoint);
            if (IsPoint(k.c[0].kind) && IsPoint(k.c[1].kind)) {
                CON_circ_ThreePoints(b.arcMode, k.c[0].point, k.c[1].point, k.c[2].point, circle, st);
            } else {
                std::int16_t stored = 0;
                CON_circ_Tangent(b.arcMode, k, circle, stored, st);
            }
        }
        // "Not built" is turned into "impossible", the status on which the caller lets the
        // operator retry.
        if (st == kCircNone) st = kCircImpossible;
        status = st;
        return;
    }
}

void CON_circ_BetweenParallels(CircleConditions& k, float* circle, Status& status) {
    float l1[5], l2[5];
    if (!ReadReals(k.c[0].h, 5, l1) || !ReadReals(k.c[1].h, 5, l2)) {
        status = kCircImpossible;
        return;
    }
    // Lines that cross need no special treatment, so the general third condition takes over.
    if (!MS_tol_Parallel(l1[0], l1[1], l2[0], l2[1])) {
        CON_circ_ThirdCondition(k, circle, status);
        return;
    }
    auto& b = CONCIRCLE;
    for (;;) {
        SES_msg_Show(kMsgParallels);
        const std::int16_t cls = CON_cmd_Wait(kAllMask);
        SES_msg_ClearLine(3);
        if (cls == EV_FKEY || cls == EV_COMMAND) {
            status = cls == EV_FKEY ? kCircKey : kCircEnded;
            return;
        }
        if (cls == EV_PICK) {
            SES_msg_Show(kMsgPosition);
            float p[2], f1[2], f2[2];
            MS_grid_SnapLocatorPoint(p);
            // The position just says where along the lines the circle sits. For lines at y = 0 and
            // y = 4 and a position (3, 1), the feet are (3, 0) and (3, 4), so the centre is (3, 2)
            // and the radius 2.
            MS_geom_ProjectPointOnLine(p, l1, f1);
            MS_geom_ProjectPointOnLine(p, l2, f2);
            float out[5] = {(f1[0] + f2[0]) / 2, (f1[1] + f2[1]) / 2, static_cast<float>(MS_geom_Distance(f1, f2) / 2),
                            0, kFullTurn};
            // Two lines that coincide give a radius of 0 and end here.
            if (!(out[2] >= Smallest())) {
                status = kCircImpossible;
                return;
            }
            if (b.arcMode) {
                float nearP[2], farP[2];
                Status st = 1;
                // Both half circles between the feet are possible; the one nearer the position
                // picked on the first line is taken, or the one towards p if no nearest point is
                // found.
                CON_geom_CircleNearPoints(k.c[0].point, out, k.c[0].point, nearP, farP, st);
                OrderThrough(AngleAt(out, f1), AngleAt(out, f2), AngleAt(out, st == 0 ? nearP : p), out);
            }
            std::copy(out, out + 5, circle);
            status = kCircBuilt;
            return;
        }
        if (cls != EV_LOCATOR) continue;
        ElementHandle h;
        std::int16_t type = 0;
        float pos[2];
        if (!Located(h, type, pos)) continue;
        if (type == etype::line) {
            // One of the two parallels cannot serve as the third element too, so the prompt is
            // repeated.
            if (h.number == k.c[0].h.number || h.number == k.c[1].h.number) {
                SES_msg_Show(kMsgTooSmall);
                continue;
            }
            // For a third line a separate position is asked for, and it replaces the pick as the
            // point from which the iteration starts.
            SES_msg_Show(kMsgHint);
            const std::int16_t c = CON_cmd_Wait(kHintMask);
            if (c != EV_PICK) {
                status = c == EV_FKEY ? kCircKey : kCircEnded;
                return;
            }
            MS_grid_SnapLocatorPoint(pos);
        } else if (type != etype::point && type != etype::circle && type != etype::conic && type != etype::curve16 &&
                   type != etype::polyline) {
            continue;
        }
        k.c[2] = {type, h, {pos[0], pos[1]}};
        if (type == etype::point) {
            float p[2];
            if (ReadReals(h, 2, p)) MS_vec_Copy2(p, k.c[2].point);
        }
        // The mean of the three points serves as the first position of the scratch point in
        // CON_circ_Tangent.
        k.work[0] = (k.c[0].point[0] + k.c[1].point[0] + k.c[2].point[0]) / 3;
        k.work[1] = (k.c[0].point[1] + k.c[1].point[1] + k.c[2].point[1]) / 3;
        std::int16_t stored = 0;
        Status st = 1;
        CON_circ_Tangent(b.arcMode, k, circle, stored, st);
        // Other failures, no room included, are reported as impossible here.
        status = st == kCircBuilt ? kCircBuilt : kCircImpossible;
        return;
    }
}

void CON_circ_ArcAngles(const ElementHandle& h, const float* centre, Status& status) {
    auto& b = CONCIRCLE;
    const double ref = ReferenceAngle();
    float arc[5];
    if (!ReadReals(h, 5, arc)) {
        status = kCircNone;
        return;
    }
    // Typed angles are degrees in the local frame: 90 typed in a frame turned by 30 degrees gives
    // 120 in the model. Without a number the angle stays as it was and the prompt comes again.
    const auto typed = [&](double& angle) {
        float v[1] = {};
        if (CON_cmd_ReadReals(1, v) == 0) return false;
        angle = ref + double{v[0]} * std::numbers::pi / 180.0;
        return true;
    };
    const auto pointDirection = [&](double& angle) {
        ElementHandle e;
        std::int16_t type = 0;
        float pos[2], p[2];
        // Just a point element gives a direction; other elements lead back to the prompt.
        if (!Located(e, type, pos) || type != etype::point || !ReadReals(e, 2, p)) return false;
        angle = AngleAt(centre, p);
        return true;
    };
    // The start angle.
    double start = b.startAngle;
    for (;;) {
        ShowAngle(kMsgStartPrompt, start);
        const std::int16_t cls = CON_cmd_Wait(kStartMask);
        SES_msg_ClearLine(3);
        if (cls == EV_FKEY || cls == EV_COMMAND) {
            status = cls == EV_FKEY ? kCircKey : kCircEnded;
            return;
        }
        // An empty answer accepts the angle shown. The helpers are called for their own class of
        // event alone and change the angle just when they succeed.
        if (cls == EV_NODATA || (cls == EV_TEXT && typed(start)) || (cls == EV_LOCATOR && pointDirection(start)))
            break;
    }
    start = Turn(start);
    ShowAngle(kMsgStartIs, start);
    arc[3] = static_cast<float>(start);
    Status st = 0;
    // Here one real is written, at index 3; the later call writes two from there. The new start is
    // therefore already in the element if the operator leaves while the end angle is awaited.
    MS_elem_WriteData(h, 1, 3, &arc[3]);
    MS_geom_NormalizeElement(h, st);
    Redraw(h, true);
    // The end angle.
    double end = b.endAngle;
    bool clockwise = false;
    for (;;) {
        ShowAngle(kMsgStartPrompt, start);
        ShowAngle(kMsgEndPrompt, end);
        const std::int16_t cls = CON_cmd_Wait(kAllMask);
        SES_msg_ClearLine(3);
        if (cls == EV_FKEY || cls == EV_COMMAND) {
            status = cls == EV_FKEY ? kCircKey : kCircEnded;
            return;
        }
        if (cls == EV_NODATA || (cls == EV_TEXT && typed(end)) || (cls == EV_LOCATOR && pointDirection(end))) break;
        if (cls != EV_PICK) continue;
        // A position gives the side; the span is typed (or the current one).
        float p[2];
        MS_grid_SnapLocatorPoint(p);
        // The default span is the counter-clockwise travel from the start to the current end, in
        // degrees. It is used when the answer below is empty.
        float span = static_cast<float>(Turn(end - start) * 180.0 / std::numbers::pi);
        ShowAngle(kMsgEndPrompt, end);
        CON_cmd_ShowReals(kMsgSpanPrompt, 1, &span);
        const std::int16_t c = CON_cmd_Wait(kSpanMask);
        if (c == EV_FKEY || c == EV_COMMAND) {
            status = c == EV_FKEY ? kCircKey : kCircEnded;
            return;
        }
        if (c == EV_TEXT) {
            float v[1] = {};
            if (CON_cmd_ReadReals(1, v) == 0) continue;
            span = v[0];
        }
        float d[2], len = 0;
        const float dv[2] = {p[0] - centre[0], p[1] - centre[1]};
        MS_vec_Normalize2(dv, d, len);
        // The cross product of the start direction and the direction to the position: positive to
        // the left, negative to the right. With start 0 and a position straight below, s is -1, so
        // a span of 90 gives an end at 270 degrees, clockwise.
        const double s = std::cos(start) * d[1] - std::sin(start) * d[0];
        // A position at the centre or on the line through it along the start direction tells no
        // side.
        if (s == 0 || len == 0) {
            status = kCircImpossible;
            return;
        }
        const double value = double{span} * std::numbers::pi / 180.0;
        end = s > 0 ? start + value : start - value;
        clockwise = s < 0;
        break;
    }
    end = Turn(end);
    ShowAngle(kMsgEndIs, end);
    // Stored angles run counter-clockwise, so a clockwise arc is stored with its ends exchanged:
    // start 0 and end 270 become 270 and 0.
    if (clockwise) {
        arc[3] = static_cast<float>(end);
        arc[4] = static_cast<float>(start);
    } else {
        // Ends that coincide mean a full circle here, not an empty arc.
        if (std::fabs(end - start) < kEqualAngle) end = start + kTwoPi;
        arc[3] = static_cast<float>(start);
        arc[4] = static_cast<float>(end);
    }
    MS_elem_WriteData(h, 2, 3, &arc[3]);
    MS_geom_NormalizeElement(h, st);
    Redraw(h, true);
    b.clockwise = clockwise ? 1 : 0;
    // The next defaults are read back from the element after normalising, so they are the angles
    // as stored. After a clockwise arc the old defaults stay, because the stored ends are
    // exchanged.
    if (!clockwise && ReadReals(h, 5, arc)) {
        b.startAngle = arc[3];
        b.endAngle = arc[4];
    }
    b.anglesSet = 1;
    status = kCircBuilt;
}

void CON_circ_StoreLike(ElementHandle& first, ElementHandle& second, const ElementHandle& element, const float* hint,
                        float distance, Status& status) {
    first = second = {};
    status = 0;
    // The offset routine takes two points, as in CON_circ_WithRadius; the hint serves as both.
    const float points[4] = {hint[0], hint[1], hint[0], hint[1]};
    CON_geom_OffsetElement(0, kOffsetSide, element, ElementHandle{}, points, distance, first, status);
}

