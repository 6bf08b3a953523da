// dispsvc/term.cpp — line-end terminators.
#include "dispsvc/term.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "dispsvc/arc.h"
#include "dispsvc/fill.h"
#include "dispsvc/scnt.h"
#include "dispsvc/seg.h"
#include "dispsvc/services.h"
#include "dispsvc/sval.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"

namespace {

// Turns a terminator kind into two shape points and draws them at a line or arc end as strokes, a
// filled triangle or concentric circles. SSR_ssr_DrawTerminator expects the points that
// SSR_ssr_TerminatorShape gives; neither calls SSR_ssr_RewriteTerminator, so the kind must be
// settled before both. The drawer scales the direction record, bends it on arcs and maps the
// points through framePoint. It changes the shared line width and, in plot mode, the line style,
// and puts both back at the end. The direction record is used up, so another terminator needs a
// fresh one.
constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;
// A dot of more rings than this is drawn with this many: only a window
// scale far below any drawing's (a dot wider than a metre on the device)
// gets there, and the fill must end.
constexpr int kMaxDotRings = 10000;

// These kinds become slim only while switch 23 is on; 31 and 32 are absent because their shape is
// slim either way.
bool slimKind(int k) { return k == 1 || k == 2 || k == 7 || k == 80 || k == 81; }

// Kinds whose plot pen follows the pen letter of the plot-file state.
bool penLetterKind(int k) {
    return k == 1 || k == 2 || k == 9 || k == 10 || k == 11 || k == 12 || k == 17 || k == 18 || k == 31 || k == 32;
}

// The turn limit of the kinds that follow an arc, in radians; 0 for the rest.
double turnLimit(int k) {
    // Kinds not listed, among them the outside ones and 80, keep the straight direction even on an
    // arc.
    switch (k) {
    case 1: case 7: return 30 * kDegree;
    case 9: return 45 * kDegree;
    case 11: return 60 * kDegree;
    case 17: return 21 * kDegree;
    case 31: return 10 * kDegree;
    default: return 0.0;
    }
}

// Maps a local point to the model: p[0] runs along d, p[1] along its left normal. With d = (0, 1)
// and p = (3, 1) the result is o + (-1, 3). The length of d scales both parts.
void framePoint(const double o[2], const double d[2], const double p[2], double out[2]) {
    out[0] = o[0] + p[0] * d[0] - p[1] * d[1];
    out[1] = o[1] + p[0] * d[1] + p[1] * d[0];
}

// The side of the window centre against the line through a and b: -1, 0
// (within 0.001 of it) or +1; 0 also when a and b coincide.
int side(const double a[2], const double b[2], const double w[2]) {
    double line[3];
    if (C_geom_ptlpt(a, b, line) != 0) return 0;
    const double v = line[0] * w[0] + line[1] * w[1] - line[2];
    // A value that is not a number fails both comparisons and counts as on the line, so it cannot
    // make the inside test of the filled kinds succeed.
    return v < -0.001 ? -1 : v > 0.001 ? 1 : 0;
}

// Draws the outline, then smaller circles one step apart until the radius is no larger than the
// step: r = 1.0 with a step of 0.3 gives rings at 0.7, 0.4 and 0.1.
int dot(const double o[2], double r) {
    DisplayContext& c = DISPCTX;
    const SharedBlocks& b = KV_u02_Blocks();
    double circle[5] = {o[0], o[1], r, 0.0, 2 * kPi};
    int result = SSR_ssr_OutputArc(circle);
    const double u = c.vs.upmm, W = c.vs.window[3];
    double step = 0.0;
    if (b.HCPRM.deviceKind == 0) step = W * u * 0.1;
    else if (b.HCPRM.deviceKind == 2) step = W * u * 0.2;
    // A device kind other than 0 and 2 leaves the step at 0 and gets the outline alone.
    bool fill = step != 0.0;
    if (c.outputMode == omode::plot) {
        step /= 10;
        const int os = c.ownerSubtype;
        if (b.KVPF2.word152 == 0 && c.textCode == 1 && (c.ownerType == 3015 || c.ownerType == 3019) &&
            (os == 9 || os == 10 || (os >= 17 && os <= 22)))
            fill = false;
    }
    // The step comes from the window scale, which an instance window can
    // make 0, infinite or not a number: then only the outline is drawn.
    if (!(std::isfinite(step) && step > 0.0 && std::isfinite(r))) fill = false;
    for (int ring = 0; fill && r > step && ring < kMaxDotRings; ++ring) {
        r -= step;
        circle[2] = r;
        result = SSR_ssr_OutputArc(circle);
    }
    return result;
}

}  // namespace

