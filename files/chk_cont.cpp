// files/chk_cont.cpp — the container checks and repairs of the image check:
// container records and their eight element chains, rebuilt records and
// chains, dropped containers, counts of composites and instances, owners,
// and the boundary loops of area fills.
#include <algorithm>
#include <cmath>

#include "files/chk_repair.h"

namespace {

// Applied to x and y separately and inclusively, so the test area is a square: points apart by
// 1e-6 on both axes still count as the same point.
constexpr double kPointTolerance = 1e-6;
constexpr double kMergeFactor = 0.5;

// Gives the entry type that a container of this kind must have. A kind outside the four gives 0,
// which is also what typeOf returns for an empty entry.
std::uint16_t kindType(int kind) {
    return kind == kKindContainer ? 3005 : kind == kKindNamed ? 3007 : kind == kKindListed ? 3099 : kind == kKindHost ? 3410 : 0;
}

// The standard record length of a container of that type and subtype.
bool standardLength(const CheckImage& im, std::uint16_t type, std::uint16_t subtype, std::uint32_t length) {
    // Lengths are in dwords and include the record header. In -100 and -101 a payload dword holds
    // two items, so 15 dwords less 1 for the header give 28 items, 0 to 27. That covers the eight
    // chains (items 0 to 23) and items 24 to 26. In -102 an item is a whole dword and the header
    // takes 2.
    if (im.version != -102) return length == ((type == 3007 && (subtype == 10 || subtype == 11)) ? 17u : 15u);
    switch (type) {
    case 3005: return length == 31;
    case 3007: return length == 30;
    case 3099: return length == 28 || length == 30;
    case 3410: return length == 33;
    default: return false;
    }
}
// The result must be a length that standardLength accepts, or the check that follows a rebuild
// would find the new record broken again. For type 3099 in -102 both 28 and 30 pass the check, but
// a new record gets 30: 28 less the 2 header dwords ends at item 25, and the rebuild writes item
// 26.
std::uint32_t newLength(const CheckImage& im, std::uint16_t type, std::uint16_t subtype) {
    if (im.version != -102) return (type == 3007 && (subtype == 10 || subtype == 11)) ? 17 : 15;
    return type == 3005 ? 31 : type == 3007 ? 30 : type == 3099 ? 30 : 33;
}

}  // namespace

// Sets the repaired flag without comparing old and new contents. DWF_chk_RunCheck starts another
// round on that flag, so call this just for a real change.
void CheckRun::put(std::uint32_t k, const CheckEntry& e) {
    DWF_chk_PackEntry(im, k, e);
    ctx.repaired = true;
}

// Gives 0 for an element outside the directory and for an empty entry. It does not look at the
// state, so an element marked for deletion still shows its type; callers that need a living
// element ask valid() as well.
std::uint16_t CheckRun::typeOf(std::uint32_t k) const {
    CheckEntry e;
    return entry(k, e) && e.record != 0 ? e.type : 0;
}

// An element the pass has not reached yet counts as valid, because just the deleted and free
// states are refused. A rule for element 10 can therefore accept a reference to element 50. The
// range test comes first, since it guards the index into the state table.
bool CheckRun::valid(std::uint32_t k) const {
    if (k < 1 || k > n || state[k] == kChkDelete || state[k] == kChkFree) return false;
    CheckEntry e;
    return entry(k, e) && e.record != 0;
}

// Marks the element but leaves its entry in the image. The type, owner and record stay readable
// for a rebuild until freeChain empties the entry. Element 0 is ignored, so the result of a failed
// look-up may be passed in. The deletions counter also tells countReferences that its cached
// counts are out of date.
void CheckRun::markDelete(std::uint32_t k) {
    if (k < 1 || k > n || state[k] == kChkFree || state[k] == kChkDelete) return;
    state[k] = kChkDelete;
    deleted = true;
    ++deletions;
    ctx.repaired = true;
}

// The length counts the header dwords too. A result of 0 means that no header could be read at
// this position.
std::uint32_t CheckRun::lengthAt(std::uint32_t pos) const {
    std::uint32_t e = 0, length = 0;
    return DWF_chk_ReadRecordHeader(im, pos, e, length) ? length : 0;
}

