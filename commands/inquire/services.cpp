#include "commands/inquire/services.h"

InquireServices INQ_services_Defaults() {
    InquireServices s;
    s.sampleInterval = [](const float*, Status&, int) {};
    return s;
}

InquireServices& INQ_services() {
    static InquireServices services = INQ_services_Defaults();
    return services;
}
