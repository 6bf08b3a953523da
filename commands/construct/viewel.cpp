// commands/construct/viewel.cpp — the view-element command: alternative placements of the
// current view on the sheet.
#include "commands/construct/viewel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands/construct/cmd.h"
#include "commands/construct/view.h"
#include "common/event.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/math.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/tol.h"

namespace pl = ms::payload;

// State shared by the options of this command. The menu loop records option, event and key here,
// and NoteGrid must have filled grid before Grid can act on it.
ViewElementState CONVIEWEL;

// The angle is set after the clearing because the struct's own default is 0, while option 1 is to
// offer the configured start angle the first time.
void CON_viewel_Reset() {
    CONVIEWEL = {};
    CONVIEWEL.angle = kViewData.startAngle;
}

namespace {

constexpr std::int16_t kSection = kViewElementsFunction, kMenu = 1;
constexpr std::int16_t kMsgChoose = 1, kMsgDirection = 2, kMsgAngle = 3, kMsgSide = 5, kMsgOrigin = 6;
constexpr std::int16_t kMsgSelect = 7, kMsgNext = 9, kMsgDefault = 10, kMsgNoOther = 11, kMsgDeleteConfirm = 12;
constexpr std::int16_t kMsgKeepDefault = 13, kMsgSubOpen = 14, kMsgNoRoom = 16, kMsgX = 17, kMsgY = 18;
constexpr std::int16_t kMsgAskY = 19, kMsgScalePrompt = 21, kMsgScale = 23;
constexpr std::int16_t kMsgName = 133, kMsgShownScale = 134;
// Read against the branches below, each bit admits one event class: 0x4000 locator, 0x2000 pick,
// 0x1000 text, 0x800 no data, 0x400 function key, 0x200 command. So kOriginMask, 0x7600, admits
// everything but no data, because an origin has no default to accept. A new branch on a class also
// needs its bit in the mask.
constexpr std::uint16_t kCommandMask = 0x200, kKeyMask = 0x600, kConfirmMask = 0xe00, kDirectionMask = 0x5e00;
constexpr std::uint16_t kSideMask = 0x2600, kOriginMask = 0x7600, kValueMask = 0x1e00, kSelectMask = 0x4600;
// Each prompt repeats until the operator answers; the bound only keeps a
// damaged event source from holding the command for ever.
constexpr int kMaxPrompts = 10000;

std::int16_t Wait(std::uint16_t mask) {
    const std::int16_t cls = CON_cmd_Wait(mask);
    return cls;
}
void ClearPrompts() {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
}

// The two classes that leave a prompt. Callers hand the class back unchanged, so that the menu
// loop can go straight to the option of the key pressed or end the command.
bool Ends(std::int16_t cls) { return cls == EV_FKEY || cls == EV_COMMAND; }

void ShowReal(std::int16_t msg, float v) { CON_cmd_ShowReals(msg, 1, &v); }

// Op 1 yields the current view element, 2 the next one and 4 the default one. Op 3 makes a given
// element current and needs a filled handle, so callers use MS_cont_ViewOp directly for it.
ElementHandle ViewOp(int op) {
    ElementHandle h{CURMODEL.currentRow, 0};
    MS_cont_ViewOp(op, h);
    return h;
}

float ScaleOf(const ElementHandle& view) { return pl::realAt(view, 4); }

// Must run before Grid, and again once another container may have become current, since Grid works
// on the handle kept here. Without a grid the number is 0 and the visibility stays 0.
void NoteGrid() {
    auto& s = CONVIEWEL;
    MS_model_GetGridElement(2, s.grid);
    s.gridVisible = 0;
    if (s.grid.number == 0) return;
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(s.grid, type, sub, flag, len);
    s.gridVisible = flag != 0 ? 1 : 0;
}
// Does nothing when no grid was noted. The options call it with op 1 before the current view
// changes and with op 0 after it, so the order around MS_cont_ViewOp(3) matters.
void Grid(int op) {
    if (CONVIEWEL.grid.number == 0) return;
    std::int16_t drawn = 0;
    DSP_draw_Element(5, op, CONVIEWEL.grid, drawn);
}

struct Located {
    ElementHandle owner, picked;
    std::int16_t ownerType[2] = {}, type[2] = {};
    float pos[2] = {};
};
// Resolves the latest locator input, so call it right after the Wait that returned it and before
// the next Wait. After a pick only pos is used; after a locator event picked and type tell what
// was hit.
Located Locate() {
    Located l;
    MS_input_ResolveLocator(l.owner, l.ownerType, l.picked, l.type, l.pos);
    return l;
}

void CurrentPlacement(float placement[5]) { CON_cmd_ReadPlacement(placement); }

// Option 3: the next view element becomes current and marked.
void StepToNext() {
    auto& s = CONVIEWEL;
    MS_model_SelectWork();
    NoteGrid();
    if (s.grid.number != 0) Grid(s.gridVisible ? 1 : 0);
    const ElementHandle v = ViewOp(1);
    ElementHandle n = ViewOp(2);
    const ElementHandle d = ViewOp(4);
    // Op 2 giving the same element back means there is none after it, so the step wraps to the
    // default. With default D and others A and B, stepping from B goes to D. If D is also the
    // current one, n still equals v and there is nothing to step to.
    if (n.number == v.number) n = d;
    MS_cont_ViewOp(3, n);
    SES_msg_Show(n.number == d.number ? kMsgDefault : kMsgNext);
    if (n.number == v.number) {
        SES_msg_Show(kMsgNoOther);
    } else {
        // The element being left is hidden while it is still flagged visible; the new one is shown
        // only after its flag is set.
        DSP_draw_ShowHide(2, v);
        std::int16_t rec[10] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes10(v, rec, len);
        rec[2] = 0;
        MS_attr_SetElementAttributes(v, rec);
        rec[2] = 1;
        MS_attr_SetElementAttributes(n, rec);
        ShowReal(kMsgShownScale, ScaleOf(n));
        DSP_draw_ShowHide(1, n);
    }
    Grid(0);
}

// Option 6: the current view element goes, unless it is the default one.
// Returns the class of an event that ends the option (0 when it went on).
std::int16_t DeleteCurrent() {
    auto& s = CONVIEWEL;
    NoteGrid();
    const ElementHandle v = ViewOp(1);
    const ElementHandle d = ViewOp(4);
    // The default element holds the view's own placement and is what the view falls back to below,
    // so it is refused here. Returning 0 leads back to the menu.
    if (v.number == d.number) {
        SES_msg_Show(kMsgKeepDefault);
        return 0;
    }
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 1, v, drawn);
    DSP_draw_ShowHide(1, v);
    for (int i = 0; i < kMaxPrompts; ++i) {
        SES_msg_Show(kMsgDeleteConfirm);
        const std::int16_t cls = Wait(kConfirmMask);
        ClearPrompts();
        if (Ends(cls)) return cls;
        if (cls == EV_NODATA) break;
        // Without this return the loop would run out and fall through to the deletion. Only an
        // explicit no-data answer may get there.
        if (i + 1 == kMaxPrompts) return EV_COMMAND;
    }
    Grid(1);
    // The default becomes current before v is deleted, so the container is not left with a deleted
    // element as its current view. A copy is passed because the call takes its handle by reference
    // and d is needed again.
    ElementHandle def = d;
    MS_cont_ViewOp(3, def);
    // This has to come before the deletion, while the element can still be read for drawing.
    DSP_draw_Element(5, 1, v, drawn);
    Status st = 0;
    MS_elem_DeleteElement(v, st);
    DSP_draw_ShowHide(1, d);
    ShowReal(kMsgShownScale, ScaleOf(d));
    Grid(0);
    s.current = d;
    return 0;
}

