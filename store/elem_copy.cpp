// store/elem_copy.cpp — copying single elements, curves with their defining elements, picked
// items and listed containers.
#include "store/elem_copy.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "defaults/record.h"
#include "store/attr.h"
#include "store/blk.h"
#include "store/cont.h"
#include "store/curve.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/geom.h"
#include "store/item.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/ref.h"
#include "store/root.h"
#include "store/scan.h"
#include "store/elem_sec.h"
#include "store/size.h"
#include "store/xfer.h"

CopyList COPYLIST;

namespace {

// A curve's defining points follow it when the placements' scales differ
// from ratio 1 by more than this.
constexpr double kScaleRatioTolerance = 1e-6;
constexpr int kRasterNumberDword = 10;

struct Remembered {
    ElementHandle h{};
    std::int16_t value = 0;
};
Remembered remembered;

bool definedCurve(std::int16_t type, std::int16_t subtype) {
    return type == etype::conic && (subtype == 0 || subtype == 1 || subtype == 4);
}

}  // namespace

void MS_elem_DuplicateElement(const ElementHandle& h, std::uint16_t& serial, ElementHandle& hNew, Status& err) {
    hNew = ElementHandle{};
    MS_elem_CheckHandle(h, err);
    if (err != 0) return;
    std::int16_t rec[kAttributeWords] = {}, len = 0;
    MS_attr_GetAttributes(h, rec, len);
    const std::int16_t type = rec[0];
    std::int16_t subtype = rec[1];
    const bool linked = type == etype::instance || (type == etype::composite && (subtype == 0 || subtype == 1));
    if (linked && h.model != MS_model_GetWorkRow()) {
        err = 1;
        return;
    }
    if (type == etype::point) subtype = 0;
    std::vector<std::uint32_t> data(static_cast<std::size_t>(std::max<std::int16_t>(len, 0)));
    if (len > 0 && MS_elem_ReadData(h, len, 0, data.data()) != 0) {
        err = 1;
        return;
    }
    std::int16_t code = 0;
    float explicitValue = 0.0f;
    const bool hasExplicit = rec[3] > kExplicitValueCode;
    if (hasExplicit && MS_attr_GetExplicitValue(h, code, explicitValue) != 0) {
        err = 1;
        return;
    }
    std::int16_t sizeCode = 0, index = 0, entry = 0;
    float sizeValue = 0.0f;
    MS_elem_GetSizeValue(h, sizeCode, index, entry, sizeValue);

    // A raster image gets a block and an image number of its own: the block
    // is copied whole and keeps the source's data length.
    std::int16_t newBlock = -1;
    std::int32_t blockSize = 0;
    if (type == etype::raster && ExchangeMode == 0 && len > kRasterBlockDword) {
        const std::int16_t block = MS_file_ImageBlockOf(data[kRasterBlockDword]);
        blockSize = MS_blk_Size(block);
        char number[2] = {};
        if (blockSize > 0) newBlock = MS_blk_Allocate(blockSize);
        if (newBlock < 0 || MS_blk_CopyBlock(newBlock, block, blockSize) != 0 ||
            MS_file_AllocateImageNumber(MS_model_GetWorkRow(), number) != 0) {
            if (newBlock >= 0) MS_blk_Free(newBlock);
            err = -1;
            return;
        }
        // The payload keeps the units digit in byte 0 and the tens digit in byte 1.
        data[kRasterNumberDword] = (data[kRasterNumberDword] & 0xFFFF0000u) |
                                   static_cast<std::uint8_t>(number[1]) |
                                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(number[0])) << 8;
    }

    ElementSpec spec = {type, subtype, rec[2], rec[3] > kExplicitValueCode ? std::int16_t{0} : rec[3],
                        rec[4] == 100 ? std::int16_t{0} : rec[4], rec[5], rec[6], rec[7]};
    if (definedCurve(type, subtype) && len > 0) data.back() = 0;
    MS_elem_SuspendStoreDefaults(1, 4);
    MS_elem_StoreElement(spec, len, data.data(), serial, hNew, err);
    MS_elem_SuspendStoreDefaults(0, 4);
    if (err != 0) {
        if (newBlock >= 0) MS_blk_Free(newBlock);
        err = err == status::noRoom ? status::noRoom : err;
        return;
    }
    if (newBlock >= 0) {
        const auto length = len > kRasterLengthDword ? static_cast<std::int32_t>(data[kRasterLengthDword]) : blockSize;
        MS_file_AttachImageBlock(hNew, newBlock, length > 0 && length <= blockSize ? length : blockSize);
    }
    if (rec[3] == 0 || rec[3] > kExplicitValueCode) {
        std::int16_t now[kAttributeWords] = {}, nlen = 0;
        MS_attr_GetAttributes(hNew, now, nlen);
        now[6] = rec[6];
        now[7] = rec[7];
        MS_attr_PackDirectoryEntry(hNew, now);
    }
    if (type == etype::instance) {
        std::uint16_t def = 0;
        MS_elem_ReadWords(hNew, 1, 11, &def);
        MS_elem_AdjustUseCount({hNew.model, def}, 1);
    } else if (linked) {
        MS_elem_AdjustContainerCount(hNew, 1);
    } else if (type == etype::areaFill && len > 0) {
        Status pe = 0;
        MS_hatch_CountPatternUse(static_cast<std::int16_t>(data[0] & 0xFFFF), pe);  // a missing pattern is no failure
    }
    Status le = 0;
    MS_ref_CopyLinkList(h, hNew, le);
    if (hasExplicit && MS_elem_SetSecondaryValue(hNew, code, explicitValue) != 0) err = 1;
    if (sizeCode == 100 && MS_elem_SetSizeValue(hNew, 100, sizeValue, 0) != 0) err = 1;
}

