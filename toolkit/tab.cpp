// toolkit/tab.cpp — the tablet as input calls it, while tablet input is not built.
#include "toolkit/tab.h"

#include <cstring>

namespace {
std::int32_t menuShown = 0;
}  // namespace

std::int32_t UIT_tab_HandleEvent(RawEvent*, std::int16_t*) { return 0; }

void UIT_tab_CellName(char* buffer) {
    if (buffer) buffer[0] = '\0';
}

void UIT_tab_Reset(std::int32_t code) {
    if (code == -1) menuShown = 0;
}

std::int32_t UIT_tab_MenuShown() { return menuShown; }
