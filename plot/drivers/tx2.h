// plot/drivers/tx2.h — text plotter language 2: a page command and the
// colour table once per plot, then pen and width commands only (the
// language's receiver takes its geometry from elsewhere; no coordinates are
// written).
#pragma once

#include "plot/drivers/pend.h"

struct Text2State {
    OutputDevice* device = nullptr;
    bool headerWritten = false;
    float lastWidth = 0;
};
extern Text2State TX2STATE;
void PLT_tx2_ResetState();

// Width factor of the width command (inches to thousandths).
inline constexpr float kTx2WidthFactor = 1000.0f;

int PLT_drv_InstallText2(OutputDevice* device);
int PLT_tx2_Begin(OutputDevice* device);
int PLT_tx2_End(OutputDevice* device);
int PLT_tx2_Arc(OutputDevice* device, float* arc, int flag);
int PLT_tx2_DevicePolyline(OutputDevice* device, int n, const float* points);
int PLT_tx2_FillArea(OutputDevice* device, int n, const float* points);
int PLT_tx2_DrawRaster(OutputDevice* device, const float* corner, int width, int height, const float* size,
                       const int* format, const std::uint8_t* cells);
int PLT_tx2_Header(OutputDevice* device);
int PLT_tx2_PenAndWidth(OutputDevice* device);
