// plot/drivers/esc.cpp — the escape-sequence print job writer.
#include "plot/drivers/esc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Writes a plot as a printer job: an optional PJL header, the switch from PCL to the plotter
// language, the pen table, the drawing data and the way back out. PLT_drv_InstallEscStream puts
// the functions into the device's method slots. PLT_esc_Begin has to run first because it opens
// d->output; what is drawn natively is preceded by the pen table from PLT_esc_SendPens, and
// PLT_esc_End closes the job and the file. All of them share the one global ESCSTATE, so two plots
// cannot be interleaved through this driver.
EscJobState ESCSTATE;

namespace {

constexpr const char* kDescription = "EscJob2";
static_assert(sizeof "EscJob2" - 1 == 7);
constexpr const char* kOutputBase = "kvplot";
constexpr const char* kExtension = ".prn";
constexpr const char* kPaperVariant = "PAP";
constexpr std::size_t kIdSkip = 12;

constexpr const char* kPaper = "%cE%c&l%dW%c&l%dH";
constexpr const char* kJobStart = "%c%%-12345X@PJL%c%c";
constexpr const char* kJobName = "@PJL JOB NAME=\"%s\"\r\n";
constexpr const char* kPage = "@PJL COMMENT PAGE KIND=%d WIDTH=%d HEIGHT=%d\r\n@PJL ENTER LANGUAGE=PCL\r\n";
constexpr const char* kEnterLanguage = "%c%%1BIN;";
// Sets the range of the colour components to 0..255, which is the range component() delivers.
constexpr const char* kColourSetup = "CR0,255,0,255,0,255;";
constexpr const char* kSetupEnd = "PA;SP1;\n";
constexpr const char* kPenCount = "NP256;";
constexpr const char* kPenColour = "PC%d,%d,%d,%d;";
constexpr const char* kVelocity = "VS%d,%d;";
constexpr const char* kPen = "SP%d;";
constexpr const char* kWidth = "PW%.3f;";
constexpr const char* kDefaultWidth = "PW;";
// The first pair of every encoded run is absolute ("=" before it).
constexpr const char* kPeStart = "PE7<=";
constexpr const char* kPePen = "PE7:";
constexpr const char* kPeEnd = ";\n";
constexpr const char* kAreaStart = "PE7<=";
constexpr const char* kAreaBegin = ";PA;PU%d,%d;PM0;PE7";
constexpr const char* kRingStart = ";PM1;PA;PU%d,%d;PE7";
constexpr const char* kAreaEnd = ";PM2;FP;\n";
constexpr const char* kRasterLines = "LA1,1;";
constexpr const char* kRowStart = "<=";
constexpr const char* kRun = "<";
constexpr const char* kRunFinal = "<";
constexpr const char* kCircle = "PA;PU%d,%d;CI%d,%d;\n";
constexpr const char* kArc = "PA;PU%d,%d;PD;AA%d,%d,%.2f,%d;PU;\n";
constexpr const char* kEndText = "PU;SP0;";
constexpr const char* kEnd = "PA;PU%d,%d;\n";
constexpr const char* kMediaCut = "PG1;";
constexpr const char* kMediaAdvance = "PG;";
// Back to the page language, then the job ends (the job language closes the
// job it opened).
constexpr const char* kJobEnd = "%c%%0A%c%%-12345X";
constexpr const char* kJobEndHeader = "@PJL EOJ\r\n%c%%-12345X";

// Null, empty and exactly one blank count as unset; two blanks already count as a control string.
bool blankControl(const Text& t) { return !t || t->empty() || *t == " "; }

// The text passes through a fixed "%s", so a percent sign in it is not taken as a format.
void put(OutputDevice* d, const char* text) { PLT_out_Printf(d, d->output, "%s", text); }
void putEncoded(OutputDevice* d, std::int32_t n) { put(d, PLT_esc_Encode(n).c_str()); }

// Scales a table component of 0..99 to 0..255 in whole numbers: 99 gives 255, 50 gives 12750 / 99
// = 128. Larger values are capped at 255.
int component(std::uint8_t c) { return std::min(255, c * 255 / 99); }

// Writes a pen selection only when the pen differs from lastColour, the pen the stream has now.
// Code that selects a pen by another way has to keep the two in step.
void penCheck(OutputDevice* d) {
    if (d->currentPen != d->lastColour) {
        PLT_out_Printf(d, d->output, kPen, d->currentPen);
        d->lastColour = d->currentPen;
    }
}

// Compares with the float in ESCSTATE, not with the device's own field: that one drops the
// fraction, so 0.01 and 0.02 inch would both be 0 there and the change would be missed. A width of
// 0.02 inch is written as PW0.508, and zero or less selects the plotter's default width.
void widthCheck(OutputDevice* d) {
    if (d->currentWidth == ESCSTATE.lastWidth) return;
    if (d->currentWidth > 0) PLT_out_Printf(d, d->output, kWidth, d->currentWidth * kEscWidthFactor);
    else put(d, kDefaultWidth);
    d->lastWidth = static_cast<std::int32_t>(d->currentWidth);
    ESCSTATE.lastWidth = d->currentWidth;
}

}  // namespace

