// dispsvc/run.cpp — note runs, frames and symbols.
#include "dispsvc/run.h"

#include <algorithm>
#include <cmath>

#include "dispsvc/arc.h"
#include "dispsvc/misc.h"
#include "dispsvc/scnt.h"
#include "dispsvc/seg.h"
#include "dispsvc/services.h"
#include "dispsvc/sval.h"
#include "dispsvc/text.h"
#include "platform/kv410c04.h"
#include "platform/kv410lib.h"
#include "platform/kv410u02.h"

namespace {

// The last frame drawn at each level: its offset and length vectors.
double lastFrame[2][4];

// out is filled one component at a time from the same component of a and b, so it may be either of
// them.
void add(const double a[2], const double b[2], double s, double out[2]) {
    out[0] = a[0] + s * b[0];
    out[1] = a[1] + s * b[1];
}

// Frame lines come through here, while the marks call SSR_ssr_OutputSegment directly. Plot output
// needs device coordinates, so both ends are converted and clipped before pts is filled from them.
// A line wholly outside the clip gives 0, which DrawNoteRun reads as nothing drawn.
int segment(const double a[2], const double b[2]) {
    if (DISPCTX.outputMode != omode::plot) return SSR_ssr_OutputSegment(a, b);
    double p[2], q[2];
    SSR_sval_ToDevice(a[0], a[1], p[0], p[1]);
    SSR_sval_ToDevice(b[0], b[1], q[0], q[1]);
    if (SSR_misc_ClipSegment(DISPCTX.vs.clip, p, q) == kClipOutside) return 0;
    const double pts[4] = {p[0], p[1], q[0], q[1]};
    SSR_services().drawTextBoxLine(pts);
    return 1;
}

// The frame kind of a start code.
int startKind(int code) {
    // The result is the slot number and the first index of SRNBX.frameExtent.
    // SSR_ssr_RunFrameExtents gets the same number for an end code as code - cell::boxEnd, so both
    // orders must agree. frame1Start and tabStart share kind 1, so one cannot open inside the
    // other at the same level.
    switch (code) {
    case cell::boxStart: return 0;
    case cell::frame1Start: case cell::tabStart: return 1;
    case cell::pointedStart: return 2;
    case cell::overStart: return 3;
    case cell::underStart: return 4;
    default: return -1;
    }
}

}  // namespace

// Scans the four note sizes from the last to the first and answers with the first one that reaches
// |h|. With sizes 4, 3, 2, 1, upmm 2 and h 5 the limits are 8, 6, 4, 2, so index 1 matches and the
// level is 2. Plot and geometry need the real characters and get 0.
int SSR_ssr_GreekingLevel(double h) {
    const int m = DISPCTX.outputMode;
    if (m == omode::plot || m == omode::geometry) return 0;
    double s[4];
    SSR_qcnt_NoteSize(s);
    const double u = DISPCTX.vs.upmm;
    for (int i = 3; i >= 0; --i)
        if (s[i] * u >= std::fabs(h)) return i + 1;
    return 0;
}

// Level 1 outlines the run's box and level 2 joins the midpoints of its two ends. Level 4 has no
// branch, so text that small draws nothing and returns 0.
int SSR_ssr_DrawGreekedRun(int level, const double c[4][2]) {
    int r = 0;
    if (level == 1) {
        for (int i = 0; i < 4; ++i) r |= SSR_ssr_OutputSegment(c[i], c[(i + 1) % 4]);
    } else if (level == 2) {
        const double a[2] = {(c[0][0] + c[3][0]) / 2, (c[0][1] + c[3][1]) / 2};
        const double b[2] = {(c[1][0] + c[2][0]) / 2, (c[1][1] + c[2][1]) / 2};
        r = SSR_ssr_OutputSegment(a, b);
    } else if (level == 3) {
        const double a[2] = {c[0][0], (c[0][1] + c[3][1]) / 2};
        const double b[2] = {c[1][0] + 0.25 * DISPCTX.vs.upmm, c[1][1]};
        r = SSR_ssr_OutputSegment(a, b);
    }
    return r;
}

