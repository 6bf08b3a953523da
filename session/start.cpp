#include "session/start.h"

std::uint8_t RunMode = 0;

namespace {
std::int32_t applied = 0;
}

void SES_start_ApplySettings(std::int32_t, std::int16_t* status) {
    ++applied;
    if (status) *status = 0;
}

std::int32_t SES_start_AppliedCount() { return applied; }

void SES_start_Reset() {
    RunMode = 0;
    applied = 0;
}
