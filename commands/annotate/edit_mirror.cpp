// Option 1 of command 10: the selection (or the whole container) mirrored
// about a picked line, or about two lines in turn, in place or as mirrored
// copies that the operator may hide and discard.
#include <cmath>
#include <cstdint>
#include <vector>

#include "commands/annotate/edit.h"
#include "commands/annotate/editx.h"
#include "display/draw.h"
#include "display/seg.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/input.h"
#include "store/memb.h"
#include "store/msg.h"
#include "store/ref.h"
#include "store/sel.h"

// Drives mirroring from a menu loop: a picked line becomes an axis, elements are gathered into the
// selection, and the selection or the whole container is mirrored about one axis or two. MIRROR
// carries the axes, their marked lines, the wait mask and the picking switch from one item to the
// next, so item 1, which the loop runs first, fills the axis that items 4 and 5 use. Mirroring in
// place is committed by the loop straight away, while copies stay pending until the operator
// leaves ANN_edit_MirrorCopies, which then keeps or drops them. The two transform entries derive
// their axis from a placement instead.
MirrorState MIRROR;

void ANN_edit_ResetMirrorState() { MIRROR = MirrorState{}; }

namespace {

constexpr std::int16_t kMenuItems = 3;  // axis, show, select, copies, mirror, pick
constexpr std::int16_t kMenuEnd = 6;
constexpr std::int16_t kMsgNoSelection = 10;
constexpr std::int16_t kMsgAxis = 11;
constexpr std::int16_t kMsgAfterAxis = 12;
constexpr std::int16_t kMsgSecondAxis = 14;
constexpr std::int16_t kMsgPickOrMirror = 16;
constexpr std::int16_t kMsgPicking = 17;
constexpr std::int16_t kMsgChooseOnly = 18;
constexpr std::int16_t kMsgCopiesShown = 20;
constexpr std::int16_t kMsgCopiesHidden = 21;
constexpr std::int16_t kMsgStoreFull = 90;
// Event class n has the bit 0x8000 >> n, so 0x0600 is 0x0400 for a key (5) plus 0x0200 for a
// command selection (6). The wider masks add 0x4000 for a located element (1) and 0x0800 for no
// data (4).
constexpr std::uint16_t kMaskKeyOrCommand = 0x0600;
constexpr std::uint16_t kMaskCommand = 0x0200;
constexpr std::uint16_t kMaskElementKeyCommand = 0x4600;
constexpr std::uint16_t kMaskElementNoDataKeyCommand = 0x4e00;
constexpr std::uint16_t kMaskNoDataKeyCommand = 0x0e00;
// Lies outside the classes a 16-bit mask can name. The option loop runs an item at once on EV_FKEY
// and stops on EV_COMMAND or 0, so this value sends it to its wait for a key.
constexpr std::int16_t kPending = 999;  // the next pass waits for a choice
constexpr std::uint32_t kWalkLimit = 65535;
// MirrorAxis word 6: the direction angle in degrees.
constexpr double kAxisAngleFactor = 180.0 / 3.14159265358979323846;

struct Info {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
};
Info InfoOf(const ElementHandle& h) {
    Info i;
    MS_elem_GetType(h, i.type, i.subtype, i.flag, i.len);
    return i;
}

bool IsSelected(const ElementHandle& h) {
    std::int16_t s = 0;
    MS_sel_IsSelected(h, s);
    return s != 0;
}

// Takes a snapshot by handing each handle back as the restart point until number 0 comes. Callers
// add and remove selected elements while they loop, which a live walk could trip over; the guard
// bounds the walk if the list does not end.
std::vector<ElementHandle> SelectionNow() {
    std::vector<ElementHandle> out;
    ElementHandle restart{}, h;
    for (std::uint32_t guard = 0; guard < kWalkLimit; ++guard) {
        MS_sel_NextSelected(restart, h);
        if (h.number == 0) break;
        restart = h;
        out.push_back(h);
    }
    return out;
}

// Reads the connected elements by index until the first empty handle, at most 512. The result may
// be empty, and callers that need the element itself must allow for that.
std::vector<ElementHandle> Chain(const ElementHandle& h) {
    std::vector<ElementHandle> out;
    for (int k = 0; k < 512; ++k) {
        ElementHandle c;
        MS_memb_GetConnectedChain(h, k, c);
        if (c.number == 0) break;
        out.push_back(c);
    }
    return out;
}

// Mark flag 1 undoes the flag 2 that ANN_edit_PickAxis sets. The handles stay in MIRROR, so a
// second call unmarks the same lines again.
void UnmarkAxes() {
    if (MIRROR.axis1Element.number != 0) MS_elem_SetMarkFlag(1, MIRROR.axis1Element);
    if (MIRROR.axis2Element.number != 0) MS_elem_SetMarkFlag(1, MIRROR.axis2Element);
}

void Draw(const ElementHandle& h) {
    std::int16_t drawn = 0;
    if (h.number != 0) DSP_draw_Element(5, 0, h, drawn);
}

// h mirrored in place about one axis or two.
void MirrorInPlace(const ElementHandle& h, bool asDimension) {
    ElementHandle r;
    Status st = 0;
    const auto mirror = [&](const float* axis) {
        if (asDimension) ANN_edit_MirrorDimension(0, axis, h, r, st);
        else ANN_edit_MirrorElement(0, axis, h, r, st);
    };
    // lastMirror has to be set before each mirror call, since it tells the first of two mirrors
    // (0) from the final one (1). The second axis acts on the result of the first: with the axes x
    // = 0 and y = 0, the point (3, 2) goes to (-3, 2) and then to (-3, -2).
    MIRROR.lastMirror = MIRROR.axes == 2 ? 0 : 1;
    mirror(MIRROR.axis1);
    if (MIRROR.axes == 2) {
        MIRROR.lastMirror = 1;
        mirror(MIRROR.axis2);
    }
    Draw(h);
}

bool IsAnnotation(const Info& i) { return i.type == etype::dimension3014 || i.type == etype::label ||
                                          MS_elem_IsTypeInClass(3, i.type) != 0; }

}  // namespace

