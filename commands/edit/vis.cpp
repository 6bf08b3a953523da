// commands/edit/vis.cpp — the visible part of an element in the graphics window, line clipping,
// box overlap and the container filter.
#include "commands/edit/vis.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "commands/edit/services.h"
#include "common/le.h"
#include "display/dlist.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/model.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

// Works out what the graphics window shows of a line, arc or curve, and whether an element belongs
// to a container on display. The clipper rereads the window into WINDOWRECT, codes both ends
// against it and moves the outside ends onto the edges; the element tests then leave their two
// points in VISIBLEPART. Both arrays are shared state that a failed read or test leaves as it was,
// so the status has to be looked at first. The pick filter selects one shown model after another,
// and EDT_view_InContainer puts the former container back afterwards.
float VISIBLEPART[4] = {0, 0, 0, 0};
double WINDOWRECT[4] = {0, 0, 0, 0};

void EDT_geom_ResetVisibility() {
    std::fill(VISIBLEPART, VISIBLEPART + 4, 0.0f);
    std::fill(WINDOWRECT, WINDOWRECT + 4, 0.0);
}

namespace {

// WINDOWRECT pairs its values by axis, unlike VISIBLEPART, which holds two points.
constexpr int kXmin = 0, kXmax = 1, kYmin = 2, kYmax = 3;

// Reads n payload reals of h within its record; false when the record is
// shorter (a damaged drawing) or cannot be read.
bool readReals(const ElementHandle& h, std::int16_t len, int off, int n, float* out) {
    std::uint32_t w[5] = {};
    // w has room for five dwords, so a larger n is refused before the read. A line needs offset 0
    // and n 5, hence a record of at least 5 dwords.
    if (n > 5 || off < 0 || len < off + n || MS_elem_ReadData(h, n, off, w) != 0) return false;
    for (int i = 0; i < n; ++i) out[i] = std::bit_cast<float>(w[i]);
    return true;
}

void setPart(const float* p, const float* q) {
    VISIBLEPART[0] = p[0];
    VISIBLEPART[1] = p[1];
    VISIBLEPART[2] = q[0];
    VISIBLEPART[3] = q[1];
}

}  // namespace

bool EDT_geom_ReadWindow() {
    std::int32_t id = -1;
    if (UIT_smenu_GetCurrentButton(id) != 0 || id <= 0) return false;
    ObjectAttribute list[3];
    list[0].code = objattr::centre;
    list[1].code = objattr::field;
    list[2].code = objattr::zoom;
    if (UIT_obj_GetAttributes(id, 3, list) < 0) return false;
    const double cx = UIT_obj_AttrFloat(list[0], 0), cy = UIT_obj_AttrFloat(list[0], 1);
    const double s = UIT_obj_AttrFloat(list[2], 0);
    // With a size of 200, scale 2 and centre x 50, the half width is 200 * 2 * 0.5 = 200 and the
    // rectangle runs from -150 to 250.
    const double hx = UIT_obj_AttrFloat(list[1], 0) * s * kWindowHalfFactor;
    const double hy = UIT_obj_AttrFloat(list[1], 1) * s * kWindowHalfFactor;
    WINDOWRECT[kXmin] = cx - hx;
    WINDOWRECT[kXmax] = cx + hx;
    WINDOWRECT[kYmin] = cy - hy;
    WINDOWRECT[kYmax] = cy + hy;
    return true;
}

std::int16_t EDT_geom_OutCode(double x, double y) {
    // A point on an edge counts as inside. Each axis adds at most one bit: left of and above the
    // window gives 1 | 8 = 9.
    std::int16_t code = 0;
    if (x < WINDOWRECT[kXmin]) code |= outcode::left;
    else if (x > WINDOWRECT[kXmax]) code |= outcode::right;
    if (y < WINDOWRECT[kYmin]) code |= outcode::bottom;
    else if (y > WINDOWRECT[kYmax]) code |= outcode::top;
    return code;
}

