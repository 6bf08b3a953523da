// commands/construct/viewnew.h — command 21's options that are still to
// come: views from two lines or three points in space (option 1, method
// 2) and projection through a reference view (option 6). Each shows that it is not built yet and waits for a function key
// or a command; status = that event's class.
#pragma once

#include <cstdint>

void CON_view_CreateFromLines(std::int16_t& status);
void CON_proj_ThroughReference(std::int16_t& status);
