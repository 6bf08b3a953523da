// store/rlist.h — the word lists kept in data records of the current model:
// payload word 0 a count, words 1..count element numbers (member lists,
// back-reference lists, link lists, dependents lists). Counts come from
// drawing files: a count past the record's room is cut to the room, so no
// walk reads or writes outside its record. Internal to the store.
#pragma once

#include <algorithm>
#include <cstdint>

#include "store/elem.h"
#include "store/heap.h"

namespace ms::rlist {

// Payload words of the record at data dword r (0 for no record).
inline int payloadWords(std::int32_t r) {
    if (r <= 0) return 0;
    return std::max(0, 2 * (MS_heap_ReadWord(record::lengthWord(r)) - 1));
}

// Entry words a list record can hold behind its count word.
inline int room(std::int32_t r) { return std::max(0, payloadWords(r) - 1); }

// The count word as stored.
inline int storedCount(std::int32_t r) { return r <= 0 ? 0 : MS_heap_ReadWord(record::payloadWord(r, 0)); }

// The count, cut to the room; damaged is set when it had to be cut.
inline int count(std::int32_t r, bool& damaged) {
    const int c = storedCount(r);
    const int n = std::min(c, room(r));
    if (n < c) damaged = true;
    return n;
}

inline std::uint16_t entry(std::int32_t r, int i) { return MS_heap_ReadWord(record::payloadWord(r, i)); }
inline void setEntry(std::int32_t r, int i, std::uint16_t v) { MS_heap_WriteWord(record::payloadWord(r, i), v); }
inline void setCount(std::int32_t r, int c) { MS_heap_WriteWord(record::payloadWord(r, 0), static_cast<std::uint16_t>(c)); }

// Dwords (header included) of the smallest record holding a count word and c entries.
inline int fewestDwords(int c) { return 1 + (c + 2) / 2; }

}  // namespace ms::rlist
