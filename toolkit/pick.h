// toolkit/pick.h — pick resolution: turns a pointer press over the drawing
// area (a raw device event whose select data names the platform segments under
// the pointer, innermost first, the window last) into the window that was hit,
// the element that was picked or the point that was indicated, and keeps the
// result in the locator event store (toolkit/loc.h, LOCEVT).
//
// Platform handles carry their kind in the top byte: 1 a window (low 16 bits:
// the interface object id), 4 an element segment (bits 16..23 the model row,
// bits 0..15 the element number).
#pragma once

#include <cstdint>

#include "common/types.h"
#include "toolkit/loc.h"

struct RawEvent;  // the global raw event record, session/input.h

inline constexpr std::int32_t PICK_KIND_WINDOW = 1;   // top byte of a window handle
inline constexpr std::int32_t PICK_KIND_ELEMENT = 4;  // top byte of an element segment
inline constexpr int PICK_MAX_PATH = 128;             // longest selection path considered
// The names of segments on a kept pick path that UIT_pick_ResolvePath acts
// on: the level that holds an instance's members, and the instance's own
// segment that carries its placement.
inline constexpr const char* PICK_SEGMENT_INSTANCE = "INSTANCE";
inline constexpr const char* PICK_SEGMENT_PLACEMENT = "PLACEMNT";

// Resolves a device event of sub-kind 3, 4 or 5. Returns 1 when resolved (the
// store holds state LOC_PICK or LOC_POINT), 0 otherwise (state LOC_NONE). For
// an element pick: handle, type and key of the element; the kept path replaces
// the raw event's select data (cut to what that field holds).
std::int32_t UIT_pick_ResolveRaw(RawEvent* raw, ElementHandle& handle, std::int16_t& type,
                                 std::int32_t& key);

// Input listener of the screen menus: (raw event, &event word) -> 0 when it
// takes the event (the event word may then receive an event class), -1 when it
// does not. A press resolved here is reported as its class on the release.
std::int32_t UIT_pick_Resolve(RawEvent* raw, std::int16_t* eventClass);

// After an element pick with the group flag set: the picked element (type[0]
// its type, type[1] its subtype), its owning annotation of class 2 or else the
// element itself (parentType likewise), and the product of the modelling
// matrices of the instance segments on the kept path (4 x 4, row-major).
// Nothing is changed when the group flag is clear.
void UIT_pick_ResolvePath(ElementHandle& handle, std::int16_t type[2], ElementHandle& parent,
                          std::int16_t parentType[2], float matrix[16]);

// The pending class of UIT_pick_Resolve (-1 none); reset for tests.
std::int16_t UIT_pick_PendingClass();
void UIT_pick_Reset();
