// commands/construct/trim.cpp — the trim command: cutting back or extending, dividing,
// interrupting and restoring elements.
#include "commands/construct/trim.h"

#include <algorithm>
#include <cmath>

#include "commands/construct/break.h"
#include "commands/construct/cmd.h"
#include "commands/construct/gap.h"
#include "commands/construct/label.h"
#include "commands/construct/restore.h"
#include "commands/construct/services.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/sel.h"
#include "toolkit/pick.h"

namespace pl = ms::payload;

// Runs the trim command as a set of dialogues: each option waits for an event, finds the element
// under the locator, hands the geometry to a worker and turns the worker's status into a message
// and a next step. CON_cmd_F7Trim notes whether a selection exists and runs one option after
// another until a command event ends the loop. An option that leaves on a function key does not
// consume it; the caller reads the same key again with SES_input_GetLastKey. CONTRIM carries what
// the options share: the selection flags, the two typed values, and the cutting element and
// dimension of option 1.
TrimBlock CONTRIM;

CutCommandState CONCUT;

// Puts both blocks back to their initial values, so the gap and offset typed earlier return to 0
// and the remembered handles become empty.
void CON_trim_Reset() {
    CONTRIM = {};
    CONCUT = {};
}

namespace {

// Each menu number serves twice: as the text shown on the menu line and as the group that
// SES_input_GetLastKey reports for a key of that menu. kMenuCutNone takes the place of kMenuCut
// when there is no selection.
constexpr std::int16_t kMenuOption = 1, kMenuCut = 2, kMenuDivide = 3, kMenuCutNone = 4;
constexpr std::int16_t kMsgElement = 1, kMsgNothingCut = 3, kMsgRepeat = 4, kMsgSelectionPosition = 5;
constexpr std::int16_t kMsgDivideAgain = 9, kMsgBoundary = 10, kMsgLine = 13, kMsgCutting = 14;
constexpr std::int16_t kMsgOtherPart = 15, kMsgChooseOption = 16, kMsgTakeBack = 17, kMsgFullSelection = 19;
constexpr std::int16_t kMsgSelection = 22, kMsgValue = 23, kMsgNotForIt = 27, kMsgNoSelection = 29;
constexpr std::int16_t kMsgNotChanged = 30, kMsgSelectionNotChanged = 31, kMsgRefused = 32, kMsgNextLine = 33;

// A NoData or First mask is its plain counterpart plus 0x800, for example 0x4600 becomes 0x4e00.
// The bits 0x600 of kKeyMask are part of all the others, so keys and commands can end any prompt.
constexpr std::uint16_t kPickMask = 0x4600, kPickNoDataMask = 0x4e00, kKeyMask = 0x600, kPositionMask = 0x2600;
constexpr std::uint16_t kCuttingMask = 0x6600, kCuttingFirstMask = 0x6e00, kLineMask = 0x5600;
constexpr std::uint16_t kLineSelectionMask = 0x5e00;

std::int16_t Wait(std::uint16_t mask) {
    const std::int16_t cls = CON_cmd_Wait(mask);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    return cls;
}

// The element under the locator: the element itself and the annotation it
// belongs to, their types, the position.
struct Located {
    // owner equals picked when the element stands by itself; the callers compare the two to
    // recognise a member. In both type arrays index 0 is the type and index 1 the subtype.
    ElementHandle owner, picked;
    std::int16_t ownerType[2] = {}, type[2] = {};
    float pos[2] = {};
};

// An empty result is a picked handle with number 0, and callers test for it before they use the
// element.
Located Locate() {
    Located l;
    MS_input_ResolveLocator(l.owner, l.ownerType, l.picked, l.type, l.pos);
    if (l.picked.number != 0) MS_msg_ShowElementType(l.picked);
    return l;
}

bool IsDimension(std::int16_t type) { return MS_elem_IsTypeInClass(3, type) != 0; }
bool WriteProtected(const ElementHandle& h) { return MS_model_IsWriteProtected(h.model) != 0; }

void Refuse() { SES_msg_Show(kMsgRefused); }

// Marks go to the dimension when its member line is the element.
void Mark(const ElementHandle& e) {
    // The target is chosen at the time of the call, so CONTRIM.dimension must still be the one
    // used for marking when Unmark runs. Changing it in between would leave the old dimension
    // marked.
    const ElementHandle& h = CONTRIM.dimension.number != 0 ? CONTRIM.dimension : e;
    if (h.number != 0) MS_elem_SetMarkFlag(2, h);
}
void Unmark(const ElementHandle& e) {
    const ElementHandle& h = CONTRIM.dimension.number != 0 ? CONTRIM.dimension : e;
    if (h.number != 0) MS_elem_SetMarkFlag(1, h);
}

void ShowValue(float v) { CON_cmd_ShowReals(kMsgValue, 1, &v); }

// Normalises a line or circle that was cut; false when that reports a status.
bool Normalise(const ElementHandle& h) {
    // Conics, polylines and labels pass untouched. On false the callers either take the cut back
    // or delete the element, so nothing that failed here is kept as it is.
    const std::int16_t type = pl::info(h).type;
    if (type != etype::line && type != etype::circle) return true;
    Status st = 0;
    MS_geom_NormalizeElement(h, st);
    return st == 0;
}

// --- Option 1 -------------------------------------------------------------------------------

class Relimit {
public:
    explicit Relimit(std::int16_t& status) : status_(status) {}
    void Run();

private:
    // Each handler waits for one event, acts on it and returns the next state. kPosition is
    // entered for cutting the selection, while a single element goes from kElement to kCutting and
    // back.
    enum State { kElement = 1, kCutting = 2, kPosition = 3, kLeave = 4 };
    State ElementState();
    State CuttingState();
    State PositionState();
    State Keys(State at);
    State Op(std::int16_t op, const float* reference);
    void Leave();

