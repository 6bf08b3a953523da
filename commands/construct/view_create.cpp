// commands/construct/view_create.cpp — new orthographic views: folded, from lines or points in
// space, or from angles, named and scaled.
#include "commands/construct/view_create.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands/construct/cmd.h"
#include "commands/construct/view_frame.h"
#include "commands/construct/proj.h"
#include "commands/construct/view.h"
#include "common/event.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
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
#include "store/view.h"

namespace pl = ms::payload;

namespace {

// Menu numbers double as the group numbers SES_input_GetLastKey reports, so a key's group can be
// compared with them directly. CON_view_CreateByAngles also loops from kMenuOrientation to
// kMenuMirror and uses the numbers as indexes into its six-entry rows array, so these three must
// stay consecutive and below 6.
constexpr std::int16_t kMenuMethods = 2, kMenuOrientation = 3, kMenuTurn = 4, kMenuMirror = 5;
constexpr std::int16_t kMsgFoldLine = 1, kMsgFoldAcross = 2, kMsgFoldPoint = 3, kMsgFoldPosition = 4;
constexpr std::int16_t kMsgScale = 5, kMsgName = 6, kMsgAngles = 21, kMsgOrigin = 22, kMsgPosition = 23;
constexpr std::int16_t kMsgConfirm = 24, kMsgNoRoom = 27, kMsgTooMany = 30, kMsgNameUsed = 46;
constexpr std::int16_t kMsgShowAngles = 53, kMsgShowScale = 57, kMsgContainer = 133, kMsgScaleShown = 134;
constexpr std::uint16_t kCommandMask = 0x200, kConfirmMask = 0xe00, kValueMask = 0x1e00, kNameMask = 0x1600;
constexpr std::uint16_t kAnglesMask = 0x1e00, kSpaceMask = 0x7e00, kFoldMask = 0x4e00, kPickMask = 0x4600;
constexpr std::uint16_t kPositionMask = 0x2600;
// Bounds the prompt loops so that input which is refused again and again cannot hold the command
// forever. The scale, name, confirm and fold prompts then report EV_COMMAND, as if the operator
// had chosen another command.
constexpr int kMaxPrompts = 10000;
// A fold direction this close to an axis is taken along it.
constexpr double kFoldSnap = 1e-4;
// The method 3 key that leaves it: a row of menu 5 above this.
constexpr std::int16_t kMirrorRows = 2;

std::int16_t Wait(std::uint16_t mask) {
    const std::int16_t cls = CON_cmd_Wait(mask);
    return cls;
}
void ClearPrompts() {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
}
void ShowReal(std::int16_t msg, float v) { CON_cmd_ShowReals(msg, 1, &v); }

ElementHandle Current() {
    std::int16_t isSub = 0;
    ElementHandle c;
    MS_cont_GetCurrent(isSub, c);
    return c;
}
// Runs a view operation on a handle that starts with the current model row and number 0. Callers
// use op 1 to obtain the current default view and must test number != 0 before handing the result
// to op 3, which puts a remembered view back.
ElementHandle ViewOp(int op) {
    ElementHandle h{CURMODEL.currentRow, 0};
    MS_cont_ViewOp(op, h);
    return h;
}
// Looks up by name the fixed view that the line and angle methods derive from; the folded method
// passes the current container instead. When the name is not found the result is an empty handle,
// and the callers give it to Store unchanged.
ElementHandle Parent() {
    char name[2] = {kViewData.parent[0], kViewData.parent[1]};
    ElementHandle h;
    Status st = 0;
    MS_cont_FindByName(1, name, h, st);
    return st == 0 ? h : ElementHandle{};
}

struct Located {
    ElementHandle owner, picked;
    std::int16_t ownerType[2] = {}, type[2] = {};
    float pos[2] = {};
};
// Resolves the pick of the latest locator or pick event. Each caller uses it after the Wait that
// returned the event and before waiting again, so the element and the position belong to the same
// pick.
Located Locate() {
    Located l;
    MS_input_ResolveLocator(l.owner, l.ownerType, l.picked, l.type, l.pos);
    return l;
}

// The line record {nx, ny, c, ...} of a picked line, or of the segment of a
// picked polyline nearest the pick: true when there is one with finite values.
bool PickedLine(const Located& l, float line[5]) {
    // Starts as failed, so any element that is neither a line nor a polyline is refused without a
    // further test.
    Status st = 1;
    if (l.type[0] == etype::line) {
        std::int16_t s = 0;
        CON_view_LineRecord(l.picked, line, s);
        st = s;
    } else if (l.type[0] == etype::polyline) {
        std::int16_t seg = 0;
        MS_geom_NearestPolylineSegment(l.picked, l.pos, seg, st);
        if (st == 0) MS_geom_PolylineSegmentLine(l.picked, seg, line, st);
        st = st == 2 ? 1 : 0;
    }
    // Only the normal and the offset are checked, because the callers read nothing beyond line[2].
    return st == 0 && pl::finite(line, 3);
}

// The scale prompt: status 0 with scale set, else the class that ended it.
std::int16_t AskScale(float& scale, bool limitDefault) {
    for (int guard = 0; guard < kMaxPrompts; ++guard) {
        ShowReal(kMsgScale, scale);
        const std::int16_t cls = Wait(kValueMask);
        SES_msg_ClearLine(2);
        // v starts from the offered scale, so an event without data accepts the default, while
        // typed text must hold exactly one readable number or the prompt is repeated.
        float v = scale;
        if (cls == EV_TEXT) {
            if (CON_cmd_ReadReals(1, &v) != 1) continue;
        } else if (cls != EV_NODATA) {
            return cls;
        }
        // Typed values are always limited, but an accepted default only when limitDefault is set;
        // otherwise it passes through unchanged, so a view can inherit its source's scale exactly.
        // The sign is dropped, so -2 becomes 2, and the negated comparison also refuses NaN. Too
        // small a value asks again, whereas too large a value is cut to kViewScaleHighest.
        if (cls == EV_TEXT || limitDefault) {
            v = std::fabs(v);
            if (!(v > kViewScaleLowest)) continue;
            v = std::min(v, kViewScaleHighest);
        }
        scale = v;
        ShowReal(kMsgShowScale, scale);
        return 0;
    }
    return EV_COMMAND;
}

// The name prompt: status 0 with a free upper-case name, else the class.
std::int16_t AskName(char name[2], bool lineThreeOnly) {
    for (int guard = 0; guard < kMaxPrompts; ++guard) {
        SES_msg_Show(kMsgName);
        const std::int16_t cls = Wait(kNameMask);
        if (!lineThreeOnly) SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        if (cls != EV_TEXT) return cls;
        // The event's length is clamped to the buffer before the blanks are trimmed from both
        // ends, so a bad length cannot lead the scan outside INPEVT.text. Text of blanks only
        // leaves from == to and is asked for again.
        int from = 0, to = std::clamp<int>(INPEVT.textLength, 0, static_cast<int>(sizeof INPEVT.text));
        while (from < to && INPEVT.text[from] == ' ') ++from;
        while (to > from && INPEVT.text[to - 1] == ' ') --to;
        if (to == from) continue;
        name[0] = static_cast<char>(INPEVT.text[from]);
        // Names are exactly two characters. A single typed character is completed with
        // kViewData.fill, and anything after the second is ignored: "abc" gives "AB" once
        // CON_view_UpperName has run.
        name[1] = to - from >= 2 ? static_cast<char>(INPEVT.text[from + 1]) : kViewData.fill;
        std::int16_t st = 0;
        CON_view_UpperName(name, 2, st);
        // The reserved name is refused in either case.
        if (name[0] == kViewData.reserved[0] && name[1] == kViewData.reserved[1]) continue;
        ElementHandle h;
        Status found = 0;
        char probe[2] = {name[0], name[1]};
        // Status 0 from the lookup means that a container already has this name, so here success
        // is the refusal. Uppercasing has to come first, or "ab" would not be compared in the form
        // that gets stored.
        MS_cont_FindByName(1, probe, h, found);
        if (found == 0) {
            SES_msg_Show(kMsgNameUsed);
            continue;
        }
        return 0;
    }
    return EV_COMMAND;
}

// Stores the view: status 0 stored, 1 failed (the method ends; a command
// selection after the failure rolls back).
std::int16_t Store(const ElementHandle& parent, const char name[2], const float frame[12], const float placement[5],
                   std::int16_t& status) {
    // Grid number 0 means there is no such element, and the current default view is drawn in its
    // place. After a successful store only a real grid is drawn again.
    ElementHandle grid;
    MS_model_GetGridElement(2, grid);
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 1, grid.number != 0 ? grid : ViewOp(1), drawn);
    ElementHandle made;
    Status err = 0;
    // Non-finite numbers from the geometry steps are stopped before they reach the drawing and
    // take the same failure path as a refused store.
    if (!pl::finite(frame, 12) || !pl::finite(placement, 5)) err = 1;
    else MS_view_StoreViewRecords(parent, name, frame, placement, made, err);
    if (err != 0) {
        SES_msg_Show(kMsgNoRoom);
        // After a failed store only a command selection is accepted. The changes are then rolled
        // back and status is set here, so callers return at once without setting it. On success
        // status is left untouched and the caller fills it from Confirm.
        for (;;) {
            const std::int16_t cls = Wait(kCommandMask);
            if (cls == EV_COMMAND) break;
        }
        MS_cont_CommitOrRollback(0);
        status = EV_COMMAND;
        return 1;
    }
    if (grid.number != 0) DSP_draw_Element(5, 0, grid, drawn);
    DSP_draw_Element(3, 0, {}, drawn);
    // The message takes the name as a blank-padded field: two name characters, eighteen blanks and
    // the terminating zero.
    char field[21];
    std::memset(field, ' ', sizeof field);
    field[0] = name[0];
    field[1] = name[1];
    field[20] = 0;
    MS_msg_ShowMessageStrings(kMsgContainer, 1, field);
    MS_msg_ShowMessageDwords(kMsgScaleShown, 1, &placement[4]);
    return 0;
}

