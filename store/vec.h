// store/vec.h — vector helpers shared by the geometry code.
#pragma once

void MS_vec_FloatsToDoubles(const float* f, double* d, int n);
void MS_vec_DoublesToFloats(const double* d, float* f, int n);
