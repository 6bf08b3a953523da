// session/sess.h — the session's run flags that every layer above the display
// reads: the replay of an interrupted session's journal and the silent run.
// The main loop, the session start and end and the session state file are
// loop/sess.h.
#pragma once

#include <cstdint>

// Set while the journal of an interrupted session is being replayed.
extern std::int16_t SES_sess_Replaying;
// Set when the session runs silently: raster placement opens no dialog and
// shows no progress. 0 until a run mode sets it.
extern std::int16_t SES_sess_Silent;

