// commands/construct/elem.h — taking elements apart: deleting every element
// of the current container, emptying the member list of a composite or
// annotation, and comparing two handles.
#pragma once

#include <cstdint>

#include "common/types.h"

// Deletes the elements of the current container on the chains of the
// current scan state. The handles are collected first (the deletions change
// the chains being walked); a handle whose element is gone by then, and an
// element that may not be deleted, are passed over.
void CON_elem_DeleteContainerElements();

// Removes every member from the member list of h (each removal also takes h
// out of the member's back references). Nothing for an element without a
// member list or with no members.
void CON_elem_DetachMembers(const ElementHandle& h);

// 1 when a and b name the same element, else 0.
std::int16_t CON_elem_SameHandle(const ElementHandle& a, const ElementHandle& b);

// The handle buffer of CON_elem_DeleteContainerElements starts with room
// for this many handles and doubles whenever it is full.
inline constexpr int kDeleteBufferHandles = 128;
// Its capacity in handles at the end of the last call (tests).
int CON_elem_LastBufferCapacity();
// Members are read and removed this many at a time.
inline constexpr int kDetachPage = 10;
