// plot/vec.h — the plot output primitives the element display calls while
// plot output runs (not built: each call is recorded in PLOTCALLS), and the
// scale factor of text in plot output.
#pragma once

#include <cstdint>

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

// The scale of text in plot output: the value when it is above the minimum
// (kMinPlotScale), else 1.0.
inline constexpr float kMinPlotScale = 1e-6f;
void PLT_vec_SetScaleFactor(float value);
float PLT_vec_GetScaleFactor();
