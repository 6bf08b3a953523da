// plot/drivers/drivers.cpp — the table of the output drivers by device type.
#include "plot/drivers/drivers.h"

#include <cstddef>
#include <cstring>

namespace {

struct DriverName {
    const char* name;
    std::size_t compared;
    int (*install)(OutputDevice*);
};
// Compared in this order over the leading characters given; the first match wins.
const DriverName kDrivers[] = {
    {"B95", 3, PLT_drv_InstallBase95},   {"CGM", 3, PLT_drv_InstallCgm},
    {"PL4", 3, PLT_drv_InstallText4},    {"ESCST", 5, PLT_drv_InstallEscStream},
    {"COPY", 4, PLT_drv_InstallCopies},  {"LIB", 3, PLT_drv_InstallLibrary},
    {"RAS", 3, PLT_drv_InstallRaster},   {"PL3", 3, PLT_drv_InstallText3},
    {"PRN", 3, PLT_gdi_Install},         {"PL2", 3, PLT_drv_InstallText2},
    {"PL1", 3, PLT_drv_InstallText1},
};

}  // namespace

int PLT_drv_InstallByType(OutputDevice* device, const char* type) {
    if (!device || !type) return -1;
    for (const DriverName& drv : kDrivers) {
        if (std::strncmp(type, drv.name, drv.compared) == 0) {
            drv.install(device);
            return 0;
        }
    }
    return -1;
}
