// plot/drivers/drivers.h — the install functions of the output drivers. Each
// overwrites the method slots its driver implements; the drivers themselves
// are not built yet, so every install leaves the default methods and
// returns 0. They stand inline here until the drivers' own sources
// (and their library) come.
#pragma once

struct OutputDevice;

inline int PLT_drv_InstallBase95(OutputDevice*) { return 0; }
inline int PLT_drv_InstallCgm(OutputDevice*) { return 0; }
inline int PLT_drv_InstallText4(OutputDevice*) { return 0; }
inline int PLT_drv_InstallEscStream(OutputDevice*) { return 0; }
inline int PLT_drv_InstallCopies(OutputDevice*) { return 0; }
inline int PLT_drv_InstallLibrary(OutputDevice*) { return 0; }
inline int PLT_drv_InstallRaster(OutputDevice*) { return 0; }
inline int PLT_drv_InstallText3(OutputDevice*) { return 0; }
inline int PLT_gdi_Install(OutputDevice*) { return 0; }
inline int PLT_drv_InstallText2(OutputDevice*) { return 0; }
inline int PLT_drv_InstallText1(OutputDevice*) { return 0; }
