#include "commands/edit/view.h"

#include "common/types.h"
#include "display/draw.h"

void EDT_view_RefreshAll() {
    std::int16_t drawn = 0;
    DSP_draw_Element(0, 1, ElementHandle{}, drawn);
}