// The rows must stay sorted by position, because each look-up is a binary search. The row is
// entered as used, so that orphanRecords does not free the new record at the end of the check.
// Inserting moves the rows behind it, so iterators held across this call are lost.
void CheckRun::addRow(std::uint32_t pos, std::uint32_t ref) {
    const auto at = std::lower_bound(rows.begin(), rows.end(), pos, [](const Row& r, std::uint32_t p) { return r.position < p; });
    if (at != rows.end() && at->position == pos) {
        at->ref = ref;
        at->used = true;
        return;
    }
    rows.insert(at, Row{pos, ref, true});
}

// The row stays in the table with reference 0 instead of being erased. Look-ups then treat the
// position as missing, and orphanRecords can call this while it goes through the rows.
void CheckRun::freeRecord(std::uint32_t pos) {
    const auto at = std::lower_bound(rows.begin(), rows.end(), pos, [](const Row& r, std::uint32_t p) { return r.position < p; });
    const std::uint32_t length = lengthAt(pos);
    // A length that runs past the heap top frees nothing in the image, since the free record would
    // cover dwords outside the heap. The row is given up all the same.
    if (length > 0 && length <= im.heapTop - pos) DWF_chk_FreeRange(im, pos, length);
    if (at != rows.end() && at->position == pos) {
        at->ref = 0;
        at->used = true;
    }
    ctx.repaired = true;
}

// Returns 0 when the record at pos belongs to ref, 1 when there is none, and 2 when it belongs to
// another element. A match has a side effect: it claims the record by setting used, and
// orphanRecords later frees the records nobody claimed.
int DWF_chk_FindRecord(CheckRun& run, std::uint32_t pos, std::uint32_t ref) {
    const auto at = std::lower_bound(run.rows.begin(), run.rows.end(), pos,
                                     [](const CheckRun::Row& r, std::uint32_t p) { return r.position < p; });
    if (at == run.rows.end() || at->position != pos || at->ref == 0) return 1;
    if (at->ref != ref) return 2;
    at->used = true;
    return 0;
}

bool DWF_chk_IsStructureType(std::uint16_t t) {
    switch (t) {
    case 3002: case 3003: case 3004: case 3005: case 3099: case 3017: case 2004: case 3100: case 3110: case 3111:
    case 3120: case 3200:
        return true;
    default:
        return false;
    }
}

bool DWF_chk_IsContainerType(std::uint16_t t) { return t == 3005 || t == 3099 || t == 3007; }

// The result is the chain number, and the chain's three items in the container start at 3 times
// that number: type 2001 gives class 5 and so items 15 to 17. Structure types are sorted out first
// with -1, since type 2004 would otherwise fall into class 5 and 3017 into class 6.
int DWF_chk_ChainClass(std::uint16_t t) {
    if (DWF_chk_IsStructureType(t)) return -1;
    if (t == 1) return 0;
    if (t == 2) return 1;
    if (t == 3) return 2;
    if (t >= 4 && t <= 999) return 3;
    if (t >= 1000 && t <= 1999) return 4;
    if (t >= 2000 && t <= 2999) return 5;
    if ((t >= 3000 && t <= 3999) || (t >= 9000 && t <= 9999)) return 6;
    return 7;
}

// Takes the lowest element number when several match, and returns 0 when none does. Owners are
// compared as references in the image's own units, so ref must not be an element number.
std::uint32_t DWF_chk_FindOwned(CheckRun& run, std::uint32_t ref, std::uint16_t type) {
    for (std::uint32_t k = 1; k <= run.n; ++k) {
        CheckEntry e;
        if (run.valid(k) && run.entry(k, e) && e.type == type && e.owner == ref) return k;
    }
    return 0;
}

// Returns a reference, not an element number: ref itself when it names a container, else the owner
// of the element it names if that owner is a container, else 0. It climbs one level and no
// further.
std::uint32_t DWF_chk_IsContainerOrOwned(CheckRun& run, std::uint32_t ref) {
    const std::uint32_t k = DWF_chk_ElementOf(run.im, ref);
    if (!k) return 0;
    CheckEntry e;
    if (!run.entry(k, e) || e.record == 0) return 0;
    if (DWF_chk_IsContainerType(e.type)) return ref;
    const std::uint32_t o = DWF_chk_ElementOf(run.im, e.owner);
    return o && DWF_chk_IsContainerType(run.typeOf(o)) ? e.owner : 0;
}

