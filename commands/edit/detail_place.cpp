// commands/edit/detail_place.cpp — detail instances: storing, showing and confirming them, and
// exploding them with one level of undo.
#include "commands/edit/detail_place.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "commands/edit/curveio.h"
#include "commands/edit/detail.h"
#include "commands/edit/detail_edit.h"
#include "commands/edit/detailio.h"
#include "commands/edit/services.h"
#include "common/event.h"
#include "display/view.h"
#include "session/msg.h"
#include "store/input.h"
#include "store/msg.h"

#include "display/dlist.h"
#include "display/draw.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/geom.h"
#include "store/model.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/xfer.h"

namespace pl = ms::payload;

namespace {

// Word positions in a detail's record, counted from 0. Each holds the number of a point element in
// the detail's own model; EDT_place_Rotation takes the line from the first to the second as the
// detail's own direction.
constexpr int kOriginWord = 24;
constexpr int kSecondPointWord = 25;
// The test in isDetailOf is len + 1 >= 15, so a record of 14 dwords passes. Words 24 and 25 lie in
// dword 12 and are covered by it.
constexpr int kDetailRecordDwords = 15;
// Five floats (x, y, cosine, sine, scale), then one dword with the detail's number in its upper
// half.
constexpr int kInstanceDwords = 6;
// Styles run from 0 to 3. The style menu's rows 6 to 9 stand for them, so a change here also
// concerns EDT_place_Details.
constexpr std::int16_t kLastStyle = 3;
// Attribute record words: subtype, shown flag, style.
constexpr int kShownWord = 2;
constexpr int kStyleWord = 3;
// The trees MS_elem_CollectTree hands back are cut at this many containers.
constexpr int kTreeCapacity = 256;

bool isDetailOf(const ElementHandle& d, int row) {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(d, type, subtype, flag, len);
    return d.model == row && type == etype::namedContainer && len + 1 >= kDetailRecordDwords;
}

// v starts at 0, so a read that stores nothing gives element number 0.
std::uint16_t readWord(const ElementHandle& h, int w) {
    std::uint16_t v = 0;
    MS_elem_ReadWords(h, 1, w, &v);
    return v;
}

// A live point's coordinates.
bool pointAt(const ElementHandle& h, double p[2]) {
    // p is written only when the element is a point and both coordinates are finite; on false the
    // caller's values are untouched.
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    float xy[2];
    if (type != etype::point || !pl::readFinite(h, 0, 2, xy)) return false;
    p[0] = xy[0];
    p[1] = xy[1];
    return true;
}

// The instance's detail: {0, 0} when h is no instance or names no live detail.
ElementHandle detailOf(const ElementHandle& h) {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    // The length is tested before word 11 is read, because that word is the last of the six
    // dwords. The detail is looked up in the instance's own model.
    if (type != etype::instance || len < kInstanceDwords) return {};
    const ElementHandle d{h.model, readWord(h, 11)};
    return isDetailOf(d, h.model) ? d : ElementHandle{};
}

int shownFlag(const ElementHandle& h) {
    std::int16_t rec[10] = {}, len = 0;
    MS_attr_GetAttributes10(h, rec, len);
    return rec[kShownWord];
}

// The whole ten-word record is read, one word changed and all of it written back, so the style and
// the other attributes keep their values. The use count is not touched here; that is left to the
// callers.
void setShown(const ElementHandle& h, int shown) {
    std::int16_t rec[10] = {}, len = 0;
    MS_attr_GetAttributes10(h, rec, len);
    rec[kShownWord] = static_cast<std::int16_t>(shown);
    MS_attr_SetElementAttributes(h, rec);
}

// As used below, op 0 draws the element and op 1 erases it.
void draw(int op, const ElementHandle& h) {
    std::int16_t drawn = 0;
    DSP_draw_Element(5, op, h, drawn);
}

// The elements of detail d on chain classes 1 to 7, collected with d open
// as the sub-container; the open sub-container of the caller comes back.
std::vector<ElementHandle> elementsOf(const ElementHandle& d) {
    // The handles are gathered into a list before anything is done with them, so callers can store
    // copies without disturbing a walk in progress. The model of d stays selected afterwards,
    // which is why callers select their own model again.
    std::vector<ElementHandle> out;
    if (MS_model_Select(d.model) != 0) return out;
    const std::uint16_t previous = CURMODEL.header.subContainer;
    CURMODEL.header.subContainer = d.number;
    {
        // The guard covers the walk alone: its block ends before the caller's sub-container is put
        // back.
        const ScanStateGuard keep;
        MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
        // The step limit ends the walk even if a damaged chain leads back into itself.
        const std::int64_t limit = MS_cont_WalkStepLimit();
        ElementHandle at{}, next{};
        for (std::int64_t step = 0; step < limit; ++step) {
            MS_cont_NextElement(at, next);
            if (next.number == 0) break;
            out.push_back(next);
            at = next;
        }
    }
    CURMODEL.header.subContainer = previous;
    return out;
}

}  // namespace

// With a detail open, d is refused when the open detail occurs in d's tree. If A contains B and B
// is open, placing A would put B inside itself. With no detail open no such loop can arise, and
// the depth of the tree is tested instead.
std::int16_t EDT_place_CheckDetail(const ElementHandle& d) {
    std::int16_t isSub = 0;
    ElementHandle target;
    MS_cont_GetCurrent(isSub, target);
    std::int16_t numbers[kTreeCapacity] = {}, uses[kTreeCapacity] = {};
    std::int16_t n = 0, depth = 0;
    std::int32_t counts[2] = {};
    MS_elem_CollectTree(1, d, n, numbers, uses, kTreeCapacity, counts, depth);
    if (isSub != 0) {
        for (int i = 0; i < n; ++i) {
            if (static_cast<std::uint16_t>(numbers[i]) == target.number) return kPlaceIntoOwnTree;
        }
        // d itself is compared too, so the answer does not depend on the collected list naming its
        // own root.
        return d.number == target.number ? kPlaceIntoOwnTree : kPlaceAllowed;
    }
    return depth > kDetailNestingLimit ? kPlaceTooDeep : kPlaceAllowed;
}

