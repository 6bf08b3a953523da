// session/cmd.cpp — the state of the session's command layer: the current and
// pending commands and the mode toggle.
#include "session/cmd.h"

#include "session/input.h"
#include "session/msg.h"
#include "session/shell.h"
#include "store/model.h"

// The state of the command layer is kept in one global, with small functions that read or set it
// for other parts of the session. The functions also answer for commands that cannot run and mark
// the time a library routine is running.
CommandState CMDSTATE;
std::int16_t LIBRUNNING = 0;

void SES_cmd_GetCurrent(std::int32_t& number) {
    number = CMDSTATE.modeToggle ? kDisplayControlFunction : CMDSTATE.function;
}

void SES_cmd_AllowModeToggle(std::int32_t on) { CMDSTATE.toggleAllowed = on ? 1 : 0; }

void SES_cmd_SetActiveFlag(std::int32_t on) {
    CMDSTATE.active = on ? 1 : 0;
    if (!on) SES_shell_ShowMovablePanel(0);
}

void SES_cmd_IsInteractive(std::int32_t& flag) { flag = CMDSTATE.interactive; }

std::int32_t SES_cmd_GetModeToggle() { return CMDSTATE.modeToggle; }

void SES_cmd_NotAvailable(std::int16_t& status, std::int32_t) {
    status = 0;
    SES_msg_Show(kMsgNotAvailable);
    std::int16_t eventWord = 0;
    SES_input_Wait(SES_input_ClassBit(EV_COMMAND), eventWord);
}

std::int32_t SES_cmd_ActionNotAvailable(std::int32_t) {
    SES_msg_Show(kMsgNotAvailable);
    return 0;
}

void SES_cmd_Reset() {
    CMDSTATE = {};
    LIBRUNNING = 0;
}

void SES_cmd_RunLibraryRoutine(void (*fn)()) {
    // Restoring the earlier value instead of 0 keeps the mark set for an outer routine when calls
    // are nested.
    const std::int16_t before = LIBRUNNING;
    LIBRUNNING = 1;
    MS_model_RunInScratchModels(fn);
    LIBRUNNING = before;
}
