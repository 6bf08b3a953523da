// commands/construct/restore.h — giving trimmed elements their full extent.
#pragma once

#include <cstdint>

#include "common/types.h"

// mode 1 gives element (a line, arc or curve) its full extent and keeps the
// old one, 2 exchanges the two, 3 gives every selected element its full
// extent. Pending: nothing is changed yet; status 1.
void CON_restore_Worker(std::int16_t mode, const ElementHandle& element, Status& status);
