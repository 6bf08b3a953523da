// commands/inquire/sol.h — mass properties of bodies built from a plane
// section drawn in a view: a prism between two plane faces whose depth
// varies linearly across the section (kind 0), or a solid of revolution of
// the section about an axis line of its view, swept through an angle around
// a middle angle (kind 1). The section is walked vertex by vertex with the
// exact polygon (or strip) integrals up to third order, in doubles about
// its first vertex; the body's volume, mass, first moments and inertia
// tensor are carried into model space and accumulated over several bodies
// (added or subtracted), then reduced to the centroid, the central tensor
// and its principal moments and axes.
#pragma once

#include <cstdint>

#include "common/types.h"

// Section integrals: A, Sx, Sy, Syy, Sxx, Sxy, Syyy, Sxxx, Sxyy, Sxxy, outline.
enum SectionIntegral : int { kSA, kSx, kSy, kSyy, kSxx, kSxy, kSyyy, kSxxx, kSxyy, kSxxy, kSLength };
inline constexpr int kSectionIntegrals = 11;

// Body results and totals: 0 number of bodies, 1 mass, 2-4 first mass
// moments (x, y, z), 5-7 moments of inertia about the x, y and z axes,
// 8-10 products xy, xz, yz (integrals of x y dm and so on), 11 density
// (totals: the mean density), 12 volume, 13 outline length.
inline constexpr int kBodyValues = 14;

inline constexpr std::int16_t kBodyPrism = 0;
inline constexpr std::int16_t kBodyRevolution = 1;

struct BodyState {
    float density = 1;
    float width = 0;                                 // strip width; 0 for a closed section
    float transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};  // the section view into model space
    float axis[3] = {0, 1, 0};                       // {nx, ny, c} of the revolution axis
    float faces[5] = {0, 0, 0, 1, 0};                // prism: a1, c1, a2, c2 (z = c + a y) and the
                                                     // angle of the depth direction in the section view
    std::int16_t kind = kBodyPrism;
    double sweep = 0;                                // revolution: sweep and middle angle (radians)
    double middle = 0;

    double section[kSectionIntegrals] = {};          // about origin while walked
    double origin[2] = {};                           // the first vertex
    bool first = true;
    double previous[2] = {};
    double results[kBodyValues] = {};
    double totals[kBodyValues] = {};
    double principal[3] = {};
    double axes[9] = {};                             // one principal axis per column (row-major 3 x 3)
    double centroid[3] = {};
    std::int32_t counter = 0;
};
extern BodyState BODY;

void INQ_sol_Reset();
// The vertex step on REGION.vertex as REGION.n selects (0 an edge to it,
// 3 the last edge and the end of the section, which builds the body and
// adds it to the totals, or subtracts it when REGION.factor is negative).
void INQ_sol_AddVertex();
// The 11 integrals of the edge Q -> P: over the triangle (origin, Q, P), or
// along the edge times width.
void INQ_sol_TriangleIntegrals(const double* q, const double* p, double* out);
void INQ_sol_StripIntegrals(const double* q, const double* p, double width, double* out);
// The walks of the section figure feeding INQ_sol_AddVertex.
void INQ_sol_WalkArc(const ElementHandle& h, const float* placement);
void INQ_sol_WalkCurve(const ElementHandle& h, const float* placement);
// The body results from the section integrals (in the section view's
// frame), carried into model space.
void INQ_sol_BodyIntegrals(std::int16_t kind, double sweep, double middle, const float* faces);
void INQ_sol_PrismIntegrals(const double* s, double density, const float* faces, double* out);
void INQ_sol_RevolutionIntegrals(const double* s, double density, double sweep, double middle, double* out);
// The integrals of the section moved by (dx, dy), and turned by angle
// about the origin.
void INQ_sol_ShiftSection(double* s, double dx, double dy);
void INQ_sol_RotateSection(double* s, double angle);
// c = a b for 3 x 3 and 2 x 2 matrices (row-major); c may not be a or b.
void INQ_math_Product3(const double* a, const double* b, double* c);
void INQ_math_Product2(const double* a, const double* b, double* c);
// Eigenvalues and eigenvectors (columns) of a symmetric 3 x 3 matrix by
// cyclic Jacobi rotations, at most 50 sweeps; a is destroyed. The number of
// sweeps taken, or -1 when it did not settle.
int INQ_math_JacobiEigen(double* a, double* values, double* vectors);
// Body results turned from the section view's frame into model space.
void INQ_sol_ToModelSpace(double* r, const float* transform);
// The view transform's matrix as doubles (row-major, model = M local).
void INQ_sol_ViewMatrix(const float* transform, double* m);
// Centroid, central moments and principal axes of the totals; out gets the
// 14 totals as reals. 1 (nothing computed) when the total mass or volume
// is below the threshold, else 0.
std::int16_t INQ_sol_PrincipalAxes(float* out);
// The boundary copies of REGION walked as one section (lines, arcs and
// curves in the coordinates of the view of placement) into one body added
// to or, with REGION.factor negative, taken from the totals. false (the
// totals unchanged) when the section has no area or its results do not
// come out finite.
bool INQ_sol_WalkBoundary(const float* placement);

// The trace of a prism's face, the line P1 P2 of a second view, as the
// section's depth z = offset + slope u, where u is the in-plane distance
// across the depth direction (direction, a unit vector, with the section
// view's origin both in the second view's coordinates). 1 (nothing
// written) when the line runs along the depth direction, else 0.
std::int16_t INQ_sol_FaceLine(const float* p1, const float* p2, const float* origin, const float* direction,
                              float& slope, float& offset);
// The revolution axis {nx, ny, c} (n . p = c) of a line element from its
// payload {nx, ny, c, t0, t1} in model space (ends c n + t (ny, -nx)),
// taken into the coordinates of the view of placement: the unit normal of
// the line from its t0 end to its t1 end. 1 (axis unchanged) when the
// ends coincide or do not read, else 0.
std::int16_t INQ_sol_AxisLine(const float* placement, const float* payload, float* axis);
