// commands/construct/geom_extent.cpp — the part of a picked element the graphics window shows around
// the pick, and its line and arc helpers.
#include "commands/construct/geom_extent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "store/elem.h"
#include "store/geom.h"
#include "store/math.h"
#include "store/tol.h"
#include "store/view.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

namespace {

// The box runs over the whole window about its centre.
constexpr float kBoxLow = -0.5f;
constexpr float kBoxHigh = 0.5f;
// Ends of an arc closer than this (radians) make it a full circle.
constexpr float kClosedArc = 1e-4f;

// The crossing of two bounded lines: false when they are parallel or the
// crossing lies outside either parameter range.
bool SegmentCrossing(const float* s1, const float* s2, float* point) {
    Status st = 0;
    MS_geom_IntersectLines(s1, s2, point, st);
    if (st != 0) return false;
    for (const float* s : {s1, s2}) {
        // Each line is tested in its own parameter. A line whose range is reversed, such as t0 = 1
        // and t1 = 0, fails for any real t; CON_geom_VisibleExtent uses this for edges that cross
        // nothing.
        const float t = CON_geom_LineParameter(point, s);
        if (t < s[3] || t > s[4]) return false;
    }
    return true;
}

bool AngleInArc(double a, const float* arc) {
    // The angle from atan2 lies within -pi to pi while the limits may run past 2 pi, so it is
    // tried as it is and one turn either way: with limits 5 and 7 an angle of 0.5 is found as
    // 6.78.
    for (const double k : {0.0, kTwoPi, -kTwoPi})
        if (a + k >= arc[3] && a + k <= arc[4]) return true;
    return false;
}

// The crossings of a bounded line with an arc: each within the line's range
// and the arc's angles.
int SegmentArcCrossings(const float* s, const float* arc, float out[2][2]) {
    float p[2][2] = {};
    std::int16_t count = 2;
    MS_geom_IntersectLineCircle(s, arc, p[0], p[1], count);
    // The count 2, which is also the preset, is read as no crossing, 1 as a single point in p[0],
    // and other values as two points.
    if (count == 2) return 0;
    int n = 0;
    for (int i = 0; i < (count == 1 ? 1 : 2); ++i) {
        const float t = CON_geom_LineParameter(p[i], s);
        if (t < s[3] || t > s[4]) continue;
        if (!AngleInArc(std::atan2(p[i][1] - arc[1], p[i][0] - arc[0]), arc)) continue;
        out[n][0] = p[i][0];
        out[n][1] = p[i][1];
        ++n;
    }
    return n;
}

bool Ends(const ElementHandle& h, float* s, float* e) {
    float ts[2] = {}, te[2] = {};
    Status st = 0;
    MS_geom_GetEndGeometry(h, s, e, ts, te, st);
    return st == 0;
}

// The status from the pick's place between the limits.
std::int16_t Side(float p, float lo, float hi) { return std::fabs(hi - p) > std::fabs(p - lo) ? 1 : 2; }

// The limits start at the element's own ends and each edge crossing draws in the one on its side
// of the pick. On the line n = (0, 1) with ends at x = 0 and 10, a pick at 3 and edges at 1 and 7,
// the limits become 1 and 7 and the status 1, since the pick is nearer to 1.
void LineExtent(const float* s, const float* e, const float edges[4][5], std::int16_t& status, float* point) {
    float line[5] = {};
    Status err = 0;
    MS_geom_LineFromPoints(s, e, line, err);
    if (err != 0) {
        status = 0;
        return;
    }
    float lo = CON_geom_LineParameter(s, line);
    float hi = CON_geom_LineParameter(e, line);
    // The parameter may fall from s to e, but SegmentCrossing needs a range that runs upwards, so
    // the two are put in order first.
    if (hi < lo) std::swap(lo, hi);
    line[3] = lo;
    line[4] = hi;
    // The pick's parameter is taken here because the limit points overwrite point at the end.
    const float p = CON_geom_LineParameter(point, line);
    for (int k = 0; k < 4; ++k) {
        float c[2] = {};
        if (SegmentCrossing(edges[k], line, c)) CON_geom_NarrowLimits(p, CON_geom_LineParameter(c, line), lo, hi);
    }
    if (hi < lo) std::swap(lo, hi);
    status = Side(p, lo, hi);
    CON_geom_LinePointAt(lo, line, point);
    CON_geom_LinePointAt(hi, line, point + 2);
}

void ArcExtent(const ElementHandle& h, const float* s, const float* e, const float edges[4][5],
               std::int16_t& status, float* point) {
    // Only the centre and the radius of the payload serve below. The limits are measured from the
    // end points with CON_geom_AngleAbout, as are the pick and the crossings, so all of them
    // compare on one scale.
    std::uint32_t w[5] = {};
    MS_elem_ReadData(h, 5, 0, w);
    float arc[5] = {};
    std::memcpy(arc, w, sizeof arc);
    float p = CON_geom_AngleAbout(point, arc);
    float lo = CON_geom_AngleAbout(s, arc);
    float hi = CON_geom_AngleAbout(e, arc);
    if (std::fabs(hi - lo) < kClosedArc) hi = lo + static_cast<float>(kTwoPi);
    // Ends at 5 and 1 radians give the limits 5 and 7.28, a range that runs past 2 pi.
    if (hi <= lo) hi += static_cast<float>(kTwoPi);
    // A pick in the part beyond 2 pi is raised to match: with limits 5 and 7.28 a pick at 0.5
    // becomes 6.78, while one at 3 stays, since 9.28 lies past hi.
    if (hi > kTwoPi && p < lo && p + kTwoPi < hi) p += static_cast<float>(kTwoPi);
    // The crossings are looked for over the whole turn the limits describe.
    float range[5] = {arc[0], arc[1], arc[2], lo, hi};
    for (int k = 0; k < 4; ++k) {
        float c[2][2] = {};
        const int n = SegmentArcCrossings(edges[k], range, c);
        for (int i = 0; i < n; ++i) CON_geom_NarrowAngleLimits(p, CON_geom_AngleAbout(c[i], arc), lo, hi);
    }
    status = Side(p, lo, hi);
    CON_geom_ArcPointAt(lo, arc, point);
    CON_geom_ArcPointAt(hi, arc, point + 2);
}

// false when the pick cannot be put on the curve (the caller then treats
// the curve as a line between its ends).
bool CurveExtent(const ElementHandle& h, const float* s, const float* e, const float edges[4][5],
                 std::int16_t& status, float* point) {
    std::int16_t n = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, closure = 0;
    MS_geom_GetSplineInfo(h, n, first, t0, last, t1, closure);
    if (n <= 0) return false;
    float foot[2] = {}, tangent[2] = {}, t = 0;
    std::int16_t span = 0;
    Status st = 0;
    MS_geom_NearestPointOnCurve(point, h, point, foot, tangent, span, t, st);
    if (st != 0) return false;
    // A place on the curve is the segment number plus the parameter on it, so 3.25 is parameter
    // 0.25 of segment 3 and places compare as plain numbers.
    float lo = first + t0, hi = last + t1, p = span + t;
    // A range that ends before it starts runs on through the closing point, and places below lo
    // are then counted n further: with n = 8, lo = 6.5 and hi = 2.25, hi becomes 10.25 and a pick
    // at 1.5 becomes 9.5. The crossings below are raised in the same way.
    const bool raised = hi < lo;
    if (raised) {
        hi += n;
        if (p < lo) p += n;
    }
    float loPoint[2] = {s[0], s[1]}, hiPoint[2] = {e[0], e[1]};
    for (int k = 0; k < 4; ++k) {
        // The crossings of an edge nearest the pick and nearest each of its
        // ends: one on each side of the pick where the curve crosses twice.
        float a[2] = {}, b[2] = {};
        CON_geom_LinePointAt(edges[k][3], edges[k], a);
        CON_geom_LinePointAt(edges[k][4], edges[k], b);
        for (const float* hint : {static_cast<const float*>(point), static_cast<const float*>(a),
                                  static_cast<const float*>(b)}) {
            float c[2] = {}, ct[2] = {}, ctp = 0;
            std::int16_t cs = 0;
            Status cst = 0;
            MS_geom_IntersectLineCurve(1, edges[k], h, hint, c, ct, cs, ctp, cst);
            if (cst != 0) continue;
            float g = cs + ctp;
            if (raised && g < lo) g += n;
            // Only a crossing strictly between the pick and the present limit replaces that limit,
            // so the same crossing found from several hints does no harm and the order of the
            // edges does not matter.
            if (g > lo && g < p) {
                lo = g;
                loPoint[0] = c[0];
                loPoint[1] = c[1];
            } else if (g > p && g < hi) {
                hi = g;
                hiPoint[0] = c[0];
                hiPoint[1] = c[1];
            }
        }
    }
    status = Side(p, lo, hi);
    // The loop above still reads the pick through point as a hint, so the results are held apart
    // until it is done.
    point[0] = loPoint[0];
    point[1] = loPoint[1];
    point[2] = hiPoint[0];
    point[3] = hiPoint[1];
    return true;
}

// The ends of the polyline segment nearest the pick.
bool PolylineSegment(const ElementHandle& h, const float* pick, float* s, float* e) {
    std::int16_t k = 0;
    Status st = 0;
    MS_geom_NearestPolylineSegment(h, pick, k, st);
    if (st != 0 || k <= 0) return false;
    float line[5] = {};
    MS_geom_PolylineOp(3, h, pick, k, line, st);
    if (st == 2) return false;
    CON_geom_LinePointAt(line[3], line, s);
    CON_geom_LinePointAt(line[4], line, e);
    return true;
}

}  // namespace

