// dispsvc/seg.cpp — segment output and line styles.
#include "dispsvc/seg.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dispsvc/dash.h"
#include "dispsvc/lsr.h"
#include "dispsvc/misc.h"
#include "dispsvc/fill.h"
#include "dispsvc/scnt.h"
#include "dispsvc/services.h"
#include "dispsvc/sval.h"
#include "platform/kv410u02.h"

namespace {

// The names off and on refer to the state of switch 20, not to dashes and gaps. Within each array
// dashes and gaps alternate, starting with a dash, and the entries past count are zero. For
// example 0.762 is 0.03 inch times 25.4.
struct Pattern { int count; double off[8]; double on[8]; };

// Lengths in mm with switch 20 off and on (multiples of 0.03 inch).
constexpr Pattern kPatterns[18] = {
    {2, {1.0, 0.5}, {0.762, 0.762}},
    {2, {2.5, 1.0}, {2.286, 1.524}},
    {2, {4.0, 2.0}, {3.81, 2.286}},
    {2, {10.0, 2.0}, {9.906, 2.286}},
    {2, {15.0, 2.0}, {14.478, 2.286}},
    {2, {27.0, 2.0}, {26.67, 2.286}},
    {6, {25.0, 1.5, 1.0, 1.0, 1.0, 1.5}, {25.146, 1.524, 0.762, 1.524, 0.762, 1.524}},
    {6, {27.0, 1.5, 2.5, 1.0, 2.5, 1.5}, {26.67, 1.524, 2.286, 1.524, 2.286, 1.524}},
    {6, {64.0, 2.0, 4.0, 2.0, 4.0, 2.0}, {63.246, 2.286, 3.81, 2.286, 3.81, 2.286}},
    {4, {14.0, 1.0, 3.0, 1.0}, {13.716, 1.524, 3.048, 1.524}},
    {4, {25.0, 1.0, 1.5, 1.0}, {25.146, 1.524, 1.524, 1.524}},
    {4, {27.0, 1.0, 2.5, 1.0}, {26.67, 1.524, 2.286, 1.524}},
    {4, {45.0, 1.0, 3.0, 1.0}, {44.196, 1.524, 3.048, 1.524}},
    {4, {92.0, 2.0, 4.0, 2.0}, {91.44, 2.286, 3.81, 2.286}},
    {8, {45.0, 2.0, 2.5, 2.0, 2.5, 2.0, 2.5, 2.0}, {44.196, 2.286, 2.286, 2.286, 2.286, 2.286, 2.286, 2.286}},
    {8, {64.0, 2.0, 4.0, 2.0, 4.0, 2.0, 4.0, 2.0}, {63.246, 2.286, 3.81, 2.286, 3.81, 2.286, 3.81, 2.286}},
    {6, {66.0, 2.0, 4.0, 2.0, 4.0, 2.0}, {65.532, 1.524, 1.524, 1.524, 1.524, 1.524}},
    {2, {1.0, 2.0}, {0.762, 2.286}},
};

void toDevice(const double p[2], double d[2]) { SSR_sval_ToDevice(p[0], p[1], d[0], d[1]); }

// Clips the device segment d1-d2 as both segment operations do; grow is the
// screen margin for a wide line.
int clip(double d1[2], double d2[2], double grow) {
    // Three cases: a line up to width 1 is cut at the viewport itself, a wide plotted line goes to
    // the clip that knows its width, and a wide screen line is cut at an enlarged viewport.
    const double w = DISPCTX.lineWidth;
    if (w <= 1.0) return SSR_misc_ClipSegment(DISPCTX.vs.clip, d1, d2);
    if (DISPCTX.outputMode == omode::plot) return SSR_misc_ClipWideSegment(d1, d2, w);
    const double* c = DISPCTX.vs.clip;
    // A wide line whose centre runs just outside the viewport can still show an edge inside it.
    // With a clip of 0, 0, 800, 600 and a grow of 2 the centre may run from -2 to 802 and from -2
    // to 602.
    const double r[4] = {c[0] - grow, c[1] - grow, c[2] + grow, c[3] + grow};
    return SSR_misc_ClipSegment(r, d1, d2);
}

// Sends one two-point polyline. The writer's answer is passed on, but the segment operations here
// ignore it and report visibility instead.
int plotLine(const double d1[2], const double d2[2]) {
    const double pts[4] = {d1[0], d1[1], d2[0], d2[1]};
    return SSR_services().drawLine(2, pts);
}

int plotDashLine(const DashState& s, const double d1[2], const double d2[2]) {
    const double pts[4] = {d1[0], d1[1], d2[0], d2[1]};
    return SSR_services().drawDashLine(&s, 2, pts);
}

// Tells which ends survived the clip, u being the ends before it and d after it. An end that was
// moved is a cut at the border and gets no cap. If only the first end was cut the result is 2, and
// if neither was it is 3.
int plotCapFlags(const double u1[2], const double u2[2], const double d1[2], const double d2[2]) {
    int f = 0;
    if (u1[0] == d1[0] && u1[1] == d1[1]) f |= 1;
    if (u2[0] == d2[0] && u2[1] == d2[1]) f |= 2;
    return f;
}

}  // namespace

