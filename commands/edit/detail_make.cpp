// commands/edit/detail_make.cpp — a new detail made from the selected elements, copied or moved
// into its own coordinates.
#include "commands/edit/detail_make.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "commands/edit/curveio.h"
#include "commands/edit/detail.h"
#include "commands/edit/detail_place.h"
#include "commands/edit/detailio.h"
#include "common/event.h"
#include "display/draw.h"
#include "display/view.h"
#include "display/view_scale.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/curve.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/geom.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/xfer.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

using namespace edtdetail;

namespace {

// Menus of the selection dialogue: add or remove, finish / copy / move /
// cancel, and the confirmation.
constexpr std::int16_t kMenuAddRemove = 5;
constexpr std::int16_t kMenuFinish = 6;
constexpr std::int16_t kMenuConfirm = 7;
constexpr std::int16_t kMsgCancel = 45;
constexpr std::int16_t kMsgPickElements = 46;
constexpr std::int16_t kMsgConfirm = 47;
constexpr std::int16_t kCopyMode = 2;
constexpr std::int16_t kMoveMode = 3;
// Picks, no data, keys and commands.
constexpr std::uint16_t kSelectionMask = 0x4E00;
constexpr std::uint16_t kMask4_5 = 0x0C00;
constexpr std::uint16_t kMask6 = 0x0200;
// The most connected elements read for one element.
constexpr int kConnectedLimit = 1000;

struct Kind {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
};
Kind kindOf(const ElementHandle& h) {
    Kind k;
    MS_elem_GetType(h, k.type, k.subtype, k.flag, k.len);
    return k;
}

std::vector<ElementHandle> selected() {
    std::vector<ElementHandle> out;
    ElementHandle restart{}, h{};
    for (std::int32_t step = 0; step < kSelectionWords; ++step) {
        MS_sel_NextSelected(restart, h);
        if (h.number == 0) break;
        out.push_back(h);
        restart = h;
    }
    return out;
}

// The elements connected to h (its curve chain), h first.
std::vector<ElementHandle> connected(const ElementHandle& h) {
    std::vector<ElementHandle> out;
    for (int k = 0; k < kConnectedLimit; ++k) {
        ElementHandle c;
        MS_memb_GetConnectedChain(h, k, c);
        if (c.number == 0) {
            if (k == 0) continue;
            break;
        }
        out.push_back(c);
    }
    return out;
}

// Step 2: raster images leave the selection; the elements connected to the
// others join it.
void tidySelection() {
    for (const ElementHandle& h : selected()) {
        if (kindOf(h).type == etype::raster) {
            MS_sel_RemoveElement(h);
            continue;
        }
        for (const ElementHandle& c : connected(h)) MS_sel_AddElement(c);
    }
}

// The current window's centre, scale and turn, read before the detail is
// made and given back to the window once it shows the new detail. Outside
// an open detail they are taken into the container's frame: the copies lie
// in the detail as the originals lay in the container, so the window keeps
// showing the same picture.
struct WindowState {
    bool kept = false;
    std::int32_t id = 0;  // the window the state was read from
    float centre[2] = {0, 0};
    float zoom = 1;
    float rotation = 0;
};

WindowState keepWindow(bool inDetail, const float pl[5]) {
    WindowState w;
    std::int32_t id = 0;
    if (UIT_smenu_GetCurrentButton(id) != 0 || id <= 0) return w;
    ObjectAttribute a[3];
    a[0].code = objattr::centre;
    a[1].code = objattr::zoom;
    a[2].code = objattr::rotation;
    if (UIT_obj_GetAttributes(id, 3, a) != 0) return w;
    w.id = id;
    const float centre[2] = {UIT_obj_AttrFloat(a[0], 0), UIT_obj_AttrFloat(a[0], 1)};
    w.zoom = UIT_obj_AttrFloat(a[1], 0);
    w.rotation = UIT_obj_AttrFloat(a[2], 0);
    w.centre[0] = centre[0];
    w.centre[1] = centre[1];
    if (!inDetail) {
        MS_geom_TransformPoint(2, pl, centre, w.centre);
        if (pl[4] != 0) w.zoom /= pl[4];
        w.rotation += static_cast<float>(std::atan2(pl[3], pl[2]));
    }
    w.kept = std::isfinite(w.centre[0]) && std::isfinite(w.centre[1]) && std::isfinite(w.zoom) &&
             std::isfinite(w.rotation);
    return w;
}

// The window the state was read from takes it back; the current window
// (another one when the view was reset to the overview menu) takes the
// centre and scale as well.
void restoreWindow(const WindowState& w) {
    if (!w.kept) return;
    const ObjectAttribute back[3] = {UIT_obj_AttrFloats(objattr::centre, w.centre[0], w.centre[1], 0),
                                     UIT_obj_AttrFloats(objattr::zoom, w.zoom),
                                     UIT_obj_AttrFloats(objattr::rotation, w.rotation)};
    UIT_obj_SetAttributes(w.id, 3, back);
    DSP_view_SetCentre(w.centre);
    DSP_view_SetScale(w.zoom);
}

bool inCurrentContainer(const ElementHandle& h) {
    std::int16_t isSub = 0;
    ElementHandle current;
    MS_cont_GetCurrent(isSub, current);
    return h.model == current.model && MS_dir_ReadWord(dirent::ownerWord(h.number)) == current.number;
}

// Whether curve h (kind k) names a list of the offset curves depending on it.
bool hasDependents(const ElementHandle& h, const Kind& k) {
    if (k.len <= 0) return false;
    std::uint32_t link = 0;
    MS_elem_ReadData(h, 1, k.len - 1, &link);
    return (link & 0xFFFF) != 0 && (link >> 16) != 0;
}

// Copies offset curve h onto the copy of its base curve (listed by the
// first pass) and makes it a dependent of that copy: false when the base
// curve was not copied (nothing is made) or the copy could not be linked
// (it is taken back). err as the store reports it.
bool copyOffsetCurve(const double from[5], const double to[5], const ElementHandle& h, Status& err) {
    err = 0;
    std::uint16_t base = 0;
    MS_elem_ReadWords(h, 1, 10, &base);
    ElementHandle baseCopy;
    Status listed = 0;
    MS_xfer_PushNumberPair(2, {h.model, base}, baseCopy, listed);
    if (listed != 0) return false;
    ElementHandle copy;
    std::uint16_t serial = 0;
    MS_elem_DuplicateElement(h, serial, copy, err);
    if (err != 0) return false;
    MS_geom_TransformElement(from, to, copy);
    MS_elem_WriteDataWords0(copy, 1, 10, &baseCopy.number);
    Status linked = 0;
    MS_curve_AddDependent(copy, linked);
    if (linked != 0) {
        Status gone = 0;
        MS_elem_DeleteElement(copy, gone);
        return false;
    }
    return true;
}

// The dialogue of mode 0: 0 to make the detail, 5 cancelled, 6 a command.
std::int16_t selectionDialogue() {
    std::int16_t addKind = 1, copyMode = kCopyMode;
    MS_sel_FlagSelection(1, 0);
    SES_msg_ShowOnLine(kMenuAddRemove, 1);
    SES_msg_ShowOnLine(kMenuFinish, kCopyMode);
    for (;;) {
        SES_msg_ClearLine(2);
        SES_msg_Show(kMsgPickElements);
        MS_model_SelectWork();
        const std::int16_t cls = edtcurve::Wait(kSelectionMask);
        if (cls == EV_COMMAND) return EV_COMMAND;
        if (cls == EV_NODATA) return copyMode;
        if (cls == EV_LOCATOR) {
            const edtcurve::Located l = edtcurve::Locate();
            if (l.h.number == 0 || l.h.model != MS_model_GetWorkRow() || !inCurrentContainer(l.h)) continue;
            if (l.type == etype::view || l.type == etype::raster) continue;
            std::int16_t state = 0;
            MS_sel_IsSelected(l.h, state);
            if (addKind == 1 && state == 0) {
                MS_sel_AddElement(l.h);
                MS_memb_FlagMembers(2, l.h);
                if ((l.type == etype::conic && l.subtype == 2) || (MS_elem_IsTypeInClass(3, l.type) && l.subtype == 12)) {
                    for (const ElementHandle& c : connected(l.h)) {
                        MS_sel_AddElement(c);
                        MS_memb_FlagMembers(2, c);
                    }
                }
            } else if (addKind != 1 && state != 0) {
                MS_sel_RemoveElement(l.h);
                MS_memb_FlagMembers(1, l.h);
                for (const ElementHandle& c : connected(l.h)) {
                    MS_sel_RemoveElement(c);
                    MS_memb_FlagMembers(1, c);
                }
            }
            continue;
        }
        if (cls != EV_FKEY) continue;
        std::int16_t group = 0, number = 0;
        edtcurve::LastKey(group, number);
        if (group == kMenuAddRemove) {
            addKind = number == 1 ? 1 : 2;
            SES_msg_SetHighlight(kMenuAddRemove, number);
        } else if (group == kMenuFinish && (number == kCopyMode || number == kMoveMode)) {
            copyMode = number;
            SES_msg_SetHighlight(kMenuFinish, number);
        } else if (group == kMenuFinish && number == 4) {
            SES_msg_Show(kMsgCancel);
            if (edtcurve::Wait(kMask4_5) == EV_FKEY) continue;
            MS_sel_FlagSelection(0, 0);
            MS_sel_ClearSelection();
            return EV_FKEY;
        } else if (group == kMenuFinish && number == 1) {
            SES_msg_ShowOnLine(kMenuConfirm, 0);
            SES_msg_ClearLine(2);
            SES_msg_Show(kMsgConfirm);
            std::int16_t answer = 0;
            do {
                answer = edtcurve::Wait(kSelectionMask);
            } while (answer == EV_LOCATOR);
            SES_msg_Erase(kMenuConfirm);
            if (answer == EV_NODATA) return copyMode;
            if (answer == EV_COMMAND) return EV_COMMAND;
        }
    }
}

}  // namespace

