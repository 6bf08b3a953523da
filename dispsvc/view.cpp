// dispsvc/view.cpp — views, display lists and instances.
#include "dispsvc/view.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "dispsvc/circle.h"
#include "dispsvc/conic.h"
#include "dispsvc/dispatch.h"
#include "dispsvc/draw.h"
#include "dispsvc/label.h"
#include "dispsvc/lsr.h"
#include "dispsvc/ifill.h"
#include "dispsvc/pick.h"
#include "dispsvc/seg.h"
#include "dispsvc/services.h"
#include "dispsvc/ssr.h"
#include "dispsvc/sval.h"
#include "platform/kv410lib.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"

// Walks the elements of views and stored lists and hands each to SSR_ssr_DispatchElement.
// Composites and part references enter another view through SSR_ssr_DrawInstance or
// SSR_ssr_DrawPartInstance, which choose the walk by output mode, so walks nest. They share
// DISPCTX, the platform blocks, these levels and the list of views being drawn; an instance saves
// the viewport and traversal state it replaces and puts it back on the way out. Part contours and
// the view symbol are drawn directly from their own data.
ViewLevels VIEWLEVELS{};

namespace {

// The views being drawn, innermost last.
std::vector<std::pair<int, int>> drawing;

// Keeps a view in the list for as long as the object lives. Copying is off because a copy would
// pop a second entry.
struct ActiveView {
    explicit ActiveView(const std::int32_t v[2]) { drawing.push_back({v[0], v[1]}); }
    ~ActiveView() { drawing.pop_back(); }
    ActiveView(const ActiveView&) = delete;
    ActiveView& operator=(const ActiveView&) = delete;
};

int drawOne(const std::int32_t h[2], bool bits) {
    std::int32_t header[20];
    std::int32_t len = 0;
    if (C_mgqry_rtrvhd(h, header, &len) != 0) return 0;
    const int r = SSR_ssr_DispatchElement(h, header, len);
    if (bits) SSR_view_RecordBit(h, r);
    return r;
}

// The caller must undo this with C_mltmi_mistrv(2) and C_mgoper_settrv(saved), as
// SSR_ssr_DrawInstance does at depth 1.
void traversalSetUp(const std::int32_t view[2], bool withClass7, std::int32_t saved[10]) {
    C_mltmi_mistrv(1);
    C_mgoper_gettrv(saved);
    C_mltmi_mitrve(1, view);
    std::int32_t classes[8] = {6, 1, 2, 3, 4, 5, 0, 0};
    if (withClass7) { classes[6] = 7; classes[7] = 8; }
    C_mgoper_sttrvs(classes, 1);
}

}  // namespace

// Call this only between walks: a live ActiveView would afterwards pop an empty list.
void SSR_view_Reset() {
    VIEWLEVELS = ViewLevels{};
    drawing.clear();
}

bool SSR_view_Active(const std::int32_t v[2]) {
    return std::find(drawing.begin(), drawing.end(), std::make_pair(v[0], v[1])) != drawing.end();
}

// Only a result of exactly 1 sets the bit; other results pass 0, and so does draw mode 2 whatever
// the result.
void SSR_view_RecordBit(const std::int32_t h[2], int result) {
    C_mgrpl_setdspb2(result == 1 && DISPCTX.drawMode != 2 ? 1 : 0, h, DISPCTX.viewport);
}

