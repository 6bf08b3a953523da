// dispsvc/buf.cpp — polyline and curve buffers and wide outlines.
#include "dispsvc/buf.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dispsvc/dash.h"
#include "dispsvc/misc.h"
#include "dispsvc/fill.h"
#include "dispsvc/services.h"
#include "dispsvc/sval.h"
#include "platform/kv410u02.h"

namespace {

// Collects device points into runs, clips each new segment and sends the visible runs out in the
// current line style. SSR_ssr_BufferPolylinePoint and SSR_ssr_OutputCurve take one point per call,
// clip through clipNew and hand runs to SSR_ssr_FlushPolyline and SSR_ssr_FlushCurve. Wide solid
// curves go on through SSR_ssr_AddWideQuad to SSR_ssr_FlushWideOutline, which fills the gathered
// quadrilaterals as one outline. The buffers are single static objects, and mode, style and width
// are read from DISPCTX at each step, so a run has to be ended before another starts in the same
// buffer.
struct PolylineBuffer {
    double pts[2 * kPolylinePoints];
    int count;
    double first[2], last[2];
    DashState dash;
};

// last and previous are points as given, before clipping. previousKind tells whether the new
// segment is the first of its run and needs the start cap.
struct CurveBuffer {
    std::vector<double> pts;      // up to kCurvePoints points
    double last[2], previous[2];
    int previousKind;
};

// cursor counts 12 words per quadrilateral. c3 and c4 are the far corners of the latest one, and
// joined makes the next one begin on them; a flush resets cursor but keeps these.
struct OutlineBuffer {
    std::int32_t words[kOutlineWords];
    int cursor;
    std::int32_t c3[2], c4[2];
    bool joined;
};

PolylineBuffer POLYBUF{};
CurveBuffer CURVEBUF{};
OutlineBuffer OUTLINEBUF{};

bool wide() { return DISPCTX.lineWidth > 1.0; }

// Clips a and b in place, so callers pass copies and compare them with the originals to see which
// end moved.
int clipNew(double a[2], double b[2]) {
    const double w = DISPCTX.lineWidth;
    if (w <= 1.0) return SSR_misc_ClipSegment(DISPCTX.vs.clip, a, b);
    if (DISPCTX.outputMode == omode::plot) return SSR_misc_ClipWideSegment(a, b, w);
    const double* c = DISPCTX.vs.clip;
    // The rectangle grows by half the width, since a wide line whose centre lies just outside
    // still shows its edge: 0..100 with width 10 becomes -5..105.
    const double r[4] = {c[0] - w / 2, c[1] - w / 2, c[2] + w / 2, c[3] + w / 2};
    return SSR_misc_ClipSegment(r, a, b);
}

// Writes a run of any length as plot records of at most 500 points, each
// starting where the one before ended.
template <typename Write>
void inRecords(int count, const double* pts, Write write) {
    int start = 0;
    while (count - start >= 2) {
        const int n = std::min(kPolylinePoints, count - start);
        write(n, pts + 2 * start);
        // Steps back one point so that records share their joint: 1200 points go out as 0-499,
        // 499-998 and 998-1199.
        start += n - 1;
    }
}

void screenSegments(int count, const double* pts, int w) {
    for (int i = 0; i + 1 < count; ++i) SSR_ssr_DrawScreenSegment(pts + 2 * i, pts + 2 * i + 2, w);
}

void solidWideOutline(int count, const double* pts, bool notCut) {
    for (int i = 0; i + 1 < count; ++i) SSR_ssr_AddWideQuad(pts + 2 * i, pts + 2 * i + 2, DISPCTX.lineWidth, 0);
    SSR_ssr_FlushWideOutline();
    // A run that reached its last point uncut goes on in the next run, whose first quadrilateral
    // then takes over these far corners.
    if (notCut) OUTLINEBUF.joined = true;
}

std::int32_t rnd(double v) { return SSR_misc_Pixel(v); }

}  // namespace

void SSR_buf_Reset() {
    POLYBUF = PolylineBuffer{};
    CURVEBUF = CurveBuffer{};
    OUTLINEBUF = OutlineBuffer{};
}

