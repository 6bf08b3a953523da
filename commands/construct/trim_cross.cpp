// The crossings of a line to be cut with a boundary: the shapes built into
// composites (triangles, quadrilaterals) and labels (circles, outlines), the
// elements of details and of group or detail instances, nested ones
// included, and the crossing of a line with a curve within the curve's range.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "commands/construct/geom_extent.h"
#include "commands/construct/trim.h"
#include "store/cgeom.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/note.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/tol.h"
#include "store/xfer.h"

namespace pl = ms::payload;

namespace {

// The line over [-50000, 50000] in mode 0.
void WidenLine(std::int16_t mode, const float* line, float* l) {
    std::copy(line, line + 5, l);
    if (mode == 0) {
        l[3] = -kTrimUnboundedHalf;
        l[4] = kTrimUnboundedHalf;
    }
}

void Put(float* to, const float* p) {
    to[0] = p[0];
    to[1] = p[1];
}

// The circle of a label of subtype 2: the centre and radius its first
// member holds.
void LabelCircleCrossings(const float* line, const ElementHandle& label, float* p1, float* p2, Status& status) {
    std::int16_t typesub[2] = {};
    float rec[6] = {};
    std::int16_t nchars = 0;
    Status st = 1;
    MS_note_GetTextInfo(1, label, typesub, rec, nullptr, nchars, nullptr, st);
    if (st != 0 || !pl::finite(rec, 3) || !(rec[2] > 0.0f)) return;
    const float circle[5] = {rec[0], rec[1], rec[2], 0.0f, static_cast<float>(2 * std::numbers::pi)};
    float a[2] = {}, b[2] = {};
    std::int16_t count = 2;
    MS_geom_IntersectLineCircle(line, circle, a, b, count);
    if (count == 2 || !pl::finite(a, 2) || !pl::finite(b, 2)) return;
    Put(p1, a);
    Put(p2, b);
    status = 0;
}

// The outline of a label of subtype 3: the sides first, then the arcs; the
// first two crossings are kept.
void LabelOutlineCrossings(const float* l, const ElementHandle& label, float* p1, float* p2, Status& status) {
    float rec[6][5] = {};
    if (!CON_trim_LabelOutline(label, rec)) return;
    int found = 0;
    const auto add = [&](const float* p) {
        if (!pl::finite(p, 2)) return false;
        Put(found == 0 ? p1 : p2, p);
        return ++found == 2;
    };
    for (int i = 3; i < 6; ++i) {
        const float* side = rec[i];
        float p[2] = {};
        Status st = 1;
        CON_geom_SegmentIntersect(l, side, p, st);
        if (st == 0) {
            if (add(p)) break;
            continue;
        }
        // A line along the side (either direction) takes the side's ends.
        const double dot = double{l[0]} * side[0] + double{l[1]} * side[1];
        const double sign = dot < 0 ? -1.0 : 1.0;
        if (std::fabs(dot) > 1.0 - kTrimOutlineParallel &&
            std::fabs(double{l[2]} - sign * side[2]) < DistanceTolerance) {
            float a[2] = {}, b[2] = {};
            CON_geom_LinePointAt(side[3], side, a);
            CON_geom_LinePointAt(side[4], side, b);
            Put(p1, a);
            Put(p2, b);
            status = 0;
            return;
        }
    }
    for (int i = 0; i < 3 && found < 2; ++i) {
        float a[2] = {}, b[2] = {};
        Status st = 2;
        CON_geom_SegmentArcIntersect(l, rec[i], a, b, st);
        if (st == 0 || st == -1) add(a);
        if ((st == 0 || st == -2) && found < 2) add(b);
    }
    if (found == 2) status = 0;
}

}  // namespace

