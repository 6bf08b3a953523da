// commands/inquire/area.h — section properties of plane figures: area,
// centroid, second moments about the centroidal axes, principal axes and
// moments, radii of gyration and outline length. A figure is a closed
// region bounded by the copies of the boundary list, or an open profile
// standing for a strip of a given width; it is walked as a polygon vertex
// by vertex (arcs as chords, curves by parameter steps) with the exact
// polygon integrals, and several figures combine into one composite
// section, holes subtracted.
//
// The sums are kept in doubles about a local origin (the first vertex of
// a figure; for the composite, the first section's centroid), so that a
// figure far from the origin keeps its digits; results are 32-bit reals.
#pragma once

#include <cstdint>

#include "common/types.h"

inline constexpr int kBoundaryMax = 999;
inline constexpr int kSectionResults = 14;

// Result area: 0 A, 1 xc, 2 yc, 3 Jx = int (x - xc)^2 dA, 4 Jxy, 5 Jy =
// int (y - yc)^2 dA, 6 sqrt(Jx / A), 7 sqrt(Jy / A), 8 principal angle
// (degrees), 9 I1, 10 I2, 11 sqrt(I1 / A), 12 sqrt(I2 / A), 13 outline.
enum SectionResult : int {
    kResArea, kResXc, kResYc, kResJx, kResJxy, kResJy, kResRx, kResRy, kResAngle, kResI1, kResI2, kResR1,
    kResR2, kResOutline
};

// Control codes of the vertex step (RegionRecord::n).
inline constexpr std::int32_t kVertexFeed = 0;
inline constexpr std::int32_t kVertexStrip = -1;  // at the start: a strip; after the results: none came out
inline constexpr std::int32_t kFigureEnd = 2;
inline constexpr std::int32_t kFigureResults = 3;
inline constexpr std::int32_t kFigureSums = 4;

// Sign selector.
inline constexpr std::int16_t kSignAdd = 3;
inline constexpr std::int16_t kSignSubtract = 4;
inline constexpr std::int16_t kSignTotals = 5;

// Result state.
inline constexpr std::int16_t kStateNone = 0;
inline constexpr std::int16_t kStateTotals = 4;
inline constexpr std::int16_t kStateAdded = 5;

struct RegionRecord {
    // The boundary list: entry k (1..count) at index k - 1, the copy that
    // stands in the boundary and the element it was made from.
    std::int16_t count = 0;
    std::uint16_t copy[kBoundaryMax] = {};
    std::uint16_t source[kBoundaryMax] = {};
    std::int16_t resultState = kStateNone;
    std::int16_t accumulated = 0;  // set once the first section was added
    std::int16_t sign = kSignAdd;
    float factor = 1;  // signed multiplier of the section (minus for a hole)
    float width = 0;   // strip width of a profile; 0 for a closed region

    // The vertex accumulator.
    std::int32_t n = 0;
    float vertex[2] = {};   // the input vertex
    float factorCopy = 1;
    float result[kSectionResults] = {};
    double previous[2] = {};  // Q, about the local origin
    float widthCopy = 0;
    double origin[2] = {};    // the local origin of the sums and totals
    bool originSet = false;
    double sums[10] = {};     // A, Sx, Sy, Ixx, Ixy, Iyy, Iy3, Ix3, Ixy2, Ix2y of the figure
    double totals[10] = {};
    float walkState = 0;      // started + 10 * mode
    double outline = 0;
    double totalOutline = 0;

    // The composite section: area, centroid (about compOrigin), Jx, Jxy, Jy.
    double compArea = 0;
    double compXc = 0, compYc = 0;
    double compJx = 0, compJxy = 0, compJy = 0;
    double compOrigin[2] = {};
    float compAngle = 0, compI1 = 0, compI2 = 0;
    float compRadii[4] = {};
    float last[kSectionResults] = {};  // the last section's own values
    double compOutline = 0;
};
extern RegionRecord REGION;
void INQ_area_Reset();

// Largest number of chords an arc is walked in (at least 4, so that a step
// stays under a quarter turn).
extern std::int16_t INQCHORDLIMIT;

// One vertex (REGION.vertex) or one control step, as REGION.n selects.
void INQ_area_SectionProperties();
// The vertex step, then, for a finished figure, its addition to the
// composite totals (or the totals alone for sign selector 5).
void INQ_area_CombineSections();
// Feed the vertices of an arc (type 3) or a curve (15, 16) of the current
// container, mapped into view coordinates through the inverse of placement,
// starting from the end nearer to the current vertex.
void INQ_area_WalkArc(const ElementHandle& h, const float* placement);
void INQ_area_WalkCurve(const ElementHandle& h, const float* placement);
// A line's end nearer to the current vertex is fed; the other becomes the
// current vertex.
void INQ_area_WalkLine(const ElementHandle& h, const float* placement);
// One whole figure from the boundary list: the accumulator cleared, n = 0
// (or -1 for a strip), every copy walked in list order, then the factor
// copy = |factor|, n = 3 and one more combine step. False when no valid
// result came out (REGION.n = -1).
bool INQ_area_WalkBoundary(const float* placement);
// Where the walks send each point they feed (REGION.vertex with n = 0):
// the section step INQ_area_CombineSections, or another step (the body
// integration); nullptr restores the section step.
using VertexSink = void (*)();
void INQ_area_SetVertexSink(VertexSink sink);
// Clears the vertex accumulator (not the composite totals).
void INQ_area_ClearAccumulator();
