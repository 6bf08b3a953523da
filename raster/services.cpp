#include "raster/services.h"

namespace {

// Without the program no run mode has made the session silent.
std::int16_t notSilent() { return 0; }

}  // namespace

RasterServices& RAS_services() {
    static RasterServices s{notSilent};
    return s;
}
