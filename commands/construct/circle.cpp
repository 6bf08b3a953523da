// commands/construct/circle.cpp — the circle command: circles and arcs from a centre and
// radius, radius changes, and ellipses from a centre and semi-axes.
#include "commands/construct/circle.h"
#include "commands/construct/ell.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "commands/construct/circ.h"
#include "commands/construct/cmd.h"
#include "commands/inquire/geom.h"
#include "display/draw.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cgeom.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/math.h"
#include "store/msg.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/tol.h"
#include "store/vec.h"

// The steps below pass their results through this block. circle holds model coordinates, while
// lastRadius and semiAxes are kept in the units of placement, so code moving between them
// multiplies or divides by placement[4]. lastRadius, the arc angles, the semi-axes and the ellipse
// angle outlive a round and serve as defaults for the next one.
CircleBlock CONCIRCLE;

void CON_circle_Reset() { CONCIRCLE = {}; }

namespace pl = ms::payload;

namespace {

constexpr float kFullTurn = static_cast<float>(kTwoPi);

constexpr std::int16_t kMenuOption = 1, kMenuArc = 2, kMenuSub = 3;
constexpr std::int16_t kMsgCentrePrompt = 1, kMsgAccept = 2, kMsgCentreAt = 4, kMsgRadiusIs = 6;
constexpr std::int16_t kMsgAskY = 8, kMsgRadiusPrompt = 9, kMsgPickedCircle = 10, kMsgPosition = 11;
constexpr std::int16_t kMsgSecond = 14, kMsgTooSmall = 16, kMsgNoRoom = 17;
constexpr std::int16_t kMsgEllipseCentre = 19, kMsgFirstAxis = 20, kMsgFirstIs = 22, kMsgSecondAxis = 23;
constexpr std::int16_t kMsgSecondIs = 24, kMsgAnglePrompt = 25, kMsgEllipseAccept = 27, kMsgArcMode = 37;
// ShowLocal shows the y value under the number after the one it is given, so the numbers following
// kMsgX and kMsgOnX are taken as well.
constexpr std::int16_t kMsgX = 39, kMsgOnX = 41, kMsgAngleIs = 45;
constexpr std::int16_t kMsgCentreAgain = 47;

constexpr std::uint16_t kCentreMask = 0x7600;
constexpr std::uint16_t kRadiusMask = 0x7e00;
constexpr std::uint16_t kYMask = 0x1600;

void ClearPrompts() {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
}

bool ReadReals(const ElementHandle& h, int n, float* out) { return pl::readShape(h, n, out); }

std::int16_t SubtypeOf(const ElementHandle& h) {
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    return sub;
}

// This limit is in model units. Radii in placement units must be multiplied by placement[4] before
// they are compared with it.
float SmallestRadius() { return DrawingScale * kSmallestRadiusFactor; }

// Mode 2 of the transform takes model coordinates to placement coordinates. Mode 1, used on typed
// values, goes the other way.
void ShowLocal(std::int16_t msgX, const float* model) {
    float local[2] = {};
    MS_geom_TransformPoint(2, CONCIRCLE.placement, model, local);
    CON_cmd_ShowReals(msgX, 1, local);
    CON_cmd_ShowReals(static_cast<std::int16_t>(msgX + 1), 1, local + 1);
}

// The type and handle come from the second pair of results, not from top. On false the handle
// number is 0 and the callers wait again or start a new round.
bool Located(ElementHandle& h, std::int16_t& type, float* pos) {
    ElementHandle top;
    std::int16_t t[2] = {}, lt[2] = {};
    MS_input_ResolveLocator(top, t, h, lt, pos);
    type = lt[0];
    if (h.number != 0) MS_msg_ShowElementType(h);
    return h.number != 0;
}

// The callers pass op 1 before they change or delete an element and op 0 to show it. An op 1 call
// has to come while the element still holds its old data.
void Draw(const ElementHandle& h, int op) {
    std::int16_t drawn = 0;
    CON_cmd_SelectGraphics();
    DSP_draw_Element(5, op, h, drawn);
}

// Result of a step: go on, next round, or leave with status 0 / 1.
enum Flow { kGoOn, kRound, kLeaveKey, kLeaveCommand };

// Every class other than a function key ends the command. The by-centre and ellipse loops turn
// kLeaveKey into 0 and kLeaveCommand into 1, which CON_cmd_F4Circles reads as "look at the menu
// key" and "stop".
Flow LeaveFor(std::int16_t cls) { return cls == EV_FKEY ? kLeaveKey : kLeaveCommand; }

// A class 5 event: the arc-mode key flips the mode and the wait goes on.
bool IsArcKey(std::int16_t cls) { return cls == EV_FKEY && CON_circle_ArcModeKey(0) == 1; }

// The circle being built in a round: the picked circle (for a radius
// change), the conditions of a tangent construction, and whether the
// circle came with its own end angles.
struct Round {
    // A number of 0 means that no circle was picked. A picked circle gives its centre for a new
    // circle, and becomes the one to change when a value of 0 or below is typed as the radius.
    ElementHandle picked;
    // Store keeps the end angles already in circle when this is set. Otherwise it overwrites them
    // with those of the last arc.
    bool ownAngles = false;
};

// A tangent construction started by a picked element: the second input,
// then the third condition and the circle.
Flow Tangent(const ElementHandle& first, std::int16_t type, const float* pos, Round& r) {
    auto& b = CONCIRCLE;
    CircleConditions k;
    k.c[0] = {type, first, {pos[0], pos[1]}};
    k.hint = 1;
    for (;;) {
        SES_msg_Show(kMsgSecond);
        const std::int16_t cls = CON_cmd_Wait(kCentreMask);
        ClearPrompts();
        if (cls == EV_LOCATOR) {
            ElementHandle h;
            std::int16_t t = 0;
            float p[2];
            if (!Located(h, t, p)) continue;
            // One element cannot serve as both conditions. A polyline is let through because the
            // two picks may lie on different segments of it.
            if (h.number == first.number && t != etype::polyline) continue;
            if (t == etype::point) {
                float q[2];
                if (!ReadReals(h, 2, q)) continue;
                // A point element counts with its own coordinates. The other types keep the picked
                // position, which tells where on the element the operator pointed.
                k.c[1] = {etype::point, h, {q[0], q[1]}};
            } else if (t == etype::line || t == etype::circle || t == etype::conic || t == etype::curve16 ||
                       t == etype::polyline) {
                k.c[1] = {t, h, {p[0], p[1]}};
            } else {
                continue;
            }
            break;
        }
        if (cls == EV_PICK) {
            SES_msg_Show(kMsgPosition);
            float p[2];
            MS_grid_SnapLocatorPoint(p);
            // Kind 0 with an empty handle stands for a bare position that belongs to no element.
            k.c[1] = {0, ElementHandle{}, {p[0], p[1]}};
            break;
        }
        if (cls == EV_TEXT) {
            float v[2] = {};
            if (CON_cmd_ReadReals(2, v) != 2) continue;
            float p[2];
            MS_geom_TransformPoint(1, b.placement, v, p);
            k.c[1] = {0, ElementHandle{}, {p[0], p[1]}};
            break;
        }
        if (IsArcKey(cls)) continue;
        return LeaveFor(cls);
    }
    // The work point starts halfway between the two condition points: (0, 0) and (4, 2) give (2,
    // 1).
    k.work[0] = (k.c[0].point[0] + k.c[1].point[0]) / 2;
    k.work[1] = (k.c[0].point[1] + k.c[1].point[1]) / 2;
    Status st = kCircNone;
    // Two lines have a solver of their own. Each other pair goes on to the third condition.
    if (k.c[0].kind == etype::line && k.c[1].kind == etype::line) CON_circ_BetweenParallels(k, b.circle, st);
    else CON_circ_ThirdCondition(k, b.circle, st);
    switch (st) {
    case kCircBuilt:
        r.ownAngles = b.arcMode != 0;
        return kGoOn;
    // The solver has already consumed the key event, so the class is passed as a constant and
    // IsArcKey looks at the last key itself. The arc key flips the mode and starts a new round
    // instead of leaving.
    case kCircKey: return IsArcKey(EV_FKEY) ? kRound : kLeaveKey;
    case kCircEnded: return kLeaveCommand;
    case kCircImpossible:
        SES_msg_Show(kMsgTooSmall);
        // The remembered radius is dropped when it falls below the limit at the present scale, so
        // that it is no longer offered as a default.
        if (b.lastRadius * b.placement[4] < SmallestRadius()) b.lastRadius = 0;
        return kRound;
    default: return kRound;
    }
}

// The centre: position, point element, picked circle, tangent element or
// typed values (three give the radius too).
Flow Centre(std::int16_t cls, bool& haveRadius, Round& r) {
    auto& b = CONCIRCLE;
    haveRadius = false;
    switch (cls) {
    case EV_PICK:
        SES_msg_Show(kMsgPosition);
        MS_grid_SnapLocatorPoint(b.circle);
        ShowLocal(kMsgX, b.circle);
        return kGoOn;
    case EV_LOCATOR: {
        ElementHandle h;
        std::int16_t type = 0;
        float pos[2] = {};
        if (!Located(h, type, pos)) return kRound;
        if (type == etype::point) {
            if (!ReadReals(h, 2, b.circle)) return kRound;
            ShowLocal(kMsgX, b.circle);
            return kGoOn;
        }
        if (type == etype::circle) {
            // All five reals are read, so circle also receives the old radius and end angles. The
            // radius is replaced in Radius and the angles are settled in Store.
            if (!ReadReals(h, 5, b.circle)) return kRound;
            r.picked = h;
            ShowLocal(kMsgX, b.circle);
            return kGoOn;
        }
        if (type == etype::line || type == etype::conic || type == etype::curve16 || type == etype::polyline) {
            const Flow f = Tangent(h, type, pos, r);
            // A tangent construction delivers a whole circle, so CON_circle_ByCentre goes straight
            // to Store.
            haveRadius = f == kGoOn;
            return f;
        }
        return kRound;
    }
    case EV_TEXT: {
        SES_msg_ClearLine(3);
        float v[3] = {};
        const std::int16_t n = CON_cmd_ReadReals(3, v);
        if (n == 0) return kRound;
        float local[2] = {v[0], v[1]};
        // A single typed value is x alone. The wait for y goes on through empty input and the arc
        // key, and x is kept meanwhile.
        if (n == 1) {
            CON_cmd_ShowReals(kMsgX, 1, v);
            SES_msg_Show(kMsgAskY);
            for (;;) {
                const std::int16_t c = CON_cmd_Wait(kYMask);
                if (c == EV_TEXT) {
                    float y[1] = {};
                    if (CON_cmd_ReadReals(1, y) == 0) continue;
                    local[1] = y[0];
                    break;
                }
                if (IsArcKey(c)) continue;
                return LeaveFor(c);
            }
        }
        MS_geom_TransformPoint(1, b.placement, local, b.circle);
        ShowLocal(kMsgX, b.circle);
        if (n == 3) {
            // The third value is a radius in placement units and its sign is dropped: with
            // placement[4] = 2, typing 3 4 -5 gives a radius of 10. Two values leave haveRadius
            // false, and the radius is asked for next.
            b.circle[2] = std::fabs(v[2]) * b.placement[4];
            haveRadius = true;
        }
        return kGoOn;
    }
    default: return LeaveFor(cls);
    }
}

// The change of a picked circle's radius, with its accept step; rows 0 and
// 1 hold the old and the new {r, a0, a1}.
Flow ChangeRadius(const ElementHandle& h, float value, std::int16_t& next) {
    auto& b = CONCIRCLE;
    float old[5];
    if (!ReadReals(h, 5, old)) return kRound;
    // The value arrives as 0 or negative, the sign being merely the mark for a change: -5 with
    // placement[4] = 2 makes the radius 10.
    const float r = std::fabs(value) * b.placement[4];
    // The negated comparison turns away a NaN as well as a radius below the limit.
    if (!(r >= SmallestRadius())) {
        SES_msg_Show(kMsgTooSmall);
        return kRound;
    }
    // Both states are prepared before anything is written, so the operator can switch between them
    // without the old values being lost. Outside arc mode the new row closes the element to a full
    // circle; in arc mode it keeps the old end angles.
    const float rows[2][3] = {{old[2], old[3], old[4]},
                              {r, b.arcMode ? old[3] : 0.0f, b.arcMode ? old[4] : kFullTurn}};
    const auto put = [&](int row) {
        Draw(h, 1);
        // Three reals are written from offset 2, behind the centre, which therefore stays where it
        // is. The first Draw must precede this write because it works on the old shape.
        MS_elem_WriteData(h, 3, 2, rows[row]);
        Draw(h, 0);
    };
    put(1);
    b.lastRadius = r / b.placement[4];
    CON_cmd_ShowReals(kMsgRadiusIs, 1, &b.lastRadius);
    int shown = 1;
    for (;;) {
        SES_msg_Show(kMsgAccept);
        SES_msg_Show(kMsgPickedCircle);
        const std::int16_t cls = CON_cmd_Wait(kRadiusMask);
        ClearPrompts();
        if (cls == EV_NODATA) {
            // No data swaps the rows, 1 to 0 and back to 1. The row written last is what the
            // element holds when another event ends the loop.
            shown = 1 - shown;
            put(shown);
            continue;
        }
        if (IsArcKey(cls)) continue;
        MS_cont_CommitOrRollback(1);
        if (b.arcMode) SES_msg_Show(kMsgArcMode);
        if (cls == EV_COMMAND) return kLeaveCommand;
        if (cls == EV_FKEY) return kLeaveKey;
        // The accepting event is handed on, so the next round treats it as its centre input and
        // does not wait for a new one.
        next = cls;
        return kRound;
    }
}

// The radius: typed, a point on the circle, a tangent element, or no data
// for the last one; a picked circle changes its radius with a value of 0
// or below.
Flow Radius(Round& r, std::int16_t& next) {
    auto& b = CONCIRCLE;
    for (;;) {
        CON_cmd_ShowReals(kMsgRadiusPrompt, 1, &b.lastRadius);
        if (r.picked.number != 0) SES_msg_Show(kMsgPickedCircle);
        const std::int16_t cls = CON_cmd_Wait(kRadiusMask);
        ClearPrompts();
        float on[2] = {};
        switch (cls) {
        case EV_TEXT: {
            float v[2] = {};
            const std::int16_t n = CON_cmd_ReadReals(2, v);
            if (n == 0) continue;
            // Two values are a point on the circle, not a radius: with the centre at the model
            // origin, a point at model (3, 4) gives 5.
            if (n == 2) {
                MS_geom_TransformPoint(1, b.placement, v, on);
                ShowLocal(kMsgOnX, on);
                b.circle[2] = static_cast<float>(MS_geom_Distance(on, b.circle));
                return kGoOn;
            }
            // A value of 0 or below passes this test when a circle was picked, since it then asks
            // for a change. Without a picked circle the sign is ignored, so -5 is taken as 5, and
            // 0 is too small.
            if (std::fabs(v[0]) * b.placement[4] < SmallestRadius() && !(r.picked.number != 0 && v[0] <= 0)) {
                SES_msg_Show(kMsgTooSmall);
                continue;
            }
            if (r.picked.number != 0 && v[0] <= 0) return ChangeRadius(r.picked, v[0], next);
            b.circle[2] = std::fabs(v[0]) * b.placement[4];
            return kGoOn;
        }
        case EV_PICK:
            SES_msg_Show(kMsgPosition);
            MS_grid_SnapLocatorPoint(on);
            ShowLocal(kMsgOnX, on);
            b.circle[2] = static_cast<float>(MS_geom_Distance(on, b.circle));
            return kGoOn;
        case EV_LOCATOR: {
            ElementHandle h;
            std::int16_t type = 0;
            float pos[2] = {};
            if (!Located(h, type, pos)) continue;
            // The picked circle cannot be the tangent element of a circle about its own centre.
            // Without a picked circle this never matches, because Located returns true for nonzero
            // numbers only.
            if (h.number == r.picked.number && type != etype::polyline) continue;
            if (type == etype::point) {
                if (!ReadReals(h, 2, on)) continue;
                b.circle[2] = static_cast<float>(MS_geom_Distance(on, b.circle));
                return kGoOn;
            }
            if (type != etype::line && type != etype::circle && type != etype::conic && type != etype::polyline)
                continue;
            // Centred where given, touching the element.
            CircleConditions k;
            // The first condition is the fixed centre as a bare position and the second is the
            // element to touch. Of the result only the radius is taken over, so the centre stays
            // exactly as given.
            k.c[0] = {0, ElementHandle{}, {b.circle[0], b.circle[1]}};
            k.c[1] = {type, h, {pos[0], pos[1]}};
            float c[5];
            std::int16_t stored = 0;
            Status st = kCircNone;
            CON_circ_WithRadius(0, k, 0, c, stored, st);
            if (st != kCircBuilt) {
                SES_msg_Show(kMsgTooSmall);
                continue;
            }
            b.circle[2] = c[2];
            return kGoOn;
        }
        // lastRadius may still be 0 here. Store checks the radius again before it stores anything.
        case EV_NODATA: b.circle[2] = b.lastRadius * b.placement[4]; return kGoOn;
        default:
            if (IsArcKey(cls)) continue;
            return LeaveFor(cls);
        }
    }
}

// Stores the circle, lets the operator set an arc's end angles and runs the
// accept step; the accepting event's class goes to next.
Flow Store(const Round& r, std::int16_t& next) {
    auto& b = CONCIRCLE;
    next = 0;
    // Every way of getting a radius ends in this test, including distances that were not checked
    // before. A NaN fails the comparison and an infinite radius fails isfinite.
    if (!(b.circle[2] >= SmallestRadius()) || !std::isfinite(b.circle[2])) {
        SES_msg_Show(kMsgTooSmall);
        return kRound;
    }
    if (b.arcMode) {
        if (!r.ownAngles) {
            b.circle[3] = b.startAngle;
            b.circle[4] = b.endAngle;
        }
        // End angles that nearly coincide would leave an arc with no extent, so the end is moved
        // to a least span behind the start.
        if (std::fabs(b.circle[4] - b.circle[3]) < kLeastArcAngle) b.circle[4] = b.circle[3] + kLeastArcSpan;
        // The angles are remembered after the widening, so the next arc starts from a usable pair.
        b.startAngle = b.circle[3];
        b.endAngle = b.circle[4];
    } else {
        b.circle[3] = 0;
        b.circle[4] = kFullTurn;
    }
    std::int16_t spec[8] = {etype::circle, 0, 1, 0, 0, 0, 0, 0};
    ElementHandle h;
    if (CON_cmd_StoreReals(spec, 5, b.circle, h) != 0) {
        SES_msg_Show(kMsgNoRoom);
        return kRound;
    }
    if (b.arcMode) {
        Status st = 0;
        MS_geom_NormalizeElement(h, st);
    }
    b.lastRadius = b.circle[2] / b.placement[4];
    float local[2] = {};
    MS_geom_TransformPoint(2, b.placement, b.circle, local);
    CON_cmd_ShowReals(kMsgCentreAt, 2, local);
    CON_cmd_ShowReals(kMsgRadiusIs, 1, &b.lastRadius);
    if (b.arcMode) {
        // The arc is shown before its end angles are asked for, and CON_circ_ArcAngles then works
        // on the stored element h.
        Draw(h, 0);
        const float centre[2] = {b.circle[0], b.circle[1]};
        Status st = kCircNone;
        CON_circ_ArcAngles(h, centre, st);
        if (st == kCircEnded) return kLeaveCommand;
        if (st == kCircKey) return IsArcKey(EV_FKEY) ? kRound : kLeaveKey;
        if (st != kCircBuilt) return kRound;
    }
    const std::int16_t cls = CON_cmd_AcceptStep(kMsgAccept);
    if (b.arcMode) SES_msg_Show(kMsgArcMode);
    if (cls == EV_COMMAND) return kLeaveCommand;
    // The arc key after the accept step also ends the round. next is still 0 then, so the
    // following round prompts for a centre.
    if (cls == EV_FKEY) return IsArcKey(cls) ? kRound : kLeaveKey;
    next = cls;
    return kGoOn;
}

}  // namespace

