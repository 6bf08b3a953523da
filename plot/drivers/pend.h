// plot/drivers/pend.h — the parts of the output device and of the plot output
// services that the drivers use, declared here until the device core of plot/
// provides them. Field and function names are the device core's; only the
// fields the drivers read or write are present. This file goes when the
// device core lands.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct OutputDevice;

// One colour: red, green, blue 0..99 and a flag byte.
struct ColourEntry {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t flag;
};

// The fourteen driver method slots; every method gets the device first.
struct DeviceMethods {
    int (*control)(OutputDevice*, int, void*);
    int (*begin)(OutputDevice*);
    int (*end)(OutputDevice*);
    int (*setColour)(OutputDevice*, int, int, int, int);
    int (*selectPen)(OutputDevice*, int);
    int (*setLineWidth)(OutputDevice*, float*, int);
    int (*setClipBox)(OutputDevice*, float*);
    int (*arc)(OutputDevice*, void*, int);
    int (*reserved)(OutputDevice*);
    int (*polyline)(OutputDevice*, int, float*);
    int (*devicePolyline)(OutputDevice*, int, float*);
    int (*fillArea)(OutputDevice*, int, float*);
    int (*rasterImage)(OutputDevice*, float*, float, float, int*, int*, std::uint8_t*);
    int (*fillBox)(OutputDevice*, float*);
};

struct OutputDevice {
    std::int32_t deviceKind = 1;
    std::int32_t orientation = 0;
    std::int32_t colourCount = 0;
    ColourEntry colourTable[256] = {};
    std::int32_t colourCountDefined = 256;
    std::int32_t tiffCompression = 0;
    std::int32_t rasterSwitch = 0;
    DeviceMethods methods = {};
    float deviceScale = 0;
    std::string deviceType;
    std::string variant;
    float unitFactor = 1.0f;
    float secondUnitFactor = 200.0f;
    float lineWidth = 0.01181f;
    float paperWidth = 8.5f;
    float paperHeight = 11.0f;
    std::string postCommand;
    char driverName[36] = {};
    std::FILE* output = nullptr;
    std::string outputFileName;
    float currentWidth = 0;
    std::int32_t currentPen = 0;
    ColourEntry background = {};
    std::int32_t lastColour = 0;
    std::int32_t lastWidth = 0;
    float xFactor = 0, yFactor = 0;
    float xOffset = 0, yOffset = 0;
    float areaWidth = 0, areaHeight = 0;
    std::int32_t clipping = 1;
    std::int32_t driverState[2] = {};
    float clipWindow[4] = {};
    float resolutionFactor = 1.0f;
    std::int32_t mediaCode = 0;
    std::int32_t rasterCount = 1;
    int (*abortPoll)(int) = nullptr;
    std::int32_t nativeFill = 0;
    std::int32_t nativeRaster = 0;
    std::string outputDirectory;
    std::int32_t rasterSwitch2 = 0;
    std::int32_t closeDelay = 0;
};

// Plot messages as the device core prints them; the numbers are kept in
// PLTMSGLOG (for the tests, bounded) and the line goes to the status window.
extern std::vector<int> PLTMSGLOG;
int PLT_msg_Print(int number, const char* text);

std::FILE* PLT_out_OpenStream(OutputDevice* device, const char* name, const char* mode);
int PLT_out_CloseFile(OutputDevice* device, std::FILE* stream);
int PLT_out_WriteBlock(OutputDevice* device, const void* data, std::size_t size,
                       std::size_t count, std::FILE* stream);
int PLT_out_WriteByte(OutputDevice* device, int byte, std::FILE* stream);
int PLT_out_RunPostCommand(OutputDevice* device);
int PLT_out_ResetDeviceState(OutputDevice* device);
int PLT_out_OpenFile(OutputDevice* device, const char* base, const char* mode,
                     const char* extension);
int PLT_out_ToDevice(OutputDevice* device, int axis, float x, float y);
int PLT_out_Printf(OutputDevice* device, std::FILE* stream, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int PLT_def_Arc(OutputDevice* device, void* arc, int flag);

// Default methods the drivers fall back on, and the services they use for
// areas, images and arcs (least behaviour until the device core lands).
int PLT_def_FillArea(OutputDevice* device, int n, float* points);
int PLT_def_RasterImage(OutputDevice* device, float* corner, float width, float height,
                        int* size, int* format, std::uint8_t* pixels);
// Polygon clipping in place: count polygons, counts[i] the running point
// total. The stand-in keeps the polygon as it is.
int PLT_out_ClipPolygon(OutputDevice* device, int* count, int* counts, float* points);
// Arc geometry in device units: out holds nine values, centre x, y, radius,
// then the start, middle and end points. 0 when the driver is to draw the arc.
int PLT_def_ArcGeometry(OutputDevice* device, void* arc, int flag, int draw, float* out);
