// store/ccurve.h — evaluation of one cubic segment given as 12
// coefficients (rows a, b, c, d of columns x, y, w).
#pragma once

#include <cstdint>

// The point at t relative to the segment's start (the constant row): for a
// rational segment (flag 1) the whole numerator divided by the weight, less
// the start point, so that differences are true chords. A non-zero offset
// moves it along the left unit normal (not for a tangent shorter than
// DistanceTolerance). A vanishing weight leaves point untouched.
void CON_curve_EvalPoint(double t, const float* coef, double offset, float* point, std::int16_t rational);
// The derivative at t (of the divided point for a rational segment).
void CON_curve_EvalTangent(double t, const float* coef, float* tangent, std::int16_t rational);
