// toolkit/keyarea.h — the function-key area (interface object 9): the strip
// between the drawing area and the message area that holds the two key bars
// (toolkit/fkey.h). Its window names the key under a click (the layer's
// "position=keys"): the key's segment, its bar's segment and the window.
#pragma once

#include <cstdint>

struct InterfaceObject;
struct RawEvent;

struct KeyAreaPlacements {
    float rect[4][4] = {};  // K0..K3
    std::int32_t current = 2;
};
extern KeyAreaPlacements KEYPLACE;

// Top edge of the strip with keys, and without any.
inline constexpr float kKeyAreaTop = -0.82f;
inline constexpr float kKeyAreaTopEmpty = -0.88f;

// Adjusts and chooses the placement (kind 0 K0, 1 K1, 4 K3, other K2),
// creates object 9 and adds UIT_keyarea_Input to the listeners: the object
// store's status.
std::int32_t UIT_keyarea_Create(std::int32_t layoutKind);
// Adjusts and chooses; with a key on either bar applies the placement to
// object 9; with both bars empty the strip closes (its top edge moves to its
// bottom's height) and the area is drawn empty. Lays the screen menu out.
void UIT_keyarea_Relayout(std::int32_t layoutKind);
// The display callback: the frame, the background in interface colour 2, the
// bar segments made anew and every stored key drawn on them.
std::int32_t UIT_keyarea_Display(InterfaceObject* record);
// The current placement's rectangle: 0.
std::int32_t UIT_keyarea_GetRect(float rect[4]);
// The listener: a device event of sub-kind 4 with at least three words
// naming object 9's window is a press: the slot the low byte of the first
// word, the bar 0 when the second word is bar 0's segment, else 1. 0 when a
// key's callback ran, -1 otherwise.
std::int32_t UIT_keyarea_Input(RawEvent* raw, std::int16_t* eventWord);

void UIT_keyarea_Reset();
