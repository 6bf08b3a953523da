// plot/vec.h — plot vector output: the primitives the element display (and
// the display layer's callbacks) hand over while plot output runs
// (DisplayTarget 1), turned into device coordinates, filtered by pen pass,
// collected for travel-optimised output, and sent to the current device's
// methods (PLT_dev_Current). Without a current device each call is only
// recorded in PLOTCALLS.
#pragma once

#include <cstdint>
#include <vector>

// The width classes the element display hands over: 1.0 and the two special
// widths have codes of their own; classes L..H index the 16-entry width tables.
inline constexpr float kSpecialWidth1 = 0.5f;
inline constexpr float kSpecialWidth2 = 0.25f;
inline constexpr float kWidthClassLow = 1.0f;
inline constexpr float kWidthClassHigh = 16.0f;

using PlotAbortPoll = int (*)(int kind);
using PlotProgress = void (*)();

// The plot output state shared with the plot job.
struct PlotOutputState {
    float xScale = 1, yScale = 1, xOffset = 0, yOffset = 0;
    float outputScale = 1;
    float elementBox[4] = {0, 0, 0, 0};  // x min, y min, x max, y max (device)
    float fixedLineWidth = 0;
    int extentMode = 0;                   // 0 draw, 1 measure only, 2 title block
    float titleOffset[2] = {0, 0};
    float extent[4] = {99999, -99999, 99999, -99999};  // x min, x max, y min, y max
    int passCount = 1, currentPass = 0;
    std::uint8_t penSeen[256] = {};
    std::int32_t penOrder[256] = {};
    PlotAbortPoll abortPoll = nullptr;
    PlotProgress progress = nullptr;
    double textScale = 1.0;
    int stopped = 0;                      // an abort was answered: the rest returns at once
    // The line and fill attributes of the element being drawn, and the
    // third attribute record of a two-attribute polyline (its pen and width).
    int linePen = 1;
    float lineWidth = 1.0f;
    int fillPen = 1;
    int penRecordPen = 1;
    float penRecordWidth = 1.0f;
    // Segment memory ran out during the pass: later segments are dropped
    // until the flush (which sends what was collected and clears it).
    int segmentsOutOfMemory = 0;
    // A turned plot (PLT_job_TurnFrame): each point p becomes
    // pivot + R(p - pivot) - shift before the scale and offsets.
    int turned = 0;
    double turnCos = 1, turnSin = 0;
    double turnPivot[2] = {0, 0}, turnShift[2] = {0, 0};
    // A plot of what the view window shows is cut at the window's edges on
    // the paper as the screen cuts it: the device box (x min, y min, x max,
    // y max) when windowCut is set.
    int windowCut = 0;
    float windowBox[4] = {0, 0, 0, 0};
};
extern PlotOutputState PLOTOUT;
void PLT_vec_Reset();

// The device place of a drawing point (turn, scale, offsets, paper origin).
void PLT_vec_ToDevice(float x, float y, float& ox, float& oy);
// The turn of the plot in radians (0 when not turned).
double PLT_vec_TurnAngle();

// The plot's extra output scale (1.0 when not positive).
double PLT_vec_OutputScale();

// Sets the attributes of the element about to be drawn: its line attribute
// record, its fill attribute record and the third record of a two-attribute
// polyline.
void PLT_vec_SetLineAttribute(int pen, float width);
void PLT_vec_SetFillPen(int pen);
void PLT_vec_SetPenAttribute(int pen, float width);

// The overlay colour of the overlay being plotted; 0 when none is set.
std::int32_t PLT_vec_DrawCodePen();
// Progress, then the abort poll (kind 1): non-zero to stop the plot (0
// without a poll). The element display asks it before each element.
std::int32_t PLT_vec_Finish();
// The entry points of the element display and the callbacks of the display
// layer, each with the attributes set for the element being drawn. Points
// are count x (x, y, z) 32-bit reals unless said otherwise.
// A polyline in the line attribute record's pen and width.
int PLT_vec_Polyline(std::int32_t context, int count, const float* points);
int PLT_vec_PolylineCallback(std::int32_t context, int count, const float* points);
// The second polyline form: the points as (x, y) pairs.
int PLT_vec_Polyline2(std::int32_t context, int count, const float* xy);
// A two-attribute polyline: in the third record's pen, its width set first
// and then the line record's (the width the device keeps).
int PLT_vec_PolylineWithPen(std::int32_t context, int count, const float* points);
int PLT_vec_PolylineWithPenCallback(std::int32_t context, int count, const float* points);
// A filled polygon in the fill attribute record's pen.
int PLT_vec_FillPolygon(std::int32_t context, int count, const float* points);
int PLT_vec_DrawFilledPolygon(std::int32_t context, int count, const float* points);
// The entry that draws nothing: 0.
int PLT_vec_NoOp();
// The arc record (kPlotArcFloats 32-bit reals, drawing units, angles in
// radians): centre x, centre y, radius, start angle, end angle, the arc's
// start, middle and end points (x, y each) as the element display computed
// them, and a last word passed on to the device as it is.
inline constexpr int kPlotArcFloats = 12;
int PLT_vec_Arc(std::int32_t context, const float* arc, int flag);
// The plot's fixed line width; -1 when it is 0.
int PLT_vec_GetLineWidth(float& width);
int PLT_vec_TextExtent(float size, float height, float& out);
void PLT_vec_SetScaleFactor(double x);
double PLT_vec_GetScaleFactor();
void PLT_job_SetCallbacks(PlotAbortPoll poll, PlotProgress progress);

