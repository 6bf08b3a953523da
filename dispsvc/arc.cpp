// dispsvc/arc.cpp — arcs and point markers.
#include "dispsvc/arc.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "dispsvc/dash.h"
#include "dispsvc/lsr.h"
#include "dispsvc/misc.h"
#include "dispsvc/fill.h"
#include "dispsvc/scnt.h"
#include "dispsvc/services.h"
#include "dispsvc/sval.h"
#include "platform/kv410u02.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * kPi;

double plotScale() {
    // Callers divide by this value, so 0 is read as 1.
    const double s = KV_u02_Blocks().MDFIL.plotScale;
    return s != 0.0 ? s : 1.0;
}

std::int32_t rnd(double v) { return SSR_misc_Pixel(v); }

// Angles run counter-clockwise while device y grows downwards, hence the minus: centre (100, 100),
// radius 10 and a quarter turn give (100, 90).
void devicePoint(const double arc[5], double a, double out[2]) {
    out[0] = arc[0] + arc[2] * std::cos(a);
    out[1] = arc[1] - arc[2] * std::sin(a);
}

}  // namespace

// Takes centre x, centre y, radius, start and end angle in radians. The arc is culled, mirrored,
// turned and clipped in that order, then drawn or plotted by pieces, unless it is handed over to
// chords. The result is 0 when nothing was drawn or hit.
int SSR_ssr_OutputArc(const double in[5]) {
    for (int i = 0; i < 5; ++i)
        if (!std::isfinite(in[i])) return 0;
    const ViewportState& v = DISPCTX.vs;
    const double k = v.k, w = DISPCTX.lineWidth;
    const double cy = v.mirrored ? -in[1] : in[1];
    const double d = std::hypot(in[0] - v.window[0], cy - v.window[1]);
    const double allowance = w != 0.0 && k != 0.0 ? v.halfDiagonal + w / k / 2 : v.halfDiagonal;
    // The circle comes no nearer to the window's centre than |d - radius|. At distance 100 with a
    // half diagonal of 50, radius 30 misses the window (70), and so does radius 200 (100), whose
    // circle runs right round it. Half the line width is added in world units.
    if (std::fabs(d - in[2]) > allowance) return 0;
    double arc[5] = {in[0], in[1], in[2], in[3], in[4]};
    double c[2] = {in[0], in[1]};
    SSR_misc_ConvertPapDev(c);
    if (v.mirrored) {
        // Mirroring negates the angles and so swaps the ends: 0.5..1 becomes -1..-0.5, and one
        // whole turn makes that about 5.28..5.78.
        double s = -arc[4], e = -arc[3];
        if (s < 0.0) {
            // Whole turns at once, however far below 0 the angle lies.
            const double turns = std::ceil(-s / kTwoPi);
            s += turns * kTwoPi;
            e += turns * kTwoPi;
            if (s < 0.0) { s += kTwoPi; e += kTwoPi; }
        }
        arc[3] = s;
        arc[4] = e;
    }
    const int mode = DISPCTX.outputMode;
    if (mode == omode::plot) {
        const double sc = plotScale();
        const double span = std::fabs(arc[4] - arc[3]);
        const double L = span * k * arc[2];
        if (L < 1.0) return 0;
        // The chord routine gets the untouched input, because it works in world coordinates; the
        // angles in arc may already be mirrored.
        if (L < 0.1 / sc) return SSR_ssr_OutputArcAsChords(in);
        // An arc that lacks at most 0.1 radians and whose gap is at most 0.7 after scaling is
        // closed to a full circle.
        if (std::fabs(kTwoPi * k * arc[2] - L) * sc <= 0.7 && span >= 6.183185307179587 && span <= kTwoPi) {
            arc[3] = 0.0;
            arc[4] = kTwoPi;
        }
        // The angle limit is 5 degrees; shorter arcs, and very large radii, are plotted as chords.
        if (k * arc[2] > 250000 || std::fabs(arc[4] - arc[3]) < 0.08726646259971647 ||
            (k * arc[2] > 25000 && L < 100))
            return SSR_ssr_OutputArcAsChords(in);
    } else if (std::fabs(c[0]) + std::fabs(c[1]) > 10000) {
        return SSR_ssr_OutputArcAsChords(in);
    }
    if (v.window[2] != 0.0) {
        arc[3] += v.window[2];
        arc[4] += v.window[2];
    }
    double dev[5] = {c[0], c[1], arc[2] * k, arc[3], arc[4]};
    double rect[4] = {v.clip[0], v.clip[1], v.clip[2], v.clip[3]};
    if (w > 1.0) {
        // The clip box grows by half the line width on the screen but shrinks on the plot: for
        // width 4, 0..100 becomes -2..102 or 2..98.
        const double g = mode == omode::plot ? -w / 2 : w / 2;
        rect[0] -= g; rect[1] -= g; rect[2] += g; rect[3] += g;
    }
    // A circle crosses the four sides at most eight times, which leaves four stretches inside; an
    // arc starting within one of them can split it, making five.
    double pieces[5][2];
    const int n = SSR_ssr_ClipArcPieces(dev, rect, pieces);
    if (n == 0) return 0;
    // While picking, any piece left after clipping is a hit and nothing is drawn.
    if (mode == omode::pick) return 1;
    const int style = DISPCTX.lineType;
    const StyleClass cls = SSR_ssr_StyleClass(style);
    if (mode == omode::plot) {
        if (cls == StyleClass::invisibleOnPlot) return 0;
        DashState s{};
        // The plot takes one dash state from the whole arc, whereas the screen branch below starts
        // a new one for each piece.
        SSR_ssr_SetArcDashState(style, dev, &s);
        s.width = w;
        if (s.width != 0.0) SSR_ssr_PlotArcCaps(dev);
        if (cls == StyleClass::builtinDash || s.width != 0.0) SSR_ssr_PlotDashedArcPieces(&s, dev, n, pieces);
        else SSR_ssr_PlotArcPieces(dev, n, pieces);
        return 1;
    }
    if (w > 1.0) SSR_ssr_ArcEndCaps(dev, 3, w, DISPCTX.capStyle);
    int any = 0;
    const bool dashed = cls == StyleClass::builtinDash || cls == StyleClass::settingDash;
    for (int i = 0; i < n; ++i) {
        double piece[5] = {dev[0], dev[1], dev[2], pieces[i][0], pieces[i][1]};
        if (dashed) {
            DashState s{};
            SSR_ssr_SetArcDashState(style, piece, &s);
            any |= SSR_ssr_DashArc(&s, piece);
        } else {
            any |= SSR_ssr_DrawScreenArc(piece, static_cast<int>(w));
        }
    }
    return any ? 1 : 0;
}