// With show nonzero this only displays the mode and returns 0. Otherwise it reads the last key and
// flips the mode if the key belongs to the arc group, so calling it is not a mere query. It
// returns 1 only after a flip.
std::int16_t CON_circle_ArcModeKey(std::int16_t show) {
    auto& b = CONCIRCLE;
    std::int16_t result = 0;
    if (show) {
        // The menu numbers its choices from 1, so mode 0 shows item 1 and mode 1 shows item 2.
        SES_msg_ShowOnLine(kMenuArc, static_cast<std::int16_t>(b.arcMode + 1));
    } else {
        std::int16_t group = 0, number = 0;
        SES_input_GetLastKey(group, number);
        if (group != kMenuArc) return 0;
        b.arcMode = static_cast<std::int16_t>(b.arcMode ? 0 : 1);
        SES_msg_ShowOnLine(kMenuArc, static_cast<std::int16_t>(b.arcMode + 1));
        result = 1;
    }
    if (b.arcMode) SES_msg_Show(kMsgArcMode);
    else SES_msg_ClearLine(3);
    return result;
}

std::int16_t CON_circle_ByCentre() {
    auto& b = CONCIRCLE;
    CON_circle_ArcModeKey(1);
    CON_cmd_ReadPlacement(b.placement);
    std::int16_t next = 0;
    for (;;) {
        MS_cont_CommitOrRollback(1);
        b.circle[3] = 0;
        b.circle[4] = kFullTurn;
        // An event left by the last round's accept step is used up here. next is cleared at once
        // so that it cannot be taken twice.
        std::int16_t cls = next;
        next = 0;
        if (cls == 0) {
            SES_msg_Show(kMsgCentrePrompt);
            cls = CON_cmd_Wait(kCentreMask);
            if (cls == EV_TEXT) SES_msg_ClearLine(3);
            SES_msg_ClearLine(2);
        }
        // No data can arrive as the accepting event of the last round. It gives no centre, so the
        // loop simply prompts anew.
        if (cls == EV_NODATA) continue;
        if (IsArcKey(cls)) continue;
        Round r;
        bool haveRadius = false;
        Flow f = Centre(cls, haveRadius, r);
        // Radius runs only when the centre step gave no radius, and Store only when both steps
        // went through. A result of kRound falls past both returns and starts again.
        if (f == kGoOn && !haveRadius) f = Radius(r, next);
        if (f == kGoOn) f = Store(r, next);
        if (f == kLeaveKey) return 0;
        if (f == kLeaveCommand) return 1;
    }
}

