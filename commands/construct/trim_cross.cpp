// The crossings of a line to be cut with a boundary built into a composite:
// the triangle (subtype 4) and the quadrilateral (subtype 6), side by side.
#include <cmath>
#include <cstring>

#include "commands/construct/trim.h"
#include "store/cgeom.h"
#include "store/geom.h"
#include "store/payload.h"

namespace pl = ms::payload;

void CON_trim_ShapeCrossings(std::int16_t mode, const float* line, const ElementHandle& boundary, float* p1,
                             float* p2, Status& status) {
    status = 1;
    const pl::Info b = pl::info(boundary);
    if (b.type != etype::composite || (b.subtype != 4 && b.subtype != 6)) return;
    float corners[5][2] = {};
    int n = 0;
    if (b.subtype == 4) {
        float v[6];
        if (!pl::read(boundary, b.len, 0, 6, v) || !pl::finite(v, 5)) return;
        // k is the 16-bit word of dword 5.
        std::uint32_t kw = 0;
        std::memcpy(&kw, &v[5], sizeof kw);
        const double L = v[4], w = L * ((kw & 0xffffu) == 1 ? kTrimTriangleWide : kTrimTriangleNarrow);
        const double c = kTrimTriangleApex;
        corners[0][0] = v[0];
        corners[0][1] = v[1];
        corners[1][0] = static_cast<float>(v[0] + L * v[2]);
        corners[1][1] = static_cast<float>(v[1] + L * v[3]);
        corners[2][0] = static_cast<float>(v[0] + c * L * v[2] - w * v[3]);
        corners[2][1] = static_cast<float>(v[1] + c * L * v[3] + w * v[2]);
        corners[3][0] = corners[0][0];
        corners[3][1] = corners[0][1];
        n = 4;
    } else {
        float v[10];
        if (!pl::read(boundary, b.len, 1, 10, v) || !pl::finite(v, 10)) return;
        for (int i = 0; i < 5; ++i) {
            corners[i][0] = v[2 * i];
            corners[i][1] = v[2 * i + 1];
        }
        n = 5;
    }
    // The line: bounded, or over [-50000, 50000] along its carrier.
    float l[5] = {line[0], line[1], line[2], line[3], line[4]};
    if (mode == 0) {
        l[3] = -kTrimUnboundedHalf;
        l[4] = kTrimUnboundedHalf;
    }
    bool first = true;
    for (int i = 0; i + 1 < n; ++i) {
        float side[5];
        Status st = 0;
        MS_geom_LineFromPoints(corners[i], corners[i + 1], side, st);
        if (st != 0) continue;
        float p[2];
        CON_geom_SegmentIntersect(l, side, p, st);
        if (st != 0 || !pl::finite(p, 2)) continue;
        // The first crossing goes to p1, each later one to p2.
        float* to = first ? p1 : p2;
        to[0] = p[0];
        to[1] = p[1];
        if (first) {
            p2[0] = p[0];
            p2[1] = p[1];
        }
        first = false;
        status = 0;
    }
}
