/*
 * Answers an option that is not built yet with a message, then waits until a function key or
 * command arrives; a wait that reports kConEnded counts as a command, so the loop cannot hang.
 */
#include "commands/construct/viewnew.h"

#include "commands/construct/cmd.h"
#include "common/event.h"
#include "session/msg.h"

namespace {

constexpr std::int16_t kMsgNotBuilt = 89;
constexpr std::uint16_t kKeyMask = 0x600;

void NotBuilt(std::int16_t& status) {
    SES_msg_Show(kMsgNotBuilt);
    for (;;) {
        const std::int16_t cls = CON_cmd_Wait(kKeyMask);
        if (cls == EV_FKEY || cls == EV_COMMAND) {
            status = cls;
            return;
        }
        if (cls == kConEnded) {
            status = EV_COMMAND;
            return;
        }
    }
}

}  // namespace

void CON_proj_ThroughReference(std::int16_t& status) { NotBuilt(status); }
