// plot/drivers/pend.h — the drivers' shared includes and their message log
// (polygon clipping is the device core's, plot/out.h).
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
