// dispsvc/arc.h — circles and arcs from model coordinates to native screen
// arcs, chords, dashed arcs or plot circle records; huge circles as chords of
// the stretch near the window; point and grid markers of sizes 1..6.
#pragma once

#include <cstdint>

#include "dispsvc/seg.h"

int SSR_ssr_OutputArc(const double arc[5]);
int SSR_ssr_OutputArcAsChords(const double arc[5]);
int SSR_ssr_TessellateArc(const double arc[5]);
int SSR_ssr_DrawScreenArc(const double arc[5], int width);
int SSR_ssr_PlotArcPieces(const double arc[5], int count, const double pieces[][2]);
int SSR_ssr_PlotDashedArcPieces(const DashState* s, const double arc[5], int count, const double pieces[][2]);
int SSR_ssr_PlotArcCaps(const double arc[5]);
int SSR_ssr_DrawMarker(int size, const double p[2]);
