// commands/construct/point.cpp — the point command: its data block and the option workers that
// place points and frame lines.
#include "commands/construct/point.h"

#include <cmath>
#include <cstring>

#include "commands/construct/cmd.h"
#include "commands/construct/pts.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/msg.h"
#include "toolkit/loc.h"

PointLineBlock CONPOINTLINE;

void CON_point_Reset() { CONPOINTLINE = {}; }

namespace {

// Messages of section 1.
constexpr std::int16_t kMsgPrompt = 1;
constexpr std::int16_t kMsgElementPicked = 2;
constexpr std::int16_t kMsgAccept = 3;
constexpr std::int16_t kMsgNoIntersection = 6;
constexpr std::int16_t kMsgNoRoom = 7;
constexpr std::int16_t kMsgCannotIntersect = 8;
constexpr std::int16_t kMsgPointAt = 22;
constexpr std::int16_t kMsgX = 30;
constexpr std::int16_t kMsgY = 31;
constexpr std::int16_t kMsgNextAfterX = 79;

// The words shown with message 2 (nine characters each).
constexpr const char* kWordCircle = "circle   ";
constexpr const char* kWordElement = "element  ";

constexpr std::uint16_t kPromptMask = 0x7600;
constexpr std::uint16_t kSecondMask = 0x5e00;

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

// What a step of the worker leads to: prompt again, handle an event taken
// by the accept step, or leave with a status.
struct Next {
    std::int16_t event = 0;  // class to handle next, 0 prompt again
    std::int16_t leave = -1;  // status to leave with, -1 go on
};

Next AfterEvent(std::int16_t cls) {
    if (cls == EV_COMMAND) return {0, 1};
    if (cls == EV_FKEY) return {0, 0};
    return {cls, -1};
}

// Stores the model points (count 1 or 2) and runs the accept step.
Next StorePoints(const float* points, int count) {
    auto& b = CONPOINTLINE;
    for (int i = 0; i < count; ++i) {
        b.spec[0] = 1;
        b.spec[2] = 1;
        if (CON_cmd_StoreReals(b.spec, 2, points + 2 * i, b.created) != 0)
            return {0, CON_cmd_StoreFailure(kMsgNoRoom)};
    }
    const std::int16_t cls = CON_cmd_AcceptStep(kMsgAccept);
    return cls == 0 ? Next{} : AfterEvent(cls);
}

Next StoreLocal(float x, float y) {
    auto& b = CONPOINTLINE;
    const float local[2] = {x, y};
    MS_geom_TransformPoint(1, b.placement, local, b.p);
    return StorePoints(b.p, 1);
}

// The crossing of two elements; the temporary line (if any) goes with the
// rollback.
Next Intersect(const ElementHandle& h1, const ElementHandle& h2, const float* hint1, const float* hint2) {
    auto& b = CONPOINTLINE;
    Status status = 0;
    MS_geom_IntersectElements(h1, h2, hint1, hint2, b.p, status);
    MS_cont_CommitOrRollback(0);
    if (status == 1) {
        SES_msg_Show(kMsgNoIntersection);
        return {};
    }
    if (status != 0) {
        SES_msg_Show(kMsgCannotIntersect);
        return {};
    }
    return StorePoints(b.p, 1);
}

// The crossing of the picked element with the frame line x = v or y = v.
Next IntersectFrameLine(const ElementHandle& h, const float* hint, std::int16_t axis, float v) {
    ElementHandle temp;
    if (CON_point_StoreFrameLine(axis, v, CONPOINTLINE.placement, temp) != 0) {
        MS_cont_CommitOrRollback(0);
        return {0, CON_cmd_StoreFailure(kMsgNoRoom)};
    }
    return Intersect(h, temp, hint, hint);
}

// The element picked with the current locator event: 0 when none.
std::int16_t Locate(ElementHandle& h, std::int16_t type[2], ElementHandle& located, std::int16_t lt[2],
                    float* pos) {
    h = located = {};
    type[0] = type[1] = lt[0] = lt[1] = 0;
    MS_input_ResolveLocator(h, type, located, lt, pos);
    if (located.number == 0) return 0;
    MS_msg_ShowElementType(located);
    return 1;
}

bool TakesReferencePoint(const std::int16_t* t) {
    return t[0] == etype::point || t[0] == etype::instance || t[0] == etype::composite ||
           (t[0] == etype::label && t[1] != 4);
}

bool IsPickable(const std::int16_t* t) {
    return t[0] == etype::line || t[0] == etype::circle || t[0] == etype::conic || t[0] == etype::polyline ||
           (t[0] == etype::label && t[1] == 4);
}

// The defining points of the picked element (its centre, or its two ends).
Next DefiningPoints(const ElementHandle& h, const std::int16_t* t, const float* pick) {
    float pts[4] = {};
    int count = 2;
    if (t[0] == etype::circle) {
        pts[0] = PayloadReal(h, 0);
        pts[1] = PayloadReal(h, 1);
        count = 1;
    } else if (t[0] == etype::conic && t[1] == 1) {
        pts[0] = 0.5f * (PayloadReal(h, 4) + PayloadReal(h, 24));
        pts[1] = 0.5f * (PayloadReal(h, 5) + PayloadReal(h, 25));
        count = 1;
    } else {
        ElementHandle ends = h;
        ElementHandle temp;
        if (t[0] == etype::polyline) {
            std::int16_t segment = 0;
            float line[5] = {};
            Status st = 0;
            MS_geom_PolylineOp(1, h, pick, segment, line, st);
            // Status 1 only says the segment is the first or the last one.
            if (st == 2) return {};
            std::int16_t spec[8] = {2, 0, 0, 0, 0, 0, 0, 0};
            if (CON_cmd_StoreReals(spec, 5, line, temp) != 0) return {0, CON_cmd_StoreFailure(kMsgNoRoom)};
            ends = temp;
        }
        float ts[2] = {}, te[2] = {};
        Status st = 0;
        MS_geom_GetEndGeometry(ends, pts, pts + 2, ts, te, st);
        if (temp.number != 0) {
            Status d = 0;
            MS_elem_DeleteElement(temp, d);
        }
        if (st != 0) return {};
    }
    return StorePoints(pts, count);
}

// After one typed value X: a second value, an element to cross x = X, or no data.
Next AfterX() {
    auto& b = CONPOINTLINE;
    CON_cmd_ShowReals(kMsgX, 1, b.xy);
    SES_msg_Show(kMsgNextAfterX);
    for (;;) {
        const std::int16_t cls = CON_cmd_Wait(kSecondMask);
        ClearPrompts();
        switch (cls) {
        case EV_TEXT: {
            float v[1] = {};
            if (CON_cmd_ReadReals(1, v) == 0) continue;
            b.xy[1] = v[0];
            CON_cmd_ShowReals(kMsgPointAt, 2, b.xy);
            return StoreLocal(b.xy[0], b.xy[1]);
        }
        case EV_LOCATOR: {
            if (!Locate(b.first, b.firstType, b.second, b.locatedType, b.located)) continue;
            return IntersectFrameLine(b.second, b.located, 1, b.xy[0]);
        }
        case EV_NODATA: SES_msg_Show(kMsgCannotIntersect); return {};
        default: return AfterEvent(cls);
        }
    }
}

// After a picked line, circle or curve: a typed y, a second element, or no
// data for its defining points.
Next ElementPicked(const ElementHandle& h, const std::int16_t* t) {
    auto& b = CONPOINTLINE;
    char field[21] = {};
    const bool round = t[0] == etype::circle || (t[0] == etype::conic && t[1] == 1);
    std::memcpy(field, round ? kWordCircle : kWordElement, 9);
    MS_msg_ShowMessageStrings(kMsgElementPicked, 1, field);
    const float firstPick[2] = {b.located[0], b.located[1]};
    for (;;) {
        const std::int16_t cls = CON_cmd_Wait(kSecondMask);
        ClearPrompts();
        switch (cls) {
        case EV_TEXT: {
            float v[1] = {};
            if (CON_cmd_ReadReals(1, v) == 0) continue;
            b.xy[1] = v[0];
            CON_cmd_ShowReals(kMsgY, 1, v);
            return IntersectFrameLine(h, firstPick, 2, v[0]);
        }
        case EV_LOCATOR: {
            ElementHandle h2, located2;
            std::int16_t t2[2] = {}, lt2[2] = {};
            float pos2[2] = {};
            if (!Locate(h2, t2, located2, lt2, pos2)) continue;
            b.second = located2;
            b.secondType[0] = lt2[0];
            b.secondType[1] = lt2[1];
            const bool curvePair = t[0] == etype::conic && t[1] == 1 && lt2[0] == etype::conic && lt2[1] != 1;
            return Intersect(h, located2, curvePair ? pos2 : firstPick, pos2);
        }
        case EV_NODATA: return DefiningPoints(h, t, firstPick);
        default: return AfterEvent(cls);
        }
    }
}

// The offset entry from base point P: the point it stores goes through the
// accept step.
Next OffsetFrom(const float* base) {
    Status st = 0;
    CON_pts_RelativePoint(base, st);
    switch (st) {
    case 0: {
        const std::int16_t cls = CON_cmd_AcceptStep(kMsgAccept);
        return cls == 0 ? Next{} : AfterEvent(cls);
    }
    case 1: return {0, 0};
    case 2: return {0, 1};
    case 3: return {0, CON_cmd_StoreFailure(kMsgNoRoom)};
    default: return {};
    }
}

Next Located() {
    auto& b = CONPOINTLINE;
    ElementHandle h;
    std::int16_t t[2] = {};
    if (!Locate(h, t, b.first, b.firstType, b.located)) return {};
    if (TakesReferencePoint(t)) {
        Status st = 0;
        CON_point_ReferencePoint(h, b.p, st);
        if (st != 0) return {};
        return OffsetFrom(b.p);
    }
    // Notes give the start of a text line once their text geometry is
    // available; until then they are ignored like other unused types.
    if (!IsPickable(b.firstType)) return {};
    return ElementPicked(b.first, b.firstType);
}

}  // namespace

