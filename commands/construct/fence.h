// commands/construct/fence.h — the fence selection: the candidates a fence
// or window pick collects (FENCESELECTION, store/sel.h, which the store
// empties), the outline of a fence and the rows the construction commands
// add and remove.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "store/sel.h"

// A fence outline: 21 vertices {x, y}; an x of kFenceEmptyX ends it.
inline constexpr int kFenceVertices = 21;
inline constexpr float kFenceEmptyX = 11111.0f;

// Adds a row {h, qualifier}: nothing when the list is full, h is not live,
// h is outside the work model (unless the display list works per row), or
// the same row is there; a further row of an element already listed goes
// just before that element's last row.
void CON_fence_AddSelected(const ElementHandle& h, std::int16_t qualifier);
// Removes every row of h and closes the gaps, keeping the order.
void CON_fence_RemoveSelected(const ElementHandle& h);
// inside 1 when (x, y) lies inside the outline (crossings of a ray along +y).
void CON_fence_PointInside(const float (*vertices)[2], double x, double y, std::int16_t& inside);
// 1 when a and b are both non-zero or both zero.
std::int16_t CON_fence_SameSense(std::int16_t a, std::int16_t b);
// Inverts the selection of the selectable elements of the current container.
void CON_sel_InvertSelection();
