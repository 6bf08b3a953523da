// store/ref.cpp — back-references and link lists: counting, reading and removing them, and
// updating dependents.
#include "store/ref.h"

#include <algorithm>

#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/item.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/rlist.h"
#include "store/services.h"
#include "store/store.h"
#include "store/sel.h"

void MS_ref_ReadBackReferences(const ElementHandle& h, int n, int start, ElementHandle out[]) {
    if (n <= 0) return;
    for (int i = 0; i < n; ++i) out[i] = ElementHandle{h.model, 0};
    if (h.number == 0 || MS_model_Select(h.model) != 0 || h.number >= CURMODEL.header.elementLimit) return;
    const auto r = static_cast<std::int32_t>(MS_dir_ReadDword(dirent::backRefDword(h.number)));
    if (r == 0 || start < 0) return;
    const int count = MS_heap_ReadWord(record::payloadWord(r, 0));
    const int room = 2 * (MS_heap_ReadWord(record::lengthWord(r)) - 1) - 1;
    for (int i = 0; i < n; ++i) {
        const int pos = start + i + 1;
        if (pos > count || pos > room) break;
        out[i].number = MS_heap_ReadWord(record::payloadWord(r, pos));
    }
}

int MS_ref_CountBackReferences(const ElementHandle& h) {
    if (h.number == 0 || MS_model_Select(h.model) != 0 || h.number >= CURMODEL.header.elementLimit) return 0;
    const auto r = static_cast<std::int32_t>(MS_dir_ReadDword(dirent::backRefDword(h.number)));
    if (r == 0) return 0;
    // A count beyond the record's room is not believed.
    const int room = 2 * (MS_heap_ReadWord(record::lengthWord(r)) - 1) - 1;
    return std::max(0, std::min<int>(MS_heap_ReadWord(record::payloadWord(r, 0)), room));
}

void MS_ref_UpdateDependents(const ElementHandle& h, int op) {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    if (MS_elem_IsTypeInClass(2, type) == 0) return;
    ElementHandle members[20];
    for (int start = 0; start < 32767; start += 20) {
        MS_memb_ReadMemberHandles(h, 20, start, members);
        // Past the end of the list every handle is empty; an empty slot
        // inside it still names the model.
        bool inList = false;
        for (const auto& m : members) {
            if (m.model == 0 && m.number == 0) continue;
            inList = true;
            if (m.number == 0) continue;
            std::int16_t was = 0;
            MS_sel_BitmapOp(op, m, was);
        }
        if (!inList) break;
    }
}

namespace {

// One level of the cascade: an annotation that lost its last member (or a
// numbered item left with its value record), whose own referrers are walked.
struct CascadeLevel {
    ElementHandle node;
    Status status = 0;
    int position = 0;  // referrers visited
    int count = 0;     // referrers when the level began
    int index = 1;     // list entry to look at next
};

constexpr int kCascadeLevels = 11;

std::int32_t backRefList(int n) { return static_cast<std::int32_t>(MS_dir_ReadDword(dirent::backRefDword(n))); }

}  // namespace

void MS_ref_RemoveReference(const ElementHandle& owner, const ElementHandle& h, Status& status) {
    status = 0;
    MS_memb_RemoveMember(owner, h, status);
    if (status == kMemberRemoved || status == kMemberNotRemoved) return;
    // An explicit stack: a chain of annotations of annotations cannot run
    // the call stack out, and stops at eleven levels.
    CascadeLevel levels[kCascadeLevels];
    int depth = 0;
    levels[0].node = owner;
    levels[0].status = status;
    bool fresh = true;
    while (depth >= 0) {
        CascadeLevel& lv = levels[depth];
        MS_model_Select(lv.node.model);
        if (fresh) {
            bool damaged = false;
            lv.count = ms::rlist::count(backRefList(lv.node.number), damaged);
            if (damaged) MS_store_ReportDamage(lv.node.model, lv.node.number, "back-reference list");
            lv.position = 0;
            lv.index = 1;
            fresh = false;
        }
        bool descended = false;
        while (lv.position < lv.count) {
            ++lv.position;
            const std::int32_t list = backRefList(lv.node.number);
            bool damaged = false;
            if (list == 0 || lv.index > ms::rlist::count(list, damaged)) break;
            const std::uint16_t a = ms::rlist::entry(list, lv.index);
            if (a == 0) {
                ++lv.index;
                continue;
            }
            Status st = 0;
            MS_memb_RemoveMember({lv.node.model, a}, lv.node, st);
            MS_model_Select(lv.node.model);
            // The entry goes with a removal; when a stayed (it did not list
            // the node) the walk steps over it.
            const std::int32_t now = backRefList(lv.node.number);
            if (now != 0 && lv.index <= ms::rlist::count(now, damaged) && ms::rlist::entry(now, lv.index) == a) {
                ++lv.index;
            }
            if ((st == kMemberListEmpty || st == kMemberValueOnly) && depth + 1 < kCascadeLevels) {
                ++depth;
                levels[depth] = CascadeLevel{};
                levels[depth].node = {lv.node.model, a};
                levels[depth].status = st;
                fresh = true;
                descended = true;
                break;
            }
        }
        if (descended) continue;
        const ElementHandle n = lv.node;
        if (lv.status == kMemberValueOnly) {
            ElementHandle item = n;
            std::int16_t number = 0;
            Status err = 0;
            MS_item_NumberOp(1, item, number, err);
            if (err == 0) MS_item_NumberOp(4, item, number, err);
            MS_model_Select(n.model);
        }
        if (n.number != 0 && n.number < CURMODEL.header.elementLimit) {
            // Its protect and mark flags go; the size code stays, so that the
            // removal gives its size-table share back.
            const std::int32_t b0 = dirent::firstByte(n.number);
            MS_dir_WriteByte(b0, static_cast<std::uint8_t>(MS_dir_ReadByte(b0) & 0x7f));
            MS_dir_WriteByte(b0 + 1, static_cast<std::uint8_t>(MS_dir_ReadByte(b0 + 1) & ~0x40));
        }
        Status removed = 0;
        MS_elem_RemoveElement(n, removed);
        if (depth == 0) status = removed;
        --depth;
    }
}

