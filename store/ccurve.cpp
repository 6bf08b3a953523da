// store/ccurve.cpp — evaluating a point and a tangent of one cubic segment given by its
// coefficients.
#include "store/ccurve.h"

#include <cmath>

#include "store/tol.h"

// Evaluates one cubic by Horner's rule in double and rounds to float only when storing. The point
// routine calls the tangent routine when there is an offset, and turns that tangent into the
// normal. In the rational case the weight is read as a quadratic from c[5], c[8] and c[11].
void CON_curve_EvalTangent(double t, const float* c, float* tangent, std::int16_t rational) {
    double d1[2];
    for (int k = 0; k < 2; ++k) d1[k] = (3.0 * c[k] * t + 2.0 * c[3 + k]) * t + c[6 + k];
    if (rational == 1) {
        const double w = (double{c[5]} * t + c[8]) * t + c[11];
        if (!(std::fabs(w) >= kLeastWeight)) return;
        const double dw = 2.0 * c[5] * t + c[8];
        for (int k = 0; k < 2; ++k) {
            const double f = ((double{c[k]} * t + c[3 + k]) * t + c[6 + k]) * t + c[9 + k];
            // Quotient rule: (f/w)' = (f' - (f/w) w') / w, with f' already in d1[k].
            d1[k] = (d1[k] - f / w * dw) / w;
        }
    }
    tangent[0] = static_cast<float>(d1[0]);
    tangent[1] = static_cast<float>(d1[1]);
}

void CON_curve_EvalPoint(double t, const float* c, double offset, float* point, std::int16_t rational) {
    double p[2];
    if (rational == 1) {
        const double w = (double{c[5]} * t + c[8]) * t + c[11];
        if (!(std::fabs(w) >= kLeastWeight)) return;
        for (int k = 0; k < 2; ++k) {
            const double f = ((double{c[k]} * t + c[3 + k]) * t + c[6 + k]) * t + c[9 + k];
            p[k] = f / w - c[9 + k];
        }
    } else {
        for (int k = 0; k < 2; ++k) p[k] = ((double{c[k]} * t + c[3 + k]) * t + c[6 + k]) * t;
    }
    if (offset != 0.0) {
        float tan[2] = {0, 0};
        CON_curve_EvalTangent(t, c, tan, rational);
        const double len = std::sqrt(double{tan[0]} * tan[0] + double{tan[1]} * tan[1]);
        if (len >= DistanceTolerance) {
            // The normal is the tangent turned a quarter left: tangent (3, 4) has length 5, so
            // offset 10 moves the point by (-8, 6).
            p[0] += offset * -tan[1] / len;
            p[1] += offset * tan[0] / len;
        }
    }
    point[0] = static_cast<float>(p[0]);
    point[1] = static_cast<float>(p[1]);
}
