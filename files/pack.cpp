// files/pack.cpp — the model check, the compaction and the
// renumbering of a model.
#include "files/pack.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/le.h"
#include "files/services.h"
#include "session/boot.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/scan.h"

namespace {

constexpr int kStampDwords = 18;
constexpr int kStampFirst = 6;   // data dword of the root holding stamp character 1 (payload 5)
constexpr int kStampChars = 18;
constexpr std::uint16_t kNoteType = 1000;
constexpr std::uint16_t kNamedType = 3007;
constexpr int kAuxClass = 8;     // chain of the negative-type auxiliary elements
constexpr int kNextByte = 22;    // an entry's next word: the element after it on its chain, or its container

std::uint32_t limitOf() { return CURMODEL.header.elementLimit; }
std::uint32_t heldEntries() { return static_cast<std::uint32_t>(std::max(CURMODEL.dirSize, 0)) / 8u; }
std::uint32_t dataTop() {
    return std::min<std::uint32_t>(CURMODEL.header.heapTop, static_cast<std::uint32_t>(std::max(CURMODEL.heapSize, 0)) + 1u);
}

// Entry k inside the limit and the area held, else null.
std::uint8_t* entry(std::uint32_t k) {
    if (!CURMODEL.dirBase || k < 1 || k >= limitOf() || k > heldEntries()) return nullptr;
    return CURMODEL.dirBase + 32u * (k - 1u);
}
// Data dword d below the heap top, else null.
std::uint8_t* dw(std::uint32_t d) { return d >= 1 && d < dataTop() ? CURMODEL.heapBase + 4u * (d - 1u) : nullptr; }
std::uint32_t readDw(std::uint32_t d) {
    const std::uint8_t* p = dw(d);
    return p ? le::u32(p) : 0;
}
// Half `which` (0 low, 1 high) of data dword d: its value, 0 outside; and
// a write that does nothing outside.
std::uint16_t readHalf(std::uint32_t d, int which) { return static_cast<std::uint16_t>(readDw(d) >> (16 * which)); }
void writeHalf(std::uint32_t d, int which, std::uint16_t v) {
    if (std::uint8_t* p = dw(d)) le::store<std::uint16_t>(p + 2 * which, v);
}
std::uint16_t typeOf(const std::uint8_t* e) { return le::u16(e + 2) & 0x3fff; }
std::uint32_t recordOf(const std::uint8_t* e) { return le::u32(e + 12); }
// The length of the record at pos when it lies inside the heap, else 0.
std::uint32_t recordLength(std::uint32_t pos) {
    if (!dw(pos)) return 0;
    const std::uint32_t n = readDw(pos) & 0xffffu;
    return n <= dataTop() - pos ? n : 0;
}
bool isMemberList(std::uint16_t t) {
    switch (t) {
    case 3003: case 3011: case 3012: case 3013: case 3014: case 3015: case 3016: case 3018: case 3019: case 3020: case 3021:
        return true;
    default: return t >= 9000 && t <= 9500;
    }
}

// --- The check's element scan ------------------------------------------------

struct CheckRun {
    std::int64_t expected = 0;
    std::int64_t counter = 4;
    bool deleted = false;
    std::int16_t stampFlag = 0;
    bool aboveLimit = false;
};

// Visits every element the scan of the current container (or open
// sub-container) yields, bounded by the walk limit. A step along a chain
// (the element's next word names another element than the container) is
// read from the directory here, as the container walk reads it; the ends of
// chains, the turns to the next container and the steps after a deletion go
// through the walk itself. Notes are the only elements tested for blank, and
// the mark is cleared on the entry the walk has just read.
void scanElements(CheckRun& run) {
    ElementHandle h{}, next{};
    const std::int64_t bound = MS_cont_WalkStepLimit();
    const ModelHeader& hd = CURMODEL.header;
    for (std::int64_t steps = 0; steps <= bound; ++steps) {
        const std::uint8_t* at = h.number != 0 && h.model == CURMODEL.currentRow ? entry(h.number) : nullptr;
        const std::uint16_t along = at ? le::u16(at + kNextByte) : 0;
        const std::uint32_t container = hd.subContainer != 0 ? hd.subContainer : hd.container;
        if (along != 0 && along != container) next = ElementHandle{h.model, along};
        else MS_cont_NextElement(h, next);
        if (next.number == 0) return;
        if (next.number >= limitOf()) {
            run.aboveLimit = true;
            return;
        }
        std::uint8_t* e = entry(next.number);
        std::int16_t blank = 0;
        if (e && typeOf(e) == kNoteType) EDT_pack_IsBlankNote(next, blank);
        if (blank) {
            // The walk goes on from the element before the deleted one.
            Status st = 0;
            MS_elem_DeleteElement(next, st);
            if (st == 0) {
                --run.expected;
                run.deleted = true;
                continue;
            }
        }
        if (e) e[0] &= 0x7f;
        if (run.stampFlag) EDT_pack_MarkDimensionMembers(next);
        ++run.counter;
        h = next;
    }
}

void setCheckScan() { MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 1); }

