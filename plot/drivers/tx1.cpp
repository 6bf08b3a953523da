// plot/drivers/tx1.cpp — text plotter language 1.
#include "plot/drivers/tx1.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Turns device polylines into plotter command text, collected in one shared record and written out
// in short lines. The install function hooks the begin, end and polyline methods; Begin has to run
// first, since it creates the state, chooses the number format and appends the header. A polyline
// selects the pen if it changed, converts its vertices to millimetres and hands them to Point,
// which appends one command or coordinate pair for each. Append flushes the record when it is
// full; End flushes the rest, closes the output and releases the state.
std::unique_ptr<Text1State> TX1STATE;
OutputDevice* TX1DEVICE = nullptr;

namespace {

constexpr const char* kDescription = "Text plotter driver 1";
static_assert(sizeof "Text plotter driver 1" - 1 == 21);
constexpr const char* kOutputBase = "kvplot";
constexpr const char* kExtension = ".pl1";
// Format codes: integer digits, '.', decimals, 'F'.
constexpr const char* kFormatCodes[5] = {"4.2F", "5.3F", "6.2F", "3.3F", "6.4F"};
constexpr const char* kDefaultFormat = "5.3F";
constexpr const char* kPenPattern = "P%02d";
// Scale x, scale y, terminator, one letter and the number code: the default state gives
// "HD1.0000,1.0000*ADEC".
constexpr const char* kHeader = "HD%s,%s%c%c%s";
constexpr const char* kFixedCode = "FIX";
constexpr const char* kDecimalCode = "DEC";
constexpr const char* kPenText = "S%s%c";
constexpr const char* kGroup = "G%d%c";
constexpr const char* kGroupSecond = "%c%c";
constexpr const char* kOpening = "LINE:";
constexpr const char* kDraw = "D%s,%s%c";
constexpr const char* kMove = "M%s,%s%c";
constexpr const char* kPointText = "%s,%s%c";
constexpr const char* kLift = "U%c";
constexpr const char* kRelative = "R%s,%s%c";
constexpr const char* kEndText = "E%s,%s%c%c%c";
constexpr const char* kClosing = "END";
constexpr const char* kSeparator = "\n";
constexpr std::size_t kPiece = 255;

// Results longer than 255 characters are cut, as the buffer also holds the closing zero.
std::string format(const char* f, auto... args) {
    char text[256];
    std::snprintf(text, sizeof text, f, args...);
    return text;
}

// Pens 1..16 by name; 0 and multiples of 16 take the sixteenth.
const std::string& penName(std::int32_t pen) { return TX1STATE->penNames[(pen + 15) % 16]; }

}  // namespace

int PLT_drv_InstallText1(OutputDevice* device) {
    if (!device) return -1;
    TX1DEVICE = device;
    device->methods.begin = PLT_tx1_Begin;
    device->methods.end = PLT_tx1_End;
    device->methods.devicePolyline = PLT_tx1_DevicePolyline;
    return 0;
}

// Works out the width first, so that a number too wide is refused before the buffer is touched.
// With 3 decimals 12.3456 needs 2 digits, the point and 3 decimals, so length is 6 and the text
// "12.346"; mode 2 makes that "12346" and length 5.
int PLT_tx1_FormatNumber(int mode, std::string& buffer, int decimals, double value, int& length) {
    // Half of the last decimal place is added so that the digits are counted after rounding:
    // 9.9996 with 3 decimals prints as "10.000" and has to count as two digits.
    const double r = std::fabs(value) + 0.5 * std::pow(10.0, -decimals);
    int digits = 0;
    for (double v = r; v >= 1 && digits < 6; v /= 10) ++digits;
    length = (r < 1 ? 1 : 1 + digits) + decimals + (value < 0 ? 1 : 0);
    // Without a state there is no limit to check against.
    if (TX1STATE && length > TX1STATE->maximumWidth) return -1;
    char text[64];
    std::snprintf(text, sizeof text, "%*.*f", length, decimals, value);
    buffer = text;
    if (mode == 2) {
        const std::size_t dot = buffer.find('.');
        if (dot == std::string::npos) return -1;
        // The receiver has to know the number of decimals, since the text no longer shows where
        // the point was.
        buffer.erase(dot, 1);
        --length;
    }
    return 0;
}