namespace {

// This is the direction of the placement's x axis in the model, read from its entries 2 and 3.
// Ellipse angles are stored relative to it.
double ReferenceAngle() { return std::atan2(CONCIRCLE.placement[3], CONCIRCLE.placement[2]); }

double AngleDegrees() {
    const auto& a = CONCIRCLE.ellipseAngle;
    return a[0] + a[1] / 60.0 + a[2] / 3600.0;
}

void SetAngleDegrees(double deg) {
    deg = std::fmod(deg, 360.0);
    if (deg < 0) deg += 360.0;
    // Rounding to whole seconds comes before the split, so that 60 seconds or 60 minutes can never
    // appear. For example, -30.5 becomes 329.5, then 1186200 seconds, then 329, 30, 0.
    const double total = std::round(deg * 3600.0);
    auto& a = CONCIRCLE.ellipseAngle;
    a[0] = static_cast<std::int16_t>(std::floor(total / 3600.0));
    a[1] = static_cast<std::int16_t>(std::fmod(std::floor(total / 60.0), 60.0));
    a[2] = static_cast<std::int16_t>(std::fmod(total, 60.0));
    // Rounding can reach the full turn: 359.99999 gives 1296000 seconds, so 360 degrees, which
    // becomes 0.
    if (a[0] >= 360) a[0] = static_cast<std::int16_t>(a[0] - 360);
}

// A model direction as the container-relative angle of the ellipse.
void SetAngleFromDirection(double modelAngle) { SetAngleDegrees((modelAngle - ReferenceAngle()) * 180.0 / std::numbers::pi); }

void ShowEllipseValues() {
    const auto& b = CONCIRCLE;
    CON_cmd_ShowReals(kMsgFirstIs, 1, &b.semiAxes[0]);
    CON_cmd_ShowReals(kMsgSecondIs, 1, &b.semiAxes[1]);
    const float dms[3] = {static_cast<float>(b.ellipseAngle[0]), static_cast<float>(b.ellipseAngle[1]),
                          static_cast<float>(b.ellipseAngle[2])};
    CON_cmd_ShowReals(kMsgAngleIs, 3, dms);
}

// The line is {nx, ny, c, t0, t1}, and a point on it is c times the normal plus t times (ny, -nx).
// So {0, 1, 2, -1, 3} runs from (-1, 2) to (3, 2). The same direction explains atan2(-l[0], l[1])
// wherever a line gives an angle.
bool LineEnds(const float* l, float* s, float* e) {
    s[0] = l[2] * l[0] + l[3] * l[1];
    s[1] = l[2] * l[1] - l[3] * l[0];
    e[0] = l[2] * l[0] + l[4] * l[1];
    e[1] = l[2] * l[1] - l[4] * l[0];
    return true;
}

struct Ellipse {
    float centre[2] = {};
    bool haveCentre = false;
    // The marker is a stored element that lives for one round. CON_ellipse_ByAxes drops it before
    // it leaves or stores the ellipse.
    ElementHandle marker;
};

// The centre marker: stored at the first centre, moved afterwards.
bool PlaceMarker(Ellipse& e) {
    if (e.marker.number != 0) {
        MS_elem_WriteData(e.marker, 2, 0, e.centre);
        Draw(e.marker, 0);
        return true;
    }
    std::int16_t spec[8] = {etype::point, 0, 1, 0, 0, 0, 0, 0};
    if (CON_cmd_StoreReals(spec, 2, e.centre, e.marker) != 0) {
        SES_msg_Show(kMsgNoRoom);
        return false;
    }
    MS_elem_SetMarkFlag(4, e.marker);
    Draw(e.marker, 0);
    return true;
}

void DropMarker(Ellipse& e) {
    // Rounds whose centre came from a picked element may have no marker, so an empty handle is a
    // normal case. Clearing the handle afterwards makes a second call harmless.
    if (e.marker.number == 0) return;
    Draw(e.marker, 1);
    Status st = 0;
    MS_elem_DeleteElement(e.marker, st);
    e.marker = ElementHandle{};
}

// The ellipse parameters of a picked element as defaults: true when it
// gives a centre.
bool Defaults(const ElementHandle& h, std::int16_t type, Ellipse& e) {
    auto& b = CONCIRCLE;
    const float scale = b.placement[4];
    if (type == etype::line) {
        float l[5], s[2], en[2];
        if (!ReadReals(h, 5, l) || !LineEnds(l, s, en)) return false;
        MS_geom_Midpoint(s, en, e.centre);
        b.semiAxes[0] = static_cast<float>(MS_geom_Distance(s, en) / 2 / scale);
        // A line says nothing about the second semi-axis. With 0 as its default, SemiAxis refuses
        // plain no data and the operator has to supply a value.
        b.semiAxes[1] = 0;
        SetAngleFromDirection(std::atan2(-l[0], l[1]));
        return true;
    }
    if (type == etype::circle) {
        float c[5];
        if (!ReadReals(h, 5, c)) return false;
        MS_vec_Copy2(c, e.centre);
        b.semiAxes[0] = b.semiAxes[1] = c[2] / scale;
        SetAngleDegrees(0);
        return true;
    }
    if (type == etype::conic && SubtypeOf(h) == 1) {
        float a[kConicArcReals];
        Status st = 1;
        INQ_geom_ArcParameters(h, 1.0, a, st);
        if (st != 0) return false;
        // The parameters hold the centre in 0 and 1, the first semi-axis as a vector in 2 and 3,
        // and the second in 4 and 5. The lengths of the vectors are the semi-axes, and the first
        // one gives the angle.
        MS_vec_Copy2(a, e.centre);
        b.semiAxes[0] = static_cast<float>(std::hypot(a[2], a[3]) / scale);
        b.semiAxes[1] = static_cast<float>(std::hypot(a[4], a[5]) / scale);
        SetAngleFromDirection(std::atan2(a[3], a[2]));
        return true;
    }
    return false;
}

// One semi-axis (index 0 or 1) from the operator; kGoOn with the value set.
Flow SemiAxis(int index, Ellipse& e) {
    auto& b = CONCIRCLE;
    const float scale = b.placement[4];
    for (;;) {
        CON_cmd_ShowReals(index == 0 ? kMsgFirstAxis : kMsgSecondAxis, 1, &b.semiAxes[index]);
        const std::int16_t cls = CON_cmd_Wait(kRadiusMask);
        ClearPrompts();
        // A negative value means that the picked element gave no length. The locator case tests
        // for it and waits again.
        double value = -1;
        switch (cls) {
        case EV_PICK: {
            float p[2];
            MS_grid_SnapLocatorPoint(p);
            value = MS_geom_Distance(p, e.centre);
            // A point for the first semi-axis sets the angle too: from the centre (0, 0), a pick
            // at (3, 3) gives a length of about 4.24 and a model direction of 45 degrees. The
            // second semi-axis uses the distance alone.
            if (index == 0 && value > 0) SetAngleFromDirection(std::atan2(p[1] - e.centre[1], p[0] - e.centre[0]));
            break;
        }
        case EV_LOCATOR: {
            ElementHandle h;
            std::int16_t type = 0;
            float pos[2];
            if (!Located(h, type, pos)) continue;
            float v[5], s[2], en[2];
            if (type == etype::line && ReadReals(h, 5, v) && LineEnds(v, s, en)) value = MS_geom_Distance(s, en) / 2;
            else if (type == etype::circle && ReadReals(h, 5, v)) value = v[2];
            else if (type == etype::conic && SubtypeOf(h) == 1) {
                float a[kConicArcReals];
                Status st = 1;
                INQ_geom_ArcParameters(h, 0.0, a, st);
                if (st == 0) value = index == 0 ? std::hypot(a[2], a[3]) : std::hypot(a[4], a[5]);
            }
            if (value < 0) continue;
            break;
        }
        case EV_TEXT: {
            float v[1] = {};
            if (CON_cmd_ReadReals(1, v) == 0) continue;
            value = std::fabs(v[0]) * scale;
            break;
        }
        case EV_NODATA: value = b.semiAxes[index] * scale; break;
        default: return LeaveFor(cls);
        }
        // This also catches a default of 0 confirmed with no data, and a NaN.
        if (!(value > 0) || !std::isfinite(value)) {
            SES_msg_Show(kMsgTooSmall);
            continue;
        }
        b.semiAxes[index] = static_cast<float>(value / scale);
        return kGoOn;
    }
}

Flow Angle(Ellipse& e) {
    for (;;) {
        SES_msg_Show(kMsgAnglePrompt);
        const std::int16_t cls = CON_cmd_Wait(kRadiusMask);
        ClearPrompts();
        switch (cls) {
        case EV_PICK: {
            float p[2];
            MS_grid_SnapLocatorPoint(p);
            // A point on the centre has no direction, so another input is awaited.
            if (MS_geom_Distance(p, e.centre) <= DistanceTolerance) continue;
            SetAngleFromDirection(std::atan2(p[1] - e.centre[1], p[0] - e.centre[0]));
            return kGoOn;
        }
        case EV_LOCATOR: {
            ElementHandle h;
            std::int16_t type = 0;
            float pos[2], l[5];
            if (!Located(h, type, pos)) continue;
            if (type == etype::line && ReadReals(h, 5, l)) {
                SetAngleFromDirection(std::atan2(-l[0], l[1]));
                return kGoOn;
            }
            if (type == etype::polyline) {
                std::int16_t seg = 0;
                Status st = 2;
                // The call puts the segment at the picked position into l in line form, so its
                // direction is read as for a line. Status 2 means that there is nothing to use.
                MS_geom_PolylineOp(1, h, pos, seg, l, st);
                if (st == 2) continue;
                SetAngleFromDirection(std::atan2(-l[0], l[1]));
                return kGoOn;
            }
            if (type == etype::conic && SubtypeOf(h) == 1) {
                float a[kConicArcReals];
                Status st = 1;
                INQ_geom_ArcParameters(h, 0.0, a, st);
                if (st != 0) continue;
                SetAngleFromDirection(std::atan2(a[3], a[2]));
                return kGoOn;
            }
            continue;
        }
        case EV_TEXT: {
            float v[3] = {};
            const std::int16_t n = CON_cmd_ReadReals(3, v);
            if (n == 0) continue;
            // Minutes and seconds follow the sign of the degrees: -10 30 is -10.5, stored as 349
            // 30 0. Typed angles are already relative to the placement, so no reference angle is
            // subtracted.
            const double sign = v[0] < 0 ? -1 : 1;
            SetAngleDegrees(v[0] + sign * ((n > 1 ? v[1] : 0) / 60.0 + (n > 2 ? v[2] : 0) / 3600.0));
            return kGoOn;
        }
        // The angle stays as it is, perhaps just set by a picked element or by the point for the
        // first semi-axis.
        case EV_NODATA: return kGoOn;
        default: return LeaveFor(cls);
        }
    }
}

}  // namespace

