// toolkit/tin.h — typed-text slots: the current typed-text state put aside
// in one of three numbered slots and later put back as it was (the text, the
// cursor and value words, the pending flag and, when a typed-text session
// with the text-input panel was running, the panel's page, character set and
// key labels). Slot 0 serves the action dispatcher; slots 1 and 2 a command
// that stacks two levels of typed input.
#pragma once

#include <array>
#include <cstdint>

#include "toolkit/tpad.h"

inline constexpr int kTypedTextSlots = 3;
inline constexpr int kSlotTextBytes = 512;

struct TypedTextSlot {
    std::array<std::uint8_t, kSlotTextBytes> text{};
    std::array<char, kPadKeyLabelBytes> keyLabels{};  // the panel's key-label state
    std::int32_t length = 0;        // characters in the text
    std::int32_t charsetOrValue = 0;  // session: the panel's character set; echo: the echo's value
    std::int32_t firstOrCursor = 0;   // session: the first shown character; echo: the cursor
    std::int32_t kind = 0;          // 1 saved from a typed-text session, 0 from the plain echo
    std::int32_t pending = 0;       // the typed-text-pending flag
    std::int32_t panelOpen = 0;     // 1 when the session's panel was open
    std::int32_t value = 0;         // the session's value word
    std::int32_t formFlag = 0;      // non-zero: 16-bit text kept as it is; 0: held as 8-bit
    std::array<std::int32_t, 2> keyWords{};  // the font number and page of the key labels
};
extern std::array<TypedTextSlot, kTypedTextSlots> TINSLOTS;

// 0, or -1 for a slot outside 0..2 (nothing saved or changed).
std::int32_t UIT_tin_SaveSlot(std::int32_t slot);
std::int32_t UIT_tin_RestoreSlot(std::int32_t slot);
// Discards the current typed text of a running session and takes the slot's
// value word back; nothing without a session. 0, or -1 outside 0..2.
std::int32_t UIT_tin_SlotValue(std::int32_t slot);
void UIT_tin_Reset();
