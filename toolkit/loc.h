// toolkit/loc.h — the locator event store: the last resolved pointer press
// (an element pick or a point indicated in a window), kept in one global record
// LOCEVT. Pick resolution (toolkit/pick.h) and the recorder's playback write
// it; the input event conversion reads it. Reading never clears it.
#pragma once

#include <cstdint>

#include "common/types.h"

// States of LocatorEvent::state.
inline constexpr std::int32_t LOC_NONE = -1;   // nothing stored
inline constexpr std::int32_t LOC_PICK = 1;    // an element pick, or an event set by UIT_loc_SetEvent
inline constexpr std::int32_t LOC_POINT = 2;   // a point indicated in a window

struct LocatorEvent {
    std::int32_t state = LOC_NONE;  // LOC_*
    std::int32_t elementKey = 0;    // element number in bits 0..15, model row in bits 16..23
    std::int32_t windowId = 0;      // interface object id of the window that was hit
    float position[3] = {};         // the raw event's fourth to sixth device values
    float data[3] = {};             // the raw event's first three device values
    std::int16_t pathLength = 0;    // select-data entries kept for the last element pick
    std::uint8_t groupFlag = 0;     // 1: the last pick is an instance (2001) or a composite
                                    // curve (2002) of subtype 0 or 1
    std::uint8_t gridFlag = 0;      // 1: the last pick hit a grid element (2004)
};

extern LocatorEvent LOCEVT;

// Empties the store (state LOC_NONE, every other field 0). Called when the
// screen menus are created, and by tests.
void UIT_loc_Reset();
// Forgets the event as far as it names something of the drawing shown
// before: state LOC_NONE, element key and window 0. The positions, the
// select-data count and the flags stay.
void UIT_loc_ForgetEvent();

// Element key <-> handle: number in bits 0..15, model row in bits 16..23.
std::int32_t UIT_loc_KeyOf(const ElementHandle& h);
ElementHandle UIT_loc_HandleOf(std::int32_t key);

// Stores a locator event: state LOC_PICK, the key of h, the window, three
// position and three data words. Returns 0.
std::int32_t UIT_loc_SetEvent(std::int32_t windowId, const ElementHandle& h,
                              const float position[3], const float data[3]);

// h is zeroed first. When the state is LOC_PICK, or LOC_POINT with the grid
// flag set, h is rebuilt from the key; when it names a live element, window,
// position and data are copied out. Returns -1 when no element event is
// stored, 0 when copied, 1 when the element is not live.
std::int32_t UIT_loc_TakeEvent(std::int32_t& windowId, ElementHandle& h, float position[3],
                               float data[3]);

// Copies window, position and data whatever the state. Returns 0.
std::int32_t UIT_loc_GetEvent(std::int32_t& windowId, float position[3], float data[3]);
