// store/memb.cpp — member lists of composites and annotations, with the back-references they
// keep.
#include "store/memb.h"

#include <map>
#include <vector>

#include "store/attr.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/ref.h"
#include "store/rlist.h"
#include "store/store.h"

namespace rl = ms::rlist;

namespace {

std::int16_t typeOf(int n) { return static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(n))); }

bool isLive(int n) { return n > 0 && n < CURMODEL.header.elementLimit && MS_elem_RecordOffset(n) != 0; }

bool isValueRecord(int n) { return isLive(n) && (typeOf(n) == 3009 || typeOf(n) == 3010); }

std::int32_t backRefList(int n) { return static_cast<std::int32_t>(MS_dir_ReadDword(dirent::backRefDword(n))); }

// The back-reference list of element m as it stands: record, count and length in dwords.
struct RefList {
    std::int32_t r = 0;
    int count = 0;
    int length = 0;
};

RefList readRefList(int m) {
    RefList l;
    l.r = backRefList(m);
    if (l.r == 0) return l;
    bool damaged = false;
    l.count = rl::count(l.r, damaged);
    l.length = MS_heap_ReadWord(record::lengthWord(l.r));
    if (damaged) MS_store_ReportDamage(CURMODEL.currentRow, m, "back-reference list");
    return l;
}

// Dwords that entering one more back-reference into a list of count c and
// length len takes at the heap top, with the list's count and length after.
int refGrowth(bool& has, int& c, int& len) {
    if (!has) {
        has = true;
        c = 1;
        len = 2;
        return 2;
    }
    int need = 0;
    if (2 * len - c - 3 <= 0) {
        len = (c + 5) / 2;
        need = len;
    }
    ++c;
    return need;
}

// Enters owner into member m's back-reference list; the room is reserved.
void addBackReference(int m, std::uint16_t owner) {
    ModelHeader& hd = CURMODEL.header;
    RefList l = readRefList(m);
    if (l.r == 0) {
        const auto top = static_cast<std::int32_t>(hd.heapTop);
        MS_heap_WriteDword(top, 2u | (static_cast<std::uint32_t>(m) << 16));
        MS_heap_WriteDword(top + 1, 1u | (std::uint32_t{owner} << 16));
        MS_dir_WriteDword(dirent::backRefDword(m), static_cast<std::uint32_t>(top));
        hd.heapTop += 2;
        return;
    }
    if (2 * l.length - l.count - 3 <= 0) {
        // Full: the list moves to the heap top one dword longer.
        const int grown = (l.count + 5) / 2;
        const auto top = static_cast<std::int32_t>(hd.heapTop);
        MS_heap_MoveDwords(top, l.r, l.length);
        for (int k = l.length; k < grown; ++k) MS_heap_WriteDword(top + k, 0);
        MS_heap_WriteWord(record::lengthWord(top), static_cast<std::uint16_t>(grown));
        MS_heap_FreeRecord(l.r);
        MS_dir_WriteDword(dirent::backRefDword(m), static_cast<std::uint32_t>(top));
        hd.heapTop += static_cast<std::uint32_t>(grown);
        l.r = top;
    }
    rl::setEntry(l.r, l.count + 1, owner);
    rl::setCount(l.r, l.count + 1);
}

// Deletes the first entry `owner` of m's back-reference list; the list keeps
// the fewest dwords and goes when it becomes empty. false when the list holds
// no such entry (nothing changes).
bool removeBackReference(int m, std::uint16_t owner) {
    const RefList l = readRefList(m);
    if (l.r == 0) return false;
    int at = 0;
    for (int i = 1; i <= l.count && at == 0; ++i) {
        if (rl::entry(l.r, i) == owner) at = i;
    }
    if (at == 0) return false;
    const int now = l.count - 1;
    if (now == 0) {
        MS_heap_FreeRecord(l.r);
        MS_dir_WriteDword(dirent::backRefDword(m), 0);
        return true;
    }
    MS_heap_DeleteRecordWords(l.r, 1, at);
    rl::setCount(l.r, now);
    // Shrink to the fewest dwords; a damaged list longer than that shrinks too.
    const int excess = 2 * (MS_heap_ReadWord(record::lengthWord(l.r)) - rl::fewestDwords(now));
    if (excess > 0) MS_heap_DeleteRecordWords(l.r, excess, now + 1);
    return true;
}

}  // namespace

