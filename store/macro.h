// store/macro.h — what the store tells the command recorder: every stored
// element while a recording is made or played back, so that recorded
// element references can be found again (session/pick.h).
#pragma once

#include <cstdint>

// While InputMode is not 0 (and outside an exchange run) appends {number,
// the recorder's current sequence number} to the created-elements table. A
// table that stays full drops the pair, shows status field 3 and says so on
// the status window (once per recording).
void MS_macro_RecordStoredElement(std::uint16_t number);
