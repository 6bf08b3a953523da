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
