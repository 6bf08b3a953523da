#include "files/services.h"

namespace {

// Without the program no session runs: nothing is being started,
// there is no state file to write, the list mode lists nothing and no plot
// output takes the scale.
std::int16_t notStarting() { return 0; }
void noStateSaved() {}
void nothingListed(std::int16_t& result) { result = 0; }
void noPlotScale(double) {}

}  // namespace

FilesServices& DWF_services() {
    static FilesServices s{notStarting, noStateSaved, nothingListed, noPlotScale};
    return s;
}
