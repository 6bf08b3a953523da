// dispsvc/ifill.h — the area fill of instances, composite instances and
// closed composite shapes (triangle, circle, pentagon): parallel hatch lines
// cut against the outline of what the instance holds (its view and the
// views nested in it), or, in plot output, a shape as one filled polygon.
// A view already open in the nesting is not entered again; every value the
// fill changes (line width and type, traversal, the UNITS reals) is put
// back on every way out.
#pragma once

#include <cstdint>

inline constexpr int kInstanceCrossings = 498;
// A conic adds crossings to a hatch line's list only while it holds fewer.
inline constexpr int kConicCrossingLimit = 490;

// Fill style 1 (the display settings' hatch angle and fill spacing), 2
// (3 pi / 4) or 3 (pi / 4) with the hatch spacing; other styles draw nothing.
int SSR_ssr_DrawInstanceFill(const std::int32_t h[2], int fillStyle, int colour);
// 0 done, 1 nothing to cross, 3 the crossing list would overflow.
int SSR_ssr_ClipInstanceGeometry(const double line[5], const std::int32_t h[2], double* crossings, int* count);
// 0, or -1 when the crossings cannot be paired.
int SSR_ssr_SortCrossings(int descending, double* crossings, int* count, int key);
int SSR_ssr_PlotComposite(const std::int32_t h[2]);
