// commands/annotate/item.cpp — numbered-item elements: kinds, sequence
// numbers, protect flags, creation, release and the part walk.
#include "commands/annotate/item.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/annotate/services.h"
#include "store/ann.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/item.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/sel.h"

ItemState ITEMSTATE;

void ANN_item_ResetState() { ITEMSTATE = ItemState{}; }

namespace {

constexpr int kProtectWord = 10;

void typeOf(const ElementHandle& h, std::int16_t& type, std::int16_t& subtype) {
    std::int16_t flag = 0, len = 0;
    type = 0;
    subtype = 0;
    if (h.number == 0) return;
    MS_elem_GetType(h, type, subtype, flag, len);
}

std::vector<ElementHandle> membersOf(const ElementHandle& h) {
    const int n = ANN_item_MemberCount(h);
    std::vector<ElementHandle> out(static_cast<std::size_t>(n));
    if (n > 0) MS_memb_ReadMemberHandles(h, n, 0, out.data());
    return out;
}

std::vector<ElementHandle> ownersOf(const ElementHandle& h) {
    const int n = MS_ref_CountBackReferences(h);
    std::vector<ElementHandle> out(static_cast<std::size_t>(n > 0 ? n : 0));
    if (n > 0) MS_ref_ReadBackReferences(h, n, 0, out.data());
    return out;
}

// The decimal text of n, no sign and no padding.
std::string decimal(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", n < 0 ? -n : n);
    return buf;
}

}  // namespace

ItemKind ANN_item_KindOf(const ElementHandle& h) {
    std::int16_t type = 0, subtype = 0;
    typeOf(h, type, subtype);
    if (type != etype::numberedItem) return kItemNone;
    switch (subtype) {
    case kItemTableSubtype: return kItemTable;
    case kItemNumberSubtype: return kItemNumber;
    case kReferencePartSubtype: return kItemReference;
    case kTagPartSubtype: return kItemTag;
    case kColumnPartSubtype: return kItemColumn;
    default: return kItemNone;
    }
}

std::int16_t ANN_item_Sequence(const ElementHandle& h) {
    const std::int16_t n = MS_item_GetNumber(h);
    return n > 0 ? n : 0;
}

void ANN_item_SetProtect(const ElementHandle& h, bool on) {
    if (h.number == 0) return;
    std::int16_t rec[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, rec, len);
    if (rec[0] == 0) return;
    rec[kProtectWord] = on ? 1 : 0;
    MS_attr_PackDirectoryEntry(h, rec);
}

bool ANN_item_IsProtected(const ElementHandle& h) {
    if (h.number == 0) return false;
    std::int16_t rec[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, rec, len);
    return rec[kProtectWord] != 0;
}

std::int16_t ANN_item_FindByNumber(std::int16_t n, ElementHandle& h) {
    h = ElementHandle{};
    if (n < ITEMSTATE.rangeLow || n > ITEMSTATE.rangeHigh) return 1;
    const std::string text = decimal(n);
    // The last digit stands in character 12 of the name.
    const std::size_t start = 12 - text.size();
    const ScanStateGuard keep;
    MS_scan_SetClasses(7, 0, 0, 0, 0, 0, 0, 0, 0);
    const std::int64_t limit = MS_cont_WalkStepLimit();
    ElementHandle at, next;
    MS_cont_NextElement({}, next);
    for (std::int64_t steps = 0; next.number != 0 && steps <= limit; ++steps) {
        at = next;
        if (ANN_item_KindOf(at) == kItemNumber) {
            char name[kItemNameChars];
            Status err = 0;
            MS_item_GetName(at, name, err);
            if (err == 0 && std::memcmp(name + start, text.data(), text.size()) == 0) {
                h = at;
                return 0;
            }
        }
        MS_cont_NextElement(at, next);
    }
    return 2;
}