// The direction of a new view element from a picked line, arc or curve at
// origin o: along the element, the side point s on its positive side.
bool DirectionFromElement(const ElementHandle& e, const float o[2], const float side[2], float dir[2]) {
    const pl::Info info = pl::info(e);
    // (nx, ny) is a normal to the element at o, and the direction is that normal turned a quarter
    // to (ny, -nx). For a line the normal is its first two reals, for a circle the radius from its
    // centre to o.
    double nx = 0, ny = 0;
    if (info.type == etype::line) {
        float line[5];
        if (!pl::readFinite(e, 0, 5, line)) return false;
        nx = line[0];
        ny = line[1];
    } else if (info.type == etype::circle) {
        float c[3];
        if (!pl::readShape(e, 3, c)) return false;
        nx = double{o[0]} - c[0];
        ny = double{o[1]} - c[1];
    } else {
        float foot[2], tangent[2] = {0, 0}, t = 0;
        std::int16_t span = 0;
        Status st = 0;
        MS_geom_NearestPointOnCurve(o, e, o, foot, tangent, span, t, st);
        if (st != 0) return false;
        // The tangent is turned into a normal here so that the common step below turns it back:
        // (-ty, tx) becomes (tx, ty).
        nx = -double{tangent[1]};
        ny = tangent[0];
    }
    // The sign comes from the side point. For a circle about (0, 0), o = (5, 0) and side = (5, 3),
    // the normal (5, 0) gives (0, -5). Its product with side - o is -15, and if that is below
    // kViewSignLimit the direction becomes (0, 5), then (0, 1) after scaling.
    double dx = ny, dy = -nx;
    if (dx * (double{side[0]} - o[0]) + dy * (double{side[1]} - o[1]) < kViewSignLimit) {
        dx = -dx;
        dy = -dy;
    }
    const double l = std::hypot(dx, dy);
    // The length is zero when o lies on the circle's centre, where no tangent exists. The negated
    // test also rejects a NaN.
    if (!(l > 0) || !std::isfinite(l)) return false;
    dir[0] = static_cast<float>(dx / l);
    dir[1] = static_cast<float>(dy / l);
    return true;
}

}  // namespace