int SSR_ssr_RewriteTerminator(int kind) {
    if (!DISPSET.sw[5]) return kind;
    return kind == 1 || kind == 7 ? 31 : kind == 2 ? 32 : kind;
}

void SSR_ssr_TerminatorShape(int kind, double s[4]) {
    const double u = DISPCTX.vs.upmm, U3 = DISPCTX.vs.upmm3;
    const bool slim = DISPSET.sw[23] && slimKind(kind);
    auto set = [&](double x1, double y1, double x2, double y2) {
        s[0] = x1;
        s[1] = y1;
        s[2] = x2;
        s[3] = y2;
    };
    switch (kind) {
    case 1: case 7: case 80:
        if (slim) set(3.114 * u, 0.549 * u, 3.114 * u, -0.549 * u);
        else set(U3, u, U3, -u);
        break;
    case 2: case 81:
        if (slim) set(-3.114 * u, -0.549 * u, -3.114 * u, 0.549 * u);
        else set(-U3, -u, -U3, u);
        break;
    // Here the first value is a radius, not a point. A dimDot of 0 gives an all-zero shape, which
    // the drawer skips.
    case 3: case 14: set(u * DISPSET.dimDot, 0.0, u * DISPSET.dimDot, 0.0); break;
    // Kinds 9 to 12 have strokes of one length: hypot(2.236, 2.236) and hypot(1.581, 2.738) are
    // both about 3.162, at 45 and 60 degrees to the axis. The outside kinds have negative x.
    case 9: set(2.236 * u, 2.236 * u, 2.236 * u, -2.236 * u); break;
    case 10: set(-2.236 * u, 2.236 * u, -2.236 * u, -2.236 * u); break;
    case 11: set(1.581 * u, 2.738 * u, 1.581 * u, -2.738 * u); break;
    case 12: set(-1.581 * u, -2.738 * u, -1.581 * u, 2.738 * u); break;
    // The points lie opposite each other, so the two strokes from the origin make one slanted line
    // through the end point.
    case 13: case 15: set(2.236 * u, 2.236 * u, -2.236 * u, -2.236 * u); break;
    case 17: set(3.175 * u, 3.175 * u / 6, 3.175 * u, -3.175 * u / 6); break;
    case 18: set(-3.175 * u, 3.175 * u / 6, -3.175 * u, -3.175 * u / 6); break;
    case 31: set(3.114 * u, 0.549 * u, 3.114 * u, -0.549 * u); break;
    case 32: set(-3.114 * u, -0.549 * u, -3.114 * u, 0.549 * u); break;
    default: set(0.0, 0.0, 0.0, 0.0); break;
    }
}

int SSR_ssr_OutputFrameSegment(const double o[2], const double d[2], const double p[2]) {
    double q[2];
    framePoint(o, d, p, q);
    return SSR_ssr_OutputSegment(o, q);
}

int SSR_ssr_FillTriangle(const double pts[6]) {
    const double f = DISPCTX.outputMode == omode::plot ? 1.0 : 100.0;
    std::int32_t path[9] = {193, 0, 0, 129, 0, 0, 129, 0, 0};
    for (int i = 0; i < 3; ++i) {
        double X = 0.0, Y = 0.0;
        SSR_sval_ToDevice(pts[2 * i], pts[2 * i + 1], X, Y);
        const double v[2] = {X * f, Y * f};
        for (int xy = 0; xy < 2; ++xy) {
            // Not a number fails this test too: nothing is rounded that has
            // no integer.
            if (!(std::fabs(v[xy]) <= 2147483647.0)) return -1;
            // The range test comes before the half is added: 2147483647 + 0.5 truncates back to
            // 2147483647, so the cast still fits. One bad corner returns before the fill call, so
            // no partial triangle goes out.
            path[3 * i + 1 + xy] = static_cast<std::int32_t>(std::trunc(v[xy] + 0.5));
        }
    }
    SSR_ssr_FillPolygon(9, path);
    return 0;
}