void MS_elem_DuplicateWithDefinitions(const ElementHandle& h, std::uint16_t& serial, ElementHandle& hNew,
                                      Status& err) {
    hNew = ElementHandle{};
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    if (type == etype::spline && subtype == 2) {
        err = 0;
        return;
    }
    MS_elem_DuplicateElement(h, serial, hNew, err);
    if (err != 0 || !definedCurve(type, subtype) || len <= 0) return;
    std::uint32_t link = 0;
    MS_elem_ReadData(h, 1, len - 1, &link);
    const std::uint16_t n = link & 0xFFFF, list = static_cast<std::uint16_t>(link >> 16);
    if (n == 0 || list == 0) return;
    std::vector<std::uint16_t> defs(n);
    if (MS_elem_ReadWords({h.model, list}, n, 1, defs.data()) != 0) return;  // word 0 is the count
    for (std::uint16_t d : defs) {
        ElementHandle copy;
        std::uint16_t s = 0;
        MS_elem_DuplicateElement({h.model, d}, s, copy, err);
        if (err != 0) return;
        MS_elem_WriteDataWords0(copy, 1, 10, &hNew.number);
        MS_curve_AddDependent(copy, err);
        if (err != 0) {
            Status gone = 0;
            MS_elem_DeleteElement(copy, gone);
            return;
        }
    }
}

void MS_elem_TransformWithDefiners(const double from[5], const double to[5], const ElementHandle& h) {
    MS_geom_TransformElement(from, to, h);
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    if (!definedCurve(type, subtype) || len <= 0 || from[4] == 0.0) return;
    if (std::fabs(to[4] / from[4] - 1.0) <= kScaleRatioTolerance) return;
    std::uint32_t link = 0;
    MS_elem_ReadData(h, 1, len - 1, &link);
    const std::uint16_t n = link & 0xFFFF, list = static_cast<std::uint16_t>(link >> 16);
    if (n == 0 || list == 0) return;
    std::vector<std::uint16_t> defs(n);
    if (MS_elem_ReadWords({h.model, list}, n, 1, defs.data()) != 0) return;  // word 0 is the count
    for (std::uint16_t d : defs) MS_geom_TransformElement(from, to, {h.model, d});
}

