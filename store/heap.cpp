// store/heap.cpp — the data area of the current model: its records, their access by dword, word
// and byte, and its growth.
#include "store/heap.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "defaults/record.h"
#include "store/area.h"
#include "store/blk.h"
#include "store/dir.h"
#include "store/model.h"
#include "store/services.h"

namespace {
// Gives checked, 1-based access to the current model's data area and manages its space. Accessors
// build a fresh area view from CURMODEL on each call, so they follow the block when growth moves
// it, while pointers obtained earlier do not. Reserving counts free element numbers and data room,
// and grows the store block only when these fall short. The directory and the data area share that
// block, directory first, so enlarging the directory shifts the data. Records start with a dword
// holding length and number, which the deletion code relies on.
ms::area::Area data() { return {CURMODEL.heapBase, CURMODEL.heapSize, kAreaData}; }
}  // namespace

using namespace ms::area;

// The pointer covers one dword only; after a growth it must be fetched again.
std::uint8_t* MS_heap_Pointer(std::int32_t d) {
    if (!fits(data(), d, 4, 1)) {
        MS_store_RangeError("MS_heap_Pointer", d, 4);
        return nullptr;
    }
    return at(data(), d, 4);
}

std::uint8_t MS_heap_ReadByte(std::int32_t b) { return read1<std::uint8_t>(data(), "MS_heap_ReadByte", b); }
std::uint16_t MS_heap_ReadWord(std::int32_t w) { return read1<std::uint16_t>(data(), "MS_heap_ReadWord", w); }
std::uint32_t MS_heap_ReadDword(std::int32_t d) { return read1<std::uint32_t>(data(), "MS_heap_ReadDword", d); }
// The bits are reinterpreted, not converted, so a stored real comes back exactly.
float MS_heap_ReadReal(std::int32_t d) {
    return std::bit_cast<float>(read1<std::uint32_t>(data(), "MS_heap_ReadReal", d));
}

void MS_heap_ReadBytes(std::uint8_t* dst, std::int32_t i, std::int32_t n) { readN(data(), "MS_heap_ReadBytes", dst, i, n); }
void MS_heap_ReadWords(std::uint16_t* dst, std::int32_t i, std::int32_t n) { readN(data(), "MS_heap_ReadWords", dst, i, n); }
void MS_heap_ReadDwords(std::uint32_t* dst, std::int32_t i, std::int32_t n) { readN(data(), "MS_heap_ReadDwords", dst, i, n); }
void MS_heap_WriteBytes(const std::uint8_t* src, std::int32_t i, std::int32_t n) { writeN(data(), "MS_heap_WriteBytes", src, i, n); }
void MS_heap_WriteWords(const std::uint16_t* src, std::int32_t i, std::int32_t n) { writeN(data(), "MS_heap_WriteWords", src, i, n); }
void MS_heap_WriteDwords(const std::uint32_t* src, std::int32_t i, std::int32_t n) { writeN(data(), "MS_heap_WriteDwords", src, i, n); }

void MS_heap_MoveBytes(std::int32_t dst, std::int32_t src, std::int32_t n) {
    MS_store_MoveArea(kAreaData, std::int64_t{dst} - 1, std::int64_t{src} - 1, n);
}
// Unit indexes count from 1 and the move works on byte offsets from 0: word 7 is byte 2 * (7 - 1)
// = 12. The 64-bit arithmetic keeps large or damaged indexes from overflowing before they are
// checked.
void MS_heap_MoveWords(std::int32_t dst, std::int32_t src, std::int32_t n) {
    MS_store_MoveArea(kAreaData, 2 * (std::int64_t{dst} - 1), 2 * (std::int64_t{src} - 1), 2 * std::int64_t{n});
}
void MS_heap_MoveDwords(std::int32_t dst, std::int32_t src, std::int32_t n) {
    MS_store_MoveArea(kAreaData, 4 * (std::int64_t{dst} - 1), 4 * (std::int64_t{src} - 1), 4 * std::int64_t{n});
}

void MS_heap_WriteWord(std::int32_t w, std::uint16_t v) { write1(data(), "MS_heap_WriteWord", w, v); }
void MS_heap_WriteDword(std::int32_t d, std::uint32_t v) { write1(data(), "MS_heap_WriteDword", d, v); }
void MS_heap_WriteReal(std::int32_t d, float v) {
    write1(data(), "MS_heap_WriteReal", d, std::bit_cast<std::uint32_t>(v));
}

// --- Room and growth -----------------------------------------------------------

