// session/act.h — forwarding: the module moved to session/loop/act.h with the
// session's main loop. This header goes when the last includer below the loop
// is gone; new code includes session/loop/act.h.
#pragma once

#include "session/loop/act.h"
