// commands/construct/pick.h — a pick refined onto the element it was made
// on, within the pick aperture of the current window.
#pragma once

#include <cstdint>

#include "common/types.h"

// The aperture as a fraction of the current window's width; without a
// current window every distance is inside it.
inline constexpr double kPickApertureFraction = 0.02;

// Moves point onto element h (the nearest point of a line, circle, curve or
// polyline segment, the position of a point element) and sets found 1 when
// it lay within the aperture; found 0 (point unchanged) otherwise and for
// elements it cannot refine onto.
void CON_pick_SnapToElement(const ElementHandle& h, std::int16_t& found, float* point);
