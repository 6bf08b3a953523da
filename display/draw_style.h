// display/draw_style.h — line styles: the dash-pattern table, the mapping from an
// element's line font to a pattern, and the dashed polyline every drawn
// polyline goes through; and the display switches the primitives read.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"

struct PrimitiveRecord;
struct DspPoint;

struct DisplaySwitches {
    std::int32_t lineWeights = 0;  // line widths are drawn
    std::int32_t fills = 0;        // faces and fills are drawn
    float dashUnit = 1;            // length of one pattern unit, drawing units
};
extern DisplaySwitches DISPLAYSWITCHES;
// The fill-display switch: area fills (type 2110) are drawn only while it
// is not 0. The area-fill option sets it to 2 when it starts.
inline std::int32_t& SHOWFILLS = DISPLAYSWITCHES.fills;

struct PatternElement {
    float length = 0;
    std::uint8_t flag = 0;  // 1 dash, 0 gap, 2 break mark
};
struct DashPattern {
    std::int16_t style = 0;
    std::vector<PatternElement> elements;
    double total = 0;
};
inline constexpr int kMaxPatterns = 24;
struct DashTable {
    std::vector<DashPattern> entries;  // at most kMaxPatterns
};
extern DashTable DASHTABLE;

void DSP_draw_DefineLineStyles();
// 0 defined; -1 refused (no free slot) or n is 0.
int DSP_draw_DefinePattern(int style, int n, const PatternElement* elements);
const DashPattern* DSP_draw_FindPattern(int style);
void DSP_draw_LineStyleOf(int font, std::int16_t& style, std::int16_t& kind);
void DSP_draw_PlotLineWidth(PrimitiveRecord& r);
// Whether a line element (attributes A) plots as a plain solid line: on the
// plot device, no line ends, no weight, a solid style (not the decorations-only
// font 9).
bool DSP_draw_PlotsSolid(const std::int16_t* A);
// Plots such a line from a to b as the primitive callback would (its width,
// its placement, one polyline of two points), without the dash walk and
// without a record of its own.
void DSP_draw_PlotSolidLine(const ElementHandle& h, const std::int16_t* A, const DspPoint& a, const DspPoint& b);
void DSP_draw_DashedPolyline(PrimitiveRecord& r);
// Moves a position along the pattern by distance: index and remainder (of
// the element reached) are updated, wrapping round the pattern.
void DSP_draw_AdvancePattern(const std::vector<PatternElement>& e, double total, int& index, double& remainder,
                             double distance);
// Registers the view event handler and defines the dash patterns; 0.
int DSP_draw_InitLineStyles();
