// store/size.cpp — the standard size table and the pattern table: looking up, adding and
// counting the use of their entries.
#include "store/size.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/elem_sec.h"
#include "store/store.h"
#include "store/tol.h"
#include "store/vec.h"

namespace {

// Reads the directory of the model that is current, so the element's own model must be selected
// before the call.
std::int16_t typeOf(int n) { return static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(n))); }
// The length counts the header dword too, so callers take 1 off to get the payload.
int recordLength(std::uint32_t r) { return r == 0 ? 0 : MS_heap_ReadWord(record::lengthWord(static_cast<std::int32_t>(r))); }

constexpr int kRootSizeTableWord = 5;
constexpr int kRootPatternTableWord = 3;

struct SizeEntry {
    float value;
    std::uint16_t uses;
};

// The entries of the table (work model selected), cut to 239 and to the record.
std::vector<SizeEntry> readTable(std::int32_t off, int len) {
    std::vector<SizeEntry> out;
    // Two dwords make one entry, and an odd dword at the end is left out: a payload of 21 dwords
    // gives 10 entries.
    const int n = std::min(len / 2, kSizeTableEntries);
    for (int i = 1; i <= n; ++i) {
        const float v = MS_heap_ReadReal(off + 2 * i - 1);
        // Words are numbered from 1, so dword d starts at word 2d - 1. With off = 100, entry 3 has
        // its value in dword 105 and its use count in word 211, the low half of dword 106.
        out.push_back({v, MS_heap_ReadWord(2 * (off + 2 * i) - 1)});
    }
    return out;
}

// The reverse of readTable: each entry becomes its value's bits and a dword with the use count in
// the low half and 0 in the high half.
std::vector<std::uint32_t> packTable(const std::vector<SizeEntry>& es) {
    std::vector<std::uint32_t> out;
    for (const SizeEntry& e : es) {
        out.push_back(std::bit_cast<std::uint32_t>(e.value));
        out.push_back(e.uses);
    }
    return out;
}

// Stores a record of n dwords for a new unchained element of the type (its
// number from the free chain); the room is reserved by the caller.
std::uint16_t storeTableRecord(std::int16_t type, const std::uint32_t data[], int n) {
    const std::uint16_t number = MS_elem_TakeNumber();
    // Nothing has been written to the heap yet, so giving up here leaves heapTop and the records
    // as they were.
    if (number == 0) return 0;
    ModelHeader& hd = CURMODEL.header;
    const auto r = static_cast<std::int32_t>(hd.heapTop);
    // The header dword holds the record length, itself included, in the low word and the element
    // number in the high word. MS_elem_FindSizeTable and patternTable compare that number with the
    // element they came from.
    MS_heap_WriteDword(r, static_cast<std::uint32_t>(n + 1) | (std::uint32_t{number} << 16));
    if (n > 0) MS_heap_WriteDwords(data, r + 1, n);
    // The entry must be cleared before the type and record offset are set, or the clearing would
    // wipe them.
    MS_elem_ClearDirectoryEntry(number);
    MS_dir_WriteWord(dirent::typeWord(number), static_cast<std::uint16_t>(type));
    MS_dir_WriteDword(dirent::recordDword(number), static_cast<std::uint32_t>(r));
    hd.heapTop += static_cast<std::uint32_t>(n + 1);
    return number;
}