// Draws the view's elements in order and, after each one, the chain linked from its header. The
// current model and three model words are noted first and put back at the end, so that a walk
// further up can go on in its own view.
int SSR_ssr_DrawView(const std::int32_t view[2]) {
    SharedBlocks& b = KV_u02_Blocks();
    const int model = b.MD.currentModel;
    const std::int32_t w5 = b.MODEL.word[5], w6 = b.MODEL.word[6], w21 = b.MODEL.word[21];
    const bool bits = DISPCTX.keepBits != 0;
    const int type = C_mgqry_getgt(view);
    if (type == 3005) {
        C_mgoper_activd(0, view);
        C_mgoper_activv(view);
    } else if (type == 3410) {
        b.MODEL.word[BlockMODEL::kCurrentView] = 0;
        b.MODEL.word[BlockMODEL::kDetailView] = view[1];
        C_mgoper_activd(1, view);
    } else {
        C_mgoper_activd(1, view);
    }
    int any = 0;
    {
        // Entered before the first element, so that an instance inside which refers back to this
        // view is refused.
        ActiveView active(view);
        std::int32_t prev[2] = {0, 0}, next[2];
        for (;;) {
            C_mgqry_nexte(prev, next);
            if (next[1] == 0) break;
            // A walk that does not move on would never end.
            if (next[0] == prev[0] && next[1] <= prev[1]) break;
            prev[0] = next[0];
            prev[1] = next[1];
            // In overlay mode 1, elements of the overlay model are passed over unless all overlays
            // are to be traversed.
            if (b.FKOVY2.word[BlockFKOVY2::kOverlayMode] == 1 && next[0] == b.FKOVY2.word[BlockFKOVY2::kOverlayModel] &&
                !SSR_ssr_TraverseAllOverlays())
                continue;
            std::int32_t header[20];
            std::int32_t len = 0;
            if (C_mgqry_rtrvhd(next, header, &len) != 0) continue;
            int r = SSR_ssr_DispatchElement(next, header, len);
            if (bits) SSR_view_RecordBit(next, r);
            any |= r == 1;
            // The header chain; a chain that leads back to one of its own
            // elements ends there.
            std::set<int> seen{next[1]};
            int link = header[18];
            const int owner = header[8];
            // With 12 linking to 15 and 15 back to 12, element 15 is drawn and the second 12 stops
            // the loop, since insert reports it as already present.
            while (link != 0 && link != owner && seen.insert(link).second) {
                const std::int32_t ch[2] = {next[0], link};
                std::int32_t chd[20];
                // The next link is known only from this header, so a failed read ends the chain,
                // but not the walk.
                if (C_mgqry_rtrvhd(ch, chd, &len) != 0) break;
                r = SSR_ssr_DispatchElement(ch, chd, len);
                if (bits) SSR_view_RecordBit(ch, r);
                any |= r == 1;
                link = chd[18];
            }
        }
    }
    C_mltmi_micrnt(model);
    b.MODEL.word[5] = w5;
    b.MODEL.word[6] = w6;
    b.MODEL.word[21] = w21;
    return any;
}

int SSR_ssr_DrawDisplayList(const std::int32_t h[2]) {
    // Lists can hold lists. Nesting 0 to 10 lets 11 be open at once, and the limit also stops a
    // list that contains itself.
    if (VIEWLEVELS.listNesting > 10) return 0;
    ++VIEWLEVELS.listNesting;
    const int mode = DISPCTX.outputMode;
    const bool bits = (mode == omode::screen || mode == omode::stacked) && DISPCTX.keepBits;
    std::int32_t count = 0;
    int any = 0;
    if (C_mgqry_retrve_l(h, 1, 0, &count) == 0) {
        // Members come in batches of ten, two words each: a count of 23 is asked for as 10, 10 and
        // 3.
        for (int first = 0; first < count; first += 10) {
            std::int32_t members[20];
            const int got = C_meqry_getmem(h, std::min(10, count - first), first, members);
            if (got <= 0) break;
            for (int i = 0; i < got; ++i) any |= drawOne(members + 2 * i, bits) == 1;
        }
    }
    --VIEWLEVELS.listNesting;
    return any;
}

