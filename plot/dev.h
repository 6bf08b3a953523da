// plot/dev.h — the output device: one record per plot job holding what the
// device-definition file says about a plotter or printer, the state of the
// running job and the fourteen driver method slots. A device starts with the
// default methods (plot/def.h); one driver then overwrites the slots it
// implements. All lengths are inches once a device is read; colour components
// are 0..99.
//
// While plot output runs the element display asks the current device
// (PLT_dev_Current) for its properties; without one it answers as a plain
// device. Every display call is also recorded in PLOTCALLS (bounded).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi.h"

// The recorded calls, one line each, at most kPlotCallLimit (older ones go).
inline constexpr std::size_t kPlotCallLimit = 10000;
extern std::vector<std::string> PLOTCALLS;
void PLT_trace_Record(std::string line);
void PLT_dev_Reset();

struct OutputDevice;

// Colour entry: components 0..99 and a flag byte.
struct ColourEntry {
    std::uint8_t red = 0, green = 0, blue = 0, flag = 0;
};
// Pen entry: p3, width (inches), p4, p2, as the pen statement gives them.
struct PenEntry {
    float p3 = 0, width = 0, p4 = 0, p2 = 0;
};

// The fourteen driver method slots; each returns 0 done, -1 refused.
struct DeviceMethods {
    int (*control)(OutputDevice*, int sub, void* data) = nullptr;
    int (*begin)(OutputDevice*) = nullptr;
    int (*end)(OutputDevice*) = nullptr;
    int (*setColour)(OutputDevice*, int n, int r, int g, int b) = nullptr;
    int (*selectPen)(OutputDevice*, int n) = nullptr;
    int (*setLineWidth)(OutputDevice*, const float* w, int mode) = nullptr;
    int (*setClipBox)(OutputDevice*, const float* box) = nullptr;
    int (*arc)(OutputDevice*, float* arc, int flag) = nullptr;
    int (*reserved)(OutputDevice*) = nullptr;
    int (*polyline)(OutputDevice*, int n, const float* points) = nullptr;
    int (*devicePolyline)(OutputDevice*, int n, const float* points) = nullptr;
    int (*fillArea)(OutputDevice*, int n, const float* points) = nullptr;
    int (*rasterImage)(OutputDevice*, const float* corner, int width, int height, const float* size,
                       const int* format, const std::uint8_t* pixels) = nullptr;
    int (*fillBox)(OutputDevice*, const float* box) = nullptr;
};

// The request of control subcommands 1 (open the job: all fields) and 4
// (the page measure: the first three), as the plot job hands it to a
// driver's control method.
struct GdiJobRequest {
    GdiHandle owner = 0;
    std::int32_t applicationValue = 0;
    GdiPrintSetup* setup = nullptr;  // null: the driver's own, kept between jobs
    std::int32_t copies = 1;
    std::int32_t mode = 0;           // 0 print dialog, 1 clipboard picture, 2 remembered printer
};
// The 2-character variant code of clipboard picture devices.
inline constexpr const char* kGdiMetafileVariant = "WM";

using Text = std::optional<std::string>;
using PlotCallback = int (*)();

