// plot/dev.cpp — the output device record of a plot job: its definition, its
// running state and its driver method slots.
#include "plot/dev.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "defaults/install.h"
#include "display/cmap.h"
#include "display/colour.h"
#include "platform/path.h"
#include "plot/drv.h"
#include "plot/def.h"
#include "plot/services.h"
#include "plot/vec.h"

// Creates, configures, queries and destroys output device records, and keeps the trace of plot
// calls. A record gets its default method slots first, and a driver or definition file is applied
// on top, so the order of these steps matters. One record at a time can be current; queries and
// colour loading by PLT_dev_SetColours work on that one, while other methods take the record as an
// argument.
std::vector<std::string> PLOTCALLS;

namespace {

// Does not own the record: whoever holds the DevicePtr does, and PLT_dev_Destroy clears this
// pointer when its record goes.
OutputDevice* g_current = nullptr;

// The shipped definition files of the two built-in default devices.
constexpr const char* kDefaultDeviceFile[2] = {"plot\\default0.dev", "plot\\default1.dev"};

}  // namespace

void PLT_trace_Record(std::string line) {
    // The list takes its whole room at once: grown by doubling it would pass
    // the limit (to 16,384 lines) and hold the old and the new room together.
    if (PLOTCALLS.capacity() < kPlotCallLimit) PLOTCALLS.reserve(kPlotCallLimit);
    // At the limit the older half goes in one step, so the costly move of the remaining lines
    // happens only once per half limit of calls.
    if (PLOTCALLS.size() >= kPlotCallLimit) PLOTCALLS.erase(PLOTCALLS.begin(), PLOTCALLS.begin() + kPlotCallLimit / 2);
    PLOTCALLS.push_back(std::move(line));
}

// Forgets the current device without destroying it.
void PLT_dev_Reset() {
    PLOTCALLS.clear();
    g_current = nullptr;
}

OutputDevice* PLT_dev_Current() { return g_current; }
void PLT_dev_SetCurrent(OutputDevice* device) { g_current = device; }

int PLT_dev_FreeStrings(OutputDevice* d) {
    if (!d) return 0;
    for (Text* t : {&d->paperName, &d->deviceType, &d->description, &d->outputDirectory, &d->outputFileName,
                    &d->variant, &d->definitionPath, &d->startControl, &d->endControl, &d->postCommand})
        t->reset();
    return 0;
}

// Replaces the whole record, so anything set before the call is lost; fields that differ from the
// built-in values must be set afterwards.
int PLT_dev_ResetDefaults(OutputDevice* d) {
    if (!d) return 0;
    // Everything but the definition path and the method slots takes its built-in value.
    Text path = std::move(d->definitionPath);
    DeviceMethods methods = d->methods;
    *d = OutputDevice{};
    d->definitionPath = std::move(path);
    d->methods = methods;
    d->deviceKind = 1;
    d->colourCountDefined = 256;
    // Maps each colour to the pen of the same number, as the map counts from 0 and its readers add
    // 1.
    for (int i = 0; i < 256; ++i) d->colourPenMap[i] = i;
    d->jobFileCleanup = 1;
    d->switchB = 1;
    d->maxCopies = 5;
    d->maxPlotLength = 100.0f;
    d->maxPlotWidth = 35.2f;
    d->penWidth = 0.125f;
    // The limits PLT_def_SetLineWidth compares against in mode 1; widths5 holds the resulting
    // widths, with one more entry for anything above the last limit.
    d->widths4 = {0.165f, 0.25f, 0.5f, 1.0f};
    d->widths5.fill(0.01f);
    d->widths3.fill(0.01f);
    d->copiesSwitch = 1;
    d->unitFactor = 1.0f;
    d->secondUnitFactor = 200.0f;
    d->lineWidth = 0.01181f;
    d->paperWidth = 8.5f;
    d->paperHeight = 11.0f;
    d->titleBlockDistance = 0.1f;
    d->portHandle = -1;
    d->clipping = 1;
    d->resolutionFactor = 1.0f;
    d->rasterCount = 1;
    d->modeG = 2;
    d->overlaySwitch1 = 1;
    d->queryCode6Switch = 1;
    d->margins = {0.15f, 0.15f, 0.03937f, 0.03937f};
    d->curveTolerance = 0.005f;
    return 0;
}