// Gives the cosine and sine that turn the detail's own direction onto dir. A detail without two
// distinct points counts as lying along the x axis. Example: own direction (0, 1) and dir (1, 0)
// give c = 0 and sn = -1, a quarter turn clockwise.
void EDT_place_Rotation(const ElementHandle& d, const double dir[2], double cs[2]) {
    double own[2] = {1, 0};
    double o[2], s[2];
    if (pointAt({d.model, readWord(d, kOriginWord)}, o) && pointAt({d.model, readWord(d, kSecondPointWord)}, s)) {
        const double dx = s[0] - o[0], dy = s[1] - o[1];
        const double l = std::hypot(dx, dy);
        if (l > 0) {
            own[0] = dx / l;
            own[1] = dy / l;
        }
    }
    const double l = std::hypot(dir[0], dir[1]);
    // A dir of zero length asks for the detail's own direction, which comes out as no turn, (1,
    // 0).
    const double want[2] = {l > 0 ? dir[0] / l : own[0], l > 0 ? dir[1] / l : own[1]};
    // The turn from own to want: cos = own . want, sin = own x want.
    const double c = own[0] * want[0] + own[1] * want[1];
    const double sn = own[0] * want[1] - own[1] * want[0];
    // The pair is scaled to unit length again to remove rounding, since it is stored as the
    // instance's rotation.
    const double r = std::hypot(c, sn);
    cs[0] = r > 0 ? c / r : 1;
    cs[1] = r > 0 ? sn / r : 0;
}

void EDT_place_StoreInstance(const ElementHandle& d, std::int16_t style, const double placement[5],
                             ElementHandle& h, Status& err) {
    // Failure is set up first, so the early returns below report 1 with an empty handle.
    h = ElementHandle{};
    err = 1;
    if (style < 0 || style > kLastStyle || MS_model_SelectWork() != 0 || !isDetailOf(d, CURMODEL.currentRow)) return;
    std::uint32_t payload[kInstanceDwords] = {};
    for (int i = 0; i < 5; ++i) {
        const auto v = static_cast<float>(placement[i]);
        // The test is on the narrowed value: a double beyond the float range, such as 1e39, is
        // refused as well as an infinity or NaN. Nothing has been stored at this point.
        if (!std::isfinite(v)) return;
        payload[i] = std::bit_cast<std::uint32_t>(v);
    }
    // The number goes into the upper half, which detailOf reads back as word 11. Detail 5 is
    // stored as 0x00050000.
    payload[5] = std::uint32_t{d.number} << 16;
    // Places 2 and 3 match kShownWord and kStyleWord: the instance starts out shown, in the given
    // style.
    std::int16_t spec[8] = {etype::instance, 0, 1, style, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    MS_elem_StoreElement(spec, kInstanceDwords, payload, serial, h, err);
    if (err != 0) {
        h = ElementHandle{};
        return;
    }
    // The store's defaults may have given the style byte another value.
    MS_dir_WriteByte(dirent::styleByte(h.number), static_cast<std::uint8_t>(style));
    // A shown instance counts as one use. EDT_place_ShowInstance takes the count off when it hides
    // the instance and puts it back when it shows it.
    MS_elem_AdjustUseCount(h, 1);
}

void EDT_place_ShowInstance(const ElementHandle& h, int shown) {
    // Asking for the state the instance already has does nothing. Without this test a repeated
    // call would change the use count twice.
    if (detailOf(h).number == 0 || shownFlag(h) == (shown != 0 ? 1 : 0)) return;
    if (shown != 0) {
        setShown(h, 1);
        MS_elem_AdjustUseCount(h, 1);
        draw(0, h);
    } else {
        // The picture is erased while the flag still says shown, the reverse of the order above,
        // so drawing and erasing both meet an instance marked as shown.
        draw(1, h);
        setShown(h, 0);
        MS_elem_AdjustUseCount(h, -1);
    }
}

// Erases the container's picture and draws the shown instances of one style; style 0 stands for
// all styles. The rest stays erased until EDT_place_RedrawContainer runs.
void EDT_place_ShowStyle(std::int16_t style) {
    if (MS_model_SelectWork() != 0) return;
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 1, {}, drawn);
    std::vector<ElementHandle> shown;
    {
        const ScanStateGuard keep;
        MS_scan_SetClasses(6, 0, 0, 0, 0, 0, 0, 0, 0);
        const std::int64_t limit = MS_cont_WalkStepLimit();
        ElementHandle at{}, next{};
        for (std::int64_t step = 0; step < limit; ++step) {
            MS_cont_NextElement(at, next);
            if (next.number == 0) break;
            at = next;
            std::int16_t rec[10] = {}, len = 0;
            MS_attr_GetAttributes10(next, rec, len);
            // Hidden instances are passed over, so one that was exploded or taken back does not
            // reappear through a style row.
            if (rec[0] != etype::instance || rec[kShownWord] == 0) continue;
            if (style == 0 || rec[kStyleWord] == style) shown.push_back(next);
        }
    }
    // Drawing waits until the walk is over and its scan state has been put back.
    for (const ElementHandle& h : shown) draw(0, h);
}

void EDT_place_RedrawContainer() {
    if (MS_model_SelectWork() != 0) return;
    std::int16_t drawn = 0;
    // With a detail open this erases the detail's picture. The container's
    // draw reaches the model's grid (when it is shown) after its chains.
    DSP_draw_Element(1, 1, {}, drawn);
    // Paired with the call after the draw: the class choice made between them is for this draw
    // alone.
    MS_scan_PushPop(1);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 1);
    DSP_draw_Element(1, 0, {}, drawn);
    MS_scan_PushPop(2);
}

