// The cut worker of command 7: one end of a line, arc, curve or polyline
// moved to a cut point (at a position, or where a cutting element crosses
// it), the kept side swapped, the change taken back.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "commands/construct/cmd.h"
#include "commands/construct/geom_extent.h"
#include "commands/construct/restore.h"
#include "commands/construct/trim.h"
#include "display/draw.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/note.h"
#include "store/payload.h"
#include "store/sel.h"
#include "store/tol.h"

namespace pl = ms::payload;

namespace {

// The turn added to an arc's end angle so that it comes after the start.
constexpr float kTurn = 6.2831855f;
// The distance a polyline-boundary search starts from.
constexpr double kFarDistance = 1e13;

// The temporary line a label is cut through while the worker runs.
ElementHandle g_temporary;

// Draws (op 0) or erases (op 1) h; while a label is cut through its
// temporary line, the label stands for the line.
void Draw(int op, const ElementHandle& h) {
    Status st = 0;
    const std::int16_t useTemporary = CONCUT.label.number != 0 && h == g_temporary ? 1 : 0;
    CON_trim_DrawTarget(static_cast<std::int16_t>(op), CONCUT.label, useTemporary, g_temporary, h, st);
}

// A position on a curve: segment, then parameter.
struct Pos {
    std::int16_t seg = 0;
    float t = 0;
};
bool Before(const Pos& a, const Pos& b) { return a.seg < b.seg || (a.seg == b.seg && a.t < b.t); }
// The same place: on one segment within the parameter tolerance, or either
// side of the joint of two segments.
bool Same(const Pos& a, const Pos& b) {
    const Pos& lo = Before(a, b) ? a : b;
    const Pos& hi = Before(a, b) ? b : a;
    if (lo.seg == hi.seg) return hi.t - lo.t <= ParameterTolerance;
    return hi.seg == lo.seg + 1 && lo.t >= 1.0f - ParameterTolerance && hi.t <= ParameterTolerance;
}

// A temporary element of type (a point: 2 reals, a line: 5).
struct Temp {
    ElementHandle h;
    ~Temp() {
        if (h.number != 0) {
            Status st = 0;
            MS_elem_DeleteElement(h, st);
        }
    }
    Status Put(std::int16_t type, const float* reals) {
        if (h.number != 0) {
            MS_elem_WriteData(h, type == etype::point ? 2 : 5, 0, reals);
            return 0;
        }
        std::int16_t spec[8] = {type, 0, 0, 0, 0, 0, 0, 0};
        return CON_cmd_StoreReals(spec, type == etype::point ? 2 : 5, reals, h);
    }
};

// The cut point of h: nearest the reference (modes 1, 3) or the crossing
// with the boundary nearest it (modes 2, 4). Status 0, 1 none, 100 full.
Status CutPoint(std::int16_t mode, const ElementHandle& h, const ElementHandle& boundary, const float* ref,
                float* out) {
    Status st = 1;
    if (mode == 1 || mode == 3) {
        Temp point;
        const Status s = point.Put(1, ref);
        if (s != 0) return s == 100 ? 100 : 1;
        MS_geom_IntersectElements(point.h, h, ref, ref, out, st);
        return st == 0 ? 0 : 1;
    }
    if (boundary == h || boundary.number == 0) return 1;
    if (pl::info(boundary).type != etype::polyline) {
        MS_geom_IntersectElements(h, boundary, ref, ref, out, st);
        return st == 0 ? 0 : 1;
    }
    // A polyline boundary, segment by segment: a crossing within a segment
    // is a candidate; beyond its ends only on the first segment and, while
    // nothing within was found, on the last.
    const int n = pl::count(pl::realAt(boundary, 0), 32767) - 1;
    Temp seg;
    double best = kFarDistance;
    bool inside = false, found = false;
    for (int i = 1; i <= n; ++i) {
        float line[5] = {};
        Status err = 0;
        MS_geom_PolylineSegmentLine(boundary, static_cast<std::int16_t>(i), line, err);
        if (err == 2) continue;
        const Status s = seg.Put(2, line);
        if (s != 0) return s == 100 ? 100 : 1;
        float p[2] = {};
        MS_geom_IntersectElements(h, seg.h, ref, ref, p, st);
        if (st != 0) continue;
        const float u = CON_trim_LineParameter(p, line);
        const bool within = u >= line[3] - DistanceTolerance && u <= line[4] + DistanceTolerance;
        if (!within && !(i == 1 || (i == n && !inside))) continue;
        const double d = MS_geom_Distance(p, ref);
        if (within && !inside) best = kFarDistance;  // a crossing within beats one beyond the ends
        if (!within && inside) continue;
        if (d < best) {
            best = d;
            out[0] = p[0];
            out[1] = p[1];
            found = true;
            inside = inside || within;
        }
    }
    return found ? 0 : 1;
}

// The polyline's point count and first or last point's dword.
int PolylineEnd(const ElementHandle& h, std::int16_t side, int& points) {
    points = pl::count(pl::realAt(h, 0), 32767);
    return side == 1 ? 1 : 2 * points - 1;
}

// The side a polyline cut moves: by the segment nearest the pick.
std::int16_t PolylineSide(const ElementHandle& h, const float* pick) {
    std::int16_t e = 0;
    Status err = 0;
    MS_geom_NearestPolylineSegment(h, pick, e, err);
    int points = 0;
    PolylineEnd(h, 1, points);
    const int n = points - 1;
    if (n > 1) {
        if (e <= 1) return 1;
        if (e >= n) return 2;
        return e - 1 >= n - e ? 2 : 1;
    }
    float a[2] = {}, b[2] = {};
    pl::readFinite(h, 1, 2, a);
    pl::readFinite(h, 2 * points - 1, 2, b);
    return MS_geom_Distance(pick, b) <= MS_geom_Distance(pick, a) ? 2 : 1;
}

// The element being cut (a label, not its carrier line).
ElementHandle g_current;
// True when the cut's saved fields are to be written: a single element not
// cut before.
bool Keeps(const ElementHandle&) { return CONCUT.single != 0 && !(CONCUT.saved == g_current); }

// The range of a line or arc cut at d: 0, 2 for a zero-length result.
Status CutLine(const ElementHandle& h, const pl::Info& e, std::int16_t side, const float* cut) {
    float v[5] = {};
    if (!pl::readShape(h, 5, v)) return 1;
    const float d = CON_trim_LineParameter(cut, v);
    float r[2] = {v[3], v[4]};
    if (CONCUT.selection || CONCUT.chain || !CONCUT.single) {
        r[side == 1 ? 0 : 1] = d;
    } else {
        const float fixed = side == 1 ? CONCUT.savedEnd : CONCUT.savedStart;
        r[0] = std::min(d, fixed);
        r[1] = std::max(d, fixed);
    }
    if (std::fabs(double{r[1]} - r[0]) <= 0.0) {
        Draw(0, h);
        return 2;
    }
    Draw(1, h);
    pl::write(h, e.len, 3, 2, r);
    Status st = 0;
    MS_geom_NormalizeElement(h, st);
    if (st != 0) pl::write(h, e.len, 0, 5, v);
    return 0;
}

Status CutArc(const ElementHandle& h, const pl::Info& e, std::int16_t side, const float* cut) {
    float v[5] = {};
    if (!pl::readShape(h, 5, v)) return 1;
    const float a = static_cast<float>(std::atan2(double{cut[1]} - v[1], double{cut[0]} - v[0]));
    float r[2] = {v[3], v[4]};
    r[side == 1 ? 0 : 1] = a;
    if (r[0] >= r[1]) r[1] += kTurn;
    Draw(1, h);
    pl::write(h, e.len, 3, 2, r);
    Status st = 0;
    MS_geom_NormalizeElement(h, st);
    return 0;
}

// Writes a curve's range: a subtype-2 curve directly as four reals.
void WriteRange(const ElementHandle& h, bool direct, const Pos& a, const Pos& b, float extra) {
    if (direct) {
        const float r[4] = {static_cast<float>(a.seg), a.t, static_cast<float>(b.seg), b.t};
        pl::write(h, pl::info(h).len, 0, 4, r);
    } else {
        CON_trim_WriteCurveRange(h, a.seg, a.t, b.seg, b.t, extra);
    }
}

// The subtype that decides a curve's cut: a subtype-2 curve takes that of
// the curve its payload word 10 names.
std::int16_t CurveKind(const ElementHandle& h, const pl::Info& e) {
    if (e.subtype != 2) return e.subtype;
    const float w = pl::realAt(h, 10);
    const ElementHandle piece{h.model, static_cast<std::uint16_t>(pl::count(w, 65535))};
    return piece.number == 0 || piece == h ? 2 : pl::info(piece).subtype;
}

Status CutCurve(const ElementHandle& h, const pl::Info& e, std::int16_t side, const float* cut) {
    std::int16_t n = 0, f = 0, l = 0;
    float s0 = 0, s1 = 0, extra = 0;
    MS_geom_GetSplineInfo(h, n, f, s0, l, s1, extra);
    if (n <= 0) return 1;
    if (Keeps(h)) {
        CONCUT.savedFirst = f;
        CONCUT.savedLast = l;
        CONCUT.savedStart = s0;
        CONCUT.savedEnd = s1;
    }
    float p[2] = {}, tan[2] = {};
    Pos k;
    Status st = 0;
    MS_geom_NearestPointOnCarrier(cut, h, cut, p, tan, k.seg, k.t, st);
    if (st != 0) return CONCUT.selection ? 1 : 2;
    const std::int16_t kind = CurveKind(h, e);
    if (kind == 2) return 0;
    const Pos first{f, s0}, last{l, s1};
    Pos a = first, b = last;
    if (kind == 1) {
        (side == 1 ? a : b) = k;
    } else if (CONCUT.selection || CONCUT.chain || !CONCUT.single) {
        if (side == 1) {
            if (!Before(last, k)) a = k;
            else b = k;
        } else {
            if (Before(k, first)) a = k;
            else b = k;
        }
    } else {
        const Pos fixed = side == 1 ? Pos{CONCUT.savedLast, CONCUT.savedEnd} : Pos{CONCUT.savedFirst, CONCUT.savedStart};
        a = Before(k, fixed) ? k : fixed;
        b = Before(k, fixed) ? fixed : k;
    }
    if (Same(a, b)) {
        if (kind == 1) {
            a = {1, 0.0f};
            b = {4, 1.0f};
        } else if (CONCUT.collapse) {
            a = {1, 0.0f};
            b = {n, 1.0f};
        } else {
            Draw(0, h);
            return 2;  // no length: the curve stays
        }
    }
    Draw(1, h);
    WriteRange(h, e.subtype == 2, a, b, extra);
    return 0;
}

Status CutPolyline(const ElementHandle& h, const pl::Info& e, std::int16_t side, const float* cut) {
    int points = 0;
    const int at = PolylineEnd(h, side, points);
    if (points < 2 || !pl::fits(e.len, at, 2)) return 1;
    float old[2] = {};
    if (!pl::readFinite(h, at, 2, old)) return 1;
    if (Keeps(h)) {
        CONCUT.savedPoint[0] = old[0];
        CONCUT.savedPoint[1] = old[1];
    }
    Draw(1, h);
    pl::write(h, e.len, at, 2, cut);
    return 0;
}

// A label that is cut through a line between its ends (3018 subtype 4).
bool IsCutLabel(const ElementHandle& h) {
    const pl::Info e = pl::info(h);
    return e.type == etype::label && e.subtype == 4;
}

// Puts a label's temporary line in its place: h names the line to work on
// (element itself for anything else). 0, 1 no line, 100 the store is full.
Status TakeLabel(const ElementHandle& element, ElementHandle& h) {
    h = element;
    CONCUT.label = {};
    if (!IsCutLabel(element)) return 0;
    std::int16_t type = 0, subtype = 0, useTemporary = 0;
    Status st = 0;
    CON_trim_LabelAsLine(g_temporary, element, type, subtype, useTemporary, st);
    if (st != 0) return st == 100 ? 100 : 1;
    CONCUT.label = element;
    h = g_temporary;
    return 0;
}

// Rewrites the label from its temporary line (when the change was made) and
// releases the line: 0, or 2 when the label could not be rewritten.
Status GiveLabel(Status s) {
    if (CONCUT.label.number == 0) return s;
    Status us = 0;
    if (s == 0) {
        CON_trim_UpdateLabel(g_temporary, CONCUT.label, us);
    } else {
        Status st = 0;
        MS_elem_DeleteElement(g_temporary, st);
        g_temporary = {};
    }
    CONCUT.label = {};
    return s == 0 && us != 0 ? 2 : s;
}

// One element cut (modes 1 to 4). side in-out.
Status CutOne(std::int16_t mode, ElementHandle& element, const ElementHandle& boundary, const float* ref,
              std::int16_t& side, const float* pick) {
    g_current = element;
    ElementHandle h;
    if (const Status ts = TakeLabel(element, h); ts != 0) return ts;
    const pl::Info e = pl::info(h);
    float cut[2] = {};
    Status s = 0;
    if (e.type != etype::line && e.type != etype::circle && e.type != etype::conic && e.type != etype::polyline) {
        s = 2;
    } else {
        s = CutPoint(mode, h, boundary, ref, cut);
    }
    if (s == 0) {
        if (e.type == etype::polyline && !CONCUT.selection) side = PolylineSide(h, pick);
        if ((side != 1 && side != 2) || CONCUT.selection || CONCUT.chain) {
            float box[4] = {cut[0], cut[1], 0, 0};
            std::int16_t which = 0;
            CON_geom_VisibleExtent(h, which, box);
            side = which == 1 ? 1 : 2;
        }
        if (Keeps(h) && (e.type == etype::line || e.type == etype::circle)) {
            float r[2] = {};
            pl::readFinite(h, 3, 2, r);
            CONCUT.savedStart = r[0];
            CONCUT.savedEnd = r[1];
        }
        switch (e.type) {
        case etype::line: s = CutLine(h, e, side, cut); break;
        case etype::circle: s = CutArc(h, e, side, cut); break;
        case etype::conic: s = CutCurve(h, e, side, cut); break;
        default: s = CutPolyline(h, e, side, cut); break;
        }
        if (s == 0 && CONCUT.single) {
            CONCUT.saved = element;
            CONCUT.flipTaken = 0;
        }
        CONCUT.cutPoint[0] = cut[0];
        CONCUT.cutPoint[1] = cut[1];
    }
    s = GiveLabel(s);
    if (s == 0) {
        Draw(0, element);
        if (CONCUT.single) MS_elem_SetMarkFlag(4, element);
    }
    return s;
}

// Mode 5: the kept side swapped for the element last cut.
Status Swap(const ElementHandle& h, std::int16_t& side) {
    const pl::Info e = pl::info(h);
    if (side != 1 && side != 2) return 2;
    if (e.type == etype::line) {
        float r[2] = {};
        if (!pl::readFinite(h, 3, 2, r)) return 1;
        if (!CONCUT.flipTaken) {
            CONCUT.flip = side == 1 ? r[0] : r[1];  // the end the cut moved
            CONCUT.flipTaken = 1;
        }
        const float own = side == 1 ? CONCUT.savedStart : CONCUT.savedEnd;
        if (own != CONCUT.flip) {
            const float n[2] = {std::min(own, CONCUT.flip), std::max(own, CONCUT.flip)};
            Draw(1, h);
            pl::write(h, e.len, 3, 2, n);
        }
    } else if (e.type == etype::circle) {
        float r[2] = {};
        if (!pl::readFinite(h, 3, 2, r)) return 1;
        const float n[2] = {r[1], r[0] + kTurn};
        Draw(1, h);
        pl::write(h, e.len, 3, 2, n);
        Status st = 0;
        MS_geom_NormalizeElement(h, st);
    } else if (e.type == etype::conic && CurveKind(h, e) != 1) {
        std::int16_t n = 0, f = 0, l = 0;
        float s0 = 0, s1 = 0, extra = 0;
        MS_geom_GetSplineInfo(h, n, f, s0, l, s1, extra);
        if (n <= 0) return 1;
        const Pos savedStart{CONCUT.savedFirst, CONCUT.savedStart}, savedEnd{CONCUT.savedLast, CONCUT.savedEnd};
        if (!CONCUT.flipTaken) {
            // The curve's current end, unless that is where the other end
            // was saved: then its current start.
            const Pos other = side == 1 ? savedEnd : savedStart;
            const Pos end{l, s1}, start{f, s0};
            const Pos flip = Same(end, other) ? start : end;
            CONCUT.flipSegment = flip.seg;
            CONCUT.flip = flip.t;
            CONCUT.flipTaken = 1;
        }
        const Pos flip{CONCUT.flipSegment, CONCUT.flip};
        const Pos own = side == 1 ? savedStart : savedEnd;
        Pos a = Before(flip, own) ? flip : own, b = Before(flip, own) ? own : flip;
        // No length, or the saved range reversed: the saved range itself.
        if (Same(a, b) || (Same(a, savedEnd) && Same(b, savedStart))) {
            a = savedStart;
            b = savedEnd;
        }
        Draw(1, h);
        WriteRange(h, e.subtype == 2, a, b, extra);
    } else if (e.type == etype::polyline) {
        int points = 0;
        const int at = PolylineEnd(h, side, points);
        float cur[2] = {};
        if (points < 2 || !pl::readFinite(h, at, 2, cur)) return 1;
        Draw(1, h);
        pl::write(h, e.len, at, 2, CONCUT.savedPoint);
        CONCUT.savedPoint[0] = cur[0];
        CONCUT.savedPoint[1] = cur[1];
    } else {
        return 2;
    }
    Draw(0, h);
    side = side == 1 ? 2 : 1;
    return 0;
}

// Modes 6 and 10: the saved range written back.
Status Undo(std::int16_t mode, ElementHandle& element, std::int16_t side) {
    ElementHandle h;
    if (const Status ts = TakeLabel(element, h); ts != 0) return ts;
    const pl::Info e = pl::info(h);
    Status s = 0;
    if (e.type == etype::line || e.type == etype::circle) {
        const float r[2] = {CONCUT.savedStart, CONCUT.savedEnd};
        Draw(1, h);
        pl::write(h, e.len, 3, 2, r);
        Status st = 0;
        if (mode == 10) MS_geom_NormalizeElement(h, st);
    } else if (e.type == etype::conic) {
        std::int16_t n = 0, f = 0, l = 0;
        float s0 = 0, s1 = 0, extra = 0;
        MS_geom_GetSplineInfo(h, n, f, s0, l, s1, extra);
        Draw(1, h);
        const Pos savedStart{CONCUT.savedFirst, CONCUT.savedStart}, savedEnd{CONCUT.savedLast, CONCUT.savedEnd};
        // Mode 6 writes the saved range reversed, from its end round to its
        // start (for a closed curve the part round the closure); mode 10
        // writes it as it was.
        if (mode == 6) WriteRange(h, e.subtype == 2, savedEnd, savedStart, extra);
        else WriteRange(h, e.subtype == 2, savedStart, savedEnd, extra);
    } else if (e.type == etype::polyline && mode == 10 && (side == 1 || side == 2)) {
        int points = 0;
        const int at = PolylineEnd(h, side, points);
        Draw(1, h);
        if (points < 2 || !pl::write(h, e.len, at, 2, CONCUT.savedPoint)) s = 1;
    } else {
        s = 2;
    }
    s = GiveLabel(s);
    if (s == 0) Draw(0, element);
    CONCUT.flipTaken = 0;
    return s;
}

}  // namespace

