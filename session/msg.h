// session/msg.h — numbered messages, as far as the store needs them today:
// the shared parameter block and the call that shows a field message. Until
// the message lines exist, showing a message records what was asked, so the
// callers can be checked.
#pragma once

#include <cstdint>

// The block of message parameters, filled by the caller before a message with
// parameters is shown; the parameter kind says how it is read (kind 1: int16
// at byte 2i; 2: real at 4i; 3 and 13: 21-byte text slots; 5: int32 at 4i;
// 6: uint16 at 2i; 9: one zero-ended text).
inline constexpr int kMessageParameterBytes = 214;

struct MessageCatalogue {
    std::uint8_t parameters[kMessageParameterBytes] = {};
    std::int16_t shownNumber = 0;  // the last message shown
    std::int16_t shownCount = 0;   // its parameter count
    std::int16_t shownKind = 0;    // its parameter kind
    int shown = 0;                 // messages shown since the reset
};
inline MessageCatalogue MSGCAT;

// Shows field message n of the current section with count parameters of the
// given kind from the parameter block.
inline void SES_msg_GetText(const std::int16_t& n, std::int16_t count, std::int16_t kind) {
    MSGCAT.shownNumber = n;
    MSGCAT.shownCount = count;
    MSGCAT.shownKind = kind;
    ++MSGCAT.shown;
}

// Shows field message n without parameters.
inline void SES_msg_Show(std::int16_t n) { SES_msg_GetText(n, 0, 0); }

inline void SES_msg_Reset() { MSGCAT = {}; }