void PLT_esc_ResetState() { ESCSTATE = EscJobState{}; }

// Fills six slots and leaves the others, such as control and selectPen, as they were.
int PLT_drv_InstallEscStream(OutputDevice* device) {
    if (!device) return -1;
    ESCSTATE.device = device;
    device->methods.begin = PLT_esc_Begin;
    device->methods.end = PLT_esc_End;
    device->methods.arc = PLT_esc_Arc;
    device->methods.devicePolyline = PLT_esc_DevicePolyline;
    device->methods.fillArea = PLT_esc_FillArea;
    device->methods.rasterImage = PLT_esc_DrawRaster;
    return 0;
}

// Doubles the magnitude, puts the sign in the low bit and emits five bits at a time. Digits that
// are followed by more use characters 63..94 and the last one uses 95..126, so the reader finds
// the end of a number without a separator. For 100, m is 200: the digit 8 gives 'G' (71), the
// remaining 6 gives 'e' (101), so "Ge". For -3, m is 7 and the result is "f"; zero gives "_".
std::string PLT_esc_Encode(std::int32_t n) {
    std::uint32_t m = n >= 0 ? 2u * static_cast<std::uint32_t>(n) : 2u * (0u - static_cast<std::uint32_t>(n)) + 1u;
    ESCSTATE.number = static_cast<std::int32_t>(m);
    std::string out;
    while (m >= 32) {
        out += static_cast<char>(63 + m % 32);
        m /= 32;
    }
    out += static_cast<char>(95 + m);
    return out;
}

// The name is written between quotes on a line of the job header, so a quote or line end in it
// would break that line; hence the replacement by '_'. "ABCDEFGHIJKLpart-7" becomes "part_7". An
// identification of 12 characters or fewer gives an empty name, as does a null device.
std::string PLT_esc_JobName(const OutputDevice* d) {
    std::string name;
    if (const auto* key = d ? static_cast<const PlotDrawingKey*>(d->jobNode) : nullptr) {
        // The search for the terminator stops one byte before the end of the array, so an
        // identification that fills it is still bounded.
        const std::string id(key->id, strnlen(key->id, sizeof key->id - 1));
        name = id.size() > kIdSkip ? id.substr(kIdSkip) : std::string();
    } else if (d) {
        name = d->outputFileName.value_or("");
    }
    for (char& c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) c = '_';
    return name;
}