// A downward arrow built from the half width a and half height b. With m (0,0), a (2,0), b (0,4)
// the shaft runs from (-1,4) to (-1,-4), and the head strokes start at (0,-2) and (-2,-2).
int SSR_ssr_DrawCrLfMark(const double m[2], const double a[2], const double b[2]) {
    double p1[2], p2[2], t[2];
    add(m, b, 1.0, t);
    add(t, a, -0.5, p1);
    add(m, b, -1.0, t);
    add(t, a, -0.5, p2);
    int r = SSR_ssr_OutputSegment(p1, p2);
    const double h1[2] = {p2[0] + (a[0] + b[0]) * 0.5, p2[1] + (a[1] + b[1]) * 0.5};
    const double h2[2] = {p2[0] + (b[0] - a[0]) * 0.5, p2[1] + (b[1] - a[1]) * 0.5};
    r |= SSR_ssr_OutputSegment(h1, p2);
    r |= SSR_ssr_OutputSegment(h2, p2);
    return r;
}

// The circle sits a quarter width before the centre at the top of the character, with half the
// radius passed in: for m (0,0), a (2,0), b (0,4), radius 1.6 it is centred on (-1,4) with radius
// 0.8.
int SSR_ssr_DrawCircleMark(const double m[2], const double a[2], const double b[2], double radius) {
    const double c[5] = {m[0] - a[0] * 0.5 + b[0], m[1] - a[1] * 0.5 + b[1], radius / 2, 0.0, 6.283185307179586};
    return SSR_ssr_OutputArc(c);
}

int SSR_ssr_DrawDiameterMark(const double m[2], const double a[2], const double b[2], double radius) {
    const double c[5] = {m[0], m[1], radius, 0.0, 6.283185307179586};
    int r = SSR_ssr_OutputArc(c);
    // In pick mode a hit on the circle settles the answer, so the stroke is not tested.
    if (r == 1 && DISPCTX.outputMode == omode::pick) return 1;
    const double v[2] = {a[0] * 0.5 + b[0], a[1] * 0.5 + b[1]};
    double p[2], q[2];
    add(m, v, 1.0, p);
    add(m, v, -1.0, q);
    r |= SSR_ssr_OutputSegment(p, q);
    return r;
}

// d runs from the frame's centre line to its edge and f along its length. q is half the character
// width for pointed, over and under codes, but the whole pitch vector for the others; DrawNoteRun
// chooses which.
int SSR_ssr_DrawFrameLines(int level, int code, const double m[2], const double q[2], const double d[2],
                           const double f[2]) {
    // Levels other than 0 share the second row of lastFrame.
    const int lv = level ? 1 : 0;
    int r = 0;
    auto pt = [](const double base[2], const double* u, double su, const double* v, double sv, double out[2]) {
        out[0] = base[0] + su * u[0] + sv * v[0];
        out[1] = base[1] + su * u[1] + sv * v[1];
    };
    if (code == cell::boxStart || code == cell::frame1Start || code == cell::tabStart) {
        // Kept for the separators, which have no size of their own. A separator takes the vectors
        // of whichever box, frame1 or tab was drawn last at its level, so the start must be drawn
        // first.
        lastFrame[lv][0] = d[0];
        lastFrame[lv][1] = d[1];
        lastFrame[lv][2] = f[0];
        lastFrame[lv][3] = f[1];
        double base[2] = {m[0], m[1]};
        // A box start takes no character position, so m is the centre of the character that
        // follows. Half a pitch back puts the side between two characters; frame1 and tab have
        // their own position and start at its centre.
        if (code == cell::boxStart) add(m, q, -0.5, base);
        double P[5][2];
        pt(base, d, -1, f, 1, P[0]);
        pt(base, d, -1, f, 0, P[1]);
        pt(base, d, 1, f, 0, P[2]);
        pt(base, d, 1, f, 1, P[3]);
        // The first corner again, so that four segments close the rectangle.
        pt(base, d, -1, f, 1, P[4]);
        for (int i = 0; i < 4; ++i) r |= segment(P[i], P[i + 1]);
    } else if (code == cell::pointedStart) {
        // A hexagon with its points on the centre line. With m (0,0), q (1,0), d (0,3), f (10,0)
        // it passes (0,0), (1,3), (9,3), (10,0), (9,-3), (1,-3) and returns to (0,0).
        double P[7][2];
        P[0][0] = m[0]; P[0][1] = m[1];
        pt(m, d, 1, q, 1, P[1]);
        const double mf[2] = {m[0] + f[0], m[1] + f[1]};
        pt(mf, d, 1, q, -1, P[2]);
        P[3][0] = mf[0]; P[3][1] = mf[1];
        pt(mf, d, -1, q, -1, P[4]);
        pt(m, d, -1, q, 1, P[5]);
        P[6][0] = m[0]; P[6][1] = m[1];
        for (int i = 0; i < 6; ++i) r |= segment(P[i], P[i + 1]);
    } else if (code == cell::overStart || code == cell::underStart) {
        double a[2], b[2];
        // Starts at the leading edge of the first character. One branch serves both codes because
        // CloseFrameExtent stores a negative offset for an underline.
        pt(m, d, 1, q, -1, a);
        add(a, f, 1.0, b);
        r = segment(a, b);
    } else if (code == cell::boxSeparator || code == cell::frame1Separator) {
        double base[2] = {m[0], m[1]};
        if (code == cell::boxSeparator) add(m, q, -0.5, base);
        const double* ld = lastFrame[lv];
        double a[2], b[2];
        add(base, ld, -1.0, a);
        add(base, ld, 1.0, b);
        r = segment(a, b);
    }
    return r;
}