int SSR_ssr_BufferPolylinePoint(int kind, const double p[2]) {
    PolylineBuffer& b = POLYBUF;
    // An empty buffer also opens a run, whatever the kind; a first point has no segment yet and
    // reports 1 without clipping.
    if (kind == bufkind::begin || b.count == 0) {
        SSR_ssr_ResetDashState(DISPCTX.lineType, &b.dash);
        b.first[0] = b.pts[0] = b.last[0] = p[0];
        b.first[1] = b.pts[1] = b.last[1] = p[1];
        b.count = 1;
        return 1;
    }
    const double from[2] = {b.last[0], b.last[1]};
    b.last[0] = p[0];
    b.last[1] = p[1];
    double s[2] = {from[0], from[1]}, e[2] = {p[0], p[1]};
    const int c = clipNew(s, e);
    // Begins again at the unclipped point, which may lie outside the window. The dash state is not
    // reset, so the pattern carries on across the cut.
    const auto restart = [&] {
        b.pts[0] = b.first[0] = p[0];
        b.pts[1] = b.first[1] = p[1];
        b.count = 1;
    };
    // Picking buffers nothing for output; the result just says whether this segment touched the
    // clip area.
    if (DISPCTX.outputMode == omode::pick) {
        restart();
        return c != kClipOutside ? 1 : 0;
    }
    if (c == kClipOutside) {
        restart();
        return 0;
    }
    if (c == kClipUnchanged) {
        if (wide()) SSR_ssr_SegmentEndCaps(from, p, 3, DISPCTX.lineWidth, DISPCTX.capStyle);
        if (b.count == kPolylinePoints) {
            // Full: flush and go on from the last point held.
            const double keep[2] = {b.pts[2 * b.count - 2], b.pts[2 * b.count - 1]};
            SSR_ssr_FlushPolyline(&b.dash);
            b.pts[0] = keep[0];
            b.pts[1] = keep[1];
            b.count = 1;
        }
        b.pts[2 * b.count] = p[0];
        b.pts[2 * b.count + 1] = p[1];
        ++b.count;
        if (kind == bufkind::last) SSR_ssr_FlushPolyline(&b.dash);
        return 1;
    }
    if (wide()) {
        int flags = 3;
        // Bit 1 caps the start and bit 2 the end. In a plot, an end that the clip moved gets no
        // cap.
        if (DISPCTX.outputMode == omode::plot)
            flags = (s[0] == from[0] && s[1] == from[1] ? 1 : 0) | (e[0] == p[0] && e[1] == p[1] ? 2 : 0);
        SSR_ssr_SegmentEndCaps(from, p, flags, DISPCTX.lineWidth, DISPCTX.capStyle);
    }
    // The clipped end needs a slot of its own, so a full buffer is emptied first, keeping its last
    // point as the new start.
    if (b.count == kPolylinePoints) {
        const double keep[2] = {b.pts[2 * b.count - 2], b.pts[2 * b.count - 1]};
        SSR_ssr_FlushPolyline(&b.dash);
        b.pts[0] = keep[0];
        b.pts[1] = keep[1];
        b.count = 1;
    }
    // The held point gives way to the clipped start, because after a restart it may be the one
    // outside. The visible piece ends here and is flushed at once.
    b.pts[2 * b.count - 2] = s[0];
    b.pts[2 * b.count - 1] = s[1];
    b.pts[2 * b.count] = e[0];
    b.pts[2 * b.count + 1] = e[1];
    ++b.count;
    SSR_ssr_FlushPolyline(&b.dash);
    restart();
    return 1;
}

int SSR_ssr_FlushPolyline(DashState* s) {
    PolylineBuffer& b = POLYBUF;
    const int n = b.count;
    const int style = DISPCTX.lineType;
    // The width is cut to a whole number, so 0.7 counts as 0 in the choices below.
    const int w = static_cast<int>(DISPCTX.lineWidth);
    if (n >= 2) {
        if (DISPCTX.outputMode == omode::screen || DISPCTX.outputMode == omode::stacked) {
            if (style >= 18 && style <= 20) screenSegments(n, b.pts, w);
            else SSR_ssr_WalkDashPolyline(s, n, b.pts);
        } else if (DISPCTX.outputMode == omode::plot && style != 25) {
            // Style 25 writes nothing to a plot. Styles 18 to 24 at zero width go out as plain
            // lines without dash state; everything else goes through the dash service.
            if (w != 0 || style < 18 || style > 24) SSR_services().drawDashLine(s, n, b.pts);
            else SSR_services().drawLine(n, b.pts);
        }
    }
    // Emptied even when nothing was output, so a caller that goes on with the run must store its
    // start point again.
    b.count = 0;
    return 1;
}