void EDT_detail_MakeFromSelection(std::int16_t& event, int mode) {
    DetailState& s = DETAILSTATE;
    MS_model_SelectWork();
    MS_cont_CommitOrRollback(1);
    std::int16_t isSub = 0;
    ElementHandle before;
    MS_cont_GetCurrent(isSub, before);
    float pl[5] = {0, 0, 1, 0, 1};
    MS_cont_GetPlacement(isSub, pl);
    const double from[5] = {pl[0], pl[1], pl[2], pl[3], pl[4]};
    const double to[5] = {0, 0, 1, 0, 1};
    for (double v : from) {
        if (!std::isfinite(v)) {
            event = EV_FKEY;
            return;
        }
    }
    const WindowState window = keepWindow(isSub != 0, pl);
    const ScanStateGuard keep;
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, isSub != 0 ? 0 : 1);

    tidySelection();
    std::int16_t copyMode = kCopyMode;
    bool dialogue = mode == 0;
    for (;;) {
        if (dialogue) {
            const std::int16_t chosen = selectionDialogue();
            if (chosen == EV_FKEY || chosen == EV_COMMAND) {
                event = chosen == EV_FKEY ? 5 : EV_COMMAND;
                SES_msg_Erase(kMenuAddRemove);
                SES_msg_Erase(kMenuFinish);
                return;
            }
            copyMode = chosen;
            tidySelection();
        }
        if (selected().size() >= 2) break;
        dialogue = true;
    }
    SES_msg_Erase(kMenuAddRemove);
    SES_msg_Erase(kMenuFinish);
    MS_sel_FlagSelection(0, 0);
    const std::vector<ElementHandle> originals = selected();

    ElementHandle detail;
    std::int16_t slot = 0;
    Status st = 0;
    std::memcpy(MS_cont_PendingName, s.name, sizeof s.name);
    MS_elem_CreateNamedContainer(detail, slot, st);
    if (st != 0) {
        MS_cont_CommitOrRollback(0);
        MS_sel_ClearSelection();
        SES_msg_Show(kMsgStoreFull);
        event = edtcurve::Wait(kMask6) == EV_COMMAND ? EV_COMMAND : kMsgStoreFull;
        return;
    }
    s.container = detail;
    s.number = slot;
    MS_cont_SetOpenSub(1, detail);

    // Curves first (each on its own: its selected defining points come in
    // the second pass), then the rest with their members and property
    // records. A curve that offset curves depend on is listed {old, new}, so
    // that a selected offset curve is copied onto the base curve's copy; an
    // offset curve whose base curve is not copied stays out of the detail.
    // What annotations own comes with them.
    Status copied = 0;
    std::vector<ElementHandle> offsetsLeft;
    {
        ElementHandle unused;
        Status e = 0;
        MS_xfer_PushNumberPair(0, {}, unused, e);
    }
    for (int pass = 0; pass < 2 && copied != status::noRoom; ++pass) {
        for (const ElementHandle& h : originals) {
            const Kind k = kindOf(h);
            const bool offset = k.type == etype::conic && k.subtype == 2;
            if (k.type == 0 || (pass == 0) != (k.type == etype::conic && !offset)) continue;
            ElementHandle copy;
            Status err = 0;
            MS_model_SelectWork();
            if (offset) {
                if (!copyOffsetCurve(from, to, h, err)) offsetsLeft.push_back(h);
            } else if (pass == 0) {
                std::uint16_t serial = 0;
                MS_elem_DuplicateElement(h, serial, copy, err);
                if (err == 0) {
                    MS_geom_TransformElement(from, to, copy);
                    if (k.subtype != 3 && hasDependents(h, k)) {
                        Status e = 0;
                        MS_xfer_PushNumberPair(1, h, copy, e);
                    }
                }
            } else {
                EDT_detail_CopyElement(from, to, 0, h, copy, err);
            }
            if (err == status::noRoom) {
                copied = err;
                break;
            }
        }
    }
    {
        ElementHandle unused;
        Status e = 0;
        MS_xfer_PushNumberPair(0, {}, unused, e);
    }
    MS_model_SelectWork();
    if (copied == status::noRoom) {
        // Nothing of the originals changes: the copies go, the empty detail stays.
        MS_cont_CommitOrRollback(0);
        MS_sel_ClearSelection();
        restoreWindow(window);
        SES_msg_Show(kMsgStoreFull);
        event = edtcurve::Wait(kMask6) == EV_COMMAND ? EV_COMMAND : kMsgStoreFull;
        return;
    }
    MS_cont_CommitOrRollback(1);
    if (copyMode == kMoveMode) {
        MS_cont_SetOpenSub(0, {static_cast<std::uint16_t>(CURMODEL.currentRow), 0});
        if (isSub != 0) MS_cont_SetOpenSub(1, before);
        // Offset curves that were not copied stay where they are.
        for (const ElementHandle& h : offsetsLeft) MS_sel_RemoveElement(h);
        MS_sel_HighlightSelection(0);
        MS_sel_CheckSelectedSplines();
        Status deleted = 0;
        MS_sel_DeleteSelected(1, deleted);
        MS_cont_CommitOrRollback(1);
    } else {
        MS_sel_ClearSelection();
    }
    MS_model_SelectWork();
    MS_cont_SetOpenSub(1, detail);
    Status nameSt = 0;
    MS_elem_GetContainerName(detail, s.name, nameSt);
    SES_msg_Show(kMsgDetailOpen);
    DSP_view_Control(0);
    restoreWindow(window);
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, detail, drawn);
    if (mode == 0) DSP_view_ShowSheetInfo();
    SES_msg_Erase(0);
    event = 0;
}
