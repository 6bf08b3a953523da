// display/prim.cpp — the primitive callback, line weights and clipping.
#include "display/prim.h"

#include <algorithm>
#include <cmath>

#include "defaults/record.h"
#include "display/note.h"
#include "display/services.h"
#include "display/draw_style.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "store/model.h"

// DSP_prim_SetLineWeight sets the half widths hx, hy and the cap tolerance g before wide lines are
// drawn; prev carries the direction of one wide segment to the next for the joint.
LineWeightState LINEWEIGHT;

const float kWeightTable[12] = {0.005f, 0.007f, 0.01f, 0.014f, 0.02f, 0.028f,
                                0.04f,  0.056f, 0.08f, 0.11f,  0.16f, 0.22f};

namespace {

constexpr double kTwoPi = 2 * M_PI;
constexpr double kArcK = 2, kArcB = 1;                     // chord-height rule of arcs
constexpr double kCapA = M_PI, kCapB = 1, kCapC = 0.5;      // of round caps
constexpr double kEndCoincide = 1e-6;                       // an arc's last point this close to the one before goes
constexpr double kWeightF = 1.0;                            // width to half widths (both sides together)
constexpr double kHalfLimit = 32767;
constexpr double kColourAdd = 0.0;
constexpr double kCapTolerance = 0.01;
constexpr double kShortLow = 0.0, kShortHigh = 1e-9;        // wide segments this short are skipped
constexpr double kCornerTest = 0.0;

bool plotting() { return DisplayTarget == 1; }

// Falls back to 1 for a unit that is not positive and finite, so callers may divide by it.
double drawingUnit() {
    float unit = 1;
    MS_model_GetScale(unit);
    return unit > 0 && std::isfinite(unit) ? unit : 1;
}

std::vector<float> flat(const std::vector<DspPoint>& p) {
    std::vector<float> out;
    out.reserve(3 * p.size());
    for (const auto& q : p) out.insert(out.end(), {q.x, q.y, q.z});
    return out;
}

// On the plot the picture transform is applied to a flat copy, so the caller's points stay as they
// were; on the screen the points go out untransformed and without z.
void outPolyline(const std::vector<DspPoint>& points) {
    if (points.size() < 2) return;
    if (plotting()) {
        auto f = flat(points);
        DSP_prim_PlaceForPlot(f);
        DSP_services().plotPolyline(0, static_cast<int>(points.size()), f.data());
        return;
    }
    std::vector<GwPoint> p;
    p.reserve(points.size());
    for (const auto& q : points) p.push_back({q.x, q.y});
    GW_draw_Polyline(p);
}

// The window is ordered x min, y min, x max, y max, unlike the rectangles of the clip functions
// below. Points on the border count as inside.
bool inside(const DspPoint& p, const float* w) {
    return p.x >= w[0] && p.x <= w[2] && p.y >= w[1] && p.y <= w[3];
}

}  // namespace

void DSP_prim_OutPolygon(const std::vector<DspPoint>& points) {
    if (points.size() < 3) return;
    if (plotting()) {
        auto f = flat(points);
        DSP_prim_PlaceForPlot(f);
        DSP_services().plotFillPolygon(0, static_cast<int>(points.size()), f.data());
        return;
    }
    std::vector<GwPoint> p;
    for (const auto& q : points) p.push_back({q.x, q.y});
    GW_draw_Polygon(p);
}

void DSP_prim_PlaceForPlot(std::vector<float>& xyz) { DSP_prim_PlaceForPlot(xyz.data(), xyz.size()); }

// n counts floats, not points, and z is left alone. With m = {0, 1, -1, 0, 5, 0} the point (2, 3)
// goes to (2, 2). An identity transform returns early.
void DSP_prim_PlaceForPlot(float* xyz, std::size_t n) {
    const double* m = NOTEOUT.picture.m;
    if (m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1 && m[4] == 0 && m[5] == 0) return;
    for (std::size_t i = 0; i + 1 < n; i += 3) {
        const double x = xyz[i], y = xyz[i + 1];
        xyz[i] = static_cast<float>(m[0] * x + m[2] * y + m[4]);
        xyz[i + 1] = static_cast<float>(m[1] * x + m[3] * y + m[5]);
    }
}

