#include "display/busy.h"

BusyIndicator BUSY;

void DSP_busy_Create() { BUSY.created = 1; }

void DSP_busy_Show() { BUSY.shown = 1; }

void DSP_busy_Step() {
    BUSY.angle += 2;
    if (BUSY.angle >= 360) BUSY.angle -= 360;
    ++BUSY.steps;
}

void DSP_busy_Refresh(std::int32_t) {}

void DSP_busy_Reset() { BUSY = {}; }
