// store/cinput.h — grid line numbers and points of the model's
// irregular grid, over the current container's placement.
#pragma once

#include <cstdint>

// mode 1: point (model coordinates) to signed line numbers per axis (10000
// for a point out of range or an axis without usable spacings); other modes:
// line numbers to the model point. A number of 10000 keeps that coordinate.
void CON_input_KeyedToWorld(std::int16_t mode, float* point, std::int16_t* cells, const float* origin,
                            const float* xs, const float* ys, std::int16_t xCount, std::int16_t yCount);
