#include "toolkit/key.h"

#include "common/event.h"
#include "common/le.h"

namespace {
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

std::int32_t UIT_key_HandleEvent(RawEvent* raw, std::int16_t* eventWord) {
    if (!raw || raw->kind != RAW_DEVICE || raw->subKind != SUB_KEY || raw->selectLength < 12)
        return -1;
    const std::uint32_t code = le::u32(raw->select);
    const std::uint32_t flag = le::u32(raw->select + 8);
    if ((flag & 0xFFFFu) != 4 || (flag >> 24) != 1) return -1;
    UIT_key_SetLast(static_cast<std::int16_t>(code >> 8),
                    static_cast<std::int16_t>(code & 0xFF));
    if (eventWord) *eventWord = EV_FKEY;
    return 0;
}

void UIT_key_Reset() { lastGroup = lastNumber = 0; }
