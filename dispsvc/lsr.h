// dispsvc/lsr.h — the device layer: the only part of the display service that
// talks to the display library. It keeps the drawing area and attribute
// packet, opens and closes canvases, batches segments (8192 points) and
// markers (4096) so that each batch has one colour, and maps logical colours
// 0..130 through a fixed 256-colour palette to device colours.
#pragma once

#include <cstdint>

inline constexpr int kSegmentPoints = 8192;
inline constexpr int kMarkers = 4096;

struct DeviceLayer {
    std::int32_t area;
    std::int32_t packet;          // current packet, 0 none
    std::int32_t canvas[4];       // x1, y1, x2, y2
    std::int32_t deviceColour;    // palette entry last sent, -1 none
    std::int32_t markerCount;
    std::int32_t markers[2 * kMarkers];
    std::int32_t pointColour;
    std::int32_t segmentCount;    // points held, two per segment
    std::int32_t segments[2 * kSegmentPoints];
    std::int32_t lineColour;
    std::int32_t standing, canvasPacket, savedPacket;
    std::int32_t screen[2];
    std::int32_t deviceIndex[256];   // display-library index of each palette entry
    std::int32_t logical[131];       // palette entry of each logical colour
    std::int32_t rasterSize[2];
    std::uint8_t* rasterPixels;
};

extern DeviceLayer DEVLAYER;
void SSR_lsr_Reset();

// The colour of palette entry k.
void SSR_lsr_PaletteRGB(int k, std::int32_t rgb[3]);

extern "C" {
int SSR_lsr_SystemInitialize(void);
int SSR_lsr_SystemExit(void);
int SSR_lsr_PacketInitialize(void);
int SSR_lsr_SetAttributePacket(int packet);
int SSR_lsr_QueryAttributePacket(void);
int SSR_lsr_SetDrawingArea(int area);
int SSR_lsr_QueryDrawingArea(void);
int SSR_lsr_SetCurrentWindow(int nameId, int subId);
int SSR_lsr_OpenDrawingCanvas(void);
int SSR_lsr_CloseDrawingCanvas(void);
// kind, {w, h, flag, r, g, b} (kind 3: {x, y, w, h}), file name for file canvases.
int SSR_lsr_OpenCanvas(int kind, const std::int32_t record[6], const char* fileName);
int SSR_lsr_CloseCanvas(void);
int SSR_lsr_OpenRasterCanvas(const std::int32_t size[2], std::uint8_t* pixels);
int SSR_lsr_CloseRasterCanvas(void);
int SSR_lsr_ClearDrawingWindow(void);
int SSR_lsr_DrawLine(const std::int32_t p1[2], const std::int32_t p2[2]);
int SSR_lsr_DrawPoint(const std::int32_t p[2]);
int SSR_lsr_FlushLine(void);
int SSR_lsr_FlushPoint(void);
int SSR_lsr_DrawCircle(int x, int y, int r, double start, double end);
int SSR_lsr_DrawRectangle(int x, int y, int w, int h);
int SSR_lsr_DrawText(const std::int32_t position[3], const char* text);
int SSR_lsr_DrawImage(const std::int32_t rect[4], const std::uint8_t* pixels);
int SSR_lsr_GetImage(int ignored, std::uint8_t* pixels);
int SSR_lsr_MakeExpose(void);
int SSR_lsr_InitialColor(void);
int SSR_lsr_SetAbsColor(int entry);
int SSR_lsr_SetColor(int logical);
int SSR_lsr_SetLineColor(int logical);
int SSR_lsr_SetPointColor(int logical);
int SSR_lsr_SetRGBValue(int logical, const std::int32_t rgb[3]);
int SSR_lsr_SetDrawMode(int mode);
int SSR_lsr_QueryDirectColor(const std::int32_t rgb[3]);
int SSR_lsr_QueryDirectRGB(int entry, std::int32_t rgb[3]);
int SSR_lsr_QueryRGBValue(int index, std::int32_t rgb[3]);
int SSR_lsr_QueryPixelColor(int x, int y, std::int32_t rgba[4]);
int SSR_lsr_QueryStringSize(const char* text, double size[2]);
double SSR_lsr_QueryMMPixel(int window);
int SSR_lsr_QueryScreenSize(std::int32_t out[2]);
}
