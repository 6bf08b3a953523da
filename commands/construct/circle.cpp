#include "commands/construct/circle.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "commands/construct/cmd.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/msg.h"
#include "store/scan.h"
#include "store/tol.h"

CircleBlock CONCIRCLE;

void CON_circle_Reset() { CONCIRCLE = {}; }

namespace {

constexpr std::int16_t kMenuOption = 1, kMenuArc = 2, kMenuSub = 3;
constexpr std::int16_t kMsgCentrePrompt = 1, kMsgAccept = 2, kMsgCentreAt = 4, kMsgRadiusIs = 6;
constexpr std::int16_t kMsgAskY = 8, kMsgRadiusPrompt = 9, kMsgPosition = 11;
constexpr std::int16_t kMsgTooSmall = 16, kMsgNoRoom = 17;
constexpr std::int16_t kMsgX = 39, kMsgY = 40;

constexpr std::uint16_t kCentreMask = 0x7600;
constexpr std::uint16_t kRadiusMask = 0x7e00;

void ClearPrompts() {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
}

float PayloadReal(const ElementHandle& h, int index) {
    std::uint32_t w = 0;
    MS_elem_ReadData(h, 1, index, &w);
    float f = 0;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

float SmallestRadius() { return DistanceTolerance; }

void ShowLocal(std::int16_t msgX, const float* model) {
    float local[2] = {};
    MS_geom_TransformPoint(2, CONCIRCLE.placement, model, local);
    CON_cmd_ShowReals(msgX, 1, local);
    CON_cmd_ShowReals(static_cast<std::int16_t>(msgX + 1), 1, local + 1);
}

// Result of a step: 0 go on, 1 next round, or leave with status 0/1 (2, 3).
enum Flow { kGoOn, kRound, kLeaveKey, kLeaveCommand };

Flow LeaveFor(std::int16_t cls) { return cls == EV_FKEY ? kLeaveKey : kLeaveCommand; }

// A class 5 event: the arc-mode key flips the mode and the wait goes on.
bool IsArcKey(std::int16_t cls) { return cls == EV_FKEY && CON_circle_ArcModeKey(0) == 1; }

// The centre: position, point element or typed values (three give the radius too).
Flow Centre(std::int16_t cls, bool& haveRadius) {
    auto& b = CONCIRCLE;
    haveRadius = false;
    switch (cls) {
    case EV_PICK:
        SES_msg_Show(kMsgPosition);
        MS_grid_SnapLocatorPoint(b.circle);
        ShowLocal(kMsgX, b.circle);
        return kGoOn;
    case EV_LOCATOR: {
        ElementHandle h, located;
        std::int16_t t[2] = {}, lt[2] = {};
        float pos[2] = {};
        MS_input_ResolveLocator(h, t, located, lt, pos);
        if (located.number == 0) return kRound;
        MS_msg_ShowElementType(located);
        if (lt[0] != etype::point) return kRound;  // circles and tangents are not built yet
        b.circle[0] = PayloadReal(located, 0);
        b.circle[1] = PayloadReal(located, 1);
        ShowLocal(kMsgX, b.circle);
        return kGoOn;
    }
    case EV_TEXT: {
        SES_msg_ClearLine(3);
        float v[3] = {};
        const std::int16_t n = CON_cmd_ReadReals(3, v);
        if (n == 0) return kRound;
        float local[2] = {v[0], v[1]};
        if (n == 1) {
            CON_cmd_ShowReals(kMsgX, 1, v);
            SES_msg_Show(kMsgAskY);
            for (;;) {
                const std::int16_t c = CON_cmd_Wait(0x1600);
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
            b.circle[2] = std::fabs(v[2]) * b.placement[4];
            haveRadius = true;
        }
        return kGoOn;
    }
    default: return LeaveFor(cls);
    }
}

// The radius: typed, a point on the circle, or no data for the last one.
Flow Radius() {
    auto& b = CONCIRCLE;
    for (;;) {
        CON_cmd_ShowReals(kMsgRadiusPrompt, 1, &b.lastRadius);
        const std::int16_t cls = CON_cmd_Wait(kRadiusMask);
        ClearPrompts();
        float on[2] = {};
        switch (cls) {
        case EV_TEXT: {
            float v[2] = {};
            const std::int16_t n = CON_cmd_ReadReals(2, v);
            if (n == 0) continue;
            if (n == 2) {
                MS_geom_TransformPoint(1, b.placement, v, on);
                b.circle[2] = std::hypot(on[0] - b.circle[0], on[1] - b.circle[1]);
            } else {
                b.circle[2] = std::fabs(v[0]) * b.placement[4];
            }
            return kGoOn;
        }
        case EV_PICK:
            SES_msg_Show(kMsgPosition);
            MS_grid_SnapLocatorPoint(on);
            b.circle[2] = std::hypot(on[0] - b.circle[0], on[1] - b.circle[1]);
            return kGoOn;
        case EV_LOCATOR: {
            ElementHandle h, located;
            std::int16_t t[2] = {}, lt[2] = {};
            float pos[2] = {};
            MS_input_ResolveLocator(h, t, located, lt, pos);
            if (located.number == 0 || lt[0] != etype::point) continue;
            on[0] = PayloadReal(located, 0);
            on[1] = PayloadReal(located, 1);
            b.circle[2] = std::hypot(on[0] - b.circle[0], on[1] - b.circle[1]);
            return kGoOn;
        }
        case EV_NODATA: b.circle[2] = b.lastRadius * b.placement[4]; return kGoOn;
        default:
            if (IsArcKey(cls)) continue;
            return LeaveFor(cls);
        }
    }
}

// Stores the circle and runs the accept step; the accepting event's class,
// 0 to prompt again, or a leave.
Flow Store(std::int16_t& next) {
    auto& b = CONCIRCLE;
    next = 0;
    if (!(b.circle[2] >= SmallestRadius()) || !std::isfinite(b.circle[2])) {
        SES_msg_Show(kMsgTooSmall);
        return kRound;
    }
    b.circle[3] = 0;
    b.circle[4] = static_cast<float>(2 * std::numbers::pi);
    std::int16_t spec[8] = {3, 0, 1, 0, 0, 0, 0, 0};
    ElementHandle h;
    if (CON_cmd_StoreReals(spec, 5, b.circle, h) != 0) {
        SES_msg_Show(kMsgNoRoom);
        return kRound;
    }
    b.lastRadius = b.circle[2] / b.placement[4];
    float local[2] = {};
    MS_geom_TransformPoint(2, b.placement, b.circle, local);
    CON_cmd_ShowReals(kMsgCentreAt, 2, local);
    CON_cmd_ShowReals(kMsgRadiusIs, 1, &b.lastRadius);
    const std::int16_t cls = CON_cmd_AcceptStep(kMsgAccept);
    if (cls == kConEnded || cls == EV_COMMAND) return kLeaveCommand;
    if (cls == EV_FKEY) {
        if (CON_circle_ArcModeKey(0) == 1) return kRound;
        return kLeaveKey;
    }
    next = cls;
    return kGoOn;
}

}  // namespace

std::int16_t CON_circle_ArcModeKey(std::int16_t show) {
    auto& b = CONCIRCLE;
    std::int16_t result = 0;
    if (show) {
        SES_msg_ShowOnLine(kMenuArc, static_cast<std::int16_t>(b.arcMode + 1));
    } else {
        std::int16_t group = 0, number = 0;
        SES_input_GetLastKey(group, number);
        if (group == kMenuArc) {
            // Arcs with their own end angles are not built yet: the mode stays
            // on full circles and the menu says so.
            SES_msg_Show(kMsgNotAvailable);
            SES_msg_ShowOnLine(kMenuArc, static_cast<std::int16_t>(b.arcMode + 1));
            result = 1;
        }
    }
    return result;
}

std::int16_t CON_circle_ByCentre() {
    auto& b = CONCIRCLE;
    CON_circle_ArcModeKey(1);
    CON_cmd_ReadPlacement(b.placement);
    std::int16_t next = 0;
    for (;;) {
        MS_cont_CommitOrRollback(1);
        std::int16_t cls = next;
        next = 0;
        if (cls == 0) {
            SES_msg_Show(kMsgCentrePrompt);
            cls = CON_cmd_Wait(kCentreMask);
            ClearPrompts();
        }
        if (cls == EV_NODATA) continue;
        if (IsArcKey(cls)) continue;
        bool haveRadius = false;
        Flow f = Centre(cls, haveRadius);
        if (f == kGoOn && !haveRadius) f = Radius();
        if (f == kGoOn) f = Store(next);
        if (f == kLeaveKey) return 0;
        if (f == kLeaveCommand) return 1;
    }
}

std::int16_t CON_ellipse_ByAxes() {
    SES_msg_Show(kMsgNotAvailable);
    const std::int16_t cls = CON_cmd_Wait(0x600);
    return cls == EV_FKEY ? 0 : 1;
}

void CON_cmd_F4Circles(std::int16_t& status) {
    auto& b = CONCIRCLE;
    MS_scan_PushPop(1);
    MS_scan_SetClasses(1, 2, 3, 4, 0, 0, 0, 0, 0);
    b.option = 1;
    b.subOption = 1;
    for (;;) {
        std::int16_t st = 0;
        SES_msg_SelectSection(4, st);
        ClearPrompts();
        SES_msg_Erase(0);
        SES_msg_ShowOnLine(kMenuOption, b.option);
        std::int16_t r = 0;
        if (b.option == 1) {
            r = CON_circle_ByCentre();
        } else if (b.option == 2) {
            SES_msg_ShowOnLine(kMenuSub, b.subOption);
            // Sub-options 2 to 5 are not built yet either.
            r = CON_ellipse_ByAxes();
        } else {
            b.option = 1;
            continue;
        }
        if (r == 1) break;
        std::int16_t group = 0, number = 0;
        SES_input_GetLastKey(group, number);
        if (group == kMenuOption) b.option = number;
        else if (group == kMenuSub) b.subOption = number;
    }
    MS_cont_CommitOrRollback(0);
    MS_scan_PushPop(2);
    status = 1;
}
