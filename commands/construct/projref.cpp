#include "commands/construct/projref.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/construct/cmd.h"
#include "commands/construct/proj.h"
#include "commands/construct/views.h"
#include "common/event.h"
#include "display/draw.h"
#include "session/msg.h"
#include "store/attr.h"
#include "store/cgeom.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/input.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/tol.h"
#include "store/view.h"

namespace pl = ms::payload;

namespace {

constexpr std::int16_t kMsgNoRoom = 27, kMsgNotFit = 42, kMsgDepth = 58, kMsgElement = 59, kMsgSelection = 60;
constexpr std::int16_t kMsgAccept = 61, kMsgNotProjected = 62;
constexpr std::uint16_t kReferenceMask = 0x5e00, kElementMask = 0x4e00, kCommandMask = 0x200;
constexpr int kMaxPrompts = 10000;
constexpr int kExtentSamples = 20;

std::int16_t Wait(std::uint16_t mask) {
    const std::int16_t cls = CON_cmd_Wait(mask);
    return cls == kConEnded ? EV_COMMAND : cls;
}
void ClearPrompts() {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
}

struct View {
    ElementHandle container;
    float placement[5] = {0, 0, 1, 0, 1};
    float matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    bool usable = true;
};
View ViewOf(const ElementHandle& h) {
    View v;
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, A, len);
    v.container = pl::info(h).type == etype::container ? h : ElementHandle{h.model, static_cast<std::uint16_t>(A[8])};
    MS_elem_GetViewPlacement(h, v.placement, 1);
    MS_view_GetTransform(h, v.matrix);
    v.usable = pl::finite(v.placement, 5) && v.placement[4] > 0.0f && pl::finite(v.matrix, 12);
    return v;
}
double DepthDot(const View& a, const View& b) {
    return std::fabs(double{a.matrix[6]} * b.matrix[6] + double{a.matrix[7]} * b.matrix[7] +
                     double{a.matrix[8]} * b.matrix[8]);
}

void Lift(const float pl5[5], const float m[12], const float sheet[2], float z, float model[3]) {
    float local[3] = {0, 0, 0};
    MS_geom_TransformPoint(2, pl5, sheet, local);
    local[2] = z;
    MS_geom_Transform3DPoint(3, m, local, model);
}
void Into(const float pl5[5], const float m[12], const float model[3], float sheet[2]) {
    float local[3];
    MS_geom_Transform3DPoint(2, m, model, local);
    MS_geom_TransformPoint(1, pl5, local, sheet);
}

struct Context {
    View t, s, f;
    ElementHandle reference;
    float depth = 0;
};

std::int16_t Map(const Context& c, const float p[2], float out[2]) {
    return CON_proj_MapThroughReference(c.depth, p, c.reference, c.s.placement, c.s.matrix, c.f.placement,
                                        c.f.matrix, c.t.placement, c.t.matrix, out);
}

Status StoreReals(std::int16_t type, int n, const float* reals, ElementHandle& made) {
    if (!pl::finite(reals, n)) return 1;
    std::int16_t spec[8] = {type, 0, 1, 0, 0, 0, 0, 0};
    return CON_cmd_StoreReals(spec, static_cast<std::int16_t>(n), reals, made);
}

// A line through a and b with its range from the two; a single point when
// they are too close. 0 stored, 1 nothing, 100 the store failed.
std::int16_t StoreSegment(const float a[2], const float b[2]) {
    ElementHandle made;
    float line[5];
    Status st = 0;
    if (MS_geom_Distance(a, b) < DistanceTolerance) return StoreReals(etype::point, 2, a, made) == 0 ? 0 : 100;
    MS_geom_LineFromPoints(a, b, line, st);
    if (st != 0) return 1;
    const float ta = line[1] * a[0] - line[0] * a[1], tb = line[1] * b[0] - line[0] * b[1];
    line[3] = std::min(ta, tb);
    line[4] = std::max(ta, tb);
    return StoreReals(etype::line, 5, line, made) == 0 ? 0 : 100;
}