int SSR_ssr_OutputCurve(int kind, const double p[2], DashState* s) {
    CurveBuffer& b = CURVEBUF;
    if (kind == bufkind::begin) b.pts.clear();
    // Shifted before anything else, because the caps, the clip and the test for an uncut run in
    // SSR_ssr_FlushCurve work with the unclipped points.
    b.previous[0] = b.last[0];
    b.previous[1] = b.last[1];
    b.last[0] = p[0];
    b.last[1] = p[1];
    // After a flush the list is empty, so the next point just opens a run, with no segment leading
    // to it.
    if (b.pts.empty()) {
        b.pts.assign(p, p + 2);
        b.previousKind = kind;
        return 1;
    }
    const bool pick = DISPCTX.outputMode == omode::pick;
    // The first segment gets its start cap here, before clipping, and the last one its end cap
    // further down, after clipping.
    if (b.previousKind == bufkind::begin && wide() && !pick) {
        const double from[2] = {b.previous[0], b.previous[1]};
        SSR_ssr_SegmentEndCaps(from, p, 1, DISPCTX.lineWidth, DISPCTX.capStyle);
    }
    b.previousKind = kind;
    double a[2] = {b.previous[0], b.previous[1]}, e[2] = {p[0], p[1]};
    const int c = clipNew(a, e);
    const auto restart = [&] { b.pts.assign(p, p + 2); };
    if (pick) {
        SharedBlocks& blk = KV_u02_Blocks();
        if (c == kClipUnchanged) blk.ATNDT.hitFraction = 0.0;
        else if (c == kClipClipped) {
            const double whole = std::hypot(p[0] - b.previous[0], p[1] - b.previous[1]);
            // The share of the segment up to the clipped far end: a segment 10 long whose visible
            // part ends 4 from its start gives 0.4. A zero length gives 0 instead of a division by
            // zero.
            blk.ATNDT.hitFraction = whole > 0.0 ? std::hypot(b.previous[0] - e[0], b.previous[1] - e[1]) / whole : 0.0;
        }
        restart();
        return c != kClipOutside ? 1 : 0;
    }
    // The end cap is drawn when the true end point survived the clip.
    if (kind == bufkind::last && c != kClipOutside && wide() && e[0] == p[0] && e[1] == p[1]) {
        const double from[2] = {b.previous[0], b.previous[1]};
        SSR_ssr_SegmentEndCaps(from, p, 2, DISPCTX.lineWidth, DISPCTX.capStyle);
    }
    int result = 1;
    if (c == kClipUnchanged) {
        b.pts.push_back(p[0]);
        b.pts.push_back(p[1]);
        // A piece end flushes lines with a width; at zero width the points simply go on
        // collecting.
        if (kind == bufkind::last || (kind == bufkind::pieceEnd && DISPCTX.lineWidth != 0.0)) {
            SSR_ssr_FlushCurve(s);
        } else if (static_cast<int>(b.pts.size() / 2) >= kCurvePoints) {
            SSR_ssr_FlushCurve(s);
            restart();
        }
    } else if (c == kClipClipped) {
        // As with polylines, the clipped start replaces the held point, and the run restarts at
        // the unclipped end.
        b.pts[b.pts.size() - 2] = a[0];
        b.pts[b.pts.size() - 1] = a[1];
        b.pts.push_back(e[0]);
        b.pts.push_back(e[1]);
        SSR_ssr_FlushCurve(s);
        restart();
    } else {
        restart();
        result = 0;
    }
    if (kind == bufkind::last) {
        SSR_ssr_FlushWideOutline();
        // Without this the next curve's first quadrilateral would be pulled onto this curve's far
        // corners.
        OUTLINEBUF.joined = false;
    }
    return result;
}

