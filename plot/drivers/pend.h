// plot/drivers/pend.h — what the drivers need of the device core that it
// does not provide yet: polygon clipping for native fills (the stand-in
// keeps the polygon as it is). Goes when the core provides it.
#pragma once

#include <vector>

#include "plot/def.h"
#include "plot/dev.h"
#include "plot/msg.h"
#include "plot/out.h"

// Polygon clipping in place: count polygons, counts[i] the running point
// total up to polygon i.
int PLT_out_ClipPolygon(OutputDevice* device, int* count, int* counts, float* points);

// The drivers' plot messages: printed, and the numbers kept (bounded) in
// DRVMSGLOG so that a plot's messages can be checked.
extern std::vector<int> DRVMSGLOG;
int PLT_drv_Message(int number, const char* text);
