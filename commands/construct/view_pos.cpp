// commands/construct/view_pos.cpp — moving, turning and scaling the current view on the sheet,
// with its elements carried along.
#include "commands/construct/view_pos.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/construct/cmd.h"
#include "common/event.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/ann.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/math.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/payload.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/vec.h"
#include "store/tol.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

namespace pl = ms::payload;

namespace {

// Message 35 has two uses: Scale shows it for a refused scale, and Move when the view's placement
// cannot be used.
constexpr std::int16_t kMsgScale = 33, kMsgScaleAbout = 34, kMsgScaleRefused = 35, kMsgReference = 47;
constexpr std::int16_t kMsgReferenceTurned = 48, kMsgAngle = 49, kMsgDx = 50, kMsgDy = 51, kMsgDms = 53;
constexpr std::int16_t kMsgShowDx = 54, kMsgShowDy = 55, kMsgNewScale = 57, kMsgWindowTurned = 71;
constexpr std::int16_t kMsgReferenceTaken = 84, kMsgShownScale = 134;
constexpr std::uint16_t kScaleMask = 0x5e00, kReferenceMask = 0x4e00, kAngleMask = 0x1600, kOffsetMask = 0x7e00;
// Each prompt repeats until answered; the bound keeps a damaged event
// source from holding the option for ever.
constexpr int kMaxPrompts = 10000;

// The two lines are cleared after the event has come, so a message shown just before the wait
// stays readable until the operator answers.
std::int16_t Wait(std::uint16_t mask) {
    const std::int16_t cls = CON_cmd_Wait(mask);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    return cls;
}

void ShowReal(std::int16_t msg, float v) { CON_cmd_ShowReals(msg, 1, &v); }

ElementHandle Current() {
    std::int16_t isSub = 0;
    ElementHandle c;
    MS_cont_GetCurrent(isSub, c);
    return c;
}
// The handle goes in with number 0 and comes back as the operation leaves it. The result of
// operation 1 is kept by the callers and later handed to operation 3.
ElementHandle ViewOp(int op) {
    ElementHandle h{CURMODEL.currentRow, 0};
    MS_cont_ViewOp(op, h);
    return h;
}

// The scale must be above 0 because Scale divides by it. A NaN scale fails the test too.
bool FinitePlacement(const float p[5]) { return pl::finite(p, 5) && p[4] > 0.0f; }

// Callers use operation 1 before the contents change and 0 once the new placement is written, as a
// pair around the change. A model without a grid element has number 0 and is passed over.
void Grid(const ElementHandle& grid, int op) {
    if (grid.number == 0) return;
    std::int16_t drawn = 0;
    DSP_draw_Element(5, op, grid, drawn);
}

// The located element and its position.
struct Located {
    ElementHandle owner, picked;
    std::int16_t ownerType[2] = {}, type[2] = {};
    float pos[2] = {};
};
Located Locate() {
    Located l;
    MS_input_ResolveLocator(l.owner, l.ownerType, l.picked, l.type, l.pos);
    return l;
}

}  // namespace

// Takes the elements of c from placement from to placement to, both given by the caller. It leaves
// c current and the scan classes changed, so callers set their own classes again before the next
// prompt.
void CON_view_CarryContents(const ElementHandle& c, const ElementHandle& view, const float from[5], const float to[5]) {
    MS_cont_SetCurrent(c);
    ElementHandle v = view;
    if (v.number != 0) MS_cont_ViewOp(3, v);
    // The prompts had narrowed the scan classes for picking; they are widened to 1 to 7 before the
    // elements are walked.
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
    // The picture goes before the elements change, and the container is drawn again after the last
    // one.
    DSP_draw_RemoveContainerPicture(c);
    std::vector<ElementHandle> all;
    ElementHandle h{}, next{};
    // The step limit ends the walk even if a damaged chain of elements leads back into itself.
    const std::int64_t limit = MS_cont_WalkStepLimit();
    for (std::int64_t i = 0; i < limit; ++i) {
        MS_cont_NextElement(h, next);
        if (next.number == 0) break;
        // The handles are gathered first and transformed afterwards, so the walk does not step
        // through elements that are being changed.
        all.push_back(next);
        h = next;
    }
    double f[5], t[5];
    MS_vec_FloatsToDoubles(from, f, 5);
    MS_vec_FloatsToDoubles(to, t, 5);
    for (const ElementHandle& e : all) {
        ElementHandle owner;
        std::int16_t ownerType[2] = {};
        if (MS_ref_GetFirstDimension(e, owner, ownerType) != 0) continue;
        ElementHandle out;
        Status st = 0;
        MS_ann_TransformComposite(10, f, t, e, out, st);
    }
    DSP_draw_CurrentContainer();
}

