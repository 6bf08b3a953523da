// commands/inquire/services.h — what the inquiry commands ask of the program
// around them: the construction commands' chord walk of an arc against the
// graphics window, which stands above this folder. Set once at start-up
// (apps/kvdraft/wire.cpp); the default finds no visible chord.
#pragma once

#include "common/types.h"

struct InquireServices {
    // Walks arc {cx, cy, r, a0, a1} in chords against the window (mode -1:
    // every chord counts as visible): visible = 1 with the visible part in
    // VISIBLEPART (commands/edit/vis.h); untouched when no chord is visible.
    void (*sampleInterval)(const float* arc, Status& visible, int mode);
};

InquireServices& INQ_services();
// The defaults (tests put them back with this).
InquireServices INQ_services_Defaults();
