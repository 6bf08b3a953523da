#include "store/vec.h"

void MS_vec_FloatsToDoubles(const float* f, double* d, int n) {
    for (int i = 0; i < n; ++i) d[i] = f[i];
}

void MS_vec_DoublesToFloats(const double* d, float* f, int n) {
    for (int i = 0; i < n; ++i) f[i] = static_cast<float>(d[i]);
}