// Result 0 keeps the owner, 1 offers a replacement in owner, and 2 means that none was found. The
// neighbours are good witnesses: an element inside a chain has neighbours with the same owner, and
// at the ends of a chain the previous or next link is the container itself.
void DWF_chk_ResolveOwner(CheckRun& run, const CheckEntry& e, std::uint32_t& owner, int& result) {
    owner = e.owner;
    if (const std::uint32_t o = DWF_chk_ElementOf(run.im, e.owner)) {
        CheckEntry oe;
        if (run.entry(o, oe) && (oe.record == 0 || DWF_chk_IsContainerType(oe.type))) {
            result = 0;
            return;
        }
    }
    result = 2;
    std::vector<std::uint32_t> candidates;
    // The members of the back-reference list, in list order.
    if (e.backList != 0) {
        const std::uint32_t count = DWF_chk_ReadItem(run.im, e.backList, 0);
        const std::uint32_t room = run.lengthAt(e.backList);
        // Bounds the loop by the record's length, so a damaged count cannot make it run on. A list
        // record of 5 dwords in -100 gives most = 10, and at most items 1 to 9 are read even if
        // the count says 60000.
        const std::uint32_t most = run.im.version == -102 ? room : 2 * room;
        for (std::uint32_t i = 1; i <= count && i < most; ++i) candidates.push_back(DWF_chk_ReadItem(run.im, e.backList, i));
    }
    candidates.push_back(e.previous);
    candidates.push_back(e.next);
    for (const std::uint32_t c : candidates)
        if (const std::uint32_t found = DWF_chk_IsContainerOrOwned(run, c)) {
            owner = found;
            result = 1;
            return;
        }
}

namespace {

// One pass over the elements gives every row's composites and every named
// container's instances; a marking for deletion makes the next look-up count
// again.
void countReferences(CheckRun& run) {
    if (run.countedAt == run.deletions) return;
    run.countedAt = run.deletions;
    run.compositesByRow.assign(1, 0);
    run.instancesByRef.clear();
    for (std::uint32_t k = 1; k <= run.n; ++k) {
        CheckEntry e;
        if (!run.valid(k) || !run.entry(k, e)) continue;
        if (e.type == 2002 && e.subtype == 0) {
            const std::uint32_t row = DWF_chk_ReadItem(run.im, e.record, 11);
            // The row number comes from the image and sets the size of the vector, so the limit
            // keeps a damaged value from asking for a huge allocation. In -102 an item is a full
            // dword and can exceed it.
            if (row < 65536) {
                if (run.compositesByRow.size() <= row) run.compositesByRow.resize(row + 1, 0);
                ++run.compositesByRow[row];
            }
        } else if (e.type == 2001) {
            run.instancesByRef.emplace_back(DWF_chk_ReadItem(run.im, e.record, 11), 0);
        }
    }
    // Sorting brings equal references together, and the merge below turns each group into one pair
    // with its count: the references 17, 9, 17 become (9, 1) and (17, 2).
    std::sort(run.instancesByRef.begin(), run.instancesByRef.end());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> merged;
    for (const auto& [ref, unused] : run.instancesByRef) {
        (void)unused;
        if (merged.empty() || merged.back().first != ref) merged.emplace_back(ref, 0);
        ++merged.back().second;
    }
    run.instancesByRef = std::move(merged);
}

std::uint32_t countInstances(CheckRun& run, std::uint32_t ref) {
    countReferences(run);
    // Each stored count is at least 1, so the pair (ref, 0) sorts just before the entry for ref
    // and the search lands on it.
    const auto at = std::lower_bound(run.instancesByRef.begin(), run.instancesByRef.end(), std::pair{ref, std::uint32_t{0}});
    return at != run.instancesByRef.end() && at->first == ref ? at->second : 0;
}

}  // namespace