// mx and mn must already hold a box or a point, since the corners can widen it but not set it.
void SSR_ssr_ExtendBox(double mx[2], double mn[2], const double c[4][2]) {
    for (int i = 0; i < 4; ++i) {
        mx[0] = std::max(mx[0], c[i][0]);
        mx[1] = std::max(mx[1], c[i][1]);
        mn[0] = std::min(mn[0], c[i][0]);
        mn[1] = std::min(mn[1], c[i][1]);
    }
}

// Works in three steps: the run's box, then its cells (marks and frames), then the characters in
// one call. Returns 1 when something was drawn, hit or measured. The frame start cells must
// already carry the sizes left by SSR_ssr_CloseFrameExtent.
int SSR_ssr_DrawNoteRun(int level, const NoteLayoutParams& p, const std::vector<NoteCell>& cells, const NoteRun& run,
                        const double pos[2], const RunMetrics& m, int n, const char* text, double s) {
    if (n < 1) return 0;
    DisplayContext& c = DISPCTX;
    const SharedBlocks& b = KV_u02_Blocks();
    const int mode = c.outputMode;
    // Geometry mode is exempt so that an overlong run still counts in the measured box.
    if (b.HCPRM.deviceKind == 1 && std::fabs(m.width) > 500 * c.vs.upmm && mode != omode::geometry) return 0;
    const double cs = p.cos, sn = p.sin, t = std::tan(p.slant);
    const double w = m.width, h = m.height, pt = m.pitch;
    const double L = std::fabs(w) + (n - 1) * std::fabs(pt);
    // A negative width or pitch runs backwards, so the box starts at its far end and L stays
    // positive. With w -2, pt -3 and n 4, L is 11 and start is -11, which covers -11 to 0.
    const double start = (w < 0 ? w : 0.0) + (pt < 0 ? (n - 1) * pt : 0.0);
    // The height vector, leaned by the slant and then turned by the text angle; unturned text
    // gives (h * t, h).
    double U[2] = {h * (cs * t - sn), h * (sn * t + cs)};
    if (p.mirrorMode != 0) {
        U[0] = -U[0];
        U[1] = -U[1];
    }
    double C[4][2];
    C[0][0] = pos[0] + start * cs;
    C[0][1] = pos[1] + start * sn;
    C[1][0] = C[0][0] + L * cs;
    C[1][1] = C[0][1] + L * sn;
    C[2][0] = C[1][0] + U[0];
    C[2][1] = C[1][1] + U[1];
    C[3][0] = C[0][0] + U[0];
    C[3][1] = C[0][1] + U[1];
    const double a[2] = {w * cs / 2, w * sn / 2}, bu[2] = {U[0] / 2, U[1] / 2}, pv[2] = {pt * cs, pt * sn};
    const bool full = static_cast<const KvFontRecord*>(NLS_strk_GetFontPointer())->fullFont != 0;
    int greek = 0;
    // Text that cannot be shown as characters is drawn as its box, in pick mode too. Greeking by
    // size is left out of pick mode, so small text is still tested by its characters.
    if (c.textDirection || (p.bpc == 2 && !full)) greek = 1;
    else if (mode != omode::pick) greek = SSR_ssr_GreekingLevel(std::fabs(h));
    if (greek > 0) {
        if (mode == omode::geometry) {
            SSR_ssr_ExtendBox(c.noteBoxes, c.noteBoxes + 2, C);
            return 1;
        }
        return SSR_ssr_DrawGreekedRun(greek, C);
    }
    double weight = 0.0;
    if (DISPSET.showFill) {
        weight = m.weight;
        if (DISPSET.toleranceWeight) weight *= b.SRNBX.charSize[4];
        if (mode == omode::plot && weight > h) weight = h;
    }
    double devWeight = weight * c.vs.k;
    // A weight beyond the signed 16-bit limit falls back to 0 and is not cut to the limit.
    if (devWeight > 32767) devWeight = 0.0;
    const double frameWeight = SSR_qcnt_Rcssr(21) ? 0.0 : devWeight;
    // The cells and the characters change c.lineWidth, so each return below this line has to put
    // the saved value back.
    const double savedWidth = c.lineWidth;
    const double dw = b.DECPSP.decimalWidth;
    double shift = 0.0;
    int result = 0;
    int k = 0;
    bool afterCrLf = false;
    // Looks one cell past the run so that a line break or a frame start just after the last
    // character is handled with it. With no cells this is -1 and the loop does not run.
    const int lastIndex = std::min(run.lastCell + 1, static_cast<int>(cells.size()) - 1);
    auto centre = [&](double out[2]) {
        // U was already negated for a mirrored note, so mirror mode 2 turns the half height back
        // to its first direction.
        const double sb = p.mirrorMode == 2 ? -1.0 : 1.0;
        out[0] = pos[0] + a[0] + sb * bu[0] + (k + shift) * pv[0];
        out[1] = pos[1] + a[1] + sb * bu[1] + (k + shift) * pv[1];
    };
    for (int i = run.first; i <= lastIndex && k <= n; ++i) {
        const int code = cells[static_cast<std::size_t>(i)].code;
        // All n positions are used up. Line ends, and frame codes that take no position, may still
        // follow; another code ends the loop, as does a frame code once a line end has been
        // passed.
        if (k == n) {
            const bool crlf = code == cell::lineBreak || code == cell::sectionLine;
            const bool frame = (code == cell::boxStart || code == cell::overStart || code == cell::underStart ||
                                code == cell::boxSeparator) && !afterCrLf;
            if (!crlf && !frame) break;
        }
        int r = 0;
        double mc[2];
        centre(mc);
        if (code == cell::decimalPoint) {
            // k moves on by 1 and shift falls back by 1 - dw, a net step of dw pitches. With dw
            // 0.5 the next centre lies half a pitch further on.
            shift -= 1.0 - dw;
            ++k;
        } else if (code == cell::blank || code == cell::ordinary || code == cell::bar || code == cell::frame1End ||
                   code == cell::pointedEnd) {
            ++k;
        } else if (code == cell::lineBreak || code == cell::sectionLine) {
            if (SSR_qcnt_ShowCRLF()) {
                if (mode == omode::screen || mode == omode::pick || mode == omode::stacked) {
                    c.lineWidth = devWeight;
                    r = SSR_ssr_DrawCrLfMark(mc, a, bu);
                }
                // A shown line end takes a position even in modes that do not draw its mark.
                ++k;
            }
            afterCrLf = true;
        } else if (code == cell::raisedCircle || code == cell::diameter) {
            c.lineWidth = devWeight;
            if (mode == omode::plot) SSR_services().setLineWeight(devWeight);
            const double radius = 0.4 * std::min(std::fabs(h), std::fabs(w));
            r = code == cell::raisedCircle ? SSR_ssr_DrawCircleMark(mc, a, bu, radius)
                                            : SSR_ssr_DrawDiameterMark(mc, a, bu, radius);
            ++k;
        } else if (startKind(code) >= 0 || code == cell::boxSeparator || code == cell::frame1Separator) {
            const NoteCell& fc = cells[static_cast<std::size_t>(i)];
            // Over and under lines ignore the slant, so they stand square off the text; other
            // frames lean with it.
            const double tt = code == cell::overStart || code == cell::underStart ? 0.0 : t;
            const double sg = p.mirrorMode != 0 ? -1.0 : 1.0;
            // startX holds the frame's half height and yOffset its length, whatever their names
            // say. The stretch s applies to the length alone.
            const double d[2] = {sg * fc.startX * (cs * tt - sn), sg * fc.startX * (cs + tt * sn)};
            const double f[2] = {fc.yOffset * s * cs, fc.yOffset * s * sn};
            const bool pitchSized = code == cell::boxStart || code == cell::frame1Start || code == cell::tabStart ||
                                    code == cell::boxSeparator || code == cell::frame1Separator;
            c.lineWidth = frameWeight;
            r = SSR_ssr_DrawFrameLines(level, code, mc, pitchSized ? pv : a, d, f);
            // The codes that take a position must match those SSR_ssr_RunFrameExtents counts, or
            // frames drift from their text.
            if (code == cell::frame1Start || code == cell::pointedStart || code == cell::tabStart ||
                code == cell::frame1Separator)
                ++k;
        }
        if (r == 1) {
            result = 1;
            if (mode == omode::pick) {
                c.lineWidth = savedWidth;
                return 1;
            }
        }
    }
    if (mode == omode::geometry) {
        SSR_ssr_ExtendBox(c.noteBoxes, c.noteBoxes + 2, C);
        c.lineWidth = savedWidth;
        return 1;
    }
    const ViewportState& v = c.vs;
    const double wx = v.window[0], wy = p.mirrorMode != 0 ? -v.window[1] : v.window[1], R = v.halfDiagonal;
    double lo[2] = {C[0][0], C[0][1]}, hi[2] = {C[0][0], C[0][1]};
    SSR_ssr_ExtendBox(hi, lo, C);
    // Compares against a square of half side R about the window centre, which covers the window at
    // any rotation. Marks and frames already drawn still count in the result.
    if (hi[0] < wx - R || lo[0] > wx + R || hi[1] < wy - R || lo[1] > wy + R) {
        c.lineWidth = savedWidth;
        return result;
    }
    double dev[2];
    SSR_sval_ToDevice(pos[0], pos[1], dev[0], dev[1]);
    const double wa = v.window[2];
    // Mirroring reflects the text angle about the window's angle: with the window at 0, 30 degrees
    // becomes -30.
    const double angles[2] = {p.mirrorMode == 0 ? p.angle : 2 * wa - p.angle, p.mirrorMode == 2 ? -p.slant : p.slant};
    const double sizes[3] = {w * v.k, h * v.k, pt * v.k};
    c.lineWidth = devWeight;
    if (mode == omode::plot) SSR_services().setLineWeight(devWeight);
    const int r = b.DECPSP.active == 2 ? SSR_ssr_DrawDecimalRun(dev, n, text, p.bpc, sizes, angles)
                                       : SSR_ssr_DrawCharacters(dev, n, text, p.bpc, sizes, angles);
    c.lineWidth = savedWidth;
    return r == 1 ? 1 : result;
}

