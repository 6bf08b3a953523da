// display/view_scale.cpp — the view scale and centre of the current window, and showing a point in
// it.
#include "display/view_scale.h"

#include <algorithm>
#include <cmath>

#include "display/services.h"
#include "display/view.h"
#include "store/cont.h"
#include "store/dmath.h"
#include "store/geom.h"
#include "store/msg.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

namespace {
constexpr double kLeastScale = 0.001, kLargestScale = 1000.0;
constexpr std::int16_t kPointLine = 3;
constexpr std::int16_t kMostWords = 10;
}  // namespace

void DSP_view_SetScale(double scale) {
    // Returning here leaves both the window's zoom and the scale message as they were; a negative
    // scale does pass and ends at 0.001.
    if (scale == 0.0 || std::isnan(scale)) return;
    const double bounded = DSP_math_MinDouble(DSP_math_MaxDouble(scale, kLeastScale), kLargestScale);
    std::int32_t id = 0;
    // Without a current window the zoom is not stored, yet the scale message below is still asked
    // for.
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

void DSP_view_ShowPoint(const float point[2]) {
    DSP_services().clearLine(kPointLine);
    MS_msg_ShowMessageDwords(kViewPointXMessage, 1, &point[0]);
    MS_msg_ShowMessageDwords(kViewPointYMessage, 1, &point[1]);
    std::int16_t isSub = 0;
    float placement[5] = {0, 0, 1, 0, 1};
    MS_cont_GetPlacement(isSub, placement);
    // The point itself is the default centre, used unmapped while a sub-container is open;
    // otherwise the placement maps it from the container's frame to the model, while the messages
    // above keep the container's own x and y.
    float centre[2] = {point[0], point[1]};
    if (isSub == 0) MS_geom_TransformPoint(1, placement, point, centre);
    DSP_view_SetCentre(centre);
}

void DSP_msg_ShowWords(std::int16_t n, std::int16_t count, const std::int16_t* words) {
    std::int16_t copy[kMostWords] = {};
    const int k = std::clamp<int>(count, 0, kMostWords);
    // A null words leaves the copy zeroed, so the service is handed zeros and not a null pointer.
    if (words) std::copy(words, words + k, copy);
    DSP_services().showMessageWords(n, count, copy);
}