// Writes data (n dwords) as the payload of table element e (record r, len
// payload dwords): in place when it fits (a shorter table leaves a free
// record behind it), else at the heap top. The room is reserved by the caller.
void rewriteRecord(std::uint16_t e, std::int32_t r, int len, const std::uint32_t data[], int n) {
    ModelHeader& hd = CURMODEL.header;
    if (n <= len) {
        MS_heap_WriteDwords(data, r + 1, n);
        if (n < len) {
            // Only the length word changes, so the element number in the header's high word stays.
            // Cutting 20 payload dwords to 14 sets the length to 15 and puts a free record of
            // length 6 at r + 15, which together cover the old 21 dwords.
            MS_heap_WriteWord(record::lengthWord(r), static_cast<std::uint16_t>(n + 1));
            MS_heap_WriteDword(r + 1 + n, static_cast<std::uint32_t>(len - n));
        }
        return;
    }
    const auto top = static_cast<std::int32_t>(hd.heapTop);
    // The new copy is complete before the old record is freed and the directory entry is turned to
    // it. The element keeps its number, so the root word that names the table stays valid.
    MS_heap_WriteDword(top, static_cast<std::uint32_t>(n + 1) | (std::uint32_t{e} << 16));
    MS_heap_WriteDwords(data, top + 1, n);
    MS_heap_FreeRecord(r);
    MS_dir_WriteDword(dirent::recordDword(e), static_cast<std::uint32_t>(top));
    hd.heapTop += static_cast<std::uint32_t>(n + 1);
}

// Keeps the row that was current across a change of the work model.
class RowGuard {
public:
    RowGuard() : row_(CURMODEL.currentRow) {}
    ~RowGuard() {
        // Row 0 means no model was current before; the work model then stays selected.
        if (row_ != 0) MS_model_Select(row_);
    }
    RowGuard(const RowGuard&) = delete;
    RowGuard& operator=(const RowGuard&) = delete;

private:
    int row_;
};

}  // namespace

std::int16_t MS_elem_FindSizeTable(ElementHandle& h, std::int32_t& off, std::int16_t& len) {
    h = ElementHandle{};
    off = 0;
    len = 0;
    const int previous = CURMODEL.currentRow;
    // Offsets are dword positions in the current model's heap, so the work model must be selected
    // before the root record at dword 1 is read.
    if (MS_model_SelectWork() != 0) return 1;
    std::int16_t result = 1;
    const std::uint16_t e = MS_heap_ReadWord(record::payloadWord(1, 5));
    // The number from the root is tested step by step: within the directory, of the right type,
    // with a record, and with that record naming the same element. A table that fails one of these
    // counts as absent.
    if (e != 0 && e < CURMODEL.header.elementLimit && typeOf(e) == etype::sizeTable) {
        const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(e));
        if (r != 0 && MS_heap_ReadWord(record::numberWord(r)) == e) {
            h = ElementHandle{CURMODEL.currentRow, e};
            off = r;
            len = static_cast<std::int16_t>(recordLength(static_cast<std::uint32_t>(r)) - 1);
            result = 0;
        }
    }
    // The row of the caller comes back even on success, so a caller must select h.model or the
    // work model again before it uses off.
    if (previous != 0) MS_model_Select(previous);
    return result;
}

std::int16_t MS_elem_WriteSizeTable(int n, const std::uint32_t entries[]) {
    const RowGuard keep;
    if (MS_model_SelectWork() != 0) return 1;
    // A count above 239 is cut without an error, and a negative one writes an empty table.
    n = std::clamp(n, 0, kSizeTableEntries);
    ElementHandle t;
    std::int32_t off = 0;
    std::int16_t len = 0;
    const bool has = MS_elem_FindSizeTable(t, off, len) == 0;
    MS_model_SelectWork();
    Status st = 0;
    if (!has) {
        MS_heap_ReserveSpace(1, 2 * n + 1, st);
        if (st != 0) return status::noRoom;
        const std::uint16_t e = storeTableRecord(etype::sizeTable, entries, 2 * n);
        if (e == 0) return status::noRoom;
        // The root is given the number last, after the record and directory entry exist, so a
        // failed store leaves the root as it was.
        MS_heap_WriteWord(record::payloadWord(1, kRootSizeTableWord), e);
        return 0;
    }
    // A table that still fits is rewritten in place and needs no room. A larger one is copied to
    // the heap top, which takes the payload and one header dword; no new element is needed, hence
    // the 0.
    if (2 * n > len) {
        MS_heap_ReserveSpace(0, 2 * n + 1, st);
        if (st != 0) return status::noRoom;
    }
    rewriteRecord(t.number, off, len, entries, 2 * n);
    return 0;
}