bool CON_trim_LabelOutline(const ElementHandle& label, float record[6][5]) {
    const pl::Info b = pl::info(label);
    if (b.type != etype::label || b.subtype != 3) return false;
    ElementHandle member[1];
    MS_memb_ReadMemberHandles(label, 1, 0, member);
    if (member[0].number == 0) return false;
    float place[5] = {};
    if (!pl::readFinite(member[0], 0, 5, place)) return false;
    const double scale = double{place[4]} * kTrimOutlineScale;
    if (!(std::fabs(scale) > 0.0) || !std::isfinite(scale)) return false;
    place[4] = static_cast<float>(scale);
    // The arcs turn with the placement (a placement's turn would otherwise
    // leave the arc ends off the sides).
    const double turn = std::atan2(double{place[3]}, double{place[2]});
    float arcs[3][5] = {};
    for (int i = 0; i < 3; ++i) {
        const double* t = kTrimOutlineTemplates[i];
        const float centre[2] = {static_cast<float>(t[0]), static_cast<float>(t[1])};
        MS_geom_TransformPoint(1, place, centre, arcs[i]);
        // Circles 2 and 3 both take the radius of template circle 2.
        arcs[i][2] = static_cast<float>(std::fabs(scale) * kTrimOutlineTemplates[i == 0 ? 0 : 1][2]);
        arcs[i][3] = static_cast<float>(t[3] + turn);
        arcs[i][4] = static_cast<float>(t[4] + turn);
        if (!pl::finite(arcs[i], 5)) return false;
    }
    const auto at = [&](int circle, int end, float* p) {
        const float* a = arcs[circle];
        const double angle = a[3 + end];
        p[0] = static_cast<float>(a[0] + a[2] * std::cos(angle));
        p[1] = static_cast<float>(a[1] + a[2] * std::sin(angle));
    };
    // Side k joins circle from[k] at end ef[k] to circle to[k] at end et[k].
    const int from[3] = {0, 0, 2}, ef[3] = {0, 1, 1}, to[3] = {1, 2, 1}, et[3] = {1, 0, 0};
    float sides[3][5] = {};
    for (int k = 0; k < 3; ++k) {
        float a[2] = {}, e[2] = {};
        at(from[k], ef[k], a);
        at(to[k], et[k], e);
        Status st = 0;
        MS_geom_LineFromPoints(a, e, sides[k], st);
        if (st != 0) return false;
    }
    for (int i = 0; i < 3; ++i) {
        std::copy(arcs[i], arcs[i] + 5, record[i]);
        std::copy(sides[i], sides[i] + 5, record[3 + i]);
    }
    return true;
}

void CON_trim_ShapeCrossings(std::int16_t mode, const float* line, const ElementHandle& boundary, float* p1,
                             float* p2, Status& status) {
    status = 1;
    if (!pl::finite(line, 5)) return;
    const pl::Info b = pl::info(boundary);
    if (b.type == etype::label && b.subtype == 2) {
        LabelCircleCrossings(line, boundary, p1, p2, status);
        return;
    }
    if (b.type == etype::label && b.subtype == 3) {
        float l[5];
        WidenLine(mode, line, l);
        LabelOutlineCrossings(l, boundary, p1, p2, status);
        return;
    }
    if (b.type != etype::composite || (b.subtype != 4 && b.subtype != 6)) return;
    float corners[5][2] = {};
    int n = 0;
    if (b.subtype == 4) {
        float v[6];
        if (!pl::read(boundary, b.len, 0, 6, v) || !pl::finite(v, 5)) return;
        // k is the 16-bit word of dword 5.
        std::uint32_t kw = 0;
        std::memcpy(&kw, &v[5], sizeof kw);
        const double L = v[4], w = L * ((kw & 0xffffu) == 1 ? kTrimTriangleWide : kTrimTriangleNarrow);
        const double c = kTrimTriangleApex;
        corners[0][0] = v[0];
        corners[0][1] = v[1];
        corners[1][0] = static_cast<float>(v[0] + L * v[2]);
        corners[1][1] = static_cast<float>(v[1] + L * v[3]);
        corners[2][0] = static_cast<float>(v[0] + c * L * v[2] - w * v[3]);
        corners[2][1] = static_cast<float>(v[1] + c * L * v[3] + w * v[2]);
        corners[3][0] = corners[0][0];
        corners[3][1] = corners[0][1];
        n = 4;
    } else {
        float v[10];
        if (!pl::read(boundary, b.len, 1, 10, v) || !pl::finite(v, 10)) return;
        for (int i = 0; i < 5; ++i) {
            corners[i][0] = v[2 * i];
            corners[i][1] = v[2 * i + 1];
        }
        n = 5;
    }
    // The line: bounded, or over [-50000, 50000] along its carrier.
    float l[5];
    WidenLine(mode, line, l);
    bool first = true;
    for (int i = 0; i + 1 < n; ++i) {
        float side[5];
        Status st = 0;
        MS_geom_LineFromPoints(corners[i], corners[i + 1], side, st);
        if (st != 0) continue;
        float p[2];
        CON_geom_SegmentIntersect(l, side, p, st);
        if (st != 0 || !pl::finite(p, 2)) continue;
        // The first crossing goes to p1, each later one to p2.
        float* to = first ? p1 : p2;
        to[0] = p[0];
        to[1] = p[1];
        if (first) {
            p2[0] = p[0];
            p2[1] = p[1];
        }
        first = false;
        status = 0;
    }
}