void EDT_geom_LineVisible(float& x0, float& y0, float& x1, float& y1, Status& status) {
    // Without a graphics window the last rectangle stands.
    EDT_geom_ReadWindow();
    double a[2] = {x0, y0}, b[2] = {x1, y1};
    std::int16_t ca = EDT_geom_OutCode(a[0], a[1]), cb = EDT_geom_OutCode(b[0], b[1]);
    status = 0;
    if (ca == 0 && cb == 0) return;
    // Each pass moves one end onto a window edge and clears that edge's bit,
    // so the loop ends after at most four passes; the bound guards against
    // a rectangle of NaN.
    for (int pass = 0; pass < 8 && (ca != 0 || cb != 0); ++pass) {
        // A shared bit puts both ends beyond the same edge, so the segment cannot cross the
        // window: codes 1 and 9 share 1.
        if ((ca & cb) != 0) {
            status = 2;
            break;
        }
        status = 1;
        const bool first = ca != 0;
        const std::int16_t code = first ? ca : cb;
        double x = 0, y = 0;
        if (code & outcode::left) {
            x = WINDOWRECT[kXmin];
            // The divisor is not zero here: one end is left of the edge and, after the shared-bit
            // test, the other is not. From (-10, 0) to (10, 10) with the edge at 0, y = 0 + 10 /
            // 20 * 10 = 5.
            y = a[1] + (b[1] - a[1]) / (b[0] - a[0]) * (x - a[0]);
        } else if (code & outcode::right) {
            x = WINDOWRECT[kXmax];
            y = a[1] + (b[1] - a[1]) / (b[0] - a[0]) * (x - a[0]);
        } else if (code & outcode::bottom) {
            y = WINDOWRECT[kYmin];
            x = a[0] + (b[0] - a[0]) / (b[1] - a[1]) * (y - a[1]);
        } else {
            y = WINDOWRECT[kYmax];
            x = a[0] + (b[0] - a[0]) / (b[1] - a[1]) * (y - a[1]);
        }
        double* p = first ? a : b;
        p[0] = x;
        p[1] = y;
        (first ? ca : cb) = EDT_geom_OutCode(x, y);
        if (std::isnan(x) || std::isnan(y)) {
            status = 2;
            break;
        }
    }
    if (status == 1 && (ca != 0 || cb != 0)) status = 2;
    // The ends are written back for status 2 as well, perhaps half moved, so a caller may use them
    // for status 0 and 1 alone.
    x0 = static_cast<float>(a[0]);
    y0 = static_cast<float>(a[1]);
    x1 = static_cast<float>(b[0]);
    y1 = static_cast<float>(b[1]);
}

void EDT_geom_LineVisiblePart(const float* line, Status& status) {
    // The point at parameter t is c * (nx, ny) + t * (ny, -nx). Normal (0, 1), c 5 and t from 0 to
    // 10 give (0, 5) to (10, 5).
    const double nx = line[0], ny = line[1], c = line[2];
    float x0 = static_cast<float>(c * nx + line[3] * ny), y0 = static_cast<float>(c * ny - line[3] * nx);
    float x1 = static_cast<float>(c * nx + line[4] * ny), y1 = static_cast<float>(c * ny - line[4] * nx);
    Status clip = 0;
    EDT_geom_LineVisible(x0, y0, x1, y1, clip);
    if (clip == 2) {
        status = 0;
        return;
    }
    const float p[2] = {x0, y0}, q[2] = {x1, y1};
    setPart(p, q);
    status = 1;
}

void EDT_geom_ElementVisible(const ElementHandle& h, float* p0, float* p1, Status& status) {
    status = 0;
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, A, len);
    float v[5] = {};
    // An empty handle is treated as type 0 and falls to the default, status 1.
    switch (h.number == 0 ? 0 : A[0]) {
    case etype::line: {
        Status part = 0;
        if (readReals(h, len, 0, 5, v)) EDT_geom_LineVisiblePart(v, part);
        // The meaning turns round here: the part tests answer 1 for visible, this method 0. A
        // record too short to read leaves part 0 and so ends as not visible.
        status = part == 1 ? 0 : 1;
        break;
    }
    case etype::circle: {
        Status part = 0;
        if (readReals(h, len, 0, 5, v)) EDT_services().circleVisible(v, part);
        status = part == 1 ? 0 : 1;
        break;
    }
    case etype::conic: {
        // The ends come from the curve's own layout (every subtype keeps its
        // spans differently); a curve that does not fit its record has none.
        float s[2], e[2], ts[2], te[2];
        Status st = 0;
        MS_geom_GetEndGeometry(h, s, e, ts, te, st);
        if (st == 0) setPart(s, e);
        status = st == 0 ? 0 : 1;
        break;
    }
    case etype::curve16: {
        // Points two dwords apart from dword 4: n segments end at dword 2n + 4.
        const int n = (len - 6) / 2;
        float first[2], last[2];
        // A record of 10 dwords gives n = 2 and a last point at dwords 8 and 9; one of 6 gives n =
        // 0 and no part.
        if (n >= 1 && readReals(h, len, 4, 2, first) && readReals(h, len, 2 * n + 4, 2, last)) {
            setPart(first, last);
        } else {
            status = 1;
        }
        break;
    }
    default:
        status = 1;
        break;
    }
    if (p0) {
        p0[0] = VISIBLEPART[0];
        p0[1] = VISIBLEPART[1];
    }
    if (p1) {
        p1[0] = VISIBLEPART[2];
        p1[1] = VISIBLEPART[3];
    }
}