// On entry count holds the stored value, on return the counted one. The image is not touched here:
// the caller writes the table row. A row beyond the vector had no composite in the pass and counts
// 0.
void DWF_chk_CountComposites(CheckRun& run, std::uint32_t, std::uint32_t row, std::uint32_t& count, bool& changed) {
    countReferences(run);
    const std::uint32_t found = row < run.compositesByRow.size() ? run.compositesByRow[row] : 0;
    changed = found != count;
    count = found;
}

// Unlike the count of composites, this one corrects item 26 of the container record itself. The
// caller just adds the repair and reports it.
void DWF_chk_CountInstances(CheckRun& run, std::uint32_t ref, bool& changed) {
    changed = false;
    CheckEntry c;
    const std::uint32_t k = DWF_chk_ElementOf(run.im, ref);
    if (!k || !run.entry(k, c) || c.record == 0) return;
    const std::uint32_t found = countInstances(run, ref);
    if (found != DWF_chk_ReadItem(run.im, c.record, 26)) {
        DWF_chk_WriteItem(run.im, c.record, 26, found);
        run.damage(2);
        run.ctx.repaired = true;
        changed = true;
    }
}

// Marks the container together with everything it owns. For named and listed containers the
// instances that point to it go too, wherever they are owned, since they would refer to nothing.
// When the element is not of the type of this kind nothing happens, so a wrong table reference
// cannot delete an unrelated element.
void DWF_chk_DropContainer(CheckRun& run, int kind, std::uint32_t ref) {
    const std::uint32_t k = DWF_chk_ElementOf(run.im, ref);
    if (!k || run.typeOf(k) != kindType(kind)) return;
    auto drop = [&](std::uint32_t e) {
        if (run.state[e] == kChkDelete || run.state[e] == kChkFree) return;
        run.markDelete(e);
        ++run.ctx.repairs;
    };
    drop(k);
    for (std::uint32_t i = 1; i <= run.n; ++i) {
        CheckEntry e;
        if (!run.valid(i) || !run.entry(i, e)) continue;
        if (e.owner == ref || ((kind == kKindNamed || kind == kKindListed) && e.type == 2001 &&
                               DWF_chk_ReadItem(run.im, e.record, 11) == ref))
            drop(i);
    }
}

// Result 1 means that nothing was changed. On success the container has a new record at the heap
// top whose chain items are still 0. DWF_chk_CheckContainer must follow: it finds that the chains
// do not hold and relinks them from the owners of the elements.
void DWF_chk_RebuildContainer(CheckRun& run, int kind, std::uint32_t ref, int& result) {
    result = 1;
    CheckImage& im = run.im;
    const std::uint32_t k = DWF_chk_ElementOf(im, ref);
    CheckEntry e;
    if (!k || !run.entry(k, e) || e.record == 0 || e.type != kindType(kind)) return;
    const std::uint32_t length = newLength(im, e.type, e.subtype);
    // The record goes at the heap top; the format's counts must still hold it.
    const std::uint64_t top = im.heapTop, grown = top + length;
    const std::uint64_t most = im.version == -101 ? 0xffffu : im.version == -100 ? 0xffffffffu : 0x3fffffffu;
    if (grown > most || 4 * (grown - 1) > 256ull * 1024 * 1024) return;
    // Must run before e.record is overwritten below, as the old position is lost then. A record
    // that the table gives to another element is left alone.
    if (run.state[k] == kChkValid && DWF_chk_FindRecord(run, e.record, ref) == 0) run.freeRecord(e.record);
    // The data must grow before the header is written, because a header outside the data area is
    // refused. The zero fill gives the items not set below a defined value.
    im.data.resize(static_cast<std::size_t>(4 * (grown - 1)), 0);
    im.heapTop = static_cast<std::uint32_t>(grown);
    DWF_chk_WriteRecordHeader(im, static_cast<std::uint32_t>(top), ref, length);
    run.addRow(static_cast<std::uint32_t>(top), ref);
    e.record = static_cast<std::uint32_t>(top);
    run.put(k, e);
    // Takes back a mark for deletion; otherwise freeChain would empty the entry that has just been
    // rebuilt.
    run.state[k] = kChkValid;
    if (kind == kKindContainer || kind == kKindHost) {
        DWF_chk_WriteItem(im, e.record, 24, DWF_chk_NumberToRef(im, DWF_chk_FindOwned(run, ref, 2000)));
        DWF_chk_WriteItem(im, e.record, 25, DWF_chk_NumberToRef(im, DWF_chk_FindOwned(run, ref, 3006)));
    } else {
        DWF_chk_WriteItem(im, e.record, 26, countInstances(run, ref));
        for (std::uint32_t i = 1; i <= run.n; ++i) {
            CheckEntry p;
            if (run.valid(i) && run.entry(i, p) && p.type == 1 && p.subtype == 1 && p.owner == ref) {
                DWF_chk_WriteItem(im, e.record, 25, DWF_chk_NumberToRef(im, i));
                break;
            }
        }
    }
    // A rebuild is not a loss.
    if (run.ctx.repairs > 0) --run.ctx.repairs;
    result = 0;
}

