// commands/annotate/edit.h — mirroring elements about an axis for the
// editing and construction commands.
#pragma once

#include <cstdint>

#include "common/types.h"

// Mirrors element h about axis (a mirror axis of seven reals: the placement
// {tx, ty, cos, sin, scale} along the axis line, its direction angle and
// that angle scaled): copy 0 rewrites it, 1 stores a mirrored copy (result).
// Pending: nothing is mirrored yet; result is cleared and status 1.
void ANN_edit_MirrorElement(std::int16_t copy, const float* axis, const ElementHandle& h, ElementHandle& result,
                            Status& status);