void ANN_edit_AxisFromLine(const float line[5], float axis[kMirrorAxisReals]) {
    // With a unit normal, (c nx, c ny) is the foot of the perpendicular from the origin; the
    // parameters t0 and t1 are not used, so a segment mirrors as its whole line. The line y = 2,
    // {0, 1, 2}, gives the placement {0, 2, 1, 0, 1} and the angle 180 degrees: the angle follows
    // (-ny, nx), half a turn from words 2 and 3 but along the same line.
    const float nx = line[0], ny = line[1], c = line[2];
    axis[0] = c * nx;
    axis[1] = c * ny;
    axis[2] = ny;
    axis[3] = -nx;
    axis[4] = 1.0f;
    const double angle = std::atan2(double{nx}, -double{ny});
    axis[5] = static_cast<float>(angle);
    axis[6] = static_cast<float>(angle * kAxisAngleFactor);
}

namespace {

// The mirror axis along the x axis of a placement: false when it has no
// direction or a value is not finite.
bool AxisOfPlacement(const float placement[5], float axis[kMirrorAxisReals]) {
    const double tx = placement[0], ty = placement[1], c = placement[2], s = placement[3];
    // Dividing by this length lets the direction come in at any size; the scale in word 4 plays no
    // part. For example {0, 2, 2, 0, 1} has length 2 and gives the normal (0, 1) and distance 4 /
    // 2 = 2, the line y = 2. Testing the length for finiteness covers both of its components.
    const double l = std::hypot(c, s);
    if (!std::isfinite(tx) || !std::isfinite(ty) || !std::isfinite(l) || !(l > 0)) return false;
    // The line's unit normal (-sin, cos) and its distance from the origin.
    const float line[5] = {static_cast<float>(-s / l), static_cast<float>(c / l),
                           static_cast<float>((-s * tx + c * ty) / l), 0, 0};
    ANN_edit_AxisFromLine(line, axis);
    return true;
}

}  // namespace

void ANN_edit_TransformDimension(std::int16_t mode, const float placement[5], const ElementHandle& h,
                                 ElementHandle& result, Status& status) {
    float axis[kMirrorAxisReals];
    // Clearing the result and setting status 1 first gives the refusal its defined outcome. h must
    // not be the same object as result, or it would be emptied here before the mirror reads it.
    result = {};
    status = 1;
    if (!AxisOfPlacement(placement, axis)) return;
    ANN_edit_MirrorDimension(mode, axis, h, result, status);
}