std::int16_t MS_elem_LookupSizeCode(double x, std::int16_t& index, std::int16_t& uses) {
    index = 0;
    uses = 0;
    const RowGuard keep;
    if (MS_model_SelectWork() != 0) return -1;
    // A size of (nearly) 0 is no size: it would share the free entries.
    if (std::fabs(x) < kSizeTolerance) return 1;
    ElementHandle t;
    std::int32_t off = 0;
    std::int16_t len = 0;
    if (MS_elem_FindSizeTable(t, off, len) != 0) {
        // The entry starts with use count 0, because looking a size up does not count it. The
        // caller does that with MS_elem_AdjustSizeUse once the element really refers to the entry.
        const SizeEntry one[1] = {{static_cast<float>(x), 0}};
        const std::vector<std::uint32_t> packed = packTable({one, one + 1});
        const std::int16_t st = MS_elem_WriteSizeTable(1, packed.data());
        if (st != 0) return st;
        index = 1;
        return 0;
    }
    MS_model_SelectWork();
    std::vector<SizeEntry> es = readTable(off, len);
    // The first free entry is remembered while the scan goes on, since the size may stand further
    // back. In a table of 2.5, free, 3.5, the size 3.5 gives index 3, while 4.0 takes the free
    // entry 2.
    int freeAt = 0;
    for (std::size_t i = 0; i < es.size(); ++i) {
        if (es[i].value == 0.0f) {
            if (freeAt == 0) freeAt = static_cast<int>(i) + 1;
            continue;
        }
        if (std::fabs(x - es[i].value) < kSizeTolerance) {
            index = static_cast<std::int16_t>(i + 1);
            uses = static_cast<std::int16_t>(es[i].uses);
            return 0;
        }
    }
    if (freeAt != 0) {
        // A free entry is filled in place, so the record neither grows nor moves. Its count is
        // cleared as well, dropping whatever the entry held before.
        MS_heap_WriteReal(off + 2 * freeAt - 1, static_cast<float>(x));
        MS_heap_WriteDword(off + 2 * freeAt, 0);
        index = static_cast<std::int16_t>(freeAt);
        return 0;
    }
    const int n = static_cast<int>(es.size());
    if (n >= kSizeTableEntries) return 1;
    es.push_back({static_cast<float>(x), 0});
    // The table grows by several entries at once so that the next new sizes find free ones. With
    // 10 entries the new size becomes entry 11 and entries 12 to 20 are free; with 235 the growth
    // stops at 239.
    const int grown = std::min(n + kSizeTableGrowth, kSizeTableEntries);
    while (static_cast<int>(es.size()) < grown) es.push_back({0.0f, 0});
    const std::vector<std::uint32_t> packed = packTable(es);
    const std::int16_t st = MS_elem_WriteSizeTable(grown, packed.data());
    if (st != 0) return st;
    // Existing entries keep their places, so indexes already stored in elements stay valid.
    index = static_cast<std::int16_t>(n + 1);
    return 0;
}

std::int16_t MS_elem_AdjustSizeUse(int index, int delta) {
    const RowGuard keep;
    ElementHandle t;
    std::int32_t off = 0;
    std::int16_t len = 0;
    if (MS_elem_FindSizeTable(t, off, len) != 0) return 1;
    if (index < 1 || index > std::min(len / 2, kSizeTableEntries)) return -1;
    // With delta 0 the call just tells whether the table and the entry exist.
    if (delta == 0) return 0;
    // The search has put the earlier row back, and off means something in the table's own model
    // alone.
    MS_model_Select(t.model);
    const std::int32_t w = 2 * (off + 2 * index) - 1;
    // The sum is made in int and then limited, so a count of 0 less 1 stays 0 and 65535 plus 1
    // stays 65535 instead of wrapping.
    const int uses = std::clamp(MS_heap_ReadWord(w) + delta, 0, 0xffff);
    MS_heap_WriteWord(w, static_cast<std::uint16_t>(uses));
    return 0;
}

