// commands/construct/pick.cpp — a pick snapped onto the element it was made on, within the pick
// aperture.
#include "commands/construct/pick.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "store/elem.h"
#include "store/geom.h"
#include "store/view.h"

namespace {

// The payload word's bits are copied into the float unchanged, not converted as a number; index 0
// is the first payload word.
float Real(const ElementHandle& h, int i) {
    std::uint32_t w = 0;
    MS_elem_ReadData(h, 1, i, &w);
    float f = 0;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

// The nearest point of the segment ab.
void OntoSegment(const float* a, const float* b, const float* p, float* out) {
    const double dx = double{b[0]} - a[0], dy = double{b[1]} - a[1], len2 = dx * dx + dy * dy;
    // Clamping t keeps the result between the ends, and a segment of zero length gives a. With a
    // (0, 0), b (4, 0) and p (6, 3), t is 24 / 16 = 1.5, clamped to 1, so out is (4, 0).
    const double t = len2 > 0 ? std::clamp(((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / len2, 0.0, 1.0) : 0.0;
    out[0] = static_cast<float>(a[0] + t * dx);
    out[1] = static_cast<float>(a[1] + t * dy);
}

}  // namespace

void CON_pick_SnapToElement(const ElementHandle& h, std::int16_t& found, float* point) {
    found = 0;
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    float q[2] = {point[0], point[1]};
    Status st = 0;
    switch (type) {
    case etype::point:
        q[0] = Real(h, 0);
        q[1] = Real(h, 1);
        break;
    case etype::line: {
        const float line[5] = {Real(h, 0), Real(h, 1), Real(h, 2), Real(h, 3), Real(h, 4)};
        // The point at parameter t is c * (nx, ny) + t * (ny, -nx). For normal (0, 1), c 5 and t0
        // 2 this gives (2, 5).
        float a[2] = {line[2] * line[0] + line[3] * line[1], line[2] * line[1] - line[3] * line[0]};
        float b[2] = {line[2] * line[0] + line[4] * line[1], line[2] * line[1] - line[4] * line[0]};
        OntoSegment(a, b, point, q);
        break;
    }
    case etype::circle: {
        const float c[2] = {Real(h, 0), Real(h, 1)};
        const float r = Real(h, 2);
        const double dx = point[0] - c[0], dy = point[1] - c[1], d = std::hypot(dx, dy);
        // At the centre there is no direction to project along. The negated test also catches a
        // NaN distance.
        if (!(d > 0)) return;
        q[0] = static_cast<float>(c[0] + r * dx / d);
        q[1] = static_cast<float>(c[1] + r * dy / d);
        break;
    }
    case etype::conic: {
        float tan[2] = {}, t = 0;
        std::int16_t span = 0;
        MS_geom_NearestPointOnCurve(point, h, point, q, tan, span, t, st);
        if (st != 0) return;
        break;
    }
    case etype::polyline: {
        std::int16_t k = 0;
        MS_geom_NearestPolylineSegment(h, point, k, st);
        const float count = Real(h, 0);
        // The count is stored as a real and is limited to the pairs that fit after it: a len of 9
        // allows 4 points.
        const int n = std::isfinite(count) ? std::min(static_cast<int>(std::max(count, 0.0f)), (len - 1) / 2) : 0;
        if (st != 0 || k < 1 || k >= n) return;
        // Segment k runs from point k to point k + 1, counted from 1, which is why k must be below
        // n. Segment 2 reads words 3, 4 and 5, 6.
        const float a[2] = {Real(h, 2 * k - 1), Real(h, 2 * k)};
        const float b[2] = {Real(h, 2 * k + 1), Real(h, 2 * k + 2)};
        OntoSegment(a, b, point, q);
        break;
    }
    default: {
        // Other linear elements by their ends.
        float s[2] = {}, e[2] = {}, ts[2] = {}, te[2] = {};
        MS_geom_GetEndGeometry(h, s, e, ts, te, st);
        if (st != 0) return;
        OntoSegment(s, e, point, q);
        break;
    }
    }
    if (!std::isfinite(q[0]) || !std::isfinite(q[1])) return;
    double w = 0, hh = 0, scale = 0, centre[2] = {};
    MS_view_GetWindowScale(w, hh, scale, centre);
    // In a window 300 wide, the point may move up to 6 units. point is written only after this
    // test, so each earlier return leaves it unchanged.
    if (w > 0 && std::hypot(q[0] - point[0], q[1] - point[1]) > w * kPickApertureFraction) return;
    point[0] = q[0];
    point[1] = q[1];
    found = 1;
}