void PLT_tx1_Flush() {
    if (!TX1STATE || !TX1DEVICE || !TX1DEVICE->output) return;
    const std::string& r = TX1STATE->record;
    // A full record of 800 characters goes out as pieces of 255, 255, 255 and 35, each with its
    // own line end. A command may therefore run on from one line to the next.
    for (std::size_t at = 0; at < r.size(); at += kPiece) {
        const std::string piece = r.substr(at, kPiece);
        PLT_out_WriteBlock(TX1DEVICE, piece.data(), 1, piece.size(), TX1DEVICE->output);
        PLT_out_Printf(TX1DEVICE, TX1DEVICE->output, "%s", kSeparator);
    }
    TX1STATE->record.clear();
    TX1STATE->fill = 1;
}

void PLT_tx1_Append(const std::string& text) {
    if (!TX1STATE) return;
    for (const char c : text) {
        TX1STATE->record += c;
        ++TX1STATE->fill;
        // Checked after each character, so a long text can fill one record and go on in the next.
        if (static_cast<std::int32_t>(TX1STATE->record.size()) >= TX1STATE->recordLength) PLT_tx1_Flush();
    }
}

int PLT_tx1_Begin(OutputDevice* d) {
    if (!d) return -1;
    TX1DEVICE = d;
    std::snprintf(d->driverName, sizeof d->driverName, "%s", kDescription);
    PLT_out_OpenFile(d, kOutputBase, "wb", kExtension);
    if (!TX1STATE) {
        try {
            TX1STATE = std::make_unique<Text1State>();
        } catch (const std::bad_alloc&) {
            return -1;
        }
    }
    Text1State& s = *TX1STATE;
    // The state may be left from an earlier begin without an end; this drops its record, pen group
    // and last point.
    s = Text1State{};
    for (int i = 0; i < 16; ++i) s.penNames[i] = format(kPenPattern, i + 1);
    const std::string variant = d->variant.value_or("");
    const char* code = kDefaultFormat;
    // Only the first four characters of the variant count; an empty or unknown variant keeps the
    // default.
    for (const char* c : kFormatCodes)
        if (variant.compare(0, 4, c) == 0) code = c;
    int whole = 0, decimals = 0;
    std::sscanf(code, "%d.%dF", &whole, &decimals);
    s.decimals = decimals;
    // Digits, decimals and the point: "5.3F" gives 9. It has to be set before the scales are
    // formatted, because a width of 0 would refuse them.
    s.maximumWidth = decimals + whole + 1;
    std::string sx, sy;
    int length = 0;
    if (PLT_tx1_FormatNumber(1, sx, 4, s.scaleX, length) != 0 || PLT_tx1_FormatNumber(1, sy, 4, s.scaleY, length) != 0)
        return -1;
    PLT_tx1_Append(format(kHeader, sx.c_str(), sy.c_str(), s.terminator, s.secondMode == 1 ? 'A' : 'I',
                          s.formatMode == 2 ? kFixedCode : kDecimalCode));
    // Makes the product of both unit factors come to the device's steps per inch, which
    // WritePolyline divides by.
    d->secondUnitFactor = d->unitFactor > 0 ? kTx1Steps / d->unitFactor : kTx1Steps;
    PLT_out_ResetDeviceState(d);
    return d->output ? 0 : -1;  // no output: the plot has failed
}

int PLT_tx1_SelectPen(std::int32_t pen) {
    if (!TX1STATE || pen < 0) return -1;
    Text1State& s = *TX1STATE;
    if (pen <= 16) {
        PLT_tx1_Append(format(kPenText, penName(pen).c_str(), s.terminator));
        return 0;
    }
    // Pen 20 is in group 2 and is selected there as pen 4, so it sends "G2*", "**" and "SP04*".
    // The group command is left out while the group stays the same.
    const std::int32_t group = pen / 16 + 1;
    if (group != s.penGroup) {
        PLT_tx1_Append(format(kGroup, group, s.terminator));
        PLT_tx1_Append(format(kGroupSecond, s.terminator, s.terminator));
        s.penGroup = group;
    }
    PLT_tx1_Append(format(kPenText, penName(pen % 16).c_str(), s.terminator));
    // Neither value matches one that Point tests for, so the next point writes the opening again
    // and a full command instead of a bare coordinate pair.
    s.mode = 54;
    s.penState = 20;
    return 0;
}