int SSR_ssr_FlushCurve(DashState* s) {
    CurveBuffer& b = CURVEBUF;
    const int n = static_cast<int>(b.pts.size() / 2);
    if (n < 2) {
        b.pts.clear();
        return 0;
    }
    const double* pts = b.pts.data();
    const int style = DISPCTX.lineType;
    const int w = static_cast<int>(DISPCTX.lineWidth);
    const bool solid = style >= 18 && style <= 20;
    // An exact comparison works because an unclipped end is a plain copy of last; a cut end
    // differs from it.
    const bool notCut = pts[2 * n - 2] == b.last[0] && pts[2 * n - 1] == b.last[1];
    const int mode = DISPCTX.outputMode;
    if (mode == omode::screen || mode == omode::stacked) {
        if (!solid) {
            // Wide dashed curves go segment by segment with the shared dash state s, which carries
            // the pattern across the joints.
            if (w != 0) for (int i = 0; i + 1 < n; ++i) SSR_ssr_DashWideSegment(s, pts + 2 * i, pts + 2 * i + 2);
            else SSR_ssr_WalkDashPolyline(s, n, pts);
        } else if (w != 0) {
            solidWideOutline(n, pts, notCut);
        } else {
            screenSegments(n, pts, 0);
        }
    } else if (mode == omode::plot && style != 25) {
        if (solid) {
            if (w != 0) solidWideOutline(n, pts, notCut);
            else inRecords(n, pts, [](int k, const double* q) { SSR_services().drawLine(k, q); });
        } else if (w != 0) {
            for (int i = 0; i + 1 < n; ++i) SSR_ssr_DashWideSegment(s, pts + 2 * i, pts + 2 * i + 2);
        } else if (style >= 21 && style <= 24) {
            inRecords(n, pts, [](int k, const double* q) { SSR_services().drawLine(k, q); });
        } else {
            inRecords(n, pts, [s](int k, const double* q) { SSR_services().drawDashLine(s, k, q); });
        }
    }
    b.pts.clear();
    return 1;
}

void SSR_ssr_EndPolylineRun(void) {
    PolylineBuffer& b = POLYBUF;
    if (b.count >= 2) SSR_ssr_FlushPolyline(&b.dash);
    b.count = 0;
}

void SSR_ssr_EndCurveRun(DashState* s) {
    CurveBuffer& b = CURVEBUF;
    // Four doubles are two points, the least that makes a segment.
    if (b.pts.size() >= 4) SSR_ssr_FlushCurve(s);
    b.pts.clear();
    SSR_ssr_FlushWideOutline();
    OUTLINEBUF.joined = false;
}

int SSR_ssr_AddWideQuad(const double p1[2], const double p2[2], double width, int) {
    OutlineBuffer& o = OUTLINEBUF;
    // A full buffer, or an outline as long as one fill takes, is filled now;
    // the next quadrilateral joins it without a seam.
    if (o.cursor + 15 > kOutlineWords || o.cursor / 12 >= (kOutlineLimit - 9) / 6) {
        // At most 198 quadrilaterals gather here: SSR_ssr_FillWideOutline turns q of them into up
        // to 6q + 9 words, and 6 * 198 + 9 is exactly kOutlineLimit.
        SSR_ssr_FlushWideOutline();
        o.joined = true;
    }
    const double f = DISPCTX.outputMode == omode::plot ? 1.0 : 100.0;
    const double ax = p1[0] * f, ay = p1[1] * f, bx = p2[0] * f, by = p2[1] * f;
    const double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
    // The normal, scaled to half the width. From (0, 0) to (10, 0) with width 4 on screen, the
    // factor 100 gives corners (0, -200), (0, 200), (1000, 200) and (1000, -200). A zero length
    // gives no normal and all corners on its points.
    const double nx = len > 0.0 ? -dy / len * width / 2 * f : 0.0;
    const double ny = len > 0.0 ? dx / len * width / 2 * f : 0.0;
    std::int32_t c1[2] = {rnd(ax - nx), rnd(ay - ny)}, c2[2] = {rnd(ax + nx), rnd(ay + ny)};
    std::int32_t c3[2] = {rnd(bx + nx), rnd(by + ny)}, c4[2] = {rnd(bx - nx), rnd(by - ny)};
    // Corners are converted one by one, so those of an upright or level line are made to agree
    // exactly and its edges stay straight.
    if (dx == 0.0) { c2[1] = c1[1]; c4[0] = c1[0]; c3[0] = c2[0]; c3[1] = c4[1]; }
    if (dy == 0.0) { c2[0] = c1[0]; c4[1] = c1[1]; c3[1] = c2[1]; c3[0] = c4[0]; }
    // c1 and c2 take the previous c4 and c3, the corners on the same sides; the flag serves for
    // one quadrilateral.
    if (o.joined) {
        c1[0] = o.c4[0]; c1[1] = o.c4[1];
        c2[0] = o.c3[0]; c2[1] = o.c3[1];
        o.joined = false;
    }
    std::int32_t* w = o.words + o.cursor;
    const std::int32_t quad[15] = {193, c1[0], c1[1], 129, c2[0], c2[1], 129, c3[0], c3[1], 129, c4[0], c4[1],
                                   129, c1[0], c1[1]};
    std::copy(quad, quad + 15, w);
    o.c3[0] = c3[0]; o.c3[1] = c3[1];
    o.c4[0] = c4[0]; o.c4[1] = c4[1];
    // 15 words are written but 12 counted: the closing point is overwritten by the next
    // quadrilateral.
    o.cursor += 12;
    return 0;
}