std::int16_t CON_ellipse_ByAxes() {
    auto& b = CONCIRCLE;
    std::int16_t next = 0;
    for (;;) {
        MS_cont_CommitOrRollback(1);
        CON_cmd_ReadPlacement(b.placement);
        Ellipse e;
        Flow f = kGoOn;
        // The centre: positions and typed points place the marker (and may
        // move it again); a picked element gives the centre and defaults.
        for (;;) {
            // The event that accepted the last ellipse may already be the centre of this one.
            std::int16_t cls = next;
            next = 0;
            if (cls == 0) {
                SES_msg_Show(e.haveCentre ? kMsgCentreAgain : kMsgEllipseCentre);
                cls = CON_cmd_Wait(kRadiusMask);
                ClearPrompts();
            }
            if (cls == EV_PICK || cls == EV_TEXT) {
                float p[2];
                if (cls == EV_PICK) {
                    MS_grid_SnapLocatorPoint(p);
                } else {
                    float v[2] = {};
                    if (CON_cmd_ReadReals(2, v) != 2) continue;
                    MS_geom_TransformPoint(1, b.placement, v, p);
                }
                MS_vec_Copy2(p, e.centre);
                if (!PlaceMarker(e)) {
                    f = kRound;
                    break;
                }
                e.haveCentre = true;
                ShowEllipseValues();
                // A typed or picked position does not end the loop. The operator can move the
                // centre as often as needed and confirms it with no data, whereas a picked element
                // ends the loop at once.
                continue;
            }
            if (cls == EV_LOCATOR) {
                ElementHandle h;
                std::int16_t type = 0;
                float pos[2];
                if (!Located(h, type, pos) || !Defaults(h, type, e)) continue;
                e.haveCentre = true;
                break;
            }
            if (cls == EV_NODATA) {
                if (e.haveCentre) break;
                continue;
            }
            f = LeaveFor(cls);
            break;
        }
        if (f == kGoOn) {
            ShowEllipseValues();
            f = SemiAxis(0, e);
        }
        if (f == kGoOn) {
            ShowEllipseValues();
            f = SemiAxis(1, e);
        }
        if (f == kGoOn) {
            ShowEllipseValues();
            f = Angle(e);
        }
        // This stands before the returns and the restart, so that the helper point is removed
        // however the round ended.
        DropMarker(e);
        if (f == kLeaveKey) return 0;
        if (f == kLeaveCommand) return 1;
        if (f == kRound) continue;
        ShowEllipseValues();
        const double a = b.semiAxes[0] * b.placement[4], bb = b.semiAxes[1] * b.placement[4];
        const double angle = ReferenceAngle() + AngleDegrees() * std::numbers::pi / 180.0;
        const double c = std::cos(angle), s = std::sin(angle);
        // The curve is given by its centre, two semi-axis vectors at right angles and the
        // parameter range of a full turn. With a = 4, bb = 2 and an angle of 90 degrees the
        // vectors are (0, 4) and (-2, 0).
        const float def[8] = {e.centre[0], e.centre[1], static_cast<float>(a * c), static_cast<float>(a * s),
                              static_cast<float>(-bb * s), static_cast<float>(bb * c), 0, kFullTurn};
        ElementHandle h;
        Status st = 0;
        CON_geom_StoreCurve(def, h, st);
        if (st != 0) {
            SES_msg_Show(kMsgNoRoom);
            continue;
        }
        const std::int16_t cls = CON_cmd_AcceptStep(kMsgEllipseAccept);
        if (cls == EV_COMMAND) return 1;
        if (cls == EV_FKEY) return 0;
        next = cls;
    }
}

