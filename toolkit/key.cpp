// toolkit/key.cpp — the last function key.
#include "toolkit/key.h"

#include "toolkit/prompt.h"

namespace {
// Holds one group and number pair for the whole process: SetLast overwrites it, GetLast copies it
// out, and both parts read 0 until something is stored.
std::int16_t lastGroup = 0;
std::int16_t lastNumber = 0;
}  // namespace

void UIT_key_GetLast(std::int16_t& group, std::int16_t& number) {
    group = lastGroup;
    number = lastNumber;
}

void UIT_key_SetLast(std::int16_t group, std::int16_t number) {
    lastGroup = group;
    lastNumber = number;
}

std::int32_t UIT_key_HandleEvent(RawEvent* raw, std::int16_t* eventWord) { return UIT_prompt_KeyInput(raw, eventWord); }

void UIT_key_Reset() { lastGroup = lastNumber = 0; }
