// plot/services.cpp — the services the plot core asks of the program above it,
// and their defaults.
#include "plot/services.h"

namespace {

// Without the program no driver is linked: every device type is unknown and
// the device keeps its default methods.
int noDriver(OutputDevice*, const char*) { return -1; }

}  // namespace

PlotServices& PLT_services() {
    static PlotServices s{noDriver};
    return s;
}