// The words of a record that hold element numbers: fn(pointer to the word).
template <typename Fn>
void numberWords(std::uint32_t pos, std::uint32_t length, const std::uint8_t* e, std::uint32_t number, Fn&& fn) {
    const std::uint32_t p0 = pos + 1, count = length - 1;
    auto both = [&](std::uint32_t d, bool low, bool high) {
        std::uint8_t* p = dw(d);
        if (!p) return;
        if (low) fn(p);
        if (high) fn(p + 2);
    };
    if (pos == le::u32(e + 24) || pos == le::u32(e + 28)) {
        if (number == 1) return;  // the root's words there are numbers, not lists
        if (count == 0) return;
        const std::uint32_t items = std::min<std::uint32_t>(readHalf(p0, 0), 2u * count - 1u);
        for (std::uint32_t i = 1; i <= items; ++i) both(p0 + i / 2, i % 2 == 0, i % 2 == 1);
        return;
    }
    if (pos != recordOf(e)) return;
    const std::uint16_t t = typeOf(e);
    const int sub = e[1] & 0x1f;
    if (number == 1 || t == 3001) {
        for (std::uint32_t i = 0; i < std::min(3u, count); ++i) both(p0 + i, true, true);
    } else if (t == 3002) {
        for (std::uint32_t i = 0; i < count; ++i) both(p0 + i, false, true);
    } else if (isMemberList(t)) {
        for (std::uint32_t i = 0; i < count; ++i) both(p0 + i, i != 0, true);
    } else if (t == 3004) {
        for (std::uint32_t i = 0; i < count; i += 2) both(p0 + i, true, false);
    } else if (t == 3005) {
        for (std::uint32_t i = 0; i < std::min(14u, count); ++i) both(p0 + i, true, i != 13);
    } else if (t == kNamedType || t == 3099) {
        for (std::uint32_t i = 0; i < std::min(13u, count); ++i) both(p0 + i, true, true);
    } else if (t == 3110) {
        for (std::uint32_t i = 0; i + 1 < count; i += 3) {
            both(p0 + i, true, false);
            both(p0 + i + 1, false, true);
        }
    } else if ((t == 15 || t == 2001) && sub != 3 && count > 0) {
        both(p0 + count - 1, sub == 2, true);
    }
}

}  // namespace

// --- Stamp, notes, marks -----------------------------------------------------

void EDT_pack_CompareStamp(std::int16_t& flag) {
    const std::uint8_t* root = entry(1);
    const std::uint32_t at = root ? recordOf(root) : 0;
    if (!root || recordLength(at) < 1 + 5 + kStampDwords) {
        flag = 0;
        return;
    }
    std::uint8_t* stamp = dw(at + kStampFirst);
    if (flag == 0) {
        // A stamp never made (all zero) belongs to no older program.
        const bool made = std::any_of(stamp, stamp + kStampChars, [](std::uint8_t c) { return c != 0; });
        flag = made && std::memcmp(stamp, DefaultText, kStampChars) != 0 &&
                       std::memcmp(stamp + 54, DefaultText, kStampChars) != 0
                   ? 1
                   : 0;
        return;
    }
    std::memcpy(stamp + 54, DefaultText, kStampChars);
}

