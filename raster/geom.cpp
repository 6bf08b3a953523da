// raster/geom.cpp — the running box of imported picture points, given as the
// circle round it.
#include "raster/geom.h"

#include <algorithm>
#include <cmath>

namespace {
// Kept between calls, so the points of several loops grow into one box; empty marks that the next
// point starts it.
struct Box {
    bool empty = true;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
} box;
}  // namespace

void RAS_geom_ScaleImportPoints(float& cx, float& cy, float& r, const float* points, std::int32_t n) {
    for (std::int32_t i = 0; points && i < n; ++i) {
        const double x = points[2 * i], y = points[2 * i + 1];
        if (box.empty) {
            box = {false, x, y, x, y};
            continue;
        }
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x);
        box.y1 = std::max(box.y1, y);
    }
    // Runs also when no point was given: the circle is then that of the box so far, or zeros after
    // a reset.
    const double mx = (box.x0 + box.x1) / 2, my = (box.y0 + box.y1) / 2;
    cx = static_cast<float>(mx);
    cy = static_cast<float>(my);
    // A box from (0, 0) to (6, 8) gives centre (3, 4) and radius 5.
    r = static_cast<float>(std::hypot(box.x1 - mx, box.y1 - my));
}

void RAS_geom_ResetBox() { box = {}; }