// Settles one frame when its end is reached and widens the frames still open around it. Inner
// frames must close first, because an outer frame's size is final once it closes itself.
void SSR_ssr_CloseFrameExtent(int level, int kind, NoteCell& startCell, double* top, double* bottom) {
    BlockSRNBX& nb = KV_u02_Blocks().SRNBX;
    const double f = nb.charSize[4], height = nb.charSize[0], gap = nb.charSize[3];
    SSR_markup_Slot(kind, level) = -1;
    const double hh = nb.frameExtent[kind][level];
    for (int k = 0; k < 5; ++k) {
        if (k == kind || SSR_markup_Slot(k, level) < 0) continue;
        // An overline and an underline lie on opposite sides of the text, so neither makes room
        // for the other.
        if ((kind == 3 && k == 4) || (kind == 4 && k == 3)) continue;
        // The margin is a quarter of the character height for a box and half for the rest. With f
        // 1, height 4 and hh 3, an open box wants 4 and another frame 5.
        const double want = hh + (k == 0 ? 0.25 : 0.5) * f * height;
        double& e = nb.frameExtent[k][level];
        e = *top > 0 ? std::max(e, want) : std::min(e, want);
    }
    double& acc = nb.frameExtent[kind][2 + level];
    // The summed steps include the gap after the last character, where the line must not reach.
    // Two characters of width 3 and gap 1 add up to 8, and the line is 7 long.
    if (kind == 3 || kind == 4) acc -= f * gap;
    startCell.startX = kind == 4 ? -hh : hh;
    startCell.yOffset = acc * f;
    if (kind != 4) *top = std::max(*top, hh);
    if (kind != 3) *bottom = std::max(*bottom, hh);
}

