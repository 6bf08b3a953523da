// session/cmd.h — forwarding: the module moved to session/loop/cmd.h with the
// session's main loop. This header goes when the last includer below the loop
// is gone; new code includes session/loop/cmd.h.
#pragma once

#include "session/loop/cmd.h"