void CON_trim_Worker(std::int16_t mode, ElementHandle& element, const ElementHandle& boundary, const float* reference,
                     std::int16_t& side, const float* pick, Status& status) {
    if (mode == 5) {
        status = CONCUT.saved == element ? Swap(element, side) : 2;
        return;
    }
    if (mode == 6 || mode == 10) {
        status = CONCUT.saved == element ? Undo(mode, element, side) : 2;
        return;
    }
    if (mode < 1 || mode > 4) return;
    if (mode <= 2) {
        CONCUT.single = 1;
        CONCUT.selection = 0;
        // A new element, or a cut at a position: its range is kept for the
        // later cuts, swaps and undo.
        if (mode == 1 || !(CONCUT.saved == element)) CONCUT.saved = {};
        status = CutOne(mode, element, boundary, reference, side, pick);
        CONCUT.single = 0;
        return;
    }
    CONCUT.single = 0;
    CONCUT.selection = 1;
    const std::int16_t one = mode == 3 ? 1 : 2;
    ElementHandle restart, h;
    status = 0;
    for (MS_sel_NextSelected(restart, h); h.number != 0; restart = h, MS_sel_NextSelected(restart, h)) {
        if (one == 2 && h == boundary) continue;
        std::int16_t s = 0;
        const Status st = CutOne(one, h, boundary, reference, s, pick);
        if (st == 100) {
            status = 100;
            break;
        }
    }
    MS_sel_ClearSelection();
    CONTRIM.selection = 0;
    CONCUT.selection = 0;
}

