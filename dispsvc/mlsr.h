// dispsvc/mlsr.h — the window exports: exposing windows of all models, one
// model, one page or one window; drawing an element into every window of a
// page; installing a page's windows as the viewports 1..4; window sizes;
// preview images; and the current model drawn into a canvas of a chosen
// kind (the clipboard, or a file canvas written as a picture).
#pragma once

#include <cstdint>

// A preview: window {x, y, angle, scale}, size, bits per pixel, a palette of
// 256 {R, G, B, 0} and width x height palette indexes.
struct PreviewRecord {
    double window[4];
    std::int32_t width, height, bits;
    std::uint8_t* palette;
    std::uint8_t* pixels;
};

int SSR_mlsr_SetPageWindows(int model, const std::int32_t page[2]);
int SSR_mlsr_SetClipboardWindows(int model, const std::int32_t page[2]);
void SSR_mlsr_ReadPalette(std::uint8_t out[256 * 4]);

extern "C" {
int SSR_mlsr_AllExpose(int mode);
int SSR_mlsr_ModelExpose(int model, int mode);
int SSR_mlsr_PageExpose(const std::int32_t page[2], int mode);
int SSR_mlsr_MakeExpose(int window, int mode);
int SSR_mlsr_DrawElement(int op, const std::int32_t h[2], const std::int32_t page[2]);
int SSR_mlsr_SetWindowInfo(int model, int viewport, int window, const double parms[4]);
int SSR_mlsr_QueryDrawingArea(void);
int SSR_mlsr_QueryWindowSize(double size[2]);
int SSR_mlsr_SetModelColormap(int model);
int SSR_mlsr_SystemInitialize(int window);
int SSR_mlsr_GetPreviewWindow(int width, int height, double parms[4]);
int SSR_mlsr_GetPreviewData(PreviewRecord record);
int SSR_mlsr_DrawPreview(int nameId, int subId, int width, int height, int ignored, const std::uint8_t* palette,
                         const std::uint8_t* pixels);
int SSR_mlsr_WriteClipboard(const double paperMin[2], const double paperMax[2], int kind, int flag,
                            const char* fileName);
}
