// files/plot.h — the plot frame of a drawing: the rectangle a plot shows,
// kept in the header at offsets 170 to 229 (`PlotFrame`), and the ways of
// making it from sizes, a window, the view, the extents or two frame lines.
// The frame's menu and dialogue are not built yet; these are the frame's
// record and its geometry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int kFrameHeaderOffset = 170;
inline constexpr int kFrameBytes = 60;
inline constexpr std::int16_t kNoPlotter = 99;
inline constexpr float kFrameTolerance = 1e-3f;  // model units, and radians
inline constexpr float kFrameBound = 10000.0f;   // the corner's and sizes' limit

// Byte offsets within the frame (header offset = 170 + offset).
namespace pframe {
inline constexpr int kPresent = 0;     // u16: 1 a frame is made
inline constexpr int kKept2 = 2;       // 2 bytes no frame method writes
inline constexpr int kRotation = 4;    // f32 radians
inline constexpr int kCornerX = 8;     // f32: the reference (lower-right) corner
inline constexpr int kCornerY = 12;
inline constexpr int kFrameScale = 16; // f32
inline constexpr int kKept20 = 20;     // 4 bytes no frame method writes
inline constexpr int kPlotScale = 24;  // f32
inline constexpr int kHeight = 28;     // f32, along the turned y axis
inline constexpr int kWidth = 32;      // f32, along the turned x axis
inline constexpr int kChooser = 36;    // u16: 0 or 1
inline constexpr int kPlotter = 38;    // u16: 99 none
inline constexpr int kName = 40;       // 20 bytes
inline constexpr int kNameBytes = 20;
}  // namespace pframe

struct PlotFrame {
    std::uint8_t bytes[kFrameBytes] = {};
};

// Every byte 0, the name 18 blanks (and two zero bytes), present 1, both
// scales 1.0, plotter 99.
void DWF_plot_ResetFrame(PlotFrame& f);
float DWF_plot_Real(const PlotFrame& f, int offset);
void DWF_plot_SetReal(PlotFrame& f, int offset, float v);
std::int16_t DWF_plot_Word(const PlotFrame& f, int offset);
void DWF_plot_SetWord(PlotFrame& f, int offset, std::int16_t v);
// The plotter map's name: 20 blanks, then up to 19 characters of name.
void DWF_plot_SetPlotterName(PlotFrame& f, const char* name);

// The current drawing's frame out of its header, and back: the header keeps
// its own bytes at 172-173 and 190-193 (the older layout's counts), which no
// frame method writes. A clear writes a reset frame with present 0.
void DWF_plot_LoadFrame(PlotFrame& f);
void DWF_plot_StoreFrame(const PlotFrame& f);
void DWF_plot_ClearFrame();

// A frame line: unit normal, distance and its ends' parameters; an end is
// (nx·c + ny·t, ny·c - nx·t).
struct FrameLine {
    float nx = 0, ny = 0, c = 0, t1 = 0, t2 = 0;
};

// The frames of the methods, each from a reset frame; rotation = -view angle.
// 0; 1 no frame (the sizes out of 0.0001..10000, nothing dragged, an empty
// box, lines that are parallel or not at right angles).
std::int16_t DWF_plot_FrameFromSizes(PlotFrame& f, float viewAngle, float x, float y, float height, float width);
// A window dragged from a to c in the view turned by viewAngle: the corner is
// (c.x, a.y). 1 when nothing was dragged (a second point is then asked).
std::int16_t DWF_plot_FrameFromWindow(PlotFrame& f, float viewAngle, const float a[2], const float c[2]);
// The second point of a window whose corner is set: 0; 1 a width or height
// not above 0 (message 40).
std::int16_t DWF_plot_FrameSecondPoint(PlotFrame& f, float viewAngle, const float p[2]);
// The view of scale s, size (w, h) and centre (cx, cy), turned by a: its
// lower-right corner when not turned.
void DWF_plot_FrameFromView(PlotFrame& f, float s, float w, float h, float cx, float cy, float a);
// The box of the extents: 1 when it holds nothing (min above max).
std::int16_t DWF_plot_FrameFromBox(PlotFrame& f, float minX, float minY, float maxX, float maxY);
std::int16_t DWF_plot_FrameFromLines(PlotFrame& f, const FrameLine& first, const FrameLine& second);
// The pairs of lines that meet at right angles at the point (within the
// tolerance): the number of line indices written to pairs (two per pair, at
// most capacity).
int DWF_plot_FindCornerPairs(int count, const FrameLine* lines, const float point[2], int* pairs, int capacity);
// Whole degrees, minutes and seconds of an angle in degrees (the degrees
// negative for a negative angle).
void DWF_plot_SplitDegrees(double degrees, double parts[3]);

// --- The text of a plot job, one row per line ----------------------------------
inline constexpr int kJobTextRowBytes = 288;
// What a tab shows as.
inline constexpr char kJobTextTab[7] = "      ";

// The number of lines of the text (lines end at a line feed; a last line
// without one counts when it is not empty).
int DWF_plot_JobTextLines(const char* text, std::size_t length);
// Line n (from 0) into row: the control characters after the line feed
// before it skipped, ended early by a carriage return, tabs shown as
// kJobTextTab, cut at the row's capacity (287 characters and a terminator).
// The row's length, or -1 when the text has no line n (row empty).
int DWF_plot_JobTextRow(const char* text, std::size_t length, int n, char row[kJobTextRowBytes]);

// --- The plot report program ------------------------------------------------------
// The setting that names the program, and the names it is looked for under
// in the program's own directory when the setting is not there.
inline constexpr const char* kReportProgramSetting = "KVDRAFT_PLOT_REPORT";
inline constexpr const char* kReportProgramNames[2] = {"kvplotrep", "kvreport"};
inline constexpr std::int16_t kReportNotStarted = 53;

// The report program's path: the setting's, else one of the two names in
// the directory of the running program, when that file can be run; "" none.
std::string DWF_plot_ReportProgram();
std::int16_t DWF_plot_ProgramPresent();
// Starts the program detached on the report, its arguments exactly (the
// program, the report path) and no shell between: 0; 53 it could not be
// started (the report file is kept).
std::int16_t DWF_plot_StartProgram(const char* reportPath);
