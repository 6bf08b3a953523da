// toolkit/hbar.h — horizontal scroll bars attached to window objects. Not
// built yet: no bar is ever attached.
#pragma once

#include <cstdint>

// Removes the bar attached to the object; -9 when it has none.
std::int32_t UIT_hbar_Detach(std::int32_t id);
// The object id of the bar attached to id, -1 when none.
std::int32_t UIT_hbar_Of(std::int32_t id);