// --- A line and a curve ------------------------------------------------------------------------

namespace {

// The step of the walk along a segment's parameter interval: at most
// kLineCurveSteps steps over [0, 1].
constexpr double kCurveStep = 1.0 / kLineCurveSteps;

struct CurveSearch {
    const float* line;
    std::int16_t mode;
    const float* reference;
    float offset;
    float range[2];
    bool found = false;
    double best = 0;
    float point[2] = {}, second[2] = {};
    std::int16_t segment = 0;
    float parameter = 0;

    // The segments from first (parameter from a) to last (parameter to b).
    void Pass(const ElementHandle& curve, int first, double a, int last, double b) {
        const float q[2] = {line[2] * line[0], line[2] * line[1]};
        for (int s = first; s <= last; ++s) {
            float seg[12];
            if (!ms::geom::segment(curve, s, seg) || !pl::finite(seg, 12)) continue;
            float coef[12];
            MS_geom_CurveToCubic(seg, coef);
            const double lo = s == first ? a : 0.0, hi = s == last ? b : 1.0;
            if (!(hi > lo)) continue;
            for (int j = 0; j < kLineCurveSteps; ++j) {
                const double from = lo + j * kCurveStep;
                if (!(from < hi)) break;
                float ta = static_cast<float>(from);
                float tb = static_cast<float>(std::min(hi, from + kCurveStep));
                float p[2] = {}, tan[2] = {}, t = 0;
                Status st = 1;
                CON_geom_LineCurveIntersect(q, line, coef, ta, tb, offset, p, tan, t, st);
                if (st != 0 || !pl::finite(p, 2)) continue;
                if (mode == 1) {
                    const double along = double{line[1]} * p[0] - double{line[0]} * p[1];
                    if ((along - range[0]) * (along - range[1]) > kLineRangeSign) continue;
                }
                const double dx = double{p[0]} - reference[0], dy = double{p[1]} - reference[1];
                const double d = dx * dx + dy * dy;
                if (found && !(d < best)) continue;
                found = true;
                best = d;
                Put(point, p);
                Put(second, tan);
                segment = static_cast<std::int16_t>(s);
                parameter = t;
            }
        }
    }
};

}  // namespace

void CON_trim_LineCurveCrossing(std::int16_t mode, const float* line, const ElementHandle& curve,
                                const float* reference, float* point, float* second, std::int16_t& segment,
                                float& parameter, Status& status) {
    status = 1;
    if (!pl::finite(line, 5) || !pl::finite(reference, 2)) return;
    const pl::Info c = pl::info(curve);
    if (c.type != etype::conic) return;
    std::int16_t n = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, closure = 0;
    MS_geom_GetSplineInfo(curve, n, first, t0, last, t1, closure);
    if (n <= 0 || !std::isfinite(t0) || !std::isfinite(t1)) return;
    // A range naming segments the curve does not hold is taken within it.
    first = std::clamp<std::int16_t>(first, 1, n);
    last = std::clamp<std::int16_t>(last, 1, n);
    const double a = std::clamp(double{t0}, 0.0, 1.0), b = std::clamp(double{t1}, 0.0, 1.0);
    CurveSearch search{line, mode, reference, c.subtype == 2 && std::isfinite(closure) ? closure : 0.0f,
                       {line[3], line[4]}};
    if (last < first || (last == first && b < a)) {
        // The range runs across the seam: to the end of the curve, then on
        // from its start.
        search.Pass(curve, first, a, n, 1.0);
        search.Pass(curve, 1, 0.0, last, b);
    } else {
        search.Pass(curve, first, a, last, b);
    }
    if (!search.found) return;
    Put(point, search.point);
    Put(second, search.second);
    segment = search.segment;
    parameter = search.parameter;
    status = 0;
}

