#include "raster/geom.h"

#include <algorithm>

namespace {
struct Box {
    bool empty = true;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
} box;
}  // namespace

void RAS_geom_ScaleImportPoints(float& a, float& b, float& c, const float* points, std::int32_t n) {
    for (std::int32_t i = 0; points && i < n; ++i) {
        const float x = points[2 * i], y = points[2 * i + 1];
        if (box.empty) {
            box = {false, x, y, x, y};
            continue;
        }
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x);
        box.y1 = std::max(box.y1, y);
    }
    a = b = c = 0;
}

void RAS_geom_ResetBox() { box = {}; }
