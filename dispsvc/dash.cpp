// dispsvc/dash.cpp — dash pattern walking.
//
// A pattern whose lengths sum to nothing (a row of count 0, or only zero
// lengths) would never advance: such a walk draws its geometry solid instead.
#include "dispsvc/dash.h"

#include <cmath>
#include <numbers>

#include "dispsvc/arc.h"
#include "dispsvc/buf.h"
#include "dispsvc/misc.h"
#include "dispsvc/scnt.h"
#include "dispsvc/sval.h"
#include "platform/kv410u02.h"

namespace {

// Splits segments and arcs into dashes and hands the drawn pieces to the screen or wide-outline
// drawers. A setup function first fills a DashState from a style row: scaled lengths, width, and
// the entry (index) and distance into it (offset) where the pattern begins. A walk then steps
// through the entries, drawing those with an even index and skipping the odd ones. The segment
// walks leave index and offset at the point reached, so calling them in path order with one state
// continues the pattern.
constexpr double kTwoPi = 2 * std::numbers::pi;

// The state has ten length slots, so a larger count is refused. Count 0 passes here and is later
// drawn solid.
bool rowUsable(const LineStyleRow& r) { return r.count >= 0 && r.count <= 10; }

double total(const DashState& s) {
    double t = 0.0;
    for (int i = 0; i < s.count && i < 10; ++i) t += s.length[i];
    return t;
}

// A state that has nothing to walk.
bool endless(const DashState& s) { return s.count <= 0 || s.count > 10 || !(total(s) > 0.0); }

// Expects phase within one pattern length. With lengths 4, 2 and phase 5, the first entry ends at
// 4, so the walk starts in entry 1 at offset 1. If rounding lets no entry match, the start of the
// pattern stands.
void placePhase(DashState& s, double phase) {
    double acc = 0.0;
    s.index = 0;
    s.offset = 0.0;
    for (int i = 0; i < s.count; ++i) {
        if (acc + s.length[i] >= phase) {
            s.index = i;
            s.offset = phase - acc;
            return;
        }
        acc += s.length[i];
    }
}

}  // namespace

// Axis-parallel input gets exact unit components without a square root. Coincident points take the
// first branch and give direction (0, 1) with length 0, so nothing divides by zero.
void SSR_misc_UnitDirection(const double p1[2], const double p2[2], double* ux, double* uy, double* len) {
    const double dx = p2[0] - p1[0], dy = p2[1] - p1[1];
    if (dx == 0.0) {
        *ux = 0.0;
        *uy = dy >= 0.0 ? 1.0 : -1.0;
        *len = std::fabs(dy);
    } else if (dy == 0.0) {
        *ux = dx > 0.0 ? 1.0 : -1.0;
        *uy = 0.0;
        *len = std::fabs(dx);
    } else {
        *len = std::sqrt(dx * dx + dy * dy);
        *ux = dx / *len;
        *uy = dy / *len;
    }
}

// Starts the pattern at its beginning, with no anchor. Returns 1 and leaves the state untouched
// when the row is unusable.
int SSR_ssr_ResetDashState(int style, DashState* s) {
    const LineStyleRow& row = SSR_sinit_StyleRow(style == 25 ? kSolidStyle : style);
    if (!rowUsable(row)) return 1;
    s->count = row.count;
    for (int i = 0; i < 10; ++i) s->length[i] = row.length[i] * DISPCTX.vs.k;
    s->index = 0;
    s->offset = 0.0;
    s->width = DISPCTX.lineWidth;
    return 0;
}

int SSR_ssr_SetSegmentDashState(int style, const double p1[2], const double p2[2], DashState* s) {
    const LineStyleRow& row = SSR_sinit_StyleRow(style);
    if (!rowUsable(row)) return 1;
    const double k = DISPCTX.vs.k;
    s->count = row.count;
    for (int i = 0; i < 10; ++i) s->length[i] = row.length[i] * k;
    s->index = 0;
    s->offset = 0.0;
    s->width = DISPCTX.lineWidth;
    const double S = total(*s);
    // A zero sum would make the fmod below yield NaN. The state is already complete enough for the
    // walk to draw solid.
    if (!(S > 0.0)) return 0;
    double a[2] = {p1[0], p1[1]}, b[2] = {p2[0], p2[1]};
    SSR_misc_ConvertDevPap(a);
    SSR_misc_ConvertDevPap(b);
    double ux, uy, len;
    SSR_misc_UnitDirection(a, b, &ux, &uy, &len);
    // Projecting the start onto the direction ties the pattern to the whole straight line, so
    // collinear pieces of the same direction line up wherever they begin.
    const double c = a[0] * ux + a[1] * uy;
    // With k = 2, row lengths 4, 2 (scaled 8, 4, S = 12), c = 10.5 and no phase or origin, 21 mod
    // 12 is 9: entry 1, offset 1. fmod keeps the sign of its first operand, hence the correction
    // below.
    double phase = std::fmod(k * (c + row.phase - DISPCTX.dashOrigin), S);
    if (phase < 0.0) phase += S;
    placePhase(*s, phase);
    return 0;
}

