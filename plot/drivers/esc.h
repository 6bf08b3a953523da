// plot/drivers/esc.h — the escape-sequence print job: a plot wrapped in a
// job header with a job name and a page set-up, pen colours sent once per
// plot, and polylines, areas and raster images in encoded numbers (PE:
// 7-bit base-32 digits, least significant first, the sign in the low bit).
#pragma once

#include <cstdint>
#include <string>

#include "plot/drivers/pend.h"

struct EscJobState {
    OutputDevice* device = nullptr;
    bool pensSent = false;  // per plot
    bool jobHeader = false; // the plot opened a job of the printer's job language
    std::int32_t number = 0;  // the encoder's working number
    float lastWidth = 0;      // the last width written
};
extern EscJobState ESCSTATE;
void PLT_esc_ResetState();

// Pen width factor (inches to millimetres), sweep factor (radians to
// degrees) and the row offset factor of raster runs (a run is drawn along
// the middle of its cell row).
inline constexpr double kEscWidthFactor = 25.4;
inline constexpr double kEscSweepFactor = 57.29577951308232;
inline constexpr double kEscRowOffset = -0.5;

int PLT_drv_InstallEscStream(OutputDevice* device);
int PLT_esc_Begin(OutputDevice* device);
int PLT_esc_End(OutputDevice* device);
int PLT_esc_Arc(OutputDevice* device, float* arc, int flag);
int PLT_esc_DevicePolyline(OutputDevice* device, int n, const float* points);
int PLT_esc_FillArea(OutputDevice* device, int n, const float* points);
int PLT_esc_DrawRaster(OutputDevice* device, const float* corner, int width, int height, const float* size,
                       const int* format, const std::uint8_t* cells);
int PLT_esc_WritePolyline(OutputDevice* device, int n, const float* points);
int PLT_esc_WriteArea(OutputDevice* device, int n, const float* points);
int PLT_esc_SendPens(OutputDevice* device);

// The encoded form of n.
std::string PLT_esc_Encode(std::int32_t n);
// The job name: the drawing identification after its first 12 characters
// (or the output name without a job), every character but letters and
// digits made '_'.
std::string PLT_esc_JobName(const OutputDevice* device);
