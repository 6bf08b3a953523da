// dispsvc/draw.cpp — point, line and grid drawing.
#include "dispsvc/draw.h"

#include <algorithm>
#include <cmath>

#include "dispsvc/arc.h"
#include "dispsvc/lsr.h"
#include "dispsvc/misc.h"
#include "dispsvc/scnt.h"
#include "dispsvc/seg.h"
#include "dispsvc/sval.h"
#include "dispsvc/term.h"
#include "platform/kv410lib.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"

namespace {

// Draws points, lines with terminators and grids, or in pick mode tests whether they touch the
// window. DISPCTX holds the shared state: view, output mode, line type and both terminator codes.
// A line goes from its normal form through parameter values to end points; its terminators come
// first, because they move the ends of the segment drawn after them. Drawing a line can change its
// payload and the line type and terminators in DISPCTX, so these must be set again for the next
// one. A grid is cut to an index range and stepped marker by marker in device coordinates.
bool inGrown(const double p[2], double h) {
    const double* r = DISPCTX.vs.clip;
    return p[0] >= r[0] - h && p[0] <= r[2] + h && p[1] >= r[1] - h && p[1] <= r[3] + h;
}

// Goes to the foot of the normal, then t along (ny, -nx): {0.6, 0.8, 10} at t = 5 gives (6 + 4, 8
// - 3) = (10, 5). t is a length as long as the normal has length 1.
void generalPoint(const double l[5], double t, double out[2]) {
    out[0] = l[2] * l[0] + t * l[1];
    out[1] = l[2] * l[1] - t * l[0];
}

bool outsideKind(int k) { return k == 2 || k == 10 || k == 12 || k == 18 || k == 32; }

}  // namespace

void SSR_ssr_LinePoint(const double l[5], double t, double out[2]) {
    const double nx = l[0], ny = l[1], c = l[2];
    // Parallel to an axis, just the sign of the normal is used, so no product can round the
    // constant coordinate: {0, -1, 5} at t = 3 gives (-3, -5).
    if (nx == 0.0 && ny > 0.0) { out[0] = t; out[1] = c; }
    else if (nx == 0.0) { out[0] = -t; out[1] = -c; }
    else if (ny == 0.0 && nx > 0.0) { out[0] = c; out[1] = -t; }
    else if (ny == 0.0) { out[0] = -c; out[1] = t; }
    else generalPoint(l, t, out);
}

int SSR_ssr_DrawPoint(const double p[2]) {
    double d[2] = {p[0], p[1]};
    SSR_misc_ConvertPapDev(d);
    // Growing the clip by half the marker keeps a point whose centre is just outside but whose
    // marker still reaches in.
    if (!inGrown(d, DISPSET.pointSize / 2.0)) return 0;
    if (DISPCTX.outputMode == omode::pick) return 1;
    SSR_ssr_DrawMarker(DISPSET.pointSize, d);
    return 1;
}

// Takes the window as a circle of radius H about its centre: the line must pass near enough, and
// the span ab must overlap the circle's shadow on the line.
int SSR_ssr_LinePickTest(const double l[5], const double ab[2]) {
    const ViewportState& v = DISPCTX.vs;
    const double wx = v.window[0], wy = v.mirrored ? -v.window[1] : v.window[1];
    const double H = v.halfDiagonal;
    const double e = std::fabs(l[0] * wx + l[1] * wy - l[2]);
    const double w = DISPCTX.lineWidth;
    const double allow = w != 0.0 && v.k != 0.0 ? H + w / v.k / 2 : H;
    if (e > allow) return 0;
    // The parameter of the window centre's foot on the line. With s = 10 and H = 2, a span
    // starting at 12 misses, since mere touching doesn't count.
    const double s = wx * l[1] - l[0] * wy;
    return ab[0] < s + H && ab[1] > s - H ? 1 : 0;
}