std::int16_t EDT_geom_BoxesOverlap(const float* a, const float* b) {
    const double e = kBoxOverlapMargin;
    // Both boxes grow, so a gap of up to about twice the margin still counts as overlap. Corners
    // must come as minimum, then maximum.
    const double ax0 = a[0] - e, ay0 = a[1] - e, ax1 = a[2] + e, ay1 = a[3] + e;
    const double bx0 = b[0] - e, by0 = b[1] - e, bx1 = b[2] + e, by1 = b[3] + e;
    return bx0 <= ax1 && by0 <= ay1 && bx1 >= ax0 && by1 >= ay0 ? 1 : 0;
}

// --- The pick filter ---------------------------------------------------------------

std::int16_t EDT_view_ForEachShownModel(ShownModelFn fn, const ElementHandle& data) {
    if (!fn) return 0;
    const ModelTableRow* cur = MS_model_Row(MS_model_GetCurrentRow());
    if (cur && cur->role == 3) return fn(data);
    const ModelTableRow* work = MS_model_Row(MS_model_GetWorkRow());
    if (work && work->number >= 2000) {
        MS_model_SelectWork();
        return fn(data);
    }
    MS_model_SelectWork();
    if (DSP_dlist_GetMode() == 0 || CURMODEL.header.subContainer != 0) return fn(data);
    const int used = std::clamp<int>(DISPLIST.used, 0, kDisplayListRows);
    for (int p = 1; p <= used; ++p) {
        const int r = DISPLIST.order[p - 1];
        if (r < 0 || r >= kDisplayListRows) continue;
        const std::uint8_t* entry = DISPLIST.entries[r];
        if (le::s16(entry + dlrow::number) <= 0 || le::s16(entry + dlrow::shown) == 0) continue;
        const int row = le::s16(entry + dlrow::row);
        if (row <= 0 || MS_model_Select(row) != 0) continue;
        if (CURMODEL.header.subContainer != 0) continue;
        // The first answer ends the walk with its model still selected; a caller that needs the
        // former model must restore it.
        if (const std::int16_t result = fn(data); result != 0) return result;
    }
    return 0;
}

std::int16_t EDT_view_ElementInContainer(const ElementHandle& h) {
    // EDT_view_ForEachShownModel calls this once per model; the test on h.model lets the owning
    // model alone go on to the walk.
    if (h.number == 0 || h.model != MS_model_GetCurrentRow()) return 0;
    ElementHandle grid;
    MS_model_GetGridElement(2, grid);
    if (grid.number != 0 && grid.number == h.number) return 1;
    // The walk is bounded: a cyclic chain of a damaged drawing ends it.
    const std::int64_t limit = MS_cont_WalkStepLimit();
    ElementHandle at, next;
    std::int64_t steps = 0;
    for (MS_cont_NextElement(at, next); next.number != 0 && steps < limit; MS_cont_NextElement(at, next), ++steps) {
        if (next.number == h.number) return 1;
        at = next;
    }
    return 0;
}

std::int16_t EDT_view_InContainer(const ElementHandle& h) {
    std::int16_t isSub = 0;
    ElementHandle kept;
    MS_cont_GetCurrent(isSub, kept);
    const std::int16_t result = EDT_view_ForEachShownModel(EDT_view_ElementInContainer, h);
    // An open sub-container and a plain current container are restored by different calls; with
    // neither, reselecting the former model is enough.
    if (isSub) {
        MS_cont_SetOpenSub(1, kept);
    } else if (kept.number != 0) {
        MS_cont_SetCurrent(kept);
    } else {
        MS_model_Select(kept.model);
    }
    return result;
}
