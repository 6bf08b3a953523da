// platform/uidsp.h — the drawing half of the outside display library: attribute
// packets, canvases on drawing areas, batched segments and markers, arcs,
// rectangles, texts and images, colours of a 256-colour device. It draws into
// Cairo image surfaces: one for each drawing area (its window's picture) and
// one for each display or file canvas packet; a file canvas is written as a
// PNG file when it closes (through a temporary renamed over the name), and
// pixels are read back from the surfaces. Each call is also logged as one
// line (`segments 2 10 20 30 20 40 50 60 50`, `color 17`, ...) or, with
// logging off, only counted. A canvas opens on any drawing area of 0 or
// more. One instance serves the process (see platform/uifrm.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct UiCanvas { std::int32_t x, y; std::uint16_t w, h; };
// The parameter records of display canvas (kind 5) and file canvas (kind 6)
// packets: the colour bytes count only when the flag byte is set.
struct UiDisplayCanvasParms {
    std::int32_t subKind, zero, w, h;
    std::uint8_t flag, r, g, b;
};
struct UiFileCanvasParms {
    std::int32_t subKind;
    char name[256];
    std::int32_t w, h;
    std::uint8_t flag, r, g, b;
};
struct UiImage { std::int32_t w, h, bits; const std::uint8_t* pixels; };

// What the layer has been asked (tests and benchmarks).
struct UiDspCounts {
    long calls = 0;         // every call
    long segmentCalls = 0;  // UI_uidsp_DrawDSSegments calls
    long segments = 0;      // segments in them
    long markers = 0;
    long colours = 0;       // UI_uidsp_SetColor calls
};

void UI_dsp_Reset();
void UI_dsp_SetLogging(bool on);
const std::vector<std::string>& UI_dsp_Log();
void UI_dsp_ClearLog();
const UiDspCounts& UI_dsp_Counts();
// The size of the canvas of a drawing area (640 x 480 until set); an area
// marked failing refuses to open a canvas.
void UI_dsp_SetArea(int area, int w, int h, bool opens = true);
// Device information of a window: five values (pixels, mm, ...).
void UI_dsp_SetDeviceInfo(const std::int32_t v[5]);
// The RGB of a pixel of a drawing area's picture: 0, or -1 outside it.
int UI_dsp_AreaPixel(int area, int x, int y, std::int32_t rgb[3]);
// Writes a drawing area's picture as a PNG file: 0, or -1.
int UI_dsp_WriteAreaPng(int area, const char* path);

extern "C" {
// Packet kinds 1 standing, 3 raster, 5 display canvas, 6 file canvas; the
// parameters are the kind's record. A packet id (> 0), or 0 when refused.
int UI_uidsp_CreateAttributePacketEx(int kind, const void* parameters);
int UI_uidsp_DestroyAttributePacket(int packet);
int UI_uidsp_OpenDrawingCanvas(int area, int packet, UiCanvas* canvas);
int UI_uidsp_CloseDrawingCanvas(int area, int packet);
int UI_uidsp_Synchronize(int area);
int UI_uidsp_UpdateControl(int area, int packet, int flag);
int UI_uidsp_ForceUpdate(int area);
int UI_uidsp_SetAdaptiveRGBValue(int packet, int r, int g, int b);
int UI_uidsp_GetRGBValue(int index, std::int32_t rgb[3]);
int UI_uidsp_SetColor(int packet, int index);
int UI_uidsp_SetBackgroundColor(int packet, int index);
int UI_uidsp_SetMarkerSize(int packet, int size);
int UI_uidsp_SetLineWidth(int packet, int width);
int UI_uidsp_SetDrawingMode(int packet, int xorMode);
int UI_uidsp_DrawDSSegments(int area, int packet, int count, const std::int32_t* points);
int UI_uidsp_DrawDSPolymarker(int area, int packet, int count, const std::int32_t* points);
int UI_uidsp_DrawDSCircularArc(int area, int packet, int x, int y, int r, double a0, double a1);
int UI_uidsp_DrawDSRectangle(int area, int packet, int x, int y, int w, int h);
int UI_uidsp_DrawDSText(int area, int packet, int x, int y, const char* text, int length);
int UI_uidsp_DrawDSImage(int area, int packet, const UiCanvas* where, const UiImage* image);
int UI_uidsp_GetDSPixel(int area, int x, int y, std::int32_t rgba[4]);
int UI_uidsp_GetTextExtent(int packet, const char* text, std::uint16_t* w, std::uint16_t* h);
int UI_uidsp_GetDeviceInfo(int window, std::int32_t values[5]);
void* UI_uidsp_Instance(void);
}
