// commands/construct/view_frame.h — view frames and points in space for the
// orthographic views: frames from three angles or from two directions, view
// names, a line's record, the fold side, end geometry lifted into model
// space, and reading a point in space from a position and a depth.
//
// A view frame is 12 reals: the unit axes x, y and z of the view in model
// space (reals 0-2, 3-5, 6-8) and its origin (9-11), as the view's matrix
// element (3006) holds them. A point in space read from the operator is
// {x, y, depth}: x and y in the view's own coordinates (the sheet through the
// view's placement), the depth along the view's z axis.
#pragma once

#include <cstdint>

#include "common/types.h"

// The frame whose rows are the turns by the three angles {a0, a1, a2}
// (radians) with origin copied behind them; three zero angles give the
// identity.
void CON_view_FrameFromAngles(const float angles[3], const float origin[3], float frame[12]);

// x = the unit first direction, z = the unit of x cross the second, y = z
// cross x, then the origin. status 1 (frame untouched) when the first
// direction or the cross product is shorter than the drawing tolerance.
void CON_view_FrameFromVectors(const float origin[3], const float first[3], const float second[3],
                               float frame[12], std::int16_t& status);

// Upper-cases the length characters of text (status 0) when length is
// 1..500; other lengths status 1 and text untouched.
void CON_view_UpperName(char* text, int length, std::int16_t& status);

// The five reals of a line (type 2) and status 0; other elements status 1.
void CON_view_LineRecord(const ElementHandle& h, float record[5], std::int16_t& status);

// The fold side from the current model's units word (root payload word 6,
// read as a signed word): 2 when its remainder by 512 is at most 256, else 1.
void CON_view_DimensionMode(std::int16_t& mode);

// The end points and end tangents of h mapped from its view's sheet
// placement at view depth depth into model space. status 1 for elements
// without end geometry.
void CON_view_EndGeometryInSpace(const ElementHandle& h, float depth, float start[3], float end[3],
                                 float startTangent[3], float endTangent[3], std::int16_t& status);

// Asks for the depth of point (view coordinates of view element view's
// view, point[2] its depth): message 16, then a point element or a line of
// a view looking across this one gives it, typed text sets it, no data
// keeps it. status 0 with depth and point[2] set, else the class that ended
// the question.
void CON_view_AskDepth(const ElementHandle& view, float& depth, float point[3], std::int16_t& status);

// Turns the event of class cls (just received by the caller) into a point
// in space of the current container's view: a located point element, a
// keyed (grid-snapped) position or up to three typed values x, y, depth.
// With askDepth non-zero a depth that was not typed is asked for
// (CON_view_AskDepth); else depth stays as given. point = {x, y, depth} in
// the view, model = the same point in model space. status 0 done, else the
// class that ended it (an element that is not a point: its class 1);
// reading = the class that gave the position.
void CON_view_ReadSpatialPoint(int askDepth, std::int16_t cls, float& depth, float model[3], float point[3],
                               std::int16_t& status, std::int16_t& reading);

// The same for the view of a picked point element (picked; class 1: its own
// container, found by name when it is not the current one; name = that
// view's name), with the typed or keyed position taken in the current view.
// The point is returned in the current view's coordinates (point) and in
// model space (model). Unless depth is fixed (fixed non-zero) the depth is
// asked: message 79, a point or line of a view looking across gives it
// (message 82), typed text sets it (message 20), no data keeps it.
void CON_view_ReadPointInView(ElementHandle& picked, std::int16_t cls, int fixed, float& depth, char name[2],
                              float point[3], float model[3], std::int16_t& status, std::int16_t& reading);
