// display/fill.h — area-fill elements (type 2110) and the solid span fill.
//
// An area fill is read from its record as boundary loops into the point
// buffer and its faces are drawn: pattern 17 filled solid, any other
// pattern hatched (display/hatch.h) with the fill's origin, angle and
// scales. Payload by dword: 0 {pattern key, loop count}; 1-3 the bounding
// circle of the loops; 4-8 the fill settings {origin x, y, angle in
// degrees, x scale, y scale}; loops from dword 9, each a dword whose low
// word is the loop's length in dwords (this dword included), then segments
// {word n, word kind, n items}: kind 1 points of two reals, kind 3 arcs of
// five reals {cx, cy, r, a0, a1}.
//
// The span fill fills loops solid on the screen: whole device rows (or
// columns, when the area is taller than wide) cut by the loops' crossings,
// each pair of crossings a line of the drawing context.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"
#include "display/pbuf.h"

struct PrimitiveRecord;

inline constexpr int kFillFirstLoopDword = 9;
inline constexpr int kFillSettingsDword = 4;
inline constexpr std::uint16_t kFillSegmentPoints = 1, kFillSegmentArcs = 3;

// Type 2110 into the open element segment: 1 when drawn, 0 when faces are
// switched off or the record holds no loop.
int DSP_fill_Draw(int top, const ElementHandle& h, const std::int16_t* A, const std::vector<std::uint32_t>& payload);
// The boundary loops of a fill's payload into the point buffer (reset
// first): the number of loops read. Reading stops at a segment of another
// kind, a loop length of 0 or one past the record, or the record's end.
int DSP_fill_ReadLoops(const std::vector<std::uint32_t>& payload);
// Solid fill on the screen (nothing on the plot device): 1 when drawn.
int DSP_fill_Spans(const PrimitiveRecord& r, std::int32_t count, const DspPoint* points, std::int32_t words,
                   const std::int32_t* loops);
