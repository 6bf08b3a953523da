// plot/drv.h — installing the display driver (plot/dsp.h) on a device.
#pragma once

struct OutputDevice;

// Sets the begin, end, arc, device-polyline, fill and raster slots; -1
// without a device.
int PLT_drv_InstallDisplay(OutputDevice* device);
