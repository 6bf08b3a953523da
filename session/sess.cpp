// session/sess.cpp — the session's run flags: the replay of an interrupted
// session's journal and the silent run.
#include "session/sess.h"

std::int16_t SES_sess_Replaying = 0;
std::int16_t SES_sess_Silent = 0;