std::int16_t MS_ref_GetFirstDimension(const ElementHandle& h, ElementHandle& owner, std::int16_t ownerType[2]) {
    owner = h;
    ownerType[0] = ownerType[1] = 0;
    if (h.number == 0 || MS_model_Select(h.model) != 0 || h.number >= CURMODEL.header.elementLimit) return 0;
    const auto own = static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(h.number)));
    if (MS_elem_IsTypeInClass(3, own)) return 0;
    ElementHandle first[1];
    MS_ref_ReadBackReferences(h, 1, 0, first);
    const int a = first[0].number;
    if (a == 0 || a >= CURMODEL.header.elementLimit) return 0;
    const auto type = static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(a)));
    const auto subtype = static_cast<std::int16_t>(MS_dir_ReadByte(dirent::firstByte(a) + 1) & 31);
    if (!MS_elem_IsTypeInClass(2, type) && !(type == etype::noteAnnotation && subtype == 2)) return 0;
    // Drawings of older host releases keep the extension lines of this
    // dimension form as lines of their own.
    if (ExchangeMode != 0 && MS_services().hostReleaseLevel() <= 2100 && type == etype::dimension3016 && subtype == 7 &&
        own == etype::line) {
        const auto ownSub = static_cast<std::int16_t>(MS_dir_ReadByte(dirent::firstByte(h.number) + 1) & 31);
        if (ownSub == 2 || ownSub == 3) return 0;
    }
    owner = first[0];
    ownerType[0] = type;
    ownerType[1] = subtype;
    return 1;
}

void MS_ref_ReadLinkList(const ElementHandle& h, int n, int start, ElementHandle out[]) {
    if (n <= 0) return;
    for (int i = 0; i < n; ++i) out[i] = ElementHandle{};
    if (start < 0 || h.number == 0 || MS_model_Select(h.model) != 0 || h.number >= CURMODEL.header.elementLimit) return;
    const auto r = static_cast<std::int32_t>(MS_dir_ReadDword(dirent::linkDword(h.number)));
    if (r == 0) return;
    bool damaged = false;
    const int count = ms::rlist::count(r, damaged);
    if (damaged) MS_store_ReportDamage(h.model, h.number, "link list");
    for (int i = 0; i < n && start + 1 + i <= count; ++i) {
        out[i] = ElementHandle{h.model, ms::rlist::entry(r, start + 1 + i)};
    }
}

int MS_ref_CountLinkList(const ElementHandle& h) {
    if (h.number == 0 || MS_model_Select(h.model) != 0 || h.number >= CURMODEL.header.elementLimit) return 0;
    if (static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(h.number))) == etype::propertyRecord) return 0;
    const auto r = static_cast<std::int32_t>(MS_dir_ReadDword(dirent::linkDword(h.number)));
    bool damaged = false;
    return r == 0 ? 0 : ms::rlist::count(r, damaged);
}

void MS_ref_ClassifyType(std::int16_t flag, const ElementHandle& h, std::int16_t typesub[2], ElementHandle& owner,
                         std::int16_t& kind) {
    owner = h;
    if (flag != 0) MS_ref_GetFirstDimension(h, owner, typesub);
    std::int16_t type = 0, subtype = 0, f = 0, len = 0;
    MS_elem_GetType(owner, type, subtype, f, len);
    typesub[0] = type;
    typesub[1] = subtype;
    switch (type) {
    case etype::point: case etype::line: case etype::circle: case etype::conic: case etype::polyline:
    case etype::note: case etype::instance: case etype::composite: case etype::raster: case etype::areaFill:
    case etype::dimension3014: case etype::dimension3015: case etype::dimension3016: case etype::label:
    case etype::dimension3019: case etype::dimension3020: case etype::dimension3021:
        kind = 0;
        return;
    default:
        kind = type == etype::noteAnnotation && subtype == 2 ? 2 : 1;
        return;
    }
}
