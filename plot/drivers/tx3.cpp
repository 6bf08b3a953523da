// plot/drivers/tx3.cpp — text plotter language 3.
#include "plot/drivers/tx3.h"

#include <algorithm>
#include <cstdio>

// Writes a one-page PostScript file in integer device steps, which a single scale command turns
// into page units. Begin opens the output and writes the comments, the short operator definitions
// and the page start, so it has to come before any drawing. Polylines, areas and arcs convert
// their points and write those short operators, with colour and width commands only on a change;
// images are written as a palette and run-length data. End closes the page and the file. The
// shared state keeps the scale and the last width between the calls.
Text3State TX3STATE;

namespace {

constexpr const char* kDescription = "Page description 3";
static_assert(sizeof "Page description 3" - 1 == 18);
constexpr const char* kOutputBase = "kvplot";
constexpr const char* kExtension = ".ps";
// Variant codes: encapsulated page, landscape, titled; "NOP" leaves out the page path start.
constexpr const char* kCodeEncapsulated = "EP";
// These codes are tested at the start of the variant, so at most one of the first three applies;
// "NOP" has to be the whole variant.
constexpr const char* kCodeLandscape = "LS";
constexpr const char* kCodeTitled = "TI";
constexpr const char* kCodeNoPath = "NOP";

// Four percent signs, because this text is itself a format and prints two. Lines sent through put
// are arguments and carry just the two they need.
constexpr const char* kLevelLine = "%%%%LanguageLevel: %d\n";
constexpr const char* kHead[] = {"%!PS-Adobe-3.0\n", "%%Creator: kvdraft\n"};
constexpr const char* kBounding = "%%%%BoundingBox: 0 0 %d %d\n";
constexpr const char* kAfterBounding[] = {"%%Pages: 1\n"};
constexpr const char* kLandscape[] = {"%%Orientation: Landscape\n", "%%PageOrientation: Landscape\n"};
constexpr const char* kPrologStart[] = {"%%EndComments\n", "%%BeginProlog\n"};
// The cells of an image come as runs: two hexadecimal bytes each, the count
// less one and the value. "runimage" (width height bits palette) reads them
// from the file after it and paints the indexed image into the unit square.
constexpr const char* kDefinitions[] = {
    "m {moveto}",       "l {rlineto}", "s {stroke}", "c {setrgbcolor}",
    "w {setlinewidth}", "f {eofill}",  "a {arc}",    "n {newpath}",
    "rlepair 2 string def /rlebuf 256 string def /rlerun {currentfile rlepair readhexstring pop pop "
    "rlebuf 0 rlepair 0 get 1 add getinterval dup 0 1 2 index length 1 sub {rlepair 1 get put dup} for pop}",
    "runimage {setcolorspace /bpc exch def /ih exch def /iw exch def << /ImageType 1 /Width iw /Height ih "
    "/BitsPerComponent bpc /Decode [0 255] /ImageMatrix [iw 0 0 ih neg 0 ih] /DataSource {rlerun} >> image}"};
// Puts "/" before and "bind def" after an entry: "m {moveto}" becomes "/m {moveto} bind def". An
// entry that defines several names writes out the earlier definitions itself and has to end with a
// procedure.
constexpr const char* kDefinition = "/%s bind def\n";
constexpr const char* kPrologEnd = "%%EndProlog\n";
constexpr const char* kTitleStart = "%%BeginSetup\n";
constexpr const char* kTitle = "%%%%Title: (%s)\n";
constexpr const char* kTitleEnd[] = {"%%EndSetup\n"};
constexpr const char* kPageStart[] = {"%%Page: 1 1\n", "gsave\n"};
constexpr const char* kPathStart = "n\n";
constexpr const char* kScale = "%.6f %.6f scale\n";
constexpr const char* kClosingLines[] = {"1 setlinecap\n", "1 setlinejoin\n"};
constexpr const char* kEndEncapsulated = "%%EndDocument\n";
constexpr const char* kEndLines[] = {"grestore\n", "showpage\n", "%%Trailer\n", "%%Pages: 1\n"};
constexpr const char* kEndLandscape = "%%PageOrientation: end\n";
constexpr const char* kEndFinal[] = {"%%DocumentNeededResources:\n", "%%DocumentSuppliedResources:\n", "%%EOF\n"};
constexpr const char* kEndTitled = "%%%%TitleLevel: %d\n";

constexpr const char* kColour = "%.4f %.4f %.4f c\n";
constexpr const char* kDefaultWidth = "1 w\n";
constexpr const char* kWidth = "%d w\n";
constexpr const char* kMove = "%d %d m\n";
// Takes the distance from the previous point, since "l" is defined as rlineto.
constexpr const char* kLine = "%d %d l\n";
constexpr const char* kStroke = "s\n";
// The "n" drops any earlier path. Further rings use kRingStart without it, so that they stay in
// the same path and are filled together.
constexpr const char* kAreaStart = "n %d %d m\n";
constexpr const char* kRingStart = "%d %d m\n";
constexpr const char* kFill = "f\n";
// Centre, radius, start and end angle. Without the "n" the arc operator would join the arc to a
// current point with a straight line.
constexpr const char* kArc = "n %d %d %d %d %d a s\n";
constexpr const char* kImageStart[] = {"gsave\n", "/cells 256 string def\n"};
constexpr const char* kOrigin = "%d %d translate\n";
constexpr const char* kTranslate = "%d %d translate\n";
constexpr const char* kImageScale = "%d %d scale\n";
// Width, height and bits per cell stay on the operand stack until runimage takes them, after the
// palette above them.
constexpr const char* kImageSize = "%d %d 8\n";
// The operator wants the highest index, not the count, so 256 becomes 255.
constexpr const char* kPalette = "[/Indexed /DeviceRGB %d 1 sub <\n";
constexpr const char* kPaletteEntry = "%02X%02X%02X";
constexpr const char* kImageEnd = ">] runimage\n";
constexpr const char* kImageClose = "grestore\n";
// Eighteen runs of four digits; a multiple of four keeps each run whole on its line.
constexpr int kDigitsPerLine = 72;

// Searching backwards from position 0 can only match at the start. An absent variant matches
// nothing.
bool startsWith(const Text& t, const char* code) { return t && t->rfind(code, 0) == 0; }

void put(OutputDevice* d, const char* text) { PLT_out_Printf(d, d->output, "%s", text); }
template <std::size_t N>
void putAll(OutputDevice* d, const char* const (&lines)[N]) {
    for (const char* l : lines) put(d, l);
}

double steps(const OutputDevice* d) { return static_cast<double>(d->unitFactor) * d->secondUnitFactor; }

void colour(OutputDevice* d) {
    if (d->currentPen == d->lastColour) return;
    // Pen 1 uses entry 0. The clamp keeps the index inside 256 entries: pen 0 also gets entry 0
    // and pen 300 gets entry 255.
    const ColourEntry& c = d->colourTable[static_cast<std::size_t>(std::clamp(d->currentPen - 1, 0, 255))];
    PLT_out_Printf(d, d->output, kColour, c.red * kTx3ColourFactor, c.green * kTx3ColourFactor,
                   c.blue * kTx3ColourFactor);
    d->lastColour = d->currentPen;
}

void width(OutputDevice* d) {
    // The state keeps the width as a float; the device's lastWidth below loses the fraction and
    // could not tell 0.25 from 0.5.
    if (d->currentWidth == TX3STATE.lastWidth) return;
    if (d->currentWidth <= 0) put(d, kDefaultWidth);
    else PLT_out_Printf(d, d->output, kWidth, static_cast<int>(steps(d) * d->currentWidth));
    TX3STATE.lastWidth = d->currentWidth;
    d->lastWidth = static_cast<std::int32_t>(d->currentWidth);
}

// Scales 0..99 to 0..255 for the two-digit palette entries; the cap keeps larger values from
// needing a third digit.
int component(std::uint8_t c) { return std::min(255, c * 255 / 99); }

}  // namespace

