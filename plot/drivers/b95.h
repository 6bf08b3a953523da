// plot/drivers/b95.h — the base-95 plotter stream: printable characters only,
// numbers as base-95 digits (codes 32..126), every move relative to the pen
// position the stream has reached, records of at most 114 characters framed
// by start and end texts.
#pragma once

#include <cstdint>
#include <string>

#include "plot/drivers/pend.h"

struct Base95StreamState {
    OutputDevice* device = nullptr;
    std::int32_t recordLength = 0;
    std::int32_t penX = 0, penY = 0;  // device units
    char command = '"';
    bool penTable = false;
};
extern Base95StreamState B95STATE;
void PLT_b95_ResetState();

inline constexpr std::int32_t kB95RecordLimit = 114;

int PLT_drv_InstallBase95(OutputDevice* device);
int PLT_b95_Begin(OutputDevice* device);
int PLT_b95_End(OutputDevice* device);
int PLT_b95_WriteArc(OutputDevice* device, float* arc, int full);
int PLT_b95_DevicePolyline(OutputDevice* device, int n, const float* points);
int PLT_b95_FillArea(OutputDevice* device, int n, const float* points);

void PLT_b95_StartRecord();
void PLT_b95_EndRecord();
void PLT_b95_PutText(const std::string& text);
// Significant digit count of v (0..32767); d receives d0, d1, d2.
int PLT_b95_Digits(std::int32_t v, std::uint8_t d[3]);
// The step text towards target from the pen position; repeat is how many
// times it is written. Advances the pen position.
int PLT_b95_EncodeStep(const std::int32_t target[2], std::string& text, std::int32_t& repeat);
// units 0: plot units; otherwise device units.
void PLT_b95_MoveTo(int units, const float point[2]);
void PLT_b95_CommandMove(int units, char letter, const float point[2]);
void PLT_b95_SelectPen(OutputDevice* device, std::int32_t pen);
void PLT_b95_SelectFill(OutputDevice* device, std::int32_t value);
int PLT_b95_WritePolyline(OutputDevice* device, int n, const float* points);
// Arc in device units: centre x, y, radius, start, middle and end points.
int PLT_b95_WriteArcPoints(OutputDevice* device, int full, const float* g);
