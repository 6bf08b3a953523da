// plot/drivers/cop.h — the framed plotter stream: a pen-plotter command
// language in decimal coordinates (absolute with the copies switch on,
// relative otherwise). A plot longer than the plotter's frame is written to
// a temporary file whose body is repeated behind a frame advance once for
// every further frame, then copied to the real output.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "plot/drivers/pend.h"

struct FramedStreamState {
    OutputDevice* device = nullptr;
    float steps = 0;               // s: device steps per inch
    std::int32_t frames = 0;       // N: further frames, 0 none
    float largestX = 0;            // device x, inches at the end
    long bodyStart = 0;            // output position after the set-up
    bool scaled = false;           // coordinates halved for 16-bit plotters
    bool temporary = false;        // output is the temporary file
    std::string finalName;         // the real output's name while the temporary is written
    bool finalNamed = false;
    float lastWidth = 0;           // the last width written (the device's field is whole numbers)
};
extern FramedStreamState COPSTATE;
void PLT_cop_ResetState();

// The frame length of the plotter (inches) and the factor K of the scaling.
inline constexpr float kCopFrameLength = 44.0f;
inline constexpr float kCopScaleK = 0.5f;
// Pen width factor (inches to millimetres) and the sweep factor (radians to degrees).
inline constexpr double kCopWidthFactor = 25.4;
inline constexpr double kCopSweepFactor = 57.29577951308232;

int PLT_drv_InstallCopies(OutputDevice* device);
int PLT_cop_Begin(OutputDevice* device);
int PLT_cop_End(OutputDevice* device);
int PLT_cop_Arc(OutputDevice* device, float* arc, int flag);
int PLT_cop_DevicePolyline(OutputDevice* device, int n, const float* points);
int PLT_cop_FillArea(OutputDevice* device, int n, const float* points);
int PLT_cop_WritePolyline(OutputDevice* device, int n, const float* points);
int PLT_cop_WriteArea(OutputDevice* device, int n, const float* points);
// Appends length bytes from position from to the end of the same stream, in
// pieces of at most 32767 bytes: 0, or -1 on a short read or write.
int PLT_cop_CopyBody(std::FILE* stream, long length, long from);

// The force class of a pen's p4 value: 1..8, 0 none, a negative value as it is.
int PLT_cop_ForceClass(float p4);
