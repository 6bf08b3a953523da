// display/seg.h — segments of the element display, as far as input calls
// them: drawing what is pending before the program waits for input. The
// segment roots and deferred deletions are not built yet.
#pragma once

#include <cstdint>

// Draws what is pending (force 1): asks the graphics layer to update.
void DSP_seg_FlushPending(std::int32_t force);
// Flushes pending segment deletions (none are kept yet).
void DSP_seg_Flush();
