// toolkit/key.h — function keys: the last key pressed and the handler that
// turns a function-key select event into an event of class 5. The key bars
// themselves are not built yet.
#pragma once

#include <cstdint>

struct RawEvent;

// The last function key: group = key code >> 8, number = key code & 0xFF.
void UIT_key_GetLast(std::int16_t& group, std::int16_t& number);
void UIT_key_SetLast(std::int16_t group, std::int16_t number);
// Input listener: takes a select event of sub-kind 4 whose select data holds
// the key code at byte 0 and a flag word with low 16 bits 4 and high byte 1 at
// byte 8, stores the key and names class 5. 0 when taken, -1 otherwise.
std::int32_t UIT_key_HandleEvent(RawEvent* raw, std::int16_t* eventWord);

void UIT_key_Reset();