// Adds the step of each position to the length of the frames open at this level, and rewrites
// unmatched frame codes as ordinary characters. It must run before the cells are drawn. level has
// to be 0 or 1, since lengths sit at index 2 + level beside the half heights.
void SSR_ssr_RunFrameExtents(int level, int first, int last, std::vector<NoteCell>& cells, double* top,
                             double* bottom) {
    BlockSRNBX& nb = KV_u02_Blocks().SRNBX;
    const double f = nb.charSize[4], H = f * nb.charSize[0], pitch = nb.charSize[2] + nb.charSize[3];
    const double t0 = *top, b0 = *bottom;
    const bool narrow = SSR_markup_NarrowDecimals();
    const double dw = SSR_markup_DecimalWidth();
    for (int i = std::max(first, 0); i <= last && i < static_cast<int>(cells.size()); ++i) {
        NoteCell& c = cells[static_cast<std::size_t>(i)];
        int code = c.code;
        if (code > 999) break;
        bool position = false;
        const int kind = startKind(code);
        if (kind >= 0) {
            int& s = SSR_markup_Slot(kind, level);
            if (s < 0) {
                // The slot is taken before the step is added below, so a frame1 start counts its
                // own position. Its end does not, as closing frees the slot first; the length is
                // then centre to centre.
                s = i;
                nb.frameExtent[kind][2 + level] = 0.0;
                nb.frameExtent[kind][level] = code == cell::boxStart || code == cell::tabStart ? 0.75 * H : H;
                position = code == cell::frame1Start || code == cell::pointedStart || code == cell::tabStart;
            } else {
                // A frame of this kind is already open at this level, so the code is shown as a
                // character.
                c.code = code = cell::ordinary;
                position = true;
            }
        } else if (code >= cell::boxEnd && code <= cell::underEnd) {
            const int k = code - cell::boxEnd;
            const int s = SSR_markup_Slot(k, level);
            if (s >= 0) {
                SSR_ssr_CloseFrameExtent(level, k, cells[static_cast<std::size_t>(s)], top, bottom);
                position = code == cell::frame1End || code == cell::pointedEnd;
            } else {
                c.code = code = cell::ordinary;
                position = true;
            }
        } else if (code == cell::boxSeparator || code == cell::frame1Separator) {
            if (SSR_markup_Slot(code == cell::boxSeparator ? 0 : 1, level) < 0) {
                c.code = code = cell::ordinary;
            }
            position = true;
            // Tests the code after the possible rewrite: a real box separator takes no position,
            // while one outside a box has become an ordinary character and keeps its own.
            if (code == cell::boxSeparator) position = false;
        } else if ((code >= 0 && code <= 5) || code == cell::bar) {
            position = true;
        }
        if (!position) continue;
        // A narrow decimal point advances by the same part of a pitch as in DrawNoteRun.
        const double step = code == cell::decimalPoint && narrow ? pitch * dw : pitch;
        for (int k = 0; k < 5; ++k)
            if (SSR_markup_Slot(k, level) >= 0) nb.frameExtent[k][2 + level] += step;
    }
    const bool always = !SSR_qcnt_Rcssr(6) || DISPCTX.textCode == 3 || DISPCTX.textClass != 0;
    // A quarter of the character height comes off when no frame changed the value, or in any case
    // when always holds.
    if (*top == t0 || always) *top -= 0.25 * H;
    if (*bottom == b0 || always) *bottom -= 0.25 * H;
}

// Raises the frames still open at level 0 to clear top, and sets the scale charSize[4] back to 1
// for what is measured next. The second argument is not used.
void SSR_ssr_UpdateFrameExtents(double top, double) {
    BlockSRNBX& nb = KV_u02_Blocks().SRNBX;
    const double height = nb.charSize[0];
    for (int k = 0; k < 5; ++k) {
        if (SSR_markup_Slot(k, 0) < 0) continue;
        double& e = nb.frameExtent[k][0];
        e = std::max(e, top + (k == 0 ? 0.25 : 0.5) * height);
    }
    nb.charSize[4] = 1.0;
}
