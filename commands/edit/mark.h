// commands/edit/mark.h — the marker options of command 12: length markers
// (2002/4), rectangles (2002/6), direction markers (2002/3) and circles
// (2002/5), each built new (mode 1, no data takes the last one back) or
// changed (mode 2, a picked marker of the option's kind).
#pragma once

#include <cstdint>

#include "common/types.h"

// Payload sizes of the marker kinds (dwords).
inline constexpr int kMarkerReals = 6;     // x, y, dx, dy, size, flag pair
inline constexpr int kCircleReals = 5;     // cx, cy, r, a0, a1
inline constexpr int kRectangleReals = 11; // 4.0, then five corners
// The direction marker's size: the drawing unit times this.
inline constexpr double kDirectionSizeFactor = 0.25;
// A box around a note grows by its payload reals 4 (x) and 0 (y) times this;
// around any other element by the larger of its width and height times the
// second factor.
inline constexpr double kNoteMarginFactor = 0.5;
inline constexpr double kBoxMarginFactor = 0.05;
// Typed direction angles are held within (-180, 180] degrees.
inline constexpr double kLeastAngle = -180.0;

// Options 3, 4, 5 and 6. event = the class of the last event: 6 a command
// selection, 5 a key of the option menu for the command's top, 0 the leave
// key.
void EDT_mark_LengthMarkers(std::int16_t& event);
void EDT_mark_Rectangles(std::int16_t& event);
void EDT_mark_DirectionMarkers(std::int16_t& event);
void EDT_mark_Circles(std::int16_t& event);

// One point (got = 1), or with COMPSTATE.boxPick set the box of a picked
// element (box = 1, point and corner its corners). No data with nothing
// built switches to mode 2; right after the option built a marker it takes
// that marker back and asks again (again = 0). A key or a command: got = 0
// with event its class.
void EDT_mark_GetPoint(double point[2], double corner[2], std::int16_t& got, std::int16_t& again,
                       std::int16_t& event, std::int16_t& box);
// The placement direction (COMPSTATE.placement words 2 and 3) from the
// reference point in placement words 0 and 1: a picked point, line, curve
// or arc, a typed angle or no data (the last angle). event = the class that
// ended it; fromElement = 1 when an element gave it.
void EDT_mark_GetDirection(std::uint16_t mask, std::int16_t& event, std::int16_t& fromElement);

// The marker this run of an option stored last (the one no data takes
// back); {0, 0} when none.
ElementHandle EDT_mark_LastBuilt();