void EDT_pack_IsBlankNote(const ElementHandle& h, std::int16_t& blank) {
    blank = 0;
    const std::uint8_t* e = entry(h.number);
    if (!e || typeOf(e) != kNoteType || le::u32(e + 24) != 0) return;
    const std::uint32_t at = recordOf(e), length = recordLength(at);
    if (length == 0) return;
    const std::int64_t units = 2 * (static_cast<std::int64_t>(length) - 1) - 18;
    if (units <= 0) {
        blank = 1;
        return;
    }
    const std::uint8_t* payload = dw(at + 1);
    if (!payload) return;
    const std::uint8_t* text = payload + 36;
    if (text[0] == 0) {  // the empty text
        blank = 1;
        return;
    }
    for (std::int64_t i = 0; i < units; ++i) {
        const std::uint8_t a = text[2 * i], b = text[2 * i + 1];
        if (!((a == ' ' && b == ' ') || (a == 0x81 && b == 0x40) || (a == 0 && b == ' '))) return;
    }
    blank = 1;
}

void EDT_pack_ClearMark(const ElementHandle& h) {
    if (std::uint8_t* e = entry(h.number)) e[0] &= 0x7f;
}

void EDT_pack_MarkDimensionMembers(const ElementHandle& h) {
    const std::uint8_t* e = entry(h.number);
    if (!e || typeOf(e) != 3018) return;
    const int sub = e[1] & 0x1f;
    if (sub != 1 && sub != 2) return;
    const std::uint32_t at = recordOf(e), length = recordLength(at);
    if (length < 2) return;
    const std::uint32_t count = readHalf(at + 1, 0);
    for (std::uint32_t i = 1; i <= std::min(3u, count) && i <= 2 * (length - 1) - 1; ++i) {
        const std::uint16_t m = readHalf(at + 1 + i / 2, static_cast<int>(i % 2));
        if (std::uint8_t* me = entry(m); me && recordOf(me) != 0 && (typeOf(me) == 2 || typeOf(me) == 3)) me[4] = 1;
    }
}

// --- Check --------------------------------------------------------------------

