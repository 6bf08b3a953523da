// plot/drivers/tx1.h — text plotter language 1: fixed-point coordinates
// (millimetres without the decimal point) in 800-character records written
// in pieces of 255, 16 named pens in groups, a formatted header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plot/drivers/pend.h"

struct Text1State {
    std::int32_t mode = -1, penState = -1;  // last command kind
    std::int32_t recordLength = 800;
    std::int32_t penGroup = 0;
    std::int32_t formatMode = 1, secondMode = 1;
    std::int32_t lastOperation = 0;         // 3 move, 2 draw
    std::int32_t decimals = 0, maximumWidth = 0;
    std::int32_t fill = 1;
    double sumX = 0, sumY = 0;
    double lastX = 0, lastY = 0;
    bool havePoint = false;
    float scaleX = 1.0f, scaleY = 1.0f;
    char terminator = '*';
    std::string penNames[16];
    std::string record;
};
// The state record: allocated at the first begin, released at the end.
extern std::unique_ptr<Text1State> TX1STATE;
extern OutputDevice* TX1DEVICE;

// Steps per inch of the device and the coordinate factor (inches to millimetres).
inline constexpr float kTx1Steps = 1000.0f;
inline constexpr double kTx1Millimetres = 25.4;

int PLT_drv_InstallText1(OutputDevice* device);
int PLT_tx1_Begin(OutputDevice* device);
int PLT_tx1_End(OutputDevice* device);
int PLT_tx1_DevicePolyline(OutputDevice* device, int n, const float* points);
int PLT_tx1_WritePolyline(OutputDevice* device, int n, const float* points);
// 0, or -1 when the number needs more than the maximum width (mode 2: or has
// no decimal point to take out).
int PLT_tx1_FormatNumber(int mode, std::string& buffer, int decimals, double value, int& length);
void PLT_tx1_Append(const std::string& text);
void PLT_tx1_Flush();
int PLT_tx1_SelectPen(std::int32_t pen);
// Operation 3 move, 2 draw, 1 lift, negative relative; -1 when skipped or refused.
int PLT_tx1_Point(double x, double y, int operation);
