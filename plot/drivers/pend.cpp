// plot/drivers/pend.cpp — the least behaviour of the device core's output
// services that the drivers need: files only (no ports, no control strings),
// numbered output names, plot messages as status-window lines.
#include "plot/drivers/pend.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <algorithm>
#include <cmath>
#include <string>

#include "defaults/status.h"

std::vector<int> PLTMSGLOG;

int PLT_msg_Print(int number, const char* text) {
    if (PLTMSGLOG.size() < 1000) PLTMSGLOG.push_back(number);
    kvdtrdv_status_printf("plot message %d: %s", number, text ? text : "");
    return 0;
}

std::FILE* PLT_out_OpenStream(OutputDevice*, const char* name, const char* mode) {
    if (!name || !mode) return nullptr;
    return std::fopen(name, mode);
}

int PLT_out_CloseFile(OutputDevice* device, std::FILE* stream) {
    if (!stream) return 0;
    const int r = std::fclose(stream);
    if (r != 0 && device) PLT_msg_Print(1, device->outputFileName.c_str());
    return r;
}

int PLT_out_WriteBlock(OutputDevice*, const void* data, std::size_t size, std::size_t count,
                       std::FILE* stream) {
    if (!stream) return -1;
    std::fwrite(data, size, count, stream);
    return static_cast<int>(size * count);
}

int PLT_out_WriteByte(OutputDevice*, int byte, std::FILE* stream) {
    if (!stream) return -1;
    std::fputc(byte & 0xFF, stream);
    return 1;
}

int PLT_out_RunPostCommand(OutputDevice*) { return 0; }

int PLT_out_ResetDeviceState(OutputDevice* device) {
    if (!device) return 0;
    const bool turned = device->orientation == 1 || device->orientation == 3;
    device->clipWindow[0] = 0;
    device->clipWindow[1] = 0;
    device->clipWindow[2] = turned ? device->paperHeight : device->paperWidth;
    device->clipWindow[3] = turned ? device->paperWidth : device->paperHeight;
    device->clipping = 1;
    device->deviceScale = device->unitFactor * device->secondUnitFactor * device->resolutionFactor;
    device->currentPen = 1;
    device->xFactor = 1.0f;
    device->yFactor = 1.0f;
    return 0;
}

int PLT_out_OpenFile(OutputDevice* device, const char* base, const char* mode,
                     const char* extension) {
    if (!device) return -1;
    if (device->outputFileName.empty()) {
        const std::string b = device->outputDirectory + (base ? base : "");
        const std::string ext = extension ? extension : "";
        for (int i = 0; i < 9999; ++i) {
            std::string name = b + std::to_string(i) + ext;
            struct stat st;
            if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) {
                device->outputFileName = name;
                break;
            }
        }
        if (device->outputFileName.empty()) {
            PLT_msg_Print(1001, "9999");
            device->outputFileName = b + ext;
        }
    }
    if (!mode) return 0;
    device->output = PLT_out_OpenStream(device, device->outputFileName.c_str(), mode);
    if (!device->output) {
        PLT_msg_Print(1000, device->outputFileName.c_str());
        return -1;
    }
    return 0;
}

int PLT_out_ToDevice(OutputDevice* device, int axis, float x, float y) {
    if (!device) return 0;
    const double k = device->deviceScale;
    const double fx = device->xFactor * x + device->xOffset;
    const double fy = device->yFactor * y + device->yOffset;
    double v = 0;
    switch (device->orientation) {
    case 1: v = axis == 0 ? (device->areaHeight - fy) * k : fx * k; break;
    case 2: v = axis == 0 ? (device->areaWidth - fx) * k : (device->areaHeight - fy) * k; break;
    case 3: v = axis == 0 ? fy * k : (device->areaWidth - fx) * k; break;
    default: v = axis == 0 ? fx * k : fy * k; break;
    }
    if (!std::isfinite(v) || v > 2e9 || v < -2e9) return v < 0 ? -2000000000 : 2000000000;
    return static_cast<int>(v);
}

int PLT_def_FillArea(OutputDevice* device, int, float*) { return device ? 0 : -1; }
int PLT_def_RasterImage(OutputDevice* device, float*, float, float, int*, int*, std::uint8_t*) {
    return device ? 0 : -1;
}
int PLT_out_ClipPolygon(OutputDevice* device, int* count, int* counts, float*) {
    if (!device || !count || !counts) return -1;
    return 0;
}
int PLT_def_ArcGeometry(OutputDevice*, void*, int, int, float*) { return -1; }

int PLT_out_Printf(OutputDevice*, std::FILE* stream, const char* format, ...) {
    if (!stream) return -1;
    char text[288];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) return 0;
    const std::size_t len = std::min(static_cast<std::size_t>(n), sizeof text - 1);
    std::fwrite(text, 1, len, stream);
    return static_cast<int>(len);
}

int PLT_def_Arc(OutputDevice* device, void*, int) { return device ? 0 : -1; }
