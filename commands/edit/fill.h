// commands/edit/fill.h — area fills, option 5 of command 6: new fills from
// the selected elements, their pattern kind, and their loops turned back
// into polylines. A fill (type 2110) holds one to fifty closed boundary
// loops (store/hatch.h has the layout); every loop written here is one
// segment of points whose last point repeats the first.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "commands/edit/curveio.h"
#include "common/types.h"

inline constexpr std::int16_t kFillType = etype::areaFill;
// Points of one boundary, and the buffer a loop is read into.
inline constexpr int kFillBoundaryMax = 1000;
// Segments the selection path keeps, and points its chained loops hold.
inline constexpr int kFillSelSegments = 500;
inline constexpr int kFillSelPoints = 498;
// Slots of the loop copies (the fill itself holds 50 loops).
inline constexpr int kFillCopySlots = 100;
inline constexpr int kFillLoopsPerFill = 50;
inline constexpr int kFillPatternKinds = 17;

// One element of the boundary being drawn, for the take-back.
struct FillHistorySlot {
    ElementHandle element{};
    std::int16_t type = 0;           // 0 empty slot
    std::int16_t pointsBefore = 0;   // boundary points before the element
    float at[2] = {0, 0};            // a point element's or keyed position
    float pick[2] = {0, 0};          // where the element was picked
    float entry[2] = {0, 0};         // where the boundary met it (entered 1)
    std::int16_t entered = 0;
};
inline constexpr int kFillHistorySlots = 10;

// The option's working state.
struct FillState {
    std::int16_t loopCount = 0;
    // Handles of the temporary copies of the loops stored (slots 1..loopCount).
    std::array<ElementHandle, kFillCopySlots + 1> loopCopies{};
    ElementHandle fill{};
    std::int16_t kind = 0;
    // A copy of the fill header, dwords 0..8.
    std::array<std::uint32_t, 9> header{};
    std::int16_t editing = 0;
    std::int16_t fromSelection = 0;
    ElementHandle patternElement{};
    // {1, 0, n - 1, 1} then the points of the loop being stored.
    std::array<float, 4 + 2 * (kFillBoundaryMax + 4)> boundaryBuffer{};
    std::int16_t boundaryPoints = 0;
    // Points of a tessellated piece.
    std::array<float, 2 * (kFillBoundaryMax + 2)> pieceBuffer{};
    std::int16_t pieceCount = 0;
    // The boundary being drawn: its first and last elements (type 0 none;
    // type 1 with the position for points and keyed positions).
    FillHistorySlot first{}, prev{};
    std::int16_t singleElement = 0;
    // Ring of the last ten elements added; index 1..10 names the last one.
    std::array<FillHistorySlot, kFillHistorySlots + 1> history{};
    // The element that was last before the one in the same history slot.
    std::array<FillHistorySlot, kFillHistorySlots + 1> historyPrev{};
    std::int16_t historyIndex = kFillHistorySlots;
    // The rubber curve showing the boundary's points, and the marker circle
    // at the last place two elements met (temporaries of the boundary).
    ElementHandle boundaryCurve{}, marker{};
};
extern FillState FILLSTATE;
void EDT_fill_Reset();

// Option 5: status EV_COMMAND when another command was selected, else 0.
void EDT_fill_Command(std::int16_t& status);
// The pattern menu for the fill in FILLSTATE.fill: status 0, or the pattern
// table's failure status (100 no room).
void EDT_fill_ChoosePattern(std::int16_t& event, std::int16_t& status);
// The parameter menu: pick 1 edits a fill the operator picks, 0 the fill
// in FILLSTATE.fill (its pattern again, origin, angle, sizes, the defaults,
// the settings shown); no data deletes the fill. status 0.
void EDT_fill_EditParameters(std::int16_t& event, int pick, std::int16_t& status);
// The catalogue page of the patterns' samples: FILLSTATE.kind = the kind
// of the sample picked, 0 when none was (End: event 0, or a command).
void EDT_fill_PatternCatalogue(std::int16_t& event);
// Every built-in kind in the pattern table, one use of each counted (the
// catalogue gives them back): the status of the last (0, or the table's).
void EDT_fill_RegisterBuiltinPatterns(std::int16_t& status);
// One use of kind counted in the pattern table, its definition stored and
// registered when the table lacks it: 0, or the table's status.
Status EDT_fill_UsePattern(std::int16_t kind);
// Mode 1 turns FILLSTATE.header's sizes and angle into the form the
// operator edits, mode 2 back into the stored form (mode 2 undoes mode 1).
void EDT_fill_ConvertParameters(int mode);
// One use less of h's pattern kind in the pattern table: 0 done; 1 h is no
// fill; -1 the fill has no kind, there is no pattern table or the kind is
// not in it.
void EDT_fill_ReleasePatternUse(const ElementHandle& h, std::int16_t& status);
// Loops of picked fills as polylines (type 21); status always 0.
void EDT_fill_ExplodeEntry(std::int16_t& event, std::int16_t& status);
void EDT_fill_ExplodeLoops(std::int16_t& event);
// Stores loop i (1..) of fill h as a polyline: the store's status, or 1
// when the fill does not hold that loop.
Status EDT_fill_ExplodeLoop(const ElementHandle& h, int i, ElementHandle& polyline);

