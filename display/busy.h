// display/busy.h — the busy indicator: a small window whose picture turns
// while the program works between inputs. Only its state is kept yet; the
// picture is drawn when the element display's own issue is built.
#pragma once

#include <cstdint>

struct BusyIndicator {
    std::int32_t created = 0;  // the window exists
    std::int32_t shown = 0;    // shown since the last step or creation
    float angle = 0;           // the picture's angle, degrees, 0..358
    std::int32_t steps = 0;    // steps since the reset
};
extern BusyIndicator BUSY;

// Creates the indicator's window once.
void DSP_busy_Create();
void DSP_busy_Show();
// Advances the picture by 2 degrees.
void DSP_busy_Step();
// Redraws the indicator window (graphics-layer calls only; none yet).
void DSP_busy_Refresh(std::int32_t on);

void DSP_busy_Reset();
