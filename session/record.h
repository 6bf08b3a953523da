// session/record.h — the command recorder's state, as far as the store needs
// it today: the handle word of the command-stream file that recordings are
// written to and played back from.
#pragma once

#include <cstdint>

struct RecorderState {
    std::int16_t fileHandle = 0;  // open command-stream file, 0 = none
};
inline RecorderState RECORDER;

inline void SES_rec_Reset() { RECORDER = {}; }
