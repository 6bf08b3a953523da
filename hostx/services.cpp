// hostx/services.cpp — the harmless defaults of what the host exchange asks of the commands, and their table.
#include "hostx/services.h"

namespace {

void notRebuilt(std::int16_t, const ElementHandle&, float*, float*, Status& status) { status = 1; }
void noGeometry(std::int16_t, const ElementHandle&, Status& status) { status = 1; }
void noText(std::int16_t, const ElementHandle&, std::int16_t, std::int16_t, Status& status) { status = 1; }
void noArc(const ElementHandle&, double, float*, Status& status) { status = 1; }
float noLength(const ElementHandle&, std::int16_t, double, std::int16_t, double) { return 0; }

}  // namespace

HostxServices& HX_services() {
    static HostxServices s{notRebuilt, noGeometry, noText, noArc, noLength};
    return s;
}