void ANN_edit_TransformElement(std::int16_t mode, const float placement[5], const ElementHandle& h,
                               ElementHandle& result, Status& status) {
    float axis[kMirrorAxisReals];
    // As in ANN_edit_TransformDimension, h and result have to be separate objects, because the
    // result is cleared before h is used.
    result = {};
    status = 1;
    if (!AxisOfPlacement(placement, axis)) return;
    ANN_edit_MirrorElement(mode, axis, h, result, status);
}

// Loops until there is a usable line, a key of menu 6 or a command selection; other keys and
// unsuitable elements just wait again. axis and line are written on success alone, so a cancelled
// pick leaves the former axis standing. The chosen line is left marked, and UnmarkAxes takes the
// mark off through the handle stored in MIRROR.
void ANN_edit_PickAxis(float axis[kMirrorAxisReals], std::int16_t& status, ElementHandle& line) {
    for (;;) {
        const std::int16_t event = editx::Wait(kMaskElementKeyCommand);
        if (event == EV_COMMAND) {
            status = EV_COMMAND;
            return;
        }
        if (event == EV_FKEY) {
            std::int16_t group = 0, item = 0;
            SES_input_GetLastKey(group, item);
            if (group == kMenuEnd) {
                status = 0;
                return;
            }
            continue;
        }
        if (event != EV_LOCATOR) continue;
        ElementHandle h, picked;
        std::int16_t type[2] = {}, pickedType[2] = {};
        float at[2] = {};
        MS_input_ResolveLocator(h, type, picked, pickedType, at);
        if (picked.number == 0 || (pickedType[0] != etype::line && pickedType[0] != etype::polyline)) continue;
        float l[5] = {};
        if (pickedType[0] == etype::line) {
            // A line's first five payload words are the bits of the reals {nx, ny, c, t0, t1}, so
            // they are read straight into the float array once the length shows they exist.
            if (InfoOf(picked).len < 5 || MS_elem_ReadData(picked, 5, 0, reinterpret_cast<std::uint32_t*>(l)) != 0)
                continue;
        } else {
            std::int16_t segment = 0;
            Status st = 1;
            // A polyline has no single line equation; the segment nearest the located position is
            // fetched in the same five-real form, so both types share the code below.
            MS_geom_PolylineOp(1, picked, at, segment, l, st);
            if (st != 0) continue;
        }
        // A zero normal has no direction and a value that is not finite would spread to every
        // mirrored coordinate, so such a pick is ignored and the wait goes on.
        if (!std::isfinite(l[0]) || !std::isfinite(l[1]) || !std::isfinite(l[2]) || (l[0] == 0 && l[1] == 0))
            continue;
        MS_msg_ShowElementType(picked);
        MS_elem_SetMarkFlag(2, picked);
        ANN_edit_AxisFromLine(l, axis);
        line = picked;
        status = 1;
        return;
    }
}

// Resolves the locator to an element and passes its whole connected chain into the selection, or
// the element alone when it has no chain. Rasters and elements for which ANN_edit_PickElement gets
// a nonzero kind from MS_ref_ClassifyType are refused, after their type has been shown.
void ANN_edit_PickElement() {
    ElementHandle h, e;
    std::int16_t type[2] = {}, etype[2] = {};
    float at[2] = {};
    MS_input_ResolveLocator(h, type, e, etype, at);
    if (e.number == 0) return;
    if (MIRROR.picking != 0) SES_msg_ClearLine(3);
    MS_msg_ShowElementType(e);
    if (etype[0] == etype::raster) return;
    std::int16_t typesub[2] = {};
    ElementHandle owner;
    std::int16_t kind = 0;
    MS_ref_ClassifyType(0, e, typesub, owner, kind);
    if (kind != 0) return;
    std::vector<ElementHandle> handled = Chain(e);
    if (handled.empty()) handled.push_back(e);
    for (const ElementHandle& c : handled) {
        std::int16_t attr[3] = {};
        MS_elem_AttrWords(0, c, 3, 0, attr);
        // Each chain element is judged by its own state. While picking, a chain with A selected
        // and B not ends with A out and B in; outside picking, selected elements stay and the
        // missing ones are added. Attribute word 2 is 1 for a shown element, so hidden ones change
        // in the selection without being flagged on the screen.
        if (MIRROR.picking != 0 && IsSelected(c)) {
            MS_sel_RemoveElement(c);
            if (attr[2] == 1) MS_memb_FlagMembers(1, c);
        } else if (!IsSelected(c)) {
            MS_sel_AddElement(c);
            if (attr[2] == 1) MS_memb_FlagMembers(2, c);
        }
    }
}