std::int16_t EDT_pack_CheckModel(std::int16_t* out) {
    std::int16_t status = kCheckNoModel;
    auto done = [&](std::int16_t s) {
        if (out) *out = s;
        return s;
    };
    if (MS_model_SelectWork() != 0 || !CURMODEL.dirBase) return done(status);
    Status reserve = 0;
    MS_heap_ReserveSpace(0, 0, reserve);
    if (reserve != 0) return done(status);
    const std::uint32_t limit = limitOf();

    // The free chain.
    status = kCheckFreeChain;
    std::int64_t freeCount = 0;
    for (std::uint32_t k = CURMODEL.header.nextFree; k != limit;) {
        const std::uint8_t* e = entry(k);
        if (!e || recordOf(e) != 0 || ++freeCount > static_cast<std::int64_t>(limit) - 1) return done(status);
        const std::uint32_t next = le::u16(e + 2);
        if (next > limit) return done(status);
        k = next;
    }
    CheckRun run;
    run.expected = static_cast<std::int64_t>(limit) - 1 - freeCount;
    EDT_pack_CompareStamp(run.stampFlag);

    // The containers of the directory.
    status = kCheckContainers;
    MS_scan_PushPop(1);
    std::int16_t isSub = 0;
    ElementHandle current{};
    MS_cont_GetCurrent(isSub, current);
    const ElementHandle openSub = isSub ? current : ElementHandle{};
    if (isSub) MS_cont_SetOpenSub(0, openSub);
    auto leave = [&](std::int16_t s) {
        if (openSub.number != 0) MS_cont_SetOpenSub(1, openSub);
        MS_scan_PushPop(2);
        return done(s);
    };
    const std::uint8_t* dir = entry(2);
    if (!dir || recordLength(recordOf(dir)) == 0 || (readDw(recordOf(dir)) >> 16) != 2) return leave(status);
    std::int64_t named = 0;
    for (std::uint32_t i = 1; i < recordLength(recordOf(dir)); ++i)
        if ((readDw(recordOf(dir) + i) & 0xffffu) != 0) ++named;
    setCheckScan();
    scanElements(run);
    if (run.aboveLimit) return leave(status);

    // The named containers and their elements.
    status = kCheckNamedList;
    const std::uint8_t* list = entry(3);
    if (!list || recordLength(recordOf(list)) == 0 || (readDw(recordOf(list)) >> 16) != 3) return leave(status);
    std::int64_t listed = 0;
    {
        const std::uint32_t at = recordOf(list), length = recordLength(at);
        std::vector<std::uint16_t> members;
        for (std::uint32_t w = 1; w + 3 <= 2 * length; ++w) {
            const std::uint16_t m = readHalf(at + 1 + w / 2, static_cast<int>(w % 2));
            if (m != 0) members.push_back(m);
        }
        for (const std::uint16_t m : members) {
            ++listed;
            if (m >= limit) return leave(status);
            MS_cont_SetOpenSub(1, ElementHandle{CURMODEL.currentRow, m});
            setCheckScan();
            scanElements(run);
            MS_cont_SetOpenSub(0, ElementHandle{CURMODEL.currentRow, m});
            if (run.aboveLimit) return leave(status);
        }
    }

    // The container table.
    status = kCheckTable;
    const std::uint8_t* table = entry(4);
    if (!table || recordLength(recordOf(table)) == 0 || (readDw(recordOf(table)) >> 16) != 4) return leave(status);
    {
        const std::uint32_t at = recordOf(table), rows = (recordLength(at) - 1) / 2;
        for (std::uint32_t r = 0; r < rows; ++r) {
            std::uint8_t* row = dw(at + 1 + 2 * r);
            const std::uint16_t w0 = le::u16(row);
            const auto w1 = le::s16(row + 2), w2 = le::s16(row + 4);
            if ((w0 != 0 && w2 <= 0) || w0 > limit) {
                std::memset(row, 0, 8);
                continue;
            }
            if (w0 == limit || w0 == 0) continue;
            if (w1 > 0 && w2 > 0) {
                MS_cont_SetOpenSub(1, ElementHandle{CURMODEL.currentRow, w0});
                setCheckScan();
                scanElements(run);
                MS_cont_SetOpenSub(0, ElementHandle{CURMODEL.currentRow, w0});
                if (run.aboveLimit) return leave(status);
            }
        }
    }
    if (openSub.number != 0) MS_cont_SetOpenSub(1, openSub);
    MS_scan_PushPop(2);
    if (const std::uint8_t* root = entry(1)) {
        if (le::u32(root + 24) != 0) ++run.counter;
        if (le::u32(root + 28) != 0) ++run.counter;
        // The root's owner word names the display-list element, which sits
        // on no chain.
        if (const std::uint8_t* shown = entry(le::u16(root + 8)); shown && recordOf(shown) != 0) ++run.counter;
    }

    // The data area.
    status = kCheckData;
    if (readDw(1) != (24u | (1u << 16))) return done(status);
    std::int64_t records = 1;
    const std::uint32_t top = CURMODEL.header.heapTop;
    std::uint32_t pos = 25;
    // Data dwords below this one lie in the heap (dw's bound, taken once).
    const std::uint32_t held = dataTop();
    for (std::uint32_t steps = 0; steps <= top; ++steps) {
        if (pos > top) return done(status);
        if (pos == top) break;
        if (pos >= held) return done(status);
        std::uint8_t* p = CURMODEL.heapBase + 4u * (pos - 1u);
        std::uint32_t head = le::u32(p);
        if (head & 0x8000u) {
            head &= ~0x8000u;
            le::store<std::uint32_t>(p, head);
        }
        const std::uint32_t length = head & 0xffffu;
        if (length != 0 && (head >> 16) != 0) ++records;
        if (length != 0 && (head >> 16) > limit) le::store<std::uint16_t>(p + 2, 0);
        pos += length == 0 ? 1 : length;
    }
    if (!run.deleted) {
        if (records < run.expected) return done(status);
        status = kCheckCount;
        if (run.counter + named + listed != run.expected) return done(status);
    }
    if (run.stampFlag) EDT_pack_CompareStamp(run.stampFlag);
    return done(kCheckSound);
}

// --- Compaction -----------------------------------------------------------------