void DSP_prim_OutMarker(float x, float y) {
    if (plotting()) return;
    GW_draw_Marker(x, y);
}

// The colour-by-element settings: the colour segment already holds the
// element's pen, so there is nothing to hand on to a one-context layer.
void DSP_prim_SetFillColour(const PrimitiveRecord&) {}
void DSP_prim_SetMarkerColour(const PrimitiveRecord&) {}
void DSP_prim_SetLineColour(const PrimitiveRecord&) {}

// A chord of height t over a circle spans twice acos(1 - t / radius). Radius 1, t 0.003 and a full
// turn give 40.5 chords; with base 1 that is 41. The result stays within 6 to 4096.
std::int32_t DSP_prim_ArcSegments(double radius, double sweep, double t, int base) {
    double n = base;
    // A radius not above the tolerance, or a tolerance that is 0, adds no term:
    // the count is never divided out of a zero.
    if (t > 0 && radius > t && std::isfinite(radius)) {
        const double a = std::acos(kArcB - t / radius);
        // A tolerance too small for the angle to show asks for the most chords.
        n = a > 0 ? n + std::fabs(sweep) / (kArcK * a) : 4097;
    }
    if (!std::isfinite(n) || n > 4096) return 4096;
    return std::max<std::int32_t>(6, static_cast<std::int32_t>(n));
}

std::int32_t DSP_prim_CapSegments(double r, double g) {
    if (!(r > 0) || !(g > 0) || r < g) return 4;
    const double a = std::acos(kCapB - g / r);
    if (!(a > 0)) return 48;
    const double n = kCapA / a + kCapC;
    if (!std::isfinite(n) || n >= 47) return 48;
    return std::clamp<std::int32_t>(static_cast<std::int32_t>(n) + 1, 4, 48);
}

// Replaces the record's points by the divided arc and makes it a polyline (kind 0). It works
// through the shared point buffer, so points waiting there are lost.
void DSP_prim_DrawArc(PrimitiveRecord& r, std::int32_t& native) {
    native = 0;
    if (r.payload.size() < 5) return;
    float arc[5] = {r.payload[0], r.payload[1], r.payload[2], r.payload[3], r.payload[4]};
    // Full circles skip the reduction below: 2 pi as a float lies just above the double value and
    // would reduce to about 1.7e-7, leaving almost no sweep.
    const bool full = std::fabs(arc[4] - arc[3] - kTwoPi) < 1e-5;
    if (!full) {
        auto norm = [](double a) {
            a = std::fmod(a, kTwoPi);
            return a < 0 ? a + kTwoPi : a;
        };
        arc[3] = static_cast<float>(norm(arc[3]));
        arc[4] = static_cast<float>(norm(arc[4]));
        // Keeps the sweep positive: an arc from 270 to 45 degrees ends at 405 and sweeps 135.
        if (arc[4] <= arc[3]) arc[4] = static_cast<float>(arc[4] + kTwoPi);
    }
    const double t = (plotting() ? 0.002 : 0.003) * drawingUnit();
    const int n = DSP_prim_ArcSegments(arc[2], double{arc[4]} - arc[3], t, plotting() ? 3 : 1);
    POINTBUFFER.points.clear();
    // Tolerance 0 makes DSP_pbuf_AddArc keep the count chosen here; the start point makes it n + 1
    // points.
    DSP_pbuf_AddArc({n, 1, 0, 0}, arc);
    r.points = POINTBUFFER.points;
    POINTBUFFER.points.clear();
    r.kind = 0;
}

