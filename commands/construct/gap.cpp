#include "commands/construct/gap.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "commands/construct/cmd.h"
#include "commands/construct/extent.h"
#include "commands/construct/trim.h"
#include "display/draw.h"
#include "store/cgeom.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/geom.h"
#include "store/model.h"
#include "store/payload.h"
#include "store/sel.h"
#include "store/tol.h"

namespace pl = ms::payload;

namespace {

// The boundary of the last break, for a break made again.
ElementHandle g_lastBoundary;

void Draw(int op, const ElementHandle& h) {
    std::int16_t drawn = 0;
    CON_cmd_SelectGraphics();
    DSP_draw_Element(5, op, h, drawn);
}

// A typed value as a length of the current container.
double PlacementScaled(float value) {
    std::int16_t isSub = 0;
    float placement[5] = {0, 0, 1, 0, 1};
    MS_cont_GetPlacement(isSub, placement);
    const double s = std::isfinite(placement[4]) && placement[4] != 0.0f ? std::fabs(double{placement[4]}) : 1.0;
    return double{value} * s;
}

bool IsLine(const ElementHandle& h) { return pl::info(h).type == etype::line; }

// The crossings of the boundary with the line (both ends when one): false
// when there is none or the boundary is of a kind not handled.
bool Crossings(const float* line, const ElementHandle& boundary, float* m, float* o) {
    const pl::Info b = pl::info(boundary);
    Status st = 1;
    if (b.type == etype::circle || (b.type == etype::composite && b.subtype == 5)) {
        float arc[5] = {};
        if (!pl::readShape(boundary, 5, arc)) return false;
        CON_geom_SegmentArcIntersect(line, arc, m, o, st);
        if (st == -1) std::copy(m, m + 2, o);
        if (st == -2) std::copy(o, o + 2, m);
        return st == 0 || st == -1 || st == -2;
    }
    if (b.type == etype::line) {
        float other[5] = {};
        if (!pl::readShape(boundary, 5, other)) return false;
        MS_geom_IntersectLines(line, other, m, st);
        std::copy(m, m + 2, o);
        return st == 0;
    }
    if (b.type == etype::point) {
        float p[2] = {};
        if (!pl::readShape(boundary, 2, p)) return false;
        MS_geom_ProjectPointOnLine(p, line, m);
        std::copy(m, m + 2, o);
        return true;
    }
    if (b.type == etype::composite && (b.subtype == 4 || b.subtype == 6)) {
        CON_trim_ShapeCrossings(0, line, boundary, m, o, st);
        return st == 0;
    }
    if (b.type == etype::conic) {
        float a[2] = {}, e[2] = {}, tan[2] = {};
        CON_geom_LinePointAt(line[3], line, a);
        CON_geom_LinePointAt(line[4], line, e);
        std::int16_t span = 0;
        float t = 0;
        MS_geom_IntersectLineCurve(1, line, boundary, a, m, tan, span, t, st);
        if (st != 0) return false;
        Status s2 = 1;
        MS_geom_IntersectLineCurve(1, line, boundary, e, o, tan, span, t, s2);
        if (s2 != 0) std::copy(m, m + 2, o);
        return true;
    }
    return false;
}

// Row 2 on one line: the line keeps the part before the gap, a new piece
// the part after it.
Status BreakLine(const ElementHandle& h, const ElementHandle& boundary, ElementHandle& piece) {
    if (!IsLine(h) || MS_model_IsWriteProtected(h.model) != 0) return 1;
    float line[5] = {};
    if (!pl::readShape(h, 5, line)) return 1;
    float m[2] = {}, o[2] = {};
    if (!Crossings(line, boundary, m, o)) return 1;
    double w = CON_geom_LineParameter(m, line), k = CON_geom_LineParameter(o, line);
    if (w > k) std::swap(w, k);
    const double g = PlacementScaled(CONTRIM.gap);
    if (!(line[4] - k > g) || !(w - line[3] > g)) return 1;
    w -= g;
    k += g;
    if (w - line[3] <= DistanceTolerance || line[4] - k <= DistanceTolerance || !(k > w)) return 1;
    std::uint16_t serial = 0;
    Status err = 0;
    ElementHandle copy;
    MS_elem_DuplicateElement(h, serial, copy, err);
    if (err != 0 || copy.number == 0) return 2;
    MS_cont_CommitOrRollback(1);
    Draw(1, h);
    const float after[2] = {static_cast<float>(k), line[4]};
    const float before[2] = {line[3], static_cast<float>(w)};
    pl::write(copy, pl::info(copy).len, 3, 2, after);
    pl::write(h, pl::info(h).len, 3, 2, before);
    Draw(0, h);
    Draw(0, copy);
    piece = copy;
    return 0;
}

// Row 3 on one line: the part inside the boundary, each moved end the
// offset from it.
Status TrimLine(const ElementHandle& h, const ElementHandle& boundary) {
    if (!IsLine(h)) return 1;
    float line[5] = {};
    if (!pl::readShape(h, 5, line)) return 1;
    CONCUT.savedStart = line[3];
    CONCUT.savedEnd = line[4];
    float u[2] = {}, v[2] = {};
    CON_geom_LinePointAt(line[3], line, u);
    CON_geom_LinePointAt(line[4], line, v);
    bool moveU = true, moveV = true;
    const pl::Info b = pl::info(boundary);
    if (b.type == etype::circle) {
        float arc[5] = {};
        if (!pl::readShape(boundary, 5, arc)) return 1;
        float p1[2] = {}, p2[2] = {};
        Status st = 2;
        CON_geom_SegmentArcIntersect(line, arc, p1, p2, st);
        if (st == 0) {
            std::copy(p1, p1 + 2, u);
            std::copy(p2, p2 + 2, v);
        } else if (st == -1 || st == -2) {
            const float* p = st == -1 ? p1 : p2;
            const float centre[2] = {arc[0], arc[1]};
            if (MS_geom_Distance(u, centre) < arc[2]) {
                moveU = false;  // the start lies inside and stays
                std::copy(p, p + 2, v);
            } else {
                moveV = false;
                std::copy(p, p + 2, u);
            }
        } else {
            return 1;
        }
    } else if (b.type == etype::conic) {
        float unbounded[5] = {line[0], line[1], line[2], -50000, 50000};
        float tan[2] = {};
        std::int16_t s1 = 0, s2 = 0;
        float t1 = 0, t2 = 0, p1[2] = {}, p2[2] = {};
        Status a = 1, c = 1;
        MS_geom_IntersectLineCurve(0, unbounded, boundary, u, p1, tan, s1, t1, a);
        MS_geom_IntersectLineCurve(0, unbounded, boundary, v, p2, tan, s2, t2, c);
        if (a != 0 || c != 0 || MS_geom_Distance(p1, p2) <= DistanceTolerance) return 1;
        std::copy(p1, p1 + 2, u);
        std::copy(p2, p2 + 2, v);
    } else {
        return 1;
    }
    double a = CON_geom_LineParameter(u, line), e = CON_geom_LineParameter(v, line);
    if (a > e) {
        std::swap(a, e);
        std::swap(moveU, moveV);
    }
    const double off = PlacementScaled(CONTRIM.offset);
    if (moveU) a += off;
    if (moveV) e -= off;
    if (!(e - a >= DistanceTolerance)) return 1;
    Draw(1, h);
    const float r[2] = {static_cast<float>(a), static_cast<float>(e)};
    pl::write(h, pl::info(h).len, 3, 2, r);
    Draw(0, h);
    return 0;
}

}  // namespace