// Draws a view under a transform by changing the window and not the elements: the outer window is
// expressed in the instance's own coordinates. A scale of 0 cannot be inverted, and a view already
// being drawn would recurse, so both give 0.
int SSR_ssr_DrawInstance(const double T[5], const std::int32_t I[4], const std::int32_t V[2]) {
    if (T[4] == 0.0 || SSR_view_Active(V)) return 0;
    DisplayContext& c = DISPCTX;
    SharedBlocks& b = KV_u02_Blocks();
    const ViewportState saved = c.vs;
    const int oldMirror = c.vs.mirrored;
    const int newMirror = I[0] ? !oldMirror : oldMirror;
    // Both cases come down to the outer level being mirrored; the instance's y and sine then
    // change sign.
    const bool flip = (I[0] && newMirror == 0) || (!I[0] && oldMirror == 1);
    const double s = flip ? -T[3] : T[3], y = flip ? -T[1] : T[1];
    // W points into the live window, so all of Wn is worked out before SSR_sval_Window is called.
    const double* W = c.vs.window;
    // Takes off the offset and divides by the scale; the lines below turn the result. A window at
    // (10, 4) with scale 1 and an unturned instance at (2, 0) with scale 2 give 4 and 2, so the
    // new window is at (4, 2) with scale 0.5.
    const double bb = (W[0] - T[0]) / T[4], cc = (W[1] - y) / T[4];
    double Wn[4];
    Wn[0] = T[2] * bb + s * cc;
    Wn[1] = cc * T[2] - bb * s;
    // The products add up to the sine and cosine of the two angles' sum. A cosine of exactly 1
    // means no turn and keeps the angle free of rounding.
    Wn[2] = T[2] == 1.0 ? W[2]
                        : C_func1_atanx(std::sin(W[2]) * T[2] + std::cos(W[2]) * s, T[2] * std::cos(W[2]) - s * std::sin(W[2]));
    Wn[3] = W[3] / T[4];
    const double slotScale = VIEWSLOTS[c.viewport].window[3];
    c.vs.instanceScale = slotScale != 0.0 ? Wn[3] / slotScale : 1.0;
    c.vs.instanceOwnScale = T[4];
    c.vs.instanceAngle = std::atan2(T[3], T[2]);
    c.vs.mirrored = newMirror;
    SSR_sval_Window(Wn);
    SSR_sval_DisplayParam();
    ++b.DITSV.instanceCounter;
    const int depth = c.instanceDepth;
    const int mode = c.outputMode;
    const int savedFill = c.instanceFill;
    // These records are closed below in reverse order, 88 around 55. Depth and fill style go out
    // as characters, so depth 2 is sent as '2'.
    if (mode == omode::plot) {
        c.instanceFill = I[1];
        SSR_services().setBoundInfo(88, 0, '0' + depth);
        if (b.MDFIL.fillBound) SSR_services().setBoundInfo(55, 0, '0' + I[1]);
    }
    std::int32_t trv[10] = {};
    // Just the instance at depth 1 sets up the traversal and restores it; deeper ones use it as it
    // stands.
    if (depth == 1) traversalSetUp(V, mode == omode::stacked, trv);
    const int keep = c.keepBits;
    c.keepBits = 0;
    bool fillHere = false, suppressHere = false;
    if (I[1] != 0) {
        // The outermost filled instance notes its depth, and fillHere makes sure that the same one
        // clears it.
        if (VIEWLEVELS.fillLevel == 0) { VIEWLEVELS.fillLevel = depth; fillHere = true; }
        if (VIEWLEVELS.suppressLevel == 0 && b.KVPF3.nestingWord) { VIEWLEVELS.suppressLevel = depth; suppressHere = true; }
    }
    int r = 0;
    switch (mode) {
    case omode::screen: r = SSR_ssr_DrawView(V); break;
    case omode::pick: r = SSR_pick_TestElement(V); break;
    case omode::plot:
        // While the nesting word is set, members of a filled instance stay out of the plot unless
        // memberOutput is 1. The result is still 1, because the fill below depends on it.
        if (b.MDFIL.memberOutput != 1 && VIEWLEVELS.fillLevel && b.KVPF3.nestingWord) r = 1;
        else r = SSR_ssr_DrawView(V);
        break;
    case omode::stacked: r = SSR_ssr_StackedWalk(V); break;
    default: break;
    }
    if (fillHere) VIEWLEVELS.fillLevel = 0;
    if (suppressHere) VIEWLEVELS.suppressLevel = 0;
    // A level set by this instance has just been cleared, so it can fill itself, while instances
    // inside it were held back. A pick that already returned 1 or -7 skips the fill.
    if (VIEWLEVELS.suppressLevel == 0 && I[1] != 0 &&
        (mode != omode::pick || (r != 1 && r != -7)) && (mode != omode::plot || r == 1)) {
        const std::int32_t own[2] = {V[0], I[2]};
        if (SSR_ssr_DrawInstanceFill(own, I[1], SSR_ssr_LogicalColor(I[3])) == 1) r = 1;
    }
    c.stackFlush = 0;
    if (depth == 1) {
        C_mltmi_mistrv(2);
        C_mgoper_settrv(trv);
    }
    c.keepBits = keep;
    if (mode == omode::plot) {
        if (b.MDFIL.fillBound) SSR_services().setBoundInfo(55, 1, '0' + I[1]);
        SSR_services().setBoundInfo(88, 1, '0' + depth);
        c.instanceFill = savedFill;
    }
    --b.DITSV.instanceCounter;
    c.vs = saved;
    return r;
}

