// session/cmd.h — the command layer, as far as input calls it: the current
// command's function number, the mode toggle's state and the active and
// interactive flags. The command table, the command step and the dispatch of
// the mode toggle are not built yet.
#pragma once

#include <cstdint>

struct CommandState {
    std::int32_t function = 0;       // function number of the current command
    std::uint8_t modeToggle = 0;     // on while the display-control command runs inside another
    std::uint8_t toggleAllowed = 0;  // the mode toggle may be used
    std::uint8_t active = 0;         // the command layer takes input
    std::uint8_t interactive = 0;    // interactive input is enabled
};
extern CommandState CMDSTATE;

// The current command's function number, 29 while the mode toggle is on.
void SES_cmd_GetCurrent(std::int32_t& number);
// Off also hides the movable button panel.
void SES_cmd_SetActiveFlag(std::int32_t on);
void SES_cmd_AllowModeToggle(std::int32_t on);
void SES_cmd_IsInteractive(std::int32_t& flag);
// The mode-toggle byte, which a wait watches for a change.
std::int32_t SES_cmd_GetModeToggle();

void SES_cmd_Reset();
