// plot/drivers/drivers.h — the install functions of the output drivers. Each
// overwrites the method slots its driver implements.
#pragma once

struct OutputDevice;

int PLT_drv_InstallBase95(OutputDevice* device);
int PLT_drv_InstallCgm(OutputDevice* device);
int PLT_drv_InstallRaster(OutputDevice* device);
int PLT_drv_InstallLibrary(OutputDevice* device);
int PLT_drv_InstallEscStream(OutputDevice* device);
int PLT_drv_InstallCopies(OutputDevice* device);

int PLT_drv_InstallText1(OutputDevice* device);
int PLT_drv_InstallText2(OutputDevice* device);
int PLT_drv_InstallText3(OutputDevice* device);
int PLT_drv_InstallText4(OutputDevice* device);
int PLT_gdi_Install(OutputDevice* device);

// The driver that the device type names, installed over the device's
// methods: the types are compared in a fixed order over their leading
// characters (B95, CGM, PL4, ESCST, COPY, LIB, RAS, PL3, PRN, PL2, PL1) and
// the first match wins. 0 done, -1 when no driver knows the type. The plot
// core reaches it through its services (plot/services.h).
int PLT_drv_InstallByType(OutputDevice* device, const char* type);