// Chooses the output path for a style number. For example 19 is solid, 23 takes its dashes from
// the settings, 5 takes them from the built-in patterns, and -1 or 40 falls back to solid.
StyleClass SSR_ssr_StyleClass(int style) {
    if (style >= 18 && style <= 20) return StyleClass::solid;
    if (style >= 21 && style <= 24) return StyleClass::settingDash;
    if (style == 25) return StyleClass::invisibleOnPlot;
    if (style == 26) return StyleClass::zigzag;
    // Style 28 (the gap line) stands for solid; anything past the table too.
    if (style < 0 || style >= 28) return StyleClass::solid;
    // What remains is 0..17 and the hatch style 27. Style 27 has no entry in kPatterns, and
    // SSR_sinit_BuiltinStylePattern answers -1 for it.
    return StyleClass::builtinDash;
}

// Fills only the first *count lengths and leaves the rest of len untouched, so a caller must not
// read past the count.
int SSR_sinit_BuiltinStylePattern(int style, int* count, double len[10]) {
    *count = 0;
    if (style < 0 || style > 24) return -1;
    if (style <= 17) {
        const Pattern& p = kPatterns[style];
        *count = p.count;
        for (int i = 0; i < p.count; ++i) len[i] = DISPSET.sw[20] ? p.on[i] : p.off[i];
        return 0;
    }
    if (style <= 20) {
        *count = 1;
        // Solid is stored as a single length with no gap after it. The count of 1 marks the style
        // as solid.
        len[0] = 1.0;
        return 0;
    }
    // A plot scales the setting styles with the pen. With a pen width of 0.3, style 23 becomes
    // 2.1, 0.3, 0.3, 0.3 and style 24 becomes 1.5 followed by five times 0.3.
    if (DISPCTX.outputMode == omode::plot) {
        const double P = KV_u02_Blocks().HCPRM.penWidth;
        if (style <= 22) { *count = 2; len[0] = len[1] = P; }
        else if (style == 23) { *count = 4; len[0] = 7 * P; len[1] = len[2] = len[3] = P; }
        else { *count = 6; len[0] = 5 * P; for (int i = 1; i < 6; ++i) len[i] = P; }
        return 0;
    }
    if (style <= 22) {
        *count = 2;
        for (int i = 0; i < 2; ++i) len[i] = DISPSET.dash[i];
    } else if (style == 23) {
        *count = 4;
        for (int i = 0; i < 4; ++i) len[i] = DISPSET.dot[i];
    } else {
        *count = 6;
        for (int i = 0; i < 6; ++i) len[i] = DISPSET.doubleDot[i];
    }
    return 0;
}

void SSR_ssr_DrawScreenSegment(const double p1[2], const double p2[2], int width) {
    if (width >= 2) {
        SSR_ssr_WideSegment(p1, p2, width);
        return;
    }
    // A segment of no number lies nowhere (its tessellation divided by zero).
    if (!SSR_misc_FiniteSegment(p1, p2)) return;
    // Rounding to whole pixels has to follow the finite test, since converting a NaN or an
    // infinity to an integer is undefined in C++.
    const std::int32_t a[2] = {SSR_misc_Pixel(p1[0]), SSR_misc_Pixel(p1[1])};
    const std::int32_t b[2] = {SSR_misc_Pixel(p2[0]), SSR_misc_Pixel(p2[1])};
    SSR_lsr_DrawLine(a, b);
}

