#include "commands/annotate/services.h"

#include "display/draw.h"

namespace {

void notMirrored(std::int16_t, const float*, const ElementHandle& h, ElementHandle& result, Status& status) {
    result = h;
    status = 1;
}

void samePoint(std::int16_t, const float*, const float* in, float* out) {
    out[0] = in[0];
    out[1] = in[1];
}

void noDistance(const ElementHandle&, const ElementHandle&, const float*, const float*, float& value, float*, float*,
                Status& status) {
    value = 0;
    status = 3;
}

void keepMembers(const ElementHandle&) {}

void drawContainer() {
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, {}, drawn);
}

std::int16_t findNothing(std::int16_t, std::string& fullName, const std::string&, const std::string&) {
    fullName.clear();
    return 1;
}

}  // namespace

AnnotateServices& ANN_services() {
    static AnnotateServices s{notMirrored, samePoint, noDistance, keepMembers, drawContainer, findNothing};
    return s;
}
