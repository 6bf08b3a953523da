// dispsvc/text.cpp — text and stroke fonts.
#include "dispsvc/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dispsvc/fill.h"
#include "dispsvc/lsr.h"
#include "dispsvc/misc.h"
#include "dispsvc/note.h"
#include "dispsvc/seg.h"
#include "dispsvc/services.h"
#include "dispsvc/sval.h"
#include "platform/kv410c04.h"
#include "platform/kv410lib.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"

namespace {

// Draws runs of text as strokes or as plotter text, according to the output mode in DISPCTX.
// SSR_ssr_DrawCharacters sets up a TextRun, trims the run to the characters whose cells meet the
// clip area, and passes the rest to plot text, the full font or the simple table. Full-font
// strokes, and those of the simple table in plot mode, gather in one shared buffer, which must be
// flushed before points that do not join up are added. The drawing calls return nonzero when
// something was visible.
struct StrokeBuffer {
    double pts[2 * kStrokePoints];
    int n = 0;
};
StrokeBuffer strokes;
// Fetched for the first symbol drawn and then kept from call to call; zero means not fetched yet.
double symbolFactor[2] = {0.0, 0.0};

int mode() { return DISPCTX.outputMode; }

const KvFontRecord& font() { return *static_cast<const KvFontRecord*>(NLS_strk_GetFontPointer()); }

// The two-byte code of character i.
int codeAt(const char* text, int bpc, int i) {
    // Unsigned, since a negative char would spread its sign bits over the code. The bytes 0x41
    // 0x42 give 0x4142.
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    if (bpc == 2) return (t[2 * i] << 8) | t[2 * i + 1];
    char wide[2];
    C_func2_zmovec(1, text + i, 1, wide);
    return (static_cast<unsigned char>(wide[0]) << 8) | static_cast<unsigned char>(wide[1]);
}

// Takes a point in the character's own axes, y up, to the device, where y runs down. With slant
// tangent 0.5, angle 0 and origin (100, 200), the point (4, 10) shears to x 9 and lands at (109,
// 190).
void toDevice(const TextRun& r, const double o[2], double x, double y, double out[2]) {
    if (r.tanSlant != 0.0) x += r.tanSlant * y;
    if (r.sin == 0.0) {
        out[0] = o[0] + x;
        out[1] = o[1] - y;
    } else {
        out[0] = o[0] + x * r.cos - y * r.sin;
        out[1] = o[1] - (x * r.sin + y * r.cos);
    }
}

void pickCharacter(int position) {
    if (!DISPCTX.pick.mode) DISPCTX.pick.detail = position + 1;
}

// The character loops call this in their step expression, so a continue still moves on one pitch.
void advance(const TextRun& r, double o[2]) {
    o[0] += r.advance[0];
    o[1] -= r.advance[1];
}

}  // namespace

void SSR_text_Reset() {
    strokes.n = 0;
    symbolFactor[0] = symbolFactor[1] = 0.0;
}

TextRun SSR_text_SetupRun(const double sizes[3], const double angles[2]) {
    TextRun r{};
    const KvFontRecord& f = font();
    r.full = f.fullFont != 0;
    r.w = sizes[0];
    r.h = sizes[1];
    r.p = sizes[2];
    const double tol = KV_u02_Blocks().UNITS.tolerance;
    // An angle within the tolerance becomes exactly 0, so that toDevice can compare sin with 0.0
    // and take its unrotated branch.
    if (std::fabs(angles[0]) <= tol) {
        r.cos = 1.0;
        r.sin = 0.0;
    } else {
        r.cos = std::cos(angles[0]);
        r.sin = std::sin(angles[0]);
    }
    r.tanSlant = angles[1] != 0.0 ? std::tan(angles[1]) : 0.0;
    r.k = r.tanSlant * r.h;
    r.advance[0] = r.p * r.cos;
    r.advance[1] = r.p * r.sin;
    for (const int g : {0, 2}) {
        // The cell table holds four numbers for ordinary characters, then four for symbols: two
        // cell factors and the x and y offset.
        const int base = g == 0 ? 0 : 4;
        r.W[g] = f.cell[base];
        r.V[g] = f.cell[base + 1];
        const double ox = f.cell[base + 2], oy = f.cell[base + 3];
        r.R[g][0] = ox * r.w * r.cos - oy * r.w * r.sin;
        r.R[g][1] = oy * r.w * r.cos + ox * r.w * r.sin;
    }
    return r;
}