    // Refers to the caller's word and receives the class of each event, so on leaving it tells the
    // caller whether a key or a command ended the option.
    std::int16_t& status_;
    // e_ is being cut and c_ is the cutting element. temp_ is set just while a cut runs against a
    // copied member and is deleted straight after.
    ElementHandle e_, c_, temp_;
    float point_[2] = {};
    // Filled in by the worker, which chooses the side when it gets 0. It must go back to 0 for
    // each new element, or the side of the previous one would be reused.
    std::int16_t end_ = 0;
    // held_ means the last cut can still be swapped to its other part. selectionMode_ turns ops 1
    // and 2 into their selection forms. firstCutting_ lasts for one cutting prompt, and cutDone_
    // records that this run has made a cut at a cutting element.
    bool held_ = false, selectionMode_ = false, firstCutting_ = false, cutDone_ = false;
    State state_ = kElement;
};

void Relimit::Run() {
    TrimBlock& b = CONTRIM;
    SES_msg_ShowOnLine(b.selection ? kMenuCut : kMenuCutNone, 1);
    // Repeating and the remembered cutting element last for one run of the option, so a new run
    // has to make a cut before it can repeat it.
    b.repeat = 0;
    b.cutting = {};
    b.dimension = {};
    for (;;) {
        switch (state_) {
        case kElement: state_ = ElementState(); break;
        case kCutting: state_ = CuttingState(); break;
        case kPosition: state_ = PositionState(); break;
        case kLeave: Leave(); return;
        }
    }
}

void Relimit::Leave() {
    if (held_ || state_ == kCutting) {
        Unmark(e_);
        // When the held element cannot be normalised it is removed here. ElementState meets the
        // same failure by taking the cut back instead.
        if (!Normalise(e_)) {
            MS_cont_CommitOrRollback(1);
            Status st = 0;
            MS_elem_DeleteElement(e_, st);
        }
    }
}

Relimit::State Relimit::ElementState() {
    TrimBlock& b = CONTRIM;
    if (b.dimension.number != 0) MS_memb_FlagMembers(1, b.dimension);
    SES_msg_Show(b.repeat && b.cutting.number != 0 ? kMsgRepeat : kMsgElement);
    if (held_) SES_msg_Show(kMsgOtherPart);
    // Empty input is accepted just while a cut is held, because there it asks for the other part.
    const std::int16_t cls = Wait(held_ ? kPickNoDataMask : kPickMask);
    status_ = cls;
    if (cls == EV_COMMAND) return kLeave;
    if (cls == EV_FKEY) return Keys(kElement);
    // A successful swap leaves held_ set, so the other part can be asked for again at the next
    // prompt.
    if (cls == EV_NODATA && held_) return Op(5, point_);
    if (cls != EV_LOCATOR) return kElement;
    const Located l = Locate();
    if (l.picked.number == 0) return kElement;
    if (WriteProtected(l.picked)) {
        Refuse();
        return kElement;
    }
    ElementHandle taken = l.picked, dimension;
    const std::int16_t t = l.type[0];
    // Of a dimension's members, lines of subtype 2 or 3 can be cut, and none when the dimension
    // has subtype 12. The member stays the element to cut, while the dimension is remembered to
    // carry the marks.
    if (IsDimension(l.ownerType[0]) && !(l.owner == l.picked)) {
        if (l.ownerType[1] == 12 || t != etype::line || (l.type[1] != 2 && l.type[1] != 3)) {
            Refuse();
            return kElement;
        }
        dimension = l.owner;
    } else if (CON_label_IsLabelledLine(l.owner)) {
        // A labelled line is cut as a whole, so the label itself is taken rather than the member
        // under the locator.
        taken = l.owner;
    } else if (l.ownerType[0] == etype::label || t == etype::label || t == etype::composite ||
               t == etype::note) {
        Refuse();
        return kElement;
    } else if (t != etype::line && t != etype::circle && t != etype::conic && t != etype::polyline) {
        return kElement;
    }
    // The previous element is finished before the new one replaces it. This has to come before
    // b.dimension and e_ are assigned, because Unmark and the take-back still need the old values.
    if (held_) {
        Unmark(e_);
        if (!Normalise(e_)) {
            Status st = 0;
            std::int16_t side = end_;
            // Mode 6 puts back the extent from before the cut, since the shortened element failed
            // normalisation. It works on a copy of end_.
            CON_trim_Worker(6, e_, c_, point_, side, point_, st);
        }
        held_ = false;
    }
    b.dimension = dimension;
    e_ = taken;
    end_ = 0;
    point_[0] = l.pos[0];
    point_[1] = l.pos[1];
    // With repeat on, picking the element is enough: it is cut at the remembered cutting element,
    // and the remembered point chooses among several crossings.
    if (b.repeat && b.cutting.number != 0) {
        c_ = b.cutting;
        return Op(2, b.cutPoint);
    }
    // The element is cut at the picked point at once, before any cutting element is known. The
    // cutting prompt that follows can then move the cut, set it at a crossing or take it back.
    return Op(1, point_);
}

Relimit::State Relimit::CuttingState() {
    SES_msg_Show(kMsgCutting);
    if (firstCutting_) SES_msg_Show(kMsgTakeBack);
    const bool first = firstCutting_;
    // Cleared before the wait, so taking back is offered at this one prompt. A refused pick that
    // returns to kCutting no longer offers it, until a further mode 1 cut sets the flag again.
    firstCutting_ = false;
    const std::int16_t cls = Wait(first ? kCuttingFirstMask : kCuttingMask);
    status_ = cls;
    if (cls == EV_COMMAND) return kLeave;
    if (cls == EV_FKEY) return Keys(kCutting);
    // A free position replaces the earlier point, and the same element is cut again there. In
    // selection mode Op turns this into mode 3.
    if (cls == EV_PICK) {
        MS_grid_SnapLocatorPoint(point_);
        return Op(1, point_);
    }
    if (cls == EV_NODATA) return first ? Op(10, point_) : kCutting;
    if (cls != EV_LOCATOR) return kCutting;
    Located l = Locate();
    if (l.picked.number == 0) return kCutting;
    // A member of a group, detail or composite instance is reached through
    // the pick path with the placement of its instance.
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool placed = false;
    const std::int16_t ot = pl::info(l.owner).type, os = pl::info(l.owner).subtype;
    if (ot == etype::instance || (ot == etype::composite && (os == 0 || os == 1))) {
        UIT_pick_ResolvePath(l.picked, l.type, l.owner, l.ownerType, matrix);
        MS_msg_ShowElementType(l.picked);
        placed = true;
    }
    // Read after the pick path is resolved, so for a placed member the tests below apply to the
    // member and not to its instance.
    const std::int16_t t = l.type[0];
    if ((IsDimension(l.ownerType[0]) && !(l.owner == l.picked)) ||
        (t == etype::label && !CON_label_IsLabelledLine(l.picked)) || t == etype::composite || t == etype::note) {
        Refuse();
        SES_msg_Show(kMsgCutting);
        return kCutting;
    }
    ElementHandle cutting = CON_label_IsLabelledLine(l.owner) ? l.owner : l.picked;
    if (t != etype::point && t != etype::line && t != etype::circle && t != etype::conic && t != etype::polyline &&
        !CON_label_IsLabelledLine(cutting)) {
        // At the first prompt, an element that cannot cut ends the step: the cut already made at
        // the picked point stands and the dialogue asks for the next element.
        if (first) {
            Unmark(e_);
            return kElement;
        }
        return kCutting;
    }
    if (placed) {
        // The member in model coordinates, as a temporary copy.
        const double sc = std::sqrt(std::fabs(double{matrix[0]} * matrix[5] - double{matrix[1]} * matrix[4]));
        const bool mirrored = double{matrix[0]} * matrix[5] - double{matrix[1]} * matrix[4] < 0;
        const double identity[5] = {0, 0, 1, 0, 1};
        // Holds shift, cosine, sine and scale. The example above with a shift of 10, 5 gives {10,
        // 5, 0, 1, 2}. A scale of 0 falls back to no rotation and scale 1, which avoids dividing
        // by zero. The first column also serves a mirrored placement, because mirroring about the
        // x axis leaves that axis where it was.
        const double placement[5] = {matrix[12], matrix[13], sc > 0 ? matrix[0] / sc : 1, sc > 0 ? matrix[1] / sc : 0,
                                     sc > 0 ? sc : 1};
        Status err = 0;
        ElementHandle copy;
        if (!mirrored) {
            MS_item_CopyItem(placement, identity, cutting, copy, err);
        } else {
            // A mirrored placement in three steps: the copy in its own frame,
            // mirrored about that frame's x axis, then placed.
            MS_item_CopyItem(identity, identity, cutting, copy, err);
            if (err == 0 && copy.number != 0) {
                const float axis[7] = {0, 0, 1, 0, 1, 0, 0};
                ElementHandle same;
                CON_services().mirrorElement(0, axis, copy, same, err);
                if (err == 0) MS_geom_TransformElement(placement, identity, copy);
            }
        }
        if (err != 0 || copy.number == 0) {
            // A failed step can still leave a copy behind; it is deleted so that no stray element
            // stays in the drawing.
            if (copy.number != 0) {
                Status st = 0;
                MS_elem_DeleteElement(copy, st);
            }
            Refuse();
            SES_msg_Show(kMsgCutting);
            return kCutting;
        }
        temp_ = copy;
        cutting = copy;
    }
    c_ = cutting;
    // The place where the cutting element was picked is the reference, so the crossing nearest to
    // it is used.
    const State next = Op(2, l.pos);
    // Runs whether or not the cut succeeded, as Op returns a next state in both cases.
    if (temp_.number != 0) {
        Status st = 0;
        MS_elem_DeleteElement(temp_, st);
        MS_cont_CommitOrRollback(0);
        temp_ = {};
    }
    return next;
}

Relimit::State Relimit::PositionState() {
    SES_msg_Show(kMsgSelectionPosition);
    const std::int16_t cls = Wait(kPositionMask);
    status_ = cls;
    if (cls == EV_COMMAND) return kLeave;
    if (cls == EV_FKEY) return Keys(kPosition);
    if (cls != EV_PICK) return kPosition;
    // The position stays in point_, which Op passes to the worker as the pick, even when a cutting
    // element supplies the reference afterwards.
    MS_grid_SnapLocatorPoint(point_);
    if (CONTRIM.repeat && CONTRIM.cutting.number != 0) {
        c_ = CONTRIM.cutting;
        return Op(2, point_);
    }
    // Nothing has been cut yet. The cutting prompt decides: another position runs mode 3, a
    // cutting element mode 4.
    firstCutting_ = true;
    return kCutting;
}

// A key: group 1 leaves for the top; the rows of the option's menu.
Relimit::State Relimit::Keys(State at) {
    TrimBlock& b = CONTRIM;
    // Goes round again when a row cannot be carried out: its message is shown and the next key is
    // handled here too.
    for (;;) {
        std::int16_t group = 0, number = 0;
        SES_input_GetLastKey(group, number);
        status_ = EV_FKEY;
        // A key of the top menu is left as it is; CON_cmd_F7Trim reads it again to choose the
        // option.
        if (group == kMenuOption) return kLeave;
        SES_msg_SetHighlight(group, number);
        if (number == 1) {
            b.repeat = 0;
            // With work in progress, row 1 restarts the option. The key's group is not the top
            // menu's, so CON_cmd_F7Trim keeps option 1 and builds a new Relimit with all its state
            // cleared.
            if (held_ || c_.number != 0 || selectionMode_) return kLeave;
            return at;
        }
        std::int16_t wait = 0;
        if (number == 2) {
            b.repeat = 1;
            if (selectionMode_) return kElement;
            // At the cutting prompt the remembered point is applied at once. At other prompts
            // repeat takes effect with the next element, provided this run has made a cut;
            // otherwise a message asks for another key.
            if (at == kCutting && b.cutting.number != 0) return Op(2, b.cutPoint);
            if (cutDone_) return at;
            SES_msg_Show(kMsgNothingCut);
            SES_msg_Show(kMsgChooseOption);
            wait = 1;
        } else if (number == 3) {
            b.repeat = 0;
            // Cutting the selection starts with a position, which tells the worker the side for
            // its elements. Any mark on a single element is removed first.
            if (b.selection) {
                selectionMode_ = true;
                Unmark(e_);
                return kPosition;
            }
            SES_msg_Show(kMsgNoSelection);
            wait = 1;
        } else {
            return at;
        }
        if (wait) {
            Unmark(e_);
            const std::int16_t cls = Wait(kKeyMask);
            status_ = cls;
            if (cls != EV_FKEY) return kLeave;
        }
    }
}

// Calls the worker and picks the next state from its status. In selection mode op 1 becomes 3 and
// op 2 becomes 4; ops 5 and 10 go through unchanged. end_ is passed by reference, so the side
// chosen in one call is still known in the next.
Relimit::State Relimit::Op(std::int16_t op, const float* reference) {
    TrimBlock& b = CONTRIM;
    const std::int16_t mode = selectionMode_ && (op == 1 || op == 2) ? static_cast<std::int16_t>(op + 2) : op;
    Status st = 0;
    CON_trim_Worker(mode, e_, c_, reference, end_, point_, st);
    // Any failure ends the work on this element: the mark goes, the other part is no longer
    // offered and the dialogue returns to the element prompt.
    if (st != 0) {
        Unmark(e_);
        SES_msg_Show(st == 1 ? kMsgNotChanged : st == 2 ? kMsgNotForIt : kMsgSelectionNotChanged);
        held_ = false;
        return kElement;
    }
    switch (mode) {
    case 1:
        Mark(e_);
        firstCutting_ = true;
        return kCutting;
    case 2:
        Mark(e_);
        // The other part is not offered for a labelled line, which also keeps it out of the
        // normalising done for held elements.
        held_ = !CON_label_IsLabelledLine(e_);
        b.cutting = c_;
        // When repeating, reference is b.cutPoint itself, and copying it onto itself changes
        // nothing.
        b.cutPoint[0] = reference[0];
        b.cutPoint[1] = reference[1];
        cutDone_ = true;
        return kElement;
    case 4:
        b.cutting = c_;
        b.cutPoint[0] = reference[0];
        b.cutPoint[1] = reference[1];
        [[fallthrough]];
    case 3:
        SES_msg_SetHighlight(b.selection ? kMenuCut : kMenuCutNone, 1);
        selectionMode_ = false;
        // The selection is not cleared here, just marked for clearing when the whole command ends,
        // so it stays available to the options until then.
        b.clearSelection = 1;
        return kElement;
    case 10:
        Unmark(e_);
        selectionMode_ = false;
        // Once the change is taken back, the selection is left standing at the end of the command
        // unless a later cut asks for clearing again.
        b.clearSelection = 0;
        return kElement;
    default: return kElement;
    }
}

// --- Option 2 -------------------------------------------------------------------------------

class Divide {
public:
    explicit Divide(std::int16_t& status) : status_(status) {}
    // The sub-option's dialogue; false when the worker returns.
    bool Run(std::int16_t sub);

private:
    bool Divide1();
    bool Boundary(std::int16_t sub);
    bool TakeElement(ElementHandle& picked, float* pos);
    // Both dialogues end through this, so the caller's status is set before Run returns false.
    bool Leave(std::int16_t cls) {
        status_ = cls;
        return false;
    }
    // The second part is unmarked directly, because the redirection to a dimension concerns e_
    // alone.
    void UnmarkAll() {
        Unmark(e_);
        if (second_.number != 0) MS_elem_SetMarkFlag(1, second_);
    }

