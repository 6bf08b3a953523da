// dispsvc/misc.h — clipping of segments, wide segments, circles and arcs
// against a rectangle {xmin, ymin, xmax, ymax} (bounds inclusive), conversion
// between model (paper) and device coordinates, containment tests and the size
// and line-width look-ups by code.
#pragma once

#include <cstdint>

inline constexpr int kClipUnchanged = 0;
inline constexpr int kClipClipped = 1;
inline constexpr int kClipOutside = 2;

// A device coordinate as the pixel it rounds to (v + 0.5 taken towards zero,
// as the device layer has always counted), held to +-2^30 pixels; 0 for a
// real that is no number. Every device real becomes a pixel through here, so
// none past the integer range is ever converted.
std::int32_t SSR_misc_Pixel(double v);
// Both ends of a device segment finite.
bool SSR_misc_FiniteSegment(const double p1[2], const double p2[2]);

int SSR_misc_ClipSegment(const double rect[4], double p1[2], double p2[2]);
int SSR_misc_ClipWideSegment(double p1[2], double p2[2], double width);
// Up to 5 visible angular pieces {start, end} of a device arc {cx, cy, r, a0, a1}.
int SSR_ssr_ClipArcPieces(const double arc[5], const double rect[4], double pieces[5][2]);
int SSR_misc_ClipCircle(const double rect[4], double circle[5]);
int SSR_misc_CircleVisible(const double circle[5]);
int SSR_misc_PointInCircle(double x, double y, const double circle[3]);
int SSR_misc_PointInQuad(const double corners[4][2], const double p[2]);
int SSR_misc_QuadOverlapsClip(const double corners[4][2]);
double* SSR_misc_ScaleVector(double v[2]);
void SSR_misc_SizeByCode(int code, int type, double* value);
int SSR_misc_LineWidthByCode(int code, double* width);

extern "C" {
double* SSR_misc_ConvertPapDev(double p[2]);
double* SSR_misc_ConvertDevPap(double p[2]);
int SSR_misc_GetBoxAll(double box[4]);
}
