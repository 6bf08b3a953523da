// commands/construct/gap.h — lines interrupted or shortened at a boundary
// element, by the gap and offset values of command 7 (CONTRIM).
#pragma once

#include <cstdint>

#include "common/types.h"

// Row 2 of option 2: breaks a line where boundary crosses it, leaving the
// gap value (CONTRIM.gap times the container's scale) on each side: mode 1
// the line, 2 undoes the last break (piece named) or, with no piece, breaks
// the line again at the last boundary, 3 every selected line; piece names
// the new second piece, which takes the line's colour. Status 0; 1 no
// crossing, not a line, a write-protected model or a gap that leaves a
// piece no longer than the distance tolerance; 2 the copy was not stored.
Status CON_gap_BreakAtBoundary(std::int16_t mode, const ElementHandle& line, const ElementHandle& boundary,
                               ElementHandle& piece);
void CON_gap_BreakEntry(std::int16_t mode, const ElementHandle& line, const ElementHandle& boundary,
                        ElementHandle& piece, Status& status);
// Row 3: shortens a line to its part inside boundary, each moved end the
// offset value (CONTRIM.offset times the container's scale) from it: mode 1
// the line, 2 undoes or redoes the last trim, 3 every selected line. Status
// 0; 1 nothing to trim (no crossing, a result shorter than the distance
// tolerance, a write-protected model).
Status CON_gap_TrimToBoundary(std::int16_t mode, const ElementHandle& line, const ElementHandle& boundary);
void CON_gap_TrimEntry(std::int16_t mode, const ElementHandle& line, const ElementHandle& boundary, Status& status);
// The parameter ny x - nx y of point along line {nx, ny, c, t0, t1}, and the
// point (nx c + ny t, ny c - nx t) of line at parameter t.
float CON_gap_LineParameter(const float* point, const float* line);
void CON_gap_PointAtParameter(float t, const float* line, float* point);
