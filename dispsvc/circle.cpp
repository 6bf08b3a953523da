// dispsvc/circle.cpp — circles, arcs and point lists.
#include "dispsvc/circle.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "dispsvc/arc.h"
#include "dispsvc/buf.h"
#include "dispsvc/misc.h"
#include "dispsvc/scnt.h"
#include "dispsvc/sval.h"
#include "dispsvc/term.h"
#include "platform/kv410u02.h"

namespace {

// Draws circles and arcs with their terminators, and reads and draws point lists.
// SSR_ssr_DrawCircle first settles the radius and line type, then draws the terminators, then
// adjusts the end angles, and last passes one or more pieces to SSR_ssr_OutputArc; it also changes
// the terminator codes in DISPCTX as it goes. SSR_ssr_DrawType21 sends its points through the
// polyline buffer, or to SSR_ssr_DrawCircle when there is just one.
constexpr double kTwoPi = 2 * std::numbers::pi;
// Sweeps strictly between these (340 and 359.9 degrees) go to the plot file
// as two arcs.
constexpr double kSplitFrom = 5.934119456780721;
constexpr double kSplitTo = 6.281439977927592;

bool insideKind(int k) { return k == 1 || k == 9 || k == 11 || k == 17 || k == 31; }
bool outsideKind(int k) { return k == 2 || k == 10 || k == 12 || k == 18 || k == 32; }

int arc(double cx, double cy, double r, double a, double b) {
    const double rec[5] = {cx, cy, r, a, b};
    return SSR_ssr_OutputArc(rec);
}

}  // namespace

int SSR_ssr_DrawCircle(const double in[5]) {
    for (int i = 0; i < 5; ++i)
        if (!std::isfinite(in[i])) return 0;
    DisplayContext& c = DISPCTX;
    const double cx = in[0], cy = in[1], a0 = in[3], a1 = in[4];
    double r = in[2];
    if (r == 0.0) r = 1.5 * c.vs.mmUnits;
    // The divisions by r below rely on this: with a zero radius and zero mmUnits nothing is drawn.
    if (r == 0.0) return 0;
    const bool plot = c.outputMode == omode::plot;
    const bool pick = c.outputMode == omode::pick;
    double b0 = a0, b1 = a1;
    if (c.lineType == 25) {
        // The shortened ends leave no room for terminators: they are cleared
        // before anything is drawn.
        const double g = c.upi / 10 * c.vs.window[3];
        c.terminator[0] = c.terminator[1] = 0;
        // A length g along the arc is the angle g / r: 2 on a radius of 10 is 0.2 radians off each
        // end.
        b0 = a0 + g / r;
        b1 = a1 - g / r;
        if (b1 < b0) return 0;
    }
    const double G = c.vs.upmm * KV_u02_Blocks().MDFIL.plotOffset / r;
    int result = 0;
    for (int end = 0; end < 2; ++end) {
        // A reference, so the rewritten code stays in DISPCTX for the size lookup below.
        int& kind = c.terminator[end];
        if (kind == 0) continue;
        kind = SSR_ssr_RewriteTerminator(kind);
        double phi = end == 0 ? a0 : a1;
        // Inside kinds move into the arc and outside kinds away from it, hence the opposite signs
        // at the two ends.
        if (plot && (insideKind(kind) || outsideKind(kind))) phi += (insideKind(kind) == (end == 0) ? G : -G);
        const double o[2] = {cx + r * std::cos(phi), cy + r * std::sin(phi)};
        double dir[4] = {-std::sin(phi), std::cos(phi), r, phi};
        // At the end the tangent is reversed so that it points back into the arc, and the radius
        // turns negative because the curve then bends the other way.
        if (end == 1) {
            dir[0] = std::sin(phi);
            dir[1] = -std::cos(phi);
            dir[2] = -r;
        }
        double shape[4];
        SSR_ssr_TerminatorShape(kind, shape);
        if (SSR_ssr_DrawTerminator(kind, o, dir, shape) == 1) result = 1;
    }
    if (c.lineType != 25) {
        const double tol = KV_u02_Blocks().UNITS.tolerance;
        double A = 0.0;
        if (c.terminator[0] != 0) {
            SSR_misc_SizeByCode(c.terminator[0], c.ownerType, &A);
            b0 -= A / r;
            // The sweep is held to a full turn less tol. With b1 = 6.2 and b0 lowered to -0.2, b0
            // is set back to about -0.083 + tol.
            if (b0 + kTwoPi - tol <= b1) b0 = b1 - kTwoPi + tol;
        }
        if (c.terminator[1] != 0) {
            SSR_misc_SizeByCode(c.terminator[1], c.ownerType, &A);
            b1 += A / r;
            if (b0 + kTwoPi - tol <= b1) b1 = b0 + kTwoPi - tol;
        }
    }
    // This type draws just the stretches added beyond the original angles. With both ends moved,
    // the first goes out here and a1 to b1 is left for the final call.
    if (c.lineType == 28) {
        const bool startMoved = b0 != a0, endMoved = b1 != a1;
        c.terminator[0] = c.terminator[1] = 0;
        if (startMoved && endMoved) {
            const int r1 = arc(cx, cy, r, b0, a0);
            if (r1 == 1) {
                result = 1;
                if (pick) return 1;
            }
            b0 = a1;
        } else if (endMoved) {
            b0 = a1;
        } else if (startMoved) {
            b1 = a0;
        } else {
            return result;
        }
    }
    const double sweep = std::fabs(b1 - b0);
    if (plot && sweep > kSplitFrom && sweep < kSplitTo) {
        const double m = (b0 + b1) / 2;
        result |= arc(cx, cy, r, b0, m);
        result |= arc(cx, cy, r, m, b1);
        return result;
    }
    return result | arc(cx, cy, r, b0, b1);
}

