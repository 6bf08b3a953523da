#include "display/seg.h"

#include "platform/gwl.h"

void DSP_seg_FlushPending(std::int32_t force) {
    if (force) GW_draw_Update();
}

void DSP_seg_Flush() {}
