// toolkit/hilite.h — pointer highlighting: while it is on (standard key 3),
// the element or grid point under the pointer over the graphics windows is
// highlighted, and a press and release of button 1 on it becomes one input
// event that names it. The session's raw-event reader hands every pointer
// motion to UIT_hilite_HandleEvent, which follows the pointer by reading the
// layer's events itself until the pointer leaves what it highlights or
// another event comes; that event goes back to the layer's input, so nothing
// the operator does is lost. A highlight never outlives one call.
//
// Event letters as the layer gives them: a locator "O", or "*" with button 0,
// is a motion; "v" or "*" with button 1 a press (arms the pick), "^" the
// release (picks when armed).
#pragma once

#include <cstdint>

#include "common/types.h"

struct RawEvent;

struct PointerHighlight {
    std::uint8_t allowed = 0;  // 1 while highlighting may be turned on
    std::uint8_t on = 0;
    ElementHandle held;        // number 0: nothing highlighted
    std::int32_t drawn = 0;    // 1 when the highlight was really drawn
    std::int32_t windowId = 0; // the screen-menu window when following started
    std::int16_t type = 0;     // the element's type, 2004 a grid point
    std::int32_t marker = 0;   // picture word of the pick-position marker
    float grid[2] = {};        // the last marked grid point
    std::uint8_t waitFlag = 0; // set by a "w" event of exactly 300
};
extern PointerHighlight HILITE;

void UIT_hilite_Enable(std::int32_t allowed);
// Key 3 of bar 0 follows; the highlight is cleared.
void UIT_hilite_SetOn(std::int32_t on);
// Standard key 3: the opposite state while allowed; nothing otherwise.
void UIT_hilite_Toggle();
// Removes a drawn highlight and forgets it (one not drawn stays recorded).
void UIT_hilite_Clear();
// The pick-position marker off and, with on, at the point again: 1.
std::int32_t UIT_hilite_MarkGrid(std::int32_t on, const float point[2]);
// Highlights (on 1) or plain-draws the element, or the dimension that owns
// it (its subtype non-zero); shown receives what was drawn. The display's answer.
std::int32_t UIT_hilite_MarkElement(std::int32_t on, const ElementHandle& handle, ElementHandle& shown);
// 1 when a pick was produced (raw holds a device event of sub-kind 3 at the
// highlighted point, eventWord its class: 2 for a grid point, else 1), 0
// otherwise (raw kind -1).
std::int32_t UIT_hilite_HandleEvent(RawEvent* raw, std::int16_t* eventWord);

void UIT_hilite_Reset();
