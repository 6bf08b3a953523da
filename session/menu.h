// session/menu.h — forwarding: the module moved to session/loop/menu.h with the
// session's main loop. This header goes when the last includer below the loop
// is gone; new code includes session/loop/menu.h.
#pragma once

#include "session/loop/menu.h"
