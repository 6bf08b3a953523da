// dispsvc/misc.cpp — clipping and coordinate conversion.
#include "dispsvc/misc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dispsvc/scnt.h"
#include "dispsvc/sval.h"
#include "platform/kv410u01.h"

namespace {

// Clips segments, wide segments and arcs to a rectangle, and converts points, vectors and sizes
// between paper and device units. Segments are cut by region codes, while circles are split into
// four angle ranges, which narrow trims by the rectangle's edges and collect intersects with the
// arc's own angles. Wide segments, the visibility tests and the conversions read the shared
// DISPCTX, so the view must be set before they are called. Many functions write their result over
// the caller's array.
constexpr double kPi = std::numbers::pi;

// One bit per side of the rectangle {xmin, ymin, xmax, ymax}: 1 left, 2 right, 4 beyond ymax, 8
// below ymin. A point exactly on an edge gets 0 and counts as inside.
int outcode(const double r[4], const double p[2]) {
    int c = 0;
    if (p[0] < r[0]) c |= 1;
    else if (p[0] > r[2]) c |= 2;
    if (p[1] > r[3]) c |= 4;
    else if (p[1] < r[1]) c |= 8;
    return c;
}

// The part of one quarter turn still visible, in radians. It is empty when on is false or lo has
// passed hi.
struct Quadrant { double lo, hi; bool on; };

// Narrows the four quadrants of a circle by the rectangle edges that cut it.
void narrow(const double r[4], double cx, double cy, double rad, Quadrant q[4]) {
    q[0] = {0.0, kPi / 2, true};
    q[1] = {kPi / 2, kPi, true};
    q[2] = {kPi, 3 * kPi / 2, true};
    q[3] = {3 * kPi / 2, 2 * kPi, true};
    if (r[0] > cx - rad) {
        // The edge meets the circle at angles a and 2π-a. With centre 0, radius 10 and the edge at
        // -5, a is 2π/3, so the arc from 2π/3 to 4π/3 is cut away. The clamp keeps acos defined
        // when the edge lies beyond the far side of the circle.
        const double a = std::acos(std::clamp((r[0] - cx) / rad, -1.0, 1.0));
        if (a > kPi / 2) {
            q[1].hi = a;
            q[2].lo = 2 * kPi - a;
        } else {
            q[0].hi = a;
            q[3].lo = 2 * kPi - a;
            // The edge is at or past the centre, so the whole left half is hidden.
            q[1].on = q[2].on = false;
        }
    }
    if (r[2] < cx + rad) {
        const double a = std::acos(std::clamp((cx - r[2]) / rad, -1.0, 1.0));
        if (a > kPi / 2) {
            q[0].lo = kPi - a;
            q[3].hi = kPi + a;
        } else {
            q[1].lo = kPi - a;
            q[2].hi = kPi + a;
            q[0].on = q[3].on = false;
        }
    }
    // Device y grows downwards: ymin is the top, where angles near π/2 lie.
    if (r[1] > cy - rad) {
        const double a = std::acos(std::clamp((r[1] - cy) / rad, -1.0, 1.0));
        if (a > kPi / 2) {
            // The left and right edges may already have moved these limits, so max and min keep
            // the tighter one. The first two edges can assign directly because they touch
            // different limits.
            q[1].lo = std::max(q[1].lo, 3 * kPi / 2 - a);
            q[0].hi = std::min(q[0].hi, a - kPi / 2);
        } else {
            q[2].lo = std::max(q[2].lo, 3 * kPi / 2 - a);
            q[3].hi = std::min(q[3].hi, a + 3 * kPi / 2);
            q[0].on = q[1].on = false;
        }
    }
    if (r[3] < cy + rad) {
        const double a = std::acos(std::clamp((cy - r[3]) / rad, -1.0, 1.0));
        if (a > kPi / 2) {
            q[3].lo = std::max(q[3].lo, 5 * kPi / 2 - a);
            q[2].hi = std::min(q[2].hi, a + kPi / 2);
        } else {
            q[0].lo = std::max(q[0].lo, kPi / 2 - a);
            q[1].hi = std::min(q[1].hi, a + kPi / 2);
            q[2].on = q[3].on = false;
        }
    }
}

// Intersects the arc a..b with the visible ranges, writes at most five pieces and returns their
// number. Both angles are shifted together so that a falls in 0..2π, and the length of the arc is
// kept.
int collect(const Quadrant q[4], double a, double b, double pieces[5][2]) {
    // Whole turns come off at once: an angle of 1e20 would take 1e19 turns.
    if (!(a >= 0.0 && a <= 2 * kPi)) {
        const double turns = std::floor(a / (2 * kPi));
        a -= turns * 2 * kPi;
        b -= turns * 2 * kPi;
        // Rounding in the subtraction can leave a just outside the range, which these two steps
        // repair.
        if (a < 0.0) { a += 2 * kPi; b += 2 * kPi; }
        if (a > 2 * kPi) { a -= 2 * kPi; b -= 2 * kPi; }
    }
    int n = 0;
    auto pass = [&](double lo0, double hi0, double shift) {
        for (int i = 0; i < 4; ++i) {
            if (!q[i].on || q[i].lo > q[i].hi) continue;
            const double lo = std::max(q[i].lo, lo0), hi = std::min(q[i].hi, hi0);
            if (!(hi > lo)) continue;
            // Neighbouring quadrants share exactly equal limits, so an uncut circle from 0 to 2π
            // comes out as one piece, not four.
            if (n > 0 && pieces[n - 1][1] == lo + shift) {
                pieces[n - 1][1] = hi + shift;
            } else if (n < 5) {
                pieces[n][0] = lo + shift;
                pieces[n][1] = hi + shift;
                ++n;
            }
        }
    };
    // An arc running past 2π is done in two passes. The second is shifted by 2π, so pieces keep
    // rising and can join across the zero angle: 3π/2 to 5π/2 gives a single piece.
    if (b > 2 * kPi) {
        pass(a, 2 * kPi, 0.0);
        pass(0.0, b - 2 * kPi, 2 * kPi);
    } else {
        pass(a, b, 0.0);
    }
    return n;
}

}  // namespace

