// commands/edit/detail.h — numbered details, as far as other subsystems read
// them. The table of numbered details is not built yet.
#pragma once

#include <cstdint>

#include "common/types.h"

// The detail number of a group or detail instance (payload word 11) and its
// index in the current model's table of numbered details: index 0 and the
// pair {0, 0} while the table is not built. Returns the number.
std::int16_t EDT_detail_FindNumber(const ElementHandle& h, std::int16_t& index, std::int16_t pair[2]);