float CON_trim_LineParameter(const float* point, const float* line) {
    return static_cast<float>(double{line[1]} * point[0] - double{line[0]} * point[1]);
}

void CON_trim_DrawTarget(std::int16_t op, const ElementHandle& label, std::int16_t useTemporary,
                         const ElementHandle& temporary, const ElementHandle& element, Status& status) {
    const ElementHandle& target = label.number != 0 ? label : useTemporary != 0 ? temporary : element;
    std::int16_t drawn = 0;
    CON_cmd_SelectGraphics();
    DSP_draw_Element(5, op, target, drawn);
    status = 0;
}

void CON_trim_LabelAsLine(ElementHandle& temporary, const ElementHandle& label, std::int16_t& type,
                          std::int16_t& subtype, std::int16_t& useTemporary, Status& status) {
    float s[2], e[2], ts[2], te[2], line[5];
    Status st = 0;
    MS_geom_GetEndGeometry(label, s, e, ts, te, st);
    if (st != 0) {
        status = 1;
        return;
    }
    MS_geom_LineFromPoints(s, e, line, st);
    if (st != 0) {
        status = st;
        return;
    }
    if (temporary.number != 0) {
        MS_elem_WriteData(temporary, 5, 0, line);
    } else {
        // An auxiliary line in the label's colour: it is never drawn itself
        // (the label stands for it) and never stored with the drawing.
        std::int16_t colour = 0;
        MS_elem_AttrWords(1, label, 1, 5, &colour);
        std::int16_t spec[8] = {etype::line, 0, 1, 0, 0, colour, 0, 0};
        std::uint32_t data[5];
        std::memcpy(data, line, sizeof data);
        std::uint16_t serial = 0;
        MS_elem_StoreElementQuiet(spec, 5, data, serial, temporary, st);
        if (st != 0) {
            temporary = {};
            status = 100;
            return;
        }
    }
    type = etype::line;
    subtype = 0;
    useTemporary = 1;
    status = 0;
}

void CON_trim_UpdateLabel(ElementHandle& temporary, const ElementHandle& label, Status& status) {
    std::int16_t typesub[2] = {};
    float rec[6] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    std::int16_t nchars = 0;
    Status st = 0;
    MS_note_GetTextInfo(1, label, typesub, rec, style, nchars, nullptr, st);
    float s[2], e[2], ts[2], te[2];
    Status gs = 0;
    MS_geom_GetEndGeometry(temporary, s, e, ts, te, gs);
    if (st == 0 && gs == 0) {
        // The line runs from the label's start to its end: its new ends are
        // the label's; the text keeps its place.
        rec[0] = s[0], rec[1] = s[1], rec[2] = e[0], rec[3] = e[1];
        Draw(1, label);
        MS_note_UpdateLabel(1, label, typesub, rec, style, nchars, nullptr, st);
        Draw(0, label);
    }
    status = st != 0 || gs != 0 ? 2 : 0;
    Status ds = 0;
    MS_elem_DeleteElement(temporary, ds);
    temporary = {};
}
