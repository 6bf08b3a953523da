// plot/drivers/gdi.h — the system printer and clipboard picture driver: a
// plot drawn through the printer and picture layer (platform/gdi.h) on a
// printer chosen in the print dialog, or into a picture put on the
// clipboard. The plot job drives it through the control method: open,
// progress text, finish, and the page measure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi.h"
#include "plot/drivers/pend.h"

// The control method's request (GdiJobRequest) and the variant code of
// clipboard pictures (kGdiMetafileVariant) are the device's (plot/dev.h):
// the plot job names them too.

namespace gdikind {
inline constexpr std::uint8_t printer = 1;
inline constexpr std::uint8_t metafile = 4;
}  // namespace gdikind

struct GdiOutputState {
    GdiHandle owner = 0;
    GdiHandle instance = 0;
    std::int32_t applicationValue = 0;
    GdiHandle cancelDialog = 0;
    std::int32_t abortFlag = 0;
    GdiHandle dc = 0;
    std::uint8_t kind = 0;
    std::int32_t technology = 0;
    std::int32_t status = 1;           // last spooler result
    float horzSize = 0, vertSize = 0;  // millimetres
    float horzRes = 0, vertRes = 0;    // pixels
    std::int32_t penCount = 0;
    std::uint8_t banding = 0;
    GdiHandle pen = 0, brush = 0;
    GdiHandle stockPen = 0, stockBrush = 0;
    std::uint8_t jobStarted = 0;
    GdiPrintSetup* setup = nullptr;
    std::int32_t copies = 1;
    // Of this layer: the device of the page, the clipboard's file (the
    // device's output name), whether the line pen is the one selected, and
    // the last width drawn.
    OutputDevice* device = nullptr;
    std::string clipboardFile;
    bool linePenSelected = false;
    float lastWidth = 0;
};
extern std::unique_ptr<GdiOutputState> GDISTATE;
// The driver's own print set-up record, kept between jobs.
extern GdiPrintSetup GDISETUP;
void PLT_gdi_ResetState();

// Item of the cancel dialog that shows the progress text.
inline constexpr int kGdiProgressItem = 1400;
// The points of one polyline call, and the largest area drawn natively.
inline constexpr int kGdiPolylinePiece = 100;
inline constexpr int kGdiPolygonLimit = 200;

int PLT_gdi_Install(OutputDevice* device);
int PLT_gdi_Control(OutputDevice* device, int subcommand, void* data);
int PLT_gdi_BeginPage(OutputDevice* device);
int PLT_gdi_EndPage(OutputDevice* device);
int PLT_gdi_DrawArc(OutputDevice* device, float* arc, int full);
int PLT_gdi_DevicePolyline(OutputDevice* device, int n, const float* points);
int PLT_gdi_FillArea(OutputDevice* device, int n, const float* points);
int PLT_gdi_DrawRaster(OutputDevice* device, const float* corner, int width, int height, const float* size,
                       const int* format, const std::uint8_t* pixels);

int PLT_gdi_Open(int mode, GdiHandle owner, std::int32_t applicationValue);
GdiHandle PLT_gdi_CreatePrinterDC(const GdiPrintSetup& setup);
int PLT_gdi_StartJob();
int PLT_gdi_CancelDialogProc(GdiHandle dialog, int message);
int PLT_gdi_AbortProc(GdiHandle dc, int code);
int PLT_gdi_PenColour(const OutputDevice* device, int pen, int& red, int& green, int& blue, int* background);
int PLT_gdi_DrawPolyline(OutputDevice* device, int n, const float* points);
int PLT_gdi_DrawPolygon(OutputDevice* device, int n, const float* points);