namespace {

// The numbered items that refer to h (its back-references of type 3012)
// take copy as a member through the item-number map.
void mapReferringItems(const ElementHandle& h, const ElementHandle& copy) {
    const int refs = MS_ref_CountBackReferences(h);
    for (int i = 0; i < refs; ++i) {
        ElementHandle r[1];
        MS_ref_ReadBackReferences(h, 1, i, r);
        if (r[0].number == 0) continue;
        std::int16_t t = 0, s = 0, f = 0, len = 0;
        MS_elem_GetType(r[0], t, s, f, len);
        if (t != etype::numberedItem) continue;
        std::int16_t number = 0;
        Status e = 0;
        ElementHandle item = r[0];
        MS_item_NumberOp(kItemNumberOf, item, number, e);
        if (e != 0) continue;
        ElementHandle member = copy;
        MS_xfer_RenumberTable(3, member, number, e);
    }
}

void copyItem(const double from[5], const double to[5], const ElementHandle& h, ElementHandle& hNew, Status& err);

}  // namespace

void MS_item_CopyItem(const double from[5], const double to[5], const ElementHandle& h, ElementHandle& hNew,
                      Status& err) {
    copyItem(from, to, h, hNew, err);
    const int row = CURMODEL.currentRow;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    if (err != 0 || hNew.number == 0 || type == etype::numberedItem) return;
    // Items that refer to the source, or to the splines defining a copied
    // curve, now refer to the copy as well.
    mapReferringItems(h, hNew);
    for (int k = 1; type == etype::conic && k < 32767; ++k) {
        ElementHandle spline;
        MS_memb_GetConnectedChain(h, k, spline);
        if (spline.number == 0) break;
        mapReferringItems(spline, hNew);
    }
    MS_model_Select(row);
}

namespace {

void copyItem(const double from[5], const double to[5], const ElementHandle& h, ElementHandle& hNew, Status& err) {
    hNew = ElementHandle{};
    MS_elem_CheckHandle(h, err);
    if (err != 0) return;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    if (type == etype::numberedItem) {
        // Numbered items are not copied: the target's item for the same
        // number stands for it (made once per copy).
        ElementHandle item = h;
        std::int16_t number = 0;
        MS_xfer_RenumberTable(2, item, number, err);
        if (err == 0) hNew = item;
        return;
    }
    ElementHandle owner;
    std::int16_t ownerType[2] = {};
    if ((type == etype::spline && subtype == 2) || MS_ref_GetFirstDimension(h, owner, ownerType) != 0) {
        err = 0;
        return;
    }
    std::uint16_t serial = 0;
    if (!MS_elem_IsTypeInClass(2, type)) {
        MS_elem_DuplicateWithDefinitions(h, serial, hNew, err);
        if (err == 0 && hNew.number != 0) MS_elem_TransformWithDefiners(from, to, hNew);
        return;
    }
    // A composite or annotation: an empty one of the same kind takes the
    // members' copies in the source order.
    std::int16_t rec[kAttributeWords] = {}, alen = 0;
    MS_attr_GetAttributes(h, rec, alen);
    MS_elem_StoreEmptyElement(type, subtype, 0, serial, hNew, err);
    if (err != 0) return;
    std::int16_t now[kAttributeWords] = {}, nlen = 0;
    MS_attr_GetAttributes(hNew, now, nlen);
    for (int w : {2, 3, 4, 5, 6, 7}) now[w] = rec[w];
    MS_attr_PackDirectoryEntry(hNew, now);
    Status le = 0;
    MS_ref_CopyLinkList(h, hNew, le);
    std::vector<ElementHandle> members;
    for (int i = 0; i < 32767; ++i) {
        ElementHandle m[1];
        MS_memb_ReadMemberHandles(h, 1, i, m);
        if (m[0].model == 0 && m[0].number == 0) break;
        if (m[0].number == 0) continue;
        std::int16_t mt = 0, ms = 0, mf = 0, ml = 0;
        MS_elem_GetType(m[0], mt, ms, mf, ml);
        ElementHandle copy;
        std::uint16_t s = 0;
        if (mt == etype::spline && ms == 2) {
            std::uint16_t w11 = 0;
            MS_elem_ReadWords(m[0], 1, 11, &w11);
            if (w11 != 0) members.push_back({hNew.model, w11});
            const std::uint16_t zero = 0;
            MS_elem_WriteDataWords0(m[0], 1, 11, &zero);
            continue;
        }
        MS_elem_DuplicateElement(m[0], s, copy, err);
        if (err != 0) return;
        MS_geom_TransformElement(from, to, copy);
        members.push_back(copy);
    }
    members.push_back(ElementHandle{});
    MS_memb_SetMembers(hNew, static_cast<int>(members.size()) - 1, 0, members.data(), err);
    if (err == 0) MS_geom_TransformElement(from, to, hNew);
}

}  // namespace