// Finds the view in the table of type 3004. Entries are four words and index is one-based, so
// index 3 reads words 8 to 11 and needs a length of at least 12.
int SSR_ssr_DrawComposite(const std::int32_t h[2], const double T[5], const std::int32_t I[4], int index) {
    std::int32_t table[2];
    std::int32_t entry[4] = {0, 0, 0, 0};
    bool ok = false;
    if (C_meqry_getmdlh(3004, table) == 0 && index >= 1 && C_mgqry_getdleng(table) >= 4 * index &&
        C_mgqry_retrve_l(table, 4, 4 * (index - 1), entry) == 0) {
        const std::int32_t v[2] = {h[0], entry[0]};
        ok = entry[0] != 0 && entry[1] >= 0 && entry[2] > 0 && C_mgqry_ptrchk(v) == 0;
    }
    // Without a usable entry a tag is drawn instead. Its numbers are both 0 if the table or index
    // was refused before the read.
    if (!ok) {
        const std::int32_t numbers[2] = {entry[1], entry[2]};
        return SSR_ssr_DrawSymbolTag(h, numbers);
    }
    const std::int32_t v[2] = {h[0], entry[0]};
    // Raised before the call, because SSR_ssr_DrawInstance reads the depth for its traversal
    // set-up and plot records.
    ++DISPCTX.instanceDepth;
    ++DISPCTX.compositeDepth;
    const int r = SSR_ssr_DrawInstance(T, I, v);
    --DISPCTX.compositeDepth;
    --DISPCTX.instanceDepth;
    return r;
}

