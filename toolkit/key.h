// toolkit/key.h — the last function key: what the prompt area's key input
// stored, read when an event of class 5 is converted and written when keys
// are replayed from the journal or a recording.
#pragma once

#include <cstdint>

struct RawEvent;

// group = key code >> 8, number = key code & 0xFF (16-bit values).
void UIT_key_GetLast(std::int16_t& group, std::int16_t& number);
void UIT_key_SetLast(std::int16_t group, std::int16_t number);
// The prompt area's key listener under the name that commands register
// (toolkit/prompt.h, UIT_prompt_KeyInput).
std::int32_t UIT_key_HandleEvent(RawEvent* raw, std::int16_t* eventWord);

void UIT_key_Reset();
