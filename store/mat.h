// store/mat.h — 4x4 transformation matrices of 32-bit reals, row-major
// (M[r][c] at 4r + c), points as row vectors multiplied from the left; the
// translation is row 3.
#pragma once

void MS_mat_SetIdentity(float* m);
// out = a x b; out may be a or b.
void MS_mat_Multiply(const float* a, const float* b, float* out);
void MS_mat_TransformPoint3(const float* p, const float* m, float* out);
void MS_mat_TransformPoint2(const float* p, const float* m, float* out);
void MS_mat_TransformVector3(const float* v, const float* m, float* out);
void MS_mat_TransformVector2(const float* v, const float* m, float* out);
// The matrix of a placement {x, y, cos, sin, scale} and its 16-bit mirror
// word (read at placement + 5 reals): rows (cos s, sin s), (-d sin s, d cos s),
// (0, 0, 1), (x, y, 0, 1) with d = -1 for a mirrored placement.
void MS_mat_FromPlacement(const void* placement, float* m);