bool MS_memb_IsListType(int type) {
    return (type >= etype::noteAnnotation && type <= etype::dimension3016) ||
           (type >= etype::label && type <= etype::dimension3021) || (type >= 9000 && type <= 9500);
}

void MS_memb_GetMemberCount(const ElementHandle& h, std::int16_t& type, std::int16_t& count,
                            std::int16_t& refcount, std::int16_t& firstlen) {
    type = 0;
    Status err = 0;
    MS_elem_CheckHandle(h, err);
    if (err != 0) return;
    const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(h.number));
    const int length = MS_heap_ReadWord(record::lengthWord(r));
    if (length < 2) return;
    count = refcount = firstlen = 0;
    const auto refs = static_cast<std::int32_t>(MS_dir_ReadDword(dirent::backRefDword(h.number)));
    if (refs != 0) {
        const int n = MS_heap_ReadWord(record::payloadWord(refs, 0));
        const int room = 2 * (MS_heap_ReadWord(record::lengthWord(refs)) - 1) - 1;
        for (int i = 1; i <= n && i <= room; ++i) {
            if (MS_heap_ReadWord(record::payloadWord(refs, i)) != 0) ++refcount;
        }
    }
    const auto t = static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(h.number)));
    if (!MS_memb_IsListType(t)) return;
    type = t;
    const int n = MS_heap_ReadWord(record::payloadWord(r, 0));
    const int room = 2 * (length - 1) - 1;
    std::uint16_t first = 0;
    for (int i = 1; i <= n && i <= room; ++i) {
        const std::uint16_t m = MS_heap_ReadWord(record::payloadWord(r, i));
        if (m == 0) continue;
        if (count++ == 0) first = m;
    }
    if (first != 0 && first < CURMODEL.header.elementLimit) {
        const auto fr = static_cast<std::int32_t>(MS_elem_RecordOffset(first));
        if (fr != 0) firstlen = static_cast<std::int16_t>(MS_heap_ReadWord(record::lengthWord(fr)) - 1);
    }
}

void MS_memb_ReadMemberHandles(const ElementHandle& h, int n, int start, ElementHandle out[]) {
    if (n <= 0) return;
    for (int i = 0; i < n; ++i) out[i] = ElementHandle{};
    std::int16_t type = 0, count = 0, refs = 0, firstlen = 0;
    MS_memb_GetMemberCount(h, type, count, refs, firstlen);
    if (type == 0 || start < 0) return;
    const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(h.number));
    const int members = MS_heap_ReadWord(record::payloadWord(r, 0));
    const int room = 2 * (MS_heap_ReadWord(record::lengthWord(r)) - 1) - 1;
    for (int i = 0; i < n; ++i) {
        const int pos = start + i + 1;
        if (pos > members || pos > room) break;
        const std::uint16_t m = MS_heap_ReadWord(record::payloadWord(r, pos));
        out[i] = m == 0 && ExchangeMode != 0 ? ElementHandle{} : ElementHandle{h.model, m};
    }
}

