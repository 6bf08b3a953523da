// store/hatch.h — the seventeen built-in hatch patterns. A pattern is put
// into a model as a table element of type 3111 holding its definition, all
// words 16-bit and all reals 32-bit:
//   word 0          pattern kind (1..17)
//   bytes 2-7       6-character name, blank-padded
//   dword 2         0
//   dword 3         {dwords of the parameter section with this one, parameters}
//   per parameter   {type 4, role}, default value, 8-character name
//   next dword      {dwords of the family section with this one, families}
//   per family      {dwords with this one, family kind}, then the reals
// Roles: 0x80 | 0 angle in degrees, 2 scale, 3 first length, 4 second length.
// Family kind 1 (continuous): {0, sin, cos, offset, spacing}; kind 2
// (dashed): {0, sin, cos, offset, start, spacing, shift, dash, gap}.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"

inline constexpr int kBuiltinPatterns = 17;
inline constexpr std::int16_t kPatternElement = 3111;

// The definition of built-in pattern kind 1..17 as dwords; empty otherwise.
std::vector<std::uint32_t> MS_hatch_BuiltinDefinition(int kind);
// Stores the definition of kind 1..17 as a pattern element of the work
// model: err = the store's status, or 1 for another kind (nothing stored).
void MS_hatch_StoreBuiltinPattern(int kind, ElementHandle& h, Status& err);
