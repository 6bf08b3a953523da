// toolkit/fkey.h — the two function-key bars of the function-key area
// (toolkit/keyarea.h) and the standard keys. Bar 0 fills from the left edge
// (-1) to the right, bar 1 from the right edge (+1) to the left; slot s of
// bar 0 spans -1 + (s - 1) w .. -1 + s w, of bar 1 1 - s w .. 1 - (s - 1) w,
// w the key width. A key is drawn into its bar's segment as the segment
// kFkeyKeyTag | bar << 8 | slot, labelled with record c of the key label
// file for its key code c; a press on it runs the slot's callback.
//
// Slots are 1..8. A slot counts as used while it is drawn (its label is
// set); without the area's object keys are stored but not drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// (key code word of the press, the listener's event word) -> status.
using FkeyCallback = std::int32_t (*)(std::int32_t code, std::int16_t* eventWord);

inline constexpr int kFkeySlots = 8;
inline constexpr float kFkeyWidth = 0.25f;  // eight keys across the whole bar
// Segment keys of the bars (kind 9) and their keys.
inline constexpr std::int32_t kFkeyKeyTag = 0x09000000;
inline constexpr std::int32_t kFkeyBarTag = 0x09010000;

// Status of UIT_fkey_Define.
inline constexpr std::int32_t FKEY_PLACED = 0, FKEY_BAD = -1, FKEY_FULL0 = -2, FKEY_FULL1 = -3, FKEY_IN_USE = -4;

struct FkeySlot {
    std::int32_t code = -1;             // the key code, -1 empty
    std::optional<std::string> label;   // set once drawn
    FkeyCallback callback = nullptr;
    std::uint8_t lit = 0;               // drawn highlighted
};

struct FunctionKeyBar {
    FkeySlot slots[kFkeySlots];
    std::int16_t highest = 0;  // the highest slot placed
    float edge = 0;            // the far edge of the placed keys
};

struct FunctionKeyBars {
    FunctionKeyBar bars[2];
    float width = kFkeyWidth;        // the key width
    std::int32_t appliedMask = -1;   // command_bar_mask as last applied, -1 none
};
extern FunctionKeyBars FKEYBARS;

// The bar segments' keys and a key's segment.
std::int32_t UIT_fkey_BarSegment(std::int32_t bar);
std::int32_t UIT_fkey_KeySegment(std::int32_t bar, std::int32_t slot);

// Places a key: status 0 placed, -1 bad bar, slot outside 0..8 or no
// callback, -2 no room on bar 0 (or an automatic slot past 8), -3 no room on
// bar 1, -4 the slot is in use; slotOut the slot used. Slot 0 takes the next
// slot after the bar's highest one.
void UIT_fkey_Define(std::int32_t bar, std::int32_t slot, std::int32_t code, FkeyCallback callback,
                     std::int32_t& status, std::int32_t& slotOut);
// Empties a slot (bar x 256 + slot); the highest slot removed takes the
// bar's far edge back by one key. Status -1 for a high byte other than 0, 1
// or a slot outside 1..8.
void UIT_fkey_Remove(std::int32_t barSlot, std::int32_t& status);
// Empties a bar; status -1 for a bar other than 0 and 1.
void UIT_fkey_Clear(std::int32_t bar, std::int32_t& status);
// flags[i] = 1 when slot i + 1 is used; status -1 for a bad bar (no flag written).
void UIT_fkey_GetUsed(std::int32_t bar, std::int16_t& status, std::int16_t flags[8]);
// Draws the key of that code highlighted or plain: 0, -1 when no slot of the
// bar holds the code.
std::int32_t UIT_fkey_Highlight(std::int32_t bar, std::int32_t code, std::int32_t on);
// The same by bar x 256 + slot: -1 for a code of 512 or more or a slot
// outside 1..8.
std::int32_t UIT_fkey_HighlightSlot(std::int32_t barSlot, std::int32_t on);
// Defines the standard keys again when command_bar_mask changed (or with
// force only lays the area out again).
void UIT_fkey_Rebuild(std::int32_t force);
// Draws every stored key of both bars (after the area was made or drawn anew).
void UIT_fkey_DrawAll();
// Runs the callback of a press on bar, slot (the listener of the key area):
// 0 when a callback ran, -1 otherwise.
std::int32_t UIT_fkey_Press(std::int32_t bar, std::int32_t slot, std::int32_t code, std::int16_t* eventWord);

void UIT_fkey_Reset();