// Draws a part reference as a label or through the part's own view. Unlike SSR_ssr_DrawInstance it
// applies no transform and adds no fill: the view is drawn under the window as it stands.
int SSR_ssr_DrawPartInstance(const std::int32_t h[2], const std::int32_t header[20]) {
    if (header[4] != 0 || C_meqry_getnbxb(h) != 0) {
        // Shown as a label: a diamond with the reference index, else, for a
        // library part, a star with its library name or a crossed circle.
        const int mode = DISPCTX.outputMode;
        if (C_mgqry_getpshob(h) != 0 || (mode == omode::pick && DISPCTX.pick.option != 0)) return 0;
        if (mode == omode::stacked) return 0;
        KvRefIndex ref{};
        if (C_parts_gtrefidx(h, &ref) == 0) return SSR_ssr_DrawPartRefLabel(h);
        if (header[4] == 0) return 0;
        char name[8];
        return C_parts_gtlibnam(h, name) == 0 ? SSR_ssr_DrawLibraryPartLabel(h) : SSR_ssr_DrawPartIdLabel(h);
    }
    const std::int32_t V[2] = {h[0], C_meqry_getpahdr(h)};
    if (V[1] == 0 || SSR_view_Active(V)) return 0;
    DisplayContext& c = DISPCTX;
    SharedBlocks& b = KV_u02_Blocks();
    ++b.DITSV.instanceCounter;
    const int depth = c.instanceDepth, mode = c.outputMode;
    const int savedFill = c.instanceFill;
    if (mode == omode::plot) {
        c.instanceFill = 0;
        SSR_services().setBoundInfo(88, 0, '0' + depth);
    }
    std::int32_t trv[10] = {};
    if (depth == 1) {
        C_mltmi_mistrv(1);
        C_mgoper_gettrv(trv);
        C_mltmi_mitrve(1, V);
        const std::int32_t classes[8] = {6, 1, 2, 3, 4, 5, 8, 0};
        C_mgoper_sttrvs(classes, 1);
    }
    int r = 0;
    if (mode == omode::pick) r = SSR_pick_TestElement(V);
    else if (mode == omode::stacked) r = SSR_ssr_StackedWalk(V);
    else r = SSR_ssr_DrawView(V);
    if (depth == 1) {
        C_mltmi_mistrv(2);
        C_mgoper_settrv(trv);
    }
    if (mode == omode::plot) {
        SSR_services().setBoundInfo(88, 1, '0' + depth);
        c.instanceFill = savedFill;
    }
    --b.DITSV.instanceCounter;
    return r;
}

// Word 0 is the number of contours. The low 16 bits of a contour's first word give its length,
// that word included, so a contour at 1 with length 13 puts the next at 14. With n 0 all are
// drawn, otherwise contour n, joined by the others if C_parts_gtcontsh() is nonzero.
int SSR_ssr_DrawPartsContour(const std::int32_t h[2], int n) {
    std::int32_t count = 0;
    if (C_mgqry_retrve_l(h, 1, 0, &count) != 0 || count < n) return 0;
    DISPCTX.lineType = 19;
    const int length = C_mgqry_getdleng(h);
    int any = 0;
    int pos = 1;
    for (int i = 1; i <= count && pos < length; ++i) {
        std::int32_t head = 0;
        if (C_mgqry_retrve_l(h, 1, pos, &head) != 0) break;
        const int len = head & 0xffff;
        if (len < 1) break;
        if (n == 0 || n == i || C_parts_gtcontsh()) {
            // Contour n stands out with 121; with n 0 no contour matches and all get 120.
            if (DISPCTX.drawMode == 0) SSR_lsr_SetColor(i == n ? 121 : 120);
            if (SSR_ssr_DrawContourSegments(h, pos) == 1) {
                any = 1;
                if (DISPCTX.outputMode == omode::pick) {
                    DISPCTX.pick.detail = i;
                    break;
                }
            }
        }
        pos += len;
    }
    return any;
}