int PLT_esc_Begin(OutputDevice* d) {
    if (!d) return -1;
    ESCSTATE.device = d;
    ESCSTATE.pensSent = false;
    ESCSTATE.lastWidth = static_cast<float>(d->lastWidth);
    std::snprintf(d->driverName, sizeof d->driverName, "%s", kDescription);
    const float s = d->unitFactor * d->secondUnitFactor;
    const int wst = static_cast<int>(d->paperWidth * s);
    const int hst = static_cast<int>(d->paperHeight * s);
    PLT_out_OpenFile(d, kOutputBase, "wb", kExtension);
    PLT_out_ResetDeviceState(d);
    // Cleared before the output is tested, so that a flag from an earlier plot cannot make
    // PLT_esc_End close a header this plot has not written.
    ESCSTATE.jobHeader = false;
    if (!d->output) return -1;  // no output: the plot has failed
    // A start control given by the user replaces the whole header, and jobHeader then stays false
    // so that the end writes no matching trailer.
    if (blankControl(d->startControl)) {
        if (d->variant.value_or("").rfind(kPaperVariant, 0) == 0)
            PLT_out_Printf(d, d->output, kPaper, 27, 27, static_cast<int>(d->paperWidth), 27,
                           static_cast<int>(d->paperHeight));
        PLT_out_Printf(d, d->output, kJobStart, 27, '\r', '\n');
        PLT_out_Printf(d, d->output, kJobName, PLT_esc_JobName(d).c_str());
        // A line of the job language: only inside the job it opened.
        PLT_out_Printf(d, d->output, kPage, 3, wst, hst);
        ESCSTATE.jobHeader = true;
    }
    PLT_out_Printf(d, d->output, kEnterLanguage, 27);
    if (d->deviceKind != 1 && d->colourCount > 2) put(d, kColourSetup);
    put(d, kSetupEnd);
    return 0;
}

// Runs before each native drawing but writes once per plot, as pensSent stays set until the plot
// ends. Without an output the flag is not set. Pen i comes from table entry i - 1, and no more
// than the 256 pens announced by kPenCount are defined.
int PLT_esc_SendPens(OutputDevice* d) {
    if (!d) return -1;
    if (ESCSTATE.pensSent || !d->output) return 0;
    put(d, kPenCount);
    for (int i = 1; i <= std::min(d->colourCountDefined, 256); ++i) {
        const ColourEntry& c = d->colourTable[static_cast<std::size_t>(i - 1)];
        PLT_out_Printf(d, d->output, kPenColour, i, component(c.red), component(c.green), component(c.blue));
        // The fraction is dropped first, so 0.8 counts as 0 and no velocity is sent; other values
        // are brought into 5..120, so 3 is sent as 5.
        const int v = static_cast<int>(d->pens[static_cast<std::size_t>(i - 1)].p2);
        if (v != 0) PLT_out_Printf(d, d->output, kVelocity, std::clamp(v, 5, 120), i);
    }
    ESCSTATE.pensSent = true;
    return 0;
}

int PLT_esc_DevicePolyline(OutputDevice* d, int n, const float* points) {
    if (!d) return -1;
    return PLT_esc_WritePolyline(d, n, points);
}

int PLT_esc_WritePolyline(OutputDevice* d, int n, const float* points) {
    if (!d) return -1;
    if (!d->output || n <= 0 || !points) return 0;
    PLT_esc_SendPens(d);
    penCheck(d);
    widthCheck(d);
    put(d, kPeStart);
    // Starting from 0,0 makes the first difference the absolute position that kPeStart announces.
    // The points (100,200) and (110,195) are sent as 100, 200, 10, -5. Differences are taken
    // between converted whole steps, so rounding does not add up along the line.
    int px = 0, py = 0;
    for (int i = 0; i < n; ++i) {
        const int x = PLT_out_ToDevice(d, 0, points[2 * i], points[2 * i + 1]);
        const int y = PLT_out_ToDevice(d, 1, points[2 * i], points[2 * i + 1]);
        putEncoded(d, x - px);
        putEncoded(d, y - py);
        px = x;
        py = y;
    }
    put(d, kPeEnd);
    return 0;
}

int PLT_esc_FillArea(OutputDevice* d, int n, const float* points) {
    if (!d) return -1;
    // Areas of 512 points or more, and devices without native fill, go to the general fill. This
    // is tested before the check for empty input, so that function also gets a null or empty area
    // when native fill is off.
    if (n >= 512 || !d->nativeFill) return PLT_def_FillArea(d, n, points);
    if (n <= 0 || !points) return 0;
    // Each piece clipping leaves is an area of its own.
    return PLT_drv_FillPieces(d, n, points, PLT_esc_WriteArea);
}

