// plot/vec.h — the plot output primitives the element display calls while
// plot output runs. Not built: each call is recorded in PLOTCALLS.
#pragma once

#include <cstdint>

// The width classes the element display hands over: 1.0 and the two special
// widths have codes of their own; classes L..H index the 16-entry width tables.
inline constexpr float kSpecialWidth1 = 0.5f;
inline constexpr float kSpecialWidth2 = 0.25f;
inline constexpr float kWidthClassLow = 1.0f;
inline constexpr float kWidthClassHigh = 16.0f;

// The plot's extra output scale (1.0 unless fitted to the paper; never below 0).
double PLT_vec_OutputScale();

// The overlay colour of the overlay being plotted; 0 when none is set.
std::int32_t PLT_vec_DrawCodePen();
// Non-zero to stop the plot (no abort hook yet: 0).
std::int32_t PLT_vec_PollAbort();
// Points: count x (x, y, z) 32-bit reals, device coordinates.
int PLT_vec_Polyline(std::int32_t context, int count, const float* points);
int PLT_vec_FillPolygon(std::int32_t context, int count, const float* points);
// Arc record {centre x, centre y, radius, start angle, end angle}.
int PLT_vec_Arc(std::int32_t context, const float* arc, int flag);
// The plot's fixed line width; -1 when it is 0.
int PLT_vec_GetLineWidth(float& width);
