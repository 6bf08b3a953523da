// Option 1 of command 23: elements chosen by picks or the selection are
// offset by a vector typed in the container's axes or pointed from a
// reference point. The offset layer here moves the chosen elements by the
// vector when the option finishes and copies them, moved, on its further
// action (menu 14 item 2).
#include <cmath>
#include <cstring>

#include "commands/inquire/cmd23.h"
#include "commands/inquire/services.h"
#include "commands/inquire/wait.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/msg.h"
#include "store/scan.h"
#include "store/sel.h"

// Moves or copies the chosen elements by one vector, in two alternating steps: choosing elements,
// then entering the vector. The option's loop decides between them by the number chosen, so
// setting that to 0 leads back to choosing. The vector is kept twice, as D in the container's axes
// for typing and display and as E for the move itself, and whichever is set, the other must be
// derived at once. R is the point that pointed vectors start from, mirrored by a temporary point
// element that exists while the option runs.
OffsetState OFFSETSTATE;

namespace {

enum : std::int16_t {
    kMsgStoreFull = 7,
    kMsgPickElement = 62,
    kMsgCannotOffset = 63,
    kMsgOffsetPrompt = 64,
    kMsgSecondValue = 65,
    kMsgOffsetShown = 66,
    kMsgFirstValue = 67,
    kMsgConfirmFinish = 69,
};
enum : std::int16_t { kMenuEnd = 13, kMenuOffset = 14, kMenuChoice = 19 };

constexpr float kNoReference = -123456.0f;

// --- The offset layer ----------------------------------------------------------------------

bool Offsettable(std::int16_t type, std::int16_t subtype) {
    // Composites qualify by subtype, 0 to 7 inclusive; types not named here are refused.
    switch (type) {
    case etype::point: case etype::line: case etype::circle: case etype::conic: case etype::polyline:
    case etype::note: case etype::instance: return true;
    case etype::composite: return subtype >= 0 && subtype <= 7;
    default: return false;
    }
}

bool OffsettableElement(const ElementHandle& h) {
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    return type != 0 && Offsettable(type, sub);
}

template <class F>
void ForSelected(F&& f) {
    // Walks the selection by handing the last element found back as the starting point, beginning
    // with an empty handle. Elements that cannot be offset are skipped, and f stops the walk by
    // returning false. The guard bounds the loop should the end never be reported.
    ElementHandle restart, h;
    for (int guard = 0; guard < 65536; ++guard) {
        MS_sel_NextSelected(restart, h);
        if (h.number == 0) return;
        restart = h;
        if (OffsettableElement(h) && !f(h)) return;
    }
}

// Counts what can be offset, which may be fewer than the elements selected.
std::int16_t LayerCount() {
    std::int16_t n = 0;
    ForSelected([&](const ElementHandle&) {
        ++n;
        return true;
    });
    return n;
}

// Records whether there is anything to move; OffsetInput offers to finish only when there is. The
// 0 it returns sends the option's loop on to the next step.
std::int16_t LayerRun() {
    OFFSETSTATE.layerChosen = LayerCount() > 0 ? 1 : 0;
    return 0;
}

// −1 nothing to choose; 1 chosen (more may follow).
std::int16_t LayerClassify(const ElementHandle& resolved, ElementHandle& chosen) {
    if (resolved.number == 0 || !OffsettableElement(resolved)) return -1;
    chosen = resolved;
    return 1;
}

// The two placements differ in their first two values alone, so the transform is a pure shift:
// with E = (10, -5), a point at (2, 3) goes to (12, -2). The drawing calls must stand on either
// side of it, the first dealing with the old position and the second with the new.
void Move(const ElementHandle& h) {
    const double from[5] = {0, 0, 1, 0, 1};
    const double to[5] = {OFFSETSTATE.E[0], OFFSETSTATE.E[1], 1, 0, 1};
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 1, h, drawn);
    MS_geom_TransformElement(from, to, h);
    DSP_draw_Element(5, 0, h, drawn);
}

void LayerFinish() {
    ForSelected([](const ElementHandle& h) {
        Move(h);
        return true;
    });
    MS_cont_CommitOrRollback(1);
}

