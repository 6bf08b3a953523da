// commands/construct/proj.cpp — geometry between orthographic views: points carried between
// views, nearest points in space, projection lines.
#include "commands/construct/proj.h"

#include <algorithm>
#include <cmath>

#include "commands/construct/cmd.h"
#include "commands/construct/view.h"
#include "common/event.h"
#include "display/draw.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/input.h"
#include "store/model.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/tol.h"
#include "store/view.h"

namespace pl = ms::payload;

namespace {

// The pick and accept steps wait with different masks, and the failure path waits with
// kCommandMask until a command event arrives.
constexpr std::int16_t kMsgPick = 40, kMsgAccept = 41, kMsgNotProjected = 62, kMsgNoRoom = 27;
constexpr std::uint16_t kPickMask = 0x4600, kAcceptMask = 0x4e00, kCommandMask = 0x200;
// Bounds both the pick loop and the accept loop in CON_proj_Lines, so neither can run for ever on
// an endless stream of events.
constexpr int kMaxPrompts = 10000;

std::int16_t Wait(std::uint16_t mask) {
    const std::int16_t cls = CON_cmd_Wait(mask);
    SES_msg_ClearLine(2);
    return cls;
}

double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void Cross3(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Placement and matrix of one view, starting as identity. Element 4 of placement is the sheet
// scale, and the three floats from matrix + 6 are the view's depth direction in model space.
struct View {
    float placement[5] = {0, 0, 1, 0, 1};
    float matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    bool usable = true;
};
View ViewOf(const ElementHandle& h) {
    View v;
    MS_elem_GetViewPlacement(h, v.placement, 1);
    MS_view_GetTransform(h, v.matrix);
    // A damaged record (a scale not above 0, values that are no numbers)
    // maps nothing.
    v.usable = pl::finite(v.placement, 5) && v.placement[4] > 0.0f && pl::finite(v.matrix, 12);
    return v;
}

}  // namespace

// Carries a sheet point through the source view into model space and out onto the target sheet.
// Kind 1 takes the point at depth 0, kind 2 treats it as a direction (rotations only, no offsets),
// and kind 3 first lifts it onto a plane given in source view coordinates. Returns 0 on success;
// on 1, out is left untouched.
std::int16_t CON_view_MapPoint(int kind, const float in[2], const float fromPlacement[5], const float fromMatrix[12],
                               const float toPlacement[5], const float toMatrix[12], const float plane[4],
                               float out[2]) {
    if (kind < 1 || kind > 3) return 1;
    float local[3] = {0, 0, 0};
    if (kind == 2) MS_geom_RotatePoint(2, fromPlacement, in, local);
    else MS_geom_TransformPoint(2, fromPlacement, in, local);
    local[2] = 0.0f;
    // Only kind 3 reads plane, so the other kinds may pass null. The depth solves a*x + b*y + c*z
    // = d: plane {1, 0, 2, 10} at local (4, 7) gives (10 - 4) / 2 = 3. A plane seen edge-on has c
    // near 0 and no single depth, so it is refused.
    if (kind == 3) {
        if (!(std::fabs(plane[2]) > DistanceTolerance)) return 1;
        local[2] = static_cast<float>((double{plane[3]} - (double{plane[0]} * local[0] + double{plane[1]} * local[1])) /
                                      plane[2]);
    }
    float model[3], there[3], sheet[2];
    if (kind == 2) {
        MS_geom_Transform3DVector(3, fromMatrix, local, model);
        MS_geom_Transform3DVector(2, toMatrix, model, there);
        MS_geom_RotatePoint(1, toPlacement, there, sheet);
    } else {
        MS_geom_Transform3DPoint(3, fromMatrix, local, model);
        MS_geom_Transform3DPoint(2, toMatrix, model, there);
        MS_geom_TransformPoint(1, toPlacement, there, sheet);
    }
    if (!std::isfinite(sheet[0]) || !std::isfinite(sheet[1])) return 1;
    out[0] = sheet[0];
    out[1] = sheet[1];
    return 0;
}

void CON_geom_NearestPoint3D(const float p1[3], const float p2[3], const float d1[3], const float d2[3],
                             float out[3], std::int16_t& status) {
    status = 1;
    const double a[3] = {d1[0], d1[1], d1[2]}, b[3] = {d2[0], d2[1], d2[2]};
    double n[3], m[3];
    Cross3(a, b, n);
    // Parallel within the angle tolerance, whatever the lengths.
    const double scale = Dot3(a, a) * Dot3(b, b);
    // The squared cross product is the squared sine times both squared lengths, hence the squared
    // tolerance. A zero direction gives 0 > 0 and NaN compares false, so the negated test turns
    // both away.
    if (!(Dot3(n, n) > double{AngleTolerance} * AngleTolerance * scale)) return;
    Cross3(b, n, m);
    const double w[3] = {double{p2[0]} - p1[0], double{p2[1]} - p1[1], double{p2[2]} - p1[2]};
    const double den = Dot3(a, m);
    const double s = Dot3(w, m) / den;
    if (!std::isfinite(s)) return;
    for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(p1[i] + s * a[i]);
    status = 0;
}

// Lines are given as normal x, normal y and offset, and the test looks for signed distances of
// opposite sign. For a = (1,0,5), b = (1,0,2) and p = (3,0) they are -2 and 1, so the result is 1.
// Swapping a normal's direction changes the answer.
std::int16_t CON_proj_StrictlyBetween(const float p[2], const float a[3], const float b[3]) {
    const double da = double{a[0]} * p[0] + double{a[1]} * p[1] - a[2];
    const double db = double{b[0]} * p[0] + double{b[1]} * p[1] - b[2];
    if (da > 0 && db < kViewSignLimit) return 1;
    if (da < 0 && db > 0) return 1;
    return 0;
}

// Measures how far each tangent departs sideways from the unit chord; the tangents are not
// normalised, so their length counts, but their sense does not. A chord shorter than the tolerance
// has no direction and counts as aligned.
std::int16_t CON_proj_ChordAligned(const float p1[2], const float p2[2], const float t1[2], const float t2[2]) {
    const double cx = double{p2[0]} - p1[0], cy = double{p2[1]} - p1[1];
    const double l = std::hypot(cx, cy);
    if (!(l >= DistanceTolerance)) return 1;
    const double ux = cx / l, uy = cy / l;
    const double c1 = ux * t1[1] - uy * t1[0], c2 = ux * t2[1] - uy * t2[0];
    return std::fabs(c1) < DistanceTolerance && std::fabs(c2) < DistanceTolerance ? 1 : 0;
}

// Draws projection lines in the view current at entry (T), one for each point or circle picked,
// until another event ends the command; that event is returned in status.
void CON_proj_Lines(std::int16_t& status) {
    float unit = 1;
    MS_model_GetScale(unit);
    const double half = unit > 1.0f ? double{unit} * kProjectionLineUnits : kProjectionLineUnits;
    MS_cont_CommitOrRollback(1);
    std::int16_t isSub = 0;
    ElementHandle t;
    MS_cont_GetCurrent(isSub, t);
    const View tv = ViewOf(t);
    ElementHandle tView{t.model, 0};
    MS_cont_ViewOp(1, tView);
    const auto& cl = kViewData.classes5;
    MS_scan_SetClasses(cl[0], cl[1], cl[2], cl[3], cl[4], cl[5], cl[6], cl[7], 1);

    bool pending = false;  // a locator event waits to be handled
    for (int guard = 0; guard < kMaxPrompts; ++guard) {
        if (!pending) {
            SES_msg_Show(kMsgPick);
            const std::int16_t cls = Wait(kPickMask);
            if (cls != EV_LOCATOR) {
                status = cls;
                return;
            }
        }
        // Cleared before any check can skip the pick, so that a rejected pick leads to a fresh
        // prompt instead of resolving the same event again.
        pending = false;
        ElementHandle owner, e;
        std::int16_t ownerType[2] = {}, type[2] = {};
        float pick[2] = {};
        MS_input_ResolveLocator(owner, ownerType, e, type, pick);
        float p[2] = {}, r = 0;
        if (type[0] == etype::point) {
            if (!pl::readFinite(e, 0, 2, p)) continue;
        } else if (type[0] == etype::circle) {
            float c[3];
            if (!pl::readShape(e, 3, c)) continue;
            p[0] = c[0];
            p[1] = c[1];
            r = c[2];
        } else {
            continue;
        }
        const View sv = ViewOf(e);
        if (!sv.usable || !tv.usable) {
            SES_msg_Show(kMsgNotProjected);
            continue;
        }
        // S's depth direction seen on T's sheet.
        float inT[3], d[2];
        // A direction is carried, so only the rotations apply. If S and T look the same way, it
        // shrinks to a point on T's sheet and the length test below rejects the pick.
        MS_geom_Transform3DVector(2, tv.matrix, sv.matrix + 6, inT);
        MS_geom_RotatePoint(1, tv.placement, inT, d);
        const double dl = std::hypot(double{d[0]}, double{d[1]});
        if (!(dl > DistanceTolerance)) {
            SES_msg_Show(kMsgNotProjected);
            continue;
        }
        float pt[2];
        if (CON_view_MapPoint(1, p, sv.placement, sv.matrix, tv.placement, tv.matrix, nullptr, pt) != 0) {
            SES_msg_Show(kMsgNotProjected);
            continue;
        }
        const float q[2] = {static_cast<float>(pt[0] + d[0] / dl), static_cast<float>(pt[1] + d[1] / dl)};
        float line[5];
        Status st = 0;
        MS_geom_LineFromPoints(pt, q, line, st);
        if (st != 0) {
            SES_msg_Show(kMsgNotProjected);
            continue;
        }
        // Ends are measured along (line[1], -line[0]) from the sheet origin. With normal (0,1) and
        // pt (4,7), e0 is 4, and a half length of 10 gives ends -6 and 14. The sideways shift
        // below changes only the offset line[2], so the ends stay valid.
        const double e0 = double{line[1]} * pt[0] - double{line[0]} * pt[1];
        const double s = sv.placement[4];
        line[3] = static_cast<float>(e0 - half * s);
        line[4] = static_cast<float>(e0 + half * s);
        if (r > 0) {
            // Moved sideways to touch the circle's image, on the side of the pick.
            float pickT[2];
            if (CON_view_MapPoint(1, pick, sv.placement, sv.matrix, tv.placement, tv.matrix, nullptr, pickT) == 0) {
                // The radius goes from S's sheet scale to T's: 4 at scale 2 becomes 2 at scale 1.
                // The usable check has already ruled out a zero divisor.
                const double g = std::fabs(double{tv.placement[4]} / sv.placement[4] * r);
                const double side = double{line[0]} * pickT[0] + double{line[1]} * pickT[1] - line[2];
                line[2] = static_cast<float>(line[2] + (side < kViewSignLimit ? -g : g));
            }
        }
        MS_cont_SetCurrent(t);
        ElementHandle tv2 = tView;
        if (tv2.number != 0) MS_cont_ViewOp(3, tv2);
        std::int16_t spec[8] = {etype::line, 0, 1, 0, 0, 0, 0, 0};
        ElementHandle made;
        // Values that are not finite stop here before the store is called. On failure nothing is
        // kept, and other events are swallowed until a command event ends the loop.
        if (!pl::finite(line, 5) || CON_cmd_StoreReals(spec, 5, line, made) != 0 || made.number == 0) {
            MS_cont_CommitOrRollback(0);
            SES_msg_Show(kMsgNoRoom);
            while (Wait(kCommandMask) != EV_COMMAND) {
            }
            status = EV_COMMAND;
            return;
        }
        CON_cmd_SelectGraphics();
        std::int16_t drawn = 0;
        DSP_draw_Element(5, 0, made, drawn);
        // Accept step: no data hides and shows it, anything else takes it
        // (shown) or drops it (hidden).
        bool hidden = false;
        std::int16_t cls = 0;
        for (int k = 0; k < kMaxPrompts; ++k) {
            SES_msg_Show(kMsgAccept);
            cls = Wait(kAcceptMask);
            if (cls != EV_NODATA) break;
            DSP_draw_ShowHide(hidden ? 1 : 2, made);
            hidden = !hidden;
        }
        // A line left hidden has to be dropped before the commit that follows.
        if (hidden) DSP_draw_ShowHide(3, made);
        MS_cont_CommitOrRollback(1);
        // The locator event that accepts the line is also the next pick, so it goes straight to
        // the resolve step without a new wait.
        if (cls == EV_LOCATOR) {
            pending = true;
            continue;
        }
        // Running out of accept prompts leaves cls at no data, which is reported as a command
        // event.
        status = cls == EV_NODATA ? EV_COMMAND : cls;
        return;
    }
    status = EV_COMMAND;
}
