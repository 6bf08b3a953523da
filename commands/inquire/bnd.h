// commands/inquire/bnd.h — the geometry of the boundary collection: where
// two boundary elements meet, the crossings of two arcs, relimiting a copy
// between two points, and the checks and list of the copies that form a
// boundary in REGION (commands/inquire/area.h).
#pragma once

#include <cstdint>

#include "common/types.h"

// The point where e1 and e2 meet, nearest hint where there is a choice.
// Pairs of points, lines and arcs: status 0 a point of a choice (a side
// point decides), -1 two lines' crossing, 1 a touching point, -2 the only
// crossing that lies on both, 2 they do not meet (also the same element
// twice). Pairs with a curve or a polyline meet through the store's
// nearest-point, line-curve and curve-curve routines, a polyline by its
// segment nearest hint: status 0 the nearest point of a curve or the foot
// on a polyline, 1 a crossing, 2 none.
void INQ_geom_MeetPoint(std::int16_t mode, const ElementHandle& e1, const ElementHandle& e2, const float* hint,
                        float* point, Status& status);
// The crossings of two arcs {cx, cy, r, a0, a1}: status 0 both points lie
// on both arcs; -1 only the first (written to p1); -2 only the second
// (written to p2); 1 they touch (p1); 2 no point on both, or concentric.
void INQ_geom_ArcArcIntersect(const float* arc1, const float* arc2, float* p1, float* p2, Status& status);
// Relimits a line (through from and to) or an arc (count > 0; between the
// angles of from and to, the sweep that holds side) and redraws it. error
// 0 done; 1 not done (other types, coincident points, a damaged element).
void INQ_geom_RelimitByPoints(std::int16_t count, const ElementHandle& h, const float* from, const float* to,
                              const float* side, Status& error);
// The element's ends and whether they coincide (a closed element).
void INQ_geom_EndsCoincide(const ElementHandle& h, float* start, float* end, std::int16_t& closed);
// error 0 when h may join the boundary: a line, an arc, or (mode not 0) a
// curve, not already a copy or a source of the list; type = its type.
void INQ_bnd_CheckElement(std::int16_t mode, const ElementHandle& h, std::int16_t& type, Status& error);
// error 0 when h passes through the point element: the place where they
// meet lies within ten distance tolerances of the point; else 1 (also when
// point is no point element).
void INQ_bnd_TouchesPoint(const ElementHandle& h, const ElementHandle& point, Status& error);
// Appends h as the next copy (source beside it). false when the list is
// full: it holds kBoundaryMax entries and a pick stops one short of that so
// that a close still has its entry.
bool INQ_bnd_AppendCopy(const ElementHandle& h, const ElementHandle& source);
// 0 when either element is a curve (type 15), else 1.
void INQ_bnd_EitherIsCurve(const ElementHandle& e1, const ElementHandle& e2, std::int16_t& result);

// The most copies a pick may add: one entry stays for the closing line.
inline constexpr int kBoundaryPickMax = 998;

// --- The collection dialogue ------------------------------------------------------------
// The points of one collection: where it started, the far end of the first
// element, the last meeting point and the one before, the meeting point of
// each copy with the next, and where the pending, the first and the last
// accepted element were picked.
struct BoundaryCollection {
    float start[2] = {}, second[2] = {}, current[2] = {}, previous[2] = {};
    float pendingLocated[2] = {}, firstLocated[2] = {}, lastLocated[2] = {};
    std::int16_t startKind = 0;  // 0 none yet, 1 a point, 2 an end of a closed element
    float meets[999][2] = {};
    int meetCount = 0;
};
extern BoundaryCollection BOUNDARY;

// Option 2's collection from the locator event that picked the first
// element: mode 1 a closed region, 2 an open profile. status: 3 or 4 the
// key that closed it, 1, 5 or 8 those keys, 10 abandoned or refused, 6 a
// command selection. firstCall is cleared.
void INQ_bnd_CollectRegion(std::int16_t mode, std::int16_t& firstCall, std::int16_t& status);
// The body option's collection, from the point element startPoint (its
// coordinates the start, the first element passing through it), with that
// option's messages: status 2 or 3 the key that closed it (add, subtract),
// 4 or 5 those keys, 11 or 12 keys 1 or 2 of groups 1 and 2 (a new body
// kind), 10 abandoned or refused, 6 a command selection; key 1 of group 3
// follows the next connected element.
void INQ_bnd_CollectRevolution(std::int16_t mode, std::int16_t& firstCall, std::int16_t& status,
                               const ElementHandle& startPoint);
// Appends h's copy met with the copy before (status 5: followed end to end,
// the meeting must be where the boundary stands); error 0, 1 refused, 100
// store full.
void INQ_bnd_AddElement(const ElementHandle& h, const float* hint, const float* located, Status& error,
                        std::int16_t& status);
// Deletes the last copy and gives the copy before its source's extent back.
void INQ_bnd_UndoLast();
// Closes the region: a single circle becomes a full turn; otherwise the
// last copy meets the first (or the start point), else a closing line.
void INQ_bnd_CloseRegion(std::int16_t startKind, Status& error);
// The last copy of a profile runs on to its far end.
void INQ_bnd_EndProfile();
// The next element of the container joining the boundary's current point.
void INQ_bnd_FindConnected(std::int16_t mode, ElementHandle& found, Status& error);
// op 0 unmarks the copies, 2 marks them, 1 erases and deletes them.
void INQ_bnd_ClearCopies(int op);
// mode 0: the display shows only the copies; 1: the copies are deleted.
void INQ_bnd_ShowOrClear(std::int16_t mode);
