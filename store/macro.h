// store/macro.h — what the store tells the command recorder.
#pragma once

#include <cstdint>

// Enters a newly stored element in the recorder's list of stored elements
// while a command is being recorded.
void MS_macro_RecordStoredElement(std::uint16_t number);
