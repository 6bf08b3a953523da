// plot/vec.h — the scale factor of text in plot output.
#pragma once

// The scale of text in plot output: the value when it is above the minimum
// (kMinPlotScale), else 1.0.
inline constexpr float kMinPlotScale = 1e-6f;
void PLT_vec_SetScaleFactor(float value);
float PLT_vec_GetScaleFactor();