// --- Details and instances ---------------------------------------------------------------------

namespace {

// One level of the walk: the element that placed it, its container, the
// placement and mirror flag, the line in its frame and the element reached.
struct Level {
    ElementHandle instance;
    ElementHandle container;
    float placement[5] = {0, 0, 1, 0, 1};
    bool mirror = false;
    float line[5] = {};
    float ends[2][2] = {};
    ElementHandle at;
};

// The walk's state: the levels entered, how many instances were entered,
// and the two outermost crossings found.
struct InstanceWalk {
    Level levels[kTrimInstanceDepth + 1];
    int depth = 0;
    int entered = 0;
    bool nested = false;
    float worldLine[5] = {};
    int found = 0;
    double lo = 0, hi = 0;
    float loPoint[2] = {}, hiPoint[2] = {};
};
InstanceWalk g_walk;

// Container types an instance may open: top, named and detail containers.
bool IsContainer(const ElementHandle& h) {
    const std::int16_t t = pl::info(h).type;
    return t == etype::container || t == etype::namedContainer || t == kDetailContainerType;
}

// A point of level k's frame taken into the frame of the level inside it
// (mirrored there when it is), and back.
void Into(const Level& lv, const float* in, float* out) {
    MS_geom_TransformPoint(2, lv.placement, in, out);
    if (lv.mirror) out[1] = -out[1];
}
void OutOf(const Level& lv, const float* in, float* out) {
    const float p[2] = {in[0], lv.mirror ? -in[1] : in[1]};
    MS_geom_TransformPoint(1, lv.placement, p, out);
}

// A found point of the innermost level, taken to the world and kept when
// it lies outside the two kept so far along the line.
void Keep(InstanceWalk& w, const float* local) {
    float p[2] = {local[0], local[1]};
    for (int k = w.depth; k >= 1; --k) {
        float q[2];
        OutOf(w.levels[k], p, q);
        Put(p, q);
    }
    if (!pl::finite(p, 2)) return;
    const double t = double{w.worldLine[1]} * p[0] - double{w.worldLine[0]} * p[1];
    if (w.found == 0 || t < w.lo) {
        w.lo = t;
        Put(w.loPoint, p);
    }
    if (w.found == 0 || t > w.hi) {
        w.hi = t;
        Put(w.hiPoint, p);
    }
    ++w.found;
}

// Level k + 1 placed by element h (instance or composite) with placement,
// mirror and container; false (nothing entered) when the placement is damaged
// or the ends cannot be carried into it.
bool Enter(InstanceWalk& w, const ElementHandle& h, const float* placement, bool mirror,
           const ElementHandle& container) {
    if (w.depth >= kTrimInstanceDepth || !pl::finite(placement, 5) || placement[4] == 0.0f) return false;
    const Level& outer = w.levels[w.depth];
    Level lv;
    lv.instance = h;
    lv.container = container;
    std::copy(placement, placement + 5, lv.placement);
    lv.mirror = mirror;
    Into(lv, outer.ends[0], lv.ends[0]);
    Into(lv, outer.ends[1], lv.ends[1]);
    if (!pl::finite(lv.ends[0], 2) || !pl::finite(lv.ends[1], 2)) return false;
    Status st = 0;
    MS_geom_LineFromPoints(lv.ends[0], lv.ends[1], lv.line, st);
    if (st != 0) return false;
    w.levels[++w.depth] = lv;
    return true;
}

// The crossings of one element of the innermost level with its line.
void ElementCrossings(InstanceWalk& w, const ElementHandle& e, const pl::Info& i) {
    const Level& lv = w.levels[w.depth];
    const float* l = lv.line;
    if (i.type == etype::line) {
        float s[5] = {}, p[2] = {};
        Status st = 1;
        if (!pl::readShape(e, 5, s)) return;
        CON_geom_SegmentIntersect(l, s, p, st);
        if (st == 0) Keep(w, p);
    } else if (i.type == etype::circle) {
        float arc[5] = {}, a[2] = {}, b[2] = {};
        Status st = 2;
        if (!pl::readShape(e, 5, arc)) return;
        CON_geom_SegmentArcIntersect(l, arc, a, b, st);
        if (st == 0 || st == -1) Keep(w, a);
        if (st == 0 || st == -2) Keep(w, b);
    } else if (i.type == etype::conic) {
        for (const float* end : lv.ends) {
            float p[2] = {}, tan[2] = {}, t = 0;
            std::int16_t seg = 0;
            Status st = 1;
            CON_trim_LineCurveCrossing(1, l, e, end, p, tan, seg, t, st);
            if (st == 0) Keep(w, p);
        }
    } else if ((i.type == etype::composite && (i.subtype == 4 || i.subtype == 6)) ||
               (i.type == etype::label && i.subtype == 2)) {
        float a[2] = {}, b[2] = {};
        Status st = 1;
        CON_trim_ShapeCrossings(1, l, e, a, b, st);
        if (st == 0) {
            Keep(w, a);
            Keep(w, b);
        }
    }
}

// An instance's placement (reals 0-4), mirror flag (word 10) and container
// (word 11).
bool InstanceFrame(const ElementHandle& h, float* placement, bool& mirror, std::uint16_t& container) {
    const pl::Info i = pl::info(h);
    float r[6] = {};
    if (!pl::read(h, i.len, 0, 6, r) || !pl::finite(r, 5)) return false;
    std::uint32_t w5 = 0;
    std::memcpy(&w5, &r[5], sizeof w5);
    std::copy(r, r + 5, placement);
    mirror = (w5 & 0xffffu) == 1;
    container = static_cast<std::uint16_t>(w5 >> 16);
    return true;
}

// Walks the containers of the levels entered, from the innermost; nested
// instances are entered while the walk allows.
void Walk(InstanceWalk& w) {
    // Each entered instance walks its container once more.
    std::int64_t steps = MS_cont_WalkStepLimit() * (kTrimInstanceLimit + 1);
    while (w.depth >= 1 && steps-- > 0) {
        Level& lv = w.levels[w.depth];
        MS_cont_SetOpenSub(1, lv.container);
        ElementHandle next;
        MS_cont_NextElement(lv.at, next);
        if (next.number == 0) {
            --w.depth;
            continue;
        }
        lv.at = next;
        const pl::Info i = pl::info(next);
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(next, type, subtype, flag, len);
        if (flag == 0) continue;
        if (i.type == etype::instance) {
            if (!w.nested) continue;
            // The count of entered instances ends a walk that would go on
            // through an instance of its own group.
            if (w.entered >= kTrimInstanceLimit) break;
            float placement[5] = {};
            bool mirror = false;
            std::uint16_t container = 0;
            if (!InstanceFrame(next, placement, mirror, container) || container == 0) continue;
            const ElementHandle c{next.model, container};
            if (!IsContainer(c)) continue;
            if (Enter(w, next, placement, mirror, c)) ++w.entered;
            continue;
        }
        ElementCrossings(w, next, i);
    }
}

// Runs the walk from the world line's ends with level 1 placed by h; the
// open sub-container and the scan state come back as they were.
void RunWalk(const ElementHandle& h, const float* placement, bool mirror, const ElementHandle& container,
             const float* line, const float* e1, const float* e2, bool nested, float* p1, float* p2,
             Status& status) {
    status = 1;
    if (MS_model_Select(h.model) != 0) return;
    InstanceWalk& w = g_walk;
    w = InstanceWalk{};
    w.nested = nested;
    std::copy(line, line + 5, w.worldLine);
    Put(w.levels[0].ends[0], e1);
    Put(w.levels[0].ends[1], e2);
    std::int16_t isSub = 0;
    ElementHandle current;
    MS_cont_GetCurrent(isSub, current);
    {
        const ScanStateGuard keep;
        MS_scan_SetClasses(2, 3, 4, 6, 7, 0, 0, 0, 0);
        if (Enter(w, h, placement, mirror, container)) {
            w.entered = 1;
            Walk(w);
        }
        w.depth = 0;
        MS_cont_SetOpenSub(isSub == 1 ? 1 : 0, current);
    }
    if (w.found == 0) return;
    Put(p1, w.loPoint);
    Put(p2, w.hiPoint);
    status = 0;
}

// The line element's record and its two ends (mode 0: at -50000 and 50000).
bool LineEnds(std::int16_t mode, const ElementHandle& line, float* record, float* e1, float* e2) {
    if (pl::info(line).type != etype::line || !pl::readShape(line, 5, record)) return false;
    const float t0 = mode == 0 ? -kTrimUnboundedHalf : record[3], t1 = mode == 0 ? kTrimUnboundedHalf : record[4];
    CON_geom_LinePointAt(t0, record, e1);
    CON_geom_LinePointAt(t1, record, e2);
    return pl::finite(e1, 2) && pl::finite(e2, 2);
}

}  // namespace

