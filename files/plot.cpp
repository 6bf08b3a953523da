// files/plot.cpp — the plot frame record and its geometry.
#include "files/plot.h"

#include <cmath>
#include <cstring>
#include <limits.h>
#include <string>
#include <unistd.h>

#include "common/le.h"
#include "files/head.h"
#include "files/services.h"
#include "platform/regist.h"
#include "store/geom.h"

namespace {

// Smallest height and width FrameFromSizes accepts, which keeps out zero and negative sizes.
constexpr float kMinSize = 0.0001f;
// The quarter turns of the frame-line method, a little below pi/2 and pi:
// frames stored by earlier versions were turned by exactly these.
constexpr float kQuarter = 1.570795f, kHalf = 3.14159f;
// In degrees, about 0.0004 of a second: enough to lift a value a rounding error below a whole
// number over it before the floor, too little to show in the seconds.
constexpr double kDegreesAllowance = 1e-7;

// Points into the state block itself, so a write through it changes the current drawing's header
// at once.
std::uint8_t* headerFrame() { return DWF_head_StateBlock() + kFrameHeaderOffset; }

// The foot of the perpendicular from the origin plus t along the direction (ny, -nx). With normal
// (0, 1), c 5 and t 3 the end is (3, 5).
void endOf(const FrameLine& l, float t, double& x, double& y) {
    x = static_cast<double>(l.nx) * l.c + static_cast<double>(l.ny) * t;
    y = static_cast<double>(l.ny) * l.c - static_cast<double>(l.nx) * t;
}

// Compares the directions (ny, -nx), the same ones endOf steps along; the tolerance here is in
// radians.
bool rightAngle(const FrameLine& a, const FrameLine& b) {
    const float da[2] = {a.ny, -a.nx}, db[2] = {b.ny, -b.nx};
    float angle = 0;
    MS_geom_AngleBetweenLines(da, db, angle);
    return std::fabs(angle - static_cast<float>(M_PI / 2)) < kFrameTolerance;
}

// Only normal and distance go in, so the lines count as endless and may cross beyond their ends.
// Use x only when this returns true.
bool crossing(const FrameLine& a, const FrameLine& b, double x[2]) {
    const double la[3] = {a.nx, a.ny, a.c}, lb[3] = {b.nx, b.ny, b.c};
    Status status = 0;
    MS_geom_IntersectLinesD(la, lb, x, status);
    return status == 0;
}

// The line's vector from the corner: towards its far end.
void fromCorner(const FrameLine& l, const double x[2], double& vx, double& vy) {
    double e1x, e1y, e2x, e2y;
    endOf(l, l.t1, e1x, e1y);
    endOf(l, l.t2, e2x, e2y);
    // Each coordinate is decided by itself: if end 1 lies at the corner the vector runs to end 2,
    // otherwise end 2 is taken to be the corner. For ends (0, 0) and (10, 0), corner (0, 0) gives
    // vx 10 and corner (10, 0) gives vx -10.
    vx = std::fabs(x[0] - e1x) < kFrameTolerance ? e2x - e1x : e1x - e2x;
    vy = std::fabs(x[1] - e1y) < kFrameTolerance ? e2y - e1y : e1y - e2y;
}

}  // namespace

// These four accessors don't check the offset: the whole value must lie within the 60 bytes.
float DWF_plot_Real(const PlotFrame& f, int offset) { return le::f32(f.bytes + offset); }
void DWF_plot_SetReal(PlotFrame& f, int offset, float v) { le::putf32(f.bytes + offset, v); }
std::int16_t DWF_plot_Word(const PlotFrame& f, int offset) { return le::s16(f.bytes + offset); }
void DWF_plot_SetWord(PlotFrame& f, int offset, std::int16_t v) { le::put16(f.bytes + offset, static_cast<std::uint16_t>(v)); }

void DWF_plot_ResetFrame(PlotFrame& f) {
    std::memset(f.bytes, 0, sizeof f.bytes);
    std::memset(f.bytes + pframe::kName, ' ', 18);
    DWF_plot_SetWord(f, pframe::kPresent, 1);
    DWF_plot_SetReal(f, pframe::kFrameScale, 1.0f);
    DWF_plot_SetReal(f, pframe::kPlotScale, 1.0f);
    DWF_plot_SetWord(f, pframe::kPlotter, kNoPlotter);
}

