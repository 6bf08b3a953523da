// store/cinput.cpp — converting grid line numbers into points of the model's irregular grid.
#include "store/cinput.h"

#include <cmath>

#include "store/cont.h"
#include "store/geom.h"
#include "store/tol.h"

namespace {

// The period of an axis, or 0 when its spacings cannot make a grid (none, a
// spacing that is not positive and finite).
double periodOf(const float* s, int n) {
    if (n < 1) return 0;
    double p = 0;
    for (int i = 0; i < n; ++i) {
        if (!(s[i] > 0.0f) || !std::isfinite(s[i])) return 0;
        p += s[i];
    }
    return std::isfinite(p) ? p : 0;
}

std::int16_t toNumber(double dist, const float* s, int n) {
    const double period = periodOf(s, n);
    if (period == 0 || !std::isfinite(dist)) return kGridOutOfRange;
    const double a = std::fabs(dist);
    if (a / period > kGridPeriodLimit) return kGridOutOfRange;
    const double q = std::floor(a / period);
    double rest = a - q * period;
    double number = q * n;
    const bool forward = dist >= 0;
    for (int k = 0; k < n; ++k) {
        const float next = s[forward ? k : n - 1 - k];
        if (rest >= next) {
            rest -= next;
            number += 1;
            continue;
        }
        if (rest * kGridRoundingFactor > next) number += 1;
        break;
    }
    if (number > 32767) return kGridOutOfRange;
    return static_cast<std::int16_t>(forward ? number : -number);
}

double toDistance(int r, const float* s, int n) {
    const double period = periodOf(s, n);
    const int a = r < 0 ? -r : r;
    const int q = a / n, m = a % n;
    double d = q * period;
    for (int k = 0; k < m; ++k) d += s[r >= 0 ? k : n - 1 - k];
    return r < 0 ? -d : d;
}

}  // namespace

void CON_input_KeyedToWorld(std::int16_t mode, float* point, std::int16_t* cells, const float* origin,
                            const float* xs, const float* ys, std::int16_t xCount, std::int16_t yCount) {
    std::int16_t isSub = 0;
    float placement[5];
    MS_cont_GetPlacement(isSub, placement);
    float local[2];
    MS_geom_TransformPoint(2, placement, point, local);
    if (mode == 1) {
        cells[0] = toNumber(double{local[0]} - origin[0], xs, xCount);
        cells[1] = toNumber(double{local[1]} - origin[1], ys, yCount);
        return;
    }
    const float* lists[2] = {xs, ys};
    const int counts[2] = {xCount, yCount};
    for (int axis = 0; axis < 2; ++axis) {
        // A number out of range (or an axis that cannot make a grid) keeps the coordinate.
        if (cells[axis] == kGridOutOfRange || periodOf(lists[axis], counts[axis]) == 0) continue;
        local[axis] = static_cast<float>(origin[axis] + toDistance(cells[axis], lists[axis], counts[axis]));
    }
    MS_geom_TransformPoint(1, placement, local, point);
}