namespace {

// Walks one chain from its head over next links and from its tail over
// previous links: true when both come back to the container.
bool chainHolds(CheckRun& run, std::uint32_t ref, int chain, std::uint32_t head, std::uint32_t tail, std::uint32_t walk) {
    std::uint32_t at = head;
    // An empty chain has the container's own reference as its head and ends here at once. The step
    // limit stops a walk that never returns to the container. The seen marks stay for the whole
    // check, so an element that an earlier chain already holds breaks this one.
    for (std::uint32_t steps = 0; at != ref && steps <= run.n; ++steps) {
        const std::uint32_t k = DWF_chk_ElementOf(run.im, at);
        CheckEntry e;
        // An element of another chain's class or of another container ends
        // the walk too: following it would take that chain's elements.
        if (!k || !run.valid(k) || run.seen[k] || !run.entry(k, e) || e.owner != ref || DWF_chk_ChainClass(e.type) != chain)
            return false;
        run.seen[k] = 1;
        // The walk number records which elements this chain reached. The way back accepts just
        // these, and rebuildChain uses it to tell reached elements from lost ones.
        run.walked[k] = walk;
        at = e.next;
    }
    if (at != ref) return false;
    at = tail;
    std::vector<std::uint32_t> back;
    for (std::uint32_t steps = 0; at != ref && steps <= run.n; ++steps) {
        const std::uint32_t k = DWF_chk_ElementOf(run.im, at);
        CheckEntry e;
        if (!k || !run.valid(k) || run.walked[k] != walk || !run.entry(k, e)) return false;
        run.walked[k] = walk + 1;  // each element once on the way back
        back.push_back(k);
        at = e.previous;
    }
    // Once the way back has run to its end, the elements get the plain walk number again, which is
    // the one rebuildChain compares with.
    for (const std::uint32_t k : back) run.walked[k] = walk;
    return at == ref;
}

void rebuildChain(CheckRun& run, std::uint32_t ref, std::uint32_t rec, int chain, std::uint32_t walk) {
    CheckImage& im = run.im;
    const std::uint32_t base = 3u * static_cast<std::uint32_t>(chain);
    // The container's own reference in all three items is the form of an empty chain, and it stays
    // so when no element qualifies. With elements 5 and 9 the items end as the references of 5, 9
    // and 9; the previous link of 5 and the next link of 9 name the container.
    for (std::uint32_t i = 0; i < 3; ++i) DWF_chk_WriteItem(im, rec, base + i, ref);
    std::uint32_t last = 0;  // element number of the chain's last element
    // Taken before the loop, because markDelete sets run.deleted. Reading the flag inside the loop
    // would let the first deletion spare all later elements.
    const bool deletedBefore = run.deleted;
    for (std::uint32_t k = 1; k <= run.n; ++k) {
        CheckEntry e;
        if (!run.entry(k, e) || e.record == 0 || e.owner != ref) continue;
        const int cls = DWF_chk_ChainClass(e.type);
        if (cls < 0) {
            e.owner = e.previous = e.next = 0;
            run.put(k, e);
            continue;
        }
        if (cls != chain) continue;
        // An element that names this owner but was not reached by the walk is deleted. When
        // structure elements are damaged or something was already marked before, it is linked in
        // again instead.
        if (run.valid(k) && run.walked[k] != walk && run.ctx.damage != 3 && !deletedBefore) {
            run.markDelete(k);
            ++run.ctx.repairs;
        }
        if (!run.valid(k)) {
            e.previous = e.next = 0;
            run.put(k, e);
            continue;
        }
        const std::uint32_t me = DWF_chk_NumberToRef(im, k);
        if (last == 0) {
            DWF_chk_WriteItem(im, rec, base, me);
        } else {
            CheckEntry p;
            run.entry(last, p);
            p.next = me;
            run.put(last, p);
        }
        e.previous = last ? DWF_chk_NumberToRef(im, last) : ref;
        e.next = ref;
        run.put(k, e);
        DWF_chk_WriteItem(im, rec, base + 1, me);
        DWF_chk_WriteItem(im, rec, base + 2, me);
        last = k;
    }
    run.ctx.repaired = true;
}

}  // namespace