// Asks for direction, origin and scale in turn and stores the element only after all three, so an
// event that ends a prompt leaves no new element behind. A typed angle is kept in the state even
// then.
void CON_viewel_Create(std::int16_t& status) {
    auto& s = CONVIEWEL;
    ElementHandle element;
    float side[2] = {};
    // The direction: an element and a side point, or an angle.
    for (int guard = 0;; ++guard) {
        if (guard == kMaxPrompts) {
            status = EV_COMMAND;
            return;
        }
        float radians = s.angle, degrees = 0;
        std::int16_t dms[3] = {};
        MS_math_ConvertAngleDMS(1, radians, degrees, dms);
        ShowReal(kMsgDirection, degrees);
        const std::int16_t cls = Wait(kDirectionMask);
        ClearPrompts();
        if (cls == EV_LOCATOR) {
            const Located l = Locate();
            // Only a line, circle or conic whose owner is not of class 3 can give a direction.
            // Anything else repeats the prompt.
            const std::int16_t type = l.type[0];
            if (l.picked.number == 0 ||
                (type != etype::line && type != etype::circle && type != etype::conic) ||
                MS_elem_IsTypeInClass(3, l.ownerType[0]) != 0)
                continue;
            SES_msg_Show(kMsgSide);
            const std::int16_t c = Wait(kSideMask);
            if (Ends(c)) {
                status = c;
                return;
            }
            // An answer that is neither a pick nor an ending event drops the chosen element and
            // starts again at the direction prompt.
            if (c != EV_PICK) continue;
            const Located p = Locate();
            side[0] = p.pos[0];
            side[1] = p.pos[1];
            MS_grid_SnapLocatorPoint(side);
            // Only the element is remembered here, since the direction along a circle or curve
            // depends on the origin, which is asked next. A handle number other than 0 later
            // selects DirectionFromElement over the angle.
            element = l.picked;
            break;
        }
        if (cls == EV_TEXT) {
            float angle = 0, deg = 0;
            std::int16_t parts[3] = {};
            std::int16_t end = 0;
            SES_num_ReadAngle(angle, deg, parts, end);
            if (end == 1 || !std::isfinite(angle)) continue;
            s.angle = angle;
            MS_msg_ShowMessageWords(kMsgAngle, 3, parts);
            break;
        }
        // No data accepts the angle shown in the prompt, which is the one last entered.
        if (cls == EV_NODATA) {
            MS_msg_ShowMessageWords(kMsgAngle, 3, dms);
            break;
        }
        if (Ends(cls)) {
            status = cls;
            return;
        }
    }

    // The origin on the sheet.
    float placement[5];
    CurrentPlacement(placement);
    float o[2] = {};
    for (int guard = 0;; ++guard) {
        if (guard == kMaxPrompts) {
            status = EV_COMMAND;
            return;
        }
        SES_msg_Show(kMsgOrigin);
        const std::int16_t cls = Wait(kOriginMask);
        ClearPrompts();
        if (cls == EV_LOCATOR) {
            const Located l = Locate();
            // A locator must hit a point element, whose first two reals become the origin without
            // snapping. A free position comes in through the pick branch and is snapped to the
            // grid.
            if (l.type[0] != etype::point || !pl::readFinite(l.picked, 0, 2, o)) continue;
            break;
        }
        if (cls == EV_PICK) {
            const Located l = Locate();
            o[0] = l.pos[0];
            o[1] = l.pos[1];
            MS_grid_SnapLocatorPoint(o);
            break;
        }
        if (cls == EV_TEXT) {
            float v[2] = {};
            const std::int16_t n = CON_cmd_ReadReals(2, v);
            if (n == 0) continue;
            // With one number typed it is taken as x, and y is asked for with 0 offered. Any
            // answer that does not give one readable number leaves y at 0.
            if (n == 1) {
                v[1] = 0;
                ShowReal(kMsgAskY, 0.0f);
                const std::int16_t c = Wait(kValueMask);
                if (Ends(c)) {
                    status = c;
                    return;
                }
                float y = 0;
                if (c == EV_TEXT && CON_cmd_ReadReals(1, &y) == 1) v[1] = y;
            }
            // Typed values are coordinates in the current view, so op 1 carries them to the sheet.
            // Op 2 further down goes the other way, to show x and y in view coordinates however
            // the origin was given.
            MS_geom_TransformPoint(1, placement, v, o);
            break;
        }
        if (Ends(cls)) {
            status = cls;
            return;
        }
    }

    if (element.number != 0) {
        if (!DirectionFromElement(element, o, side, s.direction)) {
            SES_msg_Show(kMsgNoRoom);
            status = 0;
            return;
        }
    } else {
        // The angle counts from the current view's direction, not from the sheet's axis. With the
        // view turned 30 degrees and 45 entered, the new direction is at 75 degrees, about (0.259,
        // 0.966).
        const double a = std::atan2(double{placement[3]}, double{placement[2]}) + s.angle;
        s.direction[0] = static_cast<float>(std::cos(a));
        s.direction[1] = static_cast<float>(std::sin(a));
    }
    s.origin[0] = o[0];
    s.origin[1] = o[1];
    float local[2];
    MS_geom_TransformPoint(2, placement, o, local);
    ShowReal(kMsgX, local[0]);
    ShowReal(kMsgY, local[1]);

    // The scale.
    float scale = placement[4];
    for (int guard = 0;; ++guard) {
        if (guard == kMaxPrompts) {
            status = EV_COMMAND;
            return;
        }
        ShowReal(kMsgScalePrompt, placement[4]);
        const std::int16_t cls = Wait(kValueMask);
        SES_msg_ClearLine(2);
        if (cls == EV_TEXT) {
            float v = 0;
            if (CON_cmd_ReadReals(1, &v) != 1) continue;
            // A value outside the range is pulled to the nearer limit instead of being refused. No
            // data keeps the current view's scale as it is, without this clamp.
            scale = std::clamp(v, kViewScaleLowest, kViewScaleHighest);
            break;
        }
        if (cls == EV_NODATA) break;
        if (Ends(cls)) {
            status = cls;
            return;
        }
    }
    s.scale = scale;
    ShowReal(kMsgScale, scale);
    ShowReal(kMsgShownScale, scale);

    NoteGrid();
    Grid(1);
    const ElementHandle old = ViewOp(1);
    if (old.number != 0) DSP_draw_ShowHide(2, old);
    // The order is fixed by the view element's layout: origin, direction cosine and sine, then
    // scale. ScaleOf relies on the scale being at index 4.
    const float reals[5] = {o[0], o[1], s.direction[0], s.direction[1], scale};
    std::int16_t spec[8] = {etype::view, 0, 1, 0, 0, 0, 0, 0};
    ElementHandle made;
    if (CON_cmd_StoreReals(spec, 5, reals, made) != 0 || made.number == 0) {
        SES_msg_Show(kMsgNoRoom);
        // The old view was hidden before the store, so a failed store has to show it again.
        if (old.number != 0) DSP_draw_ShowHide(1, old);
        status = 0;
        return;
    }
    Grid(1);
    // The new element must be current before the grid is handled again and before it is drawn.
    MS_cont_ViewOp(3, made);
    s.previous = old;
    s.current = made;
    Grid(0);
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 0, made, drawn);
    status = 0;
}