// from and to are placements of x, y, cosine, sine and scale. The copy is made first and, with
// apply_edit set, transformed afterwards.
void EDT_detail_CopyElement(const double from[5], const double to[5], int apply_edit, const ElementHandle& h,
                            ElementHandle& h_new, Status& err) {
    MS_item_CopyItem(from, to, h, h_new, err);
    // A failed or empty copy is not transformed; err then stays as the copying left it.
    if (apply_edit == 0 || err != 0 || h_new.number == 0) return;
    // The editing transform mirrors the placed copy about the x axis of
    // its new placement.
    float placement[5];
    for (int i = 0; i < 5; ++i) placement[i] = static_cast<float>(to[i]);
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h_new, type, subtype, flag, len);
    ElementHandle result;
    Status st = 0;
    // Dimensions go through a transform service of their own. A failure of either service reaches
    // the caller in err, while h_new still names the stored copy.
    if (MS_elem_IsTypeInClass(2, type) != 0) EDT_services().transformDimension(0, placement, h_new, result, st);
    else EDT_services().transformElement(0, placement, h_new, result, st);
    if (st != 0) err = st;
}

namespace {

// The explosion of one instance; commitFirst commits what was pending in
// its container (the explosion dialogue commits once before exploding
// several instances, so that their copies are taken back together).
void explodeOne(const ElementHandle& h, bool commitFirst, Status& err);

}  // namespace

void EDT_detail_ExplodeInstance(const ElementHandle& h, Status& err) { explodeOne(h, true, err); }

namespace {

// Hides the instance and stores copies of the detail's elements as pending changes of the
// instance's container. EDT_detail_UndoExplode takes these back and EDT_detail_FinishExplode makes
// them permanent. err is 1 when the instance is refused before any change, noRoom when the copies
// were rolled back, 0 otherwise.
void explodeOne(const ElementHandle& h, bool commitFirst, Status& err) {
    err = 1;
    if (MS_model_SelectWork() != 0 || h.model != CURMODEL.currentRow) return;
    const ElementHandle d = detailOf(h);
    float reals[5];
    // An instance that is not shown may already be exploded; exploding it again would store its
    // elements twice.
    if (d.number == 0 || shownFlag(h) == 0 || !pl::readFinite(h, 0, 5, reals)) return;
    // The instance's own container takes the copies; inside an open detail
    // that is the detail.
    std::int16_t isSub = 0;
    ElementHandle current;
    MS_cont_GetCurrent(isSub, current);
    const std::uint16_t owner = MS_dir_ReadWord(dirent::ownerWord(h.number));
    // With a detail open, only an instance lying directly in that detail is accepted. Otherwise
    // the owner is made current, and the second query confirms that the switch took effect.
    if (isSub != 0 && owner != current.number) return;
    if (isSub == 0 && owner != current.number) MS_cont_SetCurrent({h.model, owner});
    MS_cont_GetCurrent(isSub, current);
    if (owner != current.number) return;
    // With older changes committed now, a later rollback takes back the copies and nothing else.
    if (commitFirst) MS_cont_CommitOrRollbackOne(1);

    draw(1, h);
    // Unmarking sets the visible flag again: it goes first.
    MS_elem_SetMarkFlag(3, h);
    // The instance is hidden and not deleted, so that undo can show it again. setShown is called
    // directly, leaving the use count as it was for the deletion in EDT_detail_FinishExplode.
    setShown(h, 0);
    // The elements are stored in the detail's own coordinates, so the source placement is the
    // identity: origin (0, 0), direction (1, 0), scale 1.
    const double identity[5] = {0, 0, 1, 0, 1};
    const double to[5] = {reals[0], reals[1], reals[2], reals[3], reals[4]};
    for (const ElementHandle& e : elementsOf(d)) {
        ElementHandle copy;
        Status st = 0;
        EDT_detail_CopyElement(identity, to, 0, e, copy, st);
        // Only a full store ends the loop. An element refused for another reason gets no copy and
        // the loop goes on to the next.
        if (st == status::noRoom) {
            // The model is selected again before the rollback, because collecting the elements and
            // copying them may have left another selection.
            MS_model_Select(h.model);
            MS_cont_CommitOrRollbackOne(0);
            setShown(h, 1);
            draw(0, h);
            err = status::noRoom;
            return;
        }
    }
    MS_model_Select(h.model);
    std::int16_t drawn = 0;
    // Draws the pending copies; the same call with 1 as second argument erases them, as the undo
    // does.
    DSP_draw_Element(3, 0, {}, drawn);
    err = 0;
}

}  // namespace

// The instance's container must be current, since the rollback works on that container; the
// dialogue calls toOwner first. When several instances share a container, the first undo removes
// all their copies and the later ones just show their instance again.
void EDT_detail_UndoExplode(const ElementHandle& h) {
    if (detailOf(h).number == 0 || shownFlag(h) != 0 || MS_model_Select(h.model) != 0) return;
    std::int16_t drawn = 0;
    // The copies are erased before the rollback, while they still exist to be erased.
    DSP_draw_Element(3, 1, {}, drawn);
    MS_cont_CommitOrRollbackOne(0);
    setShown(h, 1);
    draw(0, h);
}

void EDT_detail_FinishExplode(const ElementHandle& h) {
    // An instance that is still shown was not exploded and is left alone. The dialogue relies on
    // this when only some of the chosen instances could be exploded.
    if (detailOf(h).number == 0 || shownFlag(h) != 0 || MS_model_Select(h.model) != 0) return;
    Status st = 0;
    MS_elem_DeleteElement(h, st);
    // The commit follows the deletion, so the copies and the removal of the instance become
    // permanent together.
    MS_cont_CommitOrRollbackOne(1);
}

