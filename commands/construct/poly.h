// commands/construct/poly.h — polyline drawing of command 3: the drawing
// worker of options 1 and 2 (new polylines, and continuing or redrawing a
// section of an existing one), the switch between the two option menus with
// the display of the working polylines, and the polyline services the
// editing workers share (snapping, keyed offsets, joining, reversing,
// vertex look-up). A polyline is type 21 {n, x1, y1, ..., xn, yn}.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"
#include "store/grid.h"

// The most points a polyline of this command takes.
inline constexpr int kPolyMaxPoints = 16000;
// Two points closer than this in x and y are the same point; the same for
// a vertex marker's centre and a vertex.
inline constexpr float kPolyPointTolerance = 1e-4f;
// Vertex markers are circles of this many drawing units.
inline constexpr float kPolyMarkerFactor = 0.5f;
// A keyed offset counts steps when each value lies this close to a whole number.
inline constexpr float kPolyWholeTolerance = 1e-4f;

// Stores an element of type and subtype with the payload reals; 100 when
// they are more than a payload holds, else the store's status.
Status CON_poly_StoreReals(std::int16_t type, std::int16_t subtype, const std::vector<float>& reals, ElementHandle& h);
// Stores a polyline through the points {x1, y1, x2, y2, ...}.
Status CON_poly_Store(const std::vector<float>& points, ElementHandle& h);
// Draws (op 0) or erases (op 1) an element in the graphics window; nothing
// for an empty handle.
void CON_poly_Draw(const ElementHandle& h, int op = 0);
void CON_poly_Erase(const ElementHandle& h);
// Erases and deletes an element and clears its handle.
void CON_poly_EraseAndDelete(ElementHandle& h);

// The settings of command 3, kept between runs (the session's). The top
// normalises them at each start (CON_poly_Prepare); the workers read them.
struct PolylineCommandState {
    std::int16_t mode = 1;       // menu 3: 1 snap, 2 free; 0 after leaving by option 7
    std::int16_t modeReset = 0;  // 1 once a start had to reset the mode
    std::int16_t menu = 1;       // which option menu is shown: 1 full display, 2 working polylines only
    std::int16_t startFlag = 0;  // steps have been given (or free mode)
    std::int16_t option = 1;     // row of menu 1 or 2 (1..7); 0 after leaving by option 7
    std::int16_t menu3Row = 1;
    std::int16_t gridActive = 0; // 1 when the model has a grid element that is shown
    std::int16_t gridMode = 2;   // 1 with an active grid, else 2
    std::int16_t gridKind = 2;   // 1 the model has an irregular grid
    std::int16_t nodeCounts[2] = {};
    std::int16_t gridExists = 0;
    ElementHandle grid;          // the model's grid element ({0, 0} when none)
    float origin[5] = {0, 0, 1, 0, 1};  // the grid's placement {tx, ty, cos, sin, scale}
    // Its spacings per axis: room for as many as a stored grid may hold.
    float xs[kGridMaxSpacings] = {}, ys[kGridMaxSpacings] = {};
    float placement[5] = {0, 0, 1, 0, 1};  // the current container's
    float steps[2] = {};                 // the snapping steps
    float savedSteps[2] = {};
};
extern PolylineCommandState CONPOLY;
void CON_poly_Reset();

// Fills the settings on entry of the command: the menu and the mode
// normalised (a reset mode sets modeReset), the option set to 1, the
// container placement and the model's grid read, a saved step that is not
// positive taken from the default grid step of the settings, and the steps
// copied from the saved pair.
void CON_poly_Prepare();

// Options 1 and 2; status: the class of the event that ended it (5 a
// function key, whose key the top reads; 6 a command selection).
void CON_poly_DrawWorker(std::int16_t& status);
// Erases the container's display and redraws either only the visible
// polylines (menu 1 going to 2) or the whole container; the menu word
// swaps between 1 and 2.
void CON_poly_ToggleDisplay();

// Snap mode: the point onto the irregular grid's nodes or the step grid of
// the container's frame; free mode: unchanged.
void CON_poly_SnapPoint(float* point);
// Moves a point by a keyed offset: whole steps in snap mode when both
// values are whole numbers, else the offset times the placement scale.
void CON_poly_OffsetPoint(float* point, const float* offset);
// mode 1 appends all points of second after first's; 2 inserts them at
// payload dword position firstPos of first; 3 inserts the points of second
// before its dword position secondPos. Status 1 when the count would pass
// kPolyMaxPoints (nothing changes), else the insertion's.
void CON_poly_JoinPoints(std::int16_t mode, const ElementHandle& first, std::int16_t firstPos,
                         const ElementHandle& second, std::int16_t secondPos, Status& status);
