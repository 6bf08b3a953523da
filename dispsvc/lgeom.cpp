// dispsvc/lgeom.cpp — line geometry for instance clipping.
#include "dispsvc/lgeom.h"

#include <cmath>

#include "platform/kv410geo.h"
#include "platform/kv410u01.h"

// Carries a hatch line from one axis system to another and cuts lines with closed outlines. A line
// keeps its unit normal, its distance from the origin and a parameter range counted from the foot
// of the perpendicular, so a move has to renew all three. The triangle case builds a closed
// polygon and hands it to the polygon routine, which tests edge by edge.
void SSR_ssr_TransferLine(const double A[5], const double B[5], double l[5]) {
    const double delta = C_func1_atanx(B[3], B[2]) - C_func1_atanx(A[3], A[2]);
    const double ratio = A[4] != 0.0 ? B[4] / A[4] : 1.0;
    double F[2] = {l[2] * l[0], l[2] * l[1]};
    C_geom_dtabc(A, B, F);
    if (std::fabs(delta) > 1e-5) {
        double n[2] = {l[0], l[1]};
        C_geom_dabc(A, B, n);
        // Near-axis normals are snapped to exactly 0 and 1 so that horizontal and vertical hatches
        // stay so.
        if (std::fabs(n[0]) < 1e-5) {
            n[0] = 0.0;
            n[1] = n[1] > 0 ? 1.0 : -1.0;
        } else if (std::fabs(n[1]) < 1e-5) {
            n[0] = n[0] > 0 ? 1.0 : -1.0;
            n[1] = 0.0;
        } else {
            C_geom_v2norm(n, n);
        }
        l[0] = n[0];
        l[1] = n[1];
    }
    l[2] = l[0] * F[0] + l[1] * F[1];
    // u is the old foot's position along the new line; adding it moves both ends to the new zero
    // point.
    const double u = l[1] * F[0] - l[0] * F[1];
    l[3] = l[3] * ratio + u;
    l[4] = l[4] * ratio + u;
    for (int i = 3; i < 5; ++i)
        if (std::fabs(l[i]) > 1e20) l[i] = l[i] > 0 ? 1e20 : -1e20;
}

int SSR_ssr_PolygonCrossings(const double line[5], const double* poly, int reals, double* out) {
    // The negated range test also turns away NaN before the cast to int.
    if (reals < 1 || !(poly[0] >= 2 && poly[0] < 1e6)) return 0;
    int corners = static_cast<int>(poly[0]) - 1;
    // A count larger than the data is cut to the points held: 4 points claimed in 7 reals leave 3
    // points and 2 edges.
    if (1 + 2 * (corners + 1) > reals) corners = (reals - 1) / 2 - 1;
    int n = 0;
    for (int i = 0; i < corners; ++i) {
        const double* p = poly + 1 + 2 * i;
        const double* q = poly + 1 + 2 * ((i + 1) % (corners + 1));
        double e[3];
        if (C_geom_ptlpt(p, q, e) != 0) continue;
        const double edge[5] = {e[0], e[1], e[2], e[1] * p[0] - e[0] * p[1], e[1] * q[0] - e[0] * q[1]};
        double x[2];
        if (C_intsc_lnxln2(line, edge, x) != 0) continue;
        out[2 * n] = x[0];
        out[2 * n + 1] = x[1];
        ++n;
    }
    return n;
}

int SSR_ssr_TriangleCrossings(const double line[5], const double t[5], int side, double* out) {
    const double h = t[4] * (side == 1 ? -0.866 : 0.866);
    const double poly[9] = {4,
                            t[0], t[1],
                            t[0] + t[4] * t[2], t[1] + t[4] * t[3],
                            t[0] + 0.5 * t[4] * t[2] - h * t[3], t[1] + 0.5 * t[4] * t[3] + h * t[2],
                            t[0], t[1]};
    return SSR_ssr_PolygonCrossings(line, poly, 9, out);
}