void CON_point_ReferencePoint(const ElementHandle& h, float* point, Status& status) {
    ElementHandle temp;
    float second[2] = {};
    CON_pts_ElementPoint(h, temp, point, second, status);
    if (status == 2) status = 0;
    // Only the point is wanted here, not the temporary element that holds it.
    if (temp.number != 0) {
        Status d = 0;
        MS_elem_DeleteElement(temp, d);
    }
}

Status CON_point_StoreFrameLine(std::int16_t axis, float value, const float* placement, ElementHandle& h) {
    const float local[2] = {axis == 1 ? value : 0.0f, axis == 1 ? 0.0f : value};
    float p[2] = {};
    MS_geom_TransformPoint(1, placement, local, p);
    float line[5] = {};
    if (axis == 1) {
        line[0] = placement[2];
        line[1] = placement[3];
    } else {
        line[0] = -placement[3];
        line[1] = placement[2];
    }
    line[2] = line[0] * p[0] + line[1] * p[1];
    line[3] = 0;
    line[4] = 1;
    std::int16_t spec[8] = {2, 0, 0, 0, 0, 0, 0, 0};
    return CON_cmd_StoreReals(spec, 5, line, h);
}

void CON_point_ByInput(std::int16_t& status) {
    auto& b = CONPOINTLINE;
    Next next;
    for (;;) {
        if (next.leave >= 0) {
            status = next.leave;
            return;
        }
        std::int16_t cls = next.event;
        if (cls == 0) {
            SES_msg_Show(kMsgPrompt);
            cls = CON_cmd_Wait(kPromptMask);
            ClearPrompts();
        }
        next = {};
        switch (cls) {
        case EV_PICK: {
            MS_grid_SnapLocatorPoint(b.p);
            // A locator event the toolkit holds of its own makes the
            // position the base of an offset entry.
            std::int32_t window = 0;
            ElementHandle held;
            float position[3] = {}, data[3] = {};
            if (UIT_loc_TakeEvent(window, held, position, data) == 0) next = OffsetFrom(b.p);
            else next = StorePoints(b.p, 1);
            break;
        }
        case EV_TEXT: {
            float v[2] = {};
            const std::int16_t n = CON_cmd_ReadReals(2, v);
            if (n == 0) break;
            b.xy[0] = v[0];
            if (n == 1) {
                next = AfterX();
                break;
            }
            b.xy[1] = v[1];
            CON_cmd_ShowReals(kMsgPointAt, 2, b.xy);
            next = StoreLocal(b.xy[0], b.xy[1]);
            break;
        }
        case EV_LOCATOR: next = Located(); break;
        case EV_NODATA: break;
        default: next = AfterEvent(cls); break;
        }
    }
}