// Draws a solid segment whatever the current line type is. Returns 0 when the clip leaves nothing
// and 1 otherwise, so in pick mode visible means hit and nothing is drawn.
int SSR_ssr_OutputSegment(const double p1[2], const double p2[2]) {
    double d1[2], d2[2];
    toDevice(p1, d1);
    toDevice(p2, d2);
    // The clip overwrites d1 and d2. The end caps need the ends as they were before it.
    const double u1[2] = {d1[0], d1[1]}, u2[2] = {d2[0], d2[1]};
    // The divisor is twice the square root of 2, so a width of 4 grows the viewport by about 1.41.
    // The styled segment below uses half the width, which gives 2.
    if (clip(d1, d2, DISPCTX.lineWidth / 2.82842712474619) == kClipOutside) return 0;
    if (DISPCTX.outputMode == omode::pick) return 1;
    const double w = DISPCTX.lineWidth;
    if (DISPCTX.outputMode == omode::plot) {
        // The plot file receives a wide solid line as a dash record, because that record carries
        // the width. One length of 1.0 means solid.
        DashState s{};
        s.count = 1;
        s.length[0] = 1.0;
        s.width = w;
        if (w > 1.0) SSR_ssr_SegmentEndCaps(u1, u2, plotCapFlags(u1, u2, d1, d2), w, 0);
        if (w != 0.0) plotDashLine(s, d1, d2);
        else plotLine(d1, d2);
        return 1;
    }
    // The cast cuts the fraction off, so a width of 2.9 is drawn as 2.
    SSR_ssr_DrawScreenSegment(d1, d2, static_cast<int>(w));
    if (w > 1.0) SSR_ssr_SegmentEndCaps(u1, u2, 3, w, 0);
    return 1;
}

// Follows the same steps as SSR_ssr_OutputSegment but draws in the current line type and with the
// current cap style. The return value has the same meaning.
int SSR_ssr_OutputStyledSegment(const double p1[2], const double p2[2]) {
    double d1[2], d2[2];
    toDevice(p1, d1);
    toDevice(p2, d2);
    const double u1[2] = {d1[0], d1[1]}, u2[2] = {d2[0], d2[1]};
    if (clip(d1, d2, DISPCTX.lineWidth / 2.0) == kClipOutside) return 0;
    const int mode = DISPCTX.outputMode;
    if (mode == omode::pick) return 1;
    const int style = DISPCTX.lineType;
    const StyleClass cls = SSR_ssr_StyleClass(style);
    // Handled before the split into plot and screen, since the zig-zag chooses its own sizes for
    // each. It receives the clipped ends, so its marks spread over the visible part only.
    if (cls == StyleClass::zigzag) {
        SSR_ssr_OutputZigzagSegment(d1, d2);
        return 1;
    }
    const double w = DISPCTX.lineWidth;
    if (mode == omode::plot) {
        // Nothing is written, yet the segment counts as visible.
        if (cls == StyleClass::invisibleOnPlot) return 1;
        DashState s{};
        SSR_ssr_SetSegmentDashState(style, d1, d2, &s);
        s.width = w;
        // A built-in pattern goes out as a dash record even at width 0, because a plain line
        // record has no place for the pattern.
        if (cls == StyleClass::builtinDash || s.width != 0.0) plotDashLine(s, d1, d2);
        else plotLine(d1, d2);
        if (w > 1.0) SSR_ssr_SegmentEndCaps(u1, u2, plotCapFlags(u1, u2, d1, d2), w, DISPCTX.capStyle);
        return 1;
    }
    if (cls == StyleClass::builtinDash || cls == StyleClass::settingDash) {
        // The state is local to the call, so what the walk leaves in it does not carry over to the
        // next segment.
        DashState s{};
        SSR_ssr_SetSegmentDashState(style, d1, d2, &s);
        s.width = w;
        const double pts[4] = {d1[0], d1[1], d2[0], d2[1]};
        SSR_ssr_WalkDashPolyline(&s, 2, pts);
    } else {
        SSR_ssr_DrawScreenSegment(d1, d2, static_cast<int>(w));
    }
    if (w > 1.0) SSR_ssr_SegmentEndCaps(u1, u2, 3, w, DISPCTX.capStyle);
    return 1;
}

