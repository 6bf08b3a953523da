#include "session/text.h"

namespace {
std::int32_t active = 0;
}

void SES_text_Session(std::int32_t, const void*, std::int32_t doubleByte, std::int32_t op) {
    if (doubleByte != 0 && doubleByte != 1) return;
    active = op == 1 ? 1 : 0;
}

std::int32_t SES_text_SessionActive() { return active; }

void SES_text_Reset() { active = 0; }
