#include "session/cmd.h"

#include "session/shell.h"

CommandState CMDSTATE;

// The display-control command reports this number while it runs inside another.
static constexpr std::int32_t kDisplayControlFunction = 29;

void SES_cmd_GetCurrent(std::int32_t& number) {
    number = CMDSTATE.modeToggle ? kDisplayControlFunction : CMDSTATE.function;
}

void SES_cmd_SetActiveFlag(std::int32_t on) {
    CMDSTATE.active = on ? 1 : 0;
    if (!on) SES_shell_ShowMovablePanel(0);
}

void SES_cmd_AllowModeToggle(std::int32_t on) { CMDSTATE.toggleAllowed = on ? 1 : 0; }

void SES_cmd_IsInteractive(std::int32_t& flag) { flag = CMDSTATE.interactive; }

std::int32_t SES_cmd_GetModeToggle() { return CMDSTATE.modeToggle; }

void SES_cmd_Reset() { CMDSTATE = {}; }