// Only two-byte text can yield 2; one-byte text gets 0 without a lookup.
int SSR_text_SymbolIndex(const char* text, int bpc, int i) {
    return bpc == 2 && NLS_geotl_gtolchk(codeAt(text, 2, i)) != 0 ? 2 : 0;
}

// The corners go round the cell from the start of its base edge. With no angle, slant or offset,
// factors of 1, w 2, h 3 and origin (10, 20) they are (10, 20), (12, 20), (12, 17) and (10, 17).
void SSR_ssr_CharCellBox(const TextRun& r, int g, const double o[2], double c[4][2]) {
    c[0][0] = o[0] + r.R[g][0];
    c[0][1] = o[1] - r.R[g][1];
    c[1][0] = c[0][0] + r.W[g] * r.w * r.cos;
    c[1][1] = c[0][1] - r.V[g] * r.w * r.sin;
    const double ex = r.W[g] * (r.cos * r.k - r.h * r.sin), ey = -(r.V[g] * (r.sin * r.k + r.h * r.cos));
    c[2][0] = c[1][0] + ex;
    c[2][1] = c[1][1] + ey;
    c[3][0] = c[0][0] + ex;
    c[3][1] = c[0][1] + ey;
}

void SSR_ssr_FlushStrokes() {
    const int n = strokes.n;
    // Emptied before any output, so each way out leaves the buffer ready for a new stroke. A
    // single point makes no line and is dropped.
    strokes.n = 0;
    if (n < 2) return;
    const int m = mode();
    if (m == omode::plot) {
        SSR_services().drawLine(n, strokes.pts);
        return;
    }
    if (m != omode::screen && m != omode::stacked) return;
    const int w = static_cast<int>(DISPCTX.lineWidth);
    for (int i = 0; i + 1 < n; ++i) SSR_ssr_DrawScreenSegment(strokes.pts + 2 * i, strokes.pts + 2 * i + 2, w);
}

// Clips one segment and buffers its visible part. Unless the buffer is empty, from must be the
// last point passed in, because just the end point is stored; callers therefore flush at a pen-up.
int SSR_ssr_AddStrokePoint(const double from[2], const double to[2]) {
    double rect[4];
    std::copy(DISPCTX.vs.clip, DISPCTX.vs.clip + 4, rect);
    const double w = DISPCTX.lineWidth;
    if (w > 1.0) {
        // The divisor is twice the square root of 2, so a width of 4 moves each side by about
        // 1.41, inwards for plots and outwards otherwise.
        const double e = (mode() == omode::plot ? -1.0 : 1.0) * w / 2.82842712474619;
        rect[0] -= e; rect[1] -= e; rect[2] += e; rect[3] += e;
    }
    double a[2] = {from[0], from[1]}, b[2] = {to[0], to[1]};
    const int rc = SSR_misc_ClipSegment(rect, a, b);
    if (mode() == omode::pick) return rc == kClipOutside ? 0 : 1;
    if (rc == kClipOutside) {
        SSR_ssr_FlushStrokes();
        return 0;
    }
    // A clipped segment may start at a new point on the edge, so it must not be joined to what is
    // buffered.
    if (rc == kClipClipped) SSR_ssr_FlushStrokes();
    if (strokes.n >= kStrokePoints) {
        // A full buffer goes out and the stroke goes on from its last point.
        const double last[2] = {strokes.pts[2 * strokes.n - 2], strokes.pts[2 * strokes.n - 1]};
        SSR_ssr_FlushStrokes();
        strokes.pts[0] = last[0];
        strokes.pts[1] = last[1];
        strokes.n = 1;
    }
    if (strokes.n == 0) {
        strokes.pts[0] = a[0];
        strokes.pts[1] = a[1];
        strokes.n = 1;
    }
    strokes.pts[2 * strokes.n] = b[0];
    strokes.pts[2 * strokes.n + 1] = b[1];
    ++strokes.n;
    return 1;
}

