#include "plot/dev.h"

#include <cstring>

std::vector<std::string> PLOTCALLS;

void PLT_trace_Record(std::string line) {
    if (PLOTCALLS.size() >= kPlotCallLimit) PLOTCALLS.erase(PLOTCALLS.begin(), PLOTCALLS.begin() + kPlotCallLimit / 2);
    PLOTCALLS.push_back(std::move(line));
}

void PLT_dev_Reset() { PLOTCALLS.clear(); }

int PLT_dev_Query(int code, void* value) {
    if (!value) return -1;
    switch (code) {
    case 0: case 4: case 5: case 6: *static_cast<std::uint8_t*>(value) = 0; return 0;
    case 1: *static_cast<float*>(value) = 1.0f; return 0;
    case 2: *static_cast<float*>(value) = 1.0f; return 0;
    case 7: {
        const float base[4] = {0.15f, 0.15f, 0.03937f, 0.03937f};
        std::memcpy(value, base, sizeof base);
        return 0;
    }
    case 8: *static_cast<float*>(value) = 0.0f; return 0;
    default: return -1;
    }
}

int PLT_dev_LineWidthMode(int) { return 0; }

int PLT_dev_SetColours(int first, const char* palette, int count, const float[][3]) {
    PLT_trace_Record("set_colours " + std::to_string(first) + " " + (palette ? palette : "") + " " +
                     std::to_string(count));
    return 0;
}