void PLT_tx3_ResetState() { TX3STATE = Text3State{}; }

int PLT_drv_InstallText3(OutputDevice* device) {
    if (!device) return -1;
    TX3STATE.device = device;
    device->methods.begin = PLT_tx3_Begin;
    device->methods.end = PLT_tx3_End;
    device->methods.arc = PLT_tx3_Arc;
    device->methods.devicePolyline = PLT_tx3_DevicePolyline;
    device->methods.fillArea = PLT_tx3_FillArea;
    device->methods.rasterImage = PLT_tx3_DrawRaster;
    return 0;
}

int PLT_tx3_Begin(OutputDevice* d) {
    if (!d) return -1;
    TX3STATE.device = d;
    TX3STATE.lastWidth = static_cast<float>(d->lastWidth);
    std::snprintf(d->driverName, sizeof d->driverName, "%s", kDescription);
    PLT_out_OpenFile(d, kOutputBase, "wb", kExtension);
    const double s = steps(d);
    // Page units per device step, written out as the scale command. A product of 0 gives 0 instead
    // of a division by zero.
    TX3STATE.scale = s > 0 ? kTx3PageUnits / s : 0;
    PLT_out_ResetDeviceState(d);
    if (!d->output) return -1;  // no output: the plot has failed
    // The bounding box is in the page description's own units (points), as
    // its readers take it; the scale line below turns device steps into them.
    const int w = static_cast<int>(d->paperWidth * kTx3PageUnits), h = static_cast<int>(kTx3PageUnits * d->paperHeight);
    putAll(d, kHead);
    if (startsWith(d->variant, kCodeEncapsulated)) PLT_out_Printf(d, d->output, kLevelLine, 4);
    PLT_out_Printf(d, d->output, kBounding, w, h);
    putAll(d, kAfterBounding);
    if (startsWith(d->variant, kCodeLandscape)) putAll(d, kLandscape);
    putAll(d, kPrologStart);
    // The definitions have to stand before the page, since everything drawn later uses these
    // names.
    for (const char* def : kDefinitions) PLT_out_Printf(d, d->output, kDefinition, def);
    put(d, kPrologEnd);
    if (startsWith(d->variant, kCodeTitled)) {
        put(d, kTitleStart);
        PLT_out_Printf(d, d->output, kTitle, d->outputFileName.value_or("").c_str());
        putAll(d, kTitleEnd);
    }
    putAll(d, kPageStart);
    if (d->variant.value_or("") != kCodeNoPath) put(d, kPathStart);
    // Comes after the gsave of the page start, so the grestore in End takes the scale back.
    PLT_out_Printf(d, d->output, kScale, TX3STATE.scale, TX3STATE.scale);
    putAll(d, kClosingLines);
    return 0;
}

