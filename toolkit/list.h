// toolkit/list.h — list windows (ids 64..95). Not built yet: no list window
// exists, so every id is "not a list window".
#pragma once

#include <cstdint>

// Closes the list window with that object id; -9 when it is not one.
std::int32_t UIT_list_Free(std::int32_t id);
