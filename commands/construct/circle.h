// commands/construct/circle.h — command 4, circles and ellipses: full
// circles and arcs (type 3 {cx, cy, r, a0, a1}) from a centre and a radius
// or from conditions (circ), radius changes of picked circles, and
// ellipses (type-15 subtype-1 curves) from a centre, two semi-axes and an
// angle.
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
    // The end angles of the last arc (model radians), whether the last end
    // angles ran clockwise, and whether the operator set them.
    float startAngle = 0;
    float endAngle = 6.2831855f;
    std::int16_t clockwise = 0;
    std::int16_t anglesSet = 0;
    // The last ellipse: semi-axes in container units, the angle in degrees,
    // minutes and seconds relative to the container's frame.
    float semiAxes[2] = {};
    std::int16_t ellipseAngle[3] = {};
};
extern CircleBlock CONCIRCLE;
void CON_circle_Reset();

// Option 1: returns the status (0 a function key, 1 a command selection).
std::int16_t CON_circle_ByCentre();
// Option 2 sub-option 1: an ellipse from its centre, semi-axes and angle.
std::int16_t CON_ellipse_ByAxes();
// Option 2 sub-option 2 (ell_cmd.cpp): a scaled copy of an ellipse; 0 a
// function key, 1 a command selection. Sub-options 3 to 5 are ell.h's
// CON_ell_FromConjugates, CON_ell_Inclined and CON_axo_Circles.
std::int16_t CON_f4_Sub2();
// show 1: shows menu 2 with the arc mode; show 0: flips the mode when the
// last key is of group 2 and returns 1, else 0. Either way message 37 is
// shown in arc mode and withdrawn otherwise.
std::int16_t CON_circle_ArcModeKey(std::int16_t show);

// Arcs whose end angles are closer than this (radians) get the minimal span.
inline constexpr float kLeastArcAngle = 1e-4f;
inline constexpr float kLeastArcSpan = 0.01f;
