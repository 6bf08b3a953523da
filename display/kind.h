// display/kind.h — display of points, lines, arcs, views and group
// instances, each into the element's open segment, and the pick tests of
// their types. Each draw routine answers 1 when the element was put into
// the picture, 0 when it was refused.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"

struct PrimitiveRecord;

int DSP_kind_Point(int code, const ElementHandle& h, const std::int16_t* A, const std::vector<float>& p);
int DSP_kind_Line(int code, const ElementHandle& h, const std::int16_t* A, const std::vector<float>& p);
int DSP_kind_Arc(int code, const ElementHandle& h, const std::int16_t* A, const std::vector<float>& p);
int DSP_kind_View(int code, const ElementHandle& h, const std::int16_t* A, const std::vector<float>& p);
// Type 2001: payload dwords {x, y, cos, sin, scale}, then the mirror word and
// in half 11 the group; other types name a container-table entry there.
int DSP_kind_GroupInstance(int code, const ElementHandle& h, const std::int16_t* A,
                           const std::vector<std::uint32_t>& p);
// The primitive routines the callback uses for these types.
void DSP_kind_LineSegment(PrimitiveRecord& r);
void DSP_kind_Marker(PrimitiveRecord& r);
void DSP_kind_ViewFrame(PrimitiveRecord& r);
// The faces of an area fill or a group picture: the record's points (world)
// with the face list (counts, then point indices; later counts negative).
// Area fills (2110): pattern 17 filled solid, others hatched with the fill's
// pattern, origin, angle and scales. Groups and composites (2001, 2002):
// line font 1 filled face by face, other fonts shaded with the built-in
// hatch of that kind. 1 when something was drawn; 0 with faces off.
int DSP_kind_Faces(PrimitiveRecord& r, const std::vector<std::int32_t>& faces);
// The reference tag of a composite (record payload: its placement, half 11
// its container-table entry) whose group is missing: two nested triangles
// round the placement point, the same size on the screen at every zoom,
// filled or shaded with faces on, and the entry's two words after its
// container number as numbers beside them.
void DSP_kind_Composite(PrimitiveRecord& r);

// Pick tests in world coordinates with a world tolerance; 1 on a hit.
int DSP_pick_Line(const std::vector<float>& p, double x, double y, double tol);
int DSP_pick_Arc(const std::vector<float>& p, double x, double y, double tol);
int DSP_pick_Marker(const std::vector<float>& p, double x, double y, double tol);
// The view symbol's two strokes from (x, y): to (x + L1 cos, y + L1 sin) and
// to (x - L2 sin, y + L2 cos), the first turned a quarter turn.
int DSP_pick_View(const std::vector<float>& p, double x, double y, double tol, double L1, double L2);
int DSP_pick_ViewStroke(double x0, double y0, double x1, double y1, double x, double y, double tol);
// 1 when (x, y) lies in the box of a composite's reference tag round its
// placement point (payload reals 0 and 1), bounds included.
int DSP_pick_CompositeTag(const std::vector<float>& p, double x, double y);
// A point-in-faces test: the crossings of the positive x axis from the pick.
int DSP_pick_Faces(const std::vector<std::vector<float>>& faces, double x, double y);
// Runs the pick test of h's type (types without a test never hit).
int DSP_pick_Element(const ElementHandle& h, double x, double y, double tol);
