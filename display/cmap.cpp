#include "display/cmap.h"

#include "platform/gwl.h"

void DSP_cmap_SetPen(std::int32_t /*gc*/, std::int32_t pen) { GW_draw_SelectPen(pen); }