std::int16_t ANN_item_Create(std::int16_t subtype, std::int16_t n, ElementHandle& h) {
    h = ElementHandle{};
    char name[kItemNameChars + 1];
    std::memset(name, ' ', kItemNameChars);
    name[kItemNameChars] = '\0';
    if (subtype == kItemNumberSubtype) {
        const std::string digits = decimal(n);
        std::string text = std::string(kItemLabel) + (n < 10 ? "   " : "  ") + digits;
        std::memcpy(name, text.data(), std::min<std::size_t>(text.size(), kItemNameChars));
    }
    // An item number keeps one word; the other elements room for the selection.
    std::int16_t size = 1;
    std::vector<ElementHandle> selected;
    if (subtype != kItemNumberSubtype) {
        ElementHandle restart, s;
        for (MS_sel_NextSelected(restart, s); s.number != 0; MS_sel_NextSelected(restart, s)) {
            selected.push_back(s);
            restart = s;
        }
        size = static_cast<std::int16_t>(std::min<std::size_t>(selected.size(), 30000));
    }
    std::uint16_t serial = 0;
    Status err = 0;
    MS_elem_StoreEmptyElement(etype::numberedItem, subtype, size, serial, h, err);
    if (err != 0) {
        h = ElementHandle{};
        return 100;
    }
    Status named = 0;
    MS_item_SetName(h, name, named);
    if (named != 0) {
        ANN_item_Release(h);
        Status st = 0;
        MS_elem_RemoveElement(h, st);
        h = ElementHandle{};
        return 100;
    }
    ANN_item_SetProtect(h, true);
    ElementHandle top;
    std::int16_t highest = 0;
    Status e3 = 0;
    MS_item_NumberOp(kItemHighest, top, highest, e3);
    MS_item_SetNumber(h, (e3 == 0 && highest > 0 ? highest : 0) + 1);
    ElementHandle nameRecord;
    if (ANN_item_Member(h, 0, nameRecord) == 0) ANN_item_SetProtect(nameRecord, true);
    MS_cont_CommitOrRollback(1);
    if (subtype == kItemNumberSubtype) return 0;
    int position = 0;
    for (const ElementHandle& s : selected) {
        const ElementHandle one[2] = {s, {}};
        Status st = 0;
        MS_memb_SetMembers(h, 1, position, one, st);
        if (st != 0) {
            ANN_item_Release(h);
            MS_ann_TrimValueMember(h, 5, 0);
            ANN_services().detachMembers(h);
            return 100;
        }
        ANN_item_SetProtect(s, true);
        ++position;
    }
    return 0;
}

void ANN_item_Release(const ElementHandle& h) {
    ElementHandle self = h;
    std::int16_t sequence = 0;
    Status err = 0;
    MS_item_NumberOp(kItemNumberOf, self, sequence, err);
    if (err != 0 || sequence <= 0) return;
    for (const ElementHandle& m : membersOf(h)) {
        if (m.number == 0 || !ANN_item_IsProtected(m)) continue;
        bool held = false;
        for (const ElementHandle& o : ownersOf(m))
            if (o.number != 0 && o.number != h.number && ANN_item_IsProtected(o)) held = true;
        if (!held) ANN_item_SetProtect(m, false);
    }
    for (const ElementHandle& o : ownersOf(h)) {
        if (o.number == 0) continue;
        Status st = 0;
        MS_ref_RemoveReference(o, h, st);
    }
    ANN_item_SetProtect(h, false);
    ElementHandle any;
    Status e4 = 0;
    MS_item_NumberOp(kItemCloseGap, any, sequence, e4);
}

int ANN_item_MemberCount(const ElementHandle& h) {
    if (h.number == 0) return 0;
    std::int16_t type = 0, count = 0, refs = 0, firstlen = 0;
    MS_memb_GetMemberCount(h, type, count, refs, firstlen);
    return type == etype::numberedItem ? count : 0;
}