    std::int16_t& status_;
    ElementHandle e_, second_, boundary_;
};

bool Divide::Run(std::int16_t sub) { return sub == 1 ? Divide1() : Boundary(sub); }

// An element that can be divided under the locator: e_, its owner and
// the position; false (message 32 for the kinds refused) otherwise.
bool Divide::TakeElement(ElementHandle& picked, float* pos) {
    const Located l = Locate();
    const std::int16_t t = l.type[0];
    if (l.picked.number == 0) return false;
    if (l.ownerType[0] == etype::label || l.ownerType[0] == etype::composite || t == etype::label ||
        t == etype::composite || (t == etype::line && (l.type[1] == 1 || l.type[1] == 6)) ||
        (t == etype::circle && l.type[1] != 0)) {
        Refuse();
        return false;
    }
    if (t != etype::line && t != etype::circle && t != etype::polyline && t != etype::conic) return false;
    e_ = l.picked;
    picked = l.owner;
    pos[0] = l.pos[0];
    pos[1] = l.pos[1];
    return true;
}

bool Divide::Divide1() {
    TrimBlock& b = CONTRIM;
    for (;;) {
        SES_msg_Show(kMsgElement);
        if (b.selection) SES_msg_Show(kMsgSelection);
        std::int16_t cls = Wait(b.selection ? kPickNoDataMask : kPickMask);
        if (cls == EV_FKEY || cls == EV_COMMAND) return Leave(cls);
        // Tells the worker what to do: 1 divides the picked element, 2 moves the division to a new
        // position, 3 works on the selection and 4 takes the division back.
        std::int16_t kind = 0;
        float pos[2] = {};
        ElementHandle picked;
        if (cls == EV_NODATA) kind = 3;
        else if (cls == EV_LOCATOR && TakeElement(picked, pos)) kind = 1;
        else continue;
        // The worker runs first and the next event is asked for afterwards. A pick, then a new
        // position, then empty input gives kinds 1, 2 and 4, all on the same e_ and second_.
        for (;;) {
            Status st = 0;
            CON_break_AtPosition(picked, kind, e_, second_, pos, st);
            if (st != 0) {
                SES_msg_Show(st == 1 ? (kind == 3 ? kMsgSelectionNotChanged : kMsgNotForIt) : kMsgNotChanged);
                UnmarkAll();
                break;
            }
            if (kind == 3) {
                b.clearSelection = 1;
                break;
            }
            Mark(e_);
            if (second_.number != 0) MS_elem_SetMarkFlag(2, second_);
            SES_msg_Show(kMsgDivideAgain);
            SES_msg_Show(kMsgTakeBack);
            cls = Wait(kCuttingFirstMask);
            if (cls == EV_FKEY || cls == EV_COMMAND) {
                UnmarkAll();
                return Leave(cls);
            }
            if (cls == EV_LOCATOR) {
                UnmarkAll();
                // Emptied so that a part left from the previous element is not marked along with
                // the new one.
                second_ = {};
                if (!TakeElement(picked, pos)) break;
                kind = 1;
            } else if (cls == EV_PICK) {
                MS_grid_SnapLocatorPoint(pos);
                kind = 2;
            } else if (cls == EV_NODATA) {
                kind = 4;
            }
        }
    }
}

bool Divide::Boundary(std::int16_t sub) {
    TrimBlock& b = CONTRIM;
    // Bound to the word in CONTRIM, so a typed value outlasts this dialogue and is offered again
    // next time.
    float& value = sub == 2 ? b.gap : b.offset;
    std::int16_t kind = 0;
    for (;;) {
        // Step 2: the line.
        ShowValue(value);
        SES_msg_Show(b.selection ? kMsgSelection : kMsgLine);
        std::int16_t cls = Wait(b.selection ? kLineSelectionMask : kLineMask);
        if (cls == EV_FKEY || cls == EV_COMMAND) return Leave(cls);
        if (cls == EV_TEXT) {
            float v = 0;
            if (CON_cmd_ReadReals(1, &v) == 1) value = v;
            continue;
        }
        if (cls == EV_NODATA) {
            kind = 3;
            // The selection has no single element to mark, and an empty handle gives the later
            // unmarking nothing to do for e_.
            e_ = {};
        } else if (cls == EV_LOCATOR) {
            const Located l = Locate();
            if (l.picked.number == 0) continue;
            if (IsDimension(l.ownerType[0]) && !(l.owner == l.picked) &&
                (l.ownerType[1] == 12 || (l.type[1] != 2 && l.type[1] != 3))) {
                Refuse();
                continue;
            }
            if (l.type[0] != etype::line) continue;
            e_ = l.picked;
            Mark(e_);
            kind = 1;
        } else {
            continue;
        }
        // Steps 3 to 5: the boundary, the worker and what follows.
        bool back = false;
        // Asks for a boundary until one has been dealt with; back returns to the choice of line. A
        // newly typed value just repeats the prompt.
        while (!back) {
            SES_msg_Show(kMsgBoundary);
            ShowValue(value);
            cls = Wait(kLineMask);
            if (cls == EV_FKEY || cls == EV_COMMAND) {
                UnmarkAll();
                return Leave(cls);
            }
            if (cls == EV_TEXT) {
                float v = 0;
                if (CON_cmd_ReadReals(1, &v) == 1) value = v;
                continue;
            }
            if (cls != EV_LOCATOR) continue;
            const Located l = Locate();
            if (l.picked.number == 0) continue;
            // A member counts as the thing it belongs to, so picking a line inside a label tests
            // the label's type.
            const std::int16_t t = l.ownerType[0] != 0 && !(l.owner == l.picked) ? l.ownerType[0] : l.type[0];
            const bool wide = t == etype::circle || t == etype::conic || t == etype::instance ||
                              t == etype::composite || t == etype::label || IsDimension(t) ||
                              MS_elem_IsTypeInClass(2, t) != 0;
            // A gap can also be made at a plain line or point, while shortening needs a boundary
            // from the wide group. With sub 3 a plain line is refused and the dialogue returns to
            // the choice of line; with sub 2 an unsuitable pick just asks again.
            const bool takes = sub == 2 ? wide || t == etype::line || t == etype::point : wide;
            if (!takes) {
                if (sub == 2) continue;
                Refuse();
                Unmark(e_);
                back = true;
                break;
            }
            boundary_ = !(l.owner == l.picked) && l.owner.number != 0 ? l.owner : l.picked;
            for (;;) {
                Status st = 0;
                if (sub == 2) CON_gap_BreakEntry(kind, e_, boundary_, second_, st);
                else CON_gap_TrimEntry(kind, e_, boundary_, st);
                if (st == 1) {
                    SES_msg_Show(kind == 3 ? kMsgSelectionNotChanged : kMsgNotForIt);
                    UnmarkAll();
                    back = true;
                    break;
                }
                // Statuses other than 0 and 1 end the sub-option: after the message the next key
                // or command is awaited and passed to the caller. For the selection no marks were
                // set, so none are removed.
                if (st != 0) {
                    SES_msg_Show(kMsgNotChanged);
                    if (kind != 3) UnmarkAll();
                    cls = Wait(kKeyMask);
                    return Leave(cls);
                }
                if (kind == 3) {
                    b.clearSelection = 1;
                    back = true;
                    break;
                }
                if (kind == 1 && sub == 2 && second_.number != 0) MS_elem_SetMarkFlag(2, second_);
                // Step 5: the next line, a new value, or the change taken back.
                SES_msg_Show(kMsgNextLine);
                ShowValue(value);
                cls = Wait(kLineSelectionMask);
                if (cls == EV_FKEY || cls == EV_COMMAND) {
                    UnmarkAll();
                    return Leave(cls);
                }
                if (cls == EV_TEXT) {
                    float v = 0;
                    if (CON_cmd_ReadReals(1, &v) == 1) value = v;
                    // The entry runs again at once with the new value, for the same line and
                    // boundary.
                    continue;
                }
                if (cls == EV_NODATA) {
                    // Empty input makes the next pass call the entry with kind 2, which takes the
                    // change back.
                    kind = 2;
                    continue;
                }
                if (cls == EV_LOCATOR) {
                    const Located n = Locate();
                    const std::int16_t nt = n.type[0];
                    if (IsDimension(n.ownerType[0]) || nt == etype::label || nt == etype::composite) {
                        Refuse();
                        continue;
                    }
                    if (nt != etype::line) continue;
                    UnmarkAll();
                    e_ = n.picked;
                    Mark(e_);
                    kind = 1;
                    break;  // to step 3 for its boundary
                }
            }
        }
    }
}

}  // namespace

