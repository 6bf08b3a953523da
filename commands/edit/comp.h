// commands/edit/comp.h — note mirroring for the construction commands.
#pragma once

#include <cstdint>

#include "common/types.h"

// Mirrors note h about the placement's x axis: mode 0 in place, 1 a copy
// (target = the copy); -2 and -1 move only the anchor point. Not built yet:
// target = h, status 1 (not mirrored).
void EDT_comp_MirrorElement(std::int16_t mode, const float* placement, const ElementHandle& h,
                            ElementHandle& target, Status& status);
