// dispsvc/spline.h — splines (type 25): the chain of at most 5 points the
// model store breaks out, its tangents from the spline library, one cubic
// piece per span sampled as often as the store asks, each sample pushed
// sideways by a fixed irregular pattern times the span's roughness, and the
// whole sent as one device curve with the dash walk of the current line type.
#pragma once

#include <cstdint>

inline constexpr int kSplineMaxPoints = 5;
inline constexpr int kSplineJitterEntries = 100;
// A span asked for more samples than this gets this many: the count comes
// from the element's data, and a damaged one must not hold the redraw.
inline constexpr int kSplineMaxSamples = 10000;

extern const std::int16_t SplineJitterTable[kSplineJitterEntries];

// 1 when a sample was visible (pick mode: hit), else 0.
int SSR_ssr_DrawSpline(const std::int32_t h[2]);
