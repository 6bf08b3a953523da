// plot/services.h — what the plot core asks of the program above it: the
// output drivers (plot/drivers), which stand on the device record and the
// output services of this folder. Set once at start-up
// (apps/kvdraft/wire.cpp); the default knows no driver.
#pragma once

struct OutputDevice;

struct PlotServices {
    // Installs the methods of the driver that the device type names (its
    // leading characters); 0 done, -1 when no driver knows the type.
    int (*installDriver)(OutputDevice* device, const char* type);
};
PlotServices& PLT_services();
