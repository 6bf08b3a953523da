// toolkit/vbar.cpp — vertical scroll bars (not built: see vbar.h).
#include "toolkit/vbar.h"

std::int32_t UIT_vbar_Detach(std::int32_t) { return -9; }
std::int32_t UIT_vbar_Of(std::int32_t) { return -1; }
