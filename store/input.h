// store/input.h — the element picked with the current input event, and the
// end of a silent command playback.
#pragma once

#include <cstdint>

#include "common/types.h"

// picked = the element of the current input event (a locator event naming a
// live element), pickedType = its {type, subtype}. h = the first element of
// its back-reference list that is an annotation of class 2 (a dimension),
// type = its {type, subtype}; when none is, h = picked. When nothing was
// picked, h and type are left as they were and picked is {0, 0}. point = the
// event's position, or the origin of a picked view (type 2000).
void MS_input_ResolveLocator(ElementHandle& h, std::int16_t type[2], ElementHandle& picked,
                             std::int16_t pickedType[2], float point[2]);

// For InputMode -5: InputMode 0, and the current container is erased and
// drawn again (every class, nested containers included) since nothing was
// drawn while the playback ran; for -4 only InputMode 0. Then the window
// scale message (135) and the ready message (262) are shown.
void MS_input_ShowLocatorValue();
