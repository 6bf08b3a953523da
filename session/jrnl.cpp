#include "session/jrnl.h"

#include "session/input.h"

JournalState JOURNAL;

void SES_jrnl_Record(const RawEvent* raw, const std::int16_t& eventWord) {
    if (JOURNAL.pending) SES_jrnl_WritePending();
    ++JOURNAL.records;
    JOURNAL.lastEventWord = eventWord;
    if (raw) {
        ++JOURNAL.withRaw;
        JOURNAL.lastRawKind = raw->kind;
    }
    JOURNAL.pending = 1;
}

void SES_jrnl_WritePending() {
    if (!JOURNAL.pending) return;
    JOURNAL.pending = 0;
    ++JOURNAL.written;
}

void SES_jrnl_ReadEvent(std::int16_t&, std::int16_t&, std::int32_t&, std::int16_t&) {}

void SES_jrnl_ResetState() { JOURNAL = {}; }