// Steps through the segments by their size in words. A segment that cannot be measured ends the
// walk, but what was drawn before it still counts.
int SSR_ssr_DrawContourSegments(const std::int32_t h[2], int position) {
    std::int32_t head = 0;
    if (C_mgqry_retrve_l(h, 1, position, &head) != 0) return 0;
    const int end = position + (head & 0xffff);
    int any = 0;
    for (int pos = position + 1; pos < end;) {
        std::int32_t w = 0;
        if (C_mgqry_retrve_l(h, 1, pos, &w) != 0) break;
        // Unsigned, so that a set top bit does not fill the type with ones.
        const int type = static_cast<std::uint32_t>(w) >> 16;
        int size = 0;
        if (type == 2 || type == 3) {
            double d[5];
            if (C_mgqry_retrve(h, 5, pos + 2, d) != 0) break;
            any |= (type == 2 ? SSR_ssr_DrawLine(d) : SSR_ssr_DrawCircle(d)) == 1;
            // Two leading words and five numbers of two words each.
            size = 12;
        } else if (type == 15) {
            std::int32_t n = 0;
            // Checked against the rest of the contour before n sets the size of the vector.
            if (C_mgqry_retrve_l(h, 1, pos + 1, &n) != 0 || n < 1 || n > end - pos) break;
            // The conic's data follow its count word: n - 1 words.
            const int kind = w & 0xffff;
            std::vector<std::int32_t> data(static_cast<std::size_t>(n - 1));
            static ConicData conic;
            if (kind <= conicsub::single && n > 1 && C_mgqry_retrve_l(h, n - 1, pos + 2, data.data()) == 0 &&
                SSR_conic_Read(h[0], kind, data.data(), n - 1, conic))
                any |= SSR_ssr_DrawConicBySubtype(kind, conic.baseKind, conic.head, conic.list.data(), conic.length) == 1;
            size = n + 2;
        } else if (type == 21) {
            double v = 0.0;
            // The negated test refuses NaN too, and the upper limit keeps the size within an int.
            if (C_mgqry_retrve(h, 1, pos + 2, &v) != 0 || !(v >= 0.0) || v > 1e6) break;
            // A count of 3 gives 16 words: two leading, two for the count itself and four for each
            // point.
            size = static_cast<int>(v) * 4 + 4;
            std::vector<std::int32_t> data(static_cast<std::size_t>(size - 2));
            int n = 0;
            static std::vector<double> points;
            if (C_mgqry_retrve_l(h, size - 2, pos + 2, data.data()) == 0 &&
                SSR_circle_ReadType21(data.data(), size - 2, n, points))
                any |= SSR_ssr_DrawType21(n, points.data()) == 1;
        } else {
            break;   // a segment of another type has no length to step over
        }
        pos += size;
    }
    return any;
}

// Draws two arrows from (x, y), one along (c, s) and one a quarter turn on. Each has a shaft of 30
// and a triangular head with its tip at 35, in multiples of mmUnits.
int SSR_ssr_DrawViewSymbol(const double v[4]) {
    const double x = v[0], y = v[1], c = v[2], s = v[3];
    const double a = DISPCTX.vs.mmUnits;
    int any = 0;
    auto seg = [&](double x1, double y1, double x2, double y2) {
        const double p[2] = {x1, y1}, q[2] = {x2, y2};
        any |= SSR_ssr_OutputSegment(p, q);
    };
    seg(x, y, x + 30 * a * c, y + 30 * a * s);
    seg(x, y, x - 30 * a * s, y + 30 * a * c);
    // The head's corners lie 2.5 to each side of the shaft's end. From (0, 0) with c 1, s 0 and a
    // 1 they are (30, 2.5) and (30, -2.5), with the tip at (35, 0).
    const double Px = x + 30 * a * c - 2.5 * a * s, Py = y + 30 * a * s + 2.5 * a * c;
    const double P2x = Px + 5 * a * s, P2y = Py - 5 * a * c;
    const double tx = x + 35 * a * c, ty = y + 35 * a * s;
    seg(Px, Py, P2x, P2y);
    seg(Px, Py, tx, ty);
    seg(P2x, P2y, tx, ty);
    // The second head in the same example has corners (-2.5, 30) and (2.5, 30) and its tip at (0,
    // 35).
    const double Qx = x - 30 * a * s - 2.5 * a * c, Qy = y + 30 * a * c - 2.5 * a * s;
    const double Q2x = Qx + 5 * a * c, Q2y = Qy + 5 * a * s;
    const double ux = x - 35 * a * s, uy = y + 35 * a * c;
    seg(Qx, Qy, Q2x, Q2y);
    seg(Qx, Qy, ux, uy);
    seg(Q2x, Q2y, ux, uy);
    return any;
}
