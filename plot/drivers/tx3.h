// plot/drivers/tx3.h — text plotter language 3: a page description with a
// prolog, colours as fractions, absolute moves with relative lines, areas,
// arcs in degrees and raster images as runs of hexadecimal digits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plot/drivers/pend.h"

struct Text3State {
    OutputDevice* device = nullptr;
    double scale = 0;  // k: page units per device step
    float lastWidth = 0;
};
extern Text3State TX3STATE;
void PLT_tx3_ResetState();

// Page units per inch, colour fraction factor, degrees per radian.
inline constexpr double kTx3PageUnits = 72.0;
inline constexpr double kTx3ColourFactor = 1.0 / 99.0;
inline constexpr double kTx3Degrees = 57.29577951308232;
inline constexpr float kTx3FullTurn = 6.28318f;

int PLT_drv_InstallText3(OutputDevice* device);
int PLT_tx3_Begin(OutputDevice* device);
int PLT_tx3_End(OutputDevice* device);
int PLT_tx3_Arc(OutputDevice* device, float* arc, int flag);
int PLT_tx3_DevicePolyline(OutputDevice* device, int n, const float* points);
int PLT_tx3_FillArea(OutputDevice* device, int n, const float* points);
int PLT_tx3_DrawRaster(OutputDevice* device, const float* corner, int width, int height, const float* size,
                       const int* format, const std::uint8_t* cells);
// The image's cells as runs of at most 256 equal values over all rows, four
// hexadecimal digits each (count - 1, value), in lines of 72 digits.
std::string PLT_tx3_Runs(const std::vector<std::uint8_t>& cells);
