// Stand-ins of the visibility tests until the edit commands build them: the
// window is the box of the current view about its centre.
#include <algorithm>
#include <cmath>

#include "commands/edit/vis.h"
#include "store/view.h"

void EDT_geom_LineVisible(float& x0, float& y0, float& x1, float& y1, Status& status) {
    double w = 0, h = 0, scale = 0, c[2] = {};
    MS_view_GetWindowScale(w, h, scale, c);
    status = 0;
    if (!(w > 0) || !(h > 0)) return;
    const double lo[2] = {c[0] - w / 2, c[1] - h / 2}, hi[2] = {c[0] + w / 2, c[1] + h / 2};
    // Liang-Barsky: the part of the segment inside the box.
    const double p0[2] = {x0, y0}, d[2] = {double{x1} - x0, double{y1} - y0};
    double t0 = 0, t1 = 1;
    for (int k = 0; k < 2; ++k) {
        const double q[2] = {p0[k] - lo[k], hi[k] - p0[k]}, p[2] = {-d[k], d[k]};
        for (int s = 0; s < 2; ++s) {
            if (p[s] == 0) {
                if (q[s] < 0) {
                    status = 2;
                    return;
                }
                continue;
            }
            const double r = q[s] / p[s];
            if (p[s] < 0) t0 = std::max(t0, r);
            else t1 = std::min(t1, r);
        }
    }
    if (t0 > t1) {
        status = 2;
        return;
    }
    if (t0 == 0 && t1 == 1) return;
    x1 = static_cast<float>(p0[0] + t1 * d[0]);
    y1 = static_cast<float>(p0[1] + t1 * d[1]);
    x0 = static_cast<float>(p0[0] + t0 * d[0]);
    y0 = static_cast<float>(p0[1] + t0 * d[1]);
    status = 1;
}

std::int16_t EDT_geom_BoxesOverlap(const float* a, const float* b) {
    return b[0] <= a[2] && b[1] <= a[3] && b[2] >= a[0] && b[3] >= a[1] ? 1 : 0;
}
