// commands/annotate/editx.h — what command 10's options share (internal):
// the wait that ends every option when input runs out.
#pragma once

#include <cstdint>

#include "common/event.h"
#include "session/input.h"

namespace editx {

// Waits with mask and answers the event's class; the end of input answers
// a command selection, so that every option and the command top end. The
// event stays ended, so that the session stops instead of running the
// command again for ever.
inline std::int16_t Wait(std::uint16_t mask) {
    std::int16_t word = 0;
    SES_input_Wait(mask, word);
    if (word == SES_EVENT_ENDED || INPEVT.cls == SES_EVENT_ENDED) {
        INPEVT.cls = SES_EVENT_ENDED;
        INPEVT.type = 0;
        return EV_COMMAND;
    }
    return static_cast<std::int16_t>(INPEVT.cls);
}

}  // namespace editx
