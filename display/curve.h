// display/curve.h — curve display (types 12, 15, 21) and composite curves
// (type 2002), the curve points they are made of, and 3-D vector helpers.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"
#include "display/pbuf.h"

// A run of cubic pieces of a type-15 curve.
struct CurveRun {
    std::int32_t n = 0;          // pieces held
    std::int32_t first = 0;      // first piece (1-based) and its parameter
    double t0 = 0;
    std::int32_t last = 0;       // last piece and its parameter
    double t1 = 0;
    const float* pieces = nullptr;  // piece i's 12-real definition at pieces + 10 (i - 1)
    double offset = 0;
};

// Types 12 and 15 of subtypes 0, 1, 2 (an offset of the base curve payload
// word 12 names) and 4; 0 for other subtypes, else 1.
int DSP_curve_DrawCurve(const ElementHandle& h, const std::int16_t* A, const std::vector<float>& reals,
                        const std::vector<std::uint32_t>& words);
// Type 15 subtype 3: straight pieces through the points; 1.
int DSP_curve_DrawThroughPoints(const ElementHandle& h, const std::int16_t* A, const std::vector<float>& reals);
int DSP_curve_DrawPolylineCurve(const ElementHandle& h, const std::int16_t* A, const std::vector<float>& reals);
// Type 2002 by subtype; 0 for a subtype it does not know.
int DSP_comp_Draw(int code, const ElementHandle& h, const std::int16_t* A, const std::vector<float>& reals,
                  const std::vector<std::uint32_t>& words);
// The composite symbols, drawn into the element's open segment. The placed
// ones take the placement {x, y, cos, sin, scale, mirror} as the segment's
// transform and draw in symbol units: the cross two strokes of 0.038, the
// triangle a closed outline, the arc symbol three arcs (two half circles and
// a circle) at twice the placed scale, unmirrored.
int DSP_comp_DrawPolygon4(const ElementHandle& h, const std::int16_t* A, const float* points);
void DSP_comp_DrawCross(const ElementHandle& h, const std::int16_t* A, const float* placement);
void DSP_comp_DrawTriangle(const ElementHandle& h, const std::int16_t* A, const float* placement);
void DSP_comp_DrawArcSymbol(const ElementHandle& h, const std::int16_t* A, const float* placement);

// Curve points into the point buffer.
std::int32_t DSP_curve_AddElementPoints(const PointOptions& o, const ElementHandle& h);
// Builds the run of a type-15 payload (subtype 1: equal ends draw it whole);
// false when the payload holds no pieces.
bool DSP_curve_RunOf(const std::vector<float>& reals, int subtype, CurveRun& run);
void DSP_curve_Pieces(const PointOptions& o, const CurveRun& run);
void DSP_curve_PieceRun(const PointOptions& o, const CurveRun& run);
void DSP_curve_Cubic(const PointOptions& o, double t0, double t1, const float* def, double offset);
std::int32_t DSP_curve_StepEstimate(double tolerance, double t0, double t1, const float* coef);
void DSP_curve_EvalOffset(double t, const float* coef, double offset, float* out);
void DSP_curve_LinearPieces(const PointOptions& o, const CurveRun& run);
void DSP_curve_Linear(const PointOptions& o, double t0, double t1, const float* segment);
// Points of a type-21 polyline: count points of (x, y).
void DSP_curve_Polyline(const PointOptions& o, std::int32_t count, const float* points);
// The point count a type-21 payload can hold: its real 0, bounded by the
// payload and 0 when it is not a finite number.
std::int32_t DSP_curve_PolylineCount(const std::vector<float>& reals);

// 3-D vectors of 32-bit reals.
void DSP_vec3_Add(const float* a, const float* b, float* out);
void DSP_vec3_Sub(const float* a, const float* b, float* out);
void DSP_vec3_Scale(double k, const float* a, float* out);
void DSP_vec3_Cross(const float* a, const float* b, float* out);
void DSP_vec3_Mid(const float* a, const float* b, float* out);
double DSP_vec3_Dot(const float* a, const float* b);
double DSP_vec3_Length(const float* a);
double DSP_vec3_Distance(const float* a, const float* b);
// a / length into out when the length is above the zero constant; the length.
double DSP_vec3_Normalize(const float* a, float* out);
double DSP_vec3_Triple(const float* a, const float* b, const float* c);
void DSP_vec3_AddScaled(const float* a, double k, const float* b, float* out);
void DSP_vec3_Combine(double j, const float* a, double k, const float* b, float* out);
void DSP_vec3_AddTwoScaled(const float* a, double j, const float* b, double k, const float* c, float* out);
void DSP_vec3_SwapTail(float* a, float* b);
void DSP_vec3_Bound(int n, const float* v, float* box);
int DSP_vec3_Nearest(int n, const float* v, const float* p);
