// session/jrnl.h — the input journal, as far as the input loop calls it. The
// journal file itself (writing, replay) is not built yet: recording counts
// what it was given, writing the pending record clears it, and reading gives
// nothing while no replay runs.
#pragma once

#include <cstdint>

struct RawEvent;

// What the journal was given since the reset, for the callers' tests.
struct JournalState {
    std::int32_t records = 0;        // SES_jrnl_Record calls
    std::int32_t withRaw = 0;        // of those, with a raw event
    std::int16_t lastEventWord = 0;  // the event word of the last call
    std::int16_t lastRawKind = 0;    // the raw kind of the last call with a raw event
    std::int32_t pending = 0;        // 1 while a record waits to be written
    std::int32_t written = 0;        // pending records written
};
extern JournalState JOURNAL;

// Prepares the pending record from the raw event (or none) and the event word.
void SES_jrnl_Record(const RawEvent* raw, const std::int16_t& eventWord);
// Writes the pending record, when there is one.
void SES_jrnl_WritePending();
// During a replay, reads one record into (count, code, value) and may set the
// event word; does nothing when no replay runs.
void SES_jrnl_ReadEvent(std::int16_t& count, std::int16_t& code, std::int32_t& value,
                        std::int16_t& eventWord);
void SES_jrnl_ResetState();