int SSR_ssr_DrawLinePayload(const double l[5]) {
    if (DISPCTX.outputMode == omode::pick) {
        const double ab[2] = {l[3], l[4]};
        return SSR_ssr_LinePickTest(l, ab);
    }
    double p1[2], p2[2];
    SSR_ssr_LinePoint(l, l[3], p1);
    SSR_ssr_LinePoint(l, l[4], p2);
    return SSR_ssr_OutputSegment(p1, p2);
}

int SSR_ssr_DrawLine(double l[5]) {
    DisplayContext& c = DISPCTX;
    const SharedBlocks& blk = KV_u02_Blocks();
    // A stub's terminators keep their size on the display: their shapes are
    // scaled from the drawing's units to the display's millimetres.
    double shapeScale = 1.0;
    // An end more than 0.5 before the start marks a stub. It is left out of plots; elsewhere its
    // new end is written back into the caller's payload.
    if (l[4] < l[3] - 0.5) {
        if (c.outputMode == omode::plot) return 0;
        l[4] = l[3] + 10 * c.vs.mmUnits;
        if (blk.UNITS.upi != 0.0) shapeScale = c.vs.mmUnits * 25.4 / blk.UNITS.upi;
    }
    double a = l[3], b = l[4];
    if (c.lineType == 25) {
        const double g = c.upi / 10 * c.vs.window[3];
        c.terminator[0] = c.terminator[1] = 0;
        a = l[3] + g;
        b = l[4] - g;
        // A line shorter than both gaps shrinks to a point instead of turning round: 0 to 10 with
        // g = 6 gives a = b = 6.
        if (b < a) b = a;
    }
    double p1[2], p2[2];
    SSR_ssr_LinePoint(l, a, p1);
    SSR_ssr_LinePoint(l, b, p2);
    const double d = blk.MDFIL.plotOffset;
    int result = 0;   // what the terminators showed
    for (int end = 0; end < 2; ++end) {
        // A reference, so the rewritten code lands in DISPCTX and the line type 28 test below sees
        // the new kind.
        int& kind = c.terminator[end];
        if (kind == 0) continue;
        kind = SSR_ssr_RewriteTerminator(kind);
        double origin[2];
        if (end == 0) {
            if (c.outputMode == omode::plot) {
                if (kind == 1 || kind == 9 || kind == 11 || kind == 31) a = l[3] + d;
                else if (kind == 2 || kind == 10 || kind == 12 || kind == 32) a = l[3] - d;
            }
            SSR_ssr_LinePoint(l, a, origin);
        } else {
            if (c.outputMode == omode::plot) {
                if (kind == 1 || kind == 9 || kind == 11 || kind == 31) b = l[4] - d;
                else if (kind == 2 || kind == 10 || kind == 12 || kind == 32) b = l[4] + d;
            }
            SSR_ssr_LinePoint(l, b, origin);
        }
        // Both directions point from their own end into the line, so one shape definition serves
        // either end.
        double dir[4] = {end == 0 ? l[1] : -l[1], end == 0 ? -l[0] : l[0], 0.0, 0.0};
        double shape[4];
        SSR_ssr_TerminatorShape(kind, shape);
        for (double& v : shape) v *= shapeScale;
        if (SSR_ssr_DrawTerminator(kind, origin, dir, shape) == 1) {
            if (c.outputMode == omode::pick) return 1;
            result = 1;
        }
        double size = 0.0;
        SSR_misc_SizeByCode(kind, c.ownerType, &size);
        if (end == 0) {
            // A positive size lengthens the segment at this end and a negative one shortens it;
            // the end point must be recomputed to follow.
            a -= size;
            generalPoint(l, a, p1);
        } else {
            b += size;
            generalPoint(l, b, p2);
        }
    }
    if (c.lineType == 28) {
        c.lineType = kSolidStyle;
        const bool so = outsideKind(c.terminator[0]), eo = outsideKind(c.terminator[1]);
        if (so && eo) {
            c.terminator[0] = c.terminator[1] = 0;
            // Kinds outside at both ends leave two pieces, a to l[3] and l[4] to b, with the span
            // between them undrawn. With one such end, a single piece remains.
            const double before[5] = {l[0], l[1], l[2], a, l[3]};
            const double after[5] = {l[0], l[1], l[2], l[4], b};
            const int r1 = SSR_ssr_DrawLinePayload(before);
            const int r2 = SSR_ssr_DrawLinePayload(after);
            return result | r1 | r2;
        }
        if (so) SSR_ssr_LinePoint(l, l[3], p2);
        else if (eo) SSR_ssr_LinePoint(l, l[4], p1);
        else return result;
    }
    if (c.outputMode == omode::pick) {
        const double ab[2] = {a, b};
        return SSR_ssr_LinePickTest(l, ab);
    }
    return result | SSR_ssr_OutputStyledSegment(p1, p2);
}

