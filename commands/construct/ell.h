// commands/construct/ell.h — the geometry of command 4's ellipse
// constructions: the principal semi-axes of an ellipse from two conjugate
// semi-diameters, the ellipse inscribed in a parallelogram or between two
// sides about a centre, the semi-axes of an inclined circle, and the
// outline of an axonometric cube with the ellipse inscribed in one face.
// Lines are {nx, ny, c} (a LinePayload's first three reals).
#pragma once

#include <cstdint>

#include "common/types.h"

// Lengths at or below DistanceTolerance times this are no semi-diameter.
inline constexpr double kEllLimitFactor = 1.0;
// The half turn to which axis angles are reduced.
inline constexpr double kEllHalfTurn = 3.14159265358979323846;

// 1 when the normals of l1 and l2 are parallel (their cross product below
// the curve tolerance in magnitude).
std::int16_t CON_ell_Parallel(const float* l1, const float* l2);
// 1 when l1 and l2 are parallel and their foot points c n lie closer than
// the curve tolerance.
std::int16_t CON_ell_SameLine(const float* l1, const float* l2);
// The principal semi-axes a (along theta) and b of the ellipse with
// conjugate semi-diameters p1 - centre and p2 - centre; theta in [0, pi).
// 0, or 1 when a semi-diameter vanishes or both lie on one line.
std::int16_t CON_ell_PrincipalAxes(const float* centre, const float* p1, const float* p2, float& a, float& b,
                                   float& theta);
// The ellipse about centre touching side 1 and side 2: its conjugate
// semi-diameters run from centre parallel to each side to the other. 1 for
// parallel sides.
std::int16_t CON_ell_FromTwoSides(const float* centre, const float* side1, const float* side2, float& a, float& b,
                                  float& theta);
// The ellipse touching the four lines at their midpoints (lines 1 and 3, 2
// and 4 parallel): centre out. 1 when two sides do not cross.
std::int16_t CON_ell_InParallelogram(const float (*lines)[3], float* centre, float& a, float& b, float& theta);
// The semi-axes of a circle of size d inclined at alpha (radians): mode 1
// a = d, b = d / |tan alpha|; mode 2 a = d / |sin alpha|, b = d.
void CON_ell_InclinedAxes(std::int16_t mode, double d, double alpha, float& a, float& b);
// The full ellipse definition {centre, a cos t, a sin t, -b sin t, b cos t,
// 0, 2 pi} for CON_geom_StoreCurve.
void CON_ell_Definition(const float* centre, float a, float b, double theta, float* definition);

// --- Command 4's ellipse rows 3 to 5 (ell_cmd.cpp) -------------------------------------------
// Each returns the class of the event that ended it less 5: 0 a function
// key (the top reads it), 1 a command selection; CON_ell_Inclined and
// CON_axo_Circles also 1 when the store is full.

// Row 3: a full ellipse from a centre and two conjugate semi-diameter ends,
// a centre and two sides, or four lines of a parallelogram.
std::int16_t CON_ell_FromConjugates();
// From a centre (the first line picked goes to lines[0], the second to
// lines[1]), and from four lines (the first in lines[0]; reordered so that
// 1 and 3, 2 and 4 are the parallel pairs): 0 built, -1 not built, else the
// class of the event that left.
std::int16_t CON_ell_FromCentre(ElementHandle lines[4], const float centre[2], float& a, float& b, float& theta);
std::int16_t CON_ell_FromFourLines(ElementHandle lines[4], float centre[2], float& a, float& b, float& theta);
// The record {nx, ny, c} of a line; false for another element.
bool CON_ell_LineRecord(const ElementHandle& line, float record[3]);
// Clears the mark of the first count lines.
void CON_ell_Unmark(int count, const ElementHandle* lines);

// Row 4: ellipses of an inclined circle, placed at the centres given. Its
// words, kept between placements: the mode (1: the size is the first
// semi-axis, 2: the second, switched by no data at the centre), the size in
// container units, the inclination and the rotation in degrees (the
// rotation relative to the container's frame), and the container's scale
// and turn read when the row starts.
struct InclinedCircleState {
    std::int16_t mode = 1;
    double size = 10;
    double inclination = 45;
    double rotation = 0;
    double placementScale = 1;
    double placementRotation = 0;
};
extern InclinedCircleState INCLINED;
std::int16_t CON_ell_Inclined();
// The questions, each 0 when answered, else the class that ends the row:
// the centre (a position; with wait false the current event is read as
// the answer), the size (typed, a picked arc's radius, or no data for the
// current one; more than the distance tolerance), the inclination (typed in
// degrees, minutes and seconds, a picked line's angle; refused when its
// cosine, or in mode 1 its sine, is above kAxoTrigLimit), the rotation
// (typed, a picked line's or ellipse's angle) with its direction out.
std::int16_t CON_ell_AskCentre(bool wait, std::int16_t& event, float centre[2]);
std::int16_t CON_ell_AskSize(double& size);
std::int16_t CON_ell_AskInclination(std::int16_t mode, double& angle);
std::int16_t CON_ell_AskRotation(double& rotation, float direction[2]);
// The semi-axes of the row's inclined circle (CON_ell_InclinedAxes above
// with the words of INCLINED).
void CON_ell_InclinedAxes(std::int16_t mode, float& a, float& b);
// The accept step of a new ellipse: no data hides and shows it; another
// event keeps it when shown (removes it when hidden) and is returned.
std::int16_t CON_ell_AcceptOrHide(const ElementHandle& curve);

// Row 5: axonometric circles (below).
std::int16_t CON_axo_Circles();
// A key of the face menu (menu 4, rows 1 to 3) makes its row the face and
// answers 0; any other class or key is returned.
std::int16_t CON_axo_MenuChoice(std::int16_t eventClass);

// --- Axonometric circles -------------------------------------------------------------------
// The projected axes make angles alpha and beta (radians) with the
// horizontal: each in (0, kAxoAngleLimit) with neither cosine nor sine
// above kAxoTrigLimit, and alpha + beta below kAxoAngleLimit.
inline constexpr double kAxoAngleLimit = kEllHalfTurn / 2;
inline constexpr double kAxoTrigLimit = 0.9999;
// The nine lines of the projected cube {nx, ny, c}: the default flag gives
// every axis the default length, else the axes are foreshortened from
// length. 0, or 1 for angles the projection cannot take.
std::int16_t CON_axo_BuildCube(std::int16_t defaultFlag, double alpha, double beta, double length,
                               double defaultLength, float (*lines)[3]);
// The four lines of face row 1 (the first and vertical axes), 2 (the second
// and vertical axes) or 3 (the top), parallel pairs at 1 and 3, 2 and 4.
void CON_axo_FaceLines(std::int16_t face, const float (*cube)[3], float (*four)[3]);
// The ellipse inscribed in the face, its angle turned by rotation: the
// definition with the face's centre; 0, or 1 when the face is no
// parallelogram.
std::int16_t CON_axo_FaceEllipse(std::int16_t face, const float (*cube)[3], double rotation, float* definition);
