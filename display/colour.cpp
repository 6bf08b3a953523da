#include "display/colour.h"

ColourOverride COLOUROVERRIDE;

void DSP_colour_ResetOverride() { COLOUROVERRIDE = ColourOverride{}; }
