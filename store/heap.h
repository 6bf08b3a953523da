// store/heap.h — the data area of the current model: a heap of variable-length
// records addressed from 1 as dwords, as 16-bit words (word 2k-1 is the low
// half of dword k) and as bytes, all little-endian. Every access is checked
// against the area: an index outside it is skipped, reads yield 0, and the
// store's range diagnostic is called. Addresses must not be kept across a call
// that may grow the store.
#pragma once

#include <cstdint>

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