namespace {

// Scales the turn pair to unit length in the caller's array, so (3, 4) becomes (0.6, 0.8). A pair
// of length 0 is left as it is. Nothing is written without an element or when a value is not
// finite.
void WritePlacement(const ElementHandle& def, float p[5]) {
    const double n = std::hypot(double{p[2]}, double{p[3]});
    if (n > 0 && std::isfinite(n)) {
        p[2] = static_cast<float>(p[2] / n);
        p[3] = static_cast<float>(p[3] / n);
    }
    if (def.number != 0 && pl::finite(p, 5)) MS_elem_WriteData(def, 5, 0, p);
}

// The turn of the current graphics window (attribute 23 of the current
// screen-menu button); 0 without one.
double WindowTurn() {
    std::int32_t id = 0;
    if (UIT_smenu_GetCurrentButton(id) != 0 || id <= 0) return 0.0;
    ObjectAttribute a[1];
    a[0].code = objattr::rotation;
    if (UIT_obj_GetAttributes(id, 1, a) != 0) return 0.0;
    return UIT_obj_AttrFloat(a[0], 0);
}

}  // namespace

// Keeps scaling until an event that is no answer comes in, and returns that event's class. oldPl
// is the placement the contents have now and newPl the one asked for; a picked point only changes
// the centre, and the scale is then asked again.
void CON_view_Scale(std::int16_t& status) {
    ElementHandle grid;
    MS_model_GetGridElement(2, grid);
    const ElementHandle c = Current();
    const ElementHandle view = ViewOp(1);
    float oldPl[5], newPl[5];
    MS_elem_GetViewPlacement(c, oldPl, 1);
    std::copy_n(oldPl, 5, newPl);
    bool fixed = false;
    float p[2] = {}, aside[2] = {};
    for (int guard = 0; guard < kMaxPrompts; ++guard) {
        ShowReal(fixed ? kMsgScaleAbout : kMsgScale, newPl[4]);
        // Set again in each round, because CarryContents leaves classes 1 to 7 behind.
        MS_scan_SetClasses(1, 0, 0, 0, 0, 0, 0, 0, 1);
        const std::int16_t cls = Wait(kScaleMask);
        if (cls == EV_LOCATOR) {
            const Located l = Locate();
            if (l.type[0] != etype::point || !pl::readFinite(l.picked, 0, 2, p)) continue;
            MS_cont_SetCurrent(c);
            aside[0] = newPl[0];
            aside[1] = newPl[1];
            // With the same origin in both placements they differ in scale alone, so the contents
            // grow or shrink about the picked point.
            oldPl[0] = newPl[0] = p[0];
            oldPl[1] = newPl[1] = p[1];
            fixed = true;
            continue;
        }
        if (cls == EV_TEXT) {
            float v = 0;
            if (CON_cmd_ReadReals(1, &v) != 1) continue;
            newPl[4] = v;
        } else if (cls != EV_NODATA) {
            // Picking may have led to another container or view, so the ones found at the start
            // are put back before leaving.
            MS_cont_SetCurrent(c);
            ElementHandle v = view;
            if (v.number != 0) MS_cont_ViewOp(3, v);
            status = cls;
            return;
        }
        // Too large a scale is cut to the limit and goes on, and the message shows the value
        // really used. A NaN comes through std::min unchanged and is caught by the test below.
        newPl[4] = std::min(newPl[4], kViewScaleHighest);
        ShowReal(kMsgNewScale, newPl[4]);
        // A placement read from a damaged file (a scale not above 0, a value
        // that is no number) is refused as a ratio out of range is.
        if (!FinitePlacement(oldPl) || !(newPl[4] > 0.0f) || newPl[4] / double{oldPl[4]} < kViewScaleRatioLowest) {
            newPl[4] = oldPl[4];
            SES_msg_Show(kMsgScaleRefused);
            continue;
        }
        Grid(grid, 1);
        CON_view_CarryContents(c, view, oldPl, newPl);
        if (fixed) {
            // The origin moves with the contents: away from P by the ratio.
            const double ratio = double{newPl[4]} / oldPl[4];
            // With P at x = 10, the origin at x = 30 and a scale going from 1 to 2, the ratio is 2
            // and the origin moves to 10 + 20 * 2 = 50.
            newPl[0] = static_cast<float>(p[0] + (double{aside[0]} - p[0]) * ratio);
            newPl[1] = static_cast<float>(p[1] + (double{aside[1]} - p[1]) * ratio);
        }
        ElementHandle def{c.model, 0};
        MS_cont_ViewOp(4, def);
        WritePlacement(def, newPl);
        Grid(grid, 0);
        // Shows the scale read back from the view element rather than the one in newPl.
        ShowReal(kMsgShownScale, pl::realAt(ViewOp(1), 4));
        // What was just written is the starting point of the next round, so its ratio is taken
        // against the new scale. A fixed point stays in force.
        std::copy_n(newPl, 5, oldPl);
        if (fixed) {
            aside[0] = newPl[0];
            aside[1] = newPl[1];
            oldPl[0] = newPl[0] = p[0];
            oldPl[1] = newPl[1] = p[1];
        }
    }
    status = EV_COMMAND;
}

