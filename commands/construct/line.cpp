#include "commands/construct/line.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands/construct/cmd.h"
#include "commands/construct/opt.h"
#include "commands/construct/point.h"
#include "display/draw.h"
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

LineBlock CONLINE;

void CON_line_Reset() { CONLINE = {}; }

namespace {

// Menus and messages of section 2.
constexpr std::int16_t kMenuOption = 1, kMenuSub = 2, kMenuSub6 = 3;
constexpr std::int16_t kMsgAlongYAccept = 2, kMsgAlongXPrompt = 3, kMsgAlongXAccept = 4;
constexpr std::int16_t kMsgBasePrompt = 5, kMsgAccept = 6, kMsgPosition = 7;
constexpr std::int16_t kMsgX = 8, kMsgY = 9, kMsgLength = 10, kMsgOther = 15;
constexpr std::int16_t kMsgAlongYPrompt = 1;
constexpr std::int16_t kMsgFirst = 23, kMsgSecond = 25;
constexpr std::int16_t kMsgFirstPrompt = 27, kMsgSecondPrompt = 29;
constexpr std::int16_t kMsgFirstPos = 30, kMsgSecondPos = 49;
constexpr std::int16_t kMsgNoRoom = 39, kMsgNoLine = 40;

constexpr std::uint16_t kBaseMask = 0x7600;
constexpr std::uint16_t kTextMask = 0x1600;
constexpr std::uint16_t kAcceptMask = 0x7e00;
constexpr std::uint16_t kKeyMask = 0x600;

// The extension of a line through two points and of a centred line, in
// model units per placement scale.
constexpr float kExtension = 10000.0f;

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

std::int16_t StoreFailed() {
    SES_msg_Show(kMsgNoRoom);
    const std::int16_t cls = CON_cmd_Wait(kKeyMask);
    return cls == EV_FKEY ? 0 : 1;
}

void DeleteElement(ElementHandle& h) {
    if (h.number == 0) return;
    Status st = 0;
    MS_elem_DeleteElement(h, st);
    h = {};
}

// A base point: its model position, whether it came from a point element,
// and the picked circle (for tangents).
struct Base {
    float q[2] = {};
    bool fromPoint = false;
    bool circle = false;
    float centre[2] = {};
    float radius = 0;
    float pick[2] = {};
};

// Outcome of one input step: 0 a point, 1 prompt again, 2 leave with status.
struct Step {
    int what = 1;
    std::int16_t status = 0;
};

Step Leave(std::int16_t cls) { return {2, static_cast<std::int16_t>(cls == EV_FKEY ? 0 : 1)}; }

// The end point or midpoint of a line nearest the pick.
bool NearestEndOrMid(const ElementHandle& h, const float* pick, float* q) {
    float s[2] = {}, e[2] = {}, ts[2] = {}, te[2] = {};
    Status st = 0;
    MS_geom_GetEndGeometry(h, s, e, ts, te, st);
    if (st != 0) return false;
    const float cand[3][2] = {{s[0], s[1]}, {e[0], e[1]}, {0.5f * (s[0] + e[0]), 0.5f * (s[1] + e[1])}};
    float best = INFINITY;
    for (const auto& c : cand) {
        const float d = std::hypot(c[0] - pick[0], c[1] - pick[1]);
        if (d < best) {
            best = d;
            q[0] = c[0];
            q[1] = c[1];
        }
    }
    return true;
}

// Reads the rest of typed coordinates: with one value typed, asks for the second.
bool TypedPoint(float* local, std::int16_t n, const float* v, std::int16_t& leave) {
    local[0] = v[0];
    if (n >= 2) {
        local[1] = v[1];
        return true;
    }
    CON_cmd_ShowReals(kMsgX, 1, local);
    SES_msg_Show(kMsgOther);
    for (;;) {
        const std::int16_t cls = CON_cmd_Wait(kTextMask);
        if (cls == EV_TEXT) {
            float y[1] = {};
            if (CON_cmd_ReadReals(1, y) == 0) continue;
            local[1] = y[0];
            return true;
        }
        leave = cls == EV_FKEY ? 0 : 1;
        return false;
    }
}

// Handles one base-point input event. only: 1 y only, 2 x only, 0 both.
Step BaseInput(std::int16_t cls, const float* placement, int only, Base& base) {
    base = {};
    switch (cls) {
    case EV_PICK:
        SES_msg_Show(kMsgPosition);
        MS_grid_SnapLocatorPoint(base.q);
        std::copy(base.q, base.q + 2, base.pick);
        return {0, 0};
    case EV_TEXT: {
        float v[2] = {};
        const std::int16_t n = CON_cmd_ReadReals(only ? 1 : 2, v);
        if (n == 0) return {};
        float local[2] = {};
        if (only == 1) {
            local[1] = v[0];
        } else if (only == 2) {
            local[0] = v[0];
        } else {
            std::int16_t leave = 0;
            if (!TypedPoint(local, n, v, leave)) return {2, leave};
        }
        MS_geom_TransformPoint(1, placement, local, base.q);
        return {0, 0};
    }
    case EV_LOCATOR: {
        ElementHandle h, located;
        std::int16_t t[2] = {}, lt[2] = {};
        MS_input_ResolveLocator(h, t, located, lt, base.pick);
        if (located.number == 0) return {};
        MS_msg_ShowElementType(located);
        if (lt[0] == etype::point) {
            base.q[0] = PayloadReal(located, 0);
            base.q[1] = PayloadReal(located, 1);
            base.fromPoint = true;
            return {0, 0};
        }
        if (lt[0] == etype::line || (lt[0] == 3018 && (lt[1] == 1 || lt[1] == 4))) {
            if (!NearestEndOrMid(located, base.pick, base.q)) {
                SES_msg_Show(kMsgNoLine);
                return {};
            }
            return {0, 0};
        }
        if (lt[0] == etype::circle) {
            base.circle = true;
            base.centre[0] = PayloadReal(located, 0);
            base.centre[1] = PayloadReal(located, 1);
            base.radius = PayloadReal(located, 2);
            return {0, 0};
        }
        if (lt[0] == 1000 || lt[0] == 2001 || lt[0] == 2002) {
            const int off = lt[0] == 1000 ? 2 : 0;
            base.q[0] = PayloadReal(located, off);
            base.q[1] = PayloadReal(located, off + 1);
            return {0, 0};
        }
        return {};
    }
    case EV_NODATA: return {};
    default: return Leave(cls);
    }
}

// Stores a marker point at q, shows it with messages msg and msg + 1.
bool StoreMarker(const float* q, const float* placement, std::int16_t msg, ElementHandle& h) {
    std::int16_t spec[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    if (CON_cmd_StoreReals(spec, 2, q, h) != 0) return false;
    std::int16_t drawn = 0;
    CON_cmd_SelectGraphics();
    DSP_draw_Element(5, 0, h, drawn);
    float local[2] = {};
    MS_geom_TransformPoint(2, placement, q, local);
    CON_cmd_ShowReals(msg, 1, local);
    CON_cmd_ShowReals(static_cast<std::int16_t>(msg + 1), 1, local + 1);
    return true;
}

// The accept step of a line with its markers: no data hides and shows them
// all; any other event deletes the hidden elements (or the markers of a
// shown line), commits, and is handed back.
std::int16_t AcceptLine(std::int16_t msg, ElementHandle* markers, int nMarkers) {
    std::int16_t drawn = 0;
    const ElementHandle all{};
    CON_cmd_SelectGraphics();
    DSP_draw_Element(3, 0, all, drawn);
    SES_msg_Show(msg);
    bool hidden = false;
    for (;;) {
        const std::int16_t cls = CON_cmd_Wait(kAcceptMask);
        ClearPrompts();
        if (cls == EV_NODATA) {
            DSP_draw_ShowHide(hidden ? 1 : 2, all);
            hidden = !hidden;
            continue;
        }
        if (hidden) {
            DSP_draw_ShowHide(3, all);
            for (int i = 0; i < nMarkers; ++i) markers[i] = {};
        } else {
            for (int i = 0; i < nMarkers; ++i) {
                std::int16_t d = 0;
                if (markers[i].number) DSP_draw_Element(5, 1, markers[i], d);
                DeleteElement(markers[i]);
            }
        }
        MS_cont_CommitOrRollback(1);
        return cls;
    }
}

// Sets the ends of a line through q by the sub-option and stores it: 1 one
// end at q and the other at a typed length; 2 far on both sides; 3
// symmetric about q with a typed total length. 0 stored, 5 or 6 the class
// that ended it, 100 store failure, 8300 too short.
std::int16_t SetLengthAndStore(std::int16_t sub, const float* placement, float* line, const float* q,
                               ElementHandle& h) {
    const float tq = CON_line_ParamOfPoint(q, line);
    if (sub == 2) {
        const float w = kExtension * placement[4];
        line[3] = tq - w;
        line[4] = tq + w;
    } else {
        float length = CONLINE.lastLength;
        CON_cmd_ShowReals(kMsgLength, 1, &length);
        for (;;) {
            const std::int16_t cls = CON_cmd_Wait(0x1e00);
            ClearPrompts();
            if (cls == EV_TEXT) {
                float v[1] = {};
                if (CON_cmd_ReadReals(1, v) == 0) continue;
                length = v[0];
                break;
            }
            if (cls == EV_NODATA) break;
            return cls == EV_FKEY ? 5 : 6;
        }
        const float model = length * placement[4];
        if (std::fabs(model) < DistanceTolerance) return 8300;
        CONLINE.lastLength = length;
        if (sub == 3) {
            line[3] = tq - 0.5f * std::fabs(model);
            line[4] = tq + 0.5f * std::fabs(model);
        } else {
            line[3] = std::min(tq, tq + model);
            line[4] = std::max(tq, tq + model);
        }
    }
    std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    return CON_cmd_StoreReals(spec, 5, line, h) == 0 ? 0 : 100;
}

void NotBuilt(std::int16_t& status) {
    SES_msg_Show(kMsgNotAvailable);
    const std::int16_t cls = CON_cmd_Wait(kKeyMask);
    status = cls == EV_FKEY ? 0 : 1;
}

// The line through two model points: {n, c, t(a), t(b)}; false when they coincide.
bool LineFromPoints(const float* a, const float* b, float* line) {
    const float dx = b[0] - a[0], dy = b[1] - a[1];
    const float len = std::hypot(dx, dy);
    if (!(len >= DistanceTolerance)) return false;
    line[0] = -dy / len;
    line[1] = dx / len;
    line[2] = line[0] * a[0] + line[1] * a[1];
    line[3] = CON_line_ParamOfPoint(a, line);
    line[4] = CON_line_ParamOfPoint(b, line);
    return true;
}

}  // namespace

void CON_msg_ClearLinesByMask(std::uint16_t mask) {
    if (mask & SES_input_ClassBit(2)) SES_msg_ClearLine(2);
    if (mask & SES_input_ClassBit(3)) SES_msg_ClearLine(3);
    if (mask & SES_input_ClassBit(5)) SES_msg_ClearLine(5);
}

void CON_line_RotateNormal(float* v) {
    const float x = v[0];
    v[0] = v[1];
    v[1] = x == 0.0f ? 0.0f : -x;
}

float CON_line_ParamOfPoint(const float* point, const float* line) {
    return line[1] * point[0] - line[0] * point[1];
}

void CON_line_PointAtParam(float t, const float* line, float* point) {
    point[0] = line[2] * line[0] + t * line[1];
    point[1] = line[2] * line[1] - t * line[0];
}

void CON_line_AxisParallel(std::int16_t axis, std::int16_t sub, std::int16_t& status) {
    MS_cont_CommitOrRollback(1);
    float placement[5] = {};
    CON_cmd_ReadPlacement(placement);
    const float n[2] = {axis == 2 ? -placement[3] : placement[2], axis == 2 ? placement[2] : placement[3]};
    const bool centred = sub == 2;
    const std::int16_t prompt = !centred ? kMsgBasePrompt : axis == 2 ? kMsgAlongXPrompt : kMsgAlongYPrompt;
    const std::int16_t accept = !centred ? kMsgAccept : axis == 2 ? kMsgAlongXAccept : kMsgAlongYAccept;
    std::int16_t pending = 0;
    for (;;) {
        std::int16_t cls = pending;
        pending = 0;
        if (cls == 0) {
            placement[0] = placement[0];
            SES_msg_Show(prompt);
            cls = CON_cmd_Wait(kBaseMask);
            ClearPrompts();
        }
        if (cls == kConEnded) {
            status = 1;
            return;
        }
        Base base;
        const Step s = BaseInput(cls, placement, centred ? (axis == 2 ? 1 : 2) : 0, base);
        if (s.what == 2) {
            MS_cont_CommitOrRollback(0);
            status = s.status;
            return;
        }
        if (s.what == 1) continue;
        if (base.circle) {
            const float side = (base.pick[0] - base.centre[0]) * n[0] + (base.pick[1] - base.centre[1]) * n[1];
            const float r = side < 0 ? -base.radius : base.radius;
            base.q[0] = base.centre[0] + r * n[0];
            base.q[1] = base.centre[1] + r * n[1];
        }
        ElementHandle marker;
        if (!base.fromPoint && !StoreMarker(base.q, placement, kMsgX, marker)) {
            status = StoreFailed();
            return;
        }
        float line[5] = {n[0], n[1], n[0] * base.q[0] + n[1] * base.q[1], 0, 0};
        ElementHandle h;
        const std::int16_t r = SetLengthAndStore(sub, placement, line, base.q, h);
        if (marker.number) {
            std::int16_t d = 0;
            DSP_draw_Element(5, 1, marker, d);
            DeleteElement(marker);
        }
        if (r == 100) {
            status = StoreFailed();
            return;
        }
        if (r == 5 || r == 6) {
            MS_cont_CommitOrRollback(0);
            status = r == 5 ? 0 : 1;
            return;
        }
        if (r != 0) {
            SES_msg_Show(kMsgNoLine);
            MS_cont_CommitOrRollback(0);
            continue;
        }
        const std::int16_t next = AcceptLine(accept, nullptr, 0);
        if (next == kConEnded || next == EV_COMMAND || next == EV_FKEY) {
            status = next == EV_FKEY ? 0 : 1;
            return;
        }
        pending = next;
    }
}

void CON_line_ThroughTwoPoints(std::int16_t mode, std::int16_t& status) {
    MS_cont_CommitOrRollback(1);
    float placement[5] = {};
    CON_cmd_ReadPlacement(placement);
    std::int16_t pending = 0;
    for (;;) {
        // First point.
        std::int16_t cls = pending;
        pending = 0;
        if (cls == 0) {
            SES_msg_Show(kMsgFirstPrompt);
            cls = CON_cmd_Wait(kAcceptMask);
            ClearPrompts();
        }
        if (cls == kConEnded) {
            status = 1;
            return;
        }
        MS_cont_CommitOrRollback(1);
        Base first, second;
        bool haveSecond = false;
        if (cls == EV_TEXT) {
            float v[4] = {};
            const std::int16_t n = CON_cmd_ReadReals(4, v);
            if (n == 0) continue;
            float local[2] = {};
            std::int16_t leave = 0;
            if (!TypedPoint(local, n, v, leave)) {
                status = leave;
                return;
            }
            MS_geom_TransformPoint(1, placement, local, first.q);
            if (n >= 4) {
                MS_geom_TransformPoint(1, placement, v + 2, second.q);
                haveSecond = true;
            }
        } else {
            if (cls == EV_PICK) SES_msg_Show(kMsgFirstPos);
            const Step s = BaseInput(cls, placement, 0, first);
            if (s.what == 2) {
                status = s.status;
                return;
            }
            if (s.what == 1 || first.circle) continue;  // tangent references are not built yet
        }
        ElementHandle markers[2];
        if (!first.fromPoint && !StoreMarker(first.q, placement, kMsgFirst, markers[0])) {
            status = StoreFailed();
            return;
        }
        // Second point.
        while (!haveSecond) {
            SES_msg_Show(kMsgSecondPrompt);
            const std::int16_t c2 = CON_cmd_Wait(kBaseMask);
            ClearPrompts();
            if (c2 == kConEnded || c2 == EV_FKEY || c2 == EV_COMMAND) {
                MS_cont_CommitOrRollback(0);
                status = c2 == EV_FKEY ? 0 : 1;
                return;
            }
            if (c2 == EV_PICK) SES_msg_Show(kMsgSecondPos);
            const Step s = BaseInput(c2, placement, 0, second);
            if (s.what == 2) {
                MS_cont_CommitOrRollback(0);
                status = s.status;
                return;
            }
            if (s.what == 0 && !second.circle) haveSecond = true;
        }
        if (!second.fromPoint && !StoreMarker(second.q, placement, kMsgSecond, markers[1])) {
            status = StoreFailed();
            return;
        }
        float line[5] = {};
        if (!LineFromPoints(first.q, second.q, line)) {
            SES_msg_Show(kMsgNoLine);
            MS_cont_CommitOrRollback(0);
            continue;
        }
        if (mode == 2) {
            const float w = kExtension * placement[4];
            const float t = line[3];
            line[3] = t - w;
            line[4] = t + w;
        }
        std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
        ElementHandle h;
        if (CON_cmd_StoreReals(spec, 5, line, h) != 0) {
            status = StoreFailed();
            return;
        }
        const std::int16_t next = AcceptLine(kMsgAccept, markers, 2);
        if (next == kConEnded || next == EV_COMMAND || next == EV_FKEY) {
            status = next == EV_FKEY ? 0 : 1;
            return;
        }
        pending = next;
    }
}

void CON_line_ParallelPerpendicular(std::int16_t, std::int16_t, std::int16_t& status) { NotBuilt(status); }
void CON_line_AtAngle(std::int16_t, std::int16_t& status) { NotBuilt(status); }
void CON_line_Extension(std::int16_t& status) { NotBuilt(status); }

void CON_cmd_F2LineConstruct(std::int16_t& status) {
    std::int16_t st = 0;
    SES_msg_SelectSection(2, st);
    MS_scan_PushPop(1);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
    std::int16_t& option = CONOPTIONS.words[3];
    std::int16_t& sub = CONOPTIONS.words[4];
    std::int16_t& sub6 = CONOPTIONS.words[5];
    // Words left at 0 by start-up, or restored from an older state, take
    // the reset values.
    if (option < 1 || option > 7) option = 1;
    if (sub < 1 || sub > 3) sub = 2;
    if (sub6 < 1 || sub6 > 3) sub6 = 1;
    bool showMenus = true;
    for (;;) {
        ClearPrompts();
        if (showMenus && option != 7) {
            SES_msg_Erase(0);
            SES_msg_ShowOnLine(kMenuOption, option);
            if (option == 6) SES_msg_ShowOnLine(kMenuSub6, sub6);
            else SES_msg_ShowOnLine(kMenuSub, sub);
        }
        showMenus = false;
        CON_msg_ClearLinesByMask(0x3400);
        std::int16_t r = 0;
        switch (option) {
        case 1: CON_line_AxisParallel(2, sub, r); break;
        case 2: CON_line_AxisParallel(1, sub, r); break;
        case 3: CON_line_ParallelPerpendicular(1, sub, r); break;
        case 4: CON_line_ParallelPerpendicular(2, sub, r); break;
        case 5: CON_line_AtAngle(sub, r); break;
        case 6:
            if (sub6 == 3) CON_line_Extension(r);
            else CON_line_ThroughTwoPoints(sub6, r);
            break;
        case 7:
            CON_cmd_F3PointConstruct(r);
            if (r == 0) {
                option = 1;
                showMenus = true;
                continue;
            }
            break;
        default: option = 1; showMenus = true; continue;
        }
        if (r == 1) break;
        std::int16_t group = 0, number = 0;
        SES_input_GetLastKey(group, number);
        if (group == kMenuOption) {
            if (number == 6 && option != 6) SES_msg_ShowOnLine(kMenuSub6, sub6);
            if (number != 6 && option == 6) SES_msg_ShowOnLine(kMenuSub, sub);
            option = number;
            SES_msg_SetHighlight(kMenuOption, number);
        } else if (group == kMenuSub) {
            sub = number;
            SES_msg_SetHighlight(kMenuSub, number);
        } else if (group == kMenuSub6) {
            sub6 = number;
            SES_msg_SetHighlight(kMenuSub6, number);
        } else {
            showMenus = true;
        }
        if (option < 1 || option > 7) option = 1;
        if (sub < 1 || sub > 3) sub = 2;
        if (sub6 < 1 || sub6 > 3) sub6 = 1;
    }
    MS_cont_CommitOrRollback(0);
    MS_scan_PushPop(2);
    status = 1;
}