// Copies the chosen elements, moved by the offset: 100 when the store is full.
Status LayerCopy() {
    // Duplicates the elements and moves the copies, leaving the originals in place. A full store
    // ends the walk, and the copies made up to then are still committed; another error just passes
    // over that element.
    Status result = 0;
    ForSelected([&](const ElementHandle& h) {
        std::uint16_t serial = 0;
        ElementHandle copy;
        Status err = 0;
        MS_elem_DuplicateElement(h, serial, copy, err);
        if (err == 100) {
            result = 100;
            return false;
        }
        if (err == 0 && copy.number != 0) Move(copy);
        return true;
    });
    MS_cont_CommitOrRollback(1);
    return result;
}

// The flag is taken off while the selection still exists, as there would be nothing left to unflag
// after clearing.
void ClearChoice() {
    MS_sel_FlagSelection(0, 1);
    MS_sel_ClearSelection();
    MS_sel_ClearCandidateList();
}

// Derives D from E after a pointed vector. TurnOn is the inverse, for a typed one; in a container
// that is not rotated the two are equal.
void TurnBack() {
    float placement[5];
    std::int16_t isSub = 0;
    MS_cont_GetPlacement(isSub, placement);
    MS_geom_RotatePoint(2, placement, OFFSETSTATE.E, OFFSETSTATE.D);
}
void TurnOn() {
    float placement[5];
    std::int16_t isSub = 0;
    MS_cont_GetPlacement(isSub, placement);
    MS_geom_RotatePoint(1, placement, OFFSETSTATE.D, OFFSETSTATE.E);
}

}  // namespace

std::int16_t INQ_fn23_OffsetPick() {
    OffsetState& o = OFFSETSTATE;
    o.layerChosen = 0;
    std::int16_t first = 0;
    // A selection made beforehand is taken over without picking if it passes this check and holds
    // at least one element that can be offset. Otherwise it is cleared and picking starts from
    // nothing.
    MS_sel_CheckFirstInContainer(first);
    if (first == 1) {
        o.chosen = LayerCount();
        if (o.chosen > 0) {
            MS_sel_FlagSelection(1, 1);
            return LayerRun();
        }
    }
    o.chosen = 0;
    MS_sel_ClearSelection();
    for (;;) {
        SES_msg_Show(kMsgPickElement);
        const std::int16_t cls = INQ_wait_Class({EV_LOCATOR, EV_FKEY, EV_COMMAND});
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        if (cls == EV_COMMAND) return EV_COMMAND;
        if (cls == EV_FKEY) {
            // Item 1 of menu 14 ends the choice of the elements picked so far.
            std::int16_t group = 0, item = 0;
            SES_input_GetLastKey(group, item);
            if (group == kMenuOffset && item == 1) {
                // Ending the choice with nothing picked is ignored, so the input step is not
                // entered without elements.
                if (o.chosen > 0) return LayerRun();
                continue;
            }
            return EV_FKEY;
        }
        ElementHandle h, picked;
        std::int16_t type[2] = {}, pickedType[2] = {};
        float p[2] = {};
        MS_input_ResolveLocator(h, type, picked, pickedType, p);
        if (h.number == 0) continue;
        MS_msg_ShowElementType(h);
        ElementHandle chosen;
        if (LayerClassify(h, chosen) < 0) {
            SES_msg_Show(kMsgCannotOffset);
            continue;
        }
        MS_sel_AddElement(chosen);
        ++o.chosen;
        MS_sel_FlagSelection(1, 1);
    }
}