void DWF_plot_SetPlotterName(PlotFrame& f, const char* name) {
    std::memset(f.bytes + pframe::kName, ' ', pframe::kNameBytes);
    // At most 19 characters are copied, so the last byte stays blank and no terminator is written;
    // readers must go by the field's length. A null name leaves the field blank.
    if (name) std::memcpy(f.bytes + pframe::kName, name, strnlen(name, pframe::kNameBytes - 1));
}

void DWF_plot_LoadFrame(PlotFrame& f) { std::memcpy(f.bytes, headerFrame(), kFrameBytes); }

// The header's own bytes are set aside before the copy and put back after it; otherwise the zeros
// of a reset frame would wipe them.
void DWF_plot_StoreFrame(const PlotFrame& f) {
    std::uint8_t* h = headerFrame();
    std::uint8_t kept2[2], kept20[4];
    std::memcpy(kept2, h + pframe::kKept2, sizeof kept2);
    std::memcpy(kept20, h + pframe::kKept20, sizeof kept20);
    std::memcpy(h, f.bytes, kFrameBytes);
    std::memcpy(h + pframe::kKept2, kept2, sizeof kept2);
    std::memcpy(h + pframe::kKept20, kept20, sizeof kept20);
}

// Starts from the zeros of a new PlotFrame and not from ResetFrame, which would set present and
// both scales to 1.
void DWF_plot_ClearFrame() {
    PlotFrame f;
    std::memset(f.bytes + pframe::kName, ' ', pframe::kNameBytes);
    DWF_plot_SetWord(f, pframe::kPlotter, kNoPlotter);
    DWF_plot_StoreFrame(f);
}

// The frame is reset before the checks, so a result of 1 has already lost the old frame and left
// present at 1; callers must go by the result.
std::int16_t DWF_plot_FrameFromSizes(PlotFrame& f, float viewAngle, float x, float y, float height, float width) {
    DWF_plot_ResetFrame(f);
    DWF_plot_SetReal(f, pframe::kRotation, -viewAngle);
    // Written as a negated range test so that a NaN, which fails every comparison, is refused too.
    if (!(x >= -kFrameBound && x <= kFrameBound && y >= -kFrameBound && y <= kFrameBound)) return 1;
    if (!(height >= kMinSize && height <= kFrameBound && width >= kMinSize && width <= kFrameBound)) return 1;
    DWF_plot_SetReal(f, pframe::kCornerX, x);
    DWF_plot_SetReal(f, pframe::kCornerY, y);
    DWF_plot_SetReal(f, pframe::kHeight, height);
    DWF_plot_SetReal(f, pframe::kWidth, width);
    return 0;
}

std::int16_t DWF_plot_FrameFromWindow(PlotFrame& f, float viewAngle, const float a[2], const float c[2]) {
    DWF_plot_ResetFrame(f);
    DWF_plot_SetReal(f, pframe::kRotation, -viewAngle);
    // Set before the test for a drag, because FrameSecondPoint goes on from this corner when the
    // result is 1.
    DWF_plot_SetReal(f, pframe::kCornerX, c[0]);
    DWF_plot_SetReal(f, pframe::kCornerY, a[1]);
    if (std::fabs(a[0] - c[0]) < kFrameTolerance && std::fabs(a[1] - c[1]) < kFrameTolerance) return 1;
    const double dx = static_cast<double>(c[0]) - a[0], dy = static_cast<double>(c[1]) - a[1];
    const double ca = std::cos(viewAngle), sa = std::sin(viewAngle);
    // The drag is projected on the frame's axes, (cos, -sin) and (sin, cos) of the view angle.
    // From (0, 0) to (30, 20) gives width 30 and height 20 at angle 0, but width 20 and height 30
    // at a quarter turn.
    DWF_plot_SetReal(f, pframe::kWidth, static_cast<float>(std::fabs(dx * ca - dy * sa)));
    DWF_plot_SetReal(f, pframe::kHeight, static_cast<float>(std::fabs(dx * sa + dy * ca)));
    return 0;
}

// Needs the corner and rotation FrameFromWindow left, so it must not reset the frame. Both
// differences are taken before the corner moves.
std::int16_t DWF_plot_FrameSecondPoint(PlotFrame& f, float viewAngle, const float p[2]) {
    const double dx = static_cast<double>(p[0]) - DWF_plot_Real(f, pframe::kCornerX);
    const double dy = static_cast<double>(p[1]) - DWF_plot_Real(f, pframe::kCornerY);
    const double ca = std::cos(viewAngle), sa = std::sin(viewAngle);
    const double u = dx * ca - dy * sa, v = dx * sa + dy * ca;
    // The corner must stay the lower-right one, so it takes the point's x only if the point is to
    // the right, and its y only if it is below. Corner (10, 10) and point (4, 2) at angle 0 give
    // corner (10, 2), width 6, height 8.
    if (u > 0) DWF_plot_SetReal(f, pframe::kCornerX, p[0]);
    DWF_plot_SetReal(f, pframe::kWidth, static_cast<float>(std::fabs(u)));
    if (v < 0) DWF_plot_SetReal(f, pframe::kCornerY, p[1]);
    DWF_plot_SetReal(f, pframe::kHeight, static_cast<float>(std::fabs(v)));
    return std::fabs(u) > 0 && std::fabs(v) > 0 ? 0 : 1;
}