// Lets the operator pick one view after another. The first event that is not a locator ends the
// option and becomes its status.
void CON_viewel_Select(std::int16_t& status) {
    auto& s = CONVIEWEL;
    for (int guard = 0; guard < kMaxPrompts; ++guard) {
        NoteGrid();
        MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 0, 0, 1);
        SES_msg_Show(kMsgSelect);
        const std::int16_t cls = Wait(kSelectMask);
        if (cls != EV_LOCATOR) {
            status = cls;
            return;
        }
        const Located l = Locate();
        if (l.picked.number == 0) continue;
        std::int16_t A[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(l.picked, A, len);
        // Attribute word 8 holds the number of the picked element's container. The cast matters
        // because the word is signed: a stored -5536 stands for container 60000.
        const ElementHandle c{l.picked.model, static_cast<std::uint16_t>(A[8])};
        std::int16_t isSub = 0;
        ElementHandle before;
        MS_cont_GetCurrent(isSub, before);
        const ElementHandle beforeView = ViewOp(1);
        if (pl::info(c).type != etype::container) continue;
        char name[2] = {' ', ' '};
        ElementHandle hc = c;
        Status st = 0;
        MS_cont_FindByName(2, name, hc, st);
        if (st != 0) {
            // Puts back the container and then its view. The order matters because the view call
            // names no container and works in the current one.
            MS_cont_SetCurrent(before);
            ElementHandle bv = beforeView;
            MS_cont_ViewOp(3, bv);
            continue;
        }
        Grid(1);
        MS_cont_SetCurrent(c);
        // Picking a view element makes that very element current. Picking anything else takes its
        // container, and a marked view other than the default is hidden in favour of the default.
        if (l.type[0] == etype::view) {
            ElementHandle v = l.picked;
            MS_cont_ViewOp(3, v);
        } else {
            ElementHandle def, marked;
            std::int16_t found = 0;
            MS_cont_FindVisibleView(def, marked, found);
            if (found && marked.number != def.number) {
                DSP_draw_ShowHide(2, marked);
                DSP_draw_ShowHide(1, def);
            }
        }
        Grid(0);
        s.container = c;
        s.current = ViewOp(1);
        char field[21];
        // The message takes a field of 20 characters padded with blanks, so the two name
        // characters go in front and the terminator at index 20.
        std::memset(field, ' ', sizeof field);
        field[0] = name[0];
        field[1] = name[1];
        field[20] = 0;
        MS_msg_ShowMessageStrings(kMsgName, 1, field);
        ShowReal(kMsgShownScale, ScaleOf(s.current));
    }
    status = EV_COMMAND;
}

