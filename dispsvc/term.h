// dispsvc/term.h — line-end terminators: the two shape points of each
// terminator kind, the terminator drawer in every output mode (open and
// filled arrowheads, ticks and dots), the frame segment and the filled
// triangle of the filled arrowheads.
//
// A shape is {P1.x, P1.y, P2.x, P2.y} in the local frame of the end: origin
// at the end point, x along the direction handed in. A direction record is
// {dx, dy, radius, angle}: a unit vector along the element into it, the arc
// radius (0 for a line, minus the radius at an arc's end) and the arc angle
// of the end point.
#pragma once

// Terminator kinds with a shape of their own; every other kind has none.
namespace termkind {
inline constexpr int arrow = 1;
inline constexpr int arrowOutside = 2;
inline constexpr int dot = 3;
inline constexpr int gapShorter = 5;
inline constexpr int gapLonger = 6;
inline constexpr int arrowOpen = 7;
inline constexpr int arrow90 = 9;
inline constexpr int arrow90Outside = 10;
inline constexpr int arrow120 = 11;
inline constexpr int arrow120Outside = 12;
inline constexpr int tick = 13;
inline constexpr int dotOvershoot = 14;
inline constexpr int tick15 = 15;
inline constexpr int filled = 17;
inline constexpr int filledOutside = 18;
inline constexpr int slim = 31;
inline constexpr int slimOutside = 32;
inline constexpr int arrow80 = 80;
inline constexpr int arrow81 = 81;
}  // namespace termkind

// Switch 5 (slim arrows) turns kinds 1 and 7 into 31 and 2 into 32.
int SSR_ssr_RewriteTerminator(int kind);
// The shape of a kind at the current units per millimetre; all 0 for none.
void SSR_ssr_TerminatorShape(int kind, double shape[4]);
// Draws the terminator of a kind at an end point; 1 when something was
// visible (pick mode: hit), else 0. The direction record is changed in place.
int SSR_ssr_DrawTerminator(int kind, const double origin[2], double direction[4], const double shape[4]);
// The segment from O to O + p.x d + p.y n, n = (-d.y, d.x), solid.
int SSR_ssr_OutputFrameSegment(const double origin[2], const double d[2], const double p[2]);
// Fills the triangle of three model points {x1, y1, x2, y2, x3, y3}: 0, or
// -1 without output when a device value is not finite or out of range.
int SSR_ssr_FillTriangle(const double points[6]);
