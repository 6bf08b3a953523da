// dispsvc/symbol.cpp — dimension and symbol drawing.
#include "dispsvc/symbol.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "dispsvc/arc.h"
#include "dispsvc/draw.h"
#include "dispsvc/ifill.h"
#include "dispsvc/scnt.h"
#include "dispsvc/seg.h"
#include "dispsvc/sval.h"
#include "dispsvc/term.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"

namespace {

// Draws dimension symbols as segments and arcs in model units. SSR_symbol_Draw picks the shape by
// subtype, copies its reals out of the element's words and adds the fill; the shape drawers build
// the geometry from a point, a direction and a size, or from corner points. Each output call's
// return goes through Result, which remembers a 1 and ends the drawer early in pick mode, while in
// other modes the drawing runs on.
constexpr double kDeg20 = 0.34906585039886595;
constexpr double kDeg160 = 2.7925268031909276;
constexpr double kDeg270 = 4.712388980384691;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Accumulates results; in pick mode the first hit stops the drawer.
struct Result {
    int value = 0;
    // Returns true when the caller should stop, not when something was drawn. Return values other
    // than 1 are dropped.
    bool add(int r) {
        if (r == 1) value = 1;
        return r == 1 && DISPCTX.outputMode == omode::pick;
    }
};

bool segment(Result& r, double x1, double y1, double x2, double y2) {
    const double a[2] = {x1, y1}, b[2] = {x2, y2};
    return r.add(SSR_ssr_OutputSegment(a, b));
}

bool arc(Result& r, const double c[2], double radius, double a0, double a1) {
    const double rec[5] = {c[0], c[1], radius, a0, a1};
    return r.add(SSR_ssr_OutputArc(rec));
}

}  // namespace

int SSR_ssr_DrawDomeSymbol(const double sym[5]) {
    const DisplayContext& c = DISPCTX;
    double size = sym[4];
    if (c.instanceDepth != 0 && DISPSET.sw[3]) size *= c.vs.instanceScale;
    else if (!(size >= 0.00001)) return 0;
    // S is the symbol size in model units. b is both the dome's radius and the distance of the
    // base line from the symbol point; a is half the base line's length.
    const double S = c.upi * size / 2.54, b = 0.35 * S, a = 0.35719 * S;
    const double px = sym[0], py = sym[1], dx = sym[2], dy = sym[3];
    // r points to the right of the direction and l to the left. For direction (1, 0) the base lies
    // below the point and the dome above it.
    const double rx = dy, ry = -dx, lx = -dy, ly = dx;
    const double theta = C_func1_atanx(dy, dx);
    const double q1[2] = {px + a * dx + b * rx, py + a * dy + b * ry};
    const double q2[2] = {px - a * dx + b * rx, py - a * dy + b * ry};
    Result r;
    if (segment(r, q1[0], q1[1], q2[0], q2[1])) return 1;
    double line[3];
    if (C_geom_ptlpt(q1, q2, line) != 0) return 0;
    // The corner circles sit 0.1 S inside the base line, so they touch it at q1 and q2.
    const double c1[3] = {q1[0] + 0.1 * S * lx, q1[1] + 0.1 * S * ly, 0.1 * S};
    const double c2[3] = {q2[0] + 0.1 * S * lx, q2[1] + 0.1 * S * ly, 0.1 * S};
    const double c3[3] = {px, py, b};
    // The end angle gets a full turn added so that it stays above the start: 270 to 380 degrees, a
    // sweep of 110. The factor 0.35719 makes the side tangent meet both circles at 20 degrees:
    // 0.35719 cos 20 - 0.25 sin 20 + 0.1 is about 0.35, the dome's radius.
    if (arc(r, c1, c1[2], theta + kDeg270, theta + kDeg20 + kTwoPi)) return 1;
    if (arc(r, c2, c2[2], theta + kDeg160, theta + kDeg270)) return 1;
    if (arc(r, c3, b, theta + kDeg20, theta + kDeg160)) return 1;
    const double near1[2] = {px + a * dx, py + a * dy}, near2[2] = {px - a * dx, py - a * dy};
    double tangent[5];
    // The near points, at the ends of the symbol's middle line, tell the tangent search which side
    // is meant.
    if (C_geom_crlcr(c1, c3, near1, tangent) != 0) return 0;
    if (r.add(SSR_ssr_DrawLinePayload(tangent))) return 1;
    if (C_geom_crlcr(c2, c3, near2, tangent) != 0) return 0;
    r.add(SSR_ssr_DrawLinePayload(tangent));
    return r.value;
}