// Half widths left at 0 make DSP_prim_WidePolyline draw a plain line, so each early return here
// chooses that.
void DSP_prim_SetLineWeight(const PrimitiveRecord& r, double scale) {
    LINEWEIGHT.hx = LINEWEIGHT.hy = 0;
    if (!DISPLAYSWITCHES.lineWeights || r.weightClass <= 0 || !(r.width > 0)) return;
    // On the screen the unit cancels: width 0.5 at scale 2 gives a half width of 0.125. On the
    // plot the width is multiplied by the unit: 0.02 at unit 25.4 gives 0.254.
    const double s = plotting() ? 1 / drawingUnit() : (scale > 0 ? scale : 1);
    // World coordinates are drawing units, so the half width is the width
    // itself over the scale; the device scale cancels against the pixel size.
    double h = r.width / (drawingUnit() * s) * drawingUnit() * kWeightF / 2;
    // The limit is counted in pixels, so it is turned into world units before it is stored. A half
    // width that is not finite gets the limit too.
    if (!std::isfinite(h) || h / DSP_win_WorldPerPixel() > kHalfLimit) h = kHalfLimit * DSP_win_WorldPerPixel();
    // On the screen a width narrower than a pixel is drawn as a plain line:
    // its outline polygon would cover no pixel and the element would vanish.
    if (!plotting() && !(2 * h >= DSP_win_WorldPerPixel())) return;
    if (r.colourByElement) h += kColourAdd;
    LINEWEIGHT.hx = LINEWEIGHT.hy = h;
    LINEWEIGHT.g = kCapTolerance * drawingUnit();
}

// Cap 0 is round, 1 is square, and other values draw nothing. d must be the unit direction from
// p[0] to p[1].
void DSP_prim_DrawCaps(const DspPoint* p, const float* d, const int* caps) {
    const double hx = LINEWEIGHT.hx, hy = LINEWEIGHT.hy;
    for (int end = 0; end < 2; ++end) {
        const DspPoint& at = p[end];
        // Outward direction at this end.
        const double ox = end == 0 ? -d[0] : d[0], oy = end == 0 ? -d[1] : d[1];
        if (caps[end] == 0) {
            const double r = std::hypot(d[0] * hx, d[1] * hy);
            const int n = DSP_prim_CapSegments(r, LINEWEIGHT.g);
            // The half turn is centred on the outward direction: for d = (1, 0) the end cap runs
            // from -90 to 90 degrees, the start cap from 90 to 270.
            const double a0 = std::atan2(oy, ox) - M_PI / 2;
            const float arc[5] = {at.x, at.y, static_cast<float>(std::max(hx, hy)), static_cast<float>(a0),
                                  static_cast<float>(a0 + M_PI)};
            POINTBUFFER.points.clear();
            DSP_pbuf_AddArc({n, 1, 0, 0}, arc);
            std::vector<DspPoint> pts = POINTBUFFER.points;
            POINTBUFFER.points.clear();
            DSP_prim_OutPolygon(pts);
        } else if (caps[end] == 1) {
            // For d = (1, 0), half width 0.5 and the end at (10, 0), the cap is the box from x 10
            // to 10.5 and y -0.5 to 0.5.
            const double nx = -oy * hx, ny = ox * hy;
            const double ex = ox * hx, ey = oy * hy;
            DSP_prim_OutPolygon({{static_cast<float>(at.x + nx), static_cast<float>(at.y + ny), 0},
                                 {static_cast<float>(at.x + nx + ex), static_cast<float>(at.y + ny + ey), 0},
                                 {static_cast<float>(at.x - nx + ex), static_cast<float>(at.y - ny + ey), 0},
                                 {static_cast<float>(at.x - nx), static_cast<float>(at.y - ny), 0}});
        }
    }
}

// Draws one segment as a filled box with its caps. With joined set, prev must still hold the
// direction of the segment before, so the segments of a polyline have to be drawn in order.
void DSP_prim_WideSegment(const PrimitiveRecord&, const DspPoint* p, int startCap, int endCap, int joined) {
    const double dx = double{p[1].x} - p[0].x, dy = double{p[1].y} - p[0].y;
    const double L = std::hypot(dx, dy);
    // Such a segment has no usable direction, and dividing by its length could give NaN. prev
    // stays as it was.
    if (!(L > kShortHigh) && L >= kShortLow) return;
    const float d[2] = {static_cast<float>(dx / L), static_cast<float>(dy / L)};
    const double hx = LINEWEIGHT.hx, hy = LINEWEIGHT.hy;
    const float ox = static_cast<float>(-d[1] * hx), oy = static_cast<float>(d[0] * hy);
    std::vector<DspPoint> poly = {{p[0].x + ox, p[0].y + oy, 0},
                                  {p[1].x + ox, p[1].y + oy, 0},
                                  {p[1].x - ox, p[1].y - oy, 0},
                                  {p[0].x - ox, p[0].y - oy, 0}};
    if (joined) {
        const float* q = LINEWEIGHT.prev;
        if (d[0] == q[0] && d[1] == q[1]) {
            poly.push_back(poly.front());
        } else {
            // c is the cross product of the previous and the new direction: negative for a right
            // turn. The added point is the previous segment's corner on the outer side, which
            // fills the wedge the two boxes leave open there.
            const double c = d[1] * q[0] - d[0] * q[1];
            if (c < kCornerTest)
                poly.push_back({static_cast<float>(p[0].x - q[1] * hx), static_cast<float>(p[0].y + q[0] * hy), 0});
            else
                poly.push_back({static_cast<float>(p[0].x + q[1] * hx), static_cast<float>(p[0].y - q[0] * hy), 0});
        }
        // The joint is already covered, so no start cap is drawn.
        startCap = 2;
    }
    DSP_prim_OutPolygon(poly);
    // Stored after the joint has been built, which still needed the old direction.
    LINEWEIGHT.prev[0] = d[0];
    LINEWEIGHT.prev[1] = d[1];
    const int caps[2] = {startCap, endCap};
    DSP_prim_DrawCaps(p, d, caps);
}