std::int16_t ANN_item_Member(const ElementHandle& h, int i, ElementHandle& m) {
    m = ElementHandle{};
    std::int16_t type = 0, subtype = 0;
    typeOf(h, type, subtype);
    if (type != etype::numberedItem) return 1;
    if (i < 0 || i >= ANN_item_MemberCount(h)) return 2;
    ElementHandle one[1];
    MS_memb_ReadMemberHandles(h, 1, i, one);
    m = one[0];
    return 0;
}

std::int16_t ANN_item_MemberIndex(const ElementHandle& h, const ElementHandle& p, int& index) {
    index = 0;
    const std::vector<ElementHandle> members = membersOf(h);
    for (std::size_t i = 1; i < members.size(); ++i)
        if (members[i].number == p.number && p.number != 0) {
            index = static_cast<int>(i);
            return 0;
        }
    return 1;
}

std::int16_t ANN_item_CountParts(const ElementHandle& h, int counts[3]) {
    counts[0] = counts[1] = counts[2] = 0;
    if (ANN_item_KindOf(h) != kItemNumber) return 1;
    const std::vector<ElementHandle> members = membersOf(h);
    for (std::size_t i = 1; i < members.size(); ++i) {
        const ItemKind k = ANN_item_KindOf(members[i]);
        if (k >= kItemReference && k <= kItemColumn) ++counts[k - 1];
    }
    return 0;
}

bool ANN_item_IsNote(const ElementHandle& h, std::int16_t* subtype) {
    std::int16_t t = 0, s = 0, f = 0, l = 0;
    MS_elem_GetType(h, t, s, f, l);
    if (subtype) *subtype = s;
    return t == etype::note;
}

bool ANN_item_MayJoinPart(const ElementHandle& e) {
    std::int16_t typesub[2] = {}, kind = 1;
    ElementHandle owner;
    MS_ref_ClassifyType(0, e, typesub, owner, kind);
    return kind == 0;
}

ItemKind ANN_item_Owner(const ElementHandle& e, bool current, ElementHandle& owner) {
    owner = ElementHandle{};
    for (const ElementHandle& o : ownersOf(e)) {
        const ItemKind k = ANN_item_KindOf(o);
        if (k == kItemNone) continue;
        if (current) {
            ElementHandle item;
            int index = 0;
            if (ANN_item_FindByNumber(ITEMSTATE.currentItem, item) != 0 || ANN_item_MemberIndex(item, o, index) != 0)
                return kItemNone;
        }
        owner = o;
        return k;
    }
    return kItemNone;
}

std::int16_t ANN_item_HasTable() {
    std::int16_t isSub = 0;
    ElementHandle was;
    MS_cont_GetCurrent(isSub, was);
    char name[2] = {kItemTableContainer[0], kItemTableContainer[1]};
    ElementHandle container;
    Status st = 1;
    MS_cont_FindByName(1, name, container, st);
    if (st != 0) return 0;
    if (isSub != 0) MS_cont_SetOpenSub(0, {CURMODEL.currentRow, 0});
    std::int16_t sub0 = 0;
    ElementHandle previous;
    MS_cont_GetCurrent(sub0, previous);
    MS_cont_SetCurrent(container);
    std::int16_t found = 0;
    {
        const ScanStateGuard keep;
        MS_scan_SetClasses(7, 0, 0, 0, 0, 0, 0, 0, 0);
        const std::int64_t limit = MS_cont_WalkStepLimit();
        ElementHandle at, next;
        MS_cont_NextElement({}, next);
        for (std::int64_t steps = 0; next.number != 0 && steps <= limit && !found; ++steps) {
            at = next;
            if (ANN_item_KindOf(at) == kItemTable) found = 1;
            MS_cont_NextElement(at, next);
        }
    }
    MS_cont_SetCurrent(previous);
    if (isSub != 0) MS_cont_SetOpenSub(1, was);
    return found;
}