// Result 0 means that the container is good, if need be after repairs; 1 that its view or matrix
// element cannot be found; 2 that its entry or record is unusable. keepContainer rebuilds on 2 and
// drops the container on 1, so the two must not be mixed up.
void DWF_chk_CheckContainer(CheckRun& run, int kind, std::uint32_t ref, int& result) {
    CheckImage& im = run.im;
    result = 2;
    const std::uint32_t k = DWF_chk_ElementOf(im, ref);
    CheckEntry c;
    if (!k || !run.entry(k, c) || c.record == 0 || c.type != kindType(kind) ||
        !standardLength(im, c.type, c.subtype, run.lengthAt(c.record)))
        return;
    result = 1;
    if (kind == kKindContainer || kind == kKindHost) {
        for (const auto& [item, type] : {std::pair<std::uint32_t, std::uint16_t>{24, 2000}, {25, 3006}}) {
            const std::uint32_t named = DWF_chk_ElementOf(im, DWF_chk_ReadItem(im, c.record, item));
            if (named && run.valid(named) && run.typeOf(named) == type) continue;
            const std::uint32_t found = DWF_chk_FindOwned(run, ref, type);
            DWF_chk_Report(run.ctx, 2, "Container without its %s element", type == 2000 ? "view" : "matrix");
            if (!found) return;
            DWF_chk_WriteItem(im, c.record, item, DWF_chk_NumberToRef(im, found));
            ++run.ctx.repairs;
            run.ctx.repaired = true;
        }
    }
    for (int chain = 0; chain < 8; ++chain) {
        const std::uint32_t base = 3u * static_cast<std::uint32_t>(chain);
        // Each chain takes two numbers, since chainHolds uses walk + 1 on its way back. A step of
        // 1 would let marks of one chain pass for those of the next.
        run.walk += 2;
        const std::uint32_t walk = run.walk;
        const bool holds = chainHolds(run, ref, chain, DWF_chk_ReadItem(im, c.record, base), DWF_chk_ReadItem(im, c.record, base + 1), walk);
        // Once damage has been noted, a chain that holds is rebuilt as well. Its elements all
        // carry the walk number, so this relinks them without deleting them as lost.
        if (holds && run.ctx.damage == 0) continue;
        if (run.ctx.damage != 2) DWF_chk_Report(run.ctx, 2, "Chain %d of a container rebuilt", chain);
        ++run.ctx.repairs;
        rebuildChain(run, ref, c.record, chain, walk);
    }
    result = 0;
}

namespace {
// A view of a point list inside a record: point k has its x at real first + 2k and its y right
// after it. Reads and writes go straight to the image, so a moved point is seen by the next
// comparison.
struct Points {
    CheckRun& run;
    std::uint32_t pos, first;
    double x(std::uint32_t k) const { return DWF_chk_ReadReal(run.im, pos, first + 2 * k); }
    double y(std::uint32_t k) const { return DWF_chk_ReadReal(run.im, pos, first + 2 * k + 1); }
    void set(std::uint32_t k, double px, double py) const {
        DWF_chk_WriteReal(run.im, pos, first + 2 * k, px);
        DWF_chk_WriteReal(run.im, pos, first + 2 * k + 1, py);
    }
    bool near(std::uint32_t a, std::uint32_t b) const {
        return std::fabs(x(a) - x(b)) <= kPointTolerance && std::fabs(y(a) - y(b)) <= kPointTolerance;
    }
};
}  // namespace