// The confirm step after a store: no data hides the new view's elements
// (status 0); a command selection gives 6; keys per method: accept(cls)
// tells whether the class ends the method.
template <typename Accept>
std::int16_t Confirm(Accept accept) {
    // A command selection ends the step whatever accept says, and no data is the normal finish.
    // Any other class for which accept returns false just shows the prompt again, so each method
    // decides which keys may interrupt it here.
    for (int guard = 0; guard < kMaxPrompts; ++guard) {
        SES_msg_Show(kMsgConfirm);
        const std::int16_t cls = Wait(kConfirmMask);
        ClearPrompts();
        if (cls == EV_NODATA) {
            DSP_draw_ShowHide(2, ElementHandle{});
            return 0;
        }
        if (cls == EV_COMMAND) return EV_COMMAND;
        if (accept(cls)) return cls;
    }
    return EV_COMMAND;
}

}  // namespace

void CON_view_CreateFolded(std::int16_t& status) {
    std::int16_t side = 2;
    CON_view_DimensionMode(side);
    MS_scan_SetClasses(1, 2, 4, 0, 0, 0, 0, 0, 0);
    const ElementHandle c = Current();
    float cpl[5], cm[12];
    MS_elem_GetViewPlacement(c, cpl, 1);
    MS_view_GetTransform(c, cm);
    // The scale is used to convert between the sheet and the view, so a zero, negative or NaN
    // scale ends the method before the first prompt, as does a frame that is not finite.
    if (!pl::finite(cpl, 5) || !(cpl[4] > 0.0f) || !pl::finite(cm, 12)) {
        status = EV_COMMAND;
        return;
    }

    // The fold direction f (the projection line's normal) and its offset c.
    double f[2] = {1, 0}, offset = 0;
    bool across = false;
    for (int guard = 0;; ++guard) {
        if (guard == kMaxPrompts) {
            status = EV_COMMAND;
            return;
        }
        SES_msg_Show(kMsgFoldLine);
        const std::int16_t cls = Wait(kFoldMask);
        SES_msg_ClearLine(2);
        float line[5];
        if (cls == EV_LOCATOR) {
            if (!PickedLine(Locate(), line)) continue;
            f[0] = line[0];
            f[1] = line[1];
            offset = line[2];
            break;
        }
        if (cls != EV_NODATA) {
            status = cls;
            return;
        }
        SES_msg_Show(kMsgFoldAcross);
        const std::int16_t c2 = Wait(kPickMask);
        if (c2 != EV_LOCATOR) {
            status = c2;
            return;
        }
        if (!PickedLine(Locate(), line)) continue;
        // The projection line runs at right angles to the picked line, so its normal is the picked
        // normal turned by 90 degrees. For a horizontal line with normal (0, 1) the turn gives
        // (-1, 0), and the snap makes that (1, 0). The sign does not matter yet, because it is
        // settled once the position is known.
        f[0] = -double{line[1]};
        f[1] = line[0];
        if (std::fabs(line[0]) < kFoldSnap) f[0] = 1, f[1] = 0;
        else if (std::fabs(line[1]) < kFoldSnap) f[0] = 0, f[1] = 1;
        across = true;
        break;
    }
    float g[2] = {};
    for (int guard = 0;; ++guard) {
        if (guard == kMaxPrompts) {
            status = EV_COMMAND;
            return;
        }
        SES_msg_Show(kMsgFoldPoint);
        const std::int16_t cls = Wait(kPickMask);
        if (cls != EV_LOCATOR) {
            status = cls;
            return;
        }
        const Located l = Locate();
        // Only a point element is accepted; its first two payload words are the coordinates. Any
        // other pick asks again.
        if (l.type[0] == etype::point && pl::readFinite(l.picked, 0, 2, g)) break;
    }
    float h[2] = {};
    {
        SES_msg_Show(kMsgFoldPosition);
        std::int16_t cls = 0;
        for (int guard = 0; guard < kMaxPrompts; ++guard) {
            cls = Wait(kPositionMask);
            if (cls != EV_PICK) break;
            const Located l = Locate();
            h[0] = l.pos[0];
            h[1] = l.pos[1];
            // The picked position is snapped to the grid here, before it is projected onto the
            // projection line, so the final placement can lie off the grid when that line is
            // oblique.
            MS_grid_SnapLocatorPoint(h);
            break;
        }
        if (cls != EV_PICK) {
            status = cls;
            return;
        }
    }
    float scale = cpl[4];
    char name[2] = {' ', ' '};
    std::int16_t st = AskScale(scale, false);
    if (st == 0) st = AskName(name, false);
    if (st != 0) {
        status = st;
        return;
    }

    // A line picked directly brought its own offset, but the perpendicular one has only a
    // direction so far; f·g makes it pass through the reference point. With f = (1, 0) and g =
    // (30, 12) the offset is 30, the vertical line x = 30.
    if (across) offset = f[0] * g[0] + f[1] * g[1];
    // cross is the component of h - g along (f[1], -f[0]), which becomes the new view's depth
    // axis. Turning f round when it is negative makes that axis point from the reference point
    // towards the chosen position. With f = (1, 0) and h lying 5 above g, cross is -5; f becomes
    // (-1, 0) and cross would be +5. The offset changes sign too, so that the line itself stays
    // where it is.
    const double cross = (double{h[0]} - g[0]) * f[1] - (double{h[1]} - g[1]) * f[0];
    if (cross < kViewSignLimit) {
        f[0] = -f[0];
        f[1] = -f[1];
        offset = -offset;
    }
    const float fl[5] = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(offset), -1e4f, 1e4f};
    // gp, the foot of the reference point, becomes the new frame's origin, and hp, the foot of the
    // position, the place on the sheet. Both lie on the projection line, which keeps the new view
    // aligned with its source.
    float gp[2], hp[2];
    MS_geom_ProjectPointOnLine(g, fl, gp);
    MS_geom_ProjectPointOnLine(h, fl, hp);
    // This turn comes after the projections on purpose: fl still holds the matching direction and
    // offset, so only the orientation changes and not the two feet. It reverses the x and depth
    // axes together, which keeps the frame right-handed.
    if (side == 1) {
        f[0] = -f[0];
        f[1] = -f[1];
    }
    // The orientation in C's view coordinates, then into the model.
    const float rows[3][2] = {{static_cast<float>(f[0]), static_cast<float>(f[1])},
                              {0.0f, 0.0f},
                              {static_cast<float>(f[1]), static_cast<float>(-f[0])}};
    // The three axes are (f, 0), (0, 0, 1) and (f[1], -f[0], 0). The source view's depth direction
    // thus becomes the new view's y axis, and x cross y gives the third row, so the frame is
    // right-handed.
    const float rowZ[3] = {0.0f, 1.0f, 0.0f};
    float frame[12];
    for (int r = 0; r < 3; ++r) {
        float local[3] = {0, 0, rowZ[r]};
        float sheet[2] = {rows[r][0], rows[r][1]};
        float turned[2] = {0, 0};
        // Row 1 is a pure depth direction with no sheet part, so it skips both the rotation and
        // the scaling to unit length, where its sheet length would be zero.
        if (r != 1) MS_geom_RotatePoint(2, cpl, sheet, turned);
        local[0] = turned[0];
        local[1] = turned[1];
        if (r != 1) {
            // RotatePoint scales with the placement: directions stay unit.
            const double n = std::hypot(double{local[0]}, double{local[1]});
            if (n > 0) local[0] = static_cast<float>(local[0] / n), local[1] = static_cast<float>(local[1] / n);
        }
        MS_geom_Transform3DVector(3, cm, local, frame + 3 * r);
    }
    float gl[3] = {0, 0, 0};
    MS_geom_TransformPoint(2, cpl, gp, gl);
    // The frame's origin is put at depth 0 of the source view before it is carried into the model.
    gl[2] = 0;
    MS_geom_Transform3DPoint(3, cm, gl, frame + 9);
    const float placement[5] = {hp[0], hp[1], static_cast<float>(f[0]), static_cast<float>(f[1]), scale};
    if (Store(c, name, frame, placement, status) != 0) return;
    // Row 4 of the methods menu is the only key that ends the folded method at this step.
    // CON_view_CreateMenu reads the same key again and finishes the command with status 0.
    status = Confirm([](std::int16_t cls) {
        if (cls != EV_FKEY) return false;
        std::int16_t group = 0, number = 0;
        SES_input_GetLastKey(group, number);
        return group == kMenuMethods && number == 4;
    });
}