int SSR_ssr_DrawCrossSymbol(const double sym[5]) {
    // The negated comparison also turns away a size that is not a number.
    if (!(sym[4] >= 0.00001)) return 0;
    // L is half an arm: upi 25.4 and size 4 give L 2 and arms 4 units long.
    const double L = DISPCTX.upi * sym[4] / 50.8;
    const double px = sym[0], py = sym[1], dx = sym[2], dy = sym[3];
    Result r;
    if (segment(r, px - L * dx, py - L * dy, px + L * dx, py + L * dy)) return 1;
    segment(r, px - L * dy, py + L * dx, px + L * dy, py - L * dx);
    return r.value;
}

int SSR_ssr_DrawTriangleSymbol(const double sym[5], int side) {
    const double size = sym[4];
    if (!(size >= 0.00001)) return 0;
    // 0.866 is about half the root of 3, so the sides are equal. Size 10 at the origin along (1,
    // 0) has its third corner at (5, 8.66), or at (5, -8.66) when side is nonzero.
    const double h = side ? -0.866 * size : 0.866 * size;
    const double px = sym[0], py = sym[1], dx = sym[2], dy = sym[3];
    const double ax = px + size * dx, ay = py + size * dy;
    const double bx = px + 0.5 * size * dx - h * dy, by = py + 0.5 * size * dy + h * dx;
    Result r;
    if (segment(r, ax, ay, bx, by) || segment(r, bx, by, px, py)) return 1;
    segment(r, px, py, ax, ay);
    return r.value;
}

int SSR_ssr_DrawCircleSymbol(const double in[5]) {
    double c[5] = {in[0], in[1], in[2], in[3], in[4]};
    const double k = DISPCTX.vs.k;
    // Widens a radius below one device unit to exactly one and keeps its sign: with k 0.5, radius
    // 1 becomes 2. The test of k prevents a division by zero.
    if (c[2] != 0.0 && std::fabs(c[2] * k) < 1.0 && k > 0.0) c[2] = c[2] < 0.0 ? -1.0 / k : 1.0 / k;
    // Outside the plot a zero radius is shown as 1.5 millimetres at the current window scale.
    if (c[2] == 0.0 && DISPCTX.outputMode != omode::plot) c[2] = 1.5 * DISPCTX.vs.mmUnits;
    return SSR_ssr_OutputArc(c);
}

int SSR_ssr_DrawQuadSymbol(const double p[8]) {
    Result r;
    for (int i = 0; i < 4; ++i) {
        // The modulo joins the last corner to the first and closes the outline.
        const int j = (i + 1) % 4;
        if (segment(r, p[2 * i], p[2 * i + 1], p[2 * j], p[2 * j + 1])) return 1;
    }
    return r.value;
}