std::int16_t INQ_fn23_OffsetInput() {
    OffsetState& o = OFFSETSTATE;
    MS_scan_Reset();
    o.D[0] = o.D[1] = o.E[0] = o.E[1] = 0;
    // pending means the first value has been typed and the second is awaited; confirm means the
    // finish has been asked for once. Each narrows the events accepted: neither state takes
    // locators or picks, and confirm takes no text either.
    bool pending = false, confirm = false;
    const auto offsetChanged = [&]() { o.changes++; };
    for (;;) {
        std::int16_t cls = 0;
        if (pending) {
            MS_msg_ShowMessageDwords(kMsgSecondValue, 1, &o.D[1]);
            MS_msg_ShowMessageDwords(kMsgFirstValue, 1, &o.typed[0]);
            cls = INQ_wait_Class({EV_TEXT, EV_NODATA, EV_FKEY, EV_COMMAND});
        } else if (confirm) {
            SES_msg_Show(kMsgConfirmFinish);
            cls = INQ_wait_Class({EV_NODATA, EV_FKEY, EV_COMMAND});
        } else {
            SES_msg_Show(kMsgOffsetPrompt);
            MS_msg_ShowMessageDwords(kMsgOffsetShown, 2, o.D);
            cls = INQ_wait_Class({EV_LOCATOR, EV_PICK, EV_TEXT, EV_NODATA, EV_FKEY, EV_COMMAND});
        }
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        switch (cls) {
        case EV_LOCATOR: {
            ElementHandle h, picked;
            std::int16_t type[2] = {}, pickedType[2] = {};
            float p[2] = {};
            MS_input_ResolveLocator(h, type, picked, pickedType, p);
            ElementHandle chosen;
            if (LayerClassify(h, chosen) < 0) {
                float q[2];
                std::uint32_t w[2];
                if (type[0] == etype::point) {
                    MS_elem_ReadData(h, 2, 0, w);
                    std::memcpy(q, w, sizeof q);
                    o.E[0] = q[0] - o.R[0];
                    o.E[1] = q[1] - o.R[1];
                    TurnBack();
                    offsetChanged();
                } else {
                    SES_msg_Show(kMsgCannotOffset);
                }
                break;
            }
            // A chosen element: it becomes the only one, and the locator
            // point the reference that pointed offsets start from.
            o.layerChosen = 0;
            // The former choice must be cleared before the new element is added, or both would be
            // moved.
            ClearChoice();
            MS_sel_AddElement(chosen);
            o.chosen = 1;
            MS_sel_FlagSelection(1, 1);
            LayerRun();
            // The reference is the locator's own position, not a point of the element, and the
            // temporary point element is rewritten to match.
            o.R[0] = INPEVT.x;
            o.R[1] = INPEVT.y;
            if (o.reference.number != 0) MS_elem_WriteData(o.reference, 2, 0, o.R);
            break;
        }
        case EV_PICK: {
            float p[2];
            MS_grid_SnapLocatorPoint(p);
            // With R at (100, 50) and a snapped point at (130, 45), E becomes (30, -5). D is then
            // derived so that the prompt shows the vector in the container's axes.
            o.E[0] = p[0] - o.R[0];
            o.E[1] = p[1] - o.R[1];
            TurnBack();
            offsetChanged();
            break;
        }
        case EV_TEXT: {
            std::int16_t n = 0, end = 0;
            float v[2] = {};
            if (pending) {
                SES_num_ReadReals(1, n, v, end);
                // Input without a usable number leaves pending set, so the second value is asked
                // for again.
                if (n < 1 || !std::isfinite(v[0])) break;
                pending = false;
                o.typed[1] = v[0];
                o.D[0] = o.typed[0];
                o.D[1] = o.typed[1];
            } else {
                SES_num_ReadReals(2, n, v, end);
                if (n < 1 || !std::isfinite(v[0]) || (n >= 2 && !std::isfinite(v[1]))) break;
                o.typed[0] = v[0];
                // A single number counts as the first value: typing 25 and then 10 gives D = (25,
                // 10), just as typing both together does. D stays unchanged until the second step
                // is answered.
                if (n == 1) {
                    pending = true;
                    break;
                }
                o.typed[1] = v[1];
                o.D[0] = v[0];
                o.D[1] = v[1];
            }
            TurnOn();
            offsetChanged();
            break;
        }
        case EV_NODATA:
            if (confirm) {
                // The ends a fence chose join the selection first.
                FENCESELECTION.position = 0;
                // The walk ends at an empty handle or at the -9999 mark, and the guard bounds it.
                // The additions must precede LayerFinish, which moves what is selected.
                for (int guard = 0; guard < 65536; ++guard) {
                    ElementHandle h;
                    std::int16_t end = 0;
                    INQ_services().fenceNextSelected(h, end);
                    if (end == -9999 || h.number == 0) break;
                    MS_sel_AddElement(h);
                }
                LayerFinish();
                ClearChoice();
                o.chosen = 0;
                return 0;
            }
            if (pending) {
                pending = false;
                // An empty answer keeps the second value as it was: with D = (3, 4), typing 25 and
                // then nothing gives (25, 4).
                o.D[0] = o.typed[0];
                TurnOn();
                offsetChanged();
            }
            break;
        case EV_FKEY: {
            std::int16_t group = 0, item = 0;
            SES_input_GetLastKey(group, item);
            if (group == kMenuOffset) {
                // The selection and vector survive a copy, so the originals can still be moved
                // afterwards by finishing.
                if (item == 2 && LayerCopy() == 100) {
                    SES_msg_Show(kMsgStoreFull);
                    ClearChoice();
                    std::int16_t ev = 0;
                    SES_input_Wait(SES_input_ClassBit(EV_COMMAND), ev);
                    return EV_COMMAND;
                }
                break;
            }
            if (group == kMenuChoice) {
                pending = false;
                // The first use of this menu asks for confirmation; a second one, or one with
                // nothing to move, leaves, and the option's loop then drops the chosen elements.
                if (o.layerChosen == 0 || confirm) {
                    MS_sel_FlagSelection(0, 1);
                    return EV_FKEY;
                }
                confirm = true;
                SES_msg_SetHighlight(kMenuChoice, 1);
                break;
            }
            return EV_FKEY;
        }
        default:
            MS_sel_FlagSelection(0, 1);
            return EV_COMMAND;
        }
    }
}