// Repeats as long as elements are picked and returns on any other event. After a second axis is
// given, status stays EV_NODATA, which makes the option loop wait for a menu key; a cancelled axis
// passes on its 0 or EV_COMMAND, which ends the option.
void ANN_edit_PickOrSecondAxis(std::int16_t& status) {
    do {
        status = editx::Wait(MIRROR.pickMask);
        if (status == EV_LOCATOR) {
            ANN_edit_PickElement();
            // Dropping the no-data class from the mask means a second axis can be given before the
            // first element is picked but not after. Item 1 puts the class back when it takes a
            // new first axis.
            MIRROR.pickMask = kMaskElementKeyCommand;
        } else if (status == EV_NODATA) {
            SES_msg_Show(kMsgSecondAxis);
            std::int16_t st = 1;
            ANN_edit_PickAxis(MIRROR.axis2, st, MIRROR.axis2Element);
            if (st == 1) {
                MIRROR.axes = 2;
                MIRROR.pickMask = kMaskElementKeyCommand;
            } else {
                status = st;
            }
        }
        SES_msg_Show(kMsgPickOrMirror);
    } while (status == EV_LOCATOR);
}

void ANN_edit_MirrorContainer() {
    std::int32_t defer = 0;
    DSP_draw_GetDeferErase(defer);
    DSP_draw_SetDeferErase(0);
    std::int16_t drawn = 0;
    DSP_draw_Element(6, 1, ElementHandle{}, drawn);
    DSP_seg_Flush();
    // The elements are listed before the first one is changed, so rewriting and drawing them
    // cannot disturb the walk. The step limit ends a walk that would not stop by itself.
    std::vector<ElementHandle> all;
    ElementHandle h{}, next;
    for (std::int64_t steps = MS_cont_WalkStepLimit(); steps > 0; --steps) {
        MS_cont_NextElement(h, next);
        if (next.number == 0) break;
        h = next;
        all.push_back(h);
    }
    for (const ElementHandle& e : all) {
        ElementHandle owner = e;
        std::int16_t ownerType[2] = {};
        MS_ref_GetFirstDimension(e, owner, ownerType);
        // An element that belongs to a dimension is left to its owner, whose mirror takes the
        // members along. Mirrored a second time by itself it would land back where it started.
        if (owner != e) continue;
        const Info i = InfoOf(e);
        if (i.len <= 0) continue;
        bool asDimension = false;
        // An element with flag 0 is passed over unless it is one of the curve or dimension types
        // listed here and another element of its chain has a nonzero flag. The element itself is
        // excluded from that test, as it may occur in its own chain.
        if (i.flag == 0) {
            const bool chained = (i.type == etype::conic && (i.subtype == 0 || i.subtype == 1 || i.subtype == 4)) ||
                                 i.type == etype::dimension3016 || i.type == etype::dimension3019 ||
                                 i.type == etype::dimension3020 || i.type == etype::dimension3021;
            if (!chained) continue;
            bool shown = false;
            for (const ElementHandle& c : Chain(e))
                if (c != e && InfoOf(c).flag != 0) shown = true;
            if (!shown) continue;
            asDimension = i.type != etype::conic;
        } else {
            if (i.type == etype::conic && i.subtype == 2) continue;
            if (IsAnnotation(i)) {
                asDimension = true;
            } else {
                std::int16_t typesub[2] = {};
                ElementHandle o2;
                std::int16_t kind = 0;
                MS_ref_ClassifyType(0, e, typesub, o2, kind);
                if (kind != 0) continue;
            }
        }
        MirrorInPlace(e, asDimension);
    }
    DSP_draw_SetDeferErase(defer);
}