std::int16_t MS_elem_GetSizeValue(const ElementHandle& h, std::int16_t& code, std::int16_t& index,
                                  std::int16_t& entry, float& value) {
    code = index = entry = 0;
    value = 0.0f;
    Status err = 0;
    MS_elem_CheckHandle(h, err);
    if (err != 0) return 1;
    // The size code is the low seven bits of the element's first directory byte; the top bit
    // belongs to something else and is masked off.
    code = static_cast<std::int16_t>(MS_dir_ReadByte(dirent::firstByte(h.number)) & 127);
    const int type = typeOf(h.number);
    if (type == etype::note) {
        // A note carries its size as a real in its own data, at offset 8, and not as a table
        // index. A positive value is reported as code 100 whatever the directory byte says.
        std::uint32_t raw = 0;
        MS_elem_ReadData(h, 1, 8, &raw);
        value = std::bit_cast<float>(raw);
        if (value > 0.0f) {
            code = 100;
            std::int16_t uses = 0;
            // This look-up adds a size the table lacks, so reading a note's size can write to the
            // work model.
            if (MS_elem_LookupSizeCode(value, index, uses) != 0) {
                code = 0;
                value = 0.0f;
                index = 0;
                return 1;
            }
        }
        return 0;
    }
    // Codes other than 100 do not refer to the table, and a label has no entry there, so value and
    // index stay 0 and the call succeeds.
    if (code != 100 || type == etype::label) return 0;
    std::uint32_t raw = 0;
    ElementHandle table;
    std::int32_t off = 0;
    std::int16_t len = 0;
    if (MS_elem_ReadSecondaryEntry(h, 5002, raw) == 0 && MS_elem_FindSizeTable(table, off, len) == 0) {
        // The low word is the table index and the high word the qualifier. The signed cast turns
        // an index such as 0xFFFF into -1, which the range test below refuses.
        const int i = static_cast<std::int16_t>(raw & 0xffff);
        // A table entry is two dwords: the value and a word pair of entry
        // word and use count.
        if (i >= 1 && 2 * i <= len) {
            MS_model_Select(table.model);
            value = MS_heap_ReadReal(off + 2 * i - 1);
            // This is the word MS_elem_AdjustSizeUse counts in, so entry receives the use count.
            entry = static_cast<std::int16_t>(MS_heap_ReadWord(2 * (off + 2 * i) - 1));
            index = static_cast<std::int16_t>(i);
            // The table lies in the work model, so the element's model is selected again for the
            // caller, here and on the failing path.
            MS_model_Select(h.model);
            return 0;
        }
    }
    MS_model_Select(h.model);
    code = 0;
    return 1;
}

namespace {

// The size index, qualifier and value of an element's size: false when it has none.
struct SizeState {
    std::int16_t code = 0;
    std::int16_t index = 0;
    std::int16_t qualifier = 0;
    float value = 0.0f;
};

SizeState sizeStateOf(const ElementHandle& h, bool& ok) {
    SizeState s;
    std::int16_t entry = 0;
    ok = MS_elem_GetSizeValue(h, s.code, s.index, entry, s.value) == 0;
    // -1 equals no code that can be set. Were it left at the 0 of a failed read, setting code 0 on
    // an element with an unreadable size would look like no change, and its directory byte would
    // keep the old code.
    if (!ok) s.code = -1;
    std::uint32_t raw = 0;
    if (MS_elem_ReadSecondaryEntry(h, kKeySizeIndex, raw) == 0) s.qualifier = static_cast<std::int16_t>(raw >> 16);
    MS_model_Select(h.model);
    return s;
}

void writeNoteSize(const ElementHandle& h, float value) {
    const std::uint32_t raw = std::bit_cast<std::uint32_t>(value);
    MS_elem_WriteData(h, 1, 8, &raw);
}

void writeSizeCode(const ElementHandle& h, int code) {
    MS_model_Select(h.model);
    const std::int32_t b0 = dirent::firstByte(h.number);
    // The top bit of the byte is kept: 0x83 with code 100 becomes 0xE4.
    MS_dir_WriteByte(b0, static_cast<std::uint8_t>((MS_dir_ReadByte(b0) & 0x80) | (code & 127)));
}

}  // namespace

