// store/pack.h — bit operations counted from the most significant bit (bit 0
// is 0x80 of a byte, 0x8000 of a word, 0x80000000 of a dword) and the packed
// words of note styles. Words and dwords in memory are little-endian.
#pragma once

#include <cstdint>

#include "common/types.h"

// width 0 byte, 1 word, 2 or 3 dword (larger does nothing); bit <= 0 means the
// top bit; op > 0 sets, op < 0 toggles, op = 0 clears. A bit beyond the unit
// changes nothing.
void MS_pack_ChangeBit(void* p, int bit, int op, int width);
// 1 when the bit is set in the unit of width 1, 2 or 4 bytes; other widths
// and bits outside the unit give 0.
std::int16_t MS_pack_TestBit(const void* p, int bit, int width);
// 1 when the bit of the 16-bit value is set.
std::int16_t MS_pack_TestWordBit(std::uint16_t value, int bit);
std::uint16_t MS_pack_AndWords(std::uint16_t a, std::uint16_t b);

// unpack non-zero: low = bits 0-15 of dword, high = bits 24-31; else dword =
// high << 24 | low with bits 16-23 zero (bits counted from the least significant).
void MS_pack_SplitWord24(int unpack, std::uint32_t& dword, std::int16_t& low, std::int16_t& high);

// A line-style dword: low 16 bits value; the high 16 bits hold, from the top,
// f5 (5 bits), f1 (1 bit), f2 (2 bits), f4a and f4b (4 bits each). Unpacking
// also sets zero to 0.
void MS_pack_LineStyleWord(int unpack, std::uint32_t& dword, std::int16_t& value, std::int16_t& zero,
                           std::int16_t& f5, std::int16_t& f1, std::int16_t& f2, std::int16_t& f4a,
                           std::int16_t& f4b);

// Makes the pixel rows of a raster element's loaded image data ready for
// use. The rows stay in the memory block as they were read: they are decoded
// row by row where they are drawn. Status 0; 2 for an element without a
// loaded block, or whose stored image length (payload dword 13) is not the
// size of the data loaded.
void MS_pack_UnpackImageRows(const ElementHandle& h, Status& status);