// Takes device points and draws without width. The plot branch clips once more, on copies, because
// the zig-zag swings sideways off a line that was clipped before and can leave the viewport.
void SSR_ssr_OutputThinSegment(const double p1[2], const double p2[2]) {
    if (DISPCTX.outputMode == omode::plot) {
        double a[2] = {p1[0], p1[1]}, b[2] = {p2[0], p2[1]};
        if (SSR_misc_ClipSegment(DISPCTX.vs.clip, a, b) != kClipOutside) plotLine(a, b);
        return;
    }
    // A segment of no number lies nowhere (its tessellation divided by zero).
    if (!SSR_misc_FiniteSegment(p1, p2)) return;
    const std::int32_t a[2] = {SSR_misc_Pixel(p1[0]), SSR_misc_Pixel(p1[1])};
    const std::int32_t b[2] = {SSR_misc_Pixel(p2[0]), SSR_misc_Pixel(p2[1])};
    SSR_lsr_DrawLine(a, b);
}

// Draws a line with n - 1 evenly spaced zig-zag marks between device points. m is the shortest
// length that gets marks and a sets their size. On the screen a length of 50 gives n = 2 and one
// mark in the middle, 250 gives n = 4, and n stops at 5.
int SSR_ssr_OutputZigzagSegment(const double p1[2], const double p2[2]) {
    const double dx = p2[0] - p1[0], dy = p2[1] - p1[1];
    const double L = std::hypot(dx, dy);
    double m = 20.0, a = 5.0;
    int n = 0;
    if (DISPCTX.outputMode == omode::plot) {
        const SharedBlocks& b = KV_u02_Blocks();
        // The scale is a divisor below, so an unset scale of 0 counts as 1.
        const double s = b.MDFIL.plotScale != 0.0 ? b.MDFIL.plotScale : 1.0;
        const double P = b.HCPRM.penWidth;
        if (b.HCPRM.deviceKind == 2 && P > 0.0) {
            m = 0.5 / s;
            n = std::min(25, static_cast<int>(L / P / 10 * s + 2));
            a = P / 4.8 / s;
        } else {
            m = 0.282 / s;
            n = std::min(5, static_cast<int>(L / 1.414213562373095 / 10 * s + 2));
            a = 0.705 / s;
        }
    } else {
        n = std::min(5, static_cast<int>(L / 100 + 2));
    }
    // Too short for a mark, so a plain line is drawn. The test for zero also protects the
    // divisions by L that follow.
    if (L < m || L == 0.0) {
        SSR_ssr_OutputThinSegment(p1, p2);
        return 1;
    }
    // u is the unit direction of the line and w the unit normal to it.
    const double ux = dx / L, uy = dy / L, wx = uy, wy = -ux;
    double cur[2] = {p1[0], p1[1]};
    // Draws from the last point reached to the new one and moves on, so the pieces join without
    // gaps.
    auto to = [&](double x, double y) {
        const double nxt[2] = {x, y};
        SSR_ssr_OutputThinSegment(cur, nxt);
        cur[0] = x;
        cur[1] = y;
    };
    // Each mark leaves the line at a before its centre, swings 2a to one side and 2a to the other,
    // and returns at a after it. On a horizontal line with the centre at (25, 0) and a = 5 the
    // points are (20, 0), (22.5, 10), (27.5, -10) and (30, 0).
    for (int j = 1; j < n; ++j) {
        const double Mx = p1[0] + dx * j / n, My = p1[1] + dy * j / n;
        to(Mx - a * ux, My - a * uy);
        to(Mx - 0.5 * a * ux - 2 * a * wx, My - 0.5 * a * uy - 2 * a * wy);
        to(Mx + 0.5 * a * ux + 2 * a * wx, My + 0.5 * a * uy + 2 * a * wy);
        to(Mx + a * ux, My + a * uy);
    }
    to(p2[0], p2[1]);
    return 1;
}