namespace {

// The named container in slot index of the work model's list; {0, 0} for an
// empty slot or one outside the list.
ElementHandle ListedAt(std::int16_t index) {
    ElementHandle h{};
    Status err = 1;
    if (index >= 1) MS_elem_GetListedContainer(index, h, err);
    return err == 0 ? h : ElementHandle{};
}

// The slot of the list that holds element number, 0 when none does.
std::int16_t SlotOf(std::uint16_t number) {
    if (number == 0) return 0;
    std::int16_t last = -1;
    ElementHandle h{};
    Status err = 0;
    MS_elem_GetListedContainer(last, h, err);
    if (err != 0) return 0;
    for (std::int16_t i = 1; i >= 1 && i <= last; ++i)
        if (ListedAt(i).number == number) return i;
    return 0;
}

}  // namespace

void EDT_pack_CompactModel(int mode) {
    if (MS_model_SelectWork() != 0 || !CURMODEL.dirBase) return;
    // The details command keeps its current detail by slot and handle: both
    // change when the list is packed and the model renumbered. The detail is
    // known by the element its slot holds now (the index rules, as in the
    // details command), and found again after the packing.
    const std::uint16_t currentDetail = DWF_services().currentDetail();
    // Listed containers no composite uses any more go first; a model whose
    // container table was never read has none to empty.
    {
        Status st = 0;
        MS_elem_ClearListedContainers(1, st);
    }
    // The auxiliary elements need not survive a store.
    MS_scan_PushPop(1);
    MS_scan_SetClasses(kAuxClass, 0, 0, 0, 0, 0, 0, 0, 1);
    {
        ElementHandle h{}, next{};
        MS_cont_NextElement(h, next);
        const std::int64_t bound = MS_cont_WalkStepLimit();
        for (std::int64_t steps = 0; next.number != 0 && steps <= bound; ++steps) {
            const ElementHandle doomed = next;
            MS_cont_NextElement(doomed, next);
            Status st = 0;
            MS_elem_DeleteElement(doomed, st);
        }
    }
    MS_scan_PushPop(2);

    // The named container list loses its zero entries.
    if (const std::uint8_t* root = entry(1)) {
        const std::uint16_t listNumber = readHalf(recordOf(root) + 1, 1);
        if (const std::uint8_t* le3 = entry(listNumber); le3 && recordLength(recordOf(le3)) >= 2) {
            const std::uint32_t at = recordOf(le3), length = recordLength(at);
            std::vector<std::uint16_t> words;
            for (std::uint32_t w = 1; w + 3 <= 2 * length; ++w) words.push_back(readHalf(at + 1 + w / 2, static_cast<int>(w % 2)));
            std::vector<std::uint16_t> kept;
            for (const std::uint16_t v : words)
                if (v != 0) kept.push_back(v);
            const std::size_t removed = words.size() - kept.size();
            kept.resize(words.size(), 0);
            for (std::size_t i = 0; i < kept.size(); ++i) {
                const std::uint32_t w = static_cast<std::uint32_t>(i) + 1;
                writeHalf(at + 1 + w / 2, static_cast<int>(w % 2), kept[i]);
            }
            writeHalf(at + 1, 0, static_cast<std::uint16_t>(words.size() - removed));
            writeHalf(at, 0, static_cast<std::uint16_t>(length - removed / 2));
        }
    }

    // The data records move down over the gaps.
    const std::uint32_t top = dataTop();
    std::uint32_t read = 1, write = 1;
    while (read < top) {
        const std::uint32_t head = readDw(read);
        const std::uint32_t length = head & 0xffffu, number = head >> 16;
        if (number == 0) {
            read += length == 0 ? 1 : length;
            continue;
        }
        if (length == 0) {
            ++read;
            continue;
        }
        if (length > top - read) break;  // a record past the top is not moved
        if (read != write) MS_heap_MoveDwords(static_cast<std::int32_t>(write), static_cast<std::int32_t>(read), static_cast<std::int32_t>(length));
        if (std::uint8_t* e = entry(number)) {
            for (const int off : {16, 12, 24, 28}) {
                if (number == 1 && off >= 24) continue;  // the root keeps numbers there
                if (le::u32(e + off) == read) le::store<std::uint32_t>(e + off, write);
            }
        }
        write += length;
        read += length;
    }
    if (write < CURMODEL.header.heapTop) std::memset(CURMODEL.heapBase + 4u * (write - 1u), 0, 4u * (dataTop() - write));
    CURMODEL.header.heapTop = write;
    // The packed list still holds the old numbers: the detail's slot is
    // found before the renumbering, its handle read again after it.
    const std::int16_t detailSlot = SlotOf(currentDetail);
    if (mode == 1) EDT_pack_RenumberElements();
    DWF_services().keepDetail(detailSlot);
}

