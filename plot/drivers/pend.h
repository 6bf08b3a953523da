// plot/drivers/pend.h — the drivers' shared includes, their message log and
// the clipping of a filled area (polygon clipping is the device core's,
// plot/out.h).
#pragma once

#include <vector>

#include "plot/def.h"
#include "plot/dev.h"
#include "plot/msg.h"
#include "plot/out.h"

// The drivers' plot messages: printed, and the numbers kept (bounded) in
// DRVMSGLOG so that a plot's messages can be checked.
extern std::vector<int> DRVMSGLOG;
int PLT_drv_Message(int number, const char* text);

// A filled area of n points clipped to the device's window for a native
// fill: clipped holds the pieces that remain one after another, counts[i]
// the running point total up to piece i. The number of pieces; 0 when
// nothing of the area is inside (or it cannot be clipped).
int PLT_drv_ClipArea(OutputDevice* device, int n, const float* points, std::vector<float>& clipped,
                     std::vector<int>& counts);
// Clips a filled area and hands each piece that remains to write (device,
// point count, points); the last write's result, 0 when nothing remains.
int PLT_drv_FillPieces(OutputDevice* device, int n, const float* points,
                       int (*write)(OutputDevice* device, int n, const float* points));