std::int32_t SSR_misc_Pixel(double v) {
    constexpr double kFar = 1 << 30;
    if (!(v == v)) return 0;
    // Converting a real outside the integer range is undefined, so the clamp to ±2^30 comes before
    // the cast. For example, 2.6 becomes 3.1 and then 3.
    return static_cast<std::int32_t>(std::clamp(v + 0.5, -kFar, kFar));
}

bool SSR_misc_FiniteSegment(const double p1[2], const double p2[2]) {
    return std::isfinite(p1[0]) && std::isfinite(p1[1]) && std::isfinite(p2[0]) && std::isfinite(p2[1]);
}

// Works on the caller's points in place. They may already have been moved when the result is
// kClipOutside, so a caller that still needs them must keep a copy.
int SSR_misc_ClipSegment(const double r[4], double p1[2], double p2[2]) {
    // A point that is not finite lies nowhere: the segment is outside, so
    // no back end is handed a value it cannot round.
    if (!std::isfinite(p1[0]) || !std::isfinite(p1[1]) || !std::isfinite(p2[0]) || !std::isfinite(p2[1]))
        return kClipOutside;
    int c1 = outcode(r, p1), c2 = outcode(r, p2);
    bool moved = false;
    // Each pass moves one end onto an edge; four passes reach any corner.
    for (int guard = 0; (c1 | c2) != 0 && guard < 8; ++guard) {
        // Both ends lie beyond the same side. Passing this test also means the divisor below is
        // not zero, since an end beyond one side then has its other end not beyond it. With the
        // rectangle 0..10, (-5,5)-(5,5) is cut to (0,5)-(5,5).
        if (c1 & c2) return kClipOutside;
        const int c = c1 ? c1 : c2;
        double x = 0.0, y = 0.0;
        const double x1 = p1[0], y1 = p1[1], x2 = p2[0], y2 = p2[1];
        if (c & 1) { x = r[0]; y = y1 + (y2 - y1) / (x2 - x1) * (x - x1); }
        else if (c & 2) { x = r[2]; y = y1 + (y2 - y1) / (x2 - x1) * (x - x1); }
        else if (c & 4) { y = r[3]; x = x1 + (x2 - x1) / (y2 - y1) * (y - y1); }
        else { y = r[1]; x = x1 + (x2 - x1) / (y2 - y1) * (y - y1); }
        if (c == c1) { p1[0] = x; p1[1] = y; c1 = outcode(r, p1); }
        else { p2[0] = x; p2[1] = y; c2 = outcode(r, p2); }
        moved = true;
    }
    // Rounding could keep an end just outside forever; the limit of eight passes ends that, and
    // such a segment is dropped.
    if ((c1 | c2) != 0) return kClipOutside;
    // Ends moved by a slope of reals near their limits may come out as no
    // number at all (an overflow times zero): such a segment lies nowhere.
    if (moved && (!std::isfinite(p1[0]) || !std::isfinite(p1[1]) || !std::isfinite(p2[0]) || !std::isfinite(p2[1])))
        return kClipOutside;
    return moved ? kClipClipped : kClipUnchanged;
}