void CON_trim_DetailCrossings(std::int16_t mode, const ElementHandle& line, const float* end1, const float* end2,
                              const ElementHandle& boundary, float* p1, float* p2, Status& status) {
    status = 1;
    const pl::Info b = pl::info(boundary);
    if (b.type != etype::composite || (b.subtype != 0 && b.subtype != 1)) return;
    if (!pl::finite(end1, 2) || !pl::finite(end2, 2)) return;
    float world[5] = {};
    Status st = 0;
    MS_geom_LineFromPoints(end1, end2, world, st);
    if (st != 0) return;
    float placement[5] = {};
    bool mirror = false;
    std::uint16_t rowWord = 0;
    if (!InstanceFrame(boundary, placement, mirror, rowWord)) return;
    // Word 11 names the detail's row of the container table.
    std::int16_t row = static_cast<std::int16_t>(rowWord), detail = 0, sheet = 0, uses = 0;
    std::uint16_t container = 0;
    MS_xfer_OpenDetail(1, row, container, detail, sheet, uses, st);
    if (st != 0 || container == 0) return;
    const ElementHandle c{boundary.model, container};
    if (!IsContainer(c)) return;
    // The ends given decide the part of the line searched (mode and line
    // are the caller's).
    (void)mode;
    (void)line;
    RunWalk(boundary, placement, mirror, c, world, end1, end2, false, p1, p2, status);
}

