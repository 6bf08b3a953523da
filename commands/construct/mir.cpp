#include "commands/construct/mir.h"

namespace {

void NotMirrored(const ElementHandle& h, ElementHandle& result, Status& status) {
    result = h;
    status = 1;
}

}  // namespace

void CON_mir_SimpleElement(std::int16_t, const float*, const ElementHandle& h, ElementHandle& result,
                           Status& status) {
    NotMirrored(h, result, status);
}

void CON_mir_Curve(std::int16_t, const float*, const ElementHandle& h, ElementHandle& result, Status& status) {
    NotMirrored(h, result, status);
}

void CON_mir_PlacedElement(std::int16_t, const float*, const ElementHandle& h, ElementHandle& result, std::int16_t,
                           Status& status) {
    NotMirrored(h, result, status);
}

void CON_mir_MovedShape(std::int16_t, std::int16_t, const float*, const ElementHandle& h, ElementHandle& result,
                        Status& status) {
    NotMirrored(h, result, status);
}