int SSR_ssr_DrawStrokeText(const TextRun& r, const double origin[2], int count, const char* text, int bpc) {
    const BlockMDFIL& F = KV_u02_Blocks().MDFIL;
    double o[2] = {origin[0], origin[1]};
    int any = 0;
    double pts[4 * 512];
    for (int i = 0; i < count; ++i, advance(r, o)) {
        const int code = codeAt(text, bpc, i);
        const int s = NLS_geotl_gtolchk(code);
        // Plot text is tried character by character; symbols, and codes that the plotter's text
        // settings do not cover, fall through to strokes.
        if (mode() == omode::plot && s == 0) {
            const unsigned char byte = static_cast<unsigned char>(code & 0xff);
            if (F.plotterTextDouble == 1) {
                const char c2[2] = {static_cast<char>((code >> 8) & 0xff), static_cast<char>(byte)};
                SSR_services().drawDBCSText(o, 2, c2);
                any = 1;
                continue;
            }
            if (F.plotterTextSingle == 1 && (code >> 8) == 0 && ((byte >= 24 && byte <= 27) || (byte >= 32 && byte <= 127))) {
                const char c1 = static_cast<char>(byte);
                SSR_services().drawSBCSText(o, 1, &c1);
                any = 1;
                continue;
            }
        }
        // Ordinary records are four numbers with x and y first and the pen last; symbol records
        // are three with the pen first. These indices let one loop read both.
        int n = 0, stride = 4, px = 0, py = 1, pen = 3;
        double sx = r.W[0] * r.w, sy = r.V[0] * r.h, f1 = 1.0;
        const double* R = r.R[0];
        if (s != 0) {
            // If the fetch fails, factors of 1 are stored, so it is not tried again for the next
            // symbol.
            if (symbolFactor[0] == 0.0 || symbolFactor[1] == 0.0) {
                if (NLS_geotl_gtolmods(s, &symbolFactor[0], &symbolFactor[1]) != 0)
                    symbolFactor[0] = symbolFactor[1] = 1.0;
            }
            f1 = symbolFactor[0];
            n = NLS_strk_GetStrokeGeotol(code, pts, 512);
            stride = 3;
            pen = 0;
            px = 1;
            py = 2;
            sx = r.W[2] * r.w * f1;
            sy = r.V[2] * r.h * f1;
            R = r.R[2];
        } else {
            n = NLS_strk_GetStrokeData(code, pts, 512);
        }
        double prev[2] = {o[0], o[1]};
        for (int j = 0; j < n; ++j) {
            const double* q = pts + stride * j;
            double d[2];
            toDevice(r, o, q[px] * sx + R[0], q[py] * sy + R[1], d);
            // A nonzero pen draws from the previous point, zero only moves. The move must flush,
            // or the next stroke would be joined to the last one.
            if (q[pen] != 0.0) {
                if (SSR_ssr_AddStrokePoint(prev, d) == 1) {
                    any = 1;
                    if (mode() == omode::pick) {
                        pickCharacter(i);
                        return 1;
                    }
                }
            } else {
                SSR_ssr_FlushStrokes();
            }
            prev[0] = d[0];
            prev[1] = d[1];
        }
    }
    // The last stroke has no pen-up after it, so it may still be buffered here.
    SSR_ssr_FlushStrokes();
    return any;
}

