// commands/construct/point_def.h — command 1, option 3: point elements at the
// characteristic points of elements (CON_point_AtDefiningPoints, declared
// in point.h) and the two stores it shares.
#pragma once

#include <cstdint>

#include "common/types.h"

// Stores a point with command 1's element header (point, no subtype, shown): 1 when the store is full
// (status 100), else the counter goes up and 0.
std::int16_t CON_point_StoreCounted(const float* point, std::int16_t& counter);

// Stores a copy of every visible point of detail container `detail`, its y
// negated when mirror is 1, mapped through the instance placement {tx, ty,
// cos, sin, scale}; the caller's container `current` (open as a
// sub-container when isSub is 1) takes them. 1 when a store failed, else 0.
// Leaves chain classes 2 to 7 set.
std::int16_t CON_point_FromDetail(const ElementHandle& detail, const float* placement, std::int16_t mirror,
                                  std::int16_t isSub, const ElementHandle& current, std::int16_t& counter);