// Non-zero when the primitive of this pen is skipped in the current pass.
int PLT_vec_PenPassFilter(int pen);
// Sends width w to the device (negative: absolute width, mode 1).
void PLT_vec_SetLineWidth(float w);
int PLT_vec_DrawPolyline(int pen, float width, int n, const float* points);
// As PLT_vec_DrawPolyline in pen, with the width penWidth sent first and
// lineWidth after it; collected segments take lineWidth as their key.
int PLT_vec_DrawPolylineWithPen(int pen, float penWidth, float lineWidth, int n, const float* points);
int PLT_vec_FillArea(int pen, int n, const float* points);
// The arc record is transformed: centre, radius (scaled along x), the
// angles (turned with a turned plot), the three points and the last word.
int PLT_vec_DrawArc(int pen, float width, const float* arc);

// Several faces filled as one area, in the pen given (PLT_vec_FillFaces: the
// fill pen): points are pointCount x (x, y, z) 32-bit reals; the index list
// of n words holds, for each face, a count c and |c| point indexes (0-based;
// a count of 0 or the most negative integer brings no points). Each face is
// closed by its first point unless its last point is that point already, and
// all go to PLT_vec_FillArea as rings of one area. -1 (nothing drawn) when
// the list runs past its end or names a point that is not there.
int PLT_vec_DrawFaces(int pen, int pointCount, const float* points, int n, const std::int32_t* indexes);
int PLT_vec_FillFaces(std::int32_t context, int pointCount, const float* points, int n,
                      const std::int32_t* indexes);
// A raster image of width x height pixels (rows one after the other, top
// first, laid out as the format pair says; raster image elements pass
// {8, 0}) between two opposite corners (drawing units): in pass 0 only; the
// device gets the element box and then the image at its upper left corner,
// with its size in device units (raster image method). Nothing reaches the
// device while measuring; the extent box grows by both corners.
int PLT_vec_DrawRaster(const float corner[2], const float opposite[2], int width, int height, const int format[2],
                       const std::uint8_t* pixels);
int PLT_vec_RasterImage(std::int32_t context, const float corner[2], const float opposite[2], int width, int height,
                        const int format[2], const std::uint8_t* pixels);

// A raster image element as the display layer hands it to the image
// callback: its display mode character, its kind (1: one byte a pixel), its
// rows (one pointer a row, top first, each of width bytes) and the
// element's integer extent box in drawing units (x min, x max, y min,
// y max).
struct PlotImageElement {
    char displayMode = '.';
    std::int32_t kind = 1;
    std::int32_t width = 0, height = 0;
    const std::uint8_t* const* rows = nullptr;
    std::int32_t extent[4] = {0, 0, 0, 0};
};
// An element whose display mode is not '.' is the display layer's to draw:
// 1. Otherwise 0: an image of kind 1 goes out in pass 0 as one contiguous
// buffer of its rows, between the corners of its extent box, with the
// format pair {8, 0} (PLT_vec_DrawRaster).
int PLT_vec_DrawImageCallback(const PlotImageElement& image);

// A cell image of the display layer (a picture of filled cells): the colour
// kind (1 the cells' own red, green and blue bytes; 2 grey levels; other
// kinds a palette), the number of grey levels, the palette and the number
// of cells the image holds.
struct PlotCellImage {
    std::int32_t colourKind = 0;
    std::int32_t levels = 256;
    const std::uint8_t (*palette)[3] = nullptr;
    std::int32_t paletteCount = 0;
    std::int32_t cellCount = 0;
};
// One cell: its rectangle in drawing units as integers (x min, y min,
// x max, y max), its colour bytes (colour kind 1) and its value (the grey
// level, or the palette index).
struct PlotCell {
    std::int32_t rect[4] = {0, 0, 0, 0};
    std::uint8_t rgb[3] = {0, 0, 0};
    std::int32_t value = 0;
};
// The cell becomes a closed polygon of five points filled in the pen of its
// colour: the colour (0..255 a component; a grey level v of n levels is
// v x 255 / (n - 1)) is found or added in the plot's colour map
// (DSP_cmap_FindOrAdd) and the entry it takes is the pen. 0, or -1 for a
// palette index outside the palette.
int PLT_vec_FillCellCallback(const PlotCellImage& image, const PlotCell& cell);
// As PLT_vec_FillCellCallback; nothing (0) when the image has no cells.
int PLT_vec_FillCellCallback2(const PlotCellImage& image, const PlotCell& cell);

// Widens the plot extent box by a device point; 1 in extent mode 1 (the
// caller draws nothing), else 0.
int PLT_vec_TrackExtent(float x, float y);
// Makes room for n points in the point buffer, which only grows: 0, or -1
// (a line shown, no room left) when it cannot be allocated.
int PLT_vec_ReservePoints(int n);
int PLT_vec_PointCapacity();

// Collected segments of pen-sort mode 2. Nothing once segment memory has
// run out (PLOTOUT.segmentsOutOfMemory, set with a line on the error stream
// when a node cannot be had).
void PLT_vec_CollectSegment(float x0, float y0, float x1, float y1, int widthKey, int pen, const float* box);
// Orders the collected segments into the greedy nearest-end tour from (0, 0)
// and shows a statistics line ("Segment tour: D distances, S steps"):
// returns the number of steps taken.
int PLT_vec_OrderSegments();
// Shows "Plotting N collected segments", orders them and sends them as
// runs of joined segments; the chains and the out-of-memory flag are reset.
void PLT_vec_FlushSegments();
struct PlotSegment {
    float x0, y0, x1, y1;
    int attribute;
};
// The collected segments (in tour order after PLT_vec_OrderSegments).
const std::vector<PlotSegment>& PLT_vec_Segments();