// Also rescales xs and ys in place to fractions of their period. Spacings {2, 3} have period 5 and
// become {0.4, 0.6}; index 3 is then one period plus 0.4 of the next, 7 from the origin.
int SSR_ssr_GridPoint(const std::int32_t n[2], const std::int32_t ij[2], const double o[2], double* xs, double* ys,
                      double out[3][2]) {
    double period[2] = {0.0, 0.0};
    double* lists[2] = {xs, ys};
    for (int d = 0; d < 2; ++d) {
        for (int i = 0; i < n[d]; ++i) period[d] += lists[d][i];
        // An empty list also ends here, which keeps the divisions by n[d] below from meeting zero.
        if (period[d] == 0.0) return -1;
        if (n[d] > 1)
            for (int i = 0; i < n[d]; ++i) lists[d][i] /= period[d];
    }
    auto coord = [&](int d, long long i) {
        if (n[d] == 1) return o[d] + period[d] * static_cast<double>(i);
        long long q = i / n[d], r = i % n[d];
        double sum = 0.0;
        // Integer division truncates toward zero, so a negative remainder is moved up by one
        // period: with spacings {2, 3}, index -1 gives -5 + 2 = -3.
        if (r < 0) {
            sum = -1.0;
            r += n[d];
        }
        for (long long k = 0; k < r; ++k) sum += lists[d][k];
        return o[d] + period[d] * static_cast<double>(q) + period[d] * sum;
    };
    out[0][0] = coord(0, ij[0]);
    out[0][1] = coord(1, ij[1]);
    out[1][0] = out[0][0] + period[0];
    out[1][1] = out[0][1];
    out[2][0] = out[0][0];
    out[2][1] = out[0][1] + period[1];
    return 0;
}

