// store/vec.cpp — 2-D and 3-D vector helpers over 32-bit reals, nearest points and a sort of
// reals.
#include "store/vec.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "store/tol.h"

// Does its arithmetic in double and rounds to 32-bit reals only when a result is stored. Lengths
// come in two families: the plain ones test against fixed constants, while the Tol ones read the
// shared GeometryTolerances, so their results follow the current tolerance. The angle, distance
// and normalizing helpers all build on the dot, cross and length functions here.
void MS_vec_FloatsToDoubles(const float* f, double* d, int n) {
    for (int i = 0; i < n; ++i) d[i] = f[i];
}

void MS_vec_DoublesToFloats(const double* d, float* f, int n) {
    for (int i = 0; i < n; ++i) f[i] = static_cast<float>(d[i]);
}

// Both sums are formed before either is stored, so out may overlap a or b, even shifted by one
// element.
void MS_vec_Add2(const float* a, const float* b, float* out) {
    const double x = double{a[0]} + b[0], y = double{a[1]} + b[1];
    out[0] = static_cast<float>(x);
    out[1] = static_cast<float>(y);
}

void MS_vec_Sub2(const float* a, const float* b, float* out) {
    const double x = double{a[0]} - b[0], y = double{a[1]} - b[1];
    out[0] = static_cast<float>(x);
    out[1] = static_cast<float>(y);
}

void MS_vec_Scale2(double s, const float* v, float* out) {
    const double x = s * v[0], y = s * v[1];
    out[0] = static_cast<float>(x);
    out[1] = static_cast<float>(y);
}

double MS_vec_Dot2(const float* a, const float* b) { return double{a[0]} * b[0] + double{a[1]} * b[1]; }

// For a = (1, 0) and b = (0, 1) this gives 1 * 1 - 0 * 0 = 1; swapping the arguments gives -1.
double MS_vec_Cross2(const float* a, const float* b) { return double{a[0]} * b[1] - double{a[1]} * b[0]; }

double MS_vec_Length2(const float* v) {
    const double sq = MS_vec_Dot2(v, v);
    // A sum that is not a number fails the comparison and so also yields the fallback.
    return sq >= kLengthThresholdSq ? std::sqrt(sq) : kLengthFallback;
}

// (3, 4) gives len 5 and out (0.6, 0.8). len is written before v is divided, so it must not be one
// of v's components.
void MS_vec_Normalize2(const float* v, float* out, float& len) {
    len = static_cast<float>(MS_vec_Length2(v));
    if (len < kUnitThreshold2) {
        len = 0.0f;
        out[0] = out[1] = 0.0f;
        return;
    }
    const double d = len;
    const double x = v[0] / d, y = v[1] / d;
    out[0] = static_cast<float>(x);
    out[1] = static_cast<float>(y);
}

void MS_vec_Copy2(const float* src, float* dst) { std::memmove(dst, src, 2 * sizeof(float)); }

double MS_vec_Length2Tol(const float* v) {
    const double sq = MS_vec_Dot2(v, v);
    return sq > GeometryTolerances.pointSq ? std::sqrt(sq) : kLengthFallback;
}

// The differences are rounded to 32-bit reals first, so the result equals Length2Tol of what Sub2
// stores.
double MS_vec_Distance2Tol(const float* a, const float* b) {
    const float d[2] = {static_cast<float>(double{a[0]} - b[0]), static_cast<float>(double{a[1]} - b[1])};
    return MS_vec_Length2Tol(d);
}

double MS_vec_Normalize2Tol(const float* v, float* out) {
    const double len = MS_vec_Length2Tol(v);
    // The fallback doubles as the mark of a degenerate vector. Callers must test the returned
    // length before using out, which is then not written.
    if (len > kLengthFallback) {
        const double x = v[0] / len, y = v[1] / len;
        out[0] = static_cast<float>(x);
        out[1] = static_cast<float>(y);
    }
    return len;
}

namespace {
// Divides a dot or cross product by both lengths, taking one root of the product of the squares.
// For (1, 0) and (1, 1) the dot product 1 over sqrt(1 * 2) gives about 0.707.
double guardedRatio(const float* a, const float* b, double numerator) {
    const double aa = MS_vec_Dot2(a, a), bb = MS_vec_Dot2(b, b);
    const double p = GeometryTolerances.pointSq;
    // Written as a negated test so that a squared length that is not a number also takes the
    // fallback.
    if (!(aa > p && bb > p)) return kLengthFallback;
    return numerator / std::sqrt(aa * bb);
}
}  // namespace

