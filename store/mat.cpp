// store/mat.cpp — 4x4 transformation matrices: identity, products, placements and transforming
// points and vectors.
#include "store/mat.h"

#include <cstdint>
#include <cstring>

void MS_mat_SetIdentity(float* m) {
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void MS_mat_Multiply(const float* a, const float* b, float* out) {
    float local[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += double{a[4 * r + k]} * b[4 * k + c];
            local[4 * r + c] = static_cast<float>(s);
        }
    std::memcpy(out, local, sizeof local);
}

void MS_mat_TransformPoint3(const float* p, const float* m, float* out) {
    double r[3];
    for (int c = 0; c < 3; ++c) {
        double s = m[12 + c];
        for (int k = 0; k < 3; ++k) s += double{p[k]} * m[4 * k + c];
        r[c] = s;
    }
    for (int c = 0; c < 3; ++c) out[c] = static_cast<float>(r[c]);
}

void MS_mat_TransformPoint2(const float* p, const float* m, float* out) {
    const float p3[3] = {p[0], p[1], 0.0f};
    float o[3];
    MS_mat_TransformPoint3(p3, m, o);
    out[0] = o[0];
    out[1] = o[1];
}

void MS_mat_TransformVector3(const float* v, const float* m, float* out) {
    double r[3];
    for (int c = 0; c < 3; ++c) {
        double s = 0;
        for (int k = 0; k < 3; ++k) s += double{v[k]} * m[4 * k + c];
        r[c] = s;
    }
    for (int c = 0; c < 3; ++c) out[c] = static_cast<float>(r[c]);
}

void MS_mat_TransformVector2(const float* v, const float* m, float* out) {
    const float v3[3] = {v[0], v[1], 0.0f};
    float o[3];
    MS_mat_TransformVector3(v3, m, o);
    out[0] = o[0];
    out[1] = o[1];
}

void MS_mat_FromPlacement(const void* placement, float* m) {
    float p[5];
    std::int16_t mirror = 0;
    std::memcpy(p, placement, sizeof p);
    std::memcpy(&mirror, static_cast<const unsigned char*>(placement) + sizeof p, sizeof mirror);
    const double d = mirror == 0 ? 1.0 : -1.0;
    const double c = p[2], s = p[3], k = p[4];
    const float rows[16] = {
        static_cast<float>(c * k), static_cast<float>(s * k), 0, 0,
        static_cast<float>(-d * s * k), static_cast<float>(d * c * k), 0, 0,
        0, 0, 1, 0,
        p[0], p[1], 0, 1,
    };
    std::memcpy(m, rows, sizeof rows);
}