void MS_model_ResetCopy() {
    remembered = Remembered{};
    COPYLIST = CopyList{};
}

Status MS_model_CopyElements(int mode, std::int16_t value, const ElementHandle& h) {
    if (mode == 1) {
        remembered.h = h;
        remembered.value = value;
        return 0;
    }
    if (mode == 2 && remembered.h.number == 0) return 0;
    Status err = 0;
    MS_xfer_Begin(1, err);
    if (err != 0) return err;
    const int row = CURMODEL.currentRow;
    const std::uint16_t previous = CURMODEL.header.subContainer;
    for (int i = 0; i < COPYLIST.count && i < kCopyListContainers && err == 0; ++i) {
        const ElementHandle c{static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(COPYLIST.numbers[i])};
        std::int16_t k = MS_xfer_Collections();
        MS_xfer_Control(1, k);
        MS_model_Select(row);
        MS_cont_SetOpenSub(c.number == remembered.h.number ? remembered.value : 1, c);
        MS_xfer_CopyElementTree(1, c, 0, err);
        char name[8] = {};
        Status ne = 0;
        MS_elem_GetContainerName(c, name, ne);
        std::memcpy(COPYLIST.names[i], name, 8);
        COPYLIST.names[i][8] = 0;
    }
    MS_model_Select(row);
    CURMODEL.header.subContainer = previous;
    Status fl = 0;
    MS_xfer_FlushBuffers(1, fl);
    remembered.h = ElementHandle{};
    return err != 0 ? err : fl;
}