// --- Renumbering ------------------------------------------------------------------

namespace {
std::vector<std::uint16_t>* g_map = nullptr;  // the map of the running renumbering
}

void EDT_pack_RenumberWords(std::uint32_t first, std::uint32_t n, int mode) {
    if (!g_map) return;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint8_t* p = dw(first + i);
        if (!p) return;
        for (int half = 0; half < 2; ++half) {
            if ((mode == 1 && i == 0 && half == 0) || (mode == 2 && i + 1 == n && half == 1)) continue;
            const std::uint16_t v = le::u16(p + 2 * half);
            if (v != 0 && (*g_map)[v] != 0) le::store<std::uint16_t>(p + 2 * half, (*g_map)[v]);
        }
    }
}

void EDT_pack_RenumberElements() {
    if (!CURMODEL.dirBase) return;
    const std::uint32_t limit = limitOf();
    std::vector<std::uint16_t> freeMark(65536, 0);
    std::uint32_t freeCount = 0;
    for (std::uint32_t k = CURMODEL.header.nextFree; k != limit && k != 0;) {
        const std::uint8_t* e = entry(k);
        if (!e || freeMark[k] || recordOf(e) != 0) return;  // a broken chain is not renumbered
        freeMark[k] = 1;
        ++freeCount;
        k = le::u16(e + 2);
    }
    if (freeCount == 0) return;
    std::vector<std::uint16_t> map(65536, 0);
    const std::uint32_t newLimit = limit - freeCount;
    // The free numbers below the new limit, in chain order.
    std::vector<std::uint32_t> holes;
    for (std::uint32_t k = CURMODEL.header.nextFree; k != limit && k != 0;) {
        if (k < newLimit) holes.push_back(k);
        const std::uint8_t* e = entry(k);
        if (!e) break;
        k = le::u16(e + 2);
    }
    std::size_t hole = 0;
    for (std::uint32_t n = limit - 1; n >= 1 && hole < holes.size(); --n) {
        std::uint8_t* e = entry(n);
        if (!e || recordOf(e) == 0 || freeMark[n]) continue;
        const std::uint32_t f = holes[hole++];
        map[n] = static_cast<std::uint16_t>(f);
        std::memcpy(entry(f), e, 32);
        std::memset(e, 0, 32);
    }
    CURMODEL.header.elementLimit = static_cast<std::uint16_t>(newLimit);
    CURMODEL.header.nextFree = static_cast<std::uint16_t>(newLimit);
    g_map = &map;
    auto remap = [&](std::uint8_t* p) {
        const std::uint16_t v = le::u16(p);
        if (v != 0 && map[v] != 0) le::store<std::uint16_t>(p, map[v]);
    };
    for (std::uint32_t k = 1; k < newLimit; ++k) {
        std::uint8_t* e = entry(k);
        if (!e) break;
        if (k == 1) {
            remap(e + 8);
            remap(e + 24);
            remap(e + 28);
            continue;
        }
        if (recordOf(e) == 0) continue;
        if (typeOf(e) != kNamedType) remap(e + 8);
        remap(e + 20);
        remap(e + 22);
    }
    const std::uint32_t top = dataTop();
    for (std::uint32_t pos = 1; pos < top;) {
        std::uint8_t* p = dw(pos);
        if (!p) break;
        const std::uint32_t head = le::u32(p), length = head & 0xffffu;
        if (length == 0) {
            ++pos;
            continue;
        }
        if (length > top - pos) break;
        if ((head >> 16) != 0) {
            remap(p + 2);
            const std::uint32_t number = le::u16(p + 2);
            if (const std::uint8_t* e = entry(number)) numberWords(pos, length, e, number, remap);
        }
        pos += length;
    }
    // The element numbers kept outside the model.
    ModelHeader& hd = CURMODEL.header;
    for (std::uint16_t* g : {&hd.container, &hd.subContainer, &hd.view})
        if (*g != 0 && map[*g] != 0) *g = map[*g];
    g_map = nullptr;
}