// --- The placing dialogue ----------------------------------------------------------------

namespace {

using namespace edtdetail;

// Event class n is bit 15 - n of a mask. Class 6 is bit 9, or 0x0200; classes 2 and 6 give 0x2000
// + 0x0200 = 0x2200; classes 1 to 6 give 0x7E00.
constexpr std::uint16_t kMaskAll = 0x7E00;
constexpr std::uint16_t kMask3_4_5_6 = 0x1E00;
constexpr std::uint16_t kMask2_6 = 0x2200;
constexpr std::uint16_t kMask5_6 = 0x0600;
constexpr std::uint16_t kMask6 = 0x0200;
constexpr double kDegrees = 3.14159265358979323846 / 180.0;
// A keyed point closer than this to the position along the direction line
// gives no sense of direction.
constexpr double kDirectionTolerance = 1e-6;

// The detail index chosen last, kept between runs.
std::int16_t g_lastChosen = 0;

// The state of one placing run. mode 0 places instances, another mode places copies of the
// elements. detail and index are set together; container holds x, y, cosine, sine and scale and
// starts as the identity.
struct Placing {
    int mode = 0;
    std::int16_t style = 0;
    bool inDetail = false;       // a sub-container is open
    float container[5] = {0, 0, 1, 0, 1};
    ElementHandle detail;        // the detail to place
    std::int16_t index = 0;      // its entry in the named-container list
    double position[2] = {0, 0};
};

bool listed(std::int16_t index, ElementHandle& h) {
    // err starts as a failure, so an index below 1 gives false without a call to the store.
    Status err = 1;
    if (index >= 1) MS_elem_GetListedContainer(index, h, err);
    return err == 0 && h.number != 0;
}

// Step 10: the operator chooses the detail to place. 0 when one was
// chosen, else the class that ended the choice.
std::int16_t chooseDetail(Placing& p) {
    // Repeats until a usable detail is named. p is changed only on success, so after a refused
    // entry the former choice is still on offer.
    for (;;) {
        char shown[24] = {};
        char name[9] = {};
        std::memcpy(name, DETAILSTATE.name, 8);
        if (p.detail.number != 0) {
            Status st = 0;
            MS_elem_GetContainerName(p.detail, name, st);
            // The name field is eight characters without an end mark, so the ninth byte closes the
            // string. The text needs at most 6 + 1 + 8 characters and the end mark, which fits
            // into 24.
            name[8] = '\0';
        }
        std::snprintf(shown, sizeof shown, "%d %s", p.index, name);
        MS_msg_ShowMessageText(kMsgDetailToPlace, shown);
        const std::int16_t cls = edtcurve::Wait(kMask3_4_5_6);
        SES_msg_ErasePiece(kMsgNoSuchDetail);
        // No data accepts the detail now shown: d and index start from it and pass through the
        // same checks as a typed one.
        ElementHandle d = p.detail;
        std::int16_t index = p.index;
        if (cls == EV_TEXT) {
            std::int16_t number = 0, kind = 0;
            char typed[8];
            EDT_detail_ReadName(number, typed, kind);
            if (kind == kDetailNumberRead) {
                index = number;
                if (!listed(index, d)) d = ElementHandle{};
            } else if (kind == kDetailNameRead) {
                std::int16_t slot = -1;
                MS_elem_FindContainerByName(typed, d, slot);
                index = slot;
                // An unknown number or name empties d, and the common test below gives the
                // message.
                if (slot < 1) d = ElementHandle{};
            } else {
                continue;
            }
        } else if (cls != EV_NODATA) {
            return cls;
        }
        if (d.number == 0 || index < 1) {
            SES_msg_Show(kMsgNoSuchDetail);
            continue;
        }
        // Checked only with a detail open, the one case in which EDT_place_CheckDetail can return
        // this answer.
        if (p.inDetail && EDT_place_CheckDetail(d) == kPlaceIntoOwnTree) {
            SES_msg_Show(kMsgOwnTree);
            continue;
        }
        p.detail = d;
        p.index = index;
        return 0;
    }
}

// Step 5: the position. 0 with p.position set, 4 when no data asks for the
// detail, else the class that ended it. pending is an event already read.
std::int16_t readPosition(Placing& p, std::int16_t pending) {
    // A pending event is used once and without a prompt. If it yields no point, the next round
    // asks the operator as usual.
    for (;;) {
        std::int16_t cls = pending;
        pending = 0;
        if (cls == 0) {
            SES_msg_ClearLine(2);
            SES_msg_Show(kMsgPosition);
            if (!p.inDetail) DSP_view_ShowSheetInfo();
            cls = edtcurve::Wait(kMaskAll);
        }
        if (cls == EV_NODATA || cls == EV_FKEY || cls == EV_COMMAND) return cls;
        float world[2] = {0, 0}, local[2] = {0, 0};
        std::int16_t k = cls, rs = 0, err = 0;
        MS_input_ReadPoint(0, k, world, local, rs, err);
        if (err != 0) continue;
        if (rs == EV_FKEY || rs == EV_COMMAND) return rs;
        // A point that is not finite, or an outcome other than a key or command, leads to a new
        // prompt; p.position keeps its old value.
        if (rs != 0 || !std::isfinite(world[0]) || !std::isfinite(world[1])) continue;
        p.position[0] = world[0];
        p.position[1] = world[1];
        return 0;
    }
}

constexpr std::int16_t kNoNearestPoint = 2;

// The direction line an indicated element gives at the locator point: a
// line's own direction, the tangent of a circle at the point of it nearest
// the locator, the tangent of a curve at its point nearest the locator. 0
// with the unit direction; 2 a curve without such a point; 1 anything else.
std::int16_t elementDirection(const edtcurve::Located& l, double dir[2]) {
    // Lines are tried first and need no locator position; the circle and curve cases below depend
    // on l.at.
    if (edtcurve::LineDirection(l.h, dir)) return 0;
    if (l.type == etype::circle) {
        float c[3];
        if (MS_elem_ReadData(l.h, 3, 0, reinterpret_cast<std::uint32_t*>(c)) != 0) return 1;
        const double u[2] = {double{l.at[0]} - c[0], double{l.at[1]} - c[1]};
        const double len = std::hypot(u[0], u[1]);
        // Written as not greater, so that NaN is refused too. A locator at the centre has no
        // nearest point on the circle.
        if (!std::isfinite(len) || !(len > kDirectionTolerance)) return 1;
        // The tangent is the radius turned a quarter counterclockwise. With the centre at (0, 0)
        // and the locator at (3, 4) the length is 5 and the result (-0.8, 0.6).
        dir[0] = -u[1] / len;
        dir[1] = u[0] / len;
        return 0;
    }
    if (l.type == etype::conic) {
        float point[2] = {0, 0}, tangent[2] = {0, 0}, t = 0;
        std::int16_t span = 0;
        Status st = 1;
        MS_geom_NearestPointOnCurve(l.at, l.h, l.at, point, tangent, span, t, st);
        const double len = std::hypot(double{tangent[0]}, double{tangent[1]});
        // A separate code, because readDirection ends the input on it, whereas the code 1 makes it
        // ask again.
        if (st != 0 || !std::isfinite(len) || !(len > 0)) return kNoNearestPoint;
        dir[0] = tangent[0] / len;
        dir[1] = tangent[1] / len;
        return 0;
    }
    return 1;
}

// Step 7: the instance's rotation. 0 with cs set, else the class that
// ended the input.
std::int16_t readDirection(const Placing& p, double cs[2]) {
    // The container's direction is the first proposal; if it is zero or not finite, the x axis
    // takes its place.
    double dir[2] = {p.container[2], p.container[3]};
    if (!(std::hypot(dir[0], dir[1]) > 0) || !std::isfinite(dir[0]) || !std::isfinite(dir[1])) dir[0] = 1, dir[1] = 0;
    double second[2];
    // A detail without a second point has no direction to line up, so nothing is asked and the
    // proposal goes straight to EDT_place_Rotation.
    if (pointAt({p.detail.model, readWord(p.detail, kSecondPointWord)}, second)) {
        for (bool asking = true; asking;) {
            const double shown = std::atan2(dir[1], dir[0]) / kDegrees;
            edtcurve::ShowReal(kMsgDirection, shown);
            const std::int16_t cls = edtcurve::Wait(kMaskAll);
            // No data accepts the direction shown.
            if (cls == EV_NODATA) break;
            if (cls == EV_FKEY || cls == EV_COMMAND) return cls;
            if (cls == EV_TEXT) {
                double degrees = 0;
                if (!edtcurve::ReadReal(degrees)) {
                    SES_msg_Show(kMsgNotADirection);
                    continue;
                }
                const double a = degrees * kDegrees;
                const double c = std::cos(a), s = std::sin(a);
                // A typed angle turns the direction shown and does not replace it. With (0, 1)
                // shown as 90 degrees, typing 90 gives (-1, 0), which is 180 degrees.
                const double turned[2] = {dir[0] * c - dir[1] * s, dir[0] * s + dir[1] * c};
                dir[0] = turned[0];
                dir[1] = turned[1];
                break;
            }
            if (cls != EV_LOCATOR) {
                SES_msg_Show(kMsgNotADirection);
                continue;
            }
            const edtcurve::Located l = edtcurve::Locate();
            double at[2];
            if (l.type == etype::point && pointAt(l.h, at)) {
                // An indicated point gives the direction from the chosen position to that point.
                // One that coincides with the position gives none and is asked for again.
                const double d[2] = {at[0] - p.position[0], at[1] - p.position[1]};
                if (!(std::hypot(d[0], d[1]) > kDirectionTolerance)) continue;
                dir[0] = d[0];
                dir[1] = d[1];
                break;
            }
            double along[2];
            const std::int16_t taken = elementDirection(l, along);
            if (taken == kNoNearestPoint) {
                SES_msg_Show(kMsgNoNearest);
                // No direction can be had here, so the command waits for an event of class 6 and
                // returns it, which ends the placing.
                return edtcurve::Wait(edtcurve::kMask6);
            }
            if (taken != 0) {
                SES_msg_Show(kMsgNotADirection);
                continue;
            }
            // A line, circle or curve gives the direction up to its sense:
            // a keyed point along it chooses the sense.
            for (;;) {
                SES_msg_Show(kMsgAlongDirection);
                const std::int16_t k = edtcurve::Wait(kMask2_6);
                if (k == EV_COMMAND) return k;
                float world[2] = {0, 0}, local[2] = {0, 0};
                std::int16_t kk = k, rs = 0, err = 0;
                MS_input_ReadPoint(0, kk, world, local, rs, err);
                if (err != 0 || rs != 0) continue;
                // The signed distance of the keyed point along the line, measured from the
                // position. With position (0, 0), along (1, 0) and key (-3, 2), t is -3 and the
                // direction becomes (-1, 0); the offset of 2 across the line has no effect.
                const double t = (world[0] - p.position[0]) * along[0] + (world[1] - p.position[1]) * along[1];
                if (!(std::fabs(t) > kDirectionTolerance)) continue;
                dir[0] = t > 0 ? along[0] : -along[0];
                dir[1] = t > 0 ? along[1] : -along[1];
                break;
            }
            // The break above leaves the inner loop only; this ends the outer one.
            asking = false;
        }
    }
    EDT_place_Rotation(p.detail, dir, cs);
    return 0;
}

// Step 8: the instance or the copies, pending. 0, 100 the store is full,
// 1 nothing could be stored.
Status storePlacement(const Placing& p, const double placement[5], ElementHandle& instance) {
    // Starts empty and stays so for copies; showPlaced and placeLoop use it in mode 0 alone.
    instance = ElementHandle{};
    std::int16_t drawn = 0;
    if (p.mode == 0) {
        Status err = 0;
        EDT_place_StoreInstance(p.detail, p.style, placement, instance, err);
        if (err == 0) DSP_draw_Element(5, 0, instance, drawn);
        return err;
    }
    MS_model_SelectWork();
    const double identity[5] = {0, 0, 1, 0, 1};
    Status result = 0;
    // A full store stops the copying and is reported, leaving the copies made so far pending for
    // the caller to roll back. Other refusals skip that element.
    for (const ElementHandle& e : elementsOf(p.detail)) {
        ElementHandle copy;
        Status st = 0;
        MS_model_SelectWork();
        EDT_detail_CopyElement(identity, placement, 0, e, copy, st);
        if (st == status::noRoom) {
            result = st;
            break;
        }
    }
    MS_model_SelectWork();
    ElementHandle none;
    std::int16_t number = 0;
    Status st = 0;
    MS_xfer_RenumberTable(0, none, number, st);
    // After a full store nothing is drawn, as the caller takes the copies back at once.
    if (result == 0) DSP_draw_Element(3, 0, {}, drawn);
    return result;
}

// Hides (shown 0) or shows again what the confirmation waits on.
void showPlaced(const Placing& p, const ElementHandle& instance, int shown) {
    // An instance changes its shown flag and use count along with its picture. Copies are only
    // erased or drawn and stay pending until the commit or rollback.
    if (p.mode == 0) {
        EDT_place_ShowInstance(instance, shown);
        return;
    }
    std::int16_t drawn = 0;
    DSP_draw_Element(3, shown != 0 ? 0 : 1, {}, drawn);
}

// Steps 4 to 10: placements of the detail until a key or a command.
std::int16_t placeLoop(Placing& p) {
    // Inside a detail the choice comes first even when one is preset, because the preset detail
    // might contain the open one and only chooseDetail tests for that.
    if (p.inDetail) {
        const std::int16_t cls = chooseDetail(p);
        if (cls != 0) return cls;
    } else if (p.detail.number == 0) {
        SES_msg_Show(kMsgNoDetail);
        return 0;
    }
    std::int16_t pending = 0;
    for (;;) {
        const std::int16_t got = readPosition(p, pending);
        pending = 0;
        // No data at the position prompt means another detail is wanted; afterwards the position
        // is asked for again.
        if (got == EV_NODATA) {
            const std::int16_t cls = chooseDetail(p);
            if (cls != 0) return cls;
            continue;
        }
        if (got != 0) return got;
        if (!p.inDetail && p.mode == 0 && EDT_place_CheckDetail(p.detail) == kPlaceTooDeep) {
            SES_msg_Show(kMsgTooDeep);
            return 0;
        }
        double cs[2] = {1, 0};
        const std::int16_t turned = readDirection(p, cs);
        if (turned != 0) return turned;
        // Inside a detail the copies or instance keep scale 1. Elsewhere the container's scale
        // applies, and a zero or non-finite scale is replaced by 1.
        const double scale = p.inDetail ? 1.0 : p.container[4];
        const double placement[5] = {p.position[0], p.position[1], cs[0], cs[1],
                                     std::isfinite(scale) && scale != 0 ? scale : 1.0};
        ElementHandle instance;
        const Status stored = storePlacement(p, placement, instance);
        if (stored == status::noRoom) {
            // The rollback must come before the message and the wait, so that no partial placement
            // is left pending while the operator reads it.
            MS_cont_CommitOrRollback(0);
            SES_msg_Show(kMsgStoreFull);
            return edtcurve::Wait(kMask6);
        }
        if (stored != 0) return 0;
        // Step 9: the confirmation.
        for (;;) {
            // No data switches the placement between shown and taken back. Another event settles
            // it, committing when shown and rolling back when taken back; unless it is a key or
            // command, it then serves as the input for the next position.
            SES_msg_ClearLine(2);
            SES_msg_Show(kMsgPlaced);
            if (!p.inDetail) DSP_view_ShowSheetInfo();
            std::int16_t cls = edtcurve::Wait(kMaskAll);
            if (cls != EV_NODATA) {
                // Committed before the event is looked at, so leaving by a key or command keeps
                // the placement.
                MS_cont_CommitOrRollback(1);
                if (cls == EV_FKEY || cls == EV_COMMAND) return cls;
                pending = cls;
                break;
            }
            showPlaced(p, instance, 0);
            SES_msg_Show(kMsgTakenBack);
            cls = edtcurve::Wait(kMaskAll);
            if (cls == EV_NODATA) {
                showPlaced(p, instance, 1);
                continue;
            }
            // The hidden instance goes: its use is counted again first, as
            // the store's removal counts one off.
            if (p.mode == 0 && instance.number != 0) MS_elem_AdjustUseCount(instance, 1);
            MS_cont_CommitOrRollback(0);
            if (cls == EV_FKEY || cls == EV_COMMAND) return cls;
            pending = cls;
            break;
        }
    }
}

}  // namespace

