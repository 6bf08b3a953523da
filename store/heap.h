// store/heap.h — the data area of the current model: a heap of variable-length
// records addressed from 1 as dwords, as 16-bit words (word 2k-1 is the low
// half of dword k) and as bytes, all little-endian. Every access is checked
// against the area: an index outside it is skipped, reads yield 0, and the
// store's range diagnostic is called. Addresses must not be kept across a call
// that may grow the store.
#pragma once

#include <cstdint>

#include "common/types.h"

std::uint8_t* MS_heap_Pointer(std::int32_t d);  // address of dword d; null outside

std::uint8_t MS_heap_ReadByte(std::int32_t b);
std::uint16_t MS_heap_ReadWord(std::int32_t w);
std::uint32_t MS_heap_ReadDword(std::int32_t d);
float MS_heap_ReadReal(std::int32_t d);

// Copies of n units (0..32767) starting at unit i. The whole range must lie in
// the area; otherwise nothing is copied.
void MS_heap_ReadBytes(std::uint8_t* dst, std::int32_t i, std::int32_t n);
void MS_heap_ReadWords(std::uint16_t* dst, std::int32_t i, std::int32_t n);
void MS_heap_ReadDwords(std::uint32_t* dst, std::int32_t i, std::int32_t n);
void MS_heap_WriteBytes(const std::uint8_t* src, std::int32_t i, std::int32_t n);
void MS_heap_WriteWords(const std::uint16_t* src, std::int32_t i, std::int32_t n);
void MS_heap_WriteDwords(const std::uint32_t* src, std::int32_t i, std::int32_t n);

// Moves of n units inside the area (dst and src are unit indexes; the ranges
// may overlap).
void MS_heap_MoveBytes(std::int32_t dst, std::int32_t src, std::int32_t n);
void MS_heap_MoveWords(std::int32_t dst, std::int32_t src, std::int32_t n);
void MS_heap_MoveDwords(std::int32_t dst, std::int32_t src, std::int32_t n);

// Single-unit writes, the counterparts of the reads.
void MS_heap_WriteWord(std::int32_t w, std::uint16_t v);
void MS_heap_WriteDword(std::int32_t d, std::uint32_t v);
void MS_heap_WriteReal(std::int32_t d, float v);

// --- Room and growth -----------------------------------------------------------
// Status 0 when `entries` more element numbers and `dwords` + 1 dwords above
// the heap top are available, growing the store block when needed; 100 when
// it cannot grow (nothing is changed then); -1 when no model is current.
// Every caller reserves before it writes records of its own.
void MS_heap_ReserveSpace(int entries, std::int32_t dwords, Status& status);

// Grows the current store block by at least `entries` directory entries
// and `dwords` data dwords (either may be 0); the first argument is always 2.
// The areas at least double, so that a model filled element by element is
// copied a logarithmic number of times. Element numbers and record offsets
// are unchanged; area addresses kept by callers are not.
void MS_heap_GrowModelStore(int, int entries, std::int32_t dwords, Status& status);

// The largest directory: 65535 entries.
inline constexpr std::uint32_t kMaxDirectoryDwords = 524280;

// Marks the record at data dword r as free space (its number word 0).
void MS_heap_FreeRecord(std::int32_t r);

// Removes n payload words from payload word woff of the record at data
// dword r: the rest of the payload moves down, the record keeps the fewest
// dwords that hold what is left and the released dwords become free space
// (or return to the heap when the record was the last one). Deleting more
// words than remain stops at the record's end.
void MS_heap_DeleteRecordWords(std::int32_t r, int n, int woff);

// out[0] = element numbers in use (the limit less the free chain), out[1] =
// data dwords in use (heap top - 1); under the compatibility limit what is
// still available of the configured size instead. The work model is
// selected first unless the current model is of kind 3 or, without a
// display list, an exchange run is on.
void MS_heap_GetUsage(std::int32_t out[2]);
// Directory entries and data dwords per configured size unit under the
// compatibility limit: the directory is half the data, 8 dwords an entry.
inline constexpr double kUsageDirectoryShare = 0.5;
inline constexpr double kUsageDwordsPerEntry = 8.0;