void CON_view_CreateByAngles(std::int16_t& status) {
    MS_model_SelectWork();
    MS_scan_SetClasses(1, 2, 3, 0, 0, 0, 0, 0, 0);
    const ElementHandle c = Current();
    const ElementHandle cView = ViewOp(1);
    const ElementHandle parent = Parent();
    // Indexed by menu number, so entries 0 to 2 are unused. The rows are kept across rounds: a key
    // pressed at a later prompt restarts the questions but not the choices made so far.
    std::int16_t rows[6] = {0, 0, 0, 1, 1, 1};  // rows of menus 3, 4 and 5
    SES_msg_Erase(0);
    for (std::int16_t m = kMenuOrientation; m <= kMenuMirror; ++m) SES_msg_ShowOnLine(m, 1);
    bool created = false;

    // A key at any prompt: menus 3 and 4 take their row, menu 5 its row 1
    // or 2 (a higher row leaves with status 5). true when the method goes
    // on at its first prompt.
    auto key = [&](std::int16_t& out) {
        std::int16_t group = 0, number = 0;
        SES_input_GetLastKey(group, number);
        if (group == kMenuMirror && number > kMirrorRows) {
            out = EV_FKEY;
            return false;
        }
        // A key from any other menu changes no row but still restarts the method. Number 3 or 4
        // can be stored only for menus 3 and 4, because the test above has already sent those of
        // menu 5 out.
        if (group >= kMenuOrientation && group <= kMenuMirror && number >= 1 && number <= 4) rows[group] = number;
        SES_msg_SetHighlight(group, number);
        return true;
    };
    // Every exit that passes here restores the container and default view found at the start,
    // unless a view has been stored. The flag stays set in later rounds, so leaving after one
    // stored view and a restart does not go back to the old view either.
    auto finish = [&](std::int16_t cls) {
        if (!created) {
            MS_cont_SetCurrent(c);
            ElementHandle v = cView;
            if (v.number != 0) MS_cont_ViewOp(3, v);
        }
        status = cls;
    };

    for (int round = 0; round < kMaxPrompts; ++round) {
        // Checked in every round and not only on entry, because a key at the confirm step starts a
        // new round after a view has been added.
        if (CON_view_AtLimit()) {
            SES_msg_Show(kMsgTooMany);
            while (Wait(kCommandMask) != EV_COMMAND) {
            }
            finish(EV_COMMAND);
            return;
        }
        SES_msg_Show(kMsgAngles);
        std::int16_t cls = Wait(kAnglesMask);
        ClearPrompts();
        bool typed = false;
        float angles[3] = {kViewData.angles[0], kViewData.angles[1], kViewData.angles[2]};
        if (cls == EV_TEXT) {
            float v[3] = {angles[0], angles[1], angles[2]};
            std::int16_t count = 0, end = 0;
            SES_num_ReadReals(3, count, v, end);
            if (end == 1 || count <= 0 || !pl::finite(v, 3)) continue;
            std::int16_t shown[3];
            for (int i = 0; i < 3; ++i) {
                // Only the displayed copy is rounded to whole degrees and held to the 16-bit
                // range, so 45.6 shows as 46. The angle used for the frame is converted from the
                // full value, 90 becoming about 1.5708 radians.
                shown[i] = static_cast<std::int16_t>(std::clamp(std::lround(v[i]), -32768L, 32767L));
                float degrees = v[i], radians = 0;
                std::int16_t dms[3] = {};
                MS_math_ConvertAngleDMS(2, radians, degrees, dms);
                angles[i] = radians;
            }
            MS_msg_ShowMessageWords(kMsgShowAngles, 3, shown);
            // Typed angles and the menu orientation are alternatives. This flag later selects how
            // the frame is built, which default scale is offered and whether accepting that
            // default is limited.
            typed = true;
        } else if (cls == EV_FKEY) {
            std::int16_t out = 0;
            if (!key(out)) {
                finish(out);
                return;
            }
            continue;
        } else if (cls != EV_NODATA) {
            finish(cls == EV_COMMAND ? EV_COMMAND : cls);
            return;
        }

        float origin[3] = {kViewData.origin[0], kViewData.origin[1], kViewData.origin[2]};
        bool again = false;
        for (int guard = 0; guard < kMaxPrompts; ++guard) {
            SES_msg_Show(kMsgOrigin);
            cls = Wait(kSpaceMask);
            // No data keeps the default origin from kViewData. A reading that fails without a
            // command selection repeats this prompt only, while a menu key goes back to the
            // angles.
            if (cls == EV_NODATA) break;
            if (cls == EV_FKEY) {
                std::int16_t out = 0;
                if (!key(out)) {
                    finish(out);
                    return;
                }
                again = true;
                break;
            }
            if (cls == EV_COMMAND) {
                finish(EV_COMMAND);
                return;
            }
            float depth = 0, local[3], model[3];
            std::int16_t st = 0, reading = 0;
            CON_view_ReadSpatialPoint(1, cls, depth, model, local, st, reading);
            if (st == 0) {
                std::copy_n(model, 3, origin);
                break;
            }
            if (st == EV_COMMAND) {
                finish(EV_COMMAND);
                return;
            }
        }
        if (again) continue;

        float world[2] = {}, local[2] = {};
        for (int guard = 0; guard < kMaxPrompts; ++guard) {
            SES_msg_Show(kMsgPosition);
            cls = Wait(kSpaceMask);
            if (cls == EV_FKEY || cls == EV_COMMAND) break;
            std::int16_t st = 0, err = 0;
            std::int16_t k = cls;
            // ReadPoint gets a copy of the event class, so cls keeps the event that was waited
            // for. It is set to 0 only for a complete, finite point; the code below treats any
            // other value except a key as the end of the method.
            MS_input_ReadPoint(0, k, world, local, st, err);
            if (st == 0 && err == 0 && pl::finite(world, 2)) {
                cls = 0;
                break;
            }
            if (st == EV_FKEY || st == EV_COMMAND) {
                cls = st;
                break;
            }
        }
        if (cls == EV_FKEY) {
            std::int16_t out = 0;
            if (!key(out)) {
                finish(out);
                return;
            }
            continue;
        }
        if (cls != 0) {
            finish(EV_COMMAND);
            return;
        }

        float scale = typed ? 1.0f : kViewData.standardScale;
        char name[2] = {' ', ' '};
        std::int16_t st = AskScale(scale, !typed);
        if (st == 0) st = AskName(name, true);
        if (st == EV_FKEY) {
            std::int16_t out = 0;
            if (!key(out)) {
                finish(out);
                return;
            }
            continue;
        }
        if (st != 0) {
            finish(st);
            return;
        }

        float frame[12];
        if (typed) {
            CON_view_FrameFromAngles(angles, origin, frame);
        } else {
            const int row = std::clamp<int>(rows[kMenuOrientation], 1, 4) - 1;
            const double turn = kViewData.turns[std::clamp<int>(rows[kMenuTurn], 1, 4) - 1];
            double ax[3][3];
            for (int r = 0; r < 3; ++r) {
                const float* a = kViewData.axes[row] + 3 * r;
                // Dividing by the length makes each base axis a unit vector, so table rows may be
                // written with any non-zero length without scaling the view.
                const double n = std::sqrt(double{a[0]} * a[0] + double{a[1]} * a[1] + double{a[2]} * a[2]);
                for (int i = 0; i < 3; ++i) ax[r][i] = a[i] / n;
            }
            // Turned on the sheet about the depth axis.
            const double cs = std::cos(turn), sn = std::sin(turn);
            // Only x and y turn; the depth axis is copied. At 90 degrees the new x is the old y
            // and the new y is the old x reversed.
            for (int i = 0; i < 3; ++i) {
                frame[i] = static_cast<float>(cs * ax[0][i] + sn * ax[1][i]);
                frame[3 + i] = static_cast<float>(-sn * ax[0][i] + cs * ax[1][i]);
                frame[6 + i] = static_cast<float>(ax[2][i]);
                frame[9 + i] = origin[i];
            }
            if (rows[kMenuMirror] == 2) {
                frame[3] = -frame[3];
                frame[4] = -frame[4];
                frame[8] = -frame[8];
            }
        }
        // The view stands upright on the sheet (cos 1, sin 0), since any turn is already contained
        // in the frame.
        const float placement[5] = {world[0], world[1], 1.0f, 0.0f, scale};
        if (Store(parent, name, frame, placement, status) != 0) return;
        created = true;
        bool restart = false;
        std::int16_t out = 0;
        // Any function key ends this step, and key then decides whether it starts another view or
        // leaves the method. Its leaving status is handed over through out.
        const std::int16_t r = Confirm([&](std::int16_t k) {
            if (k != EV_FKEY) return false;
            restart = key(out);
            return true;
        });
        if (r == EV_FKEY && restart) continue;
        finish(r == EV_FKEY ? out : r);
        return;
    }
    finish(EV_COMMAND);
}

