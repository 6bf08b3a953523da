// toolkit/echo.h — following the pointer while a button is held: the drag of
// the split point and other rubber bands. Only the plain drag is built yet.
#pragma once

#include <cstdint>

using EchoDragFn = void (*)(float x, float y);

// Follows the locator from (x, y) until the press ends, calling fn(x, y) at
// each move; x and y receive the final position. Positions are in the -1..1
// space of the window selected in the graphics layer; events are read from
// the layer directly (moves '*', the release 'v' ends the drag, as does the
// end of input). mode is kept for the echo kinds (0 plain). Returns 0, -1 for
// a null fn.
std::int32_t UIT_echo_Drag(std::int32_t mode, EchoDragFn fn, float& x, float& y);