void DSP_prim_WidePolyline(const PrimitiveRecord& r, const std::vector<DspPoint>& points) {
    if (DISPLAYSWITCHES.lineWeights && (LINEWEIGHT.hx > 0 || LINEWEIGHT.hy > 0) && points.size() >= 2) {
        const std::size_t n = points.size() - 1;
        for (std::size_t i = 0; i < n; ++i) {
            const int sc = i == 0 ? r.widthMode : 0;
            // Inner ends get a round cap (0), which rounds the joints; widthMode counts at the two
            // outer ends. The inner start caps are dropped by the joined case.
            const int ec = i + 1 == n ? r.widthMode : 0;
            DSP_prim_WideSegment(r, &points[i], sc, ec, i > 0 ? 1 : 0);
        }
        return;
    }
    if (plotting() || DEFAULTS.performance) outPolyline(points);
    else DSP_prim_ClipPolyline(r, points);
}

// One step of parametric clipping: keeps the t with p t >= q. Positive p raises the entry tE,
// negative p lowers the exit tL, and 0 means the two have crossed. From x 0 to 10 with the left
// side at 2, p 10 and q 2 give tE 0.2.
int DSP_prim_ClipTest(double p, double q, double& tE, double& tL) {
    if (p == 0) return q > 0 ? 0 : 1;
    const double r = q / p;
    if (p > 0) {
        if (r > tL) return 0;
        tE = std::max(tE, r);
    } else {
        if (r < tE) return 0;
        tL = std::min(tL, r);
    }
    return 1;
}

// rect is ordered x min, x max, y min, y max. The segment (0,0) to (10,0) in x 2 to 8, y -1 to 1
// gets tE 0.2 and tL 0.8, so it becomes (2,0) to (8,0). A rejected segment keeps its ends.
int DSP_prim_ClipSegment(DspPoint* p, const float* rect) {
    const double x0 = p[0].x, y0 = p[0].y;
    const double dx = double{p[1].x} - x0, dy = double{p[1].y} - y0;
    // A segment without length has no direction to clip along; it is kept when strictly inside,
    // not on the border.
    if (dx == 0 && dy == 0) return x0 > rect[0] && x0 < rect[1] && y0 > rect[2] && y0 < rect[3];
    double tE = 0, tL = 1;
    if (!DSP_prim_ClipTest(dx, rect[0] - x0, tE, tL) || !DSP_prim_ClipTest(-dx, x0 - rect[1], tE, tL) ||
        !DSP_prim_ClipTest(dy, rect[2] - y0, tE, tL) || !DSP_prim_ClipTest(-dy, y0 - rect[3], tE, tL))
        return 0;
    // Both ends are computed from the saved start and differences, so moving one does not disturb
    // the other.
    if (tL < 1) {
        p[1].x = static_cast<float>(x0 + tL * dx);
        p[1].y = static_cast<float>(y0 + tL * dy);
    }
    if (tE > 0) {
        p[0].x = static_cast<float>(x0 + tE * dx);
        p[0].y = static_cast<float>(y0 + tE * dy);
    }
    return 1;
}