// Reverses the order of the points; the count stays.
void CON_poly_Reverse(const ElementHandle& h);
// The 1-based index of the first vertex within kPolyPointTolerance of the
// marker's centre; status 1 when none is.
void CON_poly_FindVertex(const ElementHandle& marker, const ElementHandle& h, std::int16_t& index, Status& status);
// Cleans polyline h: consecutive points that coincide (both coordinate
// differences within DistanceTolerance) become one, then a point that lies
// on the segment between the point kept before it and the next point
// (within DistanceTolerance) is dropped; the points and their count are
// written back and the payload shortened. status 0; 1 h names no polyline
// or its count is not a whole number of points its payload holds (nothing
// changes); 100 the rewrite failed.
void CON_poly_Clean(const ElementHandle& h, Status& status);
// The same on count points {x1, y1, ...} in place; the number of points left.
int CON_poly_CleanPoints(float* points, int count);
// Gives target the attribute words 3, 4 and 5 of source (word 3 as 0 from
// 201 on, word 4 as 0 when it is 100), source's property links, its explicit
// attribute value (codes from 201) and its size value (size code 100).
void CON_poly_CopyAttributes(const ElementHandle& source, const ElementHandle& target);

// --- The editing options (3 to 5) and their services ----------------------------------------
// The chain search takes at most this many elements.
inline constexpr int kPolyChainMax = 400;
// End markers: drawing unit x window scale x these two.
inline constexpr float kPolyEndMarkerFactor = 0.01f;
inline constexpr float kPolyEndMarkerSize = 1.0f;
// Ends of two polylines join (mode 1) within this many DistanceTolerance.
inline constexpr float kPolyJoinTolerance = 1.0f;
// A polyline built from lines holds at most this many payload words.
inline constexpr int kPolyFromLinesWords = 800;

// 1 when element is among the first count of table.
std::int16_t CON_poly_InChain(const ElementHandle& element, std::int16_t count, const ElementHandle* table);
// 1 when count has reached max; else element is added (and marked), 0.
std::int16_t CON_poly_AddToChain(const ElementHandle& element, std::int16_t& count, std::int16_t max,
                                 ElementHandle* table);
// From point, the chain of the current container's elements joined end to
// end (mode 1 lines of subtype 0, mode 2 polylines of two points or more):
// each time the first in container order, not element, not in the table and
// not the one taken last, whose start or end lies at the current point
// (DistanceTolerance in x and y); its other end is the next point. 1 when
// the table filled up, else 0.
std::int16_t CON_poly_FollowChain(std::int16_t mode, const ElementHandle& element, const float* point,
                                  std::int16_t& count, std::int16_t max, ElementHandle* table);
// The chains at element's start and end point (ends: both points): counts[0]
// found from the start, counts[1] from the end, into table. The container's
// ends are indexed once for both. 1 when the table filled up.
std::int16_t CON_poly_FindChain(std::int16_t mode, const ElementHandle& element, float* ends, std::int16_t* counts,
                                std::int16_t max, ElementHandle* table);
// Two end markers (2002/5 circles) at the first and last point of h, drawn
// and marked; status 1 when a store failed (none kept).
void CON_poly_MarkEnds(const ElementHandle& h, ElementHandle& first, ElementHandle& second, Status& status);
// Joins polyline b to polyline a at their nearest ends (a turned to end
// there, b to start there), b deleted, the doubled joint removed. Status 0;
// 3 one is no polyline; 2 (mode 1) the ends lie apart; 1 too many points or
// no room: both are kept unchanged.
void CON_poly_JoinEnds(std::int16_t mode, const ElementHandle& a, const ElementHandle& b, Status& status);
// Options 3, 4 and 5; status: the class of the event that ended them (5 a
// function key, whose key the top reads; 6 a command selection).
void CON_poly_MoveSegment(std::int16_t& status);
void CON_poly_LinesWorker(std::int16_t& status);
void CON_poly_JoinWorker(std::int16_t& status);
