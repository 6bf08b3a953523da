// session/sess.h — session start and end.
#pragma once

#include <cstdint>

// Set while the journal of an interrupted session is being replayed.
extern std::int16_t SES_sess_Replaying;
