// commands/construct/break.h — breaking an element in two around a position.
#pragma once

#include <cstdint>

#include "common/types.h"

// Breaks element (a line, arc or curve) in two with a gap around position
// (half a gap each side: twice the window's scale times the drawing unit):
// mode 1 at the position, 2 moves the last break's gap there, 3 every line
// of the selection at the middle of its visible extent, 4 undoes or redoes
// the last break; copy names the other piece, which takes the element's
// colour (the picked element's for a line of subtype 2 or 3, which the
// picked annotation draws); an undo gives the element that colour back.
// picked is the element as located. Status 0; 1 a write-protected model, a
// kind not broken here or a gap outside the element; 2 the copy was not
// stored.
void CON_break_AtPosition(const ElementHandle& picked, std::int16_t mode, ElementHandle& element,
                          ElementHandle& copy, const float* position, Status& status);