struct OutputDevice {
    std::int32_t deviceKind = 0;          // 0 'E', 1 'P' (pen device), 2 'R', 3 'T'
    std::int32_t orientation = 0;         // quarter turns; 1 and 3 exchange width and height
    std::int32_t colourCount = 0;         // colours of the device, 1..256
    std::array<ColourEntry, 256> colourTable{};
    std::int32_t colourCountDefined = 0;  // count of the colour statement; colour for numbers outside
    std::int32_t colourKind = 0;          // 0 'D', 1 'R', 2 'M'
    std::array<ColourEntry, 256> defaultColourTable{};
    std::array<std::int32_t, 256> colourPenMap{};
    std::int32_t tiffCompression = 0;
    std::int32_t rasterSwitch = 0;
    DeviceMethods methods;
    std::int32_t widthCodeW2 = 0, widthCodeOne = 0, widthCodeW1 = 0;
    std::array<std::int32_t, 5> widthCodes5{};
    std::int32_t jobFileCleanup = 0, switchB = 0, ignoreScale = 0, switchD = 0, countD = 0;
    std::int32_t colourMode = 0;          // 0 'C', 1 'W', 2 'D'
    std::int32_t maxCopies = 0;
    float maxPlotLength = 0, maxPlotWidth = 0, penWidth = 0;
    std::array<float, 4> widths4{};
    std::array<float, 5> widths5{};
    std::array<float, 3> widths3{};
    float paperOffset = 0, paperOriginX = 0, paperOriginY = 0, paperOffset2 = 0;
    std::int32_t copiesSwitch = 0, copiesMode = 0;
    float deviceScale = 0;
    Text paperName;
    std::int32_t fitToPaper = 0;
    Text deviceType, description, variant;
    float unitFactor = 0, secondUnitFactor = 0, lineWidth = 0, paperWidth = 0, paperHeight = 0;
    std::array<std::int32_t, 6> titleSwitches{};
    std::int32_t titleBlockMode = 0;
    float titleBlockDistance = 0;
    void* jobNode = nullptr;
    std::int32_t jobCopies = 0, overlayCount = 0;
    const char* jobText = nullptr;
    const char* jobFileName = nullptr;
    Text postCommand;
    char driverName[36] = {};
    std::int32_t portHandle = -1;
    std::FILE* output = nullptr;
    Text outputFileName, definitionPath;
    float currentWidth = 0;
    std::int32_t currentPen = 0;
    ColourEntry background;
    std::int32_t blackWhiteSwitches = 0, lastColour = 0, lastWidth = 0;
    float xFactor = 0, yFactor = 0, xOffset = 0, yOffset = 0, areaWidth = 0, areaHeight = 0;
    std::int32_t clipping = 0;
    std::array<float, 4> clipWindow{};
    std::array<std::int32_t, 2> driverState{};
    float resolutionFactor = 0;
    std::int32_t mediaCode = 0, fillPen = 0, rasterCount = 0;
    PlotCallback abortPoll = nullptr, progress = nullptr;
    std::int32_t nativeFill = 0, nativeRaster = 0;
    Text outputDirectory;
    std::int32_t penSortMode = 0, nativeArcs = 0;
    std::array<PenEntry, 256> pens{};
    std::int32_t writeErrorReported = 0, centreSwitch = 0, switchE = 0, countF = 0, modeG = 0;
    std::int32_t hatchSwitch = 0;
    float hatchDistance = 0;
    Text startControl, endControl;
    std::int32_t filling = 0, textScaling = 0;
    float textSizeCentre = 0, textTolerance = 0, deviceTextSize = 0;
    std::int32_t rasterSwitch2 = 0, closeDelay = 0;
    std::array<std::int32_t, 16> widthTableCodes{};
    std::array<float, 16> widthTable{};
    std::int32_t overlaySwitch1 = 0, overlaySwitch2 = 0, queryCode6Switch = 0;
    std::array<float, 4> margins{};
    float curveTolerance = 0;
};

using DevicePtr = std::unique_ptr<OutputDevice>;

// Created from a device-definition file (default methods, file, catalogue,
// driver); without a path the built-in values and default methods. Null when
// the file cannot be read.
DevicePtr PLT_dev_Create(const char* path);
// Built-in default device 0 or 1: from its shipped file, else built-in values.
DevicePtr PLT_dev_CreateDefault(int which);
int PLT_dev_Destroy(DevicePtr& device);
int PLT_dev_ResetDefaults(OutputDevice* device);
int PLT_dev_FreeStrings(OutputDevice* device);
int PLT_dev_InstallDefaults(OutputDevice* device);
int PLT_dev_InstallDisplay(OutputDevice* device);
// 0 when a driver was installed, -1 when the type names none. The drivers
// stand above the device (plot/drivers): their table is reached through
// PLT_services().installDriver.
int PLT_dev_SelectDriver(OutputDevice* device, const char* type);
int PLT_dev_PenForColour(const OutputDevice* device, int colour);

