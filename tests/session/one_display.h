// tests/session/one_display.h — the one virtual display of the session's test
// program, shared by its real-window tests.
#pragma once

#include "tests/support/xvfb.h"

// Started at the first call and kept to the end of the process: the toolkit
// under the window layer keeps its first display connection for the process
// and ends the process when that display goes away, so a second test with a
// display of its own died when the tests ran in one process. started says
// whether it runs; else the display's why() says what failed.
inline Xvfb& SessionDisplay(bool& started) {
    static Xvfb x;
    static const bool ok = x.Start();
    started = ok;
    return x;
}
