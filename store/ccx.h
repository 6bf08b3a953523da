// store/ccx.h — crossings of two curve elements (type 15):
// the shared-segment test and the crossing search over their ranges.
#pragma once

#include <cstdint>

#include "common/types.h"

// One crossing: {x, y, t1, t2, segment 1, segment 2}.
inline constexpr int kCrossingReals = 6;

// 1 when both are offset curves (subtype 2) of the same base, or neither is
// and a segment of the first has the same 12 payload dwords as a segment of
// the second; else 0.
void CON_ccx_SharedSegment(const ElementHandle& h1, const ElementHandle& h2, std::int16_t& result);
// The crossings of count1 segments of h1 from first1 (parameters start1 to
// end1) with count2 of h2, at most max of them into results (6 reals each).
// The subdivision search is not built yet: found 0, status 0.
void CON_ccx_Intersect(const ElementHandle& h1, std::int16_t first1, std::int16_t count1, float start1, float& end1,
                       float& offset1, const ElementHandle& h2, std::int16_t first2, std::int16_t count2, float start2,
                       float& end2, float& offset2, std::int16_t& max, std::int16_t& found, float* results,
                       Status& status);
