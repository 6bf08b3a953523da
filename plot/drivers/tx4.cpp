// plot/drivers/tx4.cpp — text plotter language 4.
#include "plot/drivers/tx4.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// Turns a plot into text pen commands in the device's output file. The install function puts the
// other functions into the device's method slots; begin opens the file and sets the step scale,
// the drawing functions append commands, and end closes the file. Positions come in whole device
// steps from PLT_out_ToDevice or the arc geometry. The drawing functions share pen(), which notes
// in lastColour the pen sent last, so that a repeated pen costs no command.
Text4State TX4STATE;

namespace {

constexpr const char* kDescription = "Relative pen plot lang 4";
static_assert(sizeof "Relative pen plot lang 4" - 1 == 24);
constexpr const char* kOutputBase = "kvplot";
constexpr const char* kExtension = ".pl4";
constexpr const char* kStart = "IN;\n";
constexpr const char* kPen = "SP%d;";
constexpr const char* kSpeed = "VS%d;";
constexpr const char* kMove = "PA;PU%d,%d;PR;";
constexpr const char* kDraw = "PD%d,%d;";
constexpr const char* kLineEnd = "PU;\n";
constexpr const char* kAreaStart = "PA;PU%d,%d;PM0;";
constexpr const char* kAreaPoint = "PD%d,%d;";
constexpr const char* kRingStart = "PM1;PU%d,%d;";
constexpr const char* kAreaEnd = "PM2;FP;PU;\n";
constexpr const char* kCircle = "PA;PU%d,%d;CI%d;\n";
constexpr const char* kArc = "PA;PU%d,%d;PD;AA%d,%d,%d;PU;\n";
constexpr const char* kEnd = "SP0;\n";

// The pen command on a change of pen; polylines also send the pen's speed.
void pen(OutputDevice* d, bool speed) {
    if (d->currentPen == d->lastColour) return;
    PLT_out_Printf(d, d->output, kPen, d->currentPen);
    d->lastColour = d->currentPen;
    // The pens table counts from 0, so pen 1 reads entry 0. A pen outside 1 to 256 is still
    // selected, but has no entry to take a speed from.
    if (!speed || d->currentPen < 1 || d->currentPen > 256) return;
    const int v = static_cast<int>(d->pens[static_cast<std::size_t>(d->currentPen - 1)].p2 * kTx4SpeedFactor);
    // The speed is p2 cut to a whole number: 0.6 becomes 0 and sends nothing, 45 is held to VS32.
    if (v != 0) PLT_out_Printf(d, d->output, kSpeed, std::clamp(v, 1, 32));
}

}  // namespace

int PLT_drv_InstallText4(OutputDevice* device) {
    if (!device) return -1;
    TX4STATE.device = device;
    device->methods.begin = PLT_tx4_Begin;
    device->methods.end = PLT_tx4_End;
    device->methods.arc = PLT_tx4_Arc;
    device->methods.devicePolyline = PLT_tx4_DevicePolyline;
    device->methods.fillArea = PLT_tx4_FillArea;
    return 0;
}

int PLT_tx4_Begin(OutputDevice* d) {
    if (!d) return -1;
    TX4STATE.device = d;
    std::snprintf(d->driverName, sizeof d->driverName, "%s", kDescription);
    PLT_out_OpenFile(d, kOutputBase, "wb", kExtension);
    // Steps per plot unit: a unitFactor of 2.54 gives 400 / 2.54, about 157.48. A factor of 0 or
    // less takes 400 as it is, which avoids the division.
    d->secondUnitFactor = d->unitFactor > 0 ? kTx4Steps / d->unitFactor : kTx4Steps;
    PLT_out_ResetDeviceState(d);
    if (!d->output) return -1;  // no output: the plot has failed
    PLT_out_Printf(d, d->output, "%s", kStart);
    return 0;
}

