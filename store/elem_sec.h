// store/elem_sec.h — the secondary record of an element: keyed entries beside its
// payload, each {low word: entry length in dwords with this dword, high
// word: key} and its data dwords. Key 5001 holds the explicit value of an
// attribute code above 200, key 5002 the element's size-table index.
// Changes are made only in the work model.
#pragma once

#include <cstdint>

#include "common/types.h"

inline constexpr std::uint16_t kKeyExplicitValue = 5001;
inline constexpr std::uint16_t kKeySizeIndex = 5002;

// 0 found (off = the record's data dword, len = its payload dwords); 1 the
// element has none; 2 the model cannot be selected, the number is 0 or not
// below the element limit, the offset is not below the heap top or the
// record does not name the element.
std::int16_t MS_elem_FindSecondaryRecord(const ElementHandle& h, std::int32_t& off, std::int16_t& len);
// The data of the index-th (1-based) entry with that key into out: 0 with
// len = its dwords; 2 when longer than max (max dwords copied, len = max);
// 1 when there is no such entry or no record.
std::int16_t MS_elem_ReadSubRecord(const ElementHandle& h, int max, int index, std::uint16_t key,
                                   std::int16_t& len, std::uint32_t out[]);
// Writes the entry {count + 1, key} with count data dwords: n >= 1 replaces
// the n-th entry with that key (appends when there is none), n = 0 appends.
// 0 done; 1 refused (n < 0, count < 0, not the work model); the
// reservation's status when room cannot be made (nothing changed).
std::int16_t MS_elem_SetSecondaryEntry(const ElementHandle& h, int n, std::uint16_t key, int count,
                                       const std::uint32_t data[]);
// Removes the n-th entry with that key (key 0 counts every entry): 0 done; 1
// not found, no record, or not the work model.
std::int16_t MS_elem_DeleteSecondaryEntry(const ElementHandle& h, int n, std::uint16_t key);
// Sets the attribute code (attribute word 3), the value of codes above 200
// kept in entry 5001. 0 done, 1 failure.
std::int16_t MS_elem_SetSecondaryValue(const ElementHandle& h, std::int16_t code, float value);
