// store/elem_sec.cpp — the secondary record of an element: finding, reading, setting and deleting
// its keyed entries.
#include "store/elem_sec.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "store/attr.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/size.h"
#include "store/store.h"

namespace {

int lengthOf(std::int32_t r) { return MS_heap_ReadWord(record::lengthWord(r)); }

// The entries of a secondary record, in order: the payload offset (from 1)
// and length of each. A length of 0, or one reaching past the record, ends
// the walk (reported once).
struct Entry {
    int at;      // dword offset inside the record (1 = first payload dword)
    int length;  // dwords with the head dword
    std::uint16_t key;
};

std::vector<Entry> entriesOf(const ElementHandle& h, std::int32_t r) {
    std::vector<Entry> out;
    const int length = lengthOf(r);
    for (int k = 1; k < length;) {
        const std::uint32_t head = MS_heap_ReadDword(r + k);
        const int len = static_cast<int>(head & 0xffff);
        if (len < 1 || k + len > length) {
            if (len != 0 || (head >> 16) != 0) MS_store_ReportDamage(h.model, h.number, "secondary record");
            break;
        }
        out.push_back({k, len, static_cast<std::uint16_t>(head >> 16)});
        k += len;
    }
    return out;
}

// The n-th (1-based) entry with the key (key 0: any); -1 when none.
int nth(const std::vector<Entry>& es, int n, std::uint16_t key) {
    int seen = 0;
    for (std::size_t i = 0; i < es.size(); ++i) {
        if (key != 0 && es[i].key != key) continue;
        if (++seen == n) return static_cast<int>(i);
    }
    return -1;
}

bool inWorkModel(const ElementHandle& h) {
    return h.model != 0 && h.model == MS_model_GetWorkRow() && MS_model_Select(h.model) == 0;
}

// Copies record r (the element's secondary record) to the heap top as a
// record of `length` dwords made of its first `keep` dwords, `gap` dwords
// left for the caller and the old dwords from keep up to `old`; the old
// record is freed. The room is reserved by the caller.
std::int32_t moveWithGap(int number, std::int32_t r, int keep, int gap, int old, int length) {
    ModelHeader& hd = CURMODEL.header;
    const auto top = static_cast<std::int32_t>(hd.heapTop);
    MS_heap_MoveDwords(top, r, keep);
    MS_heap_MoveDwords(top + keep + gap, r + keep, old - keep);
    for (int k = keep; k < keep + gap; ++k) MS_heap_WriteDword(top + k, 0);
    MS_heap_WriteDword(top, static_cast<std::uint32_t>(length) | (static_cast<std::uint32_t>(number) << 16));
    MS_heap_FreeRecord(r);
    MS_dir_WriteDword(dirent::secondaryDword(number), static_cast<std::uint32_t>(top));
    hd.heapTop += static_cast<std::uint32_t>(length);
    return top;
}

// Shortens record r by d dwords starting at dword `from` (the rest moves
// down); the released dwords become a free record.
void closeUp(std::int32_t r, int from, int d) {
    const int length = lengthOf(r);
    MS_heap_MoveDwords(r + from, r + from + d, length - from - d);
    MS_heap_WriteWord(record::lengthWord(r), static_cast<std::uint16_t>(length - d));
    MS_heap_WriteDword(r + length - d, static_cast<std::uint32_t>(d));
}

void writeEntry(std::int32_t at, std::uint16_t key, int count, const std::uint32_t data[]) {
    MS_heap_WriteDword(at, static_cast<std::uint32_t>(count + 1) | (std::uint32_t{key} << 16));
    if (count > 0) MS_heap_WriteDwords(data, at + 1, count);
}

}  // namespace

std::int16_t MS_elem_FindSecondaryRecord(const ElementHandle& h, std::int32_t& off, std::int16_t& len) {
    off = 0;
    len = 0;
    if (MS_model_Select(h.model) != 0 || h.number == 0 || h.number >= CURMODEL.header.elementLimit) return 2;
    const auto r = static_cast<std::int32_t>(MS_dir_ReadDword(dirent::secondaryDword(h.number)));
    if (r == 0) return 1;
    if (r < 0 || static_cast<std::uint32_t>(r) >= CURMODEL.header.heapTop || MS_heap_ReadWord(record::numberWord(r)) != h.number)
        return 2;
    const int length = lengthOf(r);
    if (length < 1 || static_cast<std::uint32_t>(r) + static_cast<std::uint32_t>(length) > CURMODEL.header.heapTop) return 2;
    off = r;
    len = static_cast<std::int16_t>(length - 1);
    return 0;
}

std::int16_t MS_elem_ReadSubRecord(const ElementHandle& h, int max, int index, std::uint16_t key,
                                   std::int16_t& len, std::uint32_t out[]) {
    len = 0;
    std::int32_t r = 0;
    std::int16_t plen = 0;
    if (MS_elem_FindSecondaryRecord(h, r, plen) != 0) return 1;
    const std::vector<Entry> es = entriesOf(h, r);
    const int i = nth(es, index, key);
    if (i < 0) return 1;
    const int data = es[static_cast<std::size_t>(i)].length - 1;
    const int copy = std::clamp(std::min(data, max), 0, 32767);
    MS_heap_ReadDwords(out, r + es[static_cast<std::size_t>(i)].at + 1, copy);
    len = static_cast<std::int16_t>(copy);
    return data > max ? 2 : 0;
}

