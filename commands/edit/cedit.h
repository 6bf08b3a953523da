// commands/edit/cedit.h — editing a curve through points or a conic (option
// 3 of the curve command): the editing state with one level of undo, the
// temporary markers of points and ends, the upkeep of the offset curves
// that depend on the curve, and the seven editing operations.
//
// Every change stores a complete new version and hides the old one, which
// stays until the next event other than no data confirms the change (or
// the editing ends); no data swaps the two.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"

struct CurveEditState {
    bool active = false;           // between EDT_cedit_Begin and EDT_cedit_End
    ElementHandle current{};       // the curve in its newest version
    ElementHandle second{};        // the second piece after a split
    ElementHandle previous{};      // the version before the last change, {0, 0} none
    ElementHandle dependentsList{};  // the element naming the dependent offset curves
    std::int16_t dependentCount = 0;  // as the curve's DependentList says
    std::uint32_t dependentWord = 0;  // the DependentList dword as stored
    // The offset curves that do depend on the curve: type 15 subtype 2
    // curves of the list (read within its record) whose word 10 names it.
    std::vector<std::uint16_t> dependents;
    std::vector<float> savedRanges;   // 4 reals a dependent: its saved CurveHeader
    std::int16_t attributes[10] = {};  // the curve's first 10 attribute words, stored with each new version
    std::int16_t length = 0;          // payload dwords
    double shapeValue = 0.5;          // rho of a conic
    std::int16_t spanCount = 0;
    std::int16_t pointCount = 0;
    std::vector<ElementHandle> markers;  // the temporary markers, in order
    std::int16_t changeCount = 0;     // changes made and not undone
    std::int16_t undoSign = 1;
    std::int16_t splitFlag = 0;       // 1 after a split, -1 while it is undone
    std::int16_t sizeCode = 0;
    std::int16_t sizeIndex = 0;
    std::int16_t sizeQualifier = 0;   // the qualifier the size value had
    float sizeValue = 0.0f;           // restored at the end when positive
    std::int16_t rangeReset = 0;      // the range was widened to the whole curve
    float savedHeader[4] = {};
    std::int16_t subRecordKind = 0;   // 1500 or 1501 when the curve has such a secondary entry
};
extern CurveEditState CEDIT;
void EDT_cedit_Reset();

// Secondary-entry kinds that mark a curve the editing warns about.
inline constexpr std::uint16_t kCurveSubRecordA = 1500;
inline constexpr std::uint16_t kCurveSubRecordB = 1501;

// Starts editing h: the state is filled from it (a trimmed curve is shown
// whole, an explicit size taken off meanwhile) and it is marked. false (the
// curve is not edited; a message says why) when its payload is no sound
// curve of subtype 0 or 4: counts, spans and reals checked against it.
// h is taken by value: it may name the state's own current curve.
bool EDT_cedit_Begin(CurveEditState& s, ElementHandle h);
// Ends the editing: a pending change becomes final, size and range come
// back (the range only when nothing was changed), the mark goes.
void EDT_cedit_End(CurveEditState& s);
// No data after a change: current and previous change places.
void EDT_cedit_Undo(CurveEditState& s);
// Confirms the last change: the previous version goes (its place in
// annotations, items and property records passes to the current one) and
// so does the second piece of an undone split.
void EDT_cedit_DiscardOld(CurveEditState& s);

// Markers: 1 shown, 0 a store failure (the markers made so far removed).
int EDT_cedit_ShowPointMarkers(CurveEditState& s);
int EDT_cedit_ShowEndMarkers(CurveEditState& s);
void EDT_cedit_ClearMarkers(CurveEditState& s);
void EDT_cedit_HighlightMarker(CurveEditState& s, int i);
void EDT_cedit_UnhighlightMarker(CurveEditState& s, int i);
// The position (1 to the number of markers) of h among them, 0 none.
int EDT_cedit_FindMarker(const CurveEditState& s, const ElementHandle& h);

// Dependents: word 10 names the current version; erased and drawn again;
// their ranges follow an inserted span or a deleted point.
void EDT_cedit_RelinkDependents(CurveEditState& s);
void EDT_cedit_RedrawDependents(CurveEditState& s);
void EDT_cedit_ShiftDependentsInsert(CurveEditState& s, int span);
void EDT_cedit_ShiftDependentsDelete(CurveEditState& s, int point);
void EDT_cedit_FindSubRecord(CurveEditState& s);

// Input helpers: a typed point (y 0 when only x is typed) turned from the
// container's placement into model coordinates; the point of an indicated
// point, view or composite of subtype 2 to 5; the direction into an
// indicated element from its end nearer the locator. false when there is none.
bool EDT_cedit_ReadTypedPoint(double point[2]);
bool EDT_cedit_PickPoint(double point[2]);
bool EDT_cedit_PickDirection(double dir[2]);

// Curve points and end derivatives of the current version (points i = 1..
// pointCount at payload dwords 4 + 10 (i - 1)); false when they cannot be read.
bool EDT_cedit_ReadPoints(const CurveEditState& s, double* points, double d0[2], double d1[2]);

// New versions. Refits: 1 stored and markers shown, -1 the fit failed
// (nothing changed), 0 a store failed.
int EDT_cedit_StoreRefit(CurveEditState& s, int endCondition, int n, const double* points, double* tangents);
int EDT_cedit_RefitInsert(CurveEditState& s, int at, const double q[2]);
int EDT_cedit_RefitDelete(CurveEditState& s, int k);
int EDT_cedit_RefitMove(CurveEditState& s, int k, const double q[2]);
int EDT_cedit_RefitEndTangent(CurveEditState& s, int end, const double dir[2]);
int EDT_cedit_SplitAt(CurveEditState& s, int k);
// A conic rebuilt through shoulder point S with the normal angles a0, a1:
// 1 stored, -1 no solution, 0 a store failure.
int EDT_cedit_RebuildConic(CurveEditState& s, const double shoulder[2], double a0, double a1);
// A polynomial span extended at its end by v (v >= 0, the part [0, 1 + v])
// or at its start (v < 0, the part [v, 1]); 0 for a rational span.
int EDT_cedit_ExtendSegment(const float span[12], double v, float out[12]);
// Four control points {x, y, w} back to a span; 0 unless every weight is 1.
int EDT_cedit_BezierToHermite(const float bezier[12], float out[12]);

// The operations: *status the class of the event that ended them.
void EDT_cedit_InsertPoint(CurveEditState& s, std::int16_t& status);   // 6/1
void EDT_cedit_DeletePoint(CurveEditState& s, std::int16_t& status);   // 6/2
void EDT_cedit_MovePoint(CurveEditState& s, std::int16_t& status);     // 6/3
void EDT_cedit_Split(CurveEditState& s, std::int16_t& status);         // 6/4
void EDT_cedit_EndTangent(CurveEditState& s, std::int16_t& status);    // 6/5, 10/2
void EDT_cedit_ExtendEnd(CurveEditState& s, std::int16_t& status);     // 6/6
void EDT_cedit_ConicShape(CurveEditState& s, std::int16_t& status);    // 10/1