void MS_size_ReleaseShare(const ElementHandle& h) {
    Status err = 0;
    MS_elem_CheckHandle(h, err);
    if (err != 0) return;
    const int type = typeOf(h.number);
    int index = 0;
    if (type == etype::note) {
        std::uint32_t raw = 0;
        MS_elem_ReadData(h, 1, 8, &raw);
        const float v = std::bit_cast<float>(raw);
        // Written as a negation so that a NaN is turned away along with zero and negative values.
        if (!(v > 0.0f)) return;
        // Found, never added: a removal does not grow the table.
        ElementHandle t;
        std::int32_t off = 0;
        std::int16_t len = 0;
        if (MS_elem_FindSizeTable(t, off, len) != 0) return;
        MS_model_Select(t.model);
        const std::vector<SizeEntry> es = readTable(off, len);
        for (std::size_t i = 0; i < es.size() && index == 0; ++i) {
            // Free entries must be skipped explicitly, because a very small positive size would
            // lie within the tolerance of their 0.0.
            if (es[i].value != 0.0f && std::fabs(v - es[i].value) < kSizeTolerance) index = static_cast<int>(i) + 1;
        }
    } else {
        if ((MS_dir_ReadByte(dirent::firstByte(h.number)) & 127) != 100 || type == etype::label) return;
        std::uint32_t raw = 0;
        if (MS_elem_ReadSecondaryEntry(h, kKeySizeIndex, raw) != 0) return;
        // An index above 32767 turns negative here and is passed over below; one beyond the
        // table's end is refused by MS_elem_AdjustSizeUse.
        index = static_cast<std::int16_t>(raw & 0xffff);
    }
    if (index > 0) MS_elem_AdjustSizeUse(index, -1);
    MS_model_Select(h.model);
}