int PLT_tx4_DevicePolyline(OutputDevice* d, int n, const float* points) {
    if (!d) return -1;
    if (!d->output || n <= 0 || !points) return 0;
    pen(d, true);
    int px = PLT_out_ToDevice(d, 0, points[0], points[1]);
    int py = PLT_out_ToDevice(d, 1, points[0], points[1]);
    PLT_out_Printf(d, d->output, kMove, px, py);
    for (int i = 1; i < n; ++i) {
        const int x = PLT_out_ToDevice(d, 0, points[2 * i], points[2 * i + 1]);
        const int y = PLT_out_ToDevice(d, 1, points[2 * i], points[2 * i + 1]);
        // The draws are differences of positions already rounded to steps, so rounding errors do
        // not add up along the line. Positions 100, 250, 251 give draws of 150 and 1.
        PLT_out_Printf(d, d->output, kDraw, x - px, y - py);
        px = x;
        py = y;
    }
    PLT_out_Printf(d, d->output, "%s", kLineEnd);
    return 0;
}

int PLT_tx4_FillArea(OutputDevice* d, int n, const float* points) {
    if (!d) return -1;
    // Areas of 512 points or more, or a device without native fill, go to the default fill before
    // the output is checked.
    if (n >= 512 || !d->nativeFill) return PLT_def_FillArea(d, n, points);
    if (!d->output || n <= 0 || !points) return 0;
    std::vector<float> p;
    std::vector<int> counts;
    const int count = PLT_drv_ClipArea(d, n, points, p, counts);
    if (count < 1) return 0;
    // The counts are running ends, so the last one is the number of points in all rings together.
    const int m = counts[static_cast<std::size_t>(count - 1)];
    pen(d, false);
    PLT_out_Printf(d, d->output, kAreaStart, PLT_out_ToDevice(d, 0, p[0], p[1]), PLT_out_ToDevice(d, 1, p[0], p[1]));
    std::size_t ring = 0;
    bool ringNext = false;
    for (int i = 1; i < m; ++i) {
        const float* q = p.data() + 2 * i;
        const int x = PLT_out_ToDevice(d, 0, q[0], q[1]);
        const int y = PLT_out_ToDevice(d, 1, q[0], q[1]);
        if (ringNext) {
            PLT_out_Printf(d, d->output, kRingStart, x, y);
            ring = static_cast<std::size_t>(i);
            ringNext = false;
        } else {
            PLT_out_Printf(d, d->output, kAreaPoint, x, y);
            // A point equal to its ring's first point closes the ring; the next point then opens
            // another with PM1. At least two more points must follow: with 8 points and a ring
            // closed at index 4, three remain and index 5 starts a ring.
            ringNext = q[0] == p[2 * ring] && q[1] == p[2 * ring + 1] && m - 1 - i >= 2;
        }
    }
    PLT_out_Printf(d, d->output, "%s", kAreaEnd);
    return 0;
}

int PLT_tx4_Arc(OutputDevice* d, float* arc, int flag) {
    if (!d) return -1;
    float g[12] = {}, work[12] = {};
    if (PLT_def_ArcGeometry(d, arc, flag, 1, g, work) != 0) return 0;
    if (!d->output) return 0;
    pen(d, false);
    // The geometry holds the centre in g[0] and g[1], the radius in g[2], the start and end angles
    // in g[3] and g[4] and the start point in g[5] and g[6]. The sweep is cut to whole degrees: 1
    // radian becomes 57.
    if (flag == 0)
        PLT_out_Printf(d, d->output, kCircle, static_cast<int>(g[0]), static_cast<int>(g[1]), static_cast<int>(g[2]));
    else
        PLT_out_Printf(d, d->output, kArc, static_cast<int>(g[5]), static_cast<int>(g[6]), static_cast<int>(g[0]),
                       static_cast<int>(g[1]), static_cast<int>((g[4] - g[3]) * kTx4Degrees));
    return 0;
}

int PLT_tx4_End(OutputDevice* d) {
    if (!d) return -1;
    if (d->output) {
        PLT_out_Printf(d, d->output, "%s", kEnd);
        PLT_out_CloseFile(d, d->output);
        // Cleared so that a second end writes nothing more. The file is closed before the post
        // command runs, which happens even without an output.
        d->output = nullptr;
    }
    PLT_out_RunPostCommand(d);
    return 0;
}
