// store/box.cpp — extending extents by point sets.
#include "store/box.h"

#include <cmath>

#include "store/tol.h"

namespace {
// Grows a box by points, plain or homogeneous. The else-if tests need an ordered box, xmin <= xmax
// and ymin <= ymax: both callers either set the two corners to one point first or, with keep
// non-zero, rely on the box handed in being ordered already.
void extend(float* box, float x, float y) {
    if (x < box[0]) box[0] = x;
    else if (x > box[2]) box[2] = x;
    if (y < box[1]) box[1] = y;
    else if (y > box[3]) box[3] = y;
}
}  // namespace

void MS_box_ExtendByPoints(int keep, int n, const float* points, float* box) {
    int i = 0;
    if (keep == 0 && n > 0) {
        box[0] = box[2] = points[0];
        box[1] = box[3] = points[1];
        i = 1;
    }
    for (; i < n; ++i) extend(box, points[2 * i], points[2 * i + 1]);
}

void MS_box_ExtendByHomogeneousPoints(int keep, int n, const float* points, float* box) {
    bool started = keep != 0;
    for (int i = 0; i < n; ++i) {
        const double w = points[3 * i + 2];
        // Written as a negated >= so that a NaN weight is passed over too.
        if (!(std::fabs(w) >= kLeastWeight)) continue;
        const auto x = static_cast<float>(points[3 * i] / w), y = static_cast<float>(points[3 * i + 1] / w);
        if (!started) {
            box[0] = box[2] = x;
            box[1] = box[3] = y;
            started = true;
        } else {
            extend(box, x, y);
        }
    }
}
