// toolkit/hbar.cpp — horizontal scroll bars (not built: see hbar.h).
#include "toolkit/hbar.h"

std::int32_t UIT_hbar_Detach(std::int32_t) { return -9; }
std::int32_t UIT_hbar_Of(std::int32_t) { return -1; }