int SSR_ssr_DrawType21(int n, const double* pts) {
    if (n < 1) return 0;
    if (n == 1) {
        // The zero radius makes SSR_ssr_DrawCircle use its own default size.
        const double circle[5] = {pts[0], pts[1], 0.0, 0.0, kTwoPi};
        return SSR_ssr_DrawCircle(circle);
    }
    const bool pick = DISPCTX.outputMode == omode::pick;
    int result = 0;
    int detail = n;   // after the last point: the point count
    for (int i = 0; i < n; ++i) {
        double p[2] = {pts[2 * i], pts[2 * i + 1]};
        SSR_misc_ConvertPapDev(p);
        const int kind = i == 0 ? bufkind::begin : i == n - 1 ? bufkind::last : bufkind::next;
        // The begin point reports 1 without a segment, so it must not count as something drawn.
        if (SSR_ssr_BufferPolylinePoint(kind, p) != 1 || kind == bufkind::begin) continue;
        result = 1;
        if (pick && kind == bufkind::next) {
            // Segment i ends at point i: with four points, a hit between points 1 and 2 gives 2. A
            // hit on the last segment leaves n.
            detail = i;
            break;
        }
    }
    if (pick) DISPCTX.pick.detail = detail;
    // Needed after an early break too, so that the held point does not stay for the next element.
    SSR_ssr_EndPolylineRun();
    return result;
}

bool SSR_circle_ReadType21(const std::int32_t* w, int length, int& n, std::vector<double>& pts) {
    if (!w || length < 2) return false;
    double v = 0.0;
    std::memcpy(&v, w, sizeof v);
    // After the two-word count, each point takes four words, so a length of 12 has room for two
    // points.
    const int room = (length - 2) / 4;
    // Checked before the cast, as converting a NaN or an out-of-range double to int is undefined;
    // fractions are refused as well.
    if (!(v >= 1.0 && v <= room) || v != std::trunc(v)) return false;
    n = static_cast<int>(v);
    pts.resize(static_cast<std::size_t>(2 * n));
    std::memcpy(pts.data(), w + 2, pts.size() * sizeof(double));
    return true;
}
