// plot/drivers/b95.cpp — the base-95 plotter stream writer.
#include "plot/drivers/b95.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Turns plot calls into a text stream of relative pen moves whose numbers are base-95 digits
// written as printable characters. Begin opens the output and writes the setup records, the line,
// fill and arc methods append commands, and End writes the trailer and closes the file.
// Coordinates pass through MoveTo and EncodeStep to PutText, which packs text into framed records.
// All of them share this one state (target device, pen position, command letter in force, record
// fill), so only one plot can be written at a time and Begin must come first.
Base95StreamState B95STATE;

namespace {

// Move codes: entry 7 * cx + cy, cx and cy = 3 +- the digit counts.
constexpr char kMoveCodes[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopq";
// Each axis has seven cases, from three negative digits through none to three positive ones, hence
// 7 * 7 entries. The middle entry, 24, would mean no movement and is never written, since
// EncodeStep returns early for it.
static_assert(sizeof kMoveCodes - 1 == 49);
constexpr char kInit[] = "@@INIT relative pen moves, base 95    *;";
// Begin overwrites the character at index 38, the '*', so the text must reach that far.
static_assert(sizeof kInit - 1 > 38);
constexpr const char* kDrawStart = "$";
constexpr const char* kDrawEnd = "%";
constexpr const char* kPenLong = ".P";
// The short pen command is no move code (a reader tells a pen from a step by
// the character at a command's place).
constexpr const char* kPenShort = "&";
constexpr const char* kClose1 = ".Z1";
constexpr const char* kClose2 = ".Z2";
constexpr const char* kClose3 = ".Z3";
constexpr const char* kFinal = "@@END";
constexpr double kWidthRound = 0.5;
constexpr const char* kDescription = "Base-95 plotter stream";
constexpr const char* kExtension = ".plt";
constexpr const char* kOutputBase = "kvplot";

// Fixed-width form: leading zero digits stay as spaces, so 5 becomes two spaces and '%'. The clamp
// keeps the value within what three digits are used for here; 32767 gives digits 3, 59, 87.
std::string threeDigits(std::int32_t v) {
    std::uint8_t d[3];
    PLT_b95_Digits(std::clamp(v, 0, 32767), d);
    return {static_cast<char>(d[0] + 32), static_cast<char>(d[1] + 32), static_cast<char>(d[2] + 32)};
}

OutputDevice* dev() { return B95STATE.device; }

// Rounds the width to whole steps: 2.6 steps plus 0.5 truncates to class 3. A step of zero or less
// gives class 1.
std::int32_t widthClass(const OutputDevice* d) {
    const double step = d->lineWidth;
    const double w = step > 0 ? d->currentWidth / step + kWidthRound : 1;
    return std::clamp(static_cast<std::int32_t>(w), 1, 8);
}

}  // namespace

// Also drops the device pointer, so the record writers emit nothing until Install or Begin sets it
// again.
void PLT_b95_ResetState() { B95STATE = Base95StreamState{}; }

int PLT_drv_InstallBase95(OutputDevice* device) {
    if (!device) return -1;
    B95STATE.device = device;
    device->methods.begin = PLT_b95_Begin;
    device->methods.end = PLT_b95_End;
    device->methods.arc = PLT_b95_WriteArc;
    device->methods.devicePolyline = PLT_b95_DevicePolyline;
    device->methods.fillArea = PLT_b95_FillArea;
    return 0;
}

void PLT_b95_StartRecord() {
    if (dev()) PLT_out_Printf(dev(), dev()->output, "%c%c", 2, 32);
    B95STATE.recordLength = 0;
}

void PLT_b95_EndRecord() {
    if (dev()) PLT_out_Printf(dev(), dev()->output, "%c%c\n", 3, 63);
}

// Text is never split: if it would pass the limit, the record is closed and a new one opened
// first. The framing bytes are not counted in the length.
void PLT_b95_PutText(const std::string& text) {
    const auto n = static_cast<std::int32_t>(text.size());
    if (B95STATE.recordLength + n > kB95RecordLimit) {
        PLT_b95_EndRecord();
        PLT_b95_StartRecord();
    }
    if (dev())
        for (const char c : text) PLT_out_WriteByte(dev(), static_cast<unsigned char>(c), dev()->output);
    B95STATE.recordLength += n;
}

// Needs a non-negative value. All three digits are stored, most significant first, but the result
// counts only the significant ones: 100 gives 0, 1, 5 and returns 2, while zero returns 0.
int PLT_b95_Digits(std::int32_t v, std::uint8_t d[3]) {
    d[0] = static_cast<std::uint8_t>(v / 9025);
    d[1] = static_cast<std::uint8_t>((v - 9025 * d[0]) / 95);
    d[2] = static_cast<std::uint8_t>(v - 9025 * d[0] - 95 * d[1]);
    if (d[0] > 0) return 3;
    if (d[1] > 0) return 2;
    return d[2] > 0 ? 1 : 0;
}

// Encodes one step towards the target and advances the stored pen by the whole repeated distance,
// so the caller must write the text exactly repeat times or the stream and state drift apart.
// Example: dx 100, dy -5 has two and one digits, so cx is 5, cy is 2, entry 37 is 'f' and the text
// is "f!%%".
int PLT_b95_EncodeStep(const std::int32_t target[2], std::string& text, std::int32_t& repeat) {
    std::int64_t dx = std::int64_t{target[0]} - B95STATE.penX;
    std::int64_t dy = std::int64_t{target[1]} - B95STATE.penY;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    dx = std::llabs(dx);
    dy = std::llabs(dy);
    repeat = 1;
    const std::int64_t most = std::max(dx, dy);
    if (most > 32767) {
        // Splits a long step into k equal parts that each fit the digit range. For dx 70000, dy
        // 10, k is 3 and each part is 23333, 3; the remaining 1, 1 is left for the next call.
        const std::int64_t k = most / 32767 + 1;
        repeat = static_cast<std::int32_t>(k);
        dx /= k;
        dy /= k;
    }
    B95STATE.penX = static_cast<std::int32_t>(B95STATE.penX + repeat * sx * dx);
    B95STATE.penY = static_cast<std::int32_t>(B95STATE.penY + repeat * sy * dy);
    std::uint8_t ddx[3], ddy[3];
    const int nx = PLT_b95_Digits(static_cast<std::int32_t>(dx), ddx);
    const int ny = PLT_b95_Digits(static_cast<std::int32_t>(dy), ddy);
    text.clear();
    if (nx == 0 && ny == 0) return 0;
    const int cx = 3 + sx * nx, cy = 3 + sy * ny;
    text += kMoveCodes[7 * cx + cy];
    for (int i = 3 - nx; i < 3; ++i) text += static_cast<char>(ddx[i] + 32);
    for (int i = 3 - ny; i < 3; ++i) text += static_cast<char>(ddy[i] + 32);
    return static_cast<int>(text.size());
}

// With units 0 the point is converted by PLT_out_ToDevice; otherwise it is already in device units
// and is truncated.
void PLT_b95_MoveTo(int units, const float point[2]) {
    std::int32_t target[2];
    if (units == 0) {
        target[0] = PLT_out_ToDevice(dev(), 0, point[0], point[1]);
        target[1] = PLT_out_ToDevice(dev(), 1, point[0], point[1]);
    } else {
        target[0] = static_cast<std::int32_t>(point[0]);
        target[1] = static_cast<std::int32_t>(point[1]);
    }
    std::string text;
    // Repeats because division in EncodeStep can leave a remainder. A target equal to the pen
    // position writes nothing.
    while (B95STATE.penX != target[0] || B95STATE.penY != target[1]) {
        std::int32_t repeat = 1;
        PLT_b95_EncodeStep(target, text, repeat);
        for (std::int32_t i = 0; i < repeat; ++i) PLT_b95_PutText(text);
    }
}

// The letter is written only when it differs from the one in force, so consecutive '#' moves share
// one letter.
void PLT_b95_CommandMove(int units, char letter, const float point[2]) {
    if (letter != B95STATE.command) PLT_b95_PutText(std::string(1, letter));
    B95STATE.command = letter;
    PLT_b95_MoveTo(units, point);
}

void PLT_b95_SelectPen(OutputDevice* d, std::int32_t pen) {
    if (!d) return;
    const bool longForm = d->deviceKind != 1 && d->colourCount >= 16;
    // Without a pen table the pen number is written; with one the pen argument is ignored and the
    // line width decides. Either way an unchanged selection writes nothing.
    if (!B95STATE.penTable) {
        if (pen == d->lastColour) return;
        PLT_b95_PutText(longForm ? kPenLong + threeDigits(pen)
                                 : kPenShort + std::string(1, static_cast<char>(std::clamp(pen, 0, 94) + 32)));
        d->lastColour = pen;
        return;
    }
    // Monochrome: the pens are the eight width classes defined at the start.
    const std::int32_t w = widthClass(d);
    if (w == d->lastWidth) return;
    PLT_b95_PutText(longForm ? kPenLong + threeDigits(w)
                             : kPenShort + std::string(1, static_cast<char>(w + 32)));
    d->lastWidth = w;
}

void PLT_b95_SelectFill(OutputDevice* d, std::int32_t value) {
    if (!d || d->deviceKind == 1) return;
    PLT_b95_PutText(".L" + threeDigits(value));
}

int PLT_b95_Begin(OutputDevice* device) {
    if (!device) return -1;
    B95STATE.device = device;
    std::snprintf(device->driverName, sizeof device->driverName, "%s", kDescription);
    PLT_out_OpenFile(device, kOutputBase, "wb", kExtension);
    PLT_out_ResetDeviceState(device);
    B95STATE.penX = B95STATE.penY = 0;
    // Differs from '#', so the first move is sure to write its letter.
    B95STATE.command = '"';
    B95STATE.recordLength = 0;
    device->driverState[0] = device->driverState[1] = 0;
    std::string init = kInit;
    init[38] = '!';
    // The initialisation is framed like every other record.
    PLT_b95_StartRecord();
    PLT_b95_PutText(init);
    PLT_b95_EndRecord();
    PLT_b95_StartRecord();
    B95STATE.penTable = false;
    if (device->deviceKind != 1 && device->colourCount < 3) {
        B95STATE.penTable = true;
        // Each entry pairs a pen with the same-numbered width class; for i = 3 the text is
        // ".2!##".
        for (int i = 1; i <= 8; ++i)
            PLT_b95_PutText(std::string{'.', '2', '!', static_cast<char>(32 + i), static_cast<char>(32 + i)});
        PLT_b95_EndRecord();
        PLT_b95_StartRecord();
    }
    return device->output ? 0 : -1;  // no output: the plot has failed
}

int PLT_b95_DevicePolyline(OutputDevice* device, int n, const float* points) {
    if (!device) return -1;
    return PLT_b95_WritePolyline(device, n, points);
}

int PLT_b95_WritePolyline(OutputDevice* device, int n, const float* points) {
    if (!device) return -1;
    if (n <= 0 || !points) return 0;
    PLT_b95_SelectPen(device, device->currentPen);
    PLT_b95_CommandMove(0, '#', points);
    if (n > 1) {
        PLT_b95_PutText(kDrawStart);
        for (int i = 1; i < n; ++i) PLT_b95_MoveTo(0, points + 2 * i);
    }
    PLT_b95_PutText(kDrawEnd);
    return 0;
}

namespace {
// One filled piece: the fill in the current pen, the outline, the fill off.
int fillPiece(OutputDevice* device, int m, const float* points) {
    if (m <= 0) return 0;
    PLT_b95_SelectPen(device, device->currentPen);
    PLT_b95_SelectFill(device, device->currentPen);
    PLT_b95_CommandMove(0, '#', points);
    if (m > 1) {
        PLT_b95_PutText(kDrawStart);
        for (int i = 1; i < m; ++i) PLT_b95_MoveTo(0, points + 2 * i);
    }
    PLT_b95_PutText(kDrawEnd);
    // Value 0 ends the fill, so later outlines are not filled.
    PLT_b95_SelectFill(device, 0);
    return 0;
}
}  // namespace

int PLT_b95_FillArea(OutputDevice* device, int n, const float* points) {
    if (!device) return -1;
    if (n >= 1024 || !device->nativeFill) return PLT_def_FillArea(device, n, points);
    if (n <= 0 || !points) return 0;
    // Each piece clipping leaves is filled on its own.
    PLT_drv_FillPieces(device, n, points, fillPiece);
    return 0;
}

int PLT_b95_WriteArc(OutputDevice* device, float* arc, int full) {
    if (!device) return -1;
    float out1[12] = {}, out2[12] = {};
    if (PLT_def_ArcGeometry(device, arc, full, 1, out1, out2) != 0) return 0;
    const float g[9] = {out1[0], out1[1], out1[2], out1[5], out1[6], out1[7], out1[8], out1[9], out1[10]};
    // A radius beyond the single-step range goes to the default arc routine, with the pen selected
    // beforehand.
    if (g[2] > 32767.0f) {
        PLT_b95_SelectPen(device, device->currentPen);
        return PLT_def_Arc(device, arc, full);
    }
    return PLT_b95_WriteArcPoints(device, full, g);
}

int PLT_b95_WriteArcPoints(OutputDevice* device, int full, const float* g) {
    if (!device || !g) return -1;
    PLT_b95_SelectPen(device, device->currentPen);
    PLT_b95_EndRecord();
    PLT_b95_StartRecord();
    const float centre[2] = {g[0], g[1]};
    const std::string arcCommand = ",#";
    // Zero means the whole circle, despite the parameter's name. It is drawn as two halves: centre
    // (100, 200) and radius 50 run from (100, 250) to (100, 150) and back. Each end point is
    // encoded relative to the centre, because the move to the centre updates the stored pen.
    if (full == 0) {
        const float top[2] = {g[0], g[1] + g[2]};
        const float bottom[2] = {g[0], g[1] - g[2]};
        PLT_b95_CommandMove(1, '#', top);
        PLT_b95_PutText(arcCommand);
        PLT_b95_MoveTo(1, centre);
        PLT_b95_MoveTo(1, bottom);
        PLT_b95_PutText(arcCommand);
        PLT_b95_MoveTo(1, centre);
        PLT_b95_MoveTo(1, top);
    } else {
        PLT_b95_CommandMove(1, '#', g + 3);
        PLT_b95_PutText(arcCommand);
        PLT_b95_MoveTo(1, centre);
        PLT_b95_MoveTo(1, g + 7);
    }
    PLT_b95_EndRecord();
    // What follows the arc goes into a record of its own again.
    PLT_b95_StartRecord();
    // The arc command was written without going through CommandMove, so the stored letter is reset
    // to make the next move write '#' again.
    B95STATE.command = '"';
    return 0;
}

// Returns the pen to the home position before the trailer. The file is closed before the post
// command runs.
int PLT_b95_End(OutputDevice* device) {
    if (!device) return -1;
    PLT_b95_SelectPen(device, 0);
    const float home[2] = {static_cast<float>(device->driverState[0]),
                           static_cast<float>(device->driverState[1])};
    PLT_b95_CommandMove(0, '#', home);
    PLT_b95_EndRecord();
    PLT_b95_StartRecord();
    if (device->deviceKind == 0) {
        PLT_b95_PutText(kClose1);
        PLT_b95_PutText(kClose2);
        PLT_b95_EndRecord();
        PLT_b95_StartRecord();
        PLT_b95_PutText(kClose3);
        PLT_b95_EndRecord();
        PLT_b95_StartRecord();
    }
    PLT_b95_PutText(kFinal);
    PLT_b95_EndRecord();
    PLT_out_CloseFile(device, device->output);
    device->output = nullptr;
    PLT_out_RunPostCommand(device);
    return 0;
}
