// tests/platform/display.h — the one virtual display of the window layer's
// tests: GTK opens its display once a process and cannot move to another, so
// every window test of this program runs on the same Xvfb, started by the
// first that asks and stopped when the program ends.
#pragma once

#include "tests/support/xvfb.h"

inline Xvfb& PlatformDisplay() {
    static Xvfb x;
    static const bool started = x.Start();
    (void)started;
    return x;
}