// Clips the two long edges of the band, each half the width from the centre line, and then
// shortens the centre line to the stretch both edges still cover. If either edge is entirely
// outside, the whole segment is dropped.
int SSR_misc_ClipWideSegment(double p1[2], double p2[2], double width) {
    const double* r = DISPCTX.vs.clip;
    const double dx = p2[0] - p1[0], dy = p2[1] - p1[1];
    const double len = std::hypot(dx, dy);
    // Without a length there is no direction for the offsets, and the division below would fail.
    if (len == 0.0) return SSR_misc_ClipSegment(r, p1, p2);
    // The offset is at right angles to the segment: one running along x with width 4 gets edges 2
    // below and 2 above in y.
    const double nx = -dy / len * width / 2, ny = dx / len * width / 2;
    double a1[2] = {p1[0] - nx, p1[1] - ny}, b1[2] = {p2[0] - nx, p2[1] - ny};
    double a2[2] = {p1[0] + nx, p1[1] + ny}, b2[2] = {p2[0] + nx, p2[1] + ny};
    const int s1 = SSR_misc_ClipSegment(r, a1, b1), s2 = SSR_misc_ClipSegment(r, a2, b2);
    if (s1 == kClipUnchanged && s2 == kClipUnchanged) return kClipUnchanged;
    if (s1 == kClipOutside || s2 == kClipOutside) return kClipOutside;
    double m1[2] = {p1[0], p1[1]}, m2[2] = {p2[0], p2[1]};
    SSR_misc_ConvertDevPap(m1);
    SSR_misc_ConvertDevPap(m2);
    SSR_misc_ConvertDevPap(a1);
    SSR_misc_ConvertDevPap(b1);
    SSR_misc_ConvertDevPap(a2);
    SSR_misc_ConvertDevPap(b2);
    double line[3];
    if (C_geom_ptlpt(m1, m2, line) != 0) return kClipOutside;
    double A1[2], B1[2], A2[2], B2[2];
    C_intsc_ptxln(a1, line, A1);
    C_intsc_ptxln(b1, line, B1);
    C_intsc_ptxln(a2, line, A2);
    C_intsc_ptxln(b2, line, B2);
    auto dist = [](const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); };
    // Of the two projected ends the one nearer the start is taken, and likewise the start nearer
    // the end, so the shorter stretch wins.
    const double* end = dist(B2, A1) >= dist(B1, A1) ? B1 : B2;
    const double* start = dist(B1, A2) >= dist(B1, A1) ? A1 : A2;
    p1[0] = start[0];
    p1[1] = start[1];
    p2[0] = end[0];
    p2[1] = end[1];
    SSR_misc_ConvertPapDev(p1);
    SSR_misc_ConvertPapDev(p2);
    return kClipClipped;
}

int SSR_ssr_ClipArcPieces(const double arc[5], const double r[4], double pieces[5][2]) {
    const double cx = arc[0], cy = arc[1], rad = arc[2];
    // Leaves early when the circle's bounding box misses the rectangle or only touches it.
    if (r[0] - rad >= cx || r[2] + rad <= cx || r[1] - rad >= cy || r[3] + rad <= cy) return 0;
    Quadrant q[4];
    narrow(r, cx, cy, rad, q);
    return collect(q, arc[3], arc[4], pieces);
}

int SSR_misc_ClipCircle(const double r[4], double c[5]) {
    const double mx = (r[0] + r[2]) / 2, my = (r[1] + r[3]) / 2;
    const double half = std::hypot(r[2] - r[0], r[3] - r[1]) / 2;
    // The outline stays farther from the rectangle's middle than its corners do. This also catches
    // a rectangle wholly inside the circle: for a 10 by 10 one, half is about 7.07, and a
    // concentric radius of 20 is rejected.
    if (std::fabs(std::hypot(c[0] - mx, c[1] - my) - c[2]) > half) return 0;
    Quadrant q[4];
    narrow(r, c[0], c[1], c[2], q);
    double pieces[5][2];
    const int n = collect(q, c[3], c[4], pieces);
    if (n == 0) return 0;
    // The pieces are merged into one range from the lowest to the highest angle, so hidden gaps
    // between them stay included. SSR_ssr_ClipArcPieces keeps them separate.
    double lo = 10000.0, hi = -10000.0;
    for (int i = 0; i < n; ++i) {
        lo = std::min(lo, pieces[i][0]);
        hi = std::max(hi, pieces[i][1]);
    }
    c[3] = lo;
    c[4] = hi;
    return 1;
}

int SSR_misc_CircleVisible(const double circle[5]) {
    // A copy is clipped, so the caller's circle keeps its angles. The radius needs its own scaling
    // because the point conversion changes only the first two values.
    double c[5] = {circle[0], circle[1], circle[2] * DISPCTX.vs.k, circle[3], circle[4]};
    SSR_misc_ConvertPapDev(c);
    return SSR_misc_ClipCircle(DISPCTX.vs.clip, c);
}

int SSR_misc_PointInCircle(double x, double y, const double c[3]) {
    return std::hypot(x - c[0], y - c[1]) < c[2] ? 1 : 0;
}