// Writes the first point as an absolute move and the others as differences: x positions 100, 110
// and 125 give a move to 100, then 10 and 15. The differences are taken between whole device
// positions, so rounding errors do not add up along the line.
int PLT_tx3_DevicePolyline(OutputDevice* d, int n, const float* points) {
    if (!d) return -1;
    if (!d->output || n <= 0 || !points) return 0;
    // Colour and width go out before the path starts, so they apply to the stroke that ends it.
    colour(d);
    width(d);
    int px = PLT_out_ToDevice(d, 0, points[0], points[1]);
    int py = PLT_out_ToDevice(d, 1, points[0], points[1]);
    PLT_out_Printf(d, d->output, kMove, px, py);
    for (int i = 1; i < n; ++i) {
        const int x = PLT_out_ToDevice(d, 0, points[2 * i], points[2 * i + 1]);
        const int y = PLT_out_ToDevice(d, 1, points[2 * i], points[2 * i + 1]);
        PLT_out_Printf(d, d->output, kLine, x - px, y - py);
        px = x;
        py = y;
    }
    put(d, kStroke);
    return 0;
}

// Clips the area and writes the result as one path of one or more closed rings. The even-odd fill
// at the end leaves a ring inside another one empty.
int PLT_tx3_FillArea(OutputDevice* d, int n, const float* points) {
    if (!d) return -1;
    if (n >= 1024 || !d->nativeFill) return PLT_def_FillArea(d, n, points);
    if (!d->output || n <= 0 || !points) return 0;
    std::vector<float> p;
    std::vector<int> counts;
    const int count = PLT_drv_ClipArea(d, n, points, p, counts);
    if (count < 1) return 0;
    // The last count is used as the number of points to go through over all rings.
    const int m = counts[static_cast<std::size_t>(count - 1)];
    colour(d);
    int px = PLT_out_ToDevice(d, 0, p[0], p[1]);
    int py = PLT_out_ToDevice(d, 1, p[0], p[1]);
    PLT_out_Printf(d, d->output, kAreaStart, px, py);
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
            PLT_out_Printf(d, d->output, kLine, x - px, y - py);
            // A ring ends where a point equals its first one, and the next point then starts a new
            // ring if at least two points are left. With 8 points and rings 0..3 and 4..7, point 3
            // equals point 0 and 4 points remain, so point 4 becomes a move. At point 7 none
            // remain and the loop ends.
            ringNext = q[0] == p[2 * ring] && q[1] == p[2 * ring + 1] && m - 1 - i >= 2;
        }
        // Kept up to date after a ring start too, as the next line is relative to that point.
        px = x;
        py = y;
    }
    put(d, kFill);
    return 0;
}

// Each run becomes two bytes in hexadecimal, the count less one and the value. 300 cells of value
// 5 give "FF05" for 256 of them and "2B05" for the other 44. Runs may go past the end of an image
// row, since the cells are treated as one sequence. No cells give just a line end.
std::string PLT_tx3_Runs(const std::vector<std::uint8_t>& cells) {
    std::string out, line;
    auto emit = [&](int count, int value) {
        char digits[8];
        // The count is 1 to 256, so less one it fits two digits; written as it is, 256 would need
        // three.
        std::snprintf(digits, sizeof digits, "%02X%02X", count - 1, value);
        line += digits;
        if (static_cast<int>(line.size()) >= kDigitsPerLine) {
            out += line.substr(0, kDigitsPerLine) + "\n";
            line.erase(0, kDigitsPerLine);
        }
    };
    for (std::size_t i = 0; i < cells.size();) {
        std::size_t j = i + 1;
        while (j < cells.size() && j - i < 256 && cells[j] == cells[i]) ++j;
        emit(static_cast<int>(j - i), cells[i]);
        // Continues at the first cell not yet counted, which has the same value if the run stopped
        // at 256.
        i = j;
    }
    out += line + "\n";
    return out;
}

