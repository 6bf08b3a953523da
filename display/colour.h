// display/colour.h — the colour override that new elements follow.
#pragma once

#include <cstdint>

struct ColourOverride {
    std::int16_t mode = 0;           // 0 elements keep their colours, 1 new elements take the override
    std::int16_t colour = 0;         // the override colour
    std::int16_t deviceColours = 16; // the store refreshes its current colour only with 16 or more
};

extern ColourOverride COLOUROVERRIDE;

void DSP_colour_ResetOverride();