int SSR_ssr_CheckQuadList(int words, const std::int32_t* b) {
    if (words <= 0 || words % 12 != 0) return 0;
    for (int i = 0; i < words; i += 12)
        if (b[i] != 193 || b[i + 3] != 129 || b[i + 6] != 129 || b[i + 9] != 129) return 0;
    return 1;
}

// n counts from 1. Returns 0 with the corners, 2 for n = 0 or a position past either limit, and 1
// for a negative n or wrong codes; c is written on success alone. With kOutlineLimit at 1197, the
// highest n is 99.
int SSR_ssr_GetQuad(int n, const std::int32_t* b, int words, std::int32_t c[8]) {
    if (n < 0) return 1;
    const int at = 12 * (n - 1);
    if (n == 0 || at + 12 > kOutlineLimit || at + 12 > words) return 2;
    if (b[at] != 193 || b[at + 3] != 129 || b[at + 6] != 129 || b[at + 9] != 129) return 1;
    const int idx[8] = {1, 2, 4, 5, 7, 8, 10, 11};
    for (int i = 0; i < 8; ++i) c[i] = b[at + idx[i]];
    return 0;
}

// Returns 2 for an empty list, 1 for a malformed or too long one, otherwise the result of the
// fill.
int SSR_ssr_FillWideOutline(int words, const std::int32_t* b) {
    if (words == 0) return 2;
    if (!SSR_ssr_CheckQuadList(words, b)) return 1;
    const int quads = words / 12;
    std::vector<std::int32_t> out;
    auto point = [&](int code, std::int32_t x, std::int32_t y) { out.insert(out.end(), {code, x, y}); };
    if (quads == 1) {
        out.assign(b, b + 12);
        point(129, b[1], b[2]);
        return SSR_ssr_FillPolygon(static_cast<int>(out.size()), out.data());
    }
    auto corner = [&](int q, int k, int xy) { return b[12 * q + 3 * (k - 1) + 1 + xy]; };
    auto mid = [](std::int32_t a, std::int32_t c) { return static_cast<std::int32_t>((a + c) / 2.0 + 0.5); };
    // One contour is traced around the whole strip: across the near end, forward along the c2-c3
    // side, across the far end and back along the c4-c1 side. At each joint the two neighbouring
    // corners are averaged into one, so bends show neither gap nor overlap.
    point(193, corner(0, 1, 0), corner(0, 1, 1));
    point(129, corner(0, 2, 0), corner(0, 2, 1));
    for (int q = 1; q < quads; ++q)
        point(129, mid(corner(q - 1, 3, 0), corner(q, 2, 0)), mid(corner(q - 1, 3, 1), corner(q, 2, 1)));
    point(129, corner(quads - 1, 3, 0), corner(quads - 1, 3, 1));
    point(129, corner(quads - 1, 4, 0), corner(quads - 1, 4, 1));
    for (int q = quads - 1; q >= 1; --q)
        point(129, mid(corner(q - 1, 4, 0), corner(q, 1, 0)), mid(corner(q - 1, 4, 1), corner(q, 1, 1)));
    if (out[out.size() - 2] != out[1] || out[out.size() - 1] != out[2]) point(129, out[1], out[2]);
    if (static_cast<int>(out.size()) > kOutlineLimit) return 1;
    return SSR_ssr_FillPolygon(static_cast<int>(out.size()), out.data());
}

int SSR_ssr_FlushWideOutline(void) {
    OutlineBuffer& o = OUTLINEBUF;
    int rc = 0;
    if (o.cursor > 0) {
        rc = SSR_ssr_FillWideOutline(o.cursor, o.words);
    }
    // Emptied whatever the fill returned, so a refused outline is not tried again.
    o.cursor = 0;
    return rc;
}
