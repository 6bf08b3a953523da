#include "plot/drv.h"

#include "plot/dev.h"

int PLT_drv_InstallDisplay(OutputDevice* device) {
    if (!device) return -1;
    std::snprintf(device->driverName, sizeof device->driverName, "%s", "display");
    return 0;
}
