// display/win.h — the graphics window's state, as far as the message lines
// need it: where drawing goes.
#pragma once

#include <cstdint>

// 0 while drawing goes to the screen, 1 while it goes to the plot device (set
// by plotting, cleared when the graphics window opens). Nothing is shown on
// the message lines while it is 1.
extern std::int32_t DisplayTarget;