bool CON_geom_WindowBox(float edges[4][5]) {
    double w = 0, hgt = 0, scale = 0, centre[2] = {};
    MS_view_GetWindowScale(w, hgt, scale, centre);
    // Without a window of positive size the edges stay unset, and the caller must fill them
    // itself.
    if (w <= 0 || hgt <= 0) return false;
    double a = 0;
    std::int32_t id = -1;
    // The box follows the rotation attribute of the current button's object; where there is no
    // such button or the attribute cannot be read, the angle stays 0.
    if (UIT_smenu_GetCurrentButton(id) >= 0 && id > 0) {
        ObjectAttribute attr[1];
        attr[0].code = objattr::rotation;
        if (UIT_obj_GetAttributes(id, 1, attr) >= 0) a = UIT_obj_AttrFloat(attr[0], 0);
    }
    const double c = std::cos(a), s = std::sin(a);
    const auto corner = [&](float fu, float fv, float* out) {
        const double u = fu * w, v = fv * hgt;
        // This turns the corner by -a about the centre: with w = 10, hgt = 4 and a = pi / 2, the
        // lower left corner (-5, -2) goes to (-2, 5).
        out[0] = static_cast<float>(centre[0] + u * c + v * s);
        out[1] = static_cast<float>(centre[1] - u * s + v * c);
    };
    float q[4][2] = {};
    corner(kBoxLow, kBoxLow, q[0]);
    corner(kBoxHigh, kBoxLow, q[1]);
    corner(kBoxHigh, kBoxHigh, q[2]);
    corner(kBoxLow, kBoxHigh, q[3]);
    for (int k = 0; k < 4; ++k) {
        Status err = 0;
        MS_geom_LineFromPoints(q[k], q[(k + 1) % 4], edges[k], err);
    }
    return true;
}