std::int16_t MS_elem_SetSecondaryEntry(const ElementHandle& h, int n, std::uint16_t key, int count,
                                       const std::uint32_t data[]) {
    if (n < 0 || count < 0 || count > 32000 || !inWorkModel(h)) return 1;
    if (h.number == 0 || h.number >= CURMODEL.header.elementLimit || MS_elem_RecordOffset(h.number) == 0) return 1;
    ModelHeader& hd = CURMODEL.header;
    std::int32_t r = 0;
    std::int16_t plen = 0;
    const std::int16_t found = MS_elem_FindSecondaryRecord(h, r, plen);
    Status st = 0;
    if (found != 0) {
        // No record (or one that does not belong to the element): a new one.
        MS_heap_ReserveSpace(0, count + 2, st);
        if (st != 0) return st;
        const auto top = static_cast<std::int32_t>(hd.heapTop);
        MS_heap_WriteDword(top, static_cast<std::uint32_t>(count + 2) | (std::uint32_t{h.number} << 16));
        writeEntry(top + 1, key, count, data);
        MS_dir_WriteDword(dirent::secondaryDword(h.number), static_cast<std::uint32_t>(top));
        hd.heapTop += static_cast<std::uint32_t>(count + 2);
        return 0;
    }
    const std::vector<Entry> es = entriesOf(h, r);
    // Entries behind a damaged one are not kept: the record ends at the walk's end.
    const int used = es.empty() ? 1 : es.back().at + es.back().length;
    const int i = n >= 1 ? nth(es, n, key) : -1;
    if (i >= 0) {
        const Entry e = es[static_cast<std::size_t>(i)];
        if (e.length >= count + 1) {
            writeEntry(r + e.at, key, count, data);
            const int d = e.length - (count + 1);
            if (d > 0) closeUp(r, e.at + count + 1, d);
            return 0;
        }
        const int grow = count + 1 - e.length;
        MS_heap_ReserveSpace(0, used + grow, st);
        if (st != 0) return st;
        const std::int32_t top = moveWithGap(h.number, r, e.at + e.length, grow, used, used + grow);
        writeEntry(top + e.at, key, count, data);
        return 0;
    }
    MS_heap_ReserveSpace(0, used + count + 1, st);
    if (st != 0) return st;
    const std::int32_t top = moveWithGap(h.number, r, used, count + 1, used, used + count + 1);
    writeEntry(top + used, key, count, data);
    return 0;
}

std::int16_t MS_elem_DeleteSecondaryEntry(const ElementHandle& h, int n, std::uint16_t key) {
    if (!inWorkModel(h)) return 1;
    std::int32_t r = 0;
    std::int16_t plen = 0;
    if (MS_elem_FindSecondaryRecord(h, r, plen) != 0) return 1;
    const std::vector<Entry> es = entriesOf(h, r);
    const int i = nth(es, n, key);
    if (i < 0) return 1;
    const Entry e = es[static_cast<std::size_t>(i)];
    if (e.at == 1 && e.length == lengthOf(r) - 1) {
        MS_heap_FreeRecord(r);
        MS_dir_WriteDword(dirent::secondaryDword(h.number), 0);
        return 0;
    }
    closeUp(r, e.at, e.length);
    return 0;
}

std::int16_t MS_elem_SetSecondaryValue(const ElementHandle& h, std::int16_t code, float value) {
    if (MS_model_SelectWork() != 0) return 1;
    std::int16_t current = 0;
    float was = 0.0f;
    if (MS_attr_GetExplicitValue(h, current, was) != 0) current = -1;
    if (code > kExplicitValueCode) {
        const std::uint32_t raw = std::bit_cast<std::uint32_t>(value);
        if (MS_elem_SetSecondaryEntry(h, 1, kKeyExplicitValue, 1, &raw) != 0) return 1;
    } else if (current > kExplicitValueCode) {
        if (MS_elem_DeleteSecondaryEntry(h, 1, kKeyExplicitValue) != 0) return 1;
    }
    if (code == current) return 0;
    std::int16_t rec[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, rec, len);
    const std::int16_t previous = rec[3];
    rec[3] = code;
    if (code == 7) rec[6] = rec[7] = 5;
    else if (previous == 7) rec[6] = rec[7] = 0;
    MS_attr_SetElementAttributes(h, rec);
    return 0;
}

// --- Read and release, for every model ------------------------------------------

std::int16_t MS_elem_ReadSecondaryEntry(const ElementHandle& h, std::uint16_t key, std::uint32_t& value) {
    std::int16_t len = 0;
    std::uint32_t out[1] = {};
    const std::int16_t st = MS_elem_ReadSubRecord(h, 1, 1, key, len, out);
    if (st == 1 || len < 1) return 1;
    value = out[0];
    return 0;
}

std::int16_t MS_elem_ReleaseSecondaryRecord(const ElementHandle& h) {
    // The size-table share goes back first (a note keeps its size without a
    // secondary record).
    MS_size_ReleaseShare(h);
    std::int32_t r = 0;
    std::int16_t plen = 0;
    if (MS_elem_FindSecondaryRecord(h, r, plen) != 0) return 1;
    MS_dir_WriteDword(dirent::secondaryDword(h.number), 0);
    MS_heap_FreeRecord(r);
    return 0;
}