// Brings the angles into a common range, then cuts the arc to the stretch that can lie near the
// window, so that the limited number of chords is spent there.
int SSR_ssr_OutputArcAsChords(const double in[5]) {
    const ViewportState& v = DISPCTX.vs;
    double a = in[3], b = in[4];
    const double R = in[2];
    if (a < -kPi) {
        const double n = std::trunc(-(a - kPi) / kTwoPi);
        a += n * kTwoPi;
        b += n * kTwoPi;
    } else if (b > kTwoPi) {
        const double n = std::trunc(a / kTwoPi);
        a -= n * kTwoPi;
        b -= n * kTwoPi;
    }
    if (b - a > 6.284185307179587) b -= kTwoPi;
    // An end at or before the start means the arc passes through angle 0: 5..1 becomes about
    // -1.28..1.
    if (a >= b) {
        if (a > kPi) a -= kTwoPi;
        else b += kTwoPi;
    } else if (a >= kPi) {
        a -= kTwoPi;
        b -= kTwoPi;
    }
    // This is half the angle the window takes up seen from the arc's centre. With radius 1000 and
    // half diagonal 50 it is 0.05, so 20 chords are 5 units long each, not 314 as over a full
    // circle. A radius of 0 or less selects the whole arc below.
    double h = R > 0.0 ? v.halfDiagonal / R : kTwoPi + 1;
    if (h > kTwoPi || 2 * h > b - a) {
        const double whole[5] = {in[0], in[1], R, a, b};
        return SSR_ssr_TessellateArc(whole);
    }
    // The input arc is not mirrored here, so the window's centre is mirrored back instead.
    const double wy = v.mirrored ? -v.window[1] : v.window[1];
    const double phi = std::atan2(wy - in[1], v.window[0] - in[0]);
    h = std::max(h, 1e-6);
    int result = 0;
    // The direction phi is known only up to whole turns: for an arc 3..3.5 and phi -3, the match
    // is phi + 2 pi, about 3.28.
    for (const double centre : {phi, phi - kTwoPi, phi + kTwoPi, phi + 2 * kTwoPi}) {
        // A practically full circle has no ends to respect, so one stretch around phi is enough.
        if (b - a > 6.282185307179586) {
            const double piece[5] = {in[0], in[1], R, centre - h, centre + h};
            return SSR_ssr_TessellateArc(piece);
        }
        const double lo = std::max(a, centre - h), hi = std::min(b, centre + h);
        if (hi > lo) {
            const double piece[5] = {in[0], in[1], R, lo, hi};
            result |= SSR_ssr_TessellateArc(piece);
        }
    }
    return result;
}