int SSR_ssr_DrawGridElement(const std::int32_t h[2], int colour) {
    DisplayContext& c = DISPCTX;
    const double hs = DISPSET.gridSize / 2.0;
    SharedBlocks& blk = KV_u02_Blocks();
    if (blk.FKOVY2.word[BlockFKOVY2::kOverlayMode] == 1) {
        const int idx = C_ovut2_getact();
        if (idx >= 0 && idx <= 200) C_mltmi_micrnt(blk.FKOVY2.word[BlockFKOVY2::kOverlayModel + idx]);
    }
    double axis[4];
    C_meqry_getax(axis);
    KvGridBreak g{};
    if (C_grid_brkgrd(1, h, &g) != 0) return 0;
    std::int32_t bx = 0, by = 0;
    SSR_qcnt_GridBright(&bx, &by);
    // The increment makes a step of 0 a usable divisor for the modulo below; 1 on both axes means
    // no bright points.
    ++bx;
    ++by;
    const ViewportState& v = c.vs;
    if (c.outputMode == omode::pick) {
        double pt[2] = {v.window[0], v.window[1]};
        std::int32_t ij[2];
        C_grid_grcnvt(1, &g, pt, ij);
        C_grid_grcnvt(2, &g, pt, ij);
        double m[2];
        C_geom_t2dpt(axis, pt, m);
        SSR_misc_ConvertPapDev(m);
        const bool inBounds = g.bound != 2 || (ij[0] >= g.xmin && ij[0] <= g.xmax && ij[1] >= g.ymin && ij[1] <= g.ymax);
        if (inGrown(m, hs) && inBounds) {
            // Packs both indices into one number: i = 2, j = 5 gives 131077.
            c.pick.detail = ij[0] * 65536 + ij[1];
            return 1;
        }
    }
    // The limits start inverted so that the first corner replaces them.
    long long imin = 100000000, imax = -100000000, jmin = 100000000, jmax = -100000000;
    const double H = v.halfDiagonal;
    for (int corner = 0; corner < 4; ++corner) {
        double pt[2] = {v.window[0] + (corner & 1 ? H : -H), v.window[1] + (corner & 2 ? H : -H)};
        std::int32_t ij[2];
        C_grid_grcnvt(1, &g, pt, ij);
        imin = std::min<long long>(imin, ij[0]);
        imax = std::max<long long>(imax, ij[0]);
        jmin = std::min<long long>(jmin, ij[1]);
        jmax = std::max<long long>(jmax, ij[1]);
    }
    if (c.outputMode == omode::pick) return 0;
    if (g.bound == 2) {
        imin = std::max<long long>(imin, g.xmin);
        imax = std::min<long long>(imax, g.xmax);
        jmin = std::max<long long>(jmin, g.ymin);
        jmax = std::min<long long>(jmax, g.ymax);
    }
    // Draws nothing for an empty range or for more than 201 points along either axis, which bounds
    // the loops below.
    if (imax - imin < 0 || imax - imin > 200 || jmax - jmin < 0 || jmax - jmin > 200) return 0;
    const std::int32_t counts[2] = {g.nx, g.ny};
    const std::int32_t ij[2] = {static_cast<std::int32_t>(imin), static_cast<std::int32_t>(jmin)};
    const double origin[2] = {g.ox, g.oy};
    double pts[3][2];
    // Must run before the stepping: factor() needs the fractions this call leaves in g.xs and
    // g.ys, because ex and ey span whole periods.
    if (SSR_ssr_GridPoint(counts, ij, origin, g.xs, g.ys, pts) != 0) return 0;
    double dev[3][2];
    for (int i = 0; i < 3; ++i) {
        C_geom_t2dpt(axis, pts[i], dev[i]);
        SSR_misc_ConvertPapDev(dev[i]);
    }
    const double ex[2] = {dev[1][0] - dev[0][0], dev[1][1] - dev[0][1]};
    const double ey[2] = {dev[2][0] - dev[0][0], dev[2][1] - dev[0][1]};
    auto factor = [](const double* q, int n, long long i) {
        if (n == 1) return 1.0;
        // Finds the spacing from index i to i + 1, for negative indices too: with n = 3, i = -2
        // gives k = 2 and so q[1].
        long long k = (i + 1) % n;
        if (k == 0) k = n;
        if (k < 0) k += n;
        return q[k - 1];
    };
    const bool screen = c.outputMode != omode::plot && c.drawMode == 0;
    int any = 0;
    double row[2] = {dev[0][0], dev[0][1]};
    bool prevRowVisible = false;
    for (long long j = jmin; j <= jmax; ++j) {
        double p[2] = {row[0], row[1]};
        bool rowVisible = false;
        for (long long i = imin; i <= imax; ++i) {
            if (inGrown(p, hs)) {
                if (screen) {
                    const bool bright = !(bx == 1 && by == 1) && (i % bx == 0 || j % by == 0);
                    const int col = bright ? 121 : colour;
                    if (col == 120) SSR_lsr_SetAbsColor(255);
                    else SSR_lsr_SetColor(col);
                }
                SSR_ssr_DrawMarker(DISPSET.gridSize, p);
                rowVisible = true;
                any = 1;
            } else if (rowVisible) {
                // The points lie on a straight line and the grown clip is a rectangle, so a row
                // that has left it can't come back.
                break;
            }
            const double f = factor(g.xs, g.nx, i);
            p[0] += f * ex[0];
            p[1] += f * ex[1];
        }
        if (!rowVisible && prevRowVisible) break;
        prevRowVisible = prevRowVisible || rowVisible;
        const double f = factor(g.ys, g.ny, j);
        // The row start advances on its own, apart from p, so rounding along one row isn't carried
        // into the next.
        row[0] += f * ey[0];
        row[1] += f * ey[1];
    }
    return any;
}
