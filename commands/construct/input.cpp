// commands/construct/input.cpp — recording and playing back the construction workers' choices
// and sign decisions.
#include "commands/construct/input.h"

#include "session/macro.h"
#include "store/io.h"
#include "store/rec.h"

JournalState CONJOURNAL;

void CON_input_Reset() { CONJOURNAL = {}; }

namespace {

// The recorded choice, when the playback's next event is one.
bool Played(std::int16_t& value) {
    std::int16_t kind = 0, code = 0, v1 = 0;
    if (!MS_io_PeekRecordedEvent(kind, code, v1) || kind != kChoiceKind || code != kChoiceClass) return false;
    std::int16_t v2 = 0, op = 0, more = 0;
    SES_input_PollQueuedEvent(kind, code, v1, v2, op, more);
    if (!more || kind != kChoiceKind || code != kChoiceClass) {
        CONJOURNAL.broken = 1;
        return false;
    }
    CONJOURNAL.slots[CONJOURNAL.slot] = v1;
    CONJOURNAL.slot = static_cast<std::int16_t>(1 - CONJOURNAL.slot);
    value = v1;
    return true;
}

void Record(std::int16_t value) {
    // The recorder writes only while recording (or a step playback records).
    Status st = 0;
    SES_macro_RecordEvent(kChoiceKind, kChoiceClass, value, 0, nullptr, 0, st);
}

}  // namespace

void CON_input_JournalChoice(std::int16_t& choice) {
    if (InputMode < 0) {
        std::int16_t v = 0;
        choice = Played(v) ? v : kChoiceFree;
        return;
    }
    Record(choice);
}

void CON_input_JournalSign(double a, double b, float& value) {
    if (InputMode < 0) {
        std::int16_t v = 0;
        if (Played(v)) {
            if (v == kSignNegated) value = -value;
            return;
        }
    }
    const bool negate = b > a;
    if (negate) value = -value;
    if (InputMode >= 0) Record(negate ? kSignNegated : kSignKept);
}