int SSR_ssr_TessellateArc(const double arc[5]) {
    const double delta = arc[4] - arc[3], R = arc[2];
    int n = 20;
    const bool plot = DISPCTX.outputMode == omode::plot;
    if (plot) {
        const double s = plotScale(), upi = DISPCTX.upi;
        const double L = std::fabs(delta) * DISPCTX.vs.k * R;
        if (L < 0.1 / s) {
            n = 1;
        } else if (R <= upi * 50 / 25.4 || std::fabs(delta) * R >= upi * 2 / 25.4) {
            // Held to 1..20 before it becomes an integer: a chord of a radius
            // near the largest real would count past the integers.
            const double steps = std::max(delta / 0.008726646259971648, L / (0.2 / s));
            n = steps >= 20 ? 20 : steps >= 1 ? static_cast<int>(steps) : 1;
        } else {
            n = 3;
        }
    }
    auto point = [&](int i, double out[2]) {
        // The last point uses the end angle itself, so rounding leaves no gap there.
        double a = i == n ? arc[4] : arc[3] + i * delta / n;
        if (!plot && i == 10 && n == 20) a = (arc[3] + arc[4]) / 2;
        out[0] = arc[0] + R * std::cos(a);
        out[1] = arc[1] + R * std::sin(a);
    };
    int any = 0;
    double p[2];
    point(0, p);
    for (int i = 1; i <= n; ++i) {
        double q[2];
        point(i, q);
        if (SSR_ssr_OutputStyledSegment(p, q)) {
            any = 1;
            // One hit settles a pick, so the remaining chords are skipped.
            if (DISPCTX.outputMode == omode::pick) return 1;
        }
        p[0] = q[0];
        p[1] = q[1];
    }
    return any;
}

int SSR_ssr_DrawScreenArc(const double arc[5], int w) {
    if (w >= 2) {
        SSR_ssr_WideArc(arc, w);
        return 1;
    }
    const double r = arc[2];
    // Less than a pixel in radius, the arc is reduced to a single dot.
    if (r < 1.0) {
        const std::int32_t p[2] = {rnd(arc[0]), rnd(arc[1])};
        SSR_lsr_DrawLine(p, p);
        return 1;
    }
    if (DISPSET.lineArc == 0) {
        SSR_lsr_DrawCircle(rnd(arc[0]), rnd(arc[1]), rnd(r), arc[3], arc[4]);
        return 1;
    }
    // The chord length is the radius over lineArc, held to 2..50 pixels. Radius 100 and lineArc 10
    // give 10 pixels, a step of about 0.1 radians and 32 chords for a half circle.
    const double c = std::clamp(r / DISPSET.lineArc, 2.0, 50.0);
    const double step = std::clamp(2 * std::asin(std::min(1.0, c / 2 / r)), kPi / 100, kPi / 4);
    const double delta = arc[4] - arc[3];
    // Adding 1 keeps each chord within the step and n above 0 for the division below.
    const int n = static_cast<int>(std::fabs(delta) / step) + 1;
    double prev[2];
    devicePoint(arc, arc[3], prev);
    for (int i = 1; i <= n; ++i) {
        double q[2];
        devicePoint(arc, arc[3] + i * delta / n, q);
        const std::int32_t a[2] = {rnd(prev[0]), rnd(prev[1])}, b[2] = {rnd(q[0]), rnd(q[1])};
        SSR_lsr_DrawLine(a, b);
        prev[0] = q[0];
        prev[1] = q[1];
    }
    return 1;
}

