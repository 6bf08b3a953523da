// dispsvc/seg.h — the last stage for straight pieces: map two model points to
// the device, clip them to the viewport and send the visible part to the
// screen, the pick test or the plot file, solid or in the current line style;
// the 25 built-in dash patterns; the zig-zag style.
#pragma once

#include <cstdint>

// A dash pattern in flight.
struct DashState {
    std::int32_t count;           // pattern lengths 0..10 (1 solid)
    double length[10];            // device units (radians for arcs): on, off, on, ...
    std::int32_t index;           // the length the walk stands in
    double offset;                // part of it already consumed
    double width;                 // line width, device units
};

// How a line style is output.
enum class StyleClass { solid, settingDash, invisibleOnPlot, zigzag, builtinDash };
StyleClass SSR_ssr_StyleClass(int style);

int SSR_ssr_OutputSegment(const double p1[2], const double p2[2]);
int SSR_ssr_OutputStyledSegment(const double p1[2], const double p2[2]);
int SSR_ssr_OutputZigzagSegment(const double p1[2], const double p2[2]);
void SSR_ssr_OutputThinSegment(const double p1[2], const double p2[2]);
// Device points, integer width: thin below 2, else the wide line.
void SSR_ssr_DrawScreenSegment(const double p1[2], const double p2[2], int width);
// Count and lengths (mm) of style 0..24; -1 and count 0 above 24. Up to 10 lengths.
int SSR_sinit_BuiltinStylePattern(int style, int* count, double lengths[10]);