void MS_memb_SetMembers(const ElementHandle& h, int n, int pos, const ElementHandle handles[], Status& err) {
    err = status::badHandle;
    Status st = 0;
    MS_elem_CheckHandle(h, st);
    if (st != 0 || !MS_memb_IsListType(typeOf(h.number))) return;
    int given = 0;
    while (given < n && handles[given].number != 0) ++given;
    err = 0;
    if (MS_model_IsWriteProtected(h.model) != 0) {
        err = 1;
        return;
    }
    // Only live elements of h's model become members: a handle of another
    // model would leave a count that names words never written.
    std::vector<std::uint16_t> numbers;
    for (int i = 0; i < given; ++i) {
        if (handles[i].model == h.model && isLive(handles[i].number)) numbers.push_back(handles[i].number);
    }
    const int add = static_cast<int>(numbers.size());
    if (add == 0) return;

    ModelHeader& hd = CURMODEL.header;
    std::int32_t r = static_cast<std::int32_t>(MS_elem_RecordOffset(h.number));
    const int length = MS_heap_ReadWord(record::lengthWord(r));
    bool damaged = false;
    const int members = rl::count(r, damaged);
    if (damaged) MS_store_ReportDamage(h.model, h.number, "member list");
    const int spare = 2 * length - members - 3;

    // The whole room is reserved before anything is written, so that a
    // refusal leaves every list as it was.
    const int grown = add > spare ? length + (add - spare + 1) / 2 : length;
    std::int64_t need = add > spare ? grown : 0;
    struct Planned {
        bool has;
        int count;
        int length;
    };
    std::map<std::uint16_t, Planned> plan;
    for (const std::uint16_t m : numbers) {
        auto it = plan.find(m);
        if (it == plan.end()) {
            const RefList l = readRefList(m);
            it = plan.emplace(m, Planned{l.r != 0, l.count, l.length}).first;
        }
        need += refGrowth(it->second.has, it->second.count, it->second.length);
    }
    if (need > 0x7ffffff) {
        err = status::noRoom;
        return;
    }
    MS_heap_ReserveSpace(0, static_cast<std::int32_t>(need), err);
    if (err != 0) return;

    if (grown > length) {
        const auto top = static_cast<std::int32_t>(hd.heapTop);
        MS_heap_MoveDwords(top, r, length);
        for (int k = length; k < grown; ++k) MS_heap_WriteDword(top + k, 0);
        MS_heap_WriteWord(record::lengthWord(top), static_cast<std::uint16_t>(grown));
        MS_heap_FreeRecord(r);
        MS_dir_WriteDword(dirent::recordDword(h.number), static_cast<std::uint32_t>(top));
        hd.heapTop += static_cast<std::uint32_t>(grown);
        r = top;
    }
    const int first = members > 0 ? rl::entry(r, 1) : 0;
    int at = pos < 0 ? 0 : pos;
    if (first != 0 && isValueRecord(first)) ++at;
    if (at > members) at = members;
    for (int i = members; i > at; --i) rl::setEntry(r, i + add, rl::entry(r, i));
    for (int i = 0; i < add; ++i) rl::setEntry(r, at + 1 + i, numbers[static_cast<std::size_t>(i)]);
    const int now = members + add;
    rl::setCount(r, now);
    if (now % 2 == 0) MS_heap_WriteWord(record::payloadWord(r, rl::payloadWords(r) - 1), 0);

    for (const std::uint16_t m : numbers) addBackReference(m, h.number);
}

void MS_memb_RemoveMember(const ElementHandle& owner, const ElementHandle& member, Status& status) {
    status = kMemberNotRemoved;
    Status err = 0;
    MS_elem_CheckHandle(owner, err);
    if (err != 0 || owner.model != member.model || MS_model_IsWriteProtected(owner.model) != 0) return;
    std::int16_t type = 0, nonzero = 0, refs = 0, firstlen = 0;
    MS_memb_GetMemberCount(owner, type, nonzero, refs, firstlen);
    if (type == 0) return;
    MS_model_Select(owner.model);
    const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(owner.number));
    bool damaged = false;
    int count = rl::count(r, damaged);
    if (damaged) MS_store_ReportDamage(owner.model, owner.number, "member list");
    if (count < 1) return;

    int removed = 0;
    // A damaged list may name the member thousands of times while the
    // member's back-references name the owner fewer times or not at all:
    // once one removal finds none, no later one can, and the walk over the
    // back-references is not made again (each was a walk of the whole list).
    bool backReferences = isLive(member.number);
    for (int i = 1; i <= count;) {
        if (rl::entry(r, i) != member.number) {
            ++i;
            continue;
        }
        ++removed;
        MS_heap_DeleteRecordWords(r, 1, i);
        --count;
        if (backReferences) backReferences = removeBackReference(member.number, owner.number);
    }
    if (removed == 0) return;
    status = kMemberRemoved;
    rl::setCount(r, count);
    if (count == 0) {
        status = kMemberListEmpty;
        return;
    }
    const int value = rl::entry(r, 1);
    if (count == 1 && type == etype::numberedItem && isLive(value) && typeOf(value) == 3009) {
        const ElementHandle v{owner.model, static_cast<std::uint16_t>(value)};
        const std::int32_t list = backRefList(value);
        if (list != 0) {
            MS_heap_FreeRecord(list);
            MS_dir_WriteDword(dirent::backRefDword(value), 0);
        }
        std::int16_t rec[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(v, rec, len);
        rec[10] = 0;
        MS_attr_PackDirectoryEntry(v, rec);
        Status st = 0;
        MS_elem_RemoveElement(v, st);
        MS_model_Select(owner.model);
        status = kMemberValueOnly;
    }
}

