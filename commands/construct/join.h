// commands/construct/join.h — joining the ends of chained lines and arcs:
// whether two elements meet at all, and the ends of two elements moved to
// their crossing nearest the joint.
#pragma once

#include <cstdint>

#include "common/types.h"

// Two lines whose directions make an angle below this (radians) are parallel
// for a join.
inline constexpr double kJoinParallelAngle = 1e-5;
// The status of a joint that is no end of the elements, or elements that do
// not cross.
inline constexpr Status kJoinApart = 5550;

// Whether two elements meet: out 0 when their carriers have a usable
// crossing near hint (or the pair is not line-line, circle-circle or
// line-circle), else 1 when in is 5550 and 2 otherwise. Parallel lines and
// circles without a common point do not meet.
void CON_join_MeetTest(const ElementHandle& first, const ElementHandle& second, Status in, const float* hint,
                       Status& out);

// The working copy of element that a join changes: the element itself when
// it lies in the work model; status 100 otherwise (copies of other models'
// elements are not made yet).
void CON_join_WorkingCopy(const ElementHandle& element, ElementHandle& copy, Status& status);
// Completes a working copy after its change: nothing is left to do for the
// element itself (status 0).
void CON_join_FinishCopy(const ElementHandle& copy, Status& status);

// Moves the end of element at joint, and the end of the other record (type
// otherType, 2 line or 3 arc, ends otherStart and otherEnd) at joint (its
// start, or its end with endCode 4), to their crossing nearest joint. The
// element is changed in place (through its working copy); the other record
// is changed and stored as a new element (made). Status 0; 5550 the joint
// is no end of both (with keep set, the other record is stored unchanged) or
// they do not cross; 100 no room; 2 an element could not be normalised.
Status CON_join_ToIntersection(const ElementHandle& element, ElementHandle& made, const float* joint, float* other,
                               const float* otherStart, const float* otherEnd, std::int16_t otherType,
                               std::int16_t endCode, std::int16_t keep);
