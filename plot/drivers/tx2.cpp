// plot/drivers/tx2.cpp — text plotter language 2.
#include "plot/drivers/tx2.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// Writes a plot as a page command, a colour table and then pen and width changes, without
// coordinates. Begin opens the output but writes nothing to it; each drawing method first calls
// Header, which writes the page and colours once per plot. Polylines and native fills then go
// through PenAndWidth, which writes only what changed since the last call. Work the device can't
// do natively is passed to the default routines. The shared state holds the header flag and the
// last width, and End clears the flag for the next plot.
Text2State TX2STATE;

namespace {

constexpr const char* kDescription = "Plot stream2";
static_assert(sizeof "Plot stream2" - 1 == 12);
constexpr const char* kOutputBase = "kvplot";
constexpr const char* kExtension = ".pl2";
constexpr const char* kPage = "PAGE %u %u\n";
constexpr const char* kColours = "COLOURS\n";
constexpr const char* kColour = "C %d %d %d\n";
constexpr const char* kPen1 = "PEN %d\n";
constexpr const char* kPen2 = "SELECT %d\n";
constexpr const char* kDefaultWidth = "WD %d\n";
constexpr const char* kWidth = "W %u\n";

// Scales 0..99 to 0..255: 50 gives 128 and 99 gives 255. Larger values are capped at 255.
int component(std::uint8_t c) { return std::min(255, c * 255 / 99); }

// Drops the fraction and keeps the low sixteen bits, so 70000 becomes 4464. The step through 32
// bits matters, since converting a float straight to a type too small for it is undefined.
unsigned sixteenBits(float v) { return static_cast<std::uint16_t>(static_cast<std::int32_t>(v)); }

}  // namespace

void PLT_tx2_ResetState() { TX2STATE = Text2State{}; }

int PLT_drv_InstallText2(OutputDevice* device) {
    if (!device) return -1;
    // Begin sets the device again, so a plot uses the one it was begun with.
    TX2STATE.device = device;
    device->methods.begin = PLT_tx2_Begin;
    device->methods.end = PLT_tx2_End;
    device->methods.arc = PLT_tx2_Arc;
    device->methods.devicePolyline = PLT_tx2_DevicePolyline;
    device->methods.fillArea = PLT_tx2_FillArea;
    device->methods.rasterImage = PLT_tx2_DrawRaster;
    return 0;
}

int PLT_tx2_Begin(OutputDevice* d) {
    if (!d) return -1;
    TX2STATE.device = d;
    TX2STATE.headerWritten = false;
    TX2STATE.lastWidth = static_cast<float>(d->lastWidth);
    std::snprintf(d->driverName, sizeof d->driverName, "%s", kDescription);
    PLT_out_OpenFile(d, kOutputBase, "wb", kExtension);
    PLT_out_ResetDeviceState(d);
    return d->output ? 0 : -1;  // no output: the plot has failed
}

int PLT_tx2_Header(OutputDevice* d) {
    if (!d) return -1;
    // Without an output the flag stays false, so the header is still due once there is one.
    if (TX2STATE.headerWritten || !d->output) return 0;
    PLT_out_Printf(d, d->output, kPage, sixteenBits(d->paperWidth * d->deviceScale),
                   sixteenBits(d->paperHeight * d->deviceScale));
    PLT_out_Printf(d, d->output, "%s", kColours);
    // Colour i comes from entry i - 1, and at most 256 are written.
    for (int i = 1; i <= std::min(d->colourCount, 256); ++i) {
        const ColourEntry& c = d->colourTable[static_cast<std::size_t>(i - 1)];
        PLT_out_Printf(d, d->output, kColour, component(c.red), component(c.green), component(c.blue));
    }
    TX2STATE.headerWritten = true;
    return 0;
}

int PLT_tx2_PenAndWidth(OutputDevice* d) {
    if (!d) return -1;
    if (!d->output) return 0;
    if (d->currentPen != d->lastColour) {
        PLT_out_Printf(d, d->output, kPen1, d->currentPen);
        PLT_out_Printf(d, d->output, kPen2, d->currentPen);
        d->lastColour = d->currentPen;
    }
    // Compared with the float kept in the state, because the device's own lastWidth is an integer
    // and would turn 0.25 into 0.
    if (d->currentWidth != TX2STATE.lastWidth) {
        // A width of 0 or less asks for the default width of the current pen; 0.25 is written as
        // "W 250".
        if (d->currentWidth <= 0) PLT_out_Printf(d, d->output, kDefaultWidth, d->currentPen);
        else PLT_out_Printf(d, d->output, kWidth, sixteenBits(d->currentWidth * kTx2WidthFactor));
        TX2STATE.lastWidth = d->currentWidth;
        d->lastWidth = static_cast<std::int32_t>(d->currentWidth);
    }
    return 0;
}

int PLT_tx2_DevicePolyline(OutputDevice* d, int, const float*) {
    if (!d) return -1;
    PLT_tx2_Header(d);
    return PLT_tx2_PenAndWidth(d);
}

int PLT_tx2_FillArea(OutputDevice* d, int n, const float* points) {
    if (!d) return -1;
    PLT_tx2_Header(d);
    // Large areas and devices without native fill take the default routine, which gets the points
    // unclipped.
    if (n >= 2048 || !d->nativeFill) return PLT_def_FillArea(d, n, points);
    if (n <= 0 || !points) return 0;
    std::vector<float> copy;
    std::vector<int> counts;
    // An area clipped away completely changes neither pen nor width.
    if (PLT_drv_ClipArea(d, n, points, copy, counts) < 1) return 0;
    return PLT_tx2_PenAndWidth(d);
}

int PLT_tx2_DrawRaster(OutputDevice* d, const float* corner, int width, int height, const float* size,
                       const int* format, const std::uint8_t* cells) {
    if (!d) return -1;
    PLT_tx2_Header(d);
    if (!d->nativeRaster) return PLT_def_RasterImage(d, corner, width, height, size, format, cells);
    PreparedRaster r;
    PLT_out_PrepareRaster(d, corner, width, height, size, format, cells, r);
    return 0;
}

int PLT_tx2_Arc(OutputDevice* d, float* arc, int flag) {
    if (!d) return -1;
    PLT_tx2_Header(d);
    if (d->nativeArcs) return 0;
    return PLT_def_Arc(d, arc, flag);
}

int PLT_tx2_End(OutputDevice* d) {
    if (!d) return -1;
    // Otherwise a later plot would be taken to have its page command and colours already.
    TX2STATE.headerWritten = false;
    // The output is closed here: left open it would be lost with the device.
    if (d->output) PLT_out_CloseFile(d, d->output);
    d->output = nullptr;
    PLT_out_RunPostCommand(d);
    return 0;
}
