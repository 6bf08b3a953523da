// commands/construct/circle.h — command 4, circles: full circles and arcs
// (type 3 {cx, cy, r, a0, a1}) from a centre and a radius.
#pragma once

#include <cstdint>

#include "common/types.h"

struct CircleBlock {
    std::int16_t option = 1;
    std::int16_t subOption = 1;
    std::int16_t arcMode = 0;  // 1: new circles are arcs (row 2 of menu 2)
    float lastRadius = 0;      // container units
    float placement[5] = {0, 0, 1, 0, 1};
    float circle[5] = {};      // the circle under construction, model units
};
extern CircleBlock CONCIRCLE;
void CON_circle_Reset();

// Option 1: returns the status (0 a function key, 1 a command selection).
std::int16_t CON_circle_ByCentre();
// Option 2 sub-option 1: not built yet (says so).
std::int16_t CON_ellipse_ByAxes();
// show 1: shows menu 2 with the arc mode; show 0: flips the mode when the
// last key is of group 2 and returns 1, else 0.
std::int16_t CON_circle_ArcModeKey(std::int16_t show);
