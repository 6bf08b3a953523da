#include "display/draw.h"

// Nothing is drawn until the element display exists.
void DSP_draw_Element(int, int, const ElementHandle&, std::int16_t& out) { out = 0; }

int DSP_draw_ElementTree(const ElementHandle&, int) { return 0; }