// Builds the image of E; 0 stored, 1 nothing could be built, 100 a store failed.
std::int16_t Construct(const Context& c, const ElementHandle& e) {
    const pl::Info info = pl::info(e);
    if (info.type == etype::point) {
        float p[2], q[2];
        if (!pl::readFinite(e, 0, 2, p) || Map(c, p, q) != 0) return 1;
        ElementHandle made;
        return StoreReals(etype::point, 2, q, made) == 0 ? 0 : 100;
    }
    if (info.type == etype::line) {
        float s[2], en[2], ts[2], te[2], a[2], b[2];
        Status st = 0;
        MS_geom_GetEndGeometry(e, s, en, ts, te, st);
        if (st != 0 || Map(c, s, a) != 0 || Map(c, en, b) != 0) return 1;
        return StoreSegment(a, b);
    }
    if (info.type == etype::circle) {
        float arc[5];
        if (!pl::readShape(e, 5, arc)) return 1;
        const float cen[2] = {arc[0], arc[1]}, pa[2] = {arc[0] + arc[2], arc[1]}, pb[2] = {arc[0], arc[1] + arc[2]};
        float c1[2], a1[2], b1[2];
        if (Map(c, cen, c1) != 0 || Map(c, pa, a1) != 0 || Map(c, pb, b1) != 0) return 1;
        const double u[2] = {double{a1[0]} - c1[0], double{a1[1]} - c1[1]}, v[2] = {double{b1[0]} - c1[0], double{b1[1]} - c1[1]};
        const double lu = std::hypot(u[0], u[1]), lv = std::hypot(v[0], v[1]);
        const double a0 = arc[3], a1r = arc[4];
        if (lu < DistanceTolerance && lv < DistanceTolerance) {
            ElementHandle made;
            return StoreReals(etype::point, 2, c1, made) == 0 ? 0 : 100;
        }
        const double cosine = lu < DistanceTolerance || lv < DistanceTolerance
                                  ? 1.0
                                  : std::fabs((u[0] * v[0] + u[1] * v[1]) / (lu * lv));
        if (cosine <= kEdgeOnCosine) {
            const float def[8] = {c1[0], c1[1], static_cast<float>(u[0]), static_cast<float>(u[1]),
                                  static_cast<float>(v[0]), static_cast<float>(v[1]), arc[3], arc[4]};
            ElementHandle made;
            Status st = 0;
            CON_geom_StoreCurve(def, made, st);
            return st == 0 ? 0 : 100;
        }
        // Seen edge-on: the line of the ellipse's extent.
        double lo = 1e38, hi = -1e38;
        float ends[2][2] = {};
        const double dx = lu >= lv ? u[0] : v[0], dy = lu >= lv ? u[1] : v[1];
        const double ld = std::hypot(dx, dy);
        for (int i = 0; i <= kExtentSamples; ++i) {
            const double a = a0 + (a1r - a0) * i / kExtentSamples;
            const double px = c1[0] + std::cos(a) * u[0] + std::sin(a) * v[0];
            const double py = c1[1] + std::cos(a) * u[1] + std::sin(a) * v[1];
            const double t = (px * dx + py * dy) / ld;
            if (t < lo) lo = t, ends[0][0] = static_cast<float>(px), ends[0][1] = static_cast<float>(py);
            if (t > hi) hi = t, ends[1][0] = static_cast<float>(px), ends[1][1] = static_cast<float>(py);
        }
        return StoreSegment(ends[0], ends[1]);
    }
    return 1;
}

}  // namespace

std::int16_t CON_proj_MapThroughReference(float depth, const float source[2], const ElementHandle& reference,
                                          const float sPl[5], const float sM[12], const float fPl[5],
                                          const float fM[12], const float tPl[5], const float tM[12], float out[2]) {
    float model[3];
    if (reference.number == 0) {
        Lift(sPl, sM, source, depth, model);
        Into(tPl, tM, model, out);
        return std::isfinite(out[0]) && std::isfinite(out[1]) ? 0 : 1;
    }
    float pf[2];
    if (CON_view_MapPoint(1, source, sPl, sM, fPl, fM, nullptr, pf) != 0) return 1;
    // S's depth direction seen on F's sheet: the projection line through P'.
    float inF[3], v[2];
    MS_geom_Transform3DVector(2, fM, sM + 6, inF);
    MS_geom_RotatePoint(1, fPl, inF, v);
    const double lv = std::hypot(double{v[0]}, double{v[1]});
    if (!(lv > DistanceTolerance)) return 1;
    const float q[2] = {static_cast<float>(pf[0] + v[0] / lv), static_cast<float>(pf[1] + v[1] / lv)};
    float ray[5], ref[5], x[2];
    Status st = 0;
    MS_geom_LineFromPoints(pf, q, ray, st);
    if (st != 0 || pl::info(reference).type != etype::line || !pl::readFinite(reference, 0, 5, ref)) return 1;
    MS_geom_IntersectLines(ray, ref, x, st);
    if (st != 0) return 1;
    float xm[3], pm[3], space[3];
    Lift(fPl, fM, x, 0.0f, xm);
    Lift(sPl, sM, source, 0.0f, pm);
    std::int16_t ns = 0;
    CON_geom_NearestPoint3D(xm, pm, fM + 6, sM + 6, space, ns);
    if (ns != 0) return 1;
    Into(tPl, tM, space, out);
    return std::isfinite(out[0]) && std::isfinite(out[1]) ? 0 : 1;
}

