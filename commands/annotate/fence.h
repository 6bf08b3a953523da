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
// Forgets the fence state (tests, model reset).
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