void CON_cmd_RunF22(std::int16_t& status, std::int32_t) {
    CON_cmd_EnableInput();
    CON_cmd_F22ViewElements(status);
}

// Runs one option per pass until a command event comes. Both ways out commit and then restore the
// scan settings pushed at the start, so a new exit must do the same.
void CON_cmd_F22ViewElements(std::int16_t& status) {
    auto& s = CONVIEWEL;
    std::int16_t st = 0;
    SES_msg_SelectSection(kSection, st);
    SES_msg_ClearLine(3);
    MS_model_SelectWork();
    MS_scan_PushPop(1);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 0, 0, 0);
    MS_cont_GetCurrent(s.isSub, s.container);
    status = 1;
    // With a sub-container open no option is offered; the loop just waits for the command event
    // that leaves.
    if (s.isSub) {
        SES_msg_Show(kMsgSubOpen);
        SES_msg_Erase(0);
        SES_msg_ClearLine(2);
        while (Wait(kCommandMask) != EV_COMMAND) {
        }
        MS_cont_CommitOrRollback(1);
        MS_scan_PushPop(2);
        return;
    }
    SES_msg_Erase(0);
    s.option = 0;
    for (;;) {
        SES_msg_Erase(1);
        SES_msg_ShowOnLine(kMenu, 0);
        // Options 1, 2 and 6 wait for the operator and so are highlighted in the menu. The others
        // finish at once.
        if (s.option >= 1 && (s.option <= 2 || s.option == 6)) SES_msg_SetHighlight(kMenu, s.option);
        std::int16_t r = 0;
        switch (s.option) {
        case 1: CON_viewel_Create(r); break;
        case 2: CON_viewel_Select(r); break;
        case 3: StepToNext(); break;
        case 4: {
            const ElementHandle v = ViewOp(1);
            std::int16_t drawn = 0;
            DSP_draw_Element(5, 1, v, drawn);
            DSP_draw_ShowHide(1, v);
            break;
        }
        case 5: DSP_draw_ShowHide(2, ViewOp(1)); break;
        case 6: r = DeleteCurrent(); break;
        default:
            SES_msg_Show(kMsgChoose);
            r = Wait(kKeyMask);
            while (!Ends(r)) r = Wait(kKeyMask);
            break;
        }
        s.lastEvent = r;
        // A key pressed inside an option starts the next one directly: key 2 during option 1 goes
        // to Select without a stop at the menu. A number with no case falls into the default
        // branch, which asks again.
        if (r == EV_FKEY) {
            std::int16_t group = 0, number = 0;
            SES_input_GetLastKey(group, number);
            s.lastKey = number;
            s.option = number;
            continue;
        }
        if (r == EV_COMMAND) break;
        // An option that finished by itself leads back to waiting for a key; otherwise option 3
        // would step on without end.
        s.option = 0;
    }
    MS_cont_CommitOrRollback(1);
    MS_scan_PushPop(2);
    status = 1;
}
