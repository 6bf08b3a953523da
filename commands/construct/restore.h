// commands/construct/restore.h — giving trimmed elements their full extent.
#pragma once

#include <cstdint>

#include "common/types.h"

// mode 1 gives element (a line, arc or curve) its full extent and keeps the
// old one, 2 exchanges the two, 3 gives every selected element its full
// extent; status 1 for an element that is neither a line, an arc nor a curve.
void CON_restore_Worker(std::int16_t mode, const ElementHandle& element, Status& status);

// Writes a type-15 curve's range {first, start, last, end} into payload
// dwords 0 to 3 and, for subtype 2, extra into dword 4; other types are
// left alone.
void CON_trim_WriteCurveRange(const ElementHandle& curve, std::int16_t first, float start, std::int16_t last,
                              float end, float extra);