int SSR_ssr_DrawTerminator(int kind, const double o[2], double dir[4], const double shape[4]) {
    // Leaves before any shared state is changed, so there is nothing to restore.
    if (shape[0] == 0.0 && shape[1] == 0.0) return 0;
    DisplayContext& c = DISPCTX;
    SharedBlocks& b = KV_u02_Blocks();
    const double savedWidth = c.lineWidth;
    // Every path from here must reach the restoring lines at the end; an early return added in
    // between would leave width 0 in the context.
    c.lineWidth = 0.0;
    double s = c.instanceDepth != 0 && DISPSET.sw[3] ? c.vs.instanceScale : 1.0;
    // A terminator scale that is not a positive number (a block never set)
    // leaves the size as it is rather than shrinking the terminator to a point.
    const double tscale = b.HCPRM.penWidth;
    if (std::isfinite(tscale) && tscale > 0.0) s *= tscale;
    const bool plot = c.outputMode == omode::plot;
    const int remembered = b.MDFIL.lineType;
    // The order matters: the remembered line type picks a style first, then the pen letter
    // overrides it for the kinds that follow it. Type 5 with letter 'H' sets style 1, then 2.
    if (plot) {
        if (remembered == 3 || remembered == 8) SSR_services().setLineStyle(0);
        else if (remembered >= 4 && remembered <= 6) SSR_services().setLineStyle(1);
        if (penLetterKind(kind)) {
            switch (b.MDFIL.penLetter) {
            case 'M': SSR_services().setLineStyle(0); break;
            case 'H': SSR_services().setLineStyle(2); break;
            case 'L': SSR_services().setLineStyle(1); break;
            default: break;
            }
        }
    }
    int result = 0;
    if (kind == termkind::dot || kind == termkind::dotOvershoot) {
        result = dot(o, shape[0] * s);
    } else {
        // Scaling the direction is enough to scale the whole shape, since framePoint multiplies
        // both coordinates by it.
        dir[0] *= s;
        dir[1] *= s;
        const double limit = turnLimit(kind);
        if (dir[2] != 0.0 && limit > 0.0) {
            const double sign = dir[2] > 0.0 ? 1.0 : -1.0;
            // Turns the direction from the tangent to the chord the arrow spans: an arc of length
            // L on radius R has its chord L / (2R) off the tangent. A length of 3 on radius 10
            // gives 0.15 rad, below the 30 degree limit of kind 1. The sign of the radius picks
            // the way along the arc, and the scaled length is kept.
            const double theta = std::fmin(limit, shape[0] * s / (2 * std::fabs(dir[2])));
            const double len = std::hypot(dir[0], dir[1]);
            const double phi = sign * theta + dir[3];
            dir[0] = -std::sin(phi) * len * sign;
            dir[1] = std::cos(phi) * len * sign;
        }
        const double p1[2] = {shape[0], shape[1]}, p2[2] = {shape[2], shape[3]};
        if (kind == termkind::filled || kind == termkind::filledOutside) {
            double q1[2], q2[2];
            framePoint(o, dir, p1, q1);
            framePoint(o, dir, p2, q2);
            const double* corners[3] = {o, q1, q2};
            const ViewportState& v = c.vs;
            const double w[2] = {v.window[0], v.mirrored ? -v.window[1] : v.window[1]};
            bool visible = false;
            int sides[3];
            for (int e = 0; e < 3; ++e) {
                const double* a = corners[e];
                const double* z = corners[(e + 1) % 3];
                if (SSR_ssr_OutputSegment(a, z) == 1) visible = true;
                sides[e] = side(a, z, w);
            }
            // The window centre on the same side of all three edges means it lies within the
            // triangle. This catches a triangle so large that it covers the window while none of
            // its edges is visible.
            const bool inside = sides[0] != 0 && sides[0] == sides[1] && sides[1] == sides[2];
            if (visible) result = 1;
            if (c.outputMode == omode::pick) {
                // Pick mode fills nothing; a centre within the triangle is a hit by itself.
                if (inside) result = 1;
            } else if (visible || inside) {
                const double tri[6] = {o[0], o[1], q1[0], q1[1], q2[0], q2[1]};
                if (SSR_ssr_FillTriangle(tri) == 0) result = 1;
            }
        } else {
            result = SSR_ssr_OutputFrameSegment(o, dir, p1);
            // A pick hit on the first stroke ends the work; otherwise both strokes are drawn and
            // either one being visible counts.
            if (!(result == 1 && c.outputMode == omode::pick)) result |= SSR_ssr_OutputFrameSegment(o, dir, p2);
        }
    }
    if (plot) SSR_services().setLineStyle(remembered);
    c.lineWidth = savedWidth;
    return result;
}