// Clears all slots before filling them, so nothing from an earlier driver remains. Drivers must be
// installed after this.
int PLT_dev_InstallDefaults(OutputDevice* d) {
    if (!d) return -1;
    DeviceMethods& m = d->methods;
    m = DeviceMethods{};
    m.begin = PLT_def_Nothing;
    m.end = PLT_def_Nothing;
    m.setColour = PLT_def_SetColour;
    m.selectPen = PLT_def_SelectPen;
    m.setLineWidth = PLT_def_SetLineWidth;
    m.setClipBox = PLT_def_SetClipBox;
    m.arc = PLT_def_Arc;
    m.reserved = PLT_def_Nothing;
    m.polyline = PLT_def_Polyline;
    // The default clips and joins lines but ends here, so without a driver's own method in this
    // slot polylines, arcs and fills produce no output.
    m.devicePolyline = PLT_def_NothingPoints;
    m.fillArea = PLT_def_FillArea;
    m.rasterImage = PLT_def_RasterImage;
    m.fillBox = PLT_def_FillBox;
    return 0;
}

int PLT_dev_InstallDisplay(OutputDevice* d) {
    if (!d) return -1;
    PLT_dev_InstallDefaults(d);
    return PLT_drv_InstallDisplay(d);
}

// The defaults go in even when no type is given, so the slots are usable although the result is
// -1.
int PLT_dev_SelectDriver(OutputDevice* d, const char* type) {
    if (!d) return -1;
    PLT_dev_InstallDefaults(d);
    if (!type) return -1;
    return PLT_services().installDriver(d, type);
}

// Looks up the pen without changing the device. Unlike PLT_def_SelectPen it does not treat colour
// mode 1 specially, and a fallback number outside the table yields pen 1.
int PLT_dev_PenForColour(const OutputDevice* d, int colour) {
    if (!d) return -1;
    if (colour < 1 || colour > d->colourCount) colour = d->colourCountDefined;
    if (d->colourMode == 2) return colour;
    if (colour < 1 || colour > 256) return 1;  // a defined count outside the table maps nothing
    return d->colourPenMap[colour - 1] + 1;
}

// Without a path the result is a record of built-in values; with one, the definition file must be
// readable. Returns null when memory for the record runs out or reading gives -1.
DevicePtr PLT_dev_Create(const char* path) {
    DevicePtr d(new (std::nothrow) OutputDevice{});
    if (!d) return nullptr;
    if (!path) {
        PLT_dev_ResetDefaults(d.get());
        PLT_dev_InstallDefaults(d.get());
        return d;
    }
    // Stored first because PLT_dev_ReadDefinition receives only the record.
    d->definitionPath = path;
    PLT_dev_InstallDefaults(d.get());
    if (PLT_dev_ReadDefinition(d.get()) == -1) {
        PLT_dev_Destroy(d);
        return nullptr;
    }
    return d;
}

