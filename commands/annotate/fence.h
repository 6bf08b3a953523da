// commands/annotate/fence.h — the fence of command 10's selection options:
// its polygon (the payload of an auxiliary curve element, FencePolygon), the
// state that the fence option, the selection transforms and the inquiry
// commands share (FENCE), and the walk of the element ends the fence chose
// (the store's FENCESELECTION).
#pragma once

#include <cstdint>

#include "common/types.h"

// FencePolygon: 46 reals. 0 first span 1.0; 1 start parameter 0.0; 2 last
// span (1.0 below three vertices, else vertices - 1, the closing copy not
// counted); 3 end parameter (0.0 below two vertices, else 1.0); from 4, 21
// vertex slots {x, y} (vertex k at 2k + 2 and 2k + 3), an empty slot
// holding kFenceEmptySlot in both.
inline constexpr int kFencePolygonReals = 46;
inline constexpr int kFenceSlots = 21;
inline constexpr int kFenceMaxVertices = 20;
inline constexpr float kFenceEmptySlot = 11111.0f;

struct FenceState {
    std::int16_t endSelection = 0;  // 1 while the end-selection mode is on
    ElementHandle element;          // the auxiliary fence element, {0, 0} when none
    std::int16_t count = 0;         // vertices stored, the closing copy included
    std::int16_t closed = 0;        // 1 once vertex 1 is copied behind the last
    std::int16_t inside = 1;        // 1 select inside, 0 outside
    std::int16_t window = 0;        // 0 normal, 1 the window outline, 2 its second pass
    std::int16_t lastKey[2] = {};   // menu and item of the last menu choice
    std::int16_t prompt = 0;        // the prompt shown last
    std::int16_t pointMenu = 0;     // 1 while the point menu is offered
    ElementHandle remembered;       // the container the fence was last applied in
    float polygon[kFencePolygonReals] = {};
};
extern FenceState FENCE;
// Forgets the fence state and the end markers shown (tests, model reset).
void ANN_fence_ResetState();

// Clears the polygon (header {1, 0, 1, 0}, every slot empty) and the vertex
// count; the element is not written.
void ANN_fence_Reset();
// Writes the polygon into the fence element (nothing without one).
void ANN_fence_Write();
// Drops the last vertex: the fence erased, the slot behind the count (the
// closing copy of a closed fence) emptied, the count one less, the fence
// open again, the header set for the vertices left; written, and drawn
// again while two or more remain.
void ANN_fence_RemoveLastPoint();
// The fence becomes the rectangle of x {x1, x2} and y {y1, y2}: vertices
// (x1, y1), (x1, y2), (x2, y2), (x2, y1) and (x1, y1) again, header spans 4
// and 1, count 5, closed. Erased first when status is 2; written and drawn;
// status becomes 2.
void ANN_fence_SetRectangle(std::int16_t& status, const float x[2], const float y[2]);
// --- The fence option (option 3 of command 10) ---------------------------------------
// Runs the option: the fence drawn vertex by vertex, as a box or as the
// window outline, selecting inside or outside, elements picked one by one,
// the end-selection mode. status: the class of the event that ended it (5
// after menu 6, 6 after a command selection).
void ANN_fence_Option(std::int16_t& status);
// One vertex from the current event (class 1 a point element, class 2 the
// snapped position): result 1 added, 2 refused (20 vertices, or no point);
// mask the input mask to wait with next.
void ANN_fence_AddPoint(std::int16_t eventClass, std::uint16_t& mask, std::int16_t& result);
// Closes the fence and selects by it in every shown container; an outside
// selection takes a second pass over the window outline.
void ANN_fence_Apply();
// The fence becomes the outline of the graphics window.
void ANN_fence_FromWindow();
// Elements picked one by one toggle their selection; a no-data event
// toggles the last one back once. status: the class that ended it.
void ANN_fence_PickElements(std::int16_t& status);
// The box input: each point gives the rectangle to the corner the box echo
// returns. status: the class that ended it (2 when the echo failed and the
// point is a vertex).
void ANN_fence_BoxMode(std::int16_t& status);
void ANN_fence_InputPoints(std::uint16_t mask, std::int16_t& boxStatus, std::int16_t& status);
// Runs the fence selection once, or once per shown overlay whose model has
// a container of the current container's name.
void ANN_edit_ForEachModel();
// The same walk inverting the selection.
void ANN_fence_InvertInModels();
// Selects or unselects by the fence in the current container of the
// selected model.
void ANN_fence_SelectInModel();
// Where an element lies against the fence: 0 outside, 1 inside, 2 across
// the outline (by its ends, vertices, points along arcs, a note's box).
std::int16_t ANN_fence_ElementTest(const ElementHandle& h);
// The ends of the selected lines, polylines, labels and dimensions that the
// fence decides move (the end list), with their markers.
void ANN_fence_SelectEnds();
// Mode 1 shows, 0 removes the marker of every listed end of a selected element.
void ANN_fence_ShowEndMarkers(std::int16_t mode);
// The same for the listed ends of one element.
void ANN_fence_ShowElementEndMarkers(std::int16_t mode, const ElementHandle& h);
// Draws (1) or removes (0) one end marker at a model point.
void ANN_fence_EndMarker(std::int16_t mode, const float point[2]);
// Forgets the end markers shown (their pictures are not touched): part of
// ANN_fence_ResetState.
void ANN_fence_ForgetEndMarkers();
// The point of end `end` of h that the end list names (false when h has none).
bool ANN_fence_EndPoint(const ElementHandle& h, std::int16_t end, float point[2]);

// The next entry of the fence's end list whose element is still live (the
// read position advances; callers set FENCESELECTION.position to 0 first);
// after the last, element {0, 0} and end -9999.
inline constexpr std::int16_t kFenceListEnd = -9999;
void ANN_fence_NextSelected(ElementHandle& element, std::int16_t& end);
// The read position one entry back (the entry returned last comes again).
void ANN_fence_StepBack();
// The measured points of a dimension of class 3: p1 the start of its line
// of subtype 2, p2 the start of its line of subtype 3 (of subtype 1 for
// dimension styles 9 and 10); a point without its line is left as it is,
// and nothing is set for other elements. status is always 0.
void ANN_dim_MeasuredPoints(const ElementHandle& dim, float p1[2], float p2[2], Status& status);
