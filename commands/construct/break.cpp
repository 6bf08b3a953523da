// commands/construct/break.cpp — breaking a line, arc or curve in two around a position, with
// undo and redo.
#include "commands/construct/break.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "commands/construct/cmd.h"
#include "commands/construct/geom_extent.h"
#include "commands/construct/pts.h"
#include "commands/construct/restore.h"
#include "commands/construct/trim.h"
#include "display/draw.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/geom.h"
#include "store/model.h"
#include "store/payload.h"
#include "store/sel.h"
#include "store/tol.h"
#include "store/view.h"

namespace pl = ms::payload;

namespace {

constexpr double kTurn = 2 * std::numbers::pi;
// The gap half-width in units of the window's scale (times the drawing
// unit); with no window the scale counts as 1.
constexpr double kGapFactor = 2.0;
// An arc whose angles differ by less than this is a full circle.
constexpr double kFullCircleAngle = 1e-5;

// The last break: the unbroken range, and the pieces' ranges once undone.
struct BreakState {
    ElementHandle element;
    float whole[2] = {};
    float first[2] = {}, second[2] = {};  // element's and copy's ranges
    std::int16_t type = 0;
    // A curve's: the unbroken range and the pieces' ranges, {first segment,
    // start, last segment, end} each.
    float wholeCurve[4] = {}, firstCurve[4] = {}, secondCurve[4] = {};
    // Attribute word 5 (the colour) of the unbroken element, which its copy
    // takes: the element's own, or the picked one's for a line of subtype 2
    // or 3 (a line that the picked annotation draws).
    std::int16_t colour = 0;
};
BreakState g_break;

void Draw(int op, const ElementHandle& h) {
    std::int16_t drawn = 0;
    CON_cmd_SelectGraphics();
    DSP_draw_Element(5, op, h, drawn);
}

double GapHalfWidth() {
    double w = 0, h = 0, scale = 0, centre[2] = {};
    MS_view_GetWindowScale(w, h, scale, centre);
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    return double{DrawingScale} * scale * kGapFactor;
}

void WriteRange(const ElementHandle& h, const float* r) {
    pl::write(h, pl::info(h).len, 3, 2, r);
    Status st = 0;
    MS_geom_NormalizeElement(h, st);
}

// A copy of h whose attribute word 5 is colour (the store may have given a
// new element the colour for new elements).
Status Copy(const ElementHandle& h, std::int16_t colour, ElementHandle& copy) {
    std::uint16_t serial = 0;
    Status err = 0;
    MS_elem_DuplicateElement(h, serial, copy, err);
    if (err != 0 || copy.number == 0) {
        copy = {};
        return 2;
    }
    MS_elem_AttrWords(2, copy, 1, 5, &colour);
    MS_cont_CommitOrRollback(1);
    return 0;
}

// The colour a break's copy takes from h as picked.
std::int16_t ColourFor(const ElementHandle& picked, const ElementHandle& h) {
    const pl::Info e = pl::info(h);
    const ElementHandle& from =
        e.type == etype::line && (e.subtype == 2 || e.subtype == 3) && picked.number != 0 ? picked : h;
    std::int16_t colour = 0;
    MS_elem_AttrWords(0, from, 1, 5, &colour);
    return colour;
}

// The two ranges of a break of h at position: element's then copy's.
// mode 2 moves the gap within the unbroken range of the last break.
Status Ranges(std::int16_t mode, const ElementHandle& h, const float* position, float* el, float* cp) {
    const pl::Info e = pl::info(h);
    float v[5] = {};
    if (!pl::readShape(h, 5, v)) return 1;
    const double g = GapHalfWidth();
    if (mode != 2) {
        g_break.whole[0] = v[3];
        g_break.whole[1] = v[4];
    }
    const double r0 = g_break.whole[0], r1 = g_break.whole[1];
    if (e.type == etype::line) {
        float foot[2] = {};
        MS_geom_ProjectPointOnLine(position, v, foot);
        const double l = CON_geom_LineParameter(foot, v);
        const bool inside = mode == 2 ? l - g > r0 && l + g < r1 : l - g >= r0 && l + g <= r1;
        if (!inside) return 1;
        // The copy holds the part before the gap, the element the part after.
        cp[0] = static_cast<float>(r0);
        cp[1] = static_cast<float>(l - g);
        el[0] = static_cast<float>(l + g);
        el[1] = static_cast<float>(r1);
        return 0;
    }
    // An arc: angles in doubles, normalised by whole turns at once.
    if (!(v[2] > 0)) return 1;
    const double phi0 = std::atan2(double{position[1]} - v[1], double{position[0]} - v[0]);
    const double d = g / v[2];
    double a0 = std::fmod(r0, kTurn);
    if (a0 < 0) a0 += kTurn;
    double a1 = a0 + (r1 - r0);
    if (a1 - a0 > kTurn) a1 = a0 + std::fmod(a1 - a0, kTurn);
    const bool full = std::fabs(a1 - a0) < kFullCircleAngle || std::fabs(a1 - a0 - kTurn) < kFullCircleAngle;
    double phi = std::fmod(phi0 - a0, kTurn);
    if (phi < 0) phi += kTurn;
    phi += a0;
    if (full) {
        // The seam goes opposite the gap.
        a0 = phi - kTurn / 2;
        a1 = phi + kTurn / 2;
    }
    if (!(phi - d > a0) || !(phi + d < a1)) return 1;
    // The element holds the part before the gap, the copy the part after.
    el[0] = static_cast<float>(a0);
    el[1] = static_cast<float>(phi - d);
    cp[0] = static_cast<float>(phi + d);
    cp[1] = static_cast<float>(a1);
    return 0;
}

bool Before(float sa, float ta, float sb, float tb) { return sa < sb || (sa == sb && ta < tb); }

void WriteCurve(const ElementHandle& h, const float* r) {
    std::int16_t n = 0, f = 0, l = 0;
    float s0 = 0, s1 = 0, extra = 0;
    MS_geom_GetSplineInfo(h, n, f, s0, l, s1, extra);
    CON_trim_WriteCurveRange(h, static_cast<std::int16_t>(r[0]), r[1], static_cast<std::int16_t>(r[2]), r[3], extra);
}

// A curve: the element keeps its range up to the gap's length before the
// position's nearest point, the copy the rest from that point.
Status BreakCurve(std::int16_t mode, const ElementHandle& h, ElementHandle& copy, const float* position) {
    const pl::Info e = pl::info(h);
    if (e.subtype == 2) return 1;  // a curve through another's piece is not copied
    std::int16_t n = 0, f = 0, l = 0;
    float s0 = 0, s1 = 0, extra = 0;
    MS_geom_GetSplineInfo(h, n, f, s0, l, s1, extra);
    if (n <= 0) return 1;
    float whole[4] = {static_cast<float>(f), s0, static_cast<float>(l), s1};
    if (mode == 2) std::copy(g_break.wholeCurve, g_break.wholeCurve + 4, whole);
    float p[2] = {}, tan[2] = {};
    std::int16_t k = 0, b = 0;
    float t = 0, u = 0;
    Status st = 0;
    MS_geom_NearestPointOnCarrier(position, h, position, p, tan, k, t, st);
    if (st != 0) return 1;
    CON_pts_PositionAtLength(-1, h, k, static_cast<float>(GapHalfWidth()), t, e.subtype == 1 ? 1 : 0, b, u, st);
    if (st != 0) return 1;
    if (!Before(whole[0], whole[1], b, u) || !Before(k, t, whole[2], whole[3]) || !Before(b, u, k, t)) return 1;
    if (mode != 2) {
        g_break.colour = ColourFor(h, h);
        const Status c = Copy(h, g_break.colour, copy);
        if (c != 0) return c;
        std::copy(whole, whole + 4, g_break.wholeCurve);
        g_break.element = h;
        g_break.type = e.type;
    }
    const float el[4] = {whole[0], whole[1], static_cast<float>(b), u};
    const float cp[4] = {static_cast<float>(k), t, whole[2], whole[3]};
    Draw(1, h);
    if (mode == 2) Draw(1, copy);
    WriteCurve(h, el);
    WriteCurve(copy, cp);
    Draw(0, h);
    Draw(0, copy);
    return 0;
}

Status Break(std::int16_t mode, const ElementHandle& picked, const ElementHandle& h, ElementHandle& copy,
             const float* position) {
    const pl::Info e = pl::info(h);
    if (e.type == etype::conic && mode != 3) {
        if (mode == 2 && (copy.number == 0 || !(g_break.element == h))) return 1;
        return BreakCurve(mode, h, copy, position);
    }
    if (e.type != etype::line && e.type != etype::circle) return 1;
    if (mode == 2 && (copy.number == 0 || !(g_break.element == h))) return 1;
    const float whole[2] = {g_break.whole[0], g_break.whole[1]};
    float el[2] = {}, cp[2] = {};
    const Status s = Ranges(mode, h, position, el, cp);
    if (s != 0) {
        if (mode != 2) {
            g_break.whole[0] = whole[0];
            g_break.whole[1] = whole[1];
        }
        return s;
    }
    if (mode != 2) {
        if (mode == 1) {
            CONCUT.savedStart = g_break.whole[0];
            CONCUT.savedEnd = g_break.whole[1];
        }
        g_break.colour = ColourFor(picked, h);
        const Status c = Copy(h, g_break.colour, copy);
        if (c != 0) return c;
        g_break.element = h;
        g_break.type = e.type;
    }
    Draw(1, h);
    if (mode == 2) Draw(1, copy);
    WriteRange(h, el);
    WriteRange(copy, cp);
    Draw(0, h);
    Draw(0, copy);
    return 0;
}

// Undo (a copy present) or redo of the last break.
Status UndoRedo(const ElementHandle& h, ElementHandle& copy) {
    if (!(g_break.element == h)) return 1;
    const pl::Info e = pl::info(h);
    if (e.type == etype::conic) {
        std::int16_t n = 0, f = 0, l = 0;
        float s0 = 0, s1 = 0, extra = 0;
        if (copy.number != 0) {
            MS_geom_GetSplineInfo(h, n, f, s0, l, s1, extra);
            const float a[4] = {static_cast<float>(f), s0, static_cast<float>(l), s1};
            MS_geom_GetSplineInfo(copy, n, f, s0, l, s1, extra);
            const float b[4] = {static_cast<float>(f), s0, static_cast<float>(l), s1};
            std::copy(a, a + 4, g_break.firstCurve);
            std::copy(b, b + 4, g_break.secondCurve);
            Draw(1, h);
            Draw(1, copy);
            WriteCurve(h, g_break.wholeCurve);
            MS_elem_AttrWords(2, h, 1, 5, &g_break.colour);
            MS_cont_CommitOrRollback(1);
            Status st = 0;
            MS_elem_DeleteElement(copy, st);
            copy = {};
            Draw(0, h);
            return 0;
        }
        const Status c = Copy(h, g_break.colour, copy);
        if (c != 0) return c;
        Draw(1, h);
        WriteCurve(h, g_break.firstCurve);
        WriteCurve(copy, g_break.secondCurve);
        Draw(0, h);
        Draw(0, copy);
        return 0;
    }
    if (e.type != etype::line && e.type != etype::circle) return 1;
    if (copy.number != 0) {
        if (!pl::readFinite(h, 3, 2, g_break.first) || !pl::readFinite(copy, 3, 2, g_break.second)) return 1;
        Draw(1, h);
        Draw(1, copy);
        WriteRange(h, g_break.whole);
        MS_elem_AttrWords(2, h, 1, 5, &g_break.colour);
        MS_cont_CommitOrRollback(1);
        Status st = 0;
        MS_elem_DeleteElement(copy, st);
        copy = {};
        Draw(0, h);
        return 0;
    }
    const Status c = Copy(h, g_break.colour, copy);
    if (c != 0) return c;
    Draw(1, h);
    WriteRange(h, g_break.first);
    WriteRange(copy, g_break.second);
    Draw(0, h);
    Draw(0, copy);
    return 0;
}

}  // namespace

