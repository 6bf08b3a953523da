// session/ext.h — forwarding: the module moved to session/loop/ext.h with the
// session's main loop. This header goes when the last includer below the loop
// is gone; new code includes session/loop/ext.h.
#pragma once

#include "session/loop/ext.h"
