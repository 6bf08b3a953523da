#include "commands/inquire/services.h"

namespace {

void noDistance(const ElementHandle&, const ElementHandle&, const float*, const float*, float& value, float*,
                float*, Status& status) {
    value = 0;
    status = 3;
}

void noNormal(const float*, const ElementHandle&, const float*, float*, std::int16_t& segment, float& parameter,
              Status& status) {
    segment = 0;
    parameter = 0;
    status = 1;
}

void noChords(const float*, Status&, int) {}

}  // namespace

InquireServices INQ_services_Defaults() { return InquireServices{noDistance, noNormal, noChords}; }

InquireServices& INQ_services() {
    static InquireServices services = INQ_services_Defaults();
    return services;
}
