// store/attr.h — the attribute record: the 20-word unpacked form of a
// directory entry that commands read, change and write back.
//
//  word  meaning                         directory entry
//   0    type code                       word +2
//   1    subtype 0..31                   byte +1 bits 0-4
//   2    visible flag                    byte +1 bit 7
//   3    style byte; codes of 200 and    byte +4
//        more announce an explicit value
//        in the secondary record
//   4    size code 0..127 (100 explicit) byte 0 bits 0-6
//   5    colour (127 = not drawn)        byte +5
//   6    attribute byte                  byte +7 (crosswise)
//   7    attribute byte                  byte +6 (crosswise)
//   8    owner container                 word +8
//   9    creation serial                 word +10
//  10    protect flag                    byte +1 bit 6
//  11    auxiliary flag                  byte +1 bit 5
//  12    mark flag                       byte 0 bit 7
//  13-16 0 when read, ignored when written
//  17    previous link                   word +20
//  18    next link                       word +22
//  19    element number of the record header (read only)
// A numbered item keeps its number's low byte in word 3 and its high byte
// in word 7. The record offset, secondary record, back-reference list and
// link list are never changed by a write-back.
#pragma once

#include <cstdint>

#include "common/types.h"

inline constexpr int kAttributeWords = 20;
// Attribute codes from this value keep an explicit value (a real) in entry
// 5001 of the secondary record.
inline constexpr int kExplicitValueCode = 200;

// Unpacks h's entry into rec and len = its payload length in dwords; len 0
// and rec unchanged when the model cannot be selected or the number is not
// below the element limit; an all-zero rec and len 0 for number 0.
void MS_attr_GetAttributes(const ElementHandle& h, std::int16_t rec[kAttributeWords], std::int16_t& len);
void MS_attr_GetAttributes10(const ElementHandle& h, std::int16_t rec[10], std::int16_t& len);
// Writes words 0-12 and 17-18 into the entry of a valid h.
void MS_attr_PackDirectoryEntry(const ElementHandle& h, const std::int16_t rec[kAttributeWords]);
// Replaces words 0-9 of h's record by rec and packs it back.
void MS_attr_SetElementAttributes(const ElementHandle& h, const std::int16_t rec[10]);
// code = the attribute code (word 3). Codes from 200 read their value from
// entry 5001 of the secondary record: 0 found; 1 not found (code - 100 and
// value 0). Lower codes: 0 with value 0.
std::int16_t MS_attr_GetExplicitValue(const ElementHandle& h, std::int16_t& code, float& value);
