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