std::int16_t MS_elem_SetSizeValue(const ElementHandle& h, std::int16_t code, float value, std::int16_t qualifier) {
    Status err = 0;
    MS_elem_CheckHandle(h, err);
    if (err != 0 || MS_model_IsWriteProtected(h.model) != 0 || code < 0 || code > 127) return 1;
    const int type = typeOf(h.number);
    const bool note = type == etype::note;
    const bool keepsEntry = !note && type != etype::label;
    bool ok = false;
    const SizeState cur = sizeStateOf(h, ok);
    bool valueChanged = true, qualifierChanged = true;
    // The same code again means no work, except for 100, where the value or the qualifier may
    // differ. For a different code both flags stay true.
    if (code == cur.code && cur.code != 0) {
        if (code != 100) return 0;
        valueChanged = std::fabs(static_cast<double>(value) - cur.value) > kSizeTolerance;
        qualifierChanged = qualifier != cur.qualifier;
        if (!valueChanged && !qualifierChanged) return 0;
    }
    // Everything a change may write is reserved first (a grown size table
    // and a moved secondary record), so that no step fails half-way.
    {
        ElementHandle t;
        std::int32_t off = 0;
        std::int16_t len = 0;
        const int table = MS_elem_FindSizeTable(t, off, len) == 0 ? len : 0;
        MS_model_Select(h.model);
        std::int32_t sr = 0;
        std::int16_t slen = 0;
        const int secondary = MS_elem_FindSecondaryRecord(h, sr, slen) == 0 ? slen : 0;
        // The guard ends with this block, so the element's model is current again when the writing
        // starts.
        const RowGuard keep;
        if (MS_model_SelectWork() != 0) return 1;
        Status st = 0;
        // The worst case is a whole table copied to the heap top with one growth step. A table of
        // 20 dwords needs 40 and a header, 41 in all, and 20 + 20 + 4 = 44 are asked for. If the
        // element lives in the work model too, its secondary record draws on the same heap and is
        // added to the same request.
        MS_heap_ReserveSpace(1, table + 2 * kSizeTableGrowth + 4 + (h.model == CURMODEL.currentRow ? secondary + 4 : 0), st);
        if (st != 0) return 1;
        if (h.model != CURMODEL.currentRow) {
            MS_model_Select(h.model);
            MS_heap_ReserveSpace(0, secondary + 4, st);
            if (st != 0) return 1;
        }
    }
    // A note has no code of its own to clear, so code 100 with a value that is not positive means
    // taking its size away.
    const bool noteZero = note && code == 100 && !(value > 0.0f);
    if (code == 100 && !noteZero && (valueChanged || code != cur.code)) {
        std::int16_t index = 0, uses = 0;
        // The new entry is found and noted in the element before the old use is given back, so a
        // failure up to that point leaves the use counts unchanged.
        if (MS_elem_LookupSizeCode(value, index, uses) != 0) return 1;
        MS_model_Select(h.model);
        if (keepsEntry) {
            // Index 3 with qualifier 2 is stored as 0x00020003.
            const std::uint32_t word = static_cast<std::uint16_t>(index) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(qualifier)) << 16);
            if (MS_elem_SetSecondaryEntry(h, 1, kKeySizeIndex, 1, &word) != 0) return 1;
        }
        // The use moves from the old entry to the new one. An entry whose count falls to 0 keeps
        // its value and its place.
        if (cur.code == 100 && cur.index > 0) MS_elem_AdjustSizeUse(cur.index, -1);
        MS_elem_AdjustSizeUse(index, 1);
        MS_model_Select(h.model);
        if (note) writeNoteSize(h, value);
    } else if (cur.code == 100 && (code != 100 || noteZero)) {
        // The element stops using the table: its use is given back, then the reference goes, as a
        // zeroed value in a note or a deleted secondary entry in other elements that keep one.
        if (cur.index > 0) MS_elem_AdjustSizeUse(cur.index, -1);
        MS_model_Select(h.model);
        if (note) writeNoteSize(h, 0.0f);
        else if (keepsEntry) MS_elem_DeleteSecondaryEntry(h, 1, kKeySizeIndex);
    } else if (code == 100 && qualifierChanged && keepsEntry) {
        // The index is written back unchanged with the new qualifier, so the use counts need no
        // change.
        const std::uint32_t word = static_cast<std::uint16_t>(cur.index) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(qualifier)) << 16);
        MS_elem_SetSecondaryEntry(h, 1, kKeySizeIndex, 1, &word);
    }
    // The byte is written last, after the table entry it relies on is in place. Notes are left out
    // because their code is derived from the value in their data.
    if (!note && type != etype::label && code != cur.code) writeSizeCode(h, code);
    return 0;
}

std::int16_t MS_elem_StoreTableElement(std::int16_t type, const std::uint32_t data[], int n, ElementHandle& h) {
    h = ElementHandle{};
    // No guard here: the work model stays selected on return, and MS_hatch_RegisterPattern relies
    // on that when it writes the root word.
    if (MS_model_SelectWork() != 0) return 1;
    if (type != etype::patternTable && type != etype::hatchPattern) return 2;
    if (n < 0 || n > 32000) return status::noRoom;
    Status st = 0;
    MS_heap_ReserveSpace(1, n + 1, st);
    if (st != 0) return status::noRoom;
    const std::uint16_t e = storeTableRecord(type, data, n);
    if (e == 0) return status::noRoom;
    h = ElementHandle{CURMODEL.currentRow, e};
    return 0;
}

// --- Pattern table -------------------------------------------------------------------

namespace {

// The pattern table of the work model (selected): its element and record, 0 when none.
std::uint16_t patternTable(std::int32_t& r, int& len) {
    r = 0;
    len = 0;
    const std::uint16_t e = MS_heap_ReadWord(record::payloadWord(1, kRootPatternTableWord));
    // The checks are those of the size table. Callers must go by the returned number, since r may
    // already be set when the last check fails.
    if (e == 0 || e >= CURMODEL.header.elementLimit || typeOf(e) != etype::patternTable) return 0;
    r = static_cast<std::int32_t>(MS_elem_RecordOffset(e));
    if (r == 0 || MS_heap_ReadWord(record::numberWord(r)) != e) return 0;
    // The payload is cut to 60 dwords, which is 40 entries of three words each.
    len = std::min(recordLength(static_cast<std::uint32_t>(r)) - 1, kPatternTableMaxDwords);
    return e;
}

}  // namespace