// Each piece goes out as its start, middle and end point; a result of 1 from the service stops the
// loop and is returned.
int SSR_ssr_PlotArcPieces(const double arc[5], int count, const double pieces[][2]) {
    int rc = 0;
    for (int i = 0; i < count; ++i) {
        double p[6];
        devicePoint(arc, pieces[i][0], p);
        devicePoint(arc, (pieces[i][0] + pieces[i][1]) / 2, p + 2);
        devicePoint(arc, pieces[i][1], p + 4);
        rc = SSR_services().drawCircle(p);
        if (rc == 1) break;
    }
    return rc;
}

int SSR_ssr_PlotDashedArcPieces(const DashState* s, const double arc[5], int count, const double pieces[][2]) {
    std::vector<double> p(static_cast<std::size_t>(6 * count));
    for (int i = 0; i < count; ++i) {
        devicePoint(arc, pieces[i][0], &p[6 * i]);
        devicePoint(arc, (pieces[i][0] + pieces[i][1]) / 2, &p[6 * i + 2]);
        devicePoint(arc, pieces[i][1], &p[6 * i + 4]);
    }
    // The pieces go out in one call, so they share one dash state.
    return SSR_services().drawDashCircle(s, count, p.data());
}

int SSR_ssr_PlotArcCaps(const double arc[5]) {
    const double w = DISPCTX.lineWidth;
    if (w <= 1.0) return 0;
    const double* r = DISPCTX.vs.clip;
    int flags = 0;
    for (int end = 0; end < 2; ++end) {
        const double a = arc[3 + end];
        // The end is tested half a line width inside the radius, and only ends within the clip box
        // get a cap: flag 1 for the start, 2 for the end.
        const double x = arc[0] + (arc[2] - w / 2) * std::cos(a), y = arc[1] - (arc[2] - w / 2) * std::sin(a);
        if (x >= r[0] && x <= r[2] && y >= r[1] && y <= r[3]) flags |= end == 0 ? 1 : 2;
    }
    if (flags) SSR_ssr_ArcEndCaps(arc, flags, static_cast<int>(w), DISPCTX.capStyle);
    return 0;
}

int SSR_ssr_DrawMarker(int size, const double p[2]) {
    if (size < 1 || size > 6) return 0;
    const std::int32_t x = rnd(p[0]), y = rnd(p[1]);
    if (size == 1) {
        const std::int32_t q[2] = {x, y};
        SSR_lsr_DrawPoint(q);
        return 1;
    }
    // Rows {dy, x0, x1} and columns {dx, y0, y1} of each shape.
    struct Run { bool row; int at, from, to; };
    // Indexed directly by size, hence the two empty entries. Even sizes have no middle pixel and
    // reach one further right and down: size 4 runs from -1 to 2.
    static const std::vector<Run> shapes[7] = {
        {},
        {},
        {{true, 0, 0, 1}, {true, 1, 0, 1}},
        {{false, 0, -1, 1}, {true, 0, -1, 1}},
        {{true, -1, 0, 1}, {true, 0, -1, 2}, {true, 1, -1, 2}, {true, 2, 0, 1}},
        {{true, -1, -1, 1}, {true, 1, -1, 1}, {true, 0, -2, 2}, {false, 0, -2, 2}},
        {{true, 0, -2, 3}, {true, 1, -2, 3}, {true, -1, -1, 2}, {true, 2, -1, 2}, {true, -2, 0, 1}, {true, 3, 0, 1}},
    };
    for (const Run& r : shapes[size]) {
        const std::int32_t a[2] = {r.row ? x + r.from : x + r.at, r.row ? y + r.at : y + r.from};
        const std::int32_t b[2] = {r.row ? x + r.to : x + r.at, r.row ? y + r.at : y + r.to};
        SSR_lsr_DrawLine(a, b);
    }
    return 1;
}
