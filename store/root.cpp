// store/root.cpp — the model root's lists: the container directory and the named-container
// list.
#include "store/root.h"

#include <algorithm>

#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"

namespace {

// The record of the list that root payload word `word` names, with its
// element number; 0 when the root names none.
std::int32_t listRecord(int word, std::uint16_t& element) {
    // Dword 1 is where the root's own record starts, so the list's element number comes from a
    // fixed place. It is handed back even when the result is 0. The test against elementLimit
    // keeps a number outside the directory from being looked up.
    element = MS_heap_ReadWord(record::payloadWord(1, word));
    if (element == 0 || element >= CURMODEL.header.elementLimit) return 0;
    return static_cast<std::int32_t>(MS_elem_RecordOffset(element));
}

// The length word counts the header dword too: length 4 means 3 payload dwords, and in the
// container directory that is 3 containers.
int payloadDwords(std::int32_t r) { return r == 0 ? 0 : MS_heap_ReadWord(record::lengthWord(r)) - 1; }

}  // namespace

// Starts from an empty result, so a missing or empty directory leaves next at {0, 0} and name at
// 0. Otherwise the walk wraps: with 3 entries the one after the third is the first again, so a
// caller must detect the end of a round itself, for instance with MS_root_ContainerCount.
void MS_root_NextContainer(const ElementHandle& h, ElementHandle& next, std::uint16_t& name) {
    next = ElementHandle{};
    name = 0;
    std::uint16_t element = 0;
    const std::int32_t r = listRecord(0, element);
    const int n = payloadDwords(r);
    if (n <= 0) return;
    int found = -1;
    for (int i = 0; i < n && h.number != 0; ++i) {
        if ((MS_heap_ReadDword(r + 1 + i) >> 16) == h.number) {
            found = i;
            break;
        }
    }
    const int i = found < 0 || found == n - 1 ? 0 : found + 1;
    const std::uint32_t entry = MS_heap_ReadDword(r + 1 + i);
    next = ElementHandle{CURMODEL.currentRow, static_cast<std::uint16_t>(entry >> 16)};
    name = static_cast<std::uint16_t>(entry & 0xffff);
}

int MS_root_ContainerCount() {
    std::uint16_t element = 0;
    return payloadDwords(listRecord(0, element));
}

void MS_root_RemoveContainer(int n) {
    std::uint16_t element = 0;
    const std::int32_t r = listRecord(0, element);
    const int count = payloadDwords(r);
    for (int i = 0; i < count; ++i) {
        if ((MS_heap_ReadDword(r + 1 + i) >> 16) != static_cast<std::uint32_t>(n)) continue;
        // With 4 entries (length 5) and i = 1, two dwords move down from r + 3 to r + 2. The new
        // length is 4, the old entry count, and the dword at r + 4 is left over.
        MS_heap_MoveDwords(r + 1 + i, r + 2 + i, count - 1 - i);
        // The released dword stays behind the shorter record as free space.
        MS_heap_WriteWord(record::lengthWord(r), static_cast<std::uint16_t>(count));
        MS_heap_WriteDword(r + count, 1);
        return;
    }
}

void MS_root_ClearNamedSlots(int n) {
    std::uint16_t element = 0;
    const std::int32_t r = listRecord(1, element);
    const int words = 2 * payloadDwords(r);
    // Starts at word 1 because word 0 is the highest slot in use and could equal n by chance. The
    // loop goes on after a match, so repeated entries are cleared too, and word 0 keeps its value.
    for (int i = 1; i < words; ++i) {
        if (MS_heap_ReadWord(record::payloadWord(r, i)) == n) MS_heap_WriteWord(record::payloadWord(r, i), 0);
    }
}

void MS_root_AddContainer(int n, std::uint16_t name, Status& status) {
    std::uint16_t element = 0;
    const std::int32_t r = listRecord(0, element);
    if (r == 0) {
        status = 1;
        return;
    }
    const int count = payloadDwords(r);
    const std::uint32_t entry = name | (static_cast<std::uint32_t>(n) << 16);
    // Two words are written at payload word 2 * count, just behind the last entry: with 3
    // containers these are words 6 and 7. The record therefore has to grow, and status reports how
    // that went.
    MS_elem_WriteDataWords({CURMODEL.currentRow, element}, 2, 2 * count, &entry, 0, status);
}

int MS_root_GetContainerDirectory(ElementHandle& h) {
    h = {static_cast<std::uint16_t>(CURMODEL.currentRow), MS_heap_ReadWord(record::payloadWord(1, 0))};
    return 1;
}

int MS_root_GetElement3(ElementHandle& h) {
    h = {static_cast<std::uint16_t>(CURMODEL.currentRow), MS_heap_ReadWord(record::payloadWord(1, 1))};
    return 1;
}

int MS_root_GetContainerTable(ElementHandle& h) {
    h = {static_cast<std::uint16_t>(CURMODEL.currentRow), MS_heap_ReadWord(record::payloadWord(1, 2))};
    // Unlike the two functions above, the result tells whether the root names a table at all.
    return h.number != 0 ? 1 : 0;
}

// Returning 0 after the last entry lets a caller loop from 0 until 0 comes back, which the
// wrapping MS_root_NextContainer does not allow.
std::uint16_t MS_root_FollowingContainer(std::uint16_t n) {
    std::uint16_t element = 0;
    const std::int32_t r = listRecord(0, element);
    const int count = payloadDwords(r);
    for (int i = 0; i < count; ++i) {
        const auto c = static_cast<std::uint16_t>(MS_heap_ReadDword(r + 1 + i) >> 16);
        if (n == 0) return c;
        if (c == n) return i + 1 < count ? static_cast<std::uint16_t>(MS_heap_ReadDword(r + 2 + i) >> 16) : 0;
    }
    return 0;
}

std::uint16_t MS_root_NextListedNumber(std::uint16_t n) {
    std::uint16_t element = 0;
    const std::int32_t r = listRecord(1, element);
    const int words = 2 * payloadDwords(r);
    if (words <= 0) return 0;
    // Word 0 is cut to the words the record really holds, so a count that is too large cannot lead
    // the walk outside it.
    const int last = std::min<int>(MS_heap_ReadWord(record::payloadWord(r, 0)), words - 1);
    bool after = n == 0;
    for (int i = 1; i <= last; ++i) {
        const std::uint16_t v = MS_heap_ReadWord(record::payloadWord(r, i));
        if (after && v != 0) return v;
        // Slots holding 5, 0, 9 give 5 for n = 0, 9 for n = 5 and 0 for n = 9. The slot of n must
        // still be filled: once it is cleared, the walk cannot find its place and returns 0.
        if (!after && v == n) after = true;
    }
    return 0;
}