int SSR_ssr_DrawShape(double l[5]) {
    const DisplayContext& c = DISPCTX;
    const bool filledHead = DISPSET.sw[0] != 0;
    // Overwrites the end parameter in the caller's record. The line is 0.375 or 0.675 inch long,
    // depending on the head.
    l[4] = l[3] + c.upi * (filledHead ? 0.375 : 0.675);
    double E[2], start[2];
    SSR_ssr_LinePoint(l, l[4], E);
    SSR_ssr_LinePoint(l, l[3], start);
    const double e[2] = {-l[1], l[0]};
    Result r;
    if (!filledHead) {
        double shape[4];
        SSR_ssr_TerminatorShape(termkind::arrow, shape);
        double dir[4] = {e[0], e[1], 0.0, 0.0};
        if (r.add(SSR_ssr_DrawTerminator(termkind::arrow, E, dir, shape))) return 1;
    } else {
        const double B = c.upi * 0.3, C = c.upi * 0.075;
        const double m[2] = {-e[1], e[0]};
        // The three steps add up to zero, so each pass is a closed triangle: from a point 0.3 inch
        // before E to one end of a 0.15 inch edge through E, across it, and back.
        const double steps[3][2] = {{B * e[0] + C * m[0], B * e[1] + C * m[1]},
                                    {-2 * C * m[0], -2 * C * m[1]},
                                    {-B * e[0] + C * m[0], -B * e[1] + C * m[1]}};
        // The passes fill the head from its outline inwards, one for every
        // tenth of the window scale; a scale that is not a positive number
        // (an instance window can give 0, infinity or not a number) draws
        // the outline alone.
        const double W = c.vs.window[3];
        int N = 0;
        if (std::isfinite(W) && W > 0.0) {
            const double passes = 10.0 / W;
            // The cap bounds the loop for tiny scales and keeps the conversion to int in range.
            N = passes >= kMaxArrowPasses ? kMaxArrowPasses : static_cast<int>(passes);
        }
        double at[2] = {E[0] - B * e[0], E[1] - B * e[1]};
        for (int k = 0; k <= N; ++k) {
            // The first pass is fixed at 1.0 because an infinite W times 0 is not a number. With W
            // 2, N is 5 and the factors run 1, 0.8, 0.6, 0.4, 0.2, 0.
            const double f = k == 0 ? 1.0 : 1.0 - W * k * 0.1;
            double p[2] = {at[0], at[1]};
            for (const auto& s : steps) {
                const double q[2] = {p[0] + f * s[0], p[1] + f * s[1]};
                if (r.add(SSR_ssr_OutputSegment(p, q))) return 1;
                p[0] = q[0];
                p[1] = q[1];
            }
            if (N > 0) {
                // Moves the start by half of what the length shrinks, so the passes close in on
                // the middle of the head's axis.
                at[0] += W * B * 0.05 * e[0];
                at[1] += W * B * 0.05 * e[1];
            }
        }
    }
    r.add(SSR_ssr_OutputSegment(start, E));
    return r.value;
}

int SSR_symbol_Draw(const std::int32_t h[2], const std::int32_t header[20], const std::int32_t* w, int length,
                    int colour) {
    const int sub = header[1];
    if (!w) return 0;
    // Lengths count 32-bit words, two for each real. A copy is used because the words need not be
    // aligned for doubles.
    auto reals = [&](int first, int n, double* out) {
        if (length < first + 2 * n) return false;
        std::memcpy(out, w + first, static_cast<std::size_t>(n) * sizeof(double));
        return true;
    };
    double d[8];
    switch (sub) {
    case 2: return reals(0, 5, d) ? SSR_ssr_DrawDomeSymbol(d) : 0;
    case 3: return reals(0, 5, d) ? SSR_ssr_DrawCrossSymbol(d) : 0;
    case 7: return reals(0, 5, d) ? SSR_ssr_DrawShape(d) : 0;
    case 4: case 5: case 6: break;
    default: return 0;
    }
    // Subtype 4 needs word 10 for its side, after five reals; subtype 6 has its eight reals in
    // words 2 to 17. Data that is too short draws nothing.
    if (sub == 4 ? !reals(0, 5, d) || length < 11 : sub == 5 ? !reals(0, 5, d) : !reals(2, 8, d)) return 0;
    const int fill = header[3];
    const bool plot = DISPCTX.outputMode == omode::plot;
    int result = 0;
    // In a plot with the composite flag set, fill 1 is drawn without the outline.
    if (!(plot && KV_u02_Blocks().MDFIL.compositeFlag != 0 && fill == 1)) {
        if (sub == 4) result = SSR_ssr_DrawTriangleSymbol(d, w[10]);
        else if (sub == 5) result = SSR_ssr_DrawCircleSymbol(d);
        else result = SSR_ssr_DrawQuadSymbol(d);
    }
    if (fill != 0 && SSR_ssr_DrawInstanceFill(h, fill, colour) == 1) result = 1;
    return result;
}