double MS_vec_CosAngle2Tol(const float* a, const float* b) { return guardedRatio(a, b, MS_vec_Dot2(a, b)); }

// The sign follows Cross2, so the sine tells the turning direction that the cosine cannot.
double MS_vec_SinAngle2Tol(const float* a, const float* b) { return guardedRatio(a, b, MS_vec_Cross2(a, b)); }

void MS_vec_Add3(const float* a, const float* b, float* out) {
    for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(double{a[i]} + b[i]);
}

void MS_vec_Sub3(const float* a, const float* b, float* out) {
    for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(double{a[i]} - b[i]);
}

void MS_vec_Scale3(double s, const float* v, float* out) {
    for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(s * v[i]);
}

double MS_vec_Dot3(const float* a, const float* b) {
    return double{a[0]} * b[0] + double{a[1]} * b[1] + double{a[2]} * b[2];
}

// Every component needs inputs from other axes, so all three are computed before the first store;
// otherwise out could not be a or b.
void MS_vec_Cross3(const float* a, const float* b, float* out) {
    const double x = double{a[1]} * b[2] - double{b[1]} * a[2];
    const double y = double{b[0]} * a[2] - double{a[0]} * b[2];
    const double z = double{a[0]} * b[1] - double{b[0]} * a[1];
    out[0] = static_cast<float>(x);
    out[1] = static_cast<float>(y);
    out[2] = static_cast<float>(z);
}

double MS_vec_Length3(const float* v) {
    const double sq = MS_vec_Dot3(v, v);
    return sq >= kLengthThresholdSq ? std::sqrt(sq) : kLengthFallback;
}

void MS_vec_Normalize3(const float* v, float* out, float& len) {
    len = static_cast<float>(MS_vec_Length3(v));
    if (len < kUnitThreshold3) {
        len = 0.0f;
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    // The divisor is a copy, so storing into out cannot change it part way through the loop.
    const double d = len;
    for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(v[i] / d);
}

void MS_vec_Copy3(const float* src, float* dst) { std::memmove(dst, src, 3 * sizeof(float)); }

void MS_vec_Copy4(const float* src, float* dst) { std::memmove(dst, src, 4 * sizeof(float)); }

void MS_vec_CopyFloats(const float* src, float* dst, std::int16_t n) {
    // Without the guard a negative n would become a huge size_t count.
    if (n > 0) std::memmove(dst, src, static_cast<std::size_t>(n) * sizeof(float));
}

// Compares squared distances, which order like distances and need no root. From (0, 0) the points
// (3, 4), (0, 5) and (1, 1) give 25, 25 and 2: the tie keeps index 0, then index 2 wins.
int MS_vec_NearestPointIndex(const float* p, int n, const float* points) {
    if (n <= 1) return 0;
    int best = 0;
    double bestSq = 0;
    for (int i = 0; i < n; ++i) {
        const double dx = double{points[2 * i]} - p[0], dy = double{points[2 * i + 1]} - p[1];
        const double sq = dx * dx + dy * dy;
        if (i == 0 || sq < bestSq) {
            best = i;
            bestSq = sq;
        }
    }
    return best;
}

int MS_vec_CompareFloats(const void* a, const void* b) {
    float x, y;
    // Copying the bytes avoids assuming that the untyped pointers are aligned for a float.
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    if (x < y) return -1;
    if (x > y) return 1;
    return 0;
}

// The values must not include a NaN: it compares equal to everything, which gives qsort no
// consistent order.
void MS_vec_SortFloats(float* values, std::int16_t n) {
    if (n <= 0) return;
    std::qsort(values, static_cast<std::size_t>(n), sizeof(float), MS_vec_CompareFloats);
}

void MS_vec_SwapFloats(void* a, void* b, int n) {
    auto* pa = static_cast<unsigned char*>(a);
    auto* pb = static_cast<unsigned char*>(b);
    for (int i = 0; i < n; ++i) {
        unsigned char t[4];
        // Words move as raw bytes, so integers and any real bit patterns survive unchanged.
        std::memcpy(t, pa + 4 * i, 4);
        std::memcpy(pa + 4 * i, pb + 4 * i, 4);
        std::memcpy(pb + 4 * i, t, 4);
    }
}
