// plot/drv.h — the display driver: plots into the display layer's plot
// segment instead of a file. Pending: it installs no slots of its own yet,
// so a display-layer plot keeps the default methods.
#pragma once

struct OutputDevice;

int PLT_drv_InstallDisplay(OutputDevice* device);
