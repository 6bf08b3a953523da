// plot/drivers/tx4.h — text plotter language 4: absolute moves with
// relative draws, pens with a speed, areas, circles and arcs with a sweep.
#pragma once

#include "plot/drivers/pend.h"

struct Text4State {
    OutputDevice* device = nullptr;
};
extern Text4State TX4STATE;

// Steps per inch, the speed factor of a pen's p2 value and degrees per radian.
inline constexpr float kTx4Steps = 400.0f;
inline constexpr float kTx4SpeedFactor = 1.0f;
inline constexpr double kTx4Degrees = 57.29577951308232;

int PLT_drv_InstallText4(OutputDevice* device);
int PLT_tx4_Begin(OutputDevice* device);
int PLT_tx4_End(OutputDevice* device);
int PLT_tx4_Arc(OutputDevice* device, float* arc, int flag);
int PLT_tx4_DevicePolyline(OutputDevice* device, int n, const float* points);
int PLT_tx4_FillArea(OutputDevice* device, int n, const float* points);