void MS_memb_ReleaseMembers(const ElementHandle& h) {
    if (MS_model_Select(h.model) != 0 || !isLive(h.number) || !MS_memb_IsListType(typeOf(h.number))) return;
    const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(h.number));
    bool damaged = false;
    const int count = rl::count(r, damaged);
    for (int i = 1; i <= count; ++i) {
        const std::uint16_t m = rl::entry(r, i);
        if (isLive(m)) removeBackReference(m, h.number);
    }
}

namespace {

// The curve that stands for h in the chain queries, {0, 0} when none.
ElementHandle chainCurve(const ElementHandle& h) {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    ElementHandle c = h;
    if (MS_elem_IsTypeInClass(3, type) != 0 && subtype == 12) {
        c = ElementHandle{};
        ElementHandle m[16];
        for (int start = 0; start < 32767 && c.number == 0; start += 16) {
            MS_memb_ReadMemberHandles(h, 16, start, m);
            bool any = false;
            for (const ElementHandle& e : m) {
                if (e.model == 0 && e.number == 0) continue;
                any = true;
                std::int16_t t = 0, s = 0, f = 0, l = 0;
                MS_elem_GetType(e, t, s, f, l);
                if (t == 15 && s == 2 && e.number != h.number) {
                    c = e;
                    break;
                }
            }
            if (!any) break;
        }
        if (c.number == 0) return c;
        MS_elem_GetType(c, type, subtype, flag, len);
    }
    if (type != etype::conic) return ElementHandle{};
    if (subtype == 0 || subtype == 1 || subtype == 4) return c;
    if (subtype != 2 || len < 6) return ElementHandle{};
    std::uint16_t w[1] = {0};
    MS_elem_ReadWords(c, 1, 10, w);
    return w[0] == 0 ? ElementHandle{} : ElementHandle{c.model, w[0]};
}

}  // namespace

void MS_memb_GetConnectedChain(const ElementHandle& h, int k, ElementHandle& out) {
    out = ElementHandle{};
    const ElementHandle c = chainCurve(h);
    if (c.number == 0 || k < 0) return;
    if (k == 0) {
        out = c;
        return;
    }
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(c, type, subtype, flag, len);
    if (len < 1) return;
    std::uint16_t last[2] = {0, 0};
    MS_elem_ReadWords(c, 2, 2 * (len - 1), last);
    const int count = last[0];
    const ElementHandle list{c.model, last[1]};
    std::int16_t lt = 0, ls = 0, lf = 0, llen = 0;
    MS_elem_GetType(list, lt, ls, lf, llen);
    if (k > count || llen <= 0 || k >= 2 * llen) return;
    auto entry = [&](int i) {
        std::uint16_t w[1] = {0};
        if (i >= 1 && i <= count && i < 2 * llen) MS_elem_ReadWords(list, 1, i, w);
        return ElementHandle{c.model, w[0]};
    };
    const ElementHandle p = entry(k);
    if (p.number == 0) return;
    ElementHandle owner;
    std::int16_t ownerType[2] = {0, 0};
    if (MS_ref_GetFirstDimension(p, owner, ownerType) == 0) {
        out = p;
        return;
    }
    for (const int j : {k - 1, k + 1}) {
        if (j < 1 || j > count) continue;
        const ElementHandle q = entry(j);
        if (q.number == 0) continue;
        ElementHandle o2;
        std::int16_t t2[2] = {0, 0};
        if (MS_ref_GetFirstDimension(q, o2, t2) == 1 && o2 == owner && t2[0] == ownerType[0] && t2[1] == ownerType[1]) {
            out = owner;
            return;
        }
    }
}