namespace {

constexpr std::uint32_t kGrowthStep = 32768;  // dwords

// Under the compatibility-limit setting the data area stops at the maximum
// model size and the directory at half of it, as the capacity defaults give.
bool capacityLimits(std::uint32_t& dirLimit, std::uint32_t& dataLimit) {
    if (!DEFAULTS.mainframe_compat) return false;
    // A configured size of 0 stands for 65536 dwords.
    dataLimit = DEFAULTS.max_model_size == 0 ? 65536u : DEFAULTS.max_model_size;
    // Rounded down to whole 8-dword entries: a size of 1002 gives 501, then 496 dwords, or 62
    // entries.
    dirLimit = std::min<std::uint32_t>((dataLimit / 2) & ~7u, kMaxDirectoryDwords);
    return true;
}

}  // namespace

void MS_heap_ReserveSpace(int entries, std::int32_t dwords, Status& status) {
    status = 0;
    if (CURMODEL.currentRow == 0 || !CURMODEL.dirBase) {
        status = -1;
        return;
    }
    const ModelHeader& h = CURMODEL.header;
    // Negative means that the unused directory entries do not cover the request. With 10 entries,
    // a limit of 9 and 3 wanted, this is -2, and two numbers on the free chain make up for it.
    std::int64_t spare = std::int64_t{h.dirCapacity / 8} - h.elementLimit - entries;
    // Numbers on the free chain count as room; the walk stops as soon as it
    // has found enough, so it costs at most `entries` steps.
    for (std::uint32_t n = h.nextFree; spare < 0 && n != h.elementLimit && n != 0;) {
        ++spare;
        n = MS_dir_ReadWord(dirent::typeWord(static_cast<int>(n)));
    }
    // Free numbers found by the walk, kept for the check after growth, when the capacity in this
    // formula has changed.
    const std::int64_t counted = spare - (std::int64_t{h.dirCapacity / 8} - h.elementLimit - entries);
    const bool dataShort = std::int64_t{h.heapTop} + dwords + 1 > std::int64_t{h.dataCapacity};
    if (spare >= 0) {
        if (dataShort) MS_heap_GrowModelStore(2, 0, dwords, status);
    } else {
        MS_heap_GrowModelStore(2, entries, dataShort ? dwords : 0, status);
    }
    if (status != 0) return;
    // A growth held back by a limit may still fall short of the request.
    if (std::int64_t{h.dirCapacity / 8} - h.elementLimit - entries + counted < 0 ||
        std::int64_t{h.heapTop} + dwords + 1 > std::int64_t{h.dataCapacity}) {
        status = status::noRoom;
    }
}

void MS_heap_GrowModelStore(int, int entries, std::int32_t dwords, Status& status) {
    status = status::noRoom;
    ModelTableRow* row = MS_model_Row(CURMODEL.currentRow);
    if (!row || row->block < 0 || entries < 0 || dwords < 0) return;
    ModelHeader& h = CURMODEL.header;
    std::uint32_t dirLimit = kMaxDirectoryDwords, dataLimit = 0;
    const bool limited = capacityLimits(dirLimit, dataLimit);

    // Both steps are decided before anything changes, so that a refusal
    // leaves the block as it was.
    std::uint64_t dirStep = 0;
    if (entries > 0) {
        if (h.dirCapacity >= dirLimit) return;
        // The division rounds down and one step is added, so the result always exceeds the need: 5
        // entries give 32768 dwords, 4096 entries give 65536.
        dirStep = (8ull * entries / kGrowthStep + 1) * kGrowthStep;
        // Taking at least the present capacity doubles the directory; the limit is applied
        // afterwards so that it has the last word.
        dirStep = std::max<std::uint64_t>(dirStep, h.dirCapacity);
        dirStep = std::min<std::uint64_t>(dirStep, dirLimit - h.dirCapacity);
        // Less than 8 dwords would not hold even one more entry.
        if (dirStep < 8) return;
    }
    std::uint64_t dataStep = 0;
    if (dwords > 0) {
        dataStep = (std::uint64_t(dwords) / kGrowthStep + 1) * kGrowthStep;
        dataStep = std::max<std::uint64_t>(dataStep, h.dataCapacity);
        if (limited) {
            if (h.dataCapacity >= dataLimit) return;
            dataStep = std::min<std::uint64_t>(dataStep, dataLimit - h.dataCapacity);
        }
    }
    const std::uint64_t newDir = h.dirCapacity + dirStep;
    const std::uint64_t newData = h.dataCapacity + dataStep;
    // Block sizes are passed as signed 32-bit byte counts, so the total must stay below 2 GB.
    if (4 * (newDir + newData) > 0x7fffffffull) return;

    const std::int32_t oldDirBytes = static_cast<std::int32_t>(4 * std::uint64_t{h.dirCapacity});
    const std::int32_t dataBytes = static_cast<std::int32_t>(4 * std::uint64_t{h.dataCapacity});
    // The header is still unchanged here, so a failed resize leaves the old capacities in force.
    if (MS_blk_Resize(row->block, static_cast<std::int32_t>(4 * (newDir + newData))) < 0) return;
    if (dirStep > 0) {
        // The data area moves up behind the enlarged directory; the new
        // directory entries start as zero bytes.
        const auto newDirBytes = static_cast<std::int32_t>(4 * newDir);
        // The move needs the enlarged block and must precede the clearing, because the cleared
        // range still holds the start of the data.
        MS_blk_MoveBytes(row->block, newDirBytes, oldDirBytes, dataBytes);
        // The address is taken after the resize, which may have moved the block.
        std::uint8_t* base = MS_blk_Address(row->block);
        std::memset(base + oldDirBytes, 0, static_cast<std::size_t>(newDirBytes - oldDirBytes));
    }
    h.dirCapacity = static_cast<std::uint32_t>(newDir);
    h.dataCapacity = static_cast<std::uint32_t>(newData);
    // The table row repeats the capacities and has to agree with the header.
    row->dirCapacity = h.dirCapacity;
    row->dataCapacity = h.dataCapacity;
    MS_model_PointAccessors();
    status = 0;
}