void ANN_item_MarkCurrentPart(int op) {
    auto markMembers = [op](const ElementHandle& part) {
        for (const ElementHandle& m : membersOf(part)) {
            if (m.number == 0) continue;
            std::int16_t type = 0, subtype = 0;
            typeOf(m, type, subtype);
            if (type != etype::numberedItem) MS_elem_SetMarkFlag(op, m);
        }
    };
    const ElementHandle part = ITEMSTATE.currentPart;
    if (part.number == 0) return;
    if (ITEMSTATE.groupMode != 0) {
        for (const ElementHandle& m : membersOf(part))
            if (ANN_item_KindOf(m) == kItemColumn) markMembers(m);
        return;
    }
    markMembers(part);
}

namespace {

// A yes/no group: a column part whose member 1 is itself a column part.
bool isGroup(const ElementHandle& part) {
    ElementHandle first;
    return ANN_item_KindOf(part) == kItemColumn && ANN_item_Member(part, 1, first) == 0 &&
           ANN_item_KindOf(first) == kItemColumn;
}

// The groups of the current container, in walk order.
std::vector<ElementHandle> groupsOfContainer() {
    std::vector<ElementHandle> out;
    const ScanStateGuard keep;
    MS_scan_SetClasses(7, 0, 0, 0, 0, 0, 0, 0, 0);
    const std::int64_t limit = MS_cont_WalkStepLimit();
    ElementHandle at, next;
    MS_cont_NextElement({}, next);
    for (std::int64_t steps = 0; next.number != 0 && steps <= limit; ++steps) {
        at = next;
        if (isGroup(at)) out.push_back(at);
        MS_cont_NextElement(at, next);
    }
    return out;
}

// Selects the groups and makes the first of them current: true when any.
bool enterGroupMode() {
    const std::vector<ElementHandle> groups = groupsOfContainer();
    if (groups.empty()) return false;
    MS_sel_ClearSelection();
    for (const ElementHandle& g : groups) MS_sel_AddElement(g);
    ITEMSTATE.groupMode = 1;
    ITEMSTATE.currentPart = groups.front();
    return true;
}

}  // namespace

std::int16_t ANN_item_NextPart() {
    const ElementHandle part = ITEMSTATE.currentPart;
    const ItemKind kind = ANN_item_KindOf(part);
    if (ITEMSTATE.groupMode != 0) {
        // From group to group in selection order; after the last, back to the
        // first column part of the item number.
        ElementHandle restart, s;
        bool seen = false;
        for (MS_sel_NextSelected(restart, s); s.number != 0; MS_sel_NextSelected(restart, s)) {
            restart = s;
            if (seen && isGroup(s)) {
                ITEMSTATE.currentPart = s;
                return 0;
            }
            if (s.number == part.number) seen = true;
        }
        ITEMSTATE.groupMode = 0;
        ElementHandle item;
        if (ANN_item_FindByNumber(ITEMSTATE.currentItem, item) != 0) return 5;
        const std::vector<ElementHandle> members = membersOf(item);
        for (std::size_t i = 1; i < members.size(); ++i)
            if (ANN_item_KindOf(members[i]) == kItemColumn) {
                ITEMSTATE.currentPart = members[i];
                return 0;
            }
        return 4;
    }
    if (kind == kItemNone || kind == kItemNumber || kind == kItemTable) return kind == kItemNone ? 1 : 2;
    ElementHandle item;
    if (ANN_item_FindByNumber(ITEMSTATE.currentItem, item) != 0) return 5;
    int index = 0;
    if (ANN_item_MemberIndex(item, part, index) != 0) return 3;
    const std::vector<ElementHandle> members = membersOf(item);
    const int n = static_cast<int>(members.size());
    for (int i = index + 1; i < n; ++i)
        if (ANN_item_KindOf(members[static_cast<std::size_t>(i)]) == kind) {
            ITEMSTATE.currentPart = members[static_cast<std::size_t>(i)];
            return 0;
        }
    if (kind == kItemColumn && enterGroupMode()) return 0;
    for (int i = 1; i < index; ++i)
        if (ANN_item_KindOf(members[static_cast<std::size_t>(i)]) == kind) {
            ITEMSTATE.currentPart = members[static_cast<std::size_t>(i)];
            return 0;
        }
    return 4;
}
