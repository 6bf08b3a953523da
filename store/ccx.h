// store/ccx.h — crossings of two curve elements (type 15): the shared-segment
// test and the crossing search over their ranges, by subdivision of the
// cubic segments into flat pieces and a Newton step on the flat pairs.
// Segments here are four homogeneous control points {x w, y w, w} (12 reals);
// power-basis coefficients are the rows a3, a2, a1, a0 of the columns x w,
// y w, w (as MS_geom_EvalCubic takes them); boxes {xmin, ymin, xmax, ymax, d}
// with d the squared diagonal.
#pragma once

#include <cstdint>

#include "common/types.h"

// One crossing: {x, y, t1, t2, segment 1, segment 2}.
inline constexpr int kCrossingReals = 6;

// The chunk of second-curve segments searched against each first-curve
// segment, the depth of the subdivision stack and the iterations one
// segment pair may take (the next one ends the search with status 1).
inline constexpr int kCcxChunk = 20;
inline constexpr int kCcxStackLevels = 15;
inline constexpr int kCcxIterations = 100;
// A control-polygon leg shorter than this gets no margin normal.
inline constexpr double kCcxLegLength = 1e-12;
// A piece is flat when the directions of its first and last legs make a
// cosine of at least this with its chord (about 8 degrees).
inline constexpr double kCcxFlatCosine = 0.99;
// Newton starts at the middle of the pieces' intervals: (lower + upper) x this.
inline constexpr double kCcxMiddle = 0.5;
// Newton steps from one start.
inline constexpr int kCcxNewtonSteps = 40;
// The curve tolerance is DistanceTolerance times this (1e-6 at drawing unit 1).
inline constexpr double kCcxToleranceFactor = 1e-3;

// The curve tolerance: crossings closer than it are one, a Newton step
// within it has converged, a piece smaller than it is flat.
double CON_ccx_Tolerance();

// 1 when both are offset curves (subtype 2) of the same base, or neither is
// and a segment of the first has the same 12 payload dwords as a segment of
// the second; else 0.
void CON_ccx_SharedSegment(const ElementHandle& h1, const ElementHandle& h2, std::int16_t& result);
// The crossings of count1 segments of h1 from first1 (from 1; parameter
// start1 on the first of them, end1 on the last) with count2 of h2, at most
// max of them into results (6 reals each: the parameters are those of the
// whole segments, the segment numbers those of the curves). Each curve is
// taken at its offset (0 for the curve itself). status 0 with found, or 1
// when the room or a pair's iterations ran out (found holds what was found).
void CON_ccx_Intersect(const ElementHandle& h1, std::int16_t first1, std::int16_t count1, float start1, float& end1,
                       float& offset1, const ElementHandle& h2, std::int16_t first2, std::int16_t count2, float start2,
                       float& end2, float& offset2, std::int16_t& max, std::int16_t& found, float* results,
                       Status& status);
// The box of n control points in groups of four (one segment each), every
// control-polygon leg grown by margin along its normal when margin is not 0.
void CON_ccx_Box(const float* points, int n, float* box, float margin);
// The crossings of segment 1 between lower1 and upper1 (its whole-segment
// parameters) at offset1 with segment 2 likewise, appended to results after
// the found ones (found counts all). The segment numbers of new entries are
// left 0 for the caller. status 0, or 1 when results are full (max) or the
// iterations ran out.
void CON_ccx_SegmentPair(const float* seg1, double lower1, double upper1, double offset1, const float* seg2,
                         double lower2, double upper2, double offset2, std::int16_t max, std::int16_t& found,
                         float* results, Status& status);
// 1 when the piece is flat enough to hand to the Newton step, else 0. A piece
// within the curve tolerance is flat; a leg of length 0 takes the next
// distinct control point.
std::int16_t CON_ccx_IsFlat(const float* segment);
// The crossing of the two whole segments' coefficients near the intervals
// given: point (of the first) and the two parameters, status 0; 1 when no
// start converges.
void CON_ccx_NewtonPair(const float* coef1, double lower1, double upper1, double offset1, const float* coef2,
                        double lower2, double upper2, double offset2, float* point, double& t1, double& t2,
                        Status& status);
// The power-basis coefficients of a segment's control points.
void CON_ccx_PowerBasis(const float* segment, float* coef);
