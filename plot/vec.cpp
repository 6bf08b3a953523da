#include "plot/vec.h"

#include <cmath>

namespace {
float g_scale = 1.0f;
}

void PLT_vec_SetScaleFactor(float value) { g_scale = std::isfinite(value) && value > kMinPlotScale ? value : 1.0f; }

float PLT_vec_GetScaleFactor() { return g_scale; }