// Tries the shipped definition file and falls back to a built-in printer record if the file cannot
// be opened or read. Any value other than 1 counts as 0.
DevicePtr PLT_dev_CreateDefault(int which) {
    which = which == 1 ? 1 : 0;
    char buffer[kvdtrdv_short_path_size];
    if (kvdtrdv_drive_path(0, kDefaultDeviceFile[which], buffer)) {
        std::string native;
        std::FILE* f = PF_path_ToNative(buffer, native) == 0 ? std::fopen(native.c_str(), "r") : nullptr;
        if (f) {
            std::fclose(f);
            if (DevicePtr d = PLT_dev_Create(buffer)) return d;
        }
    }
    DevicePtr d(new (std::nothrow) OutputDevice{});
    if (!d) return nullptr;
    PLT_dev_ResetDefaults(d.get());
    d->deviceType = "PRN";
    d->variant = which == 1 ? "LANDSCAPE" : "DEFAULT";
    d->description = "Print device";
    d->colourCount = 256;
    d->nativeFill = d->nativeRaster = d->nativeArcs = d->fitToPaper = 1;
    PLT_dev_InstallDefaults(d.get());
    PLT_dev_SelectDriver(d.get(), d->deviceType->c_str());
    return d;
}

// Empties the caller's pointer, and clears the current device first if it is this one, so that
// later queries do not reach freed memory.
int PLT_dev_Destroy(DevicePtr& d) {
    if (!d) return 0;
    if (g_current == d.get()) g_current = nullptr;
    PLT_dev_FreeStrings(d.get());
    d.reset();
    return 0;
}

// The code decides what value must point to: one byte for 0, 3, 4, 5 and 6, a float for 1, 2 and
// 8, and four floats for 7. Without a current device built-in answers are given. An unknown code
// writes a zero byte and returns -1.
int PLT_dev_Query(int code, void* value) {
    if (!value) return -1;
    const OutputDevice* d = g_current;
    const double scale = PLT_vec_OutputScale();
    switch (code) {
    case 0: *static_cast<std::uint8_t*>(value) = d ? static_cast<std::uint8_t>(d->colourMode) : 0; return 0;
    case 1: *static_cast<float*>(value) = static_cast<float>((d ? d->penWidth : 0.125f) / scale); return 0;
    case 2: *static_cast<float*>(value) = static_cast<float>(scale); return 0;
    case 4: *static_cast<std::uint8_t*>(value) = d ? static_cast<std::uint8_t>(d->textScaling != 0) : 0; return 0;
    case 5: *static_cast<std::uint8_t*>(value) = d ? static_cast<std::uint8_t>(d->nativeArcs != 0) : 0; return 0;
    case 6: *static_cast<std::uint8_t*>(value) = d ? static_cast<std::uint8_t>(d->queryCode6Switch != 0) : 1; return 0;
    case 7: {
        const float base[4] = {0.15f, 0.15f, 0.03937f, 0.03937f};
        float out[4];
        // A margin of 0 counts as unset and is reported as its built-in value.
        for (int i = 0; i < 4; ++i) out[i] = d && d->margins[i] != 0 ? d->margins[i] : base[i];
        std::memcpy(value, out, sizeof out);
        return 0;
    }
    case 8: *static_cast<float*>(value) = d ? d->curveTolerance : 0.0f; return 0;
    default: *static_cast<std::uint8_t*>(value) = 0; return code == 3 ? 0 : -1;
    }
}

// The three special widths return their pen code, while a width class returns only 1 or 0 for
// whether its table entry is set.
int PLT_dev_LineWidthMode(int width) {
    const OutputDevice* d = g_current;
    if (!d) return 0;
    const float w = static_cast<float>(width);
    if (w == 1.0f) return d->widthCodeOne;
    if (w == kSpecialWidth1) return d->widthCodeW1;
    if (w == kSpecialWidth2) return d->widthCodeW2;
    if (w < kWidthClassLow || w >= kWidthClassHigh) return 0;
    const int i = static_cast<int>(w - kWidthClassLow);
    if (i < 0 || i >= 16) return 0;
    return d->colourMode == 1 ? d->widthTableCodes[i] != 0 : d->widthTable[i] != 0;
}