void CON_trim_Relimit(std::int16_t& status) {
    Relimit r(status);
    r.Run();
}

void CON_trim_DivideOrGap(std::int16_t& status) {
    // Starts with dividing on each entry. The loop builds a new Divide for each row chosen, so no
    // handles pass from one row to another.
    std::int16_t sub = 1;
    for (;;) {
        SES_msg_ShowOnLine(kMenuDivide, 0);
        SES_msg_SetHighlight(kMenuDivide, sub);
        Divide d(status);
        if (d.Run(sub)) continue;
        if (status != EV_FKEY) return;
        std::int16_t group = 0, number = 0;
        SES_input_GetLastKey(group, number);
        // A key of another menu returns with status still EV_FKEY, so the top level can act on it.
        // Group 3 with number 2, for example, stays here and starts the gap dialogue.
        if (group != kMenuDivide || number < 1 || number > 3) return;
        sub = number;
    }
}

// Empty input has two meanings: with an element restored just before it takes that change back,
// otherwise it restores the selection. The prompt and the mask follow the same order, so held is
// emptied as soon as another element is picked.
void CON_trim_FullExtent(std::int16_t& status) {
    TrimBlock& b = CONTRIM;
    ElementHandle held;
    for (;;) {
        std::uint16_t mask = kPickMask;
        SES_msg_Show(kMsgElement);
        if (held.number != 0) {
            SES_msg_Show(kMsgTakeBack);
            mask = kPickNoDataMask;
        } else if (b.selection) {
            SES_msg_Show(kMsgFullSelection);
            mask = kPickNoDataMask;
        }
        const std::int16_t cls = Wait(mask);
        status = cls;
        if (cls == EV_FKEY || cls == EV_COMMAND) {
            if (held.number != 0) MS_elem_SetMarkFlag(1, held);
            return;
        }
        if (cls == EV_LOCATOR) {
            if (held.number != 0) MS_elem_SetMarkFlag(1, held);
            held = {};
            const Located l = Locate();
            if (l.picked.number == 0) continue;
            const std::int16_t t = l.type[0];
            if (WriteProtected(l.picked) || IsDimension(l.ownerType[0]) || l.ownerType[0] == etype::label ||
                t == etype::label || t == etype::composite || t == etype::polyline) {
                Refuse();
                continue;
            }
            Status st = 0;
            CON_restore_Worker(1, l.picked, st);
            if (st == 0) {
                MS_elem_SetMarkFlag(2, l.picked);
                held = l.picked;
            }
            // Once a single element has been worked on, the selection is no longer offered, and
            // because the word is shared the other options stop offering it too. A refused or
            // empty pick does not get this far.
            b.selection = 0;
        } else if (cls == EV_NODATA) {
            Status st = 0;
            if (held.number != 0) {
                CON_restore_Worker(2, held, st);
            } else {
                CON_restore_Worker(3, ElementHandle{}, st);
                if (st == 0) {
                    // The selection is cleared when the command ends, and setting the flag below
                    // to 0 keeps it from being offered a second time.
                    b.clearSelection = 1;
                    b.selection = 0;
                } else {
                    SES_msg_Show(kMsgSelectionNotChanged);
                }
            }
        }
    }
}

