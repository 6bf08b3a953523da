// commands/edit/cmd.h — the tops of the commands of this folder: command 5,
// curves.
#pragma once

#include <cstdint>

// Command 5: the option menu and its six options (commands/edit/curve.h),
// starting with option 1; a function key of group 1 chooses the next
// option, a command selection ends it. *status is 1 at the end.
void EDT_cmd_F5Curves(std::int16_t& status);
// The same top in the form of the session's command table.
void EDT_cmd_RunF5(std::int16_t& status, std::int32_t mode);