// --- Boundaries (fill_bnd.cpp) -----------------------------------------------------
// Loops from the selected lines, arcs, polylines and curves (through points,
// Hermite and conic), stored as the loops of
// a new fill: 0 loops stored, 1 nothing usable or refused, 100 no room.
void EDT_fill_LoopsFromSelectionEntry(std::int16_t& status);
std::int16_t EDT_fill_LoopsFromSelection();
// Closed loops chained from count segments {x0, y0, x1, y1}: loops' point
// counts into counts (at most maxLoops), their points one loop after the
// other into points (at most maxPoints; each loop ends on its first point).
// overflow is set when loops or points did not fit. Segments that close
// no loop are left out.
void EDT_fill_ChainSegments(int count, const float* segments, int maxLoops, int maxPoints, int& loops,
                            std::int16_t* counts, float* points, int& overflow);
// flag 1 when two segments of the closed loop of n points cross or touch
// (neighbouring segments' shared end aside).
void EDT_fill_SelfCrossing(const float* points, int n, std::int16_t& flag);
// flag 1 when a segment of loop a meets a segment of loop b.
void EDT_fill_LoopsCross(const float* a, int na, const float* b, int nb, std::int16_t& flag);
// The boundaries of a new fill drawn element by element: lines, points,
// arcs and polylines picked (arcs and polylines followed between the
// places where they meet their neighbours), positions keyed, a circle or a
// closed polyline alone. status 0 done (loops
// stored, or nothing more to do), 1 failure, 2 left with End, 100 no room.
void EDT_fill_InputBoundariesEntry(std::int16_t& event, std::int16_t& status);
std::int16_t EDT_fill_InputBoundaries(std::int16_t& event);
// The steps of the boundary input.
// AppendPoints: n values (2 a point) after the boundary's last point, a
// point that repeats the one before it dropped: status 0, 2 when the
// boundary's 1000 points are reached (the points up to there appended).
void EDT_fill_AppendPoints(int n, const float* values, std::int16_t& status);
// The element in slot e added: where it meets the element before it (the
// place nearest e's pick, not avoid) joins the boundary, after the piece of
// a traced element before it; a point element or keyed position adds its
// point. status 0, 2 boundary full, 200 it does not meet the element before
// it (or cannot be read).
void EDT_fill_AddElement(const FillHistorySlot& e, std::int16_t& status, const float* avoid = nullptr);
// The piece of traced element e (an arc, a polyline, a curve followed as
// the polyline of its samples) from where the boundary entered it to exit,
// along the part through its pick point, appended: status as AppendPoints,
// 200 when e cannot be read.
void EDT_fill_TraceElement(const FillHistorySlot& e, const float exit[2], std::int16_t& status);
// Closes the boundary: 0 with the loop in the buffer (its last point its
// first; a circle, a closed curve or a closed polyline alone is the loop
// of its whole outline), 2 boundary full, 200 the ends do not meet, 3 too
// few points.
void EDT_fill_CloseBoundary(std::int16_t& status);
// The element the locator named, checked: 0 it may join the boundary
// (a line of subtype 0, an arc, a polyline, a curve through points, Hermite
// or conic, a point); 1 it may not (message 37); 2 a line or arc named that
// passes elsewhere, with nothing to join under the pick (message 68).
void EDT_fill_CheckPick(edtcurve::Located& l, std::int16_t& status);
// Error 1 a loop crossing itself, 2 crossing a stored loop, 3 a refused
// closing, 4 the boundary full: its message shown, and the next input
// waited for into event.
void EDT_fill_ReportError(std::int16_t error, std::int16_t& event);
// The points of arc {cx, cy, r} strictly between start and end, on the way
// that passes middle's angle, into FILLSTATE.pieceBuffer (pieceCount):
// status 0, 2 when they would be more than room.
void EDT_fill_TessellateArc(const float arc[3], const float start[2], const float end[2], const float middle[2],
                            int room, std::int16_t& status);
// The selection's shapes as points: an arc {cx, cy, r, a0, a1} (pieces of
// at most 10 degrees, its ends exact), a polyline {n, points} (the points
// its record holds), a curve through points, Hermite or conic sampled along
// its range (8 samples a span, 24 for one span; at most room + 1 points, a
// curve needing more giving room + 2; empty when it cannot be read).
std::vector<float> EDT_fill_TessellateSelArc(const std::vector<float>& arc);
std::vector<float> EDT_fill_TessellateSelPolyline(const std::vector<float>& polyline);
std::vector<float> EDT_fill_TessellateWhole(const ElementHandle& curve, int room);
double EDT_fill_PointDistance(const float a[2], const float b[2]);
// Takes the last element off the boundary: 0; the boundary is emptied
// once the ring's ten elements are taken back.
void EDT_fill_UndoElement(std::int16_t& status);
// Empties the boundary being drawn (the loops stored stay).
void EDT_fill_ResetBoundary(int mode);
// Stores the n points of the boundary buffer as the next loop of the fill:
// 0 stored, 1 it crosses itself, 2 it crosses a loop of the fill, 3 the
// fill holds 50 loops (message 40), 100 no room.
std::int16_t EDT_fill_StoreLoop(int n);
// Erases and deletes the rubber curve and the marker.
void EDT_fill_DropTemporaries();
// Erases and deletes the loop copies 1..loopCount.
void EDT_fill_DropLoopCopies();