namespace {

// The results match those of the real options: 0 after a function key, so the menu key is looked
// at, and 1 to end the command.
std::int16_t NotYet() {
    SES_msg_Show(kMsgNotAvailable);
    const std::int16_t cls = CON_cmd_Wait(0x600);
    return cls == EV_FKEY ? 0 : 1;
}

}  // namespace


void CON_cmd_F4Circles(std::int16_t& status) {
    auto& b = CONCIRCLE;
    // The scan state is pushed here and popped at the end with 2. The loop is left only by break,
    // so the pair stays balanced and the caller gets its own classes back.
    MS_scan_PushPop(1);
    MS_scan_SetClasses(1, 2, 3, 4, 0, 0, 0, 0, 0);
    b.option = 1;
    b.subOption = 1;
    for (;;) {
        std::int16_t st = 0;
        SES_msg_SelectSection(CMD_CIRCLES, st);
        ClearPrompts();
        SES_msg_Erase(0);
        SES_msg_ShowOnLine(kMenuOption, b.option);
        std::int16_t r = 0;
        if (b.option == 1) {
            r = CON_circle_ByCentre();
        } else if (b.option == 2) {
            SES_msg_ShowOnLine(kMenuSub, b.subOption);
            switch (b.subOption) {
            case 1: r = CON_ellipse_ByAxes(); break;
            case 2: r = CON_f4_Sub2(); break;
            case 3: r = CON_ell_FromConjugates(); break;
            case 4: r = CON_ell_Inclined(); break;
            case 5: r = CON_axo_Circles(); break;
            default: r = NotYet(); break;
            }
        } else {
            // An option number other than 1 or 2 falls back to the first option and the loop
            // starts over.
            b.option = 1;
            continue;
        }
        if (r == 1) break;
        std::int16_t group = 0, number = 0;
        SES_input_GetLastKey(group, number);
        // A result of 0 means that a function key ended the option, and its group tells which
        // choice it changes. A key of another group leaves both choices alone, and the same option
        // starts again.
        if (group == kMenuOption) b.option = number;
        else if (group == kMenuSub) b.subOption = number;
    }
    MS_cont_CommitOrRollback(0);
    MS_scan_PushPop(2);
    status = 1;
}
