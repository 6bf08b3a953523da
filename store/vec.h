// store/vec.h — allocation-free 2-D and 3-D vector helpers over 32-bit
// reals: arithmetic, lengths with fixed fallbacks for degenerate vectors,
// point-set nearest points and a sort of reals. Outputs may be inputs.
#pragma once

#include <cstdint>

void MS_vec_FloatsToDoubles(const float* f, double* d, int n);
void MS_vec_DoublesToFloats(const double* d, float* f, int n);

// --- 2-D ---------------------------------------------------------------------
void MS_vec_Add2(const float* a, const float* b, float* out);
void MS_vec_Sub2(const float* a, const float* b, float* out);
void MS_vec_Scale2(double s, const float* v, float* out);
double MS_vec_Dot2(const float* a, const float* b);
// Positive when b lies counter-clockwise of a.
double MS_vec_Cross2(const float* a, const float* b);
// sqrt(v . v); kLengthFallback when v . v is below kLengthThresholdSq.
double MS_vec_Length2(const float* v);
// len = the length as a 32-bit real, out = v / len; below kUnitThreshold2
// len = 0 and out = (0, 0).
void MS_vec_Normalize2(const float* v, float* out, float& len);
void MS_vec_Copy2(const float* src, float* dst);
// The tolerance-guarded forms: squared lengths not above
// GeometryTolerances.pointSq are degenerate (fallback kLengthFallback;
// Normalize2Tol then leaves out untouched).
double MS_vec_Length2Tol(const float* v);
double MS_vec_Distance2Tol(const float* a, const float* b);
double MS_vec_Normalize2Tol(const float* v, float* out);
double MS_vec_CosAngle2Tol(const float* a, const float* b);
double MS_vec_SinAngle2Tol(const float* a, const float* b);

// --- 3-D ---------------------------------------------------------------------
void MS_vec_Add3(const float* a, const float* b, float* out);
void MS_vec_Sub3(const float* a, const float* b, float* out);
void MS_vec_Scale3(double s, const float* v, float* out);
double MS_vec_Dot3(const float* a, const float* b);
void MS_vec_Cross3(const float* a, const float* b, float* out);
double MS_vec_Length3(const float* v);
void MS_vec_Normalize3(const float* v, float* out, float& len);
void MS_vec_Copy3(const float* src, float* dst);
void MS_vec_Copy4(const float* src, float* dst);
// n reals; nothing when n is not positive.
void MS_vec_CopyFloats(const float* src, float* dst, std::int16_t n);

// --- Point sets ----------------------------------------------------------------
// 0-based index of the point nearest p among n points; ties keep the lower
// index; 0 when n is 1 or less.
int MS_vec_NearestPointIndex(const float* p, int n, const float* points);
// Sorts n reals ascending (the run-time sort with MS_vec_CompareFloats).
void MS_vec_SortFloats(float* values, std::int16_t n);
// -1, 1 or 0 for *a < *b, *a > *b, otherwise (reals behind the pointers).
int MS_vec_CompareFloats(const void* a, const void* b);
// Exchanges n 32-bit words between a and b.
void MS_vec_SwapFloats(void* a, void* b, int n);
