// commands/inquire/wait.h — the input wait of the inquiry commands.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "common/event.h"
#include "session/input.h"

// The wait mask of the event classes given (1 locator ... 6 command selection).
constexpr std::uint16_t INQ_wait_Mask(std::initializer_list<int> classes) {
    std::uint16_t m = 0;
    for (int c : classes) m = static_cast<std::uint16_t>(m | SES_input_ClassBit(c));
    return m;
}

// Waits for an event of the mask: its class, or a command selection when the
// input has ended (so that no loop waits again).
inline std::int16_t INQ_wait_Class(std::uint16_t mask) {
    std::int16_t ev = 0;
    SES_input_Wait(mask, ev);
    return ev == SES_EVENT_ENDED ? EV_COMMAND : static_cast<std::int16_t>(INPEVT.cls);
}
inline std::int16_t INQ_wait_Class(std::initializer_list<int> classes) { return INQ_wait_Class(INQ_wait_Mask(classes)); }
