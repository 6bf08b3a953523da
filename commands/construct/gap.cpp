// commands/construct/gap.cpp — lines interrupted or shortened at a boundary element by the trim
// command's gap and offset values.
#include "commands/construct/gap.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "commands/construct/cmd.h"
#include "commands/construct/geom_extent.h"
#include "commands/construct/trim.h"
#include "display/draw.h"
#include "store/cgeom.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/geom.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/payload.h"
#include "store/sel.h"
#include "store/tol.h"

namespace pl = ms::payload;

namespace {

// The boundary of the last break, for a break made again.
ElementHandle g_lastBoundary;

// How far along the carrier a trim looks for the second crossing of a curve.
constexpr float kProbeDistance = 200000.0f;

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

// The first member of a label (its payload word 1).
ElementHandle FirstMember(const ElementHandle& label) {
    ElementHandle m[1];
    MS_memb_ReadMemberHandles(label, 1, 0, m);
    return m[0];
}

// The crossings of the carrier line with the member lines of subtype 2 and
// 3 of a dimension: the first in m, the second in o (o = m for one).
bool DimensionCrossings(const float* line, const ElementHandle& dimension, float* m, float* o) {
    std::int16_t type = 0, count = 0, refs = 0, firstLen = 0;
    MS_memb_GetMemberCount(dimension, type, count, refs, firstLen);
    if (count <= 0) return false;
    std::vector<ElementHandle> members(static_cast<std::size_t>(count));
    MS_memb_ReadMemberHandles(dimension, count, 0, members.data());
    int found = 0;
    for (const ElementHandle& e : members) {
        const pl::Info i = pl::info(e);
        if (e.number == 0 || i.type != etype::line || (i.subtype != 2 && i.subtype != 3)) continue;
        float member[5] = {}, p[2] = {};
        Status st = 1;
        if (!pl::readShape(e, 5, member)) continue;
        MS_geom_IntersectLines(line, member, p, st);
        if (st != 0) continue;
        std::copy(p, p + 2, found == 0 ? m : o);
        if (++found == 2) break;
    }
    if (found == 1) std::copy(m, m + 2, o);
    return found > 0;
}

// The crossings with the boundaries whose crossing routines give two
// points: instances, details, the shapes of composites and labels,
// dimensions. mode 1 the line between its ends, 0 its whole carrier. The
// second entry tells whether the boundary is one of these.
std::pair<bool, bool> ShapeLikeCrossings(std::int16_t mode, const ElementHandle& h, const float* line,
                                         const ElementHandle& boundary, float* m, float* o) {
    const pl::Info b = pl::info(boundary);
    Status st = 1;
    if (b.type == etype::instance) {
        CON_trim_InstanceCrossings(mode, h, boundary, m, o, st);
    } else if (b.type == etype::composite && (b.subtype == 0 || b.subtype == 1)) {
        CON_trim_DetailLineCrossings(mode, h, boundary, m, o, st);
    } else if ((b.type == etype::composite && (b.subtype == 4 || b.subtype == 6)) ||
               (b.type == etype::label && (b.subtype == 2 || b.subtype == 3))) {
        CON_trim_ShapeCrossings(0, line, boundary, m, o, st);
    } else if (b.type == etype::label && b.subtype == 5) {
        // The detail the label marks is its first member, met between the
        // line's ends.
        CON_trim_DetailLineCrossings(1, h, FirstMember(boundary), m, o, st);
    } else if (MS_elem_IsTypeInClass(3, b.type) != 0) {
        st = DimensionCrossings(line, boundary, m, o) ? 0 : 1;
    } else {
        return {false, false};
    }
    return {true, st == 0};
}

// The crossings of the boundary with the line (both ends when one): false
// when there is none or the boundary is of a kind not handled.
bool Crossings(const ElementHandle& h, const float* line, const ElementHandle& boundary, float* m, float* o) {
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
    if (b.type == etype::conic) {
        // The crossings within the line nearest each of its ends.
        float a[2] = {}, e[2] = {}, tan[2] = {};
        CON_gap_PointAtParameter(line[3], line, a);
        CON_gap_PointAtParameter(line[4], line, e);
        std::int16_t span = 0;
        float t = 0;
        CON_trim_LineCurveCrossing(1, line, boundary, a, m, tan, span, t, st);
        if (st != 0) return false;
        Status s2 = 1;
        CON_trim_LineCurveCrossing(1, line, boundary, e, o, tan, span, t, s2);
        if (s2 != 0) std::copy(m, m + 2, o);
        return true;
    }
    return ShapeLikeCrossings(1, h, line, boundary, m, o).second;
}

// Row 2 on one line: the line keeps the part before the gap, a new piece
// the part after it.
Status BreakLine(const ElementHandle& h, const ElementHandle& boundary, ElementHandle& piece) {
    if (!IsLine(h) || MS_model_IsWriteProtected(h.model) != 0) return 1;
    float line[5] = {};
    if (!pl::readShape(h, 5, line)) return 1;
    float m[2] = {}, o[2] = {};
    if (!Crossings(h, line, boundary, m, o)) return 1;
    double w = CON_gap_LineParameter(m, line), k = CON_gap_LineParameter(o, line);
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
    // The copy keeps the line's colour (the store may give a new element the
    // colour for new elements).
    std::int16_t colour = 0;
    MS_elem_AttrWords(0, h, 1, 5, &colour);
    MS_elem_AttrWords(2, copy, 1, 5, &colour);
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

// Row 3's ends on a curve boundary: the crossings of the carrier nearest
// each end when they differ; a single crossing inside the line is completed
// by the crossing nearest a point far along the carrier (forward, then
// back): the end on that side stays, the other moves to the crossing.
bool CurveTrimEnds(const float* line, const ElementHandle& curve, float* u, float* v, bool& moveU, bool& moveV) {
    const float carrier[5] = {line[0], line[1], line[2], -kTrimUnboundedHalf, kTrimUnboundedHalf};
    const auto nearest = [&](const float* ref, float* p) {
        float tan[2] = {}, t = 0;
        std::int16_t span = 0;
        Status st = 1;
        CON_trim_LineCurveCrossing(0, carrier, curve, ref, p, tan, span, t, st);
        return st == 0;
    };
    float p1[2] = {}, p2[2] = {};
    const bool f1 = nearest(u, p1), f2 = nearest(v, p2);
    if (!f1 && !f2) return false;
    const double k1 = CON_gap_LineParameter(p1, line), k2 = CON_gap_LineParameter(p2, line);
    if (f1 && f2 && std::fabs(k1 - k2) > DistanceTolerance) {
        std::copy(p1, p1 + 2, u);
        std::copy(p2, p2 + 2, v);
        return true;
    }
    const float* x = f1 ? p1 : p2;
    const double kx = f1 ? k1 : k2;
    if (kx < line[3] || kx > line[4]) return false;
    for (const float far : {kProbeDistance, -kProbeDistance}) {
        float probe[2] = {}, y[2] = {};
        CON_gap_PointAtParameter(far, line, probe);
        if (!nearest(probe, y)) continue;
        const double ky = CON_gap_LineParameter(y, line);
        if (!(std::fabs(ky - kx) > DistanceTolerance)) continue;
        // The start is the end of the lower parameter: the end on the far
        // crossing's side stays.
        const bool startStays = ky < kx;
        std::copy(x, x + 2, startStays ? v : u);
        (startStays ? moveU : moveV) = false;
        return true;
    }
    return false;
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
    CON_gap_PointAtParameter(line[3], line, u);
    CON_gap_PointAtParameter(line[4], line, v);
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
        if (!CurveTrimEnds(line, boundary, u, v, moveU, moveV)) return 1;
    } else {
        float m[2] = {}, o[2] = {};
        if (!ShapeLikeCrossings(0, h, line, boundary, m, o).second) return 1;
        std::copy(m, m + 2, u);
        std::copy(o, o + 2, v);
    }
    double a = CON_gap_LineParameter(u, line), e = CON_gap_LineParameter(v, line);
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

Status CON_gap_BreakAtBoundary(std::int16_t mode, const ElementHandle& line, const ElementHandle& boundary,
                               ElementHandle& piece) {
    if (mode == 2 && piece.number != 0) {
        // Undo: the line gets back the end of the piece, the piece goes.
        float r[2] = {}, end[2] = {};
        if (!pl::readFinite(line, 3, 2, r) || !pl::readFinite(piece, 3, 2, end)) return 1;
        Draw(1, line);
        Draw(1, piece);
        r[1] = end[1];
        pl::write(line, pl::info(line).len, 3, 2, r);
        MS_cont_CommitOrRollback(1);
        Status st = 0;
        MS_elem_DeleteElement(piece, st);
        piece = {};
        Draw(0, line);
        return 0;
    }
    if (mode == 3) {
        ElementHandle restart, h;
        Status status = 0;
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
        return status;
    }
    const ElementHandle b = mode == 2 ? g_lastBoundary : boundary;
    piece = {};
    const Status status = BreakLine(line, b, piece);
    if (status == 0 && mode == 1) g_lastBoundary = boundary;
    return status;
}

void CON_gap_BreakEntry(std::int16_t mode, const ElementHandle& line, const ElementHandle& boundary,
                        ElementHandle& piece, Status& status) {
    status = CON_gap_BreakAtBoundary(mode, line, boundary, piece);
}

Status CON_gap_TrimToBoundary(std::int16_t mode, const ElementHandle& line, const ElementHandle& boundary) {
    if (mode == 2) {
        float r[2] = {};
        if (!IsLine(line) || !pl::readFinite(line, 3, 2, r)) return 1;
        const float saved[2] = {CONCUT.savedStart, CONCUT.savedEnd};
        Draw(1, line);
        pl::write(line, pl::info(line).len, 3, 2, saved);
        CONCUT.savedStart = r[0];
        CONCUT.savedEnd = r[1];
        Draw(0, line);
        return 0;
    }
    if (mode == 3) {
        ElementHandle restart, h;
        for (MS_sel_NextSelected(restart, h); h.number != 0; restart = h, MS_sel_NextSelected(restart, h)) {
            if (!(h == boundary) && MS_model_IsWriteProtected(h.model) == 0) TrimLine(h, boundary);
        }
        MS_sel_ClearSelection();
        CONTRIM.selection = 0;
        return 0;
    }
    if (MS_model_IsWriteProtected(line.model) != 0) return 1;
    return TrimLine(line, boundary);
}

void CON_gap_TrimEntry(std::int16_t mode, const ElementHandle& line, const ElementHandle& boundary, Status& status) {
    status = CON_gap_TrimToBoundary(mode, line, boundary);
}

float CON_gap_LineParameter(const float* point, const float* line) {
    return static_cast<float>(double{line[1]} * point[0] - double{line[0]} * point[1]);
}

void CON_gap_PointAtParameter(float t, const float* line, float* point) {
    point[0] = static_cast<float>(double{line[0]} * line[2] + double{line[1]} * t);
    point[1] = static_cast<float>(double{line[1]} * line[2] - double{line[0]} * t);
}