void CON_cmd_F7Trim(std::int16_t& status) {
    TrimBlock& b = CONTRIM;
    std::int16_t st = 0;
    SES_msg_SelectSection(CMD_CUT, st);
    // Paired with the call with 2 after the loop, since the scan classes are changed in between.
    // The loop has no return, so the second call is reached however the options end.
    MS_scan_PushPop(1);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 0, 0, 0);
    ElementHandle restart, first;
    // Asks for the first selected element from an empty restart handle, just to learn whether the
    // selection holds anything.
    MS_sel_NextSelected(restart, first);
    b.selection = first.number != 0 ? 1 : 0;
    b.clearSelection = 0;
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    SES_msg_Erase(0);
    std::int16_t option = 1;
    for (;;) {
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        SES_msg_ShowOnLine(kMenuOption, 0);
        SES_msg_SetHighlight(kMenuOption, option);
        std::int16_t r = 0;
        switch (option) {
        case 2:
            CON_trim_DivideOrGap(r);
            SES_msg_Erase(0);
            break;
        case 3: CON_trim_FullExtent(r); break;
        default:
            CON_trim_Relimit(r);
            SES_msg_Erase(0);
            break;
        }
        // A command event ends the loop. After a key, rows 1 to 3 of the top menu change the
        // option; with any other key the same option starts again from its beginning.
        if (r == EV_COMMAND) break;
        if (r == EV_FKEY) {
            std::int16_t group = 0, number = 0;
            SES_input_GetLastKey(group, number);
            if (group == kMenuOption && number >= 1 && number <= 3) option = number;
        }
    }
    if (b.clearSelection) MS_sel_ClearSelection();
    MS_scan_PushPop(2);
    SES_msg_Erase(0);
    status = 1;
}
