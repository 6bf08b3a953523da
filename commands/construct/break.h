// commands/construct/break.h — breaking an element in two around a position.
#pragma once

#include <cstdint>

#include "common/types.h"

// Breaks element (a line, arc, curve or polyline) in two with a gap around
// position: mode 1 at the position, 2 moves the last break's gap there, 3
// every line of the selection at the middle of its visible extent, 4 undoes
// or redoes the last break; copy names the other piece. picked is the
// element as located. Pending: nothing is broken yet; status 1.
void CON_break_AtPosition(const ElementHandle& picked, std::int16_t mode, ElementHandle& element,
                          ElementHandle& copy, const float* position, Status& status);
