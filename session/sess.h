// session/sess.h — forwarding: the module moved to session/loop/sess.h with the
// session's main loop. This header goes when the last includer below the loop
// is gone; new code includes session/loop/sess.h.
#pragma once

#include "session/loop/sess.h"