void MS_hatch_RegisterPattern(std::int16_t key, const ElementHandle& pattern, Status& err) {
    err = 1;
    const RowGuard keep;
    if (MS_model_SelectWork() != 0) return;
    std::int32_t r = 0;
    int len = 0;
    const std::uint16_t e = patternTable(r, len);
    // An entry is the pattern's element number, its key and its use count. A number of 0 marks the
    // entry as free.
    const std::uint16_t entry[3] = {pattern.number, static_cast<std::uint16_t>(key), 1};
    if (e == 0) {
        // The first table has 6 dwords, or 12 words: this entry and three free ones.
        std::uint16_t words[2 * kPatternTableFirstDwords] = {entry[0], entry[1], entry[2]};
        std::uint32_t dwords[kPatternTableFirstDwords];
        for (int i = 0; i < kPatternTableFirstDwords; ++i) dwords[i] = words[2 * i] | (std::uint32_t{words[2 * i + 1]} << 16);
        ElementHandle t;
        err = MS_elem_StoreTableElement(etype::patternTable, dwords, kPatternTableFirstDwords, t);
        if (err != 0) {
            err = err == 1 ? 1 : status::noRoom;
            return;
        }
        MS_heap_WriteWord(record::payloadWord(1, kRootPatternTableWord), t.number);
        return;
    }
    // Three words to an entry and two to a dword: 6 payload dwords hold 4 entries, 9 hold 6.
    const int entries = 2 * len / 3;
    for (int i = 0; i < entries; ++i) {
        if (MS_heap_ReadWord(record::payloadWord(r, 3 * i)) != 0) continue;
        MS_heap_WriteWords(entry, record::payloadWord(r, 3 * i), 3);
        err = 0;
        return;
    }
    if (len + 3 > kPatternTableMaxDwords) return;
    Status st = 0;
    // Room for the header, the old payload and three more dwords, which is two more entries.
    MS_heap_ReserveSpace(0, len + 4, st);
    if (st != 0) {
        err = status::noRoom;
        return;
    }
    ModelHeader& hd = CURMODEL.header;
    const auto top = static_cast<std::int32_t>(hd.heapTop);
    // The header is copied with the payload, so the element number comes along and just the length
    // word has to be corrected.
    MS_heap_MoveDwords(top, r, len + 1);
    // The added dwords must be zeroed, since the second new entry is recognised as free by its
    // number 0. Growing from 6 dwords, the pattern takes words 12 to 14 and words 15 to 17 stay
    // free.
    for (int k = len + 1; k < len + 4; ++k) MS_heap_WriteDword(top + k, 0);
    MS_heap_WriteWord(record::lengthWord(top), static_cast<std::uint16_t>(len + 4));
    MS_heap_WriteWords(entry, record::payloadWord(top, 3 * entries), 3);
    MS_heap_FreeRecord(r);
    MS_dir_WriteDword(dirent::recordDword(e), static_cast<std::uint32_t>(top));
    hd.heapTop += static_cast<std::uint32_t>(len + 4);
    err = 0;
}

void MS_hatch_CountPatternUse(std::int16_t key, Status& err) {
    err = 1;
    const RowGuard keep;
    if (MS_model_SelectWork() != 0) return;
    std::int32_t r = 0;
    int len = 0;
    if (patternTable(r, len) == 0) return;
    // From here on a failure means the key is absent, no longer that there is no table.
    err = 2;
    for (int i = 0; i < 2 * len / 3; ++i) {
        const std::int32_t w = record::payloadWord(r, 3 * i);
        // The number is tested before the key, so a free entry does not match even for key 0.
        if (MS_heap_ReadWord(w) == 0 || MS_heap_ReadWord(w + 1) != static_cast<std::uint16_t>(key)) continue;
        MS_heap_WriteWord(w + 2, static_cast<std::uint16_t>(MS_heap_ReadWord(w + 2) + 1));
        err = 0;
        return;
    }
}