void CON_proj_ThroughReference(std::int16_t& status) {
    MS_cont_CommitOrRollback(1);
    ElementHandle restart{}, firstSelected{};
    MS_sel_NextSelected(restart, firstSelected);
    const bool haveSelection = firstSelected.number != 0;
    std::int16_t isSub = 0;
    ElementHandle tc;
    MS_cont_GetCurrent(isSub, tc);
    Context c;
    c.t = ViewOf(tc);
    ElementHandle tView{tc.model, 0};
    MS_cont_ViewOp(1, tView);
    const auto& cl = kViewData.classes6;
    auto backToT = [&] {
        MS_cont_SetCurrent(tc);
        ElementHandle v = tView;
        if (v.number != 0) MS_cont_ViewOp(3, v);
    };
    auto finish = [&](std::int16_t cls) {
        if (c.reference.number != 0) MS_elem_SetMarkFlag(1, c.reference);
        backToT();
        MS_scan_Reset();
        status = cls;
    };

    // The reference, or a depth.
    for (int guard = 0;; ++guard) {
        if (guard == kMaxPrompts) return finish(EV_COMMAND);
        backToT();
        MS_scan_SetClasses(cl[0], cl[1], cl[2], cl[3], cl[4], cl[5], cl[6], cl[7], 1);
        CON_cmd_ShowReals(kMsgDepth, 1, &c.depth);
        const std::int16_t cls = Wait(kReferenceMask);
        ClearPrompts();
        if (cls == EV_LOCATOR) {
            ElementHandle owner, e;
            std::int16_t ownerType[2] = {}, type[2] = {};
            float pos[2] = {};
            MS_input_ResolveLocator(owner, ownerType, e, type, pos);
            if (e.number == 0 || (type[0] != etype::line && type[0] != etype::circle && type[0] != etype::conic))
                continue;
            const View f = ViewOf(e);
            if (!f.usable || DepthDot(f, c.t) > kViewsFitLimit) {
                SES_msg_Show(kMsgNotFit);
                continue;
            }
            if (type[0] != etype::line) {
                // Arcs and curves as references are still to come.
                SES_msg_Show(kMsgNotProjected);
                continue;
            }
            c.reference = e;
            c.f = f;
            MS_elem_SetMarkFlag(2, e);
            break;
        }
        if (cls == EV_TEXT) {
            float v = 0;
            if (CON_cmd_ReadReals(1, &v) != 1) continue;
            c.depth = v;
            break;
        }
        if (cls == EV_NODATA) break;
        return finish(cls);
    }

    // The elements, one by one or the selection.
    std::int16_t cls = 0;
    bool answered = false;
    for (int guard = 0; guard < kMaxPrompts; ++guard) {
        if (!answered) {
            backToT();
            SES_msg_Show(haveSelection ? kMsgSelection : kMsgElement);
            cls = Wait(kElementMask);
            ClearPrompts();
        }
        answered = false;
        std::vector<ElementHandle> todo;
        if (cls == EV_LOCATOR) {
            ElementHandle owner, e;
            std::int16_t ownerType[2] = {}, type[2] = {};
            float pos[2] = {};
            MS_input_ResolveLocator(owner, ownerType, e, type, pos);
            if (e.number != 0) todo.push_back(e);
        } else if (cls == EV_NODATA) {
            ElementHandle r{}, h{};
            for (int i = 0; i < kMaxPrompts; ++i) {
                MS_sel_NextSelected(r, h);
                if (h.number == 0) break;
                todo.push_back(h);
                r = h;
            }
        } else {
            return finish(cls);
        }
        if (todo.empty()) continue;
        int stored = 0;
        for (const ElementHandle& e : todo) {
            c.s = ViewOf(e);
            const bool fits = c.s.usable && c.s.container.number != c.t.container.number &&
                              (c.reference.number == 0 || (c.f.container.number != c.t.container.number &&
                                                           c.s.container.number != c.f.container.number &&
                                                           DepthDot(c.s, c.f) <= kViewsFitLimit));
            if (!fits) {
                SES_msg_Show(kMsgNotFit);
                continue;
            }
            backToT();
            const std::int16_t r = Construct(c, e);
            if (r == 100) {
                MS_cont_CommitOrRollback(0);
                SES_msg_Show(kMsgNoRoom);
                while (Wait(kCommandMask) != EV_COMMAND) {
                }
                return finish(EV_COMMAND);
            }
            if (r == 0) ++stored;
            else SES_msg_Show(kMsgNotProjected);
        }
        if (stored == 0) continue;
        std::int16_t drawn = 0;
        CON_cmd_SelectGraphics();
        DSP_draw_Element(3, 0, {}, drawn);
        bool hidden = false;
        for (int k = 0; k < kMaxPrompts; ++k) {
            SES_msg_Show(kMsgAccept);
            SES_msg_ClearLine(3);
            cls = Wait(kElementMask);
            SES_msg_ClearLine(2);
            if (cls != EV_NODATA) break;
            DSP_draw_ShowHide(hidden ? 1 : 2, ElementHandle{});
            hidden = !hidden;
        }
        MS_cont_CommitOrRollback(hidden ? 0 : 1);
        answered = true;
    }
    finish(EV_COMMAND);
}