namespace {

constexpr std::int16_t kMsgFirstInput = 11, kMsgSecondLine = 38, kMsgOriginAgain = 39, kMsgNoFrame = 62;
constexpr std::int16_t kMsgSecondPoint = 68, kMsgThirdPoint = 69;
constexpr std::uint16_t kInputMask = 0x7600, kSecondLineMask = 0x4e00;

// A point in space from the operator: the event of class cls first.
// status 0 with model set, else the class that ended it (-1: ask again).
std::int16_t SpacePoint(std::int16_t cls, float model[3]) {
    // Keys, command selections and empty events are returned before any reading is tried. Callers
    // must therefore treat every non-zero result as "no point", not just -1.
    if (cls == EV_FKEY || cls == EV_COMMAND || cls == EV_NODATA) return cls;
    ElementHandle picked;
    char name[2] = {' ', ' '};
    float depth = 0, point[3];
    std::int16_t st = 0, reading = 0;
    CON_view_ReadPointInView(picked, cls, 0, depth, name, point, model, st, reading);
    if (st == 0) return 0;
    return st == EV_FKEY || st == EV_COMMAND ? st : -1;
}

// A picked line lifted into space at a depth asked for: its ends.
std::int16_t LineInSpace(const ElementHandle& line, float start[3], float end[3]) {
    // The result has three meanings for the caller: 0 gives both ends in model space, a positive
    // class from the depth prompt ends the method, and -1 restarts the input. The start point is
    // first converted into the line's own view, because the depth prompt works with local
    // coordinates.
    float s[2], e[2], ts[2], te[2];
    Status gs = 0;
    MS_geom_GetEndGeometry(line, s, e, ts, te, gs);
    if (gs != 0) return -1;
    float placement[5];
    MS_elem_GetViewPlacement(line, placement, 1);
    float local[3] = {0, 0, 0};
    MS_geom_TransformPoint(2, placement, s, local);
    float depth = 0;
    std::int16_t st = 0;
    CON_view_AskDepth(line, depth, local, st);
    if (st != 0) return st;
    float t0[3], t1[3];
    CON_view_EndGeometryInSpace(line, depth, start, end, t0, t1, st);
    return st == 0 ? 0 : -1;
}

bool Unit(const float* a, const float* b, float out[3]) {
    const double d[3] = {double{b[0]} - a[0], double{b[1]} - a[1], double{b[2]} - a[2]};
    const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Refuses points that nearly coincide, which have no usable direction. Written as a negated
    // comparison it also catches NaN, and the second test catches overflow.
    if (!(l >= DistanceTolerance) || !std::isfinite(l)) return false;
    for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(d[i] / l);
    return true;
}
double Dist(const float* a, const float* b) {
    return std::sqrt((double{a[0]} - b[0]) * (double{a[0]} - b[0]) + (double{a[1]} - b[1]) * (double{a[1]} - b[1]) +
                     (double{a[2]} - b[2]) * (double{a[2]} - b[2]));
}

}  // namespace

