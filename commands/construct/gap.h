// commands/construct/gap.h — lines interrupted or shortened at a boundary
// element, by the gap and offset values of command 7 (CONTRIM).
#pragma once

#include <cstdint>

#include "common/types.h"

// Breaks a line where boundary crosses it, leaving the gap value on each
// side: mode 1 the line, 2 undoes the last break, 3 every selected line;
// piece names the new second piece. Pending: nothing is broken yet; status 1.
void CON_gap_BreakEntry(std::int16_t mode, const ElementHandle& line, const ElementHandle& boundary,
                        ElementHandle& piece, Status& status);
// Shortens a line to its part inside boundary, each moved end the offset
// value from it: mode 1 the line, 2 undoes or redoes the last trim, 3 every
// selected line. Pending: nothing is trimmed yet; status 1.
void CON_gap_TrimEntry(std::int16_t mode, const ElementHandle& line, const ElementHandle& boundary, Status& status);
