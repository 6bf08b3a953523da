#include "session/macro.h"

std::int16_t InputMode = 0;

namespace {
std::int32_t askPending = 0;
}

void SES_macro_PlaybackEvent(std::int16_t&, std::int16_t&, std::int32_t&, std::int16_t&) {}

void SES_macro_RecordRawEvent(const RawEvent*, std::int16_t&) {}

void SES_macro_NoteAsk() { askPending = 1; }

std::int32_t SES_macro_AskPending() { return askPending; }

void SES_macro_Reset() {
    InputMode = 0;
    askPending = 0;
}