// Separates neighbours that coincide by moving one of them halfway between the points around it.
// The x values 0, 4, 4, 10 become 0, 2, 4, 10. The number of points stays the same, so the lengths
// stored in the fill stay right, and the first and last points are never moved.
void DWF_chk_MergePoints(CheckRun& run, std::uint32_t g, std::uint32_t pos, std::uint32_t first) {
    const Points p{run, pos, first};
    for (std::uint32_t i = 1; i < g; ++i) {
        if (!p.near(i, i - 1)) continue;
        if (i == 1) {
            if (g > 2) p.set(1, (p.x(1) + p.x(2)) * kMergeFactor, (p.y(1) + p.y(2)) * kMergeFactor);
        } else {
            p.set(i - 1, (p.x(i - 2) + p.x(i)) * kMergeFactor, (p.y(i - 2) + p.y(i)) * kMergeFactor);
        }
    }
}

// When point j falls on an earlier point k, the points k + 1 to j are reversed, which turns the
// piece between them round. P1 A B P4 with P4 equal to P1 becomes P1 P4 B A. The limits leave the
// first and last points in place, so fewer than four points are never changed. The bounds are
// written as sums because g is unsigned.
bool DWF_chk_UntwistPoints(CheckRun& run, std::uint32_t g, std::uint32_t pos, std::uint32_t first) {
    const Points p{run, pos, first};
    bool reversed = false;
    for (std::uint32_t k = 1; k + 3 <= g; ++k) {
        for (std::uint32_t j = k + 1; j + 2 <= g; ++j) {
            if (!p.near(j, k)) continue;
            for (std::uint32_t a = k + 1, b = j; a < b; ++a, --b) {
                const double ax = p.x(a), ay = p.y(a);
                p.set(a, p.x(b), p.y(b));
                p.set(b, ax, ay);
            }
            reversed = true;
            break;
        }
    }
    // After a reversal the equal point stands right behind point k, and the merge has to pull the
    // two apart.
    if (reversed) DWF_chk_MergePoints(run, g, pos, first);
    return reversed;
}

bool DWF_chk_CheckFillBoundary(CheckRun& run, std::uint32_t pos) {
    CheckImage& im = run.im;
    // The host form of the loops differs; it is carried as it is.
    if (im.version == -102) return false;
    const std::uint32_t length = run.lengthAt(pos);
    if (length < 2 || length > im.heapTop - pos) return false;
    const std::uint32_t end = length - 1;  // payload dwords
    const std::uint32_t loops = DWF_chk_ReadItem(im, pos, 1);
    bool changed = false;
    // From here q and s count payload dwords, which are also the indices of the reals, while items
    // are half a dword and so use 2 * q. The first loop starts at payload dword 9.
    std::uint32_t q = 9;
    for (std::uint32_t loop = 0; loop < loops && q < end; ++loop) {
        const std::uint32_t size = DWF_chk_ReadItem(im, pos, 2 * q);
        // A size of 0 would leave q where it is, so the walk over the loops ends here.
        if (size == 0) break;
        const std::uint32_t loopEnd = std::min(end, q + size);
        for (std::uint32_t s = q + 1; s < loopEnd;) {
            const std::uint32_t g = DWF_chk_ReadItem(im, pos, 2 * s), kind = DWF_chk_ReadItem(im, pos, 2 * s + 1);
            std::uint64_t span = 0;
            if (kind == 1) {
                // A piece of kind 1 has one dword for count and kind and two reals per point: 4
                // points take 9 dwords. Kinds 2 and 3 take five dwords per item and are stepped
                // over; an unknown kind has no known length and ends the loop's pieces.
                span = 2ull * g + 1;
                // The span must fit in the loop before the points are touched, because untwisting
                // writes to them.
                if (s + span <= loopEnd && DWF_chk_UntwistPoints(run, g, pos, s + 1)) changed = true;
            } else if (kind == 2 || kind == 3) {
                span = 5ull * g + 1;
            } else {
                break;
            }
            if (span == 0 || s + span > loopEnd) break;
            s += static_cast<std::uint32_t>(span);
        }
        q += size;
    }
    if (changed) {
        if (run.ctx.damage != 2) DWF_chk_Report(run.ctx, 2, "Area fill boundary untwisted");
        run.ctx.repaired = true;
    }
    return changed;
}
