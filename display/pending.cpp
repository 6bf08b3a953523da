/*
 * Refuses three kinds of element alike: each handler ignores its arguments, draws nothing and
 * returns 0.
 */
#include "display/pending.h"

int DSP_grid_Display(int, const ElementHandle&, const std::int16_t*, const std::vector<float>&) { return 0; }
int DSP_raster_Display(int, const ElementHandle&, const std::int16_t*, const std::vector<float>&) { return 0; }
int DSP_fill_Display(int, const ElementHandle&, const std::int16_t*, const std::vector<float>&) { return 0; }