// Prepares the placing state and then either runs placeLoop directly (mode not 0) or drives it
// from the style and placement menus. What is still pending at the end is committed, and the
// chosen index is kept for the next run.
void EDT_place_Details(std::int16_t& event, int mode) {
    event = 0;
    std::int16_t last = 0;
    ElementHandle lastDetail;
    // Without a detail of its own the work model may still show instances
    // of other drawings' details when every display-list entry takes
    // changes: the menus stay, with the explosion offered.
    const bool haveDetail = LastDetail(last, lastDetail);
    if (!haveDetail && (mode != 0 || DSP_dlist_GetMode() != 2)) {
        SES_msg_Show(kMsgNoDetail);
        return;
    }
    Placing p;
    p.mode = mode;
    std::int16_t isSub = 0;
    MS_cont_GetPlacement(isSub, p.container);
    p.inDetail = isSub != 0;
    if (haveDetail) {
        const DetailState& s = DETAILSTATE;
        // The current detail's number is preferred, then the index chosen last, then the last
        // entry; a number outside 1 to last is passed over. With last = 5, number 0 and an earlier
        // choice of 7, the result is 5.
        p.index = s.number >= 1 && s.number <= last ? s.number
                  : g_lastChosen >= 1 && g_lastChosen <= last ? g_lastChosen
                                                              : last;
        if (!listed(p.index, p.detail)) {
            p.index = last;
            p.detail = lastDetail;
        }
    }

    if (mode != 0) {
        event = placeLoop(p);
    } else {
        // Row 1 places, row 2 explodes and row 3 leaves with event 0. Without a detail to place,
        // the run starts at the explosion.
        std::int16_t placeRow = haveDetail ? 1 : 2;
        // A row 1 to 4 of the style menu to show, and whether the display
        // shows only the instances of one style.
        std::int16_t showRow = 0;
        bool partial = false;
        // The placement menus take the place of the command's menu.
        SES_msg_Erase(kMenuCommand);
        SES_msg_Erase(DetailMenuNumber());
        for (;;) {
            if (showRow != 0) {
                // Show rows 1 to 4 become styles 0 to 3, where 0 shows every style.
                EDT_place_ShowStyle(static_cast<std::int16_t>(showRow - 1));
                partial = true;
                SES_msg_ShowOnLine(kMenuStyle, showRow);
                // Cleared at once, so that the next round goes back to placing unless another show
                // row is chosen.
                showRow = 0;
                event = edtcurve::Wait(kMask5_6);
            } else {
                if (partial) {
                    // Every instance is shown again before a placement row runs.
                    EDT_place_RedrawContainer();
                    partial = false;
                }
                SES_msg_ShowOnLine(kMenuStyle, static_cast<std::int16_t>(p.style + 6));
                SES_msg_ShowOnLine(kMenuPlace, placeRow);
                if (placeRow == 2) {
                    event = EDT_detail_Explode(kSection);
                } else if (placeRow == 3) {
                    event = 0;
                    break;
                } else if (!haveDetail) {
                    // Nothing to place: the menus wait for another row.
                    SES_msg_Show(kMsgNoDetail);
                    event = edtcurve::Wait(kMask5_6);
                } else {
                    event = placeLoop(p);
                }
            }
            // The menus go on only after a function key; another event ends them and is handed to
            // the caller.
            if (event != EV_FKEY) break;
            std::int16_t group = 0, number = 0;
            edtcurve::LastKey(group, number);
            if (group == kMenuStyle && number >= 1 && number <= 4) {
                showRow = number;
                continue;
            }
            if (group == kMenuStyle && number >= 6 && number <= 9) {
                // The reverse of the + 6 used for the menu display: row 8 sets style 2. Choosing a
                // style also returns to placing.
                p.style = static_cast<std::int16_t>(number - 6);
                placeRow = 1;
                continue;
            }
            if (group == kMenuPlace && number >= 1 && number <= 3) {
                placeRow = number;
                continue;
            }
            // A key that belongs to neither menu ends the loop, with event still reporting it.
            break;
        }
        SES_msg_Erase(kMenuStyle);
        SES_msg_Erase(kMenuPlace);
    }
    MS_cont_CommitOrRollback(1);
    // With no detail listed, last is 0 and the remembered index stays as it was.
    if (p.index >= 1 && p.index <= last) g_lastChosen = p.index;
    SES_msg_ClearLine(2);
}

