// commands/edit/cmd.h — the tops of the commands of this folder: command 5,
// curves, command 6, element appearance, and command 12, composite elements.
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
// event in event. Option 1 places and edits detail references
// (commands/edit/detail_ref.h); options 3 to 6 are in commands/edit/mark.h.
void EDT_cmd_F12Option1(std::int16_t& event);
// Options 2 (text labels; mode 1 commits at its end), 7 (balloons), 8 (tags),
// 9 (line break marks) and 10 (angled labels).
void EDT_cmd_F12Option2(std::int16_t& event, std::int16_t mode);
void EDT_cmd_F12Option7(std::int16_t& event);
void EDT_cmd_F12Option8(std::int16_t& event);
void EDT_cmd_F12Option9(std::int16_t& event);
void EDT_cmd_F12Option10(std::int16_t& event);

// Command 6, element appearance: the option menu (rows 1..5: line types,
// line styles and width codes, widths by value, colours, area fills). An
// option left by a command selection is entered again directly when the
// command starts next. *status is 1 at the end.
void EDT_cmd_F6Appearance(std::int16_t& status);
void EDT_cmd_RunF6(std::int16_t& status, std::int32_t mode);

// The option command 6 runs (0 none, 1..4; kept across runs, cleared by the
// command recorder) and the panel mode (2 while the colour option runs).
struct AppearanceState {
    std::int16_t resume = 0;
    std::int16_t panelMode = 1;
};
extern AppearanceState F6STATE;
void EDT_cmd_ResetF6();

// Option 2, line styles and width codes (commands/edit/lstyle.h): the class
// of the event that ended it.
void EDT_cmd_F26Fields(std::int16_t& status);
// Option 3, widths by value (commands/edit/width.h): the class of the event
// that ended it.
void EDT_cmd_F26Panels(std::int16_t& status);
// Option 4, colours (commands/edit/colour.h): 6 after a command selection,
// else 5.
void EDT_cmd_F6Panels(std::int16_t& status);

// Command 13, details: the command menu (no detail open) and detail mode
// (the current detail open as the model's sub-container), with their rows;
// a command selection ends it (status 1).
void EDT_cmd_F13Details(std::int16_t& status);
void EDT_cmd_RunF13(std::int16_t& status, std::int32_t mode);
// The copy row of command 13 run from another command: copies of a
// detail's elements placed through the placing dialogue (its messages),
// the caller's message section (that of command) selected again at the
// end. The last event class of the dialogue.
std::int16_t EDT_cmd_F13CopyDetails(std::int16_t command);

// Command 25, the display list: without a list a typed name makes one from
// the current drawing; with one its menus pick the active entry, add and
// replace drawings and run the list's own operations. A command selection
// ends it (status 1) with the work model's container current in every shown
// entry.
void EDT_cmd_F25DisplayList(std::int16_t& status);
void EDT_cmd_F25Entry(std::int16_t& status);
void EDT_cmd_RunF25(std::int16_t& status, std::int32_t);
