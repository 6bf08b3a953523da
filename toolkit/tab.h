// toolkit/tab.h — the tablet, as far as input calls it. Tablet input is not
// built yet: no port is opened, no cell is named and no event is taken.
#pragma once

#include <cstdint>

struct RawEvent;

// Input handler of the tablet: non-zero when it took the event. Takes none yet.
std::int32_t UIT_tab_HandleEvent(RawEvent* raw, std::int16_t* eventWord);
// The name of the tablet menu cell of the last tablet key (empty while tablet
// mode is off, which it always is yet); buffer holds at least 32 bytes.
void UIT_tab_CellName(char* buffer);
// code -1 clears the shown-tablet-menu flag.
void UIT_tab_Reset(std::int32_t code);
std::int32_t UIT_tab_MenuShown();
