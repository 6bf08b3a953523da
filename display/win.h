// display/win.h — the graphics window: where drawing goes, the device's
// pixel geometry, the world extents that clipping keeps to, the device colour
// count, and the session's graphics start.
#pragma once

#include <cstdint>

// 0 while drawing goes to the screen, 1 while it goes to the plot device (set
// by plotting, cleared when the graphics window opens). Nothing is shown on
// the message lines while it is 1.
extern std::int32_t DisplayTarget;

struct WindowGeometry {
    std::int32_t width = 0, height = 0;        // window pixels
    float scaleX = 0, scaleY = 0;              // device pixels per drawing length unit (inch)
    float pixelX = 0, pixelY = 0;              // window pixels / (device scale x factor)
    float world[4] = {-9000, -9000, 9000, 9000};  // x min, y min, x max, y max
    std::int16_t deviceColours = 256;
    std::uint8_t physicalDone = 0;             // the physical-size step ran
};
extern WindowGeometry WINGEOM;
void DSP_win_Reset();

std::int16_t DSP_win_Open();
void DSP_win_ReadGeometry();
void DSP_win_DrawSymbol();
int DSP_win_DeviceColours();
// The graphics start of a session; status 0.
void DSP_win_StartGraphics(std::int16_t& status);
// Drawing-unit lengths of the world per device pixel of the graphics window
// (1 when the layer cannot say): turns device sizes into world sizes.
double DSP_win_WorldPerPixel();

// --- The device frame of fills, grids and images ---------------------------------
// Hatching, span fills, grid markers and raster images are computed in whole
// device units. On the screen a device unit is a pixel of the screen (origin
// top left, y down); on the plot device it is a thousandth of an inch of the
// drawing (the plot output scales it as it scales every primitive).
struct DeviceFrame {
    // device = (m0 x + m2 y + m4, m1 x + m3 y + m5) for a point (x, y) of the
    // picture being drawn (a group instance's placement included); inv the
    // way back.
    double m[6] = {1, 0, 0, 1, 0, 0};
    double inv[6] = {1, 0, 0, 1, 0, 0};
    // device -> the drawing (the window's world), a group instance's picture
    // transform not undone: where the plot device's raster bands are placed.
    double drawing[6] = {1, 0, 0, 1, 0, 0};
    double clip[4] = {-1e9, -1e9, 1e9, 1e9};  // device box the output may reach: x min, y min, x max, y max
    double perInch = 96;            // device units per inch of the device
    double perWorld = 1;            // device units per world unit (the square root of |det m|)
    std::int32_t plot = 0;          // 1 on the plot device
    std::int32_t valid = 0;         // 0 when the layer could not say where the picture lies
};
inline constexpr double kPlotDeviceUnitsPerInch = 1000;
// The frame of the current target, the current window and picture.
DeviceFrame DSP_win_DeviceFrame();
// The inverse of an affine {a, b, c, d, e, f}; false when it is singular.
bool DSP_win_InvertFrame(const double m[6], double inv[6]);
inline void DSP_win_Apply(const double m[6], double x, double y, double& ox, double& oy) {
    ox = m[0] * x + m[2] * y + m[4];
    oy = m[1] * x + m[3] * y + m[5];
}
