// hostx/fill.h — the hatch parameters of area fills in both directions of
// the exchange: the host's angle unit and spacings, and the spacing factors
// of the pattern kinds.
#pragma once

#include <cstdint>

// Factors of pattern kind k: status 0, or -1 for a kind without factors of
// its own (both 1). The kind-14 factors follow the drawing scale.
void HX_fill_PatternFactors(std::int16_t kind, float factors[2], std::int16_t& status);
// direction 1 export (radians to the host's degrees with the kind's
// offset), 0 import (back). A kind outside 1..16 takes the default angle.
void HX_fill_ConvertAngle(std::int16_t kind, float& angle, int direction);
// The two spacings {s1, s2} of pattern kind `kind` to host units (direction
// 1) or back (0). Kinds 5, 7, 8, 14, 15, 16 keep two spacings; the other
// kinds of 1..16 one; kinds outside give 1 and 1.
void HX_fill_ConvertSpacing(std::int16_t kind, float values[2], int direction);