// Sends one area as a polygon definition that may hold several rings in one point list. The first
// point is written absolute, the polygon is opened there, and the other points of the ring follow
// as differences.
int PLT_esc_WriteArea(OutputDevice* d, int n, const float* points) {
    if (!d) return -1;
    if (!d->output || n <= 0 || !points) return 0;
    PLT_esc_SendPens(d);
    penCheck(d);
    put(d, kAreaStart);
    int px = PLT_out_ToDevice(d, 0, points[0], points[1]);
    int py = PLT_out_ToDevice(d, 1, points[0], points[1]);
    putEncoded(d, px);
    putEncoded(d, py);
    PLT_out_Printf(d, d->output, kAreaBegin, px, py);
    std::size_t ring = 0;
    bool ringNext = false;
    for (int i = 1; i < n; ++i) {
        const float* p = points + 2 * i;
        const int x = PLT_out_ToDevice(d, 0, p[0], p[1]);
        const int y = PLT_out_ToDevice(d, 1, p[0], p[1]);
        // The point after a closed ring starts the next one: it is sent as an absolute pen-up move
        // in plain numbers, and the differences then continue from it.
        if (ringNext) {
            PLT_out_Printf(d, d->output, kRingStart, x, y);
            ring = static_cast<std::size_t>(i);
            ringNext = false;
        } else {
            putEncoded(d, x - px);
            putEncoded(d, y - py);
            // A ring is closed when a point equals its first point exactly, in input coordinates.
            // A new ring needs at least two more points. In two squares of five points each (n =
            // 10), point 4 closes the first with five left, so point 5 opens the second; point 9
            // closes that one with none left.
            ringNext = p[0] == points[2 * ring] && p[1] == points[2 * ring + 1] && n - 1 - i >= 2;
        }
        px = x;
        py = y;
    }
    put(d, kAreaEnd);
    return 0;
}

// Draws the image one colour at a time: for each cell value present it walks the rows and draws
// every stretch of that value as a horizontal line as thick as a row. An image that cannot be
// prepared is skipped and still returns 0.
int PLT_esc_DrawRaster(OutputDevice* d, const float* corner, int width, int height, const float* size,
                       const int* format, const std::uint8_t* cells) {
    if (!d) return -1;
    PLT_esc_SendPens(d);
    if (!d->nativeRaster) return PLT_def_RasterImage(d, corner, width, height, size, format, cells);
    PreparedRaster r;
    if (PLT_out_PrepareRaster(d, corner, width, height, size, format, cells, r) != 0) return 0;
    if (!d->output || r.width <= 0 || r.height <= 0) return 0;
    const int nx = r.width, ny = r.height;
    const double dx = r.size[0] / nx, dy = r.size[1] / ny;
    const int columns = static_cast<int>(r.size[0]);
    const std::int32_t savedPen = d->currentPen;
    const bool single = format && format[0] == 1;
    bool present[256] = {};
    // With format[0] equal to 1, format[1] is the one value drawn; cells with other values are
    // left blank.
    if (single) present[std::clamp(format[1], 0, 255)] = true;
    else
        for (const std::uint8_t v : r.pixels) present[v] = true;
    const double s = static_cast<double>(d->unitFactor) * d->secondUnitFactor;
    // The pen gets the height of a row, from device steps to inches to millimetres: 6 steps at 600
    // per inch give 0.254.
    PLT_out_Printf(d, d->output, kWidth, s > 0 ? dy / s * kEscWidthFactor : 0.0);
    put(d, kRasterLines);
    auto writeRun = [d](const char* text, int gap, int run) {
        put(d, text);
        putEncoded(d, gap);
        putEncoded(d, 0);
        putEncoded(d, run);
        putEncoded(d, 0);
    };
    for (int v = 0; v < 256; ++v) {
        if (!present[v]) continue;
        // The cell value 255 is drawn with pen format[1] + 1, or pen 1 without a format; other
        // values are pen numbers themselves.
        const int pen = v == 255 ? (format ? format[1] : 0) + 1 : v;
        if (d->methods.selectPen) d->methods.selectPen(d, pen);
        put(d, kPePen);
        putEncoded(d, d->currentPen);
        // Rows run downwards from the corner: with corner y 600 and dy 6 the first line lies at
        // 597, the next at 591.
        double y = r.corner[1] + dy * kEscRowOffset;
        for (int row = 0; row < ny; ++row) {
            const std::uint8_t* cellsOfRow = r.pixels.data() + static_cast<std::size_t>(row) * nx;
            put(d, kRowStart);
            putEncoded(d, static_cast<std::int32_t>(r.corner[0]));
            putEncoded(d, static_cast<std::int32_t>(y));
            // look is read one step ahead of current, so a change of value is seen while run still
            // holds the length of the stretch that ends.
            int current = cellsOfRow[0], look = cellsOfRow[0];
            int run = 1, gap = 0;
            for (int j = 1; j < columns; ++j) {
                if (current != look && run > 0 && current == v) {
                    writeRun(kRun, gap, run);
                    // The next gap is counted from here because the moves are relative and the pen
                    // stands at the end of the run just drawn.
                    run = gap = 0;
                }
                current = look;
                if (current == v) ++run;
                else {
                    ++gap;
                    run = 0;
                }
                const int k = static_cast<int>(j / dx);
                if (k < nx) look = cellsOfRow[k];
            }
            if (run > 0 && current == v) writeRun(kRunFinal, gap, run);
            y -= dy;
        }
        put(d, kPeEnd);
    }
    // Puts back the width of the lines, which the row height replaced; the pen number follows.
    PLT_out_Printf(d, d->output, kWidth, d->currentWidth * kEscWidthFactor);
    d->currentPen = savedPen;
    return 0;
}