// The call is traced even when there is no device or no colours, and then nothing else happens.
int PLT_dev_SetColours(int first, const char* palette, int count, const float fractions[][3]) {
    PLT_trace_Record("set_colours " + std::to_string(first) + " " + (palette ? palette : "") + " " +
                     std::to_string(count));
    OutputDevice* d = g_current;
    if (!d || !fractions) return 0;
    // Cuts off the fraction, so 0.5 gives 127; PLT_dev_LoadDrawingColours rounds instead and gets
    // 128.
    auto byte = [](float f) {
        const float v = f * 255.0f;
        return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<int>(v);
    };
    if (d->methods.setColour)
        for (int i = 0; i < count; ++i)
            d->methods.setColour(d, first + i, byte(fractions[i][0]), byte(fractions[i][1]), byte(fractions[i][2]));
    // The plot's colour map takes the device colours: all of them from entry
    // 0 when first is 0, else from first on.
    if (first < 0 || first >= 256 || count < 0) return 0;
    ColourMap& m = COLOURMAPS[1];
    const int n = std::min(count, 256 - first);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) m.entries[first + i][k] = static_cast<std::uint8_t>(byte(fractions[i][k]));
    // A load from entry 0 sets the count, a later one can only raise it: with 16 entries, loading
    // 4 from entry 10 leaves 16.
    m.count = static_cast<std::uint16_t>(first == 0 ? n : std::max<int>(m.count, first + n));
    return 0;
}

// On the 0..99 scale of the colour tables; white with flag 0 when no background is set.
ColourEntry PLT_dev_PaperColour(const OutputDevice& d) {
    if (d.background.flag) return ColourEntry{d.background.red, d.background.green, d.background.blue, 1};
    return ColourEntry{99, 99, 99, 0};
}

// Gives device colour n the table entry n - 1, except that the drawing colour is replaced where it
// would vanish against the paper.
int PLT_dev_LoadDrawingColours(OutputDevice* d) {
    if (!d || !d->methods.setColour) return d ? 0 : -1;
    const int count = std::clamp(d->colourCount, 0, 256);
    const ColourEntry paper = PLT_dev_PaperColour(*d);
    const auto byte = [](float f) { return f <= 0 ? 0 : f >= 1 ? 255 : static_cast<int>(f * 255.0f + 0.5f); };
    // Components 0..255 of a table entry (black beyond the table).
    const auto rgbOf = [&](int entry, int out[3]) {
        for (int k = 0; k < 3; ++k)
            out[k] = entry >= 0 && entry < kUserColours + kSpecialColours ? byte(COLOURTABLE.rgb[entry][k]) : 0;
    };
    int ink[3];
    rgbOf(COLOURTABLE.drawing, ink);
    {
        // Near the paper's colour (each component within a fifth of the
        // range): the opposite of the paper, black or white.
        const int p[3] = {paper.red * 255 / 99, paper.green * 255 / 99, paper.blue * 255 / 99};
        bool near = true;
        for (int k = 0; k < 3; ++k) near = near && std::abs(ink[k] - p[k]) <= 51;
        if (near) {
            // On white paper an ink of 210 is within 51 of 255 and counts as near; the paper's sum
            // 765 exceeds 381, so the ink becomes black.
            const bool light = p[0] + p[1] + p[2] > 3 * 127;
            ink[0] = ink[1] = ink[2] = light ? 0 : 255;
        }
    }
    // The entry that PLT_def_SelectPen falls back to for unknown colours. When the device has too
    // few colours for the drawing colour's own entry, this one carries the ink: with drawing 7, 4
    // colours and 2 defined, entry 2 gets it.
    const int catchAll = d->colourCountDefined >= 1 && d->colourCountDefined <= count ? d->colourCountDefined : count;
    for (int n = 1; n <= count; ++n) {
        int c[3];
        if (n == COLOURTABLE.drawing + 1 || (n == catchAll && count <= COLOURTABLE.drawing))
            std::copy(ink, ink + 3, c);
        else
            rgbOf(n - 1, c);
        d->methods.setColour(d, n, c[0], c[1], c[2]);
    }
    return 0;
}
