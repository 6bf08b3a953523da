#include "commands/construct/services.h"

namespace {

void notMirrored(std::int16_t, const float*, const ElementHandle&, ElementHandle& result, Status& status) {
    result = {};
    status = 1;
}

}  // namespace

ConstructServices& CON_services() {
    static ConstructServices s{notMirrored, notMirrored};
    return s;
}
