#include "store/geom.h"

#include <algorithm>

void MS_geom_InterpolateCurve(const float ctrl[12], double t, float first[12], float second[12]) {
    double p[4][3];
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) p[i][k] = ctrl[3 * i + k];
    double u = 1.0 - t;
    double a[4][3], b[4][3];
    // Each level of the construction gives the next point of both halves.
    for (int level = 0; level < 4; ++level) {
        for (int k = 0; k < 3; ++k) {
            a[level][k] = p[0][k];
            b[3 - level][k] = p[3 - level][k];
        }
        for (int i = 0; i < 3 - level; ++i)
            for (int k = 0; k < 3; ++k) p[i][k] = u * p[i][k] + t * p[i + 1][k];
    }
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) {
            first[3 * i + k] = static_cast<float>(a[i][k]);
            second[3 * i + k] = static_cast<float>(b[i][k]);
        }
}
