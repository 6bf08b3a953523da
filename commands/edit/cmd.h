// commands/edit/cmd.h — the tops of the commands of this folder: command 5,
// curves, and command 12, composite elements.
#pragma once

#include <cstdint>

// Command 5: the option menu and its six options (commands/edit/curve.h),
// starting with option 1; a function key of group 1 chooses the next
// option, a command selection ends it. *status is 1 at the end.
void EDT_cmd_F5Curves(std::int16_t& status);
// The same top in the form of the session's command table.
void EDT_cmd_RunF5(std::int16_t& status, std::int32_t mode);

// Command 12: the option menu (rows 1 to 10) and its workers, starting with
// option 2 (text labels), the option the command falls back to after most
// others. A function key left by a worker chooses the option of its key
// number whatever its group; only a command selection ends the command
// (status 1).
void EDT_cmd_F12Composite(std::int16_t& status);
void EDT_cmd_RunF12(std::int16_t& status, std::int32_t mode);

// The option workers of command 12, each leaving the class of its last
// event in event. Option 1 places detail references (not built yet: it
// says so and waits for a key or command); options 3 to 6 are in
// commands/edit/mark.h.
void EDT_cmd_F12Option1(std::int16_t& event);
// Options 2 (text labels; mode 1 commits at its end), 7 (balloons), 8 (tags),
// 9 (line break marks) and 10 (angled labels).
void EDT_cmd_F12Option2(std::int16_t& event, std::int16_t mode);
void EDT_cmd_F12Option7(std::int16_t& event);
void EDT_cmd_F12Option8(std::int16_t& event);
void EDT_cmd_F12Option9(std::int16_t& event);
void EDT_cmd_F12Option10(std::int16_t& event);

// Command 13, details: the command menu (no detail open) and detail mode
// (the current detail open as the model's sub-container), with their rows;
// a command selection ends it (status 1).
void EDT_cmd_F13Details(std::int16_t& status);
void EDT_cmd_RunF13(std::int16_t& status, std::int32_t mode);