void DWF_plot_FrameFromView(PlotFrame& f, float s, float w, float h, float cx, float cy, float a) {
    constexpr double k1 = 0.5, k2 = -0.5;
    DWF_plot_ResetFrame(f);
    DWF_plot_SetReal(f, pframe::kRotation, -a);
    DWF_plot_SetReal(f, pframe::kFrameScale, s);
    const double ca = std::cos(a), sa = std::sin(a);
    // From the centre, half the width along the frame's x axis and half the height back along its
    // y axis. Size 40 by 20 around (100, 50), not turned, gives the corner (120, 40).
    DWF_plot_SetReal(f, pframe::kCornerX, static_cast<float>(cx + (w * ca - h * sa) * k1));
    DWF_plot_SetReal(f, pframe::kCornerY, static_cast<float>(cy + (w * sa + h * ca) * k2));
    DWF_plot_SetReal(f, pframe::kHeight, h);
    DWF_plot_SetReal(f, pframe::kWidth, w);
}

std::int16_t DWF_plot_FrameFromBox(PlotFrame& f, float minX, float minY, float maxX, float maxY) {
    DWF_plot_ResetFrame(f);
    // An empty drawing's box keeps its start values (min above max): no frame.
    if (!(minX <= maxX && minY <= maxY)) return 1;
    // The reset left the rotation at 0, so the box's sides are the frame's and its lower-right
    // corner is (maxX, minY).
    DWF_plot_SetReal(f, pframe::kCornerX, maxX);
    DWF_plot_SetReal(f, pframe::kCornerY, minY);
    DWF_plot_SetReal(f, pframe::kHeight, maxY - minY);
    DWF_plot_SetReal(f, pframe::kWidth, maxX - minX);
    return 0;
}

std::int16_t DWF_plot_FrameFromLines(PlotFrame& f, const FrameLine& first, const FrameLine& second) {
    DWF_plot_ResetFrame(f);
    double x[2] = {};
    if (!rightAngle(first, second) || !crossing(first, second, x)) return 1;
    DWF_plot_SetReal(f, pframe::kCornerX, static_cast<float>(x[0]));
    DWF_plot_SetReal(f, pframe::kCornerY, static_cast<float>(x[1]));
    // The first line's direction has the angle -b, so turning by b lays that line on the x axis
    // and the second on the y axis. s1 and s2 are then their signed lengths from the corner.
    const double b = std::atan2(first.nx, first.ny);
    const double cb = std::cos(b), sb = std::sin(b);
    double vx, vy;
    fromCorner(first, x, vx, vy);
    double u = vx * cb - vy * sb, v = vy * cb + vx * sb;
    const double s1 = std::fabs(u) > kFrameTolerance ? u : v;
    fromCorner(second, x, vx, vy);
    u = vx * cb - vy * sb;
    v = vy * cb + vx * sb;
    const double s2 = std::fabs(v) > kFrameTolerance ? v : u;
    float q = 0;
    // The signs tell which corner of the rectangle the lines meet at, and q turns the frame so
    // that it becomes the lower-right one. With s1 30 and s2 20 they meet at the lower left: q is
    // -kQuarter, and width and height swap to about 20 and 30.
    if (s2 > 0 && s1 < 0) q = 0;
    else if (s2 > 0 && s1 > 0) q = -kQuarter;
    else if (s2 < 0 && s1 < 0) q = kQuarter;
    else q = kHalf;
    const double cq = std::cos(q), sq = std::sin(q);
    DWF_plot_SetReal(f, pframe::kWidth, static_cast<float>(std::fabs(s1 * cq - s2 * sq)));
    DWF_plot_SetReal(f, pframe::kHeight, static_cast<float>(std::fabs(s2 * cq + s1 * sq)));
    DWF_plot_SetReal(f, pframe::kRotation, static_cast<float>(q - b));
    return 0;
}

