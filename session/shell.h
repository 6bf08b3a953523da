// session/shell.h — forwarding: the module moved to session/loop/shell.h with the
// session's main loop. This header goes when the last includer below the loop
// is gone; new code includes session/loop/shell.h.
#pragma once

#include "session/loop/shell.h"
