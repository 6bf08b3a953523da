// session/macro.h — the command recorder, as far as the input loop calls it:
// the InputMode word and the hooks of recording and play-back. Recording files
// and play-back are not built yet; the hooks do nothing.
#pragma once

#include <cstdint>

struct RawEvent;

// InputMode: 0 normal input, 1 recording, 2, 5, 12 paused, 3 play-back waits
// for an answer, negative play-back.
extern std::int16_t InputMode;

// While InputMode is below 0: the next recorded input as (count, code, value);
// may set the event word. Does nothing yet.
void SES_macro_PlaybackEvent(std::int16_t& count, std::int16_t& code, std::int32_t& value,
                             std::int16_t& eventWord);
// While recording: classifies the consumed event and writes it. Does nothing yet.
void SES_macro_RecordRawEvent(const RawEvent* raw, std::int16_t& eventWord);
// A typed text lost its leading '?': the next recorded event is asked again on
// play-back.
void SES_macro_NoteAsk();
std::int32_t SES_macro_AskPending();

void SES_macro_Reset();
