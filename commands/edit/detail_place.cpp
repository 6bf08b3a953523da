#include "commands/edit/detail_place.h"

#include <bit>
#include <cmath>
#include <vector>

#include "display/draw.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/model.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/xfer.h"

namespace pl = ms::payload;

namespace {

constexpr int kOriginWord = 24;
constexpr int kSecondPointWord = 25;
constexpr int kDetailRecordDwords = 15;
constexpr int kInstanceDwords = 6;
constexpr std::int16_t kLastStyle = 3;
// Attribute record words: subtype, shown flag, style.
constexpr int kShownWord = 2;
constexpr int kStyleWord = 3;
// The trees MS_elem_CollectTree hands back are cut at this many containers.
constexpr int kTreeCapacity = 256;

bool isDetailOf(const ElementHandle& d, int row) {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(d, type, subtype, flag, len);
    return d.model == row && type == 3007 && len + 1 >= kDetailRecordDwords;
}

std::uint16_t readWord(const ElementHandle& h, int w) {
    std::uint16_t v = 0;
    MS_elem_ReadWords(h, 1, w, &v);
    return v;
}

// A live point's coordinates.
bool pointAt(const ElementHandle& h, double p[2]) {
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
    if (type != etype::instance || len < kInstanceDwords) return {};
    const ElementHandle d{h.model, readWord(h, 11)};
    return isDetailOf(d, h.model) ? d : ElementHandle{};
}

int shownFlag(const ElementHandle& h) {
    std::int16_t rec[10] = {}, len = 0;
    MS_attr_GetAttributes10(h, rec, len);
    return rec[kShownWord];
}

void setShown(const ElementHandle& h, int shown) {
    std::int16_t rec[10] = {}, len = 0;
    MS_attr_GetAttributes10(h, rec, len);
    rec[kShownWord] = static_cast<std::int16_t>(shown);
    MS_attr_SetElementAttributes(h, rec);
}

void draw(int op, const ElementHandle& h) {
    std::int16_t drawn = 0;
    DSP_draw_Element(5, op, h, drawn);
}

// The elements of detail d on chain classes 1 to 7, collected with d open
// as the sub-container; the open sub-container of the caller comes back.
std::vector<ElementHandle> elementsOf(const ElementHandle& d) {
    std::vector<ElementHandle> out;
    if (MS_model_Select(d.model) != 0) return out;
    const std::uint16_t previous = CURMODEL.header.subContainer;
    CURMODEL.header.subContainer = d.number;
    {
        const ScanStateGuard keep;
        MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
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
        return d.number == target.number ? kPlaceIntoOwnTree : kPlaceAllowed;
    }
    return depth > kDetailNestingLimit ? kPlaceTooDeep : kPlaceAllowed;
}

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
    const double want[2] = {l > 0 ? dir[0] / l : own[0], l > 0 ? dir[1] / l : own[1]};
    // The turn from own to want: cos = own . want, sin = own x want.
    const double c = own[0] * want[0] + own[1] * want[1];
    const double sn = own[0] * want[1] - own[1] * want[0];
    const double r = std::hypot(c, sn);
    cs[0] = r > 0 ? c / r : 1;
    cs[1] = r > 0 ? sn / r : 0;
}

void EDT_place_StoreInstance(const ElementHandle& d, std::int16_t style, const double placement[5],
                             ElementHandle& h, Status& err) {
    h = ElementHandle{};
    err = 1;
    if (style < 0 || style > kLastStyle || MS_model_SelectWork() != 0 || !isDetailOf(d, CURMODEL.currentRow)) return;
    std::uint32_t payload[kInstanceDwords] = {};
    for (int i = 0; i < 5; ++i) {
        const auto v = static_cast<float>(placement[i]);
        if (!std::isfinite(v)) return;
        payload[i] = std::bit_cast<std::uint32_t>(v);
    }
    payload[5] = std::uint32_t{d.number} << 16;
    std::int16_t spec[8] = {etype::instance, 0, 1, style, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    MS_elem_StoreElement(spec, kInstanceDwords, payload, serial, h, err);
    if (err != 0) {
        h = ElementHandle{};
        return;
    }
    // The store's defaults may have given the style byte another value.
    MS_dir_WriteByte(dirent::styleByte(h.number), static_cast<std::uint8_t>(style));
    MS_elem_AdjustUseCount(h, 1);
}

void EDT_place_ShowInstance(const ElementHandle& h, int shown) {
    if (detailOf(h).number == 0 || shownFlag(h) == (shown != 0 ? 1 : 0)) return;
    if (shown != 0) {
        setShown(h, 1);
        MS_elem_AdjustUseCount(h, 1);
        draw(0, h);
    } else {
        draw(1, h);
        setShown(h, 0);
        MS_elem_AdjustUseCount(h, -1);
    }
}

void EDT_detail_CopyElement(const double from[5], const double to[5], int apply_edit, const ElementHandle& h,
                            ElementHandle& h_new, Status& err) {
    (void)apply_edit;
    MS_item_CopyItem(from, to, h, h_new, err);
}

void EDT_detail_ExplodeInstance(const ElementHandle& h, Status& err) {
    err = 1;
    if (MS_model_SelectWork() != 0 || h.model != CURMODEL.currentRow) return;
    const ElementHandle d = detailOf(h);
    float reals[5];
    if (d.number == 0 || shownFlag(h) == 0 || !pl::readFinite(h, 0, 5, reals)) return;
    // The instance's own container takes the copies; inside an open detail
    // that is the detail.
    std::int16_t isSub = 0;
    ElementHandle current;
    MS_cont_GetCurrent(isSub, current);
    const std::uint16_t owner = MS_dir_ReadWord(dirent::ownerWord(h.number));
    if (isSub != 0 && owner != current.number) return;
    if (isSub == 0 && owner != current.number) MS_cont_SetCurrent({h.model, owner});
    MS_cont_GetCurrent(isSub, current);
    if (owner != current.number) return;
    MS_cont_CommitOrRollbackOne(1);

    draw(1, h);
    setShown(h, 0);
    MS_elem_SetMarkFlag(3, h);
    const double identity[5] = {0, 0, 1, 0, 1};
    const double to[5] = {reals[0], reals[1], reals[2], reals[3], reals[4]};
    for (const ElementHandle& e : elementsOf(d)) {
        ElementHandle copy;
        Status st = 0;
        EDT_detail_CopyElement(identity, to, 0, e, copy, st);
        if (st == status::noRoom) {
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
    DSP_draw_Element(3, 0, {}, drawn);
    err = 0;
}

void EDT_detail_UndoExplode(const ElementHandle& h) {
    if (detailOf(h).number == 0 || shownFlag(h) != 0 || MS_model_Select(h.model) != 0) return;
    std::int16_t drawn = 0;
    DSP_draw_Element(3, 1, {}, drawn);
    MS_cont_CommitOrRollbackOne(0);
    setShown(h, 1);
    draw(0, h);
}

void EDT_detail_FinishExplode(const ElementHandle& h) {
    if (detailOf(h).number == 0 || shownFlag(h) != 0 || MS_model_Select(h.model) != 0) return;
    Status st = 0;
    MS_elem_DeleteElement(h, st);
    MS_cont_CommitOrRollbackOne(1);
}
