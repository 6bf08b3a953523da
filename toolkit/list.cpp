// toolkit/list.cpp — list windows (not built: see list.h).
#include "toolkit/list.h"

std::int32_t UIT_list_Free(std::int32_t) { return -9; }