// Each pair is tested once, with the lower index first. The search stops when no whole pair fits
// any more, so an odd capacity leaves its last place unused.
int DWF_plot_FindCornerPairs(int count, const FrameLine* lines, const float point[2], int* pairs, int capacity) {
    int n = 0;
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count && n + 2 <= capacity; ++j) {
            double x[2] = {};
            if (!rightAngle(lines[i], lines[j]) || !crossing(lines[i], lines[j], x)) continue;
            if (std::fabs(x[0] - point[0]) >= kFrameTolerance || std::fabs(x[1] - point[1]) >= kFrameTolerance) continue;
            pairs[n++] = i;
            pairs[n++] = j;
        }
    return n;
}

void DWF_plot_SplitDegrees(double degrees, double parts[3]) {
    const bool negative = degrees < 0;
    // The allowance moves the angle away from zero before its sign is dropped. For -12.5, a is
    // 12.5000001 and the parts are -12, 30, 0; seconds are cut, not rounded.
    const double a = negative ? -(degrees - kDegreesAllowance) : degrees + kDegreesAllowance;
    const double whole = std::floor(a);
    const double minutes = std::floor((a - whole) * 60);
    const double seconds = std::floor(((a - whole) * 60 - minutes) * 60);
    parts[0] = negative ? -whole : whole;
    parts[1] = minutes;
    parts[2] = seconds;
}

int DWF_plot_JobTextLines(const char* text, std::size_t length) {
    if (!text) return 0;
    int lines = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] == '\n') {
            ++lines;
            start = i + 1;
        }
    // start is just after the last line feed, so "a" with a line feed counts 1 and a further "b"
    // makes it 2.
    return lines + (start < length ? 1 : 0);
}

int DWF_plot_JobTextRow(const char* text, std::size_t length, int n, char row[kJobTextRowBytes]) {
    row[0] = '\0';
    if (!text || n < 0) return -1;
    std::size_t i = 0;
    for (int line = 0; line < n; ++line) {
        while (i < length && text[i] != '\n') ++i;
        if (i >= length) return -1;
        ++i;
        // The control characters after a line feed belong to no line.
        while (i < length && static_cast<unsigned char>(text[i]) < 0x20 && text[i] != '\n') ++i;
    }
    // A line feed at the very end opens no further line, in step with JobTextLines.
    if (i >= length && n > 0) return -1;
    if (i >= length && length == 0) return -1;
    int out = 0;
    constexpr int kCapacity = kJobTextRowBytes - 1;
    for (; i < length && text[i] != '\n' && text[i] != '\r'; ++i) {
        if (text[i] == '\t') {
            // A tab is six blanks whatever its column, and is cut if the row fills: after 285
            // characters only two fit.
            for (int k = 0; kJobTextTab[k] && out < kCapacity; ++k) row[out++] = kJobTextTab[k];
        } else if (out < kCapacity) {
            row[out++] = text[i];
        }
        if (out >= kCapacity) break;
    }
    row[out] = '\0';
    return out;
}

namespace {

bool runnable(const std::string& path) { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }

// One argument of a command line: in double quotes, a quote doubled.
std::string quoted(const std::string& text) {
    // The text a"b becomes "a""b".
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

}  // namespace

std::string DWF_plot_ReportProgram() {
    // A setting that is not empty decides alone: if its file can't be run the result is "", with
    // no search in the program's directory.
    if (const char* set = C_regist_GetKey(kReportProgramSetting); set && *set) return runnable(set) ? set : "";
    char self[PATH_MAX + 1] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, PATH_MAX);
    if (n <= 0) return "";
    // readlink writes no terminator, so the length comes from its result.
    std::string dir(self, static_cast<std::size_t>(n));
    // Keeps the slash, so a name can be appended directly.
    dir.resize(dir.rfind('/') + 1);
    for (const char* name : kReportProgramNames)
        if (runnable(dir + name)) return dir + name;
    return "";
}

std::int16_t DWF_plot_ProgramPresent() { return DWF_plot_ReportProgram().empty() ? 0 : 1; }

// Looks the program up anew, so an earlier ProgramPresent is no guarantee. Any failure of the
// service becomes kReportNotStarted.
std::int16_t DWF_plot_StartProgram(const char* reportPath) {
    const std::string program = DWF_plot_ReportProgram();
    if (program.empty() || !reportPath || !*reportPath) return kReportNotStarted;
    // The paths as they are (a file system that tells case apart), each one
    // argument whatever blanks or quotes it holds.
    const std::string line = quoted(program) + " " + quoted(reportPath);
    return DWF_services().startProgram(line.c_str()) == 0 ? 0 : kReportNotStarted;
}