void CON_gap_BreakEntry(std::int16_t mode, const ElementHandle& line, const ElementHandle& boundary,
                        ElementHandle& piece, Status& status) {
    if (mode == 2 && piece.number != 0) {
        // Undo: the line gets back the end of the piece, the piece goes.
        float r[2] = {}, end[2] = {};
        if (!pl::readFinite(line, 3, 2, r) || !pl::readFinite(piece, 3, 2, end)) {
            status = 1;
            return;
        }
        Draw(1, line);
        Draw(1, piece);
        r[1] = end[1];
        pl::write(line, pl::info(line).len, 3, 2, r);
        MS_cont_CommitOrRollback(1);
        Status st = 0;
        MS_elem_DeleteElement(piece, st);
        piece = {};
        Draw(0, line);
        status = 0;
        return;
    }
    if (mode == 3) {
        ElementHandle restart, h;
        status = 0;
        for (MS_sel_NextSelected(restart, h); h.number != 0; restart = h, MS_sel_NextSelected(restart, h)) {
            if (h == boundary) continue;
            ElementHandle p;
            if (BreakLine(h, boundary, p) == 2) {
                status = 2;
                break;
            }
        }
        MS_sel_ClearSelection();
        CONTRIM.selection = 0;
        return;
    }
    const ElementHandle b = mode == 2 ? g_lastBoundary : boundary;
    piece = {};
    status = BreakLine(line, b, piece);
    if (status == 0 && mode == 1) g_lastBoundary = boundary;
}

void CON_gap_TrimEntry(std::int16_t mode, const ElementHandle& line, const ElementHandle& boundary, Status& status) {
    if (mode == 2) {
        float r[2] = {};
        if (!IsLine(line) || !pl::readFinite(line, 3, 2, r)) {
            status = 1;
            return;
        }
        const float saved[2] = {CONCUT.savedStart, CONCUT.savedEnd};
        Draw(1, line);
        pl::write(line, pl::info(line).len, 3, 2, saved);
        CONCUT.savedStart = r[0];
        CONCUT.savedEnd = r[1];
        Draw(0, line);
        status = 0;
        return;
    }
    if (mode == 3) {
        ElementHandle restart, h;
        for (MS_sel_NextSelected(restart, h); h.number != 0; restart = h, MS_sel_NextSelected(restart, h)) {
            if (!(h == boundary) && MS_model_IsWriteProtected(h.model) == 0) TrimLine(h, boundary);
        }
        MS_sel_ClearSelection();
        CONTRIM.selection = 0;
        status = 0;
        return;
    }
    if (MS_model_IsWriteProtected(line.model) != 0) {
        status = 1;
        return;
    }
    status = TrimLine(line, boundary);
}