void DSP_prim_ClipPolyline(const PrimitiveRecord& r, const std::vector<DspPoint>& points) {
    if (points.size() < 2) return;
    if (plotting()) {
        outPolyline(points);
        return;
    }
    const float* w = WINGEOM.world;
    // A line wholly in the window goes out in one piece; otherwise it is sent as separate
    // two-point lines.
    if (std::all_of(points.begin(), points.end(), [&](const DspPoint& p) { return inside(p, w); })) {
        outPolyline(points);
        return;
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        // Clipping moves the ends, so it works on a copy; the next segment needs the shared point
        // unchanged.
        DspPoint s[2] = {points[i], points[i + 1]};
        if (inside(s[0], w) && inside(s[1], w)) {
            outPolyline({s[0], s[1]});
        } else if (DSP_prim_ClipSegment(s, r.clip)) {
            outPolyline({s[0], s[1]});
        }
    }
}

// 1 when both ends of every segment lie beyond one common side. In a square from 0 to 10, (-1,5)
// to (-1,12) has codes 8 and 9 and is rejected; (-1,9) to (1,12) has 8 and 1 and is kept though it
// misses the corner. No points give 0.
int DSP_cb_ClipRejects(const float* rect, std::int32_t count, const DspPoint* points) {
    auto code = [&](const DspPoint& p) {
        return (p.y > rect[3] ? 1 : 0) | (p.y < rect[2] ? 2 : 0) | (p.x > rect[1] ? 4 : 0) | (p.x < rect[0] ? 8 : 0);
    };
    if (count <= 0) return 0;
    if (count == 1) return code(points[0]) != 0 ? 1 : 0;
    for (std::int32_t i = 0; i + 1 < count; ++i)
        if ((code(points[i]) & code(points[i + 1])) == 0) return 0;
    return 1;
}

// Circles are divided into points first, then the record is drawn by its kind: 0 as a line, 1 as a
// filled polygon, 2 as markers. The record itself may be changed on the way.
void DSP_prim_Callback(PrimitiveRecord& r) {
    std::int32_t native = 0;
    // The plot divides a circle anew even when the record already has points, as its tolerance is
    // finer than the screen's.
    if (plotting() && r.type == etype::circle) DSP_prim_DrawArc(r, native);
    if (plotting() && (r.type == etype::curve12 || r.type == 14 || r.type == etype::conic) && r.weightClass == 0) {
        std::int16_t style = 0, kind = 0;
        DSP_draw_LineStyleOf(r.font, style, kind);
        // Clearing both values in the record makes the ends test below false, so no line ends are
        // drawn.
        if (style == 0) r.startEnd = r.endEnd = 0;
    }
    // The layer has no arcs of its own: the screen's arcs are always divided here.
    if (!plotting() && r.type == etype::circle && r.kind == 0 && r.points.empty()) DSP_prim_DrawArc(r, native);
    switch (r.kind) {
    case 0: {
        if (r.type == etype::circle && r.points.size() > 2) {
            const DspPoint& a = r.points[r.points.size() - 2];
            const DspPoint& b = r.points.back();
            // The size test above leaves at least two points after the drop, still enough for a
            // line.
            if (std::fabs(a.x - b.x) < kEndCoincide && std::fabs(a.y - b.y) < kEndCoincide) r.points.pop_back();
        }
        std::int32_t drawLine = 1;
        // The values 0 and 4 both ask for no line end here.
        const bool ends = (r.startEnd != 0 && r.startEnd != 4) || (r.endEnd != 0 && r.endEnd != 4);
        if (ends) DSP_prim_DrawLineEnds(r, drawLine);
        // Comes after the line ends, so font 9 still gets its ends but no line.
        if (r.font == 9) drawLine = 0;
        if (drawLine && !native) {
            if (r.weightClass > 0) DSP_prim_SetFillColour(r);
            DSP_draw_DashedPolyline(r);
        }
        break;
    }
    case 1: DSP_prim_OutPolygon(r.points); break;
    case 2:
        for (const auto& p : r.points) DSP_prim_OutMarker(p.x, p.y);
        break;
    default: break;
    }
    // Emptied for every kind, so the next user starts its contours at index 0; the consumer stays
    // set.
    POINTBUFFER.points.clear();
    POINTBUFFER.contours.clear();
    POINTBUFFER.contourStart = 0;
}
