#include "store/msg.h"

#include <cstring>

#include "common/le.h"
#include "session/msg.h"

namespace {
constexpr int kMaxParameters = 10;
constexpr int kTextSlot = 21;

std::int16_t clampCount(std::int16_t count) {
    return count < 0 ? 0 : count > kMaxParameters ? kMaxParameters : count;
}

void show(std::int16_t n, std::int16_t count, std::int16_t kind) { SES_msg_GetText(n, count, kind); }

void showStrings(std::int16_t n, std::int16_t count, const char* fields, std::int16_t kind) {
    count = clampCount(count);
    std::memcpy(MSGCAT.parameters, fields, static_cast<std::size_t>(count) * kTextSlot);
    show(n, count, kind);
}
}  // namespace

void MS_msg_ShowMessageDwords(std::int16_t n, std::int16_t count, const float* values) {
    count = clampCount(count);
    for (int i = 0; i < count; ++i) le::putf32(MSGCAT.parameters + 4 * i, values[i]);
    show(n, count, 2);
}

void MS_msg_ShowMessageValues(std::int16_t n, std::int16_t count, const std::int32_t* values) {
    count = clampCount(count);
    for (int i = 0; i < count; ++i) le::put32(MSGCAT.parameters + 4 * i, static_cast<std::uint32_t>(values[i]));
    show(n, count, 5);
}

void MS_msg_ShowMessageWords(std::int16_t n, std::int16_t count, const std::int16_t* values) {
    count = clampCount(count);
    for (int i = 0; i < count; ++i) le::put16(MSGCAT.parameters + 2 * i, static_cast<std::uint16_t>(values[i]));
    show(n, count, 1);
}

void MS_msg_ShowMessageStrings(std::int16_t n, std::int16_t count, const char* fields) {
    showStrings(n, count, fields, 3);
}

void MS_msg_ShowMessageStrings13(std::int16_t n, std::int16_t count, const char* fields) {
    showStrings(n, count, fields, 13);
}

void MS_msg_ShowMessageText(std::int16_t n, const char* text) {
    std::size_t len = text ? ::strnlen(text, kMessageParameterBytes - 1) : 0;
    if (len) std::memcpy(MSGCAT.parameters, text, len);
    MSGCAT.parameters[len] = 0;
    show(n, 1, 9);
}

void MS_msg_ShowMessagePlus100(std::int16_t n) { SES_msg_Show(static_cast<std::int16_t>(n + 100)); }