void CON_trim_DetailLineCrossings(std::int16_t mode, const ElementHandle& line, const ElementHandle& boundary,
                                  float* p1, float* p2, Status& status) {
    status = 1;
    float record[5] = {}, e1[2] = {}, e2[2] = {};
    if (!LineEnds(mode, line, record, e1, e2)) return;
    CON_trim_DetailCrossings(mode, line, e1, e2, boundary, p1, p2, status);
}

void CON_trim_InstanceCrossings(std::int16_t mode, const ElementHandle& line, const ElementHandle& instance,
                                float* p1, float* p2, Status& status) {
    status = 1;
    if (pl::info(instance).type != etype::instance) return;
    float record[5] = {}, e1[2] = {}, e2[2] = {};
    if (!LineEnds(mode, line, record, e1, e2)) return;
    float placement[5] = {};
    bool mirror = false;
    std::uint16_t container = 0;
    if (!InstanceFrame(instance, placement, mirror, container) || container == 0) return;
    const ElementHandle c{instance.model, container};
    if (!IsContainer(c)) return;
    float world[5] = {};
    Status st = 0;
    MS_geom_LineFromPoints(e1, e2, world, st);
    if (st != 0) return;
    RunWalk(instance, placement, mirror, c, world, e1, e2, true, p1, p2, status);
}
