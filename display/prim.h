// display/prim.h — the primitive callback: every primitive of an element
// passes through DSP_prim_Callback before it reaches a segment (screen) or
// the plot output, which adds what the layer cannot do itself: line-end
// decorations, dash patterns, arcs divided into chords, wide lines with
// round or square ends, and clipping to the window's world extents. Points
// are world (drawing) coordinates; sizes given in device pixels are
// turned into world lengths through the window's pixel size.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"
#include "display/pbuf.h"

struct PrimitiveRecord {
    ElementHandle element;
    std::int16_t type = 0;
    std::int16_t subtype = 0;
    std::int16_t startEnd = 0;     // line-end kind at the first point (0 or 4 none)
    std::int16_t endEnd = 0;       // at the last point
    std::int16_t font = 0;         // line font; 9 draws the decorations only
    std::int16_t weightClass = 0;  // 0 none, 1..12 the weight table, 100 the element's own
    std::int16_t widthMode = 0;    // cap style of wide lines: 0 round, 1 square, 2 none
    float width = 0;               // line width, drawing units
    std::int32_t window = 2;       // interface object being rendered
    std::int32_t context = 0;
    float clip[4] = {-9000, 9000, -9000, 9000};  // x min, x max, y min, y max
    std::int32_t kind = 0;         // 0 polyline, 1 polygon, 2 marker, 6 face or note, 7 element-level
    std::vector<DspPoint> points;
    std::int32_t segment = 0;
    std::int32_t colourByElement = 0;
    std::vector<float> payload;    // the element's payload reals, for the routines that need them
    std::vector<std::uint32_t> words;  // the same payload as dwords, where words and bytes are read
};

// The line-weight state of the primitive being drawn (world units).
struct LineWeightState {
    double hx = 0, hy = 0;         // half widths
    float prev[2] = {0, 0};        // direction of the previous wide segment
    double g = 0;                  // cap tolerance
};
extern LineWeightState LINEWEIGHT;

// The twelve line-weight widths (drawing units at scale 1).
extern const float kWeightTable[12];

void DSP_prim_Callback(PrimitiveRecord& r);
// The arc of the record's payload {cx, cy, r, a0, a1} as chord points
// (the record's points are replaced; native is 1 when the plot device drew it).
void DSP_prim_DrawArc(PrimitiveRecord& r, std::int32_t& native);
// The chord count of an arc of radius and sweep at tolerance t; 6..4096.
std::int32_t DSP_prim_ArcSegments(double radius, double sweep, double tolerance, int base);
// The segment count of a round cap of radius r at cap tolerance g; 4..48.
std::int32_t DSP_prim_CapSegments(double r, double g);
void DSP_prim_SetLineWeight(const PrimitiveRecord& r, double scale);
void DSP_prim_WidePolyline(const PrimitiveRecord& r, const std::vector<DspPoint>& points);
void DSP_prim_WideSegment(const PrimitiveRecord& r, const DspPoint* p, int startCap, int endCap, int joined);
void DSP_prim_DrawCaps(const DspPoint* p, const float* d, const int* caps);
void DSP_prim_ClipPolyline(const PrimitiveRecord& r, const std::vector<DspPoint>& points);
// Liang-Barsky against rect {x min, x max, y min, y max}: 1 when something of
// the segment p[0..1] is left (shortened in place).
int DSP_prim_ClipSegment(DspPoint* p, const float* rect);
int DSP_prim_ClipTest(double p, double q, double& tE, double& tL);
// 1 when the polyline lies wholly outside rect.
int DSP_cb_ClipRejects(const float* rect, std::int32_t count, const DspPoint* points);
void DSP_prim_SetFillColour(const PrimitiveRecord& r);
void DSP_prim_SetMarkerColour(const PrimitiveRecord& r);
void DSP_prim_SetLineColour(const PrimitiveRecord& r);
// Points of a group instance's picture (x, y, z triples) placed into the
// drawing for the plot device, which has no segment transforms: the
// picture's transform (display/note.h) applied in place.
void DSP_prim_PlaceForPlot(std::vector<float>& xyz);
void DSP_prim_PlaceForPlot(float* xyz, std::size_t n);  // n floats, x y z a point
// Output of finished pieces to the target (segment or plot device).
void DSP_prim_OutPolygon(const std::vector<DspPoint>& points);
void DSP_prim_OutMarker(float x, float y);

// Line-end decorations of the record's polyline (which they may shorten);
// drawLine is 0 for line font 9.
void DSP_prim_DrawLineEnds(PrimitiveRecord& r, std::int32_t& drawLine);
void DSP_prim_Arrowhead(const PrimitiveRecord& r, int filled, const DspPoint& tip, const float* d,
                        double length, double angle);
void DSP_prim_Cross(const PrimitiveRecord& r, const DspPoint& p, const float* d, double size);
// The style 0..19 of a line-end kind.
int DSP_prim_EndStyle(int kind);