int SSR_ssr_SetArcDashState(int style, const double arc[5], DashState* s) {
    const LineStyleRow& row = SSR_sinit_StyleRow(style);
    const double r = arc[2];
    if (!rowUsable(row) || !(arc[4] - arc[3] > 0.0) || !(r > 0.0)) return 0;
    if (DISPCTX.dashOrigin < 0.0) DISPCTX.dashOrigin += kTwoPi * r;
    const double k = DISPCTX.vs.k;
    s->count = row.count;
    // Dividing by the radius turns lengths into angles, the unit in which SSR_ssr_DashArc walks.
    for (int i = 0; i < 10; ++i) s->length[i] = row.length[i] * k / r;
    s->index = 0;
    s->offset = 0.0;
    s->width = DISPCTX.lineWidth;
    const double S = total(*s);
    if (!(S > 0.0)) return 0;
    // The start angle within one turn (raised by whole turns: the same as
    // adding 2 pi until it is not negative, however far below 0 it lies).
    double a = std::fmod(arc[3], kTwoPi);
    if (a < 0.0) a += kTwoPi;
    // Adding a full turn to a tiny negative angle can round to exactly 2 pi; this brings it back
    // to 0.
    a = std::fmod(a, kTwoPi);
    double phase = std::fmod(a - DISPCTX.dashOrigin * k / r, S);
    if (phase < 0.0) phase += S;
    placePhase(*s, phase);
    return 0;
}

int SSR_ssr_WalkDashSegment(DashState* s, const double p1[2], const double p2[2]) {
    const int w = static_cast<int>(s->width + 0.5);
    if (endless(*s)) {
        SSR_ssr_DrawScreenSegment(p1, p2, w);
        return 1;
    }
    double ux, uy, L;
    SSR_misc_UnitDirection(p1, p2, &ux, &uy, &L);
    double t = 0.0;
    for (;;) {
        if (s->index >= s->count) s->index = 0;
        const double a[2] = {p1[0] + t * ux, p1[1] + t * uy};
        // t is the distance from p1 to the end of the current entry. The offset shortens just the
        // first entry, as it is zeroed below.
        t += s->length[s->index] - s->offset;
        const bool last = t > L;
        const double b[2] = {last ? p2[0] : p1[0] + t * ux, last ? p2[1] : p1[1] + t * uy};
        if (s->index % 2 == 0) SSR_ssr_DrawScreenSegment(a, b, w);
        s->offset = 0.0;
        if (last) break;
        ++s->index;
    }
    // Keeps how much of the cut entry is used up. With lengths 4, 2 and L = 9, the second dash
    // would end at t = 10, so offset becomes 4 - 1 = 3 and the next segment starts with 1 left to
    // draw.
    s->offset = s->length[s->index] - (t - L);
    return 1;
}

int SSR_ssr_WalkDashPolyline(DashState* s, int count, const double* pts) {
    if (DISPCTX.outputMode == omode::pick) return 1;
    int walked = 0;
    for (int i = 0; i + 1 < count; ++i) walked |= SSR_ssr_WalkDashSegment(s, pts + 2 * i, pts + 2 * i + 2);
    return walked;
}

int SSR_ssr_DashArc(DashState* s, const double arcIn[5]) {
    double arc[5] = {arcIn[0], arcIn[1], arcIn[2], arcIn[3], arcIn[4]};
    if (DISPCTX.outputMode == omode::pick) return 1;
    const double tol = KV_u02_Blocks().UNITS.tolerance;
    // An end more than one turn past the start is lowered by one turn; the tolerance keeps a full
    // circle from collapsing to an empty span.
    if (arc[4] > arc[3] + kTwoPi + tol) arc[4] -= kTwoPi;
    const double span = arc[4] - arc[3];
    if (!(span > 0.0)) return 0;
    const int w = static_cast<int>(s->width + 0.5);
    if (endless(*s)) {
        SSR_ssr_DrawScreenArc(arc, w);
        return 1;
    }
    double t = 0.0;
    for (;;) {
        if (s->index >= s->count) s->index = 0;
        const double from = t;
        t += s->length[s->index] - s->offset;
        const bool last = t > span;
        if (s->index % 2 == 0) {
            const double piece[5] = {arc[0], arc[1], arc[2], arc[3] + from, last ? arc[4] : arc[3] + t};
            SSR_ssr_DrawScreenArc(piece, w);
        }
        s->offset = 0.0;
        if (last) break;
        ++s->index;
    }
    return 1;
}

int SSR_ssr_DashWideSegment(DashState* s, const double p1[2], const double p2[2]) {
    if (endless(*s)) {
        SSR_ssr_AddWideQuad(p1, p2, s->width, 0);
        return 0;
    }
    double ux, uy, L;
    SSR_misc_UnitDirection(p1, p2, &ux, &uy, &L);
    double t = 0.0;
    for (;;) {
        if (s->index >= s->count) s->index = 0;
        const double a[2] = {p1[0] + t * ux, p1[1] + t * uy};
        t += s->length[s->index] - s->offset;
        const bool last = t > L;
        const double b[2] = {last ? p2[0] : p1[0] + t * ux, last ? p2[1] : p1[1] + t * uy};
        if (s->index % 2 == 0) {
            SSR_ssr_AddWideQuad(a, b, s->width, 0);
            // A dash that ends inside the segment is closed off at once. One that reaches p2 stays
            // unflushed, since the carried state may continue it on the next segment.
            if (!last) SSR_ssr_FlushWideOutline();
        }
        s->offset = 0.0;
        if (last) break;
        ++s->index;
    }
    s->offset = s->length[s->index] - (t - L);
    return 0;
}