void CON_view_CreateFromLines(std::int16_t& status) {
    const ElementHandle c = Current();
    const ElementHandle cView = ViewOp(1);
    const ElementHandle parent = Parent();
    float cpl[5];
    MS_elem_GetViewPlacement(c, cpl, 1);
    // Needed on each way out, including success: reading picks and points may involve other views,
    // and this method always ends with the container and default view it started from.
    auto restore = [&] {
        MS_cont_SetCurrent(c);
        ElementHandle v = cView;
        if (v.number != 0) MS_cont_ViewOp(3, v);
    };
    for (int round = 0; round < kMaxPrompts; ++round) {
        MS_scan_SetClasses(1, 2, 3, 4, 5, 0, 0, 0, 1);
        float origin[3] = {}, f[3] = {}, d[3] = {};
        SES_msg_Show(kMsgFirstInput);
        std::int16_t cls = Wait(kInputMask);
        ClearPrompts();
        if (cls == EV_FKEY || cls == EV_COMMAND) {
            restore();
            status = cls;
            return;
        }
        bool ok = false;
        const Located first = cls == EV_LOCATOR ? Locate() : Located{};
        if (cls == EV_LOCATOR && first.type[0] != etype::point) {
            // Two lines: the frame's x along the first, its xy plane through the second.
            if (first.type[0] != etype::line) continue;
            float s1[3], e1[3], s2[3], e2[3];
            std::int16_t st = LineInSpace(first.picked, s1, e1);
            if (st > 0) {
                restore();
                status = st;
                return;
            }
            if (st != 0 || !Unit(s1, e1, f)) continue;
            SES_msg_Show(kMsgSecondLine);
            const std::int16_t c2 = Wait(kSecondLineMask);
            ClearPrompts();
            if (c2 == EV_LOCATOR) {
                const Located second = Locate();
                if (second.type[0] != etype::line) continue;
                st = LineInSpace(second.picked, s2, e2);
                if (st > 0) {
                    restore();
                    status = st;
                    return;
                }
                if (st != 0 || !Unit(s2, e2, d)) continue;
            } else if (c2 == EV_NODATA) {
                // Without a second line the y axis of the first line's own view serves as the
                // second direction, laid off from a fixed start point. The resulting plane then
                // contains the first line and that view's y direction.
                float m[12];
                MS_view_GetTransform(first.picked, m);
                std::copy_n(kViewData.secondStart, 3, s2);
                for (int i = 0; i < 3; ++i) e2[i] = s2[i] + m[3 + i];
                if (!Unit(s2, e2, d)) continue;
            } else {
                restore();
                status = c2;
                return;
            }
            std::int16_t near = 0;
            CON_geom_NearestPoint3D(s1, s2, f, d, origin, near);
            if (near != 0) {
                SES_msg_Show(kMsgNoFrame);
                float dd[3];
                // Parallel lines give the same direction twice and so no plane. The second
                // direction is replaced by the one from the start of the first line to the end of
                // the second. For (0,0,0)-(10,0,0) and (0,5,0)-(10,5,0) both directions are
                // (1,0,0), and d becomes about (0.894, 0.447, 0). The origin must still be asked
                // for, since such lines have no single nearest point.
                if (std::fabs(double{f[0]} * d[0] + double{f[1]} * d[1] + double{f[2]} * d[2]) >
                        1.0 - DistanceTolerance &&
                    Unit(s1, e2, dd))
                    std::copy_n(dd, 3, d);
                SES_msg_Show(kMsgOriginAgain);
                const std::int16_t c3 = Wait(kInputMask);
                ClearPrompts();
                const std::int16_t r = SpacePoint(c3, origin);
                if (r == EV_FKEY || r == EV_COMMAND) {
                    restore();
                    status = r;
                    return;
                }
                if (r != 0) continue;
            }
            // Both directions point away from the origin.
            if (Dist(s1, origin) > Dist(e1, origin))
                for (float& v : f) v = -v;
            if (c2 == EV_LOCATOR && Dist(s2, origin) > Dist(e2, origin))
                for (float& v : d) v = -v;
            ok = true;
        } else {
            // Three points in space.
            std::int16_t r = SpacePoint(cls, origin);
            if (r == EV_FKEY || r == EV_COMMAND) {
                restore();
                status = r;
                return;
            }
            if (r != 0) continue;
            float p2[3], p3[3];
            SES_msg_Show(kMsgSecondPoint);
            r = SpacePoint(Wait(kInputMask), p2);
            if (r == 0) {
                SES_msg_Show(kMsgThirdPoint);
                r = SpacePoint(Wait(kInputMask), p3);
            }
            ClearPrompts();
            if (r == EV_FKEY || r == EV_COMMAND) {
                restore();
                status = r;
                return;
            }
            if (r != 0) continue;
            // These differences are not unit vectors, unlike the directions in the two-line case.
            // Coinciding or collinear points are not tested here; a frame that cannot be built is
            // reported by the status of CON_view_FrameFromVectors.
            for (int i = 0; i < 3; ++i) {
                f[i] = p2[i] - origin[i];
                d[i] = p3[i] - origin[i];
            }
            ok = true;
        }
        if (!ok) continue;
        float frame[12];
        std::int16_t fs = 0;
        CON_view_FrameFromVectors(origin, f, d, frame, fs);
        if (fs != 0) {
            SES_msg_Show(kMsgNoFrame);
            continue;
        }
        float world[2] = {}, local[2] = {};
        std::int16_t pc = 0;
        for (int guard = 0; guard < kMaxPrompts; ++guard) {
            SES_msg_Show(kMsgPosition);
            pc = Wait(kInputMask);
            if (pc == EV_FKEY || pc == EV_COMMAND) break;
            std::int16_t st = 0, err = 0, k = pc;
            MS_input_ReadPoint(0, k, world, local, st, err);
            if (st == 0 && err == 0 && pl::finite(world, 2)) {
                pc = 0;
                break;
            }
        }
        if (pc != 0) {
            restore();
            status = pc;
            return;
        }
        float scale = cpl[4];
        char name[2] = {' ', ' '};
        std::int16_t st = AskScale(scale, false);
        if (st == 0) st = AskName(name, false);
        if (st != 0) {
            restore();
            status = st;
            return;
        }
        // The view is turned on the sheet to follow the frame's x axis as seen in the model's xy
        // plane: an axis of (0.48, 0.36, 0.8) has l = 0.6 and gives (0.8, 0.6). When the axis is
        // almost parallel to model z there is no such direction, and the view stays upright.
        float cs[2] = {1, 0};
        const double l = std::hypot(double{frame[0]}, double{frame[1]});
        if (l >= DistanceTolerance) {
            cs[0] = static_cast<float>(frame[0] / l);
            cs[1] = static_cast<float>(frame[1] / l);
        }
        const float placement[5] = {world[0], world[1], cs[0], cs[1], scale};
        if (Store(parent, name, frame, placement, status) != 0) {
            restore();
            return;
        }
        // Any event other than no data ends the step and is passed on as the status. For a
        // function key the menu loop then reads the key itself to choose the next method.
        status = Confirm([](std::int16_t) { return true; });
        restore();
        return;
    }
    restore();
    status = EV_COMMAND;
}

