// commands/construct/viewnew.h — command 21's option still to come: the
// projection through a reference view (option 6). It shows that it is not
// built yet and waits for a function key or a command; status = that
// event's class.
#pragma once

#include <cstdint>

void CON_proj_ThroughReference(std::int16_t& status);