namespace {
// A record offset read from a damaged directory can be any dword: one whose
// word positions do not exist names no record.
constexpr std::int32_t kLastRecord = std::numeric_limits<std::int32_t>::max() / 2 - 1;
}  // namespace

// Word 2r is the high half of the record's first dword. The length in the low half stays, so the
// extent of the free space remains known.
void MS_heap_FreeRecord(std::int32_t r) {
    if (r > 0 && r <= kLastRecord) MS_heap_WriteWord(2 * r, 0);
}

void MS_heap_DeleteRecordWords(std::int32_t r, int n, int woff) {
    if (r <= 0 || r > kLastRecord || n <= 0 || woff < 0) return;
    const int length = MS_heap_ReadWord(2 * r - 1);
    // The length includes the header dword, so a record of 6 dwords has 10 payload words. A length
    // of 0 gives -2 and ends at the next test.
    const int words = 2 * (length - 1);
    if (woff >= words) return;
    n = std::min(n, words - woff);
    const std::int32_t first = 2 * r + 1;  // payload word 0
    // For r = 10, length 6, woff 4 and n 3, words 28..30 move down to 25..27 and 28..30 are then
    // cleared.
    MS_heap_MoveWords(first + woff, first + woff + n, words - woff - n);
    for (int k = words - n; k < words; ++k) MS_heap_WriteWord(first + k, 0);
    // Only whole dwords are released: removing 3 words frees one dword and leaves a zero word as
    // padding; removing 1 frees none.
    const int freed = n / 2;
    if (freed == 0) return;
    const std::int32_t end = r + length;
    MS_heap_WriteWord(2 * r - 1, static_cast<std::uint16_t>(length - freed));
    // In the same example the record ended before dword 16. If that is the heap top, the top drops
    // to 15.
    if (static_cast<std::uint32_t>(end) == CURMODEL.header.heapTop) {
        CURMODEL.header.heapTop -= static_cast<std::uint32_t>(freed);
    } else {
        // Otherwise dword 15 becomes a free record of its own: length 1 in the low half, number 0
        // in the high half.
        MS_heap_WriteDword(end - freed, static_cast<std::uint32_t>(freed));
    }
}

void MS_heap_GetUsage(std::int32_t out[2]) {
    const ModelTableRow* row = MS_model_Row(CURMODEL.currentRow);
    const bool cached = row && row->role == 3;
    if (!cached && (MS_services().displayListMode() != 0 || ExchangeMode == 0)) MS_model_SelectWork();
    const ModelHeader& hd = CURMODEL.header;
    std::int32_t free = 0;
    std::uint16_t at = hd.nextFree;
    // The step count bounds the walk, so a damaged chain that loops back on itself still ends.
    for (std::int32_t steps = 0; steps < hd.elementLimit && at != 0 && at != hd.elementLimit; ++steps) {
        ++free;
        at = MS_dir_ReadWord(dirent::typeWord(at));
    }
    if (DEFAULTS.mainframe_compat != 0) {
        const double size = DEFAULTS.max_model_size;
        // For a size of 65536 the directory share is 65536 * 0.5 / 8 = 4096 entries; with a limit
        // of 101 and 3 free numbers, 3998 remain.
        out[0] = static_cast<std::int32_t>(size * kUsageDirectoryShare / kUsageDwordsPerEntry) - hd.elementLimit + free;
        out[1] = static_cast<std::int32_t>(size) - static_cast<std::int32_t>(hd.heapTop) + 1;
        return;
    }
    out[0] = hd.elementLimit - free;
    out[1] = static_cast<std::int32_t>(hd.heapTop) - 1;
}