void MS_xfer_InsertDetail(const ElementHandle& h, const double from[5], const double to[5], ElementHandle& hNew,
                          ContainerMapRow map[], int mapCapacity, std::int16_t& mapCount, Status& err) {
    hNew = ElementHandle{};
    MS_elem_CheckHandle(h, err);
    if (err != 0) return;
    std::int16_t rec[kAttributeWords] = {}, len = 0;
    MS_attr_GetAttributes(h, rec, len);
    if (rec[0] != etype::instance || len < 6) {
        err = 1;
        return;
    }
    std::uint32_t payload[6] = {};
    MS_elem_ReadData(h, 6, 0, payload);
    const std::uint16_t q = static_cast<std::uint16_t>(payload[5] >> 16);  // payload word 11
    const int work = MS_model_GetWorkRow();
    std::uint16_t target = 0;
    for (int i = 0; i < mapCount; ++i)
        if (map[i].sourceModel == h.model && map[i].sourceContainer == q) target = map[i].targetContainer;
    if (target == 0) {
        if (mapCount >= mapCapacity) {
            err = 1;
            return;
        }
        // The defining container's elements, collected before anything is stored.
        MS_model_Select(h.model);
        const std::uint16_t sourceSub = CURMODEL.header.subContainer;
        std::vector<ElementHandle> inside;
        {
            const ScanStateGuard keep;
            MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, 0);
            CURMODEL.header.subContainer = q;
            ++MS_cont_WalkDepth;
            ElementHandle at, next;
            std::int64_t steps = MS_cont_WalkStepLimit();
            for (MS_cont_NextElement({}, next); next.number != 0 && steps-- > 0; MS_cont_NextElement(at, next)) {
                at = next;
                inside.push_back(at);
            }
            --MS_cont_WalkDepth;
            CURMODEL.header.subContainer = sourceSub;
        }
        MS_model_SelectWork();
        ModelHeader& hd = CURMODEL.header;
        const std::uint16_t workSub = hd.subContainer;
        if (h.model == work) {
            target = q;
        } else {
            const int limit = DEFAULTS.mainframe_compat != 0 ? kContainerLimitCompat : kContainerLimit;
            int named = 0;
            for (std::uint16_t n = MS_root_NextListedNumber(0); n != 0 && named < 65535; n = MS_root_NextListedNumber(n))
                ++named;
            if (MS_root_ContainerCount() + named >= limit) {
                err = 9;
                return;
            }
            char name[8];
            std::memcpy(name, MS_cont_PendingName, 8);
            ElementHandle made;
            std::int16_t slot = 0;
            Status cerr = 0;
            MS_elem_GetContainerName({h.model, q}, MS_cont_PendingName, cerr);
            MS_model_SelectWork();
            MS_elem_CreateNamedContainer(made, slot, err);
            std::memcpy(MS_cont_PendingName, name, 8);
            if (err != 0) return;
            target = made.number;
        }
        map[mapCount++] = {h.model, q, static_cast<std::uint16_t>(work), target};
        if (h.model != work) {
            hd.subContainer = target;
            const double same[5] = {from[0], from[1], from[2], from[3], from[4]};
            for (const ElementHandle& e : inside) {
                std::int16_t t = 0, s = 0, f = 0, l = 0;
                MS_elem_GetType(e, t, s, f, l);
                ElementHandle copy;
                Status ce = 0;
                if (t == etype::instance) MS_xfer_InsertDetail(e, same, same, copy, map, mapCapacity, mapCount, ce);
                else if ((t == etype::composite && s <= 1) || (t == 3018 && s == 5))
                    MS_xfer_CopyComposite(e, same, same, copy, ce);
                else MS_item_CopyItem(same, same, e, copy, ce);
                MS_model_SelectWork();
                CURMODEL.header.subContainer = target;
                if (ce == status::noRoom) {
                    CURMODEL.header.subContainer = workSub;
                    err = ce;
                    return;
                }
            }
        }
        MS_model_SelectWork();
        CURMODEL.header.subContainer = workSub;
    }
    MS_model_SelectWork();
    payload[5] = (payload[5] & 0xFFFFu) | static_cast<std::uint32_t>(target) << 16;
    ElementSpec spec = {etype::instance, rec[1], rec[2], rec[3] > kExplicitValueCode ? std::int16_t{0} : rec[3],
                        rec[4] == 100 ? std::int16_t{0} : rec[4], rec[5], rec[6], rec[7]};
    std::uint16_t serial = 0;
    MS_elem_SuspendStoreDefaults(1, 4);
    MS_elem_StoreElement(spec, 6, payload, serial, hNew, err);
    MS_elem_SuspendStoreDefaults(0, 4);
    if (err != 0) {
        err = status::noRoom;
        return;
    }
    MS_geom_TransformElement(from, to, hNew);
    if (rec[3] == 0) {
        std::int16_t now[kAttributeWords] = {}, nlen = 0;
        MS_attr_GetAttributes(hNew, now, nlen);
        now[6] = rec[6];
        now[7] = rec[7];
        MS_attr_PackDirectoryEntry(hNew, now);
    }
    MS_elem_AdjustUseCount({hNew.model, target}, 1);
    Status le = 0;
    MS_ref_CopyLinkList(h, hNew, le);
}