// Moving to (0, 0) and drawing to (12.7, 0) and (12.7, 12.7) with 3 decimals appends
// "LINE:M0000,0000*", "D12700,0000*" and "12700,12700*". The third point has no letter because
// penState still says draw.
int PLT_tx1_Point(double x, double y, int operation) {
    if (!TX1STATE) return -1;
    Text1State& s = *TX1STATE;
    // A repeat of the last point with the same operation is dropped; the same place with another
    // operation is still written.
    if (s.havePoint && x == s.lastX && y == s.lastY && operation == s.lastOperation) return -1;
    std::string fx, fy;
    int length = 0;
    if (PLT_tx1_FormatNumber(2, fx, s.decimals, x, length) != 0 || PLT_tx1_FormatNumber(2, fy, s.decimals, y, length) != 0)
        return -1;
    if (s.mode != 1) {
        PLT_tx1_Append(kOpening);
        s.mode = 1;
    }
    // Each kind's command opens a run of its points; the further points of the
    // run follow as plain coordinate pairs.
    if (operation == 2) {
        PLT_tx1_Append(format(s.penState != 1 ? kDraw : kPointText, fx.c_str(), fy.c_str(), s.terminator));
        s.penState = 1;
    } else if (operation == 3) {
        PLT_tx1_Append(format(s.penState != 2 ? kMove : kPointText, fx.c_str(), fy.c_str(), s.terminator));
        s.penState = 2;
    } else if (operation == 1) {
        PLT_tx1_Append(format(kLift, s.terminator));
        s.penState = 3;
    } else if (operation < 0) {
        s.sumX += x;
        s.sumY += y;
        std::string rx, ry;
        const int places = s.formatMode == 2 ? 4 : 3;
        if (PLT_tx1_FormatNumber(2, rx, places, s.sumX, length) != 0 ||
            PLT_tx1_FormatNumber(2, ry, places, s.sumY, length) != 0)
            return -1;
        PLT_tx1_Append(format(kRelative, rx.c_str(), ry.c_str(), s.terminator));
        // The stored last point no longer tells where the pen is, so the next point must not be
        // taken for a repeat.
        s.havePoint = false;
        s.lastOperation = operation;
        return 0;
    }
    s.lastX = x;
    s.lastY = y;
    s.havePoint = true;
    s.lastOperation = operation;
    return 0;
}

int PLT_tx1_DevicePolyline(OutputDevice* d, int n, const float* points) {
    if (!d || !TX1STATE) return -1;
    return PLT_tx1_WritePolyline(d, n, points);
}

int PLT_tx1_WritePolyline(OutputDevice* d, int n, const float* points) {
    if (!d || !TX1STATE) return -1;
    if (n <= 0 || !points) return 0;
    // lastColour changes only when the selection succeeded, so a refused pen is tried again at the
    // next polyline.
    if (d->currentPen != d->lastColour && PLT_tx1_SelectPen(d->currentPen) == 0) d->lastColour = d->currentPen;
    const double s = static_cast<double>(d->unitFactor) * d->secondUnitFactor;
    // Millimetres per device step: 1000 steps per inch give 0.0254, so step 500 is 12.7 mm. A
    // product of 0 puts every point at the origin instead of dividing by zero.
    const double f = s > 0 ? kTx1Millimetres / s : 0;
    for (int i = 0; i < n; ++i) {
        const double x = PLT_out_ToDevice(d, 0, points[2 * i], points[2 * i + 1]) * f;
        const double y = PLT_out_ToDevice(d, 1, points[2 * i], points[2 * i + 1]) * f;
        // The result is ignored on purpose of the loop: a repeated or too wide point is left out
        // and the rest of the line goes on.
        PLT_tx1_Point(x, y, i == 0 ? 3 : 2);
    }
    return 0;
}

int PLT_tx1_End(OutputDevice* d) {
    if (!d || !TX1STATE) return -1;
    Text1State& s = *TX1STATE;
    std::string zx, zy;
    int length = 0;
    PLT_tx1_FormatNumber(2, zx, s.decimals, 0.0, length);
    PLT_tx1_FormatNumber(2, zy, s.decimals, 0.0, length);
    PLT_tx1_Append(format(kEndText, zx.c_str(), zy.c_str(), s.terminator, s.terminator, s.terminator));
    PLT_tx1_Append(kClosing);
    // Has to come before the close, as the last part of the record is still in memory.
    PLT_tx1_Flush();
    if (d->output) PLT_out_CloseFile(d, d->output);
    d->output = nullptr;
    PLT_out_RunPostCommand(d);
    // From here on Append, Flush, SelectPen and Point do nothing until the next begin.
    TX1STATE.reset();
    return 0;
}
