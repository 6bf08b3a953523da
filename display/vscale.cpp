/*
 * Sets the zoom and centre of the current button window: each setter looks up the window's id,
 * writes one attribute if there is a window, and the scale setter then has the scale shown.
 */
#include "display/vscale.h"

#include <algorithm>
#include <cmath>

#include "display/view.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

void DSP_view_SetScale(double scale) {
    if (scale == 0.0 || std::isnan(scale)) return;
    // A negative scale ends at 0.001.
    const double bounded = std::min(std::max(scale, 0.001), 1000.0);
    std::int32_t id = 0;
    if (UIT_smenu_GetCurrentButton(id) == 0 && id > 0) {
        const ObjectAttribute a = UIT_obj_AttrFloats(objattr::zoom, static_cast<float>(bounded));
        UIT_obj_SetAttributes(id, 1, &a);
    }
    DSP_view_ShowScale();
}

void DSP_view_SetCentre(const float point[2]) {
    std::int32_t id = 0;
    if (UIT_smenu_GetCurrentButton(id) != 0 || id <= 0) return;
    const ObjectAttribute a = UIT_obj_AttrFloats(objattr::centre, point[0], point[1], 0);
    UIT_obj_SetAttributes(id, 1, &a);
}
