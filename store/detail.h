// store/detail.h — the detail an instance shows, looked up in the work
// model's named-container list.
#pragma once

#include <cstdint>

#include "common/types.h"

// The detail an instance shows: payload word 11 of instance h (the detail's
// element number) looked up among the entries 1 to count of the work
// model's named-container list. Found at entry i: index = i and pair =
// {work model row, number}; otherwise index 0 and pair {0, 0}. Returns the
// number read.
std::int16_t EDT_detail_FindNumber(const ElementHandle& h, std::int16_t& index, std::int16_t pair[2]);