// Leaves the sources alone and keeps the new copies uncommitted while the operator looks at them.
// Status EV_FKEY asks the option loop to start over at item 1.
void ANN_edit_MirrorCopies(std::int16_t& status) {
    status = 0;
    const std::vector<ElementHandle> all = SelectionNow();
    if (all.empty()) {
        SES_msg_Show(kMsgNoSelection);
        for (;;) {
            const std::int16_t ev = editx::Wait(kMaskKeyOrCommand);
            if (ev == EV_COMMAND) {
                status = EV_COMMAND;
                return;
            }
            std::int16_t group = 0, item = 0;
            SES_input_GetLastKey(group, item);
            if (group == kMenuEnd) return;
            if (item == 1) {
                status = EV_FKEY;
                return;
            }
        }
    }
    MIRROR.lastMirror = 1;
    bool full = false;
    for (const ElementHandle& h : all) {
        const Info i = InfoOf(h);
        if (i.type == etype::conic && i.subtype == 2) continue;
        ElementHandle c1, c2, c3;
        Status st = 0;
        ANN_edit_MirrorElement(1, MIRROR.axis1, h, c1, st);
        if (st == 100) {
            full = true;
            break;
        }
        Draw(c1);
        // Two axes complete the four-way pattern. With x = 0 and y = 0, a source point (3, 2)
        // gives c1 at (-3, 2), c2 from c1 at (-3, -2) and c3 from the source at (3, -2).
        if (MIRROR.axes == 2) {
            if (c1.number != 0) ANN_edit_MirrorElement(1, MIRROR.axis2, c1, c2, st);
            if (st == 100) {
                full = true;
                break;
            }
            Draw(c2);
            ANN_edit_MirrorElement(1, MIRROR.axis2, h, c3, st);
            if (st == 100) {
                full = true;
                break;
            }
            Draw(c3);
        }
    }
    if (full) {
        SES_msg_Show(kMsgStoreFull);
        const std::int16_t ev = editx::Wait(kMaskCommand);
        std::int16_t drawn = 0;
        DSP_draw_Element(3, 1, ElementHandle{}, drawn);
        // The rollback drops every copy stored so far, so a full store does not leave half a
        // pattern behind.
        MS_cont_CommitOrRollback(0);
        status = ev;
        return;
    }
    MIRROR.shown = 0;
    MS_sel_ClearSelection();
    bool visible = true;
    for (;;) {
        SES_msg_Show(visible ? kMsgCopiesShown : kMsgCopiesHidden);
        const std::int16_t ev = editx::Wait(kMaskNoDataKeyCommand);
        if (ev == EV_NODATA) {
            visible = !visible;
            // This hides or shows the pending elements, which is why the commit has to wait until
            // the loop has ended.
            ANN_edit_ApplyToList(visible ? 1 : 0);
            continue;
        }
        if (ev == EV_COMMAND) {
            status = EV_COMMAND;
            break;
        }
        std::int16_t group = 0, item = 0;
        SES_input_GetLastKey(group, item);
        if (group == kMenuEnd) break;
        if (item == 1) {
            status = EV_FKEY;
            break;
        }
    }
    // What is on view decides: after one no data the copies are hidden and rolled back, after two
    // they are visible again and kept.
    MS_cont_CommitOrRollback(visible ? 1 : 0);
}