std::int16_t INQ_fn23_OffsetOption() {
    OffsetState& o = OFFSETSTATE;
    MS_cont_CommitOrRollback(1);
    MS_scan_Reset();
    o.chosen = 0;
    o.R[0] = o.R[1] = kNoReference;
    o.reference = {};
    std::int16_t result = 0;
    {
        std::int16_t spec[8] = {1, 0, 0, 0, 0, 0, 0, 0};
        std::uint32_t data[2];
        // The store takes data as 32-bit words, so the coordinates are passed as their bit
        // patterns.
        std::memcpy(data, o.R, sizeof data);
        std::uint16_t serial = 0;
        Status st = 0;
        MS_elem_StoreElement(spec, 2, data, serial, o.reference, st);
        if (st != 0) {
            // An empty handle tells the clean-up at the end that there is no element to delete.
            o.reference = {};
            SES_msg_Show(kMsgStoreFull);
            std::int16_t ev = 0;
            SES_input_Wait(SES_input_ClassBit(EV_COMMAND), ev);
            result = EV_COMMAND;
        }
    }
    if (result == 0) {
        MS_cont_CommitOrRollback(1);
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        SES_msg_Erase(0);
        SES_msg_ShowOnLine(kMenuOffset, 1);
        for (;;) {
            SES_msg_ShowOnLine(kMenuEnd, 0);
            std::int16_t r = 0;
            if (o.chosen == 0) {
                SES_msg_Erase(kMenuChoice);
                r = INQ_fn23_OffsetPick();
            } else {
                SES_msg_ShowOnLine(kMenuChoice, 0);
                r = INQ_fn23_OffsetInput();
            }
            SES_msg_ClearLine(2);
            SES_msg_ClearLine(3);
            if (r == EV_COMMAND) {
                result = EV_COMMAND;
                break;
            }
            // A result of 0 goes round again: after picking, the elements chosen lead to the input
            // step; after finishing, none are left and picking starts over.
            if (r != EV_FKEY) continue;
            std::int16_t group = 0, item = 0;
            SES_input_GetLastKey(group, item);
            if (group == kMenuEnd) {
                result = 0;
                break;
            }
            if (group == kMenuChoice) {
                MS_sel_FlagSelection(1, 1);
                MS_sel_ClearSelection();
                o.chosen = 0;
            }
        }
    }
    // The ways out of the loop meet here, so the temporary point is removed whether the option
    // ended by key or by command, and the commit makes the removal final.
    if (o.reference.number != 0) {
        Status st = 0;
        MS_elem_DeleteElement(o.reference, st);
        MS_cont_CommitOrRollback(1);
        o.reference = {};
    }
    MS_sel_FlagSelection(0, 1);
    MS_sel_ClearSelection();
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    SES_msg_Erase(0);
    return result;
}