// The geometry call supplies the centre in g[0], g[1], the radius in g[2], the angles in g[3],
// g[4] and the start point in g[5], g[6]. Flag 0 draws a full circle; otherwise the pen goes to
// the start and sweeps about the centre, so a quarter turn of pi/2 is written as 90.00.
int PLT_esc_Arc(OutputDevice* d, float* arc, int flag) {
    if (!d) return -1;
    float g[12] = {}, work[12] = {};
    if (PLT_def_ArcGeometry(d, arc, flag, 1, g, work) != 0) return 0;
    if (!d->output) return 0;
    PLT_esc_SendPens(d);
    penCheck(d);
    widthCheck(d);
    // The chord angle for the curve, held to 1 or 2.
    const int q = std::clamp(static_cast<int>(d->currentWidth * d->xFactor * std::trunc(d->deviceScale)), 1, 2);
    if (flag == 0)
        PLT_out_Printf(d, d->output, kCircle, static_cast<int>(g[0]), static_cast<int>(g[1]), static_cast<int>(g[2]), q);
    else
        PLT_out_Printf(d, d->output, kArc, static_cast<int>(g[5]), static_cast<int>(g[6]), static_cast<int>(g[0]),
                       static_cast<int>(g[1]), (g[4] - g[3]) * kEscSweepFactor, q);
    return 0;
}

int PLT_esc_End(OutputDevice* d) {
    if (!d) return -1;
    if (d->output) {
        put(d, kEndText);
        const float s = d->unitFactor * d->secondUnitFactor;
        PLT_out_Printf(d, d->output, kEnd, 0,
                       static_cast<int>(static_cast<std::int16_t>(static_cast<int>(d->paperWidth * s))));
        // Code 1 and code 0 each have their own page command; with another code none is written.
        if (d->mediaCode == 1) put(d, kMediaCut);
        else if (d->mediaCode == 0) put(d, kMediaAdvance);
        PLT_out_Printf(d, d->output, kJobEnd, 27, 27);
        // Has to follow kJobEnd, which leaves the page language: the closing job line is read as
        // such only after that.
        if (ESCSTATE.jobHeader) PLT_out_Printf(d, d->output, kJobEndHeader, 27);
        ESCSTATE.jobHeader = false;
        PLT_out_CloseFile(d, d->output);
        d->output = nullptr;
    }
    // Runs after the file is closed, so the command can find the complete output; it also runs
    // when no output was opened.
    PLT_out_RunPostCommand(d);
    ESCSTATE.pensSent = false;
    return 0;
}
