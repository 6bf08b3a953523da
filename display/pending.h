// display/pending.h — the element types whose display is not built yet:
// grid elements, raster image elements and area fills. They are
// handed here, draw nothing and answer 0, so their elements own no picture.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"

int DSP_grid_Display(int code, const ElementHandle& h, const std::int16_t* A, const std::vector<float>& p);
int DSP_raster_Display(int code, const ElementHandle& h, const std::int16_t* A, const std::vector<float>& p);
int DSP_fill_Display(int code, const ElementHandle& h, const std::int16_t* A, const std::vector<float>& p);