void CON_view_CreateMenu(std::int16_t& status) {
    std::int16_t row = 1;
    SES_msg_Erase(0);
    SES_msg_ShowOnLine(kMenuMethods, row);
    status = 0;
    for (int guard = 0; guard < kMaxPrompts; ++guard) {
        ClearPrompts();
        MS_model_SelectWork();
        if (CON_view_AtLimit()) {
            SES_msg_Show(kMsgTooMany);
            while (Wait(kCommandMask) != EV_COMMAND) {
            }
            status = EV_COMMAND;
            break;
        }
        std::int16_t r = 0;
        switch (row) {
        case 1: CON_view_CreateFolded(r); break;
        case 2: CON_view_CreateFromLines(r); break;
        default: CON_view_CreateByAngles(r); break;
        }
        // A key that ended a method is interpreted here. Rows 1 to 3 of the methods menu switch
        // the method, a higher row ends the command normally, and a key of any other menu returns
        // to the first method.
        if (r == EV_FKEY) {
            std::int16_t group = 0, number = 0;
            SES_input_GetLastKey(group, number);
            if (group == kMenuMethods && number >= 1 && number <= 3) {
                row = number;
                SES_msg_ShowOnLine(kMenuMethods, row);
                SES_msg_SetHighlight(kMenuMethods, row);
                continue;
            }
            if (group == kMenuMethods) {
                status = 0;
                break;
            }
            row = 1;
            SES_msg_ShowOnLine(kMenuMethods, row);
            continue;
        }
        // Only a finished view or a command selection leaves the loop here. Any other class, such
        // as one returned by a prompt the method could not use, runs the same method again from
        // its start.
        if (r == 0 || r == EV_COMMAND) {
            status = r;
            break;
        }
    }
    // Every way out of the loop passes here, so views stored in earlier rounds are committed even
    // when the last method was abandoned.
    MS_cont_CommitOrRollback(1);
    SES_msg_Erase(0);
}
