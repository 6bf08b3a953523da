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

// A typed code of up to three characters (the typed text): value 0 when
// nothing is typed, the number 1..120 it reads as (left-aligned, blank-filled
// to three characters), else -1. out (5 bytes) receives kTextCodePrefix, the
// typed characters (at most 3) and a zero byte.
inline constexpr char kTextCodePrefix = '#';
inline constexpr int kTextCodeBytes = 5;
void MS_input_ReadTextCode(std::int16_t& value, char* out);

// One point from the current input event by its class in cls:
// locator over a point element, the (snapped) pick, or typed coordinates
// (x, then y asked for when only x was typed and flag is 0). world and local
// (the current container's coordinates) are written when a point results.
// status 0 a point, else the class that ended the input (3: typed x only
// with flag non-zero, the caller completes it); err 1 when the typed text
// must be typed again.
void MS_input_ReadPoint(std::int16_t flag, std::int16_t& cls, float* world, float* local, std::int16_t& status,
                        std::int16_t& err);