// The table's pairs are steps from point to point; (0, 0) lifts the pen, and the next pair moves
// without drawing. The pairs (2, 0), (0, 5), (0, 0), (3, 0) move to (2, 0), draw to (2, 5), lift,
// and move to (5, 5).
int SSR_ssr_DrawAsciiStrokes(const TextRun& r, const double origin[2], int count, const char* text) {
    double o[2] = {origin[0], origin[1]};
    int any = 0;
    std::int32_t pairs[2 * 512];
    // The simple table steps in grid units of the cell.
    const double sx = r.W[0] * r.w / kAsciiGridX, sy = r.V[0] * r.h / kAsciiGridY;
    for (int i = 0; i < count; ++i, advance(r, o)) {
        const int n = NLS_strk_GetStrokeAscii(static_cast<unsigned char>(text[i]), pairs, 512);
        double gx = 0.0, gy = 0.0;
        bool down = false;
        double prev[2] = {0, 0};
        for (int j = 0; j < n; ++j) {
            const std::int32_t dx = pairs[2 * j], dy = pairs[2 * j + 1];
            if (dx == 0 && dy == 0) {
                down = false;
                continue;
            }
            gx += dx;
            gy += dy;
            double d[2];
            toDevice(r, o, gx * sx + r.R[0][0], gy * sy + r.R[0][1], d);
            if (down) {
                if (mode() == omode::plot) {
                    any |= SSR_ssr_AddStrokePoint(prev, d);
                } else {
                    // Clipping works on copies, because the next step must start from the
                    // unclipped point.
                    double a[2] = {prev[0], prev[1]}, b[2] = {d[0], d[1]};
                    if (SSR_misc_ClipSegment(DISPCTX.vs.clip, a, b) != kClipOutside) {
                        any = 1;
                        if (mode() == omode::pick) {
                            pickCharacter(i);
                            return 1;
                        }
                        const std::int32_t A[2] = {static_cast<std::int32_t>(a[0]), static_cast<std::int32_t>(a[1])};
                        const std::int32_t B[2] = {static_cast<std::int32_t>(b[0]), static_cast<std::int32_t>(b[1])};
                        SSR_lsr_DrawLine(A, B);
                    }
                }
            } else if (mode() == omode::plot) {
                SSR_ssr_FlushStrokes();
            }
            down = true;
            prev[0] = d[0];
            prev[1] = d[1];
        }
    }
    SSR_ssr_FlushStrokes();
    return any;
}

// Searches for the first visible cell from the front and the last from the back. If cells 3 to 7
// of 10 two-byte characters are visible, count is 5 and from lies 6 bytes into the text.
int SSR_ssr_DrawCharacters(const double origin[2], int n, const char* text, int bpc, const double sizes[3],
                           const double angles[2]) {
    if (n <= 0) return 0;
    const TextRun r = SSR_text_SetupRun(sizes, angles);
    double o[2] = {origin[0], origin[1]};
    int first = -1, last = -1;
    double firstOrigin[2] = {0, 0};
    double cell[4][2];
    for (int i = 0; i < n; ++i, advance(r, o)) {
        SSR_ssr_CharCellBox(r, SSR_text_SymbolIndex(text, bpc, i), o, cell);
        if (SSR_misc_QuadOverlapsClip(cell)) {
            first = i;
            firstOrigin[0] = o[0];
            firstOrigin[1] = o[1];
            break;
        }
    }
    if (first < 0) return 0;
    for (int i = n - 1; i >= first; --i) {
        const double oi[2] = {origin[0] + i * r.advance[0], origin[1] - i * r.advance[1]};
        SSR_ssr_CharCellBox(r, SSR_text_SymbolIndex(text, bpc, i), oi, cell);
        if (SSR_misc_QuadOverlapsClip(cell)) {
            last = i;
            break;
        }
    }
    const BlockMDFIL& F = KV_u02_Blocks().MDFIL;
    // The run goes out whole as plot text only when neither end was trimmed; otherwise characters
    // outside the clip area would be sent too.
    if (mode() == omode::plot && first == 0 && last == n - 1) {
        if (bpc == 2 && F.plotterTextDouble == 1 && !NLS_geotl_gtolschk(text, 2 * n)) {
            SSR_services().drawDBCSText(origin, 2 * n, text);
            return 1;
        }
        if (bpc == 1 && F.plotterTextSingle == 1) {
            SSR_services().drawSBCSText(origin, n, text);
            return 1;
        }
    }
    const int count = last - first + 1;
    const char* from = text + static_cast<std::ptrdiff_t>(first) * bpc;
    if (r.full) return SSR_ssr_DrawStrokeText(r, firstOrigin, count, from, bpc);
    // The simple table takes one-byte characters, so two-byte text without the full font draws
    // nothing.
    if (bpc != 1) return 0;
    return SSR_ssr_DrawAsciiStrokes(r, firstOrigin, count, from);
}