void CON_break_AtPosition(const ElementHandle& picked, std::int16_t mode, ElementHandle& element, ElementHandle& copy,
                          const float* position, Status& status) {
    if (mode == 3) {
        ElementHandle restart, h;
        for (MS_sel_NextSelected(restart, h); h.number != 0; restart = h, MS_sel_NextSelected(restart, h)) {
            if (pl::info(h).type != etype::line || MS_model_IsWriteProtected(h.model) != 0) continue;
            float start[2] = {}, end[2] = {}, ts[2] = {}, te[2] = {};
            Status st = 0;
            MS_geom_GetEndGeometry(h, start, end, ts, te, st);
            if (st != 0) continue;
            float box[4] = {start[0], start[1], 0, 0};
            std::int16_t which = 0;
            CON_geom_VisibleExtent(h, which, box);
            if (which == 0) {
                box[0] = start[0];
                box[1] = start[1];
                box[2] = end[0];
                box[3] = end[1];
            }
            const float mid[2] = {(box[0] + box[2]) / 2, (box[1] + box[3]) / 2};
            ElementHandle piece;
            if (Break(3, h, h, piece, mid) == 100) break;
        }
        MS_sel_ClearSelection();
        CONTRIM.selection = 0;
        status = 0;
        return;
    }
    if (element.number == 0 || MS_model_IsWriteProtected(element.model) != 0) {
        status = 1;
        return;
    }
    if (mode == 1) {
        copy = {};
        status = Break(1, picked, element, copy, position);
        if (status == 0) {
            MS_elem_SetMarkFlag(4, element);
            MS_elem_SetMarkFlag(4, copy);
        }
        return;
    }
    if (mode == 2) {
        status = Break(2, picked, element, copy, position);
        return;
    }
    if (mode == 4) {
        status = UndoRedo(element, copy);
        return;
    }
    status = 1;
}