void MS_hatch_ReleasePatternUse(std::int16_t key, Status& err) {
    err = 1;
    const RowGuard keep;
    if (MS_model_SelectWork() != 0) return;
    std::int32_t r = 0;
    int len = 0;
    if (patternTable(r, len) == 0) return;
    err = 2;
    for (int i = 0; i < 2 * len / 3; ++i) {
        const std::int32_t w = record::payloadWord(r, 3 * i);
        if (MS_heap_ReadWord(w) == 0 || MS_heap_ReadWord(w + 1) != static_cast<std::uint16_t>(key)) continue;
        const std::uint16_t uses = MS_heap_ReadWord(w + 2);
        // The entry stays in the table when its count reaches 0; its number is not cleared here.
        if (uses > 0) MS_heap_WriteWord(w + 2, static_cast<std::uint16_t>(uses - 1));
        err = 0;
        return;
    }
}

std::int16_t SortedSizesSetting = 0;

std::int16_t MS_elem_ReadSizeTable(std::int16_t& n, std::uint32_t out[2 * kSizeTableEntries]) {
    n = 0;
    // The work model stays selected on return, and the same holds for MS_elem_CheckStandardSize
    // once it gets as far as reading the table.
    if (MS_model_SelectWork() != 0) return 1;
    ElementHandle h;
    std::int32_t off = 0;
    std::int16_t len = 0;
    const std::int16_t found = MS_elem_FindSizeTable(h, off, len);
    if (found != 0) return found;
    // Rounded down to whole pairs and held to the 478 dwords that out has room for.
    const int dwords = std::min<int>(len / 2 * 2, 2 * kSizeTableEntries);
    if (dwords > 0) MS_elem_ReadData(h, dwords, 0, out);
    n = static_cast<std::int16_t>(dwords / 2);
    return 0;
}

std::int16_t MS_elem_AddSizeEntries(int n, const std::uint32_t entries[]) {
    std::int16_t have = 0;
    std::uint32_t table[2 * kSizeTableEntries] = {};
    if (MS_elem_ReadSizeTable(have, table) != 0) {
        // No table yet: the entries make it (a model that cannot be
        // selected is refused by the write).
        have = 0;
    }
    // With nothing to add, the result just tells whether the work model can be selected.
    if (n <= 0) return MS_model_SelectWork() != 0 ? 1 : 0;
    // The free entries at the table's end are the room the table keeps to
    // grow into: the entries go after the last entry in use.
    while (have > 0 && std::bit_cast<float>(table[2 * (have - 1)]) == 0.0f) --have;
    // Tested before anything is copied, so the buffer cannot overflow and the stored table is
    // unchanged on refusal: 237 + 3 is too many.
    if (have + n > kSizeTableEntries) return status::noRoom;
    std::copy(entries, entries + 2 * n, table + 2 * have);
    return MS_elem_WriteSizeTable(have + n, table);
}

void MS_elem_CheckStandardSize(double x, std::int16_t& found) {
    found = 0;
    // The first test is negated so that a NaN is refused too.
    if (!(x <= kStandardSizeMax) || x + kSizeTolerance < 0.0) return;
    std::uint32_t pairs[2 * kSizeTableEntries] = {};
    std::int16_t n = 0;
    if (MS_elem_ReadSizeTable(n, pairs) != 0) return;
    float values[kSizeTableEntries];
    std::int16_t kept = 0;
    for (int i = 0; i < n; ++i) {
        const float v = std::bit_cast<float>(pairs[2 * i]);
        // Free entries are dropped, so found can differ from the table index: with a free entry 1
        // and 2.5 in entry 2, looking for 2.5 gives 1. Sorting can shift the positions further.
        if (v != 0.0f) values[kept++] = v;
    }
    if (SortedSizesSetting != 0) MS_vec_SortFloats(values, kept);
    for (int i = 0; i < kept; ++i) {
        if (std::fabs(values[i] - x) < SquaredDistanceTolerance) {
            found = static_cast<std::int16_t>(i + 1);
            return;
        }
    }
}