// The device of the running plot, or null; the job sets it around a plot.
OutputDevice* PLT_dev_Current();
void PLT_dev_SetCurrent(OutputDevice* device);

// Device properties by code: 0 colour mode (byte), 1 pen width (real), 2
// scale factor (real), 4 scale flag (byte), 5 draws arcs itself (byte), 6
// wide note strokes (byte), 7 four dash base lengths (4 reals), 8 curve
// tolerance (real, 0 unknown). Returns 0, or -1 for an unknown code or no value.
int PLT_dev_Query(int code, void* value);
// Non-zero when the device renders the width as a line mode of its own.
int PLT_dev_LineWidthMode(int width);
// Sets count palette entries from first on from fractions (red, green and
// blue 0..1): the device's colours first + i (set-colour method, components
// f x 255 truncated to a byte), then the same bytes into the plot's colour
// map (COLOURMAPS[1]): from entry 0, its count becoming count, when first is
// 0, else from first on. 0.
int PLT_dev_SetColours(int first, const char* palette, int count, const float fractions[][3]);

// The colour of the paper a plot is drawn on: the device's BACKGROUND when
// it gives one, else white.
ColourEntry PLT_dev_PaperColour(const OutputDevice& device);
// Loads the device's colours from the drawing colours (the session's colour
// table, which a loaded drawing's colour record sets) through the device's
// set-colour method: a plot's pen is the drawing colour number plus 1, so
// colour n of the device is drawing colour n - 1. The colour that takes every
// pen beyond the device's colours (the defined colour count) is the drawing
// colour, the one most elements are drawn in; drawn on paper of (nearly) its
// own colour it takes the opposite one (white lines of the screen's dark
// background are black on white paper). 0; -1 without a device.
int PLT_dev_LoadDrawingColours(OutputDevice* device);

// ---- device-definition files (plot/devfile.cpp) ----

// Names of the shipped companion files under the installation root.
inline constexpr const char* kDeviceCatalogueName = "plot\\devices.cat";
inline constexpr const char* kColourNameFile = "plot\\colours.nam";

struct ColourName {
    std::string name;
    std::uint8_t red = 0, green = 0, blue = 0;
};
// One flag per statement (1..61) and per number of statements 59..61.
struct GivenFlags {
    std::array<std::uint8_t, 62> statement{};
    std::array<std::uint8_t, 16> width{};
    std::array<std::uint8_t, 256> colour{};
    std::array<std::uint8_t, 256> pen{};
    std::uint8_t distance = 0;
};

// Reads the file named by definitionPath: 0, or -1 when the file, the device
// catalogue or the device's type cannot be found (after a message).
int PLT_dev_ReadDefinition(OutputDevice* device);
// Tokenizer; the code is also the command: -1 load path (5 loaded, 4 not),
// -2 release, -3 rewind, else next token (1 '=', 2 ';', 3 ',' or blank, -999 end).
void PLT_dev_NextToken(const char* path, std::string& upper, std::string& raw, int& length, int& code,
                       double& number);
int PLT_dev_ApplyKeyword(int mode, const std::vector<ColourName>& names, int& code, const std::string& upper,
                         GivenFlags& given, OutputDevice* device);
int PLT_dev_ApplyCatalogue(OutputDevice* device, GivenFlags& given, const std::vector<ColourName>& names);
int PLT_dev_LoadColourNames(std::vector<ColourName>& table);
int PLT_dev_FindColourName(const std::vector<ColourName>& table, const std::string& name, std::uint8_t out[4]);
int PLT_dev_ProbeDefinition(OutputDevice* device);
int PLT_dev_WriteDefinition(std::FILE* stream, const char* name, const OutputDevice* device);
int PLT_dev_CopyTrimmed(const char* text, std::string& out);