// Writes the image inside gsave and grestore: position and size, the operands of runimage, the
// palette, the operator and then its data. Other orders would not work, as the operator takes its
// operands from the stack and reads the data from the file right behind it.
int PLT_tx3_DrawRaster(OutputDevice* d, const float* corner, int width, int height, const float* size,
                       const int* format, const std::uint8_t* cells) {
    if (!d) return -1;
    if (!d->nativeRaster) return PLT_def_RasterImage(d, corner, width, height, size, format, cells);
    PreparedRaster r;
    // If the preparation reports anything but 0, nothing is written and the call still returns 0.
    if (PLT_out_PrepareRaster(d, corner, width, height, size, format, cells, r) != 0) return 0;
    if (!d->output) return 0;
    putAll(d, kImageStart);
    PLT_out_Printf(d, d->output, kOrigin, 0, 0);
    // The image is painted upwards from the origin, so the origin is the corner lowered by the
    // height: corner y 1000 and height 200 give 800.
    PLT_out_Printf(d, d->output, kTranslate, static_cast<int>(r.corner[0]), static_cast<int>(r.corner[1] - r.size[1]));
    PLT_out_Printf(d, d->output, kImageScale, static_cast<int>(r.size[0]), static_cast<int>(r.size[1]));
    PLT_out_Printf(d, d->output, kImageSize, r.width, r.height);
    PLT_out_Printf(d, d->output, kPalette, 256);
    for (int i = 0; i < 256; ++i) {
        const ColourEntry& c = d->colourTable[static_cast<std::size_t>(i)];
        PLT_out_Printf(d, d->output, kPaletteEntry, component(c.red), component(c.green), component(c.blue));
        // Ten entries to a line; the last line holds the remaining six and needs its own line end.
        put(d, (i + 1) % 10 == 0 || i == 255 ? "\n" : " ");
    }
    // The runs follow the operator that reads them.
    put(d, kImageEnd);
    const std::string runs = PLT_tx3_Runs(r.pixels);
    PLT_out_WriteBlock(d, runs.data(), 1, runs.size(), d->output);
    // Takes back the image's translation, scale and colour space. The remembered pen colour would
    // otherwise no longer match the one in force.
    put(d, kImageClose);
    return 0;
}

int PLT_tx3_Arc(OutputDevice* d, float* arc, int flag) {
    if (!d) return -1;
    float g[12] = {}, work[12] = {};
    // Any result but 0 means there is no arc to draw, which is not reported as an error.
    if (PLT_def_ArcGeometry(d, arc, flag, 1, g, work) != 0) return 0;
    if (!d->output) return 0;
    colour(d);
    width(d);
    float start = 0, end = kTx3FullTurn;
    if (flag != 0) {
        // The arc operator runs counter-clockwise from start to end, so the smaller angle goes
        // first: angles 2 and 1 are drawn from 1 to 2.
        start = std::min(g[3], g[4]);
        end = std::max(g[3], g[4]);
    }
    // Position, radius and angles are cut to whole numbers, the angles after their conversion by
    // kTx3Degrees.
    PLT_out_Printf(d, d->output, kArc, static_cast<int>(g[0]), static_cast<int>(g[1]), static_cast<int>(g[2]),
                   static_cast<int>(start * kTx3Degrees), static_cast<int>(end * kTx3Degrees));
    return 0;
}

int PLT_tx3_End(OutputDevice* d) {
    if (!d) return -1;
    // Without an output the closing lines are left out, but the post command still runs.
    if (d->output) {
        if (startsWith(d->variant, kCodeEncapsulated)) put(d, kEndEncapsulated);
        // Starts with the grestore that pairs with the gsave of the page start; showpage then puts
        // out the page.
        putAll(d, kEndLines);
        if (startsWith(d->variant, kCodeLandscape)) put(d, kEndLandscape);
        putAll(d, kEndFinal);
        if (startsWith(d->variant, kCodeTitled)) PLT_out_Printf(d, d->output, kEndTitled, 4);
        PLT_out_CloseFile(d, d->output);
        // A second End finds no output and can't write to or close the file again.
        d->output = nullptr;
    }
    PLT_out_RunPostCommand(d);
    return 0;
}
