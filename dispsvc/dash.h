// dispsvc/dash.h — dash patterns walked along device geometry: the DashState
// set up from phase 0, anchored to a straight line or to a circle, and walked
// along a segment, a polyline, an arc or a wide segment. The state carries
// from one segment to the next, so a pattern runs on around corners.
#pragma once

#include "dispsvc/seg.h"

int SSR_ssr_ResetDashState(int style, DashState* s);
int SSR_ssr_SetSegmentDashState(int style, const double p1[2], const double p2[2], DashState* s);
int SSR_ssr_SetArcDashState(int style, const double arc[5], DashState* s);
int SSR_ssr_WalkDashSegment(DashState* s, const double p1[2], const double p2[2]);
int SSR_ssr_WalkDashPolyline(DashState* s, int count, const double* points);
int SSR_ssr_DashArc(DashState* s, const double arc[5]);
int SSR_ssr_DashWideSegment(DashState* s, const double p1[2], const double p2[2]);
void SSR_misc_UnitDirection(const double p1[2], const double p2[2], double* ux, double* uy, double* length);