// Cuts the text at its decimal points and gives each point decimalWidth of the normal advance.
// With pitch 10, decimalWidth 0.5 and angle 0, the text 12.5 puts 12 at 0, the point at 20 and 5
// at 25.
int SSR_ssr_DrawDecimalRun(const double origin[2], int n, const char* text, int bpc, const double sizes[3],
                           const double angles[2]) {
    const TextRun r = SSR_text_SetupRun(sizes, angles);
    BlockMDFIL& F = KV_u02_Blocks().MDFIL;
    const double dw = KV_u02_Blocks().DECPSP.decimalWidth;
    const bool plotText = mode() == omode::plot && (bpc == 2 ? F.plotterTextDouble == 1 : F.plotterTextSingle == 1);
    auto isPoint = [&](int i) {
        if (bpc == 2) return text[2 * i] == 0 && text[2 * i + 1] == '.';
        return text[i] == '.';
    };
    const double stored[3] = {F.textWidth, F.textHeight, F.textPitch};
    double o[2] = {origin[0], origin[1]};
    int any = 0, start = 0;
    auto piece = [&](int from, int to) {
        if (to <= from) return;
        // Sent again for each piece, since a point before it has changed the width.
        if (plotText) SSR_services().setTextAttr(stored);
        any |= SSR_ssr_DrawCharacters(o, to - from, text + static_cast<std::ptrdiff_t>(from) * bpc, bpc, sizes, angles);
        o[0] += (to - from) * r.advance[0];
        o[1] -= (to - from) * r.advance[1];
    };
    for (int i = 0; i < n; ++i) {
        if (!isPoint(i)) continue;
        piece(start, i);
        if (plotText) {
            // The point keeps a text width of at least a tenth of the pitch, even if decimalWidth
            // is 0.
            const double attr[3] = {std::max(dw, 0.1) * r.p, stored[1], stored[2]};
            SSR_services().setTextAttr(attr);
        }
        any |= SSR_ssr_DrawCharacters(o, 1, text + static_cast<std::ptrdiff_t>(i) * bpc, bpc, sizes, angles);
        o[0] += dw * r.advance[0];
        o[1] -= dw * r.advance[1];
        start = i + 1;
    }
    piece(start, n);
    return any;
}

// While textWritten is 0, the stored sizes, slant and angle are sent. After that the sizes go out
// when they change, or on each call while textWritten is above 1.
void SSR_ssr_SetPlotTextAttr(const NoteLayoutParams& p, const RunMetrics& m) {
    constexpr double kDeg = 57.29577951308232;
    const double wa = DISPCTX.vs.window[2];
    // Mirroring reflects the angle about the window angle: with the window at 90 degrees, 30
    // becomes 150.
    const double angle = (p.mirrorMode == 0 ? p.angle : 2 * wa - p.angle) * kDeg;
    const double slant = (p.mirrorMode == 2 ? -p.slant : p.slant) * kDeg;
    const double k = DISPCTX.vs.k;
    const double dev[3] = {m.width * k, m.height * k, m.pitch * k};
    // The limit test is negated so that NaN is refused too.
    for (const double v : dev)
        if (!(std::fabs(v) <= 65534)) return;
    if (std::fabs(dev[0]) < 1 || std::fabs(dev[1]) < 1) return;
    BlockMDFIL& F = KV_u02_Blocks().MDFIL;
    if (F.textWritten == 0) {
        const double stored[3] = {F.textWidth, F.textHeight, F.textPitch};
        SSR_services().setTextAttr(stored);
        SSR_services().setTextSlant(slant);
        SSR_services().setTextAngle(angle);
        F.textWritten = 1;
    }
    if (dev[0] != F.textWidth || dev[1] != F.textHeight || dev[2] != F.textPitch || F.textWritten > 1) {
        F.textWidth = dev[0];
        F.textHeight = dev[1];
        F.textPitch = dev[2];
        SSR_services().setTextAttr(dev);
    }
}