// --- The explosion dialogue ----------------------------------------------------------------

namespace {

constexpr std::int16_t kExplodeSection = 24;
constexpr std::int16_t kMsgChosen = 16, kMsgExploded = 17, kMsgUndone = 18, kMsgOutside = 19;
constexpr std::int16_t kMsgNoneChosen = 20, kMsgNoInstance = 21, kMsgExplodeFull = 22, kMsgPickInstances = 31;
constexpr std::int16_t kMsgNotWork = 244;
// Bits 14, 13, 11, 10 and 9: classes 1, 2, 4, 5 and 6, without class 3.
constexpr std::uint16_t kMaskExplode = 0x6E00;

// Makes the container that owns h current when no detail is open.
void toOwner(const ElementHandle& h, bool inDetail) {
    // Single-container commits and rollbacks work on the current container, so this runs before
    // those of each instance. With a detail open, that detail is already the container concerned.
    MS_model_Select(h.model);
    if (inDetail) return;
    const std::uint16_t owner = MS_dir_ReadWord(dirent::ownerWord(h.number));
    MS_cont_SetCurrent({h.model, owner});
}

}  // namespace

// The dialogue alternates between two states. With exploded false, chosen lists the marked
// instances and no data explodes them. With exploded true, it lists hidden instances whose copies
// are pending: no data undoes them, while a new pick or leaving makes them permanent. Returns the
// event class that ended it.
std::int16_t EDT_detail_Explode(std::int16_t section) {
    MS_model_SelectWork();
    const int work = CURMODEL.currentRow;
    std::int16_t isSub = 0;
    ElementHandle start;
    MS_cont_GetCurrent(isSub, start);
    const bool inDetail = isSub != 0;
    std::vector<ElementHandle> chosen;
    // The selection is read into a list of its own first, because the loop body removes elements
    // from the selection. Each search resumes from the last element found, and the bound limits
    // the number of steps.
    for (const ElementHandle& h : [] {
             std::vector<ElementHandle> out;
             ElementHandle restart{}, h{};
             for (std::int32_t step = 0; step < kSelectionWords; ++step) {
                 MS_sel_NextSelected(restart, h);
                 if (h.number == 0) break;
                 out.push_back(h);
                 restart = h;
             }
             return out;
         }()) {
        // Only instances of the work model are exploded here.
        if (h.model == work && detailOf(h).number != 0 && shownFlag(h) != 0) {
            // Accepted instances stay selected and are marked; the others leave the selection, so
            // that it agrees with chosen.
            MS_elem_SetMarkFlag(2, h);
            chosen.push_back(h);
        } else {
            MS_sel_RemoveElement(h);
        }
    }
    MS_model_SelectWork();
    // Saves the scan state; the matching restore stands near the end, so each way out of the loop
    // must pass it.
    MS_scan_PushPop(1);
    MS_scan_SetClasses(6, 0, 0, 0, 0, 0, 0, 0, inDetail ? 0 : 1);

    bool exploded = false;
    std::int16_t shown = chosen.empty() ? kMsgPickInstances : kMsgChosen;
    std::int16_t old = 0;
    std::int16_t cls = 0;
    auto finish = [&] {
        for (const ElementHandle& h : chosen) {
            toOwner(h, inDetail);
            EDT_detail_FinishExplode(h);
        }
        chosen.clear();
        MS_sel_ClearSelection();
        exploded = false;
    };
    for (;;) {
        SES_msg_ClearLine(3);
        SES_msg_SelectSection(kExplodeSection, old);
        SES_msg_Show(shown);
        cls = edtcurve::Wait(kMaskExplode);
        if (cls == EV_FKEY || cls == EV_COMMAND) break;
        if (cls == EV_LOCATOR) {
            const edtcurve::Located l = edtcurve::Locate();
            if (l.type != etype::instance || detailOf(l.h).number == 0) {
                SES_msg_Show(kMsgNoInstance);
                continue;
            }
            if (l.h.model != work) {
                SES_msg_Show(kMsgNotWork);
                continue;
            }
            // The earlier explosion is made permanent before the new pick is entered. Otherwise
            // chosen would mix hidden instances with shown ones.
            if (exploded) finish();
            // Picking a chosen instance again drops it. Mark, selection and chosen are changed
            // together in both branches.
            const auto at = std::find(chosen.begin(), chosen.end(), l.h);
            if (at != chosen.end()) {
                MS_elem_SetMarkFlag(1, l.h);
                MS_sel_RemoveElement(l.h);
                chosen.erase(at);
            } else {
                MS_elem_SetMarkFlag(2, l.h);
                MS_sel_AddElement(l.h);
                chosen.push_back(l.h);
            }
            shown = chosen.empty() ? kMsgPickInstances : kMsgChosen;
            continue;
        }
        if (cls != EV_NODATA) continue;
        if (exploded) {
            // Undo: the copies go, the instances are shown and chosen again.
            for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
                // Each instance's container is made current first, or the rollback would act on
                // the wrong one.
                toOwner(*it, inDetail);
                EDT_detail_UndoExplode(*it);
                MS_elem_SetMarkFlag(2, *it);
            }
            exploded = false;
            shown = kMsgUndone;
            continue;
        }
        if (chosen.empty()) {
            SES_msg_Show(kMsgNoneChosen);
            continue;
        }
        if (inDetail && std::any_of(chosen.begin(), chosen.end(), [&](const ElementHandle& h) {
                // With a detail open, an instance owned by a deeper container is refused as a
                // group check, before any instance is changed; explodeOne would turn it down
                // halfway through.
                return MS_dir_ReadWord(dirent::ownerWord(h.number)) != start.number;
            })) {
            SES_msg_Show(kMsgOutside);
            continue;
        }
        // All containers are committed in a loop of their own. A commit between two explosions in
        // the same container would put the first one's copies beyond undo.
        for (const ElementHandle& h : chosen) {
            toOwner(h, inDetail);
            MS_cont_CommitOrRollbackOne(1);
        }
        // Counts the finished explosions; after an error it is also the index of the instance that
        // failed.
        std::size_t done = 0;
        Status err = 0;
        for (; done < chosen.size(); ++done) {
            toOwner(chosen[done], inDetail);
            explodeOne(chosen[done], false, err);
            if (err != 0) break;
        }
        if (err == status::noRoom) {
            // explodeOne took back its own copies (and what was pending in
            // its container); the instances before it are shown again.
            for (std::size_t k = done; k-- > 0;) {
                toOwner(chosen[k], inDetail);
                EDT_detail_UndoExplode(chosen[k]);
                MS_elem_SetMarkFlag(2, chosen[k]);
            }
            SES_msg_Show(kMsgExplodeFull);
            shown = kMsgChosen;
            continue;
        }
        // After an error other than a full store, the instances before it stay exploded. Those
        // left over in chosen are still shown, so the finishing and undo calls pass over them.
        exploded = done > 0;
        shown = exploded ? kMsgExploded : kMsgChosen;
    }
    // Leaving confirms the explosion. finish empties chosen, so the loop after it removes marks
    // only from instances that were chosen but not exploded.
    if (exploded) finish();
    for (const ElementHandle& h : chosen) MS_elem_SetMarkFlag(1, h);
    MS_sel_ClearSelection();
    MS_model_SelectWork();
    // toOwner may have moved to other containers, so the one that was current at the start is set
    // again before the last commit.
    if (!inDetail && start.number != 0) MS_cont_SetCurrent(start);
    MS_cont_CommitOrRollbackOne(1);
    MS_scan_PushPop(2);
    SES_msg_SelectSection(section, old);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    return cls;
}
