// plot/drv.cpp — installing the display driver on a device.
#include "plot/drv.h"

#include "plot/dev.h"
#include "plot/dsp.h"

// Points the display driver's state and six of the device's method slots at the display functions;
// without a device it changes nothing and returns -1.
int PLT_drv_InstallDisplay(OutputDevice* device) {
    if (!device) return -1;
    DISPLAYDRIVER.device = device;
    device->methods.begin = PLT_dsp_Begin;
    device->methods.end = PLT_dsp_End;
    device->methods.arc = PLT_dsp_Arc;
    device->methods.devicePolyline = PLT_dsp_Polyline;
    device->methods.fillArea = PLT_dsp_FillArea;
    device->methods.rasterImage = PLT_dsp_RasterImage;
    return 0;
}