// The corners must run so that the inside gives products of zero or less. One zero-length edge is
// allowed, which admits a triangle; a second one gives 0.
int SSR_misc_PointInQuad(const double q[4][2], const double p[2]) {
    int zero = 0;
    for (int i = 0; i < 4; ++i) {
        const double* a = q[i];
        const double* b = q[(i + 1) % 4];
        const double ex = b[0] - a[0], ey = b[1] - a[1];
        if (ex == 0.0 && ey == 0.0 && ++zero > 1) return 0;
        // Truncation forgives a product below 1: for the edge (0,0)-(10,0), the point (5,0.05)
        // gives 0.5 and still counts as inside, while (5,1) gives 10 and does not.
        const double v = std::trunc(ex * (p[1] - a[1]) - ey * (p[0] - a[0]));
        if (v > 0) return 0;
    }
    return 1;
}

// Compares bounding boxes only, so a slanted quad can be reported as overlapping although just its
// box reaches the clip area. Touching edges do not count.
int SSR_misc_QuadOverlapsClip(const double q[4][2]) {
    double minX = q[0][0], maxX = q[0][0], minY = q[0][1], maxY = q[0][1];
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, q[i][0]);
        maxX = std::max(maxX, q[i][0]);
        minY = std::min(minY, q[i][1]);
        maxY = std::max(maxY, q[i][1]);
    }
    const double* r = DISPCTX.vs.clip;
    return r[0] >= maxX || r[2] <= minX || r[1] >= maxY || r[3] <= minY ? 0 : 1;
}

double* SSR_misc_ConvertPapDev(double p[2]) {
    double X, Y;
    SSR_sval_ToDevice(p[0], p[1], X, Y);
    p[0] = X;
    p[1] = Y;
    return p;
}

double* SSR_misc_ConvertDevPap(double p[2]) {
    const ViewportState& v = DISPCTX.vs;
    // Device y grows downwards, hence the reversed difference for b. With cx = cy = 100, k = 2 and
    // an unrotated, unmirrored window at the origin, (110,90) gives (5,5). k must not be zero.
    const double a = (p[0] - v.cx) / v.k, b = (v.cy - p[1]) / v.k;
    double x, bb;
    if (v.window[2] != 0.0) {
        x = v.window[0] + b * v.sin + a * v.cos;
        bb = b * v.cos - a * v.sin;
    } else {
        x = a + v.window[0];
        bb = b;
    }
    const double y = bb + v.window[1];
    p[0] = x;
    p[1] = v.mirrored ? -y : y;
    return p;
}

// Turns and scales a direction without adding any origin, so it suits offsets and not positions.
// Unrotated and unmirrored with k = 2, (3,4) becomes (6,-8).
double* SSR_misc_ScaleVector(double v[2]) {
    const ViewportState& s = DISPCTX.vs;
    const double t = s.mirrored ? v[1] : -v[1];
    const double x = v[0];
    if (s.window[2] != 0.0) {
        v[0] = s.k * (x * s.cos + t * s.sin);
        v[1] = s.k * (t * s.cos - x * s.sin);
    } else {
        v[0] = s.k * x;
        v[1] = s.k * t;
    }
    return v;
}

int SSR_misc_GetBoxAll(double box[4]) {
    box[0] = box[1] = box[2] = box[3] = 0.0;
    return 0;
}

void SSR_misc_SizeByCode(int code, int type, double* value) {
    double s = DISPCTX.vs.mmUnits;
    if (DISPCTX.instanceDepth > 0 && DISPSET.sw[3]) s *= DISPCTX.vs.instanceScale;
    switch (code) {
    case 2: case 10: case 12: case 18: case 32: *value = DISPSET.dimTaillen * s; break;
    // Same size as code 6 but in the opposite direction. The type matters only for codes 13 and
    // 14, and an unlisted code gives 0.
    case 5: *value = -(DISPSET.dimGap * s); break;
    case 6: *value = DISPSET.dimGap * s; break;
    case 13: case 14:
        *value = (type == 3015 || type == 3016 || type == 3019 || type == 3020 || type == 3021 ? DISPSET.dimOverShoot
                                                                                               : DISPSET.dimGap) * s;
        break;
    default: *value = 0.0;
    }
}

int SSR_misc_LineWidthByCode(int code, double* width) {
    // Widths in millimetres for codes 1 to 12; dividing by 25.4 turns them into inches before
    // SSR_qval_Upi scales them. Code 5 is 0.5 mm. Any other code sets the width to 0 and returns
    // -1.
    static constexpr double kTable[12] = {0.18, 0.25, 0.3, 0.35, 0.5, 0.6, 0.7, 0.8, 1.0, 1.2, 1.4, 2.0};
    if (code < 1 || code > 12) {
        *width = 0.0;
        return -1;
    }
    *width = SSR_qval_Upi() * kTable[code - 1] / 25.4;
    return 0;
}
