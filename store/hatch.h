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

// --- Area fills -------------------------------------------------------------------
// An area fill (type 2110) as built here, by payload dword: 0 {fill value,
// loop count}; 1-3 the bounding circle of all loop points {centre x, y,
// radius}; 4-8 the fill settings {origin x, y, angle, x scale, y scale} as
// reals; then the loops, each {2n + 2, 1, n, 1} (16-bit words) and n points.
// The colour is the element's attribute: no transformation scales it.
inline constexpr int kFillHeaderDwords = 9;
inline constexpr int kFillLoopLimit = 50;

// The fill settings the annotation commands keep for new fills.
struct FillSettings {
    float originX = 0.0f, originY = 0.0f;
    float angle = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
};
extern FillSettings FILLSETTINGS;
// The settings as above and no fill being built (tests).
void MS_hatch_Reset();

// The bounding circle of a fill's loops: first non-zero starts a new box at
// the first point, else the box starts as the previous circle (centre +-
// radius). The box grows by the n points; cx, cy = its centre, r = the
// distance from it to the corner of greatest x and y.
void MS_hatch_BoundingCircle(float& cx, float& cy, float& r, const float* points, int n, int first);

// loop 1 stores a new fill with its first boundary of n points; loops 2..50
// append a boundary to the fill built last. err 0; 1 for a loop outside
// 1..50, fewer than 1 point, a fill built last that is gone (or whose number
// now names another element) or a record past 65,535 dwords, nothing
// changed; else the store's status.
void MS_hatch_AddBoundaryLoop(int loop, int n, std::int16_t value, const float* points, ElementHandle& h,
                              Status& err);