// Each round makes one move: reference point, angle if a turn was asked for, two offsets, then the
// change itself. Nothing in the drawing is altered before both offsets are known. The view and its
// placement are read afresh each round, since the last move changed them.
void CON_view_Move(std::int16_t& status) {
    for (int round = 0; round < kMaxPrompts; ++round) {
        ElementHandle grid;
        MS_model_GetGridElement(2, grid);
        const ElementHandle c = Current();
        const ElementHandle view = ViewOp(1);
        float pl5[5];
        MS_elem_GetViewPlacement(c, pl5, 1);
        if (!FinitePlacement(pl5)) {
            SES_msg_Show(kMsgScaleRefused);
            status = CON_cmd_Wait(0x600);
            return;
        }
        // The reference point, and whether the view is to be turned.
        bool turn = false;
        float ref[2] = {};
        for (int guard = 0;; ++guard) {
            if (guard == kMaxPrompts) {
                status = EV_COMMAND;
                return;
            }
            SES_msg_Show(turn ? kMsgReferenceTurned : kMsgReference);
            MS_scan_SetClasses(1, 6, 0, 0, 0, 0, 0, 0, 1);
            const std::int16_t cls = Wait(kReferenceMask);
            if (cls == EV_LOCATOR) {
                const Located l = Locate();
                if (l.type[0] == etype::point) {
                    if (!pl::readFinite(l.picked, 0, 2, ref)) continue;
                } else if (l.type[0] == etype::view) {
                    // The first two reals of a view are its origin, so picking a view takes that
                    // origin as the reference point.
                    if (!pl::readFinite(l.picked, 0, 2, ref)) continue;
                } else {
                    continue;
                }
                MS_cont_SetCurrent(c);
                break;
            }
            if (cls == EV_NODATA) {
                // No data is the request for a turn, not the end of the question: the reference
                // point is asked for again with the other message. The request is turned down
                // while the graphics window itself is turned beyond the limit.
                if (std::fabs(WindowTurn()) > kViewWindowTurnLimit) SES_msg_Show(kMsgWindowTurned);
                else turn = true;
                continue;
            }
            status = cls;
            return;
        }
        SES_msg_Show(kMsgReferenceTaken);
        float refLocal[2];
        // Offsets are measured along the view's own axes and in its own units, so the reference
        // point is converted once here for the subtraction below.
        MS_geom_TransformPoint(2, pl5, ref, refLocal);

        float angle = 0;
        if (turn) {
            SES_msg_Show(kMsgAngle);
            const std::int16_t cls = Wait(kAngleMask);
            if (cls != EV_TEXT) {
                status = cls;
                return;
            }
            // Tested a second time because the window may have been turned while the angle was
            // awaited. This and an unreadable angle start a new round, with the reference point
            // and the wish to turn to be given again.
            if (std::fabs(WindowTurn()) > kViewWindowTurnLimit) {
                SES_msg_Show(kMsgWindowTurned);
                continue;
            }
            float degrees = 0;
            if (CON_cmd_ReadReals(1, &degrees) != 1) continue;
            std::int16_t dms[3] = {};
            // The typed degrees come back in angle as radians, which the cosine and sine below
            // need, and as three words for the message.
            MS_math_ConvertAngleDMS(2, angle, degrees, dms);
            MS_msg_ShowMessageWords(kMsgDms, 3, dms);
        }

        // The offsets of the destination from the reference point.
        float offset[2] = {};
        bool ended = false;
        for (int axis = 0; axis < 2 && !ended; ++axis) {
            for (int guard = 0;; ++guard) {
                if (guard == kMaxPrompts) {
                    status = EV_COMMAND;
                    return;
                }
                SES_msg_Show(axis == 0 ? kMsgDx : kMsgDy);
                MS_scan_SetClasses(1, 0, 0, 0, 0, 0, 0, 0, 1);
                const std::int16_t cls = Wait(kOffsetMask);
                float local[2];
                if (cls == EV_LOCATOR || cls == EV_PICK) {
                    const Located l = Locate();
                    float at[2] = {l.pos[0], l.pos[1]};
                    if (cls == EV_LOCATOR) {
                        if (l.type[0] != etype::point || !pl::readFinite(l.picked, 0, 2, at)) continue;
                    } else {
                        MS_grid_SnapLocatorPoint(at);
                    }
                    MS_cont_SetCurrent(c);
                    MS_geom_TransformPoint(2, pl5, at, local);
                    // Each question uses one coordinate of the picked point. With the reference at
                    // (2, 1) in the view, a point at (7, 4) gives 5 for x or 3 for y, so the two
                    // offsets can come from different points.
                    offset[axis] = local[axis] - refLocal[axis];
                } else if (cls == EV_TEXT) {
                    float v = 0;
                    if (CON_cmd_ReadReals(1, &v) != 1) continue;
                    offset[axis] = v;
                } else if (cls == EV_NODATA) {
                    offset[axis] = 0;
                } else {
                    status = cls;
                    ended = true;
                }
                break;
            }
            if (!ended) ShowReal(axis == 0 ? kMsgShowDx : kMsgShowDy, offset[axis]);
        }
        if (ended) return;

        // The old placement about the reference point, its turn snapped to
        // a quarter turn when it lies that close to one.
        float from[5] = {ref[0], ref[1], pl5[2], pl5[3], pl5[4]};
        // Both parts of the pair are set together. Rounding one alone would leave a small
        // remainder in the other, and the view would not lie exactly along the sheet.
        if (std::fabs(from[2]) >= kViewQuarterTurnSnap) {
            from[2] = from[2] < 0 ? -1.0f : 1.0f;
            from[3] = 0.0f;
        } else if (std::fabs(from[3]) >= kViewQuarterTurnSnap) {
            from[3] = from[3] < 0 ? -1.0f : 1.0f;
            from[2] = 0.0f;
        }
        const double s = from[4];
        // The offset is scaled and turned by the old placement to get onto the sheet. With the
        // reference at (10, 10), scale 2, turn (0, 1) and offset (3, 0), the target is (10, 16). A
        // typed angle replaces the old turn and is not added to it.
        float to[5] = {static_cast<float>(ref[0] + s * (offset[0] * double{from[2]} - offset[1] * double{from[3]})),
                       static_cast<float>(ref[1] + s * (offset[0] * double{from[3]} + offset[1] * double{from[2]})),
                       turn ? static_cast<float>(std::cos(double{angle})) : from[2],
                       turn ? static_cast<float>(std::sin(double{angle})) : from[3], from[4]};
        const double n = std::hypot(double{to[2]}, double{to[3]});
        to[2] = static_cast<float>(to[2] / n);
        to[3] = static_cast<float>(to[3] / n);
        Grid(grid, 1);
        CON_view_CarryContents(c, view, from, to);
        // The view's origin went with its contents; its turn is the move's
        // own, so that a snapped or typed turn comes out exact.
        float now[5];
        // Read only after the contents were carried, because the origin wanted here is the moved
        // one.
        MS_elem_GetViewPlacement(c, now, 1);
        now[2] = to[2];
        now[3] = to[3];
        ElementHandle def{c.model, 0};
        MS_cont_ViewOp(4, def);
        WritePlacement(def, now);
        Grid(grid, 0);
    }
    status = EV_COMMAND;
}
