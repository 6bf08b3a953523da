// commands/construct/corner.h — command 8, corners: a sharp corner (both
// elements relimited to their crossing), a round corner (a tangent arc of a
// typed radius, the elements relimited to its tangent points), a tangent arc
// through a third point or touching a third line, and the bevel of the corner
// between two lines. A point element marks the sharp corner; the elements are
// relimited in place, and no data in the accept step puts everything back.
// Labelled lines are worked on through their carrier line.
#pragma once

#include <cstdint>

#include "common/types.h"

// One of the two elements of a corner.
struct CornerElement {
    ElementHandle h;            // as picked (a labelled line itself)
    std::int16_t type = 0;      // 2 line (a labelled line too), 3 circle, 15 curve, 21 polyline; 0 none
    std::int16_t labelled = 0;  // 1: h is a labelled line
    std::int16_t segment = 0;   // polyline: the number of its picked end segment
    float pick[2] = {};         // where it was picked
    ElementHandle work;         // during a construction: h, or the carrier line of a labelled line
    ElementHandle aux;          // the labelled line while its carrier is in
    std::int16_t carrierFlag = 0;
    // The payload before the corner: a line or circle its five reals, a
    // labelled line the five of each piece, a polyline the two points of its
    // end segment, a curve its first four words.
    float saved[10] = {};
    std::int16_t savedCount = 0;
};

// The command's data, kept for the session.
struct CornerBlock {
    std::int16_t option = 1;     // 1 corners, 2 bevels
    CornerElement e[2];
    ElementHandle third;         // the third element of a tangent arc
    std::int16_t thirdType = 0;
    float thirdPayload[5] = {};
    float side[2] = {};          // the side position
    std::int16_t sideGiven = 0;
    std::int16_t trimRow = 1;    // 1 both relimited, 2 the first (bevel: neither), 3 the second, 4 neither
    std::int16_t arcWord1 = 0;   // 1: the longer arc
    std::int16_t arcWord2 = 0;   // 1: the offsets go to the other sides
    float radius = 0;            // as typed
    std::int16_t radiusGiven = 0;
    float bevelLength = 10;      // as typed
    float bevelAngle = 0.785398163f;  // radians
    std::int16_t rejected = 0;   // a rejected construction is pending
    float relimitSave[2][2] = {};  // start and end values before each relimit
    float scale = 1;             // of the current container's placement
    ElementHandle arc;           // the arc the tangent-arc worker stored last
};
extern CornerBlock CONCORNER;
void CON_corner_Reset();

// Option 1 and option 2; status: the class of the event that ended it (5 a
// function key, whose key the top reads; 6 a command selection).
void CON_corner_RoundOrSharp(std::int16_t& status);
void CON_corner_Bevel(std::int16_t& status);

// The element under the locator: lines, circles, labelled lines (length 5,
// as a line), curves other than point lists, and polylines picked at their
// first or last segment (segment out). Anything else gives type {0, 0} and
// message 2. The element's type is named.
void CON_corner_PickElement(ElementHandle& h, std::int16_t type[2], std::int16_t& length, float* position,
                            std::int16_t& segment);

// Keep flags: which part of an element stays when an end moves to a point.
inline constexpr std::int16_t kKeepStart = 1;  // the start stays, the end moves
inline constexpr std::int16_t kKeepEnd = 2;    // the end stays, the start moves

// Moves one end of element (line, arc, curve or polyline) to p. Modes 1 and 4
// first save its start and end values in relimit slot slot (0 or 1); mode 1
// keeps the part on hint1's side when keep is 0 on entry, else the part keep
// names; modes 2 and 4 the part keep names; mode 3 the other part. keep is
// given back. A full circle becomes the arc from p once round. status 0; 1 the
// part kept would be no longer than DistanceTolerance or p lies on no curve;
// 2 an element that has no ends (a point) or a damaged one.
void CON_corner_RelimitAtPoint(std::int16_t mode, const ElementHandle& element, std::int16_t slot, const float* p,
                               const float* hint1, const float* hint2, std::int16_t segment, std::int16_t& keep,
                               Status& status);

// Which part of each element stays at the corner: the part on the side of
// its reference from the point where it is cut (t1, t2). mode 1: the
// reference is its pick, or the side position when one was given; mode 0
// (bevels): the part beyond the cut, away from corner. A reference within
// DistanceTolerance of the cut keeps the longer part. status 2 for a point.
void CON_corner_KeptSides(std::int16_t mode, const CornerElement& e1, const CornerElement& e2, const float* corner,
                          const float* t1, const float* t2, std::int16_t& keep1, std::int16_t& keep2,
                          Status& status);

// The tangent arc of the working radius between the two elements: its
// payload, the tangent points and the theoretical sharp corner. The offsets
// of the elements go towards the side position (or each towards the other
// element's pick), the other way with arcWord2; arcWord1 takes the longer
// arc. status 0; 1 no arc (an offset impossible, no centre); 2 a store of a
// temporary element failed.
void CON_corner_FilletArc(const CornerElement& e1, const CornerElement& e2, std::int16_t arcWord1,
                          std::int16_t arcWord2, double radius, float* arc, float* corner, float* t1, float* t2,
                          Status& status);

// The tangent arc through a third point or touching a third line (two lines
// or two circles): result 1, 4, 5 the menus again, 2 the construction wait
// again, 3 accepted, 6 a command, 7 a function key, 8 a write-back failed.
void CON_corner_TangentToThird(std::int16_t& status, std::int16_t& result);

// The top of command 8; ends with status 1.
void CON_cmd_F8Corners(std::int16_t& status);

// Two lines count as parallel for a corner when their directions make an
// angle below this (radians): more than the store's own angle test.
inline constexpr double kCornerParallelAngle = 1e-5;
// The longest bevel, and the shortest as typed and as worked (times the
// drawing unit).
inline constexpr float kBevelMaxLength = 1000000.0f;
inline constexpr float kBevelLeastFactor = 0.001f;
// The offsets that find the quadrant of a bevel, per drawing unit.
inline constexpr float kBevelQuadrantOffset = 0.1f;