void CON_geom_VisibleExtent(const ElementHandle& h, std::int16_t& status, float* point) {
    float edges[4][5] = {};
    // Without a window nothing narrows the element: edges of no length
    // cross nothing.
    if (!CON_geom_WindowBox(edges))
        for (auto& edge : edges) edge[0] = 1, edge[3] = 1, edge[4] = 0;
    CON_geom_VisibleExtentInBox(h, edges, status, point);
}

void CON_geom_VisibleExtentInBox(const ElementHandle& h, const float edges[4][5], std::int16_t& status,
                                 float* point) {
    status = 0;
    float s[2] = {}, e[2] = {};
    if (!Ends(h, s, e)) return;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    // A circle with fewer than five payload words is not read as an arc and ends up as the
    // straight line between its ends.
    if (type == etype::circle && len >= 5) {
        ArcExtent(h, s, e, edges, status, point);
        return;
    }
    if (type == etype::conic && CurveExtent(h, s, e, edges, status, point)) return;
    // From here on s and e are the ends of the one segment nearest the pick, so the limits never
    // go beyond that segment.
    if (type == etype::polyline && !PolylineSegment(h, point, s, e)) return;
    if (type == etype::label && subtype != 1 && subtype != 4) return;
    LineExtent(s, e, edges, status, point);
}

// With a unit normal this is the inverse of CON_geom_LineParameter: for n = (0, 1), c = 2 and t =
// 3 it gives (3, 2), whose parameter is again 3. The parameter grows along (ny, -nx).
void CON_geom_LinePointAt(float t, const float* line, float* out) {
    out[0] = line[2] * line[0] + t * line[1];
    out[1] = line[2] * line[1] - t * line[0];
}

float CON_geom_LineParameter(const float* point, const float* line) {
    return line[1] * point[0] - line[0] * point[1];
}

// Repeated calls leave the nearest crossing on each side: with p = 4 and limits 0 and 10, t = 7
// sets hi to 7 and a later 9 changes nothing. A crossing exactly at the pick is passed over.
void CON_geom_NarrowLimits(float p, float t, float& lo, float& hi) {
    if (t > p && t < hi) hi = t;
    else if (t < p && t > lo) lo = t;
}

void CON_geom_ArcPointAt(float angle, const float* circle, float* out) {
    out[0] = circle[0] + circle[2] * std::cos(angle);
    out[1] = circle[1] + circle[2] * std::sin(angle);
}

float CON_geom_AngleAbout(const float* point, const float* centre) {
    const double dx = point[0] - centre[0], dy = point[1] - centre[1];
    const double d = std::hypot(dx, dy);
    // A point on the centre has no direction, and the division below would be by zero.
    if (d == 0) return 0;
    double a = std::atan2(dy / d, dx / d);
    while (a < 0) a += kTwoPi;
    return static_cast<float>(a);
}

void CON_geom_NarrowAngleLimits(float p, float a, float& lo, float& hi) {
    // The crossing is raised by the same rule as the pick in ArcExtent: with limits 5 and 7.28 a
    // crossing at 0.6 counts as 6.88, and for a pick at 6 it becomes hi.
    if (hi > kTwoPi && a < lo && a + kTwoPi < hi) a += static_cast<float>(kTwoPi);
    if (a > lo && a < p && a < hi) lo = a;
    else if (a > p && a < hi && a > lo) hi = a;
}
