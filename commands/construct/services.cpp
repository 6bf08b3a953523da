// commands/construct/services.cpp — the harmless defaults of what the construction
// commands ask of the program around them.
#include "commands/construct/services.h"

namespace {

void notMirrored(std::int16_t, const float*, const ElementHandle&, ElementHandle& result, Status& status) {
    result = {};
    status = 1;
}

ElementHandle noOutline() { return {}; }

}  // namespace

ConstructServices& CON_services() {
    static ConstructServices s{notMirrored, notMirrored, noOutline};
    return s;
}