// An item that ends with a key leaves that key to be read as the next item; an item that ends
// otherwise leads to a wait. The inner loop lets one item hand over to another without a key in
// between.
void ANN_edit_MirrorOption(std::int16_t& status) {
    std::int32_t defer = 0;
    DSP_draw_GetDeferErase(defer);
    DSP_draw_SetDeferErase(0);
    std::int16_t where = 0;
    MS_sel_CheckFirstInContainer(where);
    if (where == 2) MS_sel_ClearSelection();
    // Prepares the selection the option starts with: rasters are taken out and connected elements
    // are brought in, as ANN_edit_PickElement does for later picks.
    for (const ElementHandle& h : SelectionNow()) {
        if (InfoOf(h).type == etype::raster) {
            MS_sel_RemoveElement(h);
            continue;
        }
        for (const ElementHandle& c : Chain(h))
            if (!IsSelected(c)) MS_sel_AddElement(c);
    }
    SES_msg_ShowOnLine(kMenuItems, 1);
    SES_msg_ShowOnLine(kMenuEnd, 0);
    MIRROR.picking = 0;
    MIRROR.shown = 0;
    MIRROR.item = 1;
    status = EV_FKEY;
    bool first = true;  // the key that chose the option stands for item 1
    for (;;) {
        SES_msg_SetHighlight(kMenuItems, MIRROR.item);
        if (status != EV_FKEY) {
            SES_msg_Show(kMsgChooseOnly);
            status = editx::Wait(kMaskKeyOrCommand);
            if (status == EV_COMMAND) break;
        }
        if (status == EV_FKEY) {
            std::int16_t group = 0, item = 1;
            if (!first) SES_input_GetLastKey(group, item);
            first = false;
            if (group == kMenuEnd) {
                status = EV_FKEY;
                break;
            }
            MIRROR.item = item;
        }
        std::int16_t item = MIRROR.item;
        bool again = true;
        while (again) {
            again = false;
            switch (item) {
            case 1: {
                // The old marks must come off before the pick, since it overwrites the handles by
                // which they are found.
                UnmarkAxes();
                MIRROR.shown = 0;
                SES_msg_Show(kMsgAxis);
                std::int16_t st = 1;
                ANN_edit_PickAxis(MIRROR.axis1, st, MIRROR.axis1Element);
                status = st;
                if (st == 1) {
                    // A new first axis cancels a second one from before; the second has to be
                    // given again by no data.
                    MIRROR.axes = 1;
                    SES_msg_Show(kMsgAfterAxis);
                    MIRROR.pickMask = kMaskElementNoDataKeyCommand;
                    ANN_edit_PickOrSecondAxis(status);
                }
                break;
            }
            case 2:
                MS_sel_FlagSelection(1, 0);
                MIRROR.shown = 1;
                if (MIRROR.picking != 0) {
                    item = 6;
                    again = true;
                } else {
                    status = kPending;
                }
                break;
            case 3:
                MIRROR.shown = 0;
                if (MIRROR.picking != 0) {
                    item = 6;
                    again = true;
                } else {
                    SES_msg_Show(kMsgPickOrMirror);
                    ANN_edit_PickOrSecondAxis(status);
                }
                break;
            case 4:
                MS_sel_FlagSelection(0, 0);
                ANN_edit_MirrorCopies(status);
                UnmarkAxes();
                // Item 1 runs at once here because the key that ended the copies was its own;
                // otherwise the status is 0 or EV_COMMAND and the option ends.
                if (status == EV_FKEY) {
                    item = 1;
                    MIRROR.item = 1;
                    again = true;
                }
                break;
            case 5: {
                UnmarkAxes();
                const std::vector<ElementHandle> all = SelectionNow();
                if (all.empty()) {
                    ANN_edit_MirrorContainer();
                } else {
                    std::int16_t drawn = 0;
                    // The selection is erased while its elements still have their old geometry,
                    // and MirrorInPlace draws each one after the change.
                    DSP_draw_Element(4, 1, ElementHandle{}, drawn);
                    DSP_seg_Flush();
                    for (const ElementHandle& h : all) {
                        MS_memb_FlagMembers(4, h);
                        const Info i = InfoOf(h);
                        if (i.type == etype::conic && i.subtype == 2) continue;
                        // False is enough for annotations too, because ANN_edit_MirrorElement
                        // passes them on to ANN_edit_MirrorDimension itself.
                        MirrorInPlace(h, false);
                    }
                    MS_sel_ClearSelection();
                }
                MS_cont_CommitOrRollback(1);
                item = 1;
                MIRROR.item = 1;
                again = true;
                break;
            }
            case 6:
                MIRROR.picking = 1;
                MS_sel_FlagSelection(1, 0);
                for (;;) {
                    SES_msg_Show(kMsgPicking);
                    status = editx::Wait(kMaskElementNoDataKeyCommand);
                    if (status == EV_LOCATOR) {
                        ANN_edit_PickElement();
                        continue;
                    }
                    if (status == EV_FKEY) {
                        std::int16_t group = 0, key = 0;
                        SES_input_GetLastKey(group, key);
                        if (group == kMenuEnd) {
                            // Menu 6 ends the option through status 0. Keys 2 and 3 run their item
                            // and, with picking still 1, come straight back to item 6; another key
                            // stays EV_FKEY and is read by the outer loop.
                            status = 0;
                        } else if (key == 2 || key == 3) {
                            item = key;
                            MIRROR.item = key;
                            again = true;
                            status = 0;
                            break;
                        }
                        break;
                    }
                    if (status == EV_NODATA) {
                        // No data ends the toggling: from here a pick of a selected element leaves
                        // it selected.
                        MIRROR.picking = 0;
                        SES_msg_Show(kMsgPickOrMirror);
                        ANN_edit_PickOrSecondAxis(status);
                    }
                    break;
                }
                if (again) status = EV_FKEY;
                break;
            default: status = kPending; break;
            }
        }
        if (status == EV_COMMAND || status == 0) break;
    }
    if (status == EV_COMMAND) {
        MS_sel_FlagSelection(0, 0);
        MS_sel_ClearSelection();
    }
    UnmarkAxes();
    DSP_draw_SetDeferErase(defer);
}
