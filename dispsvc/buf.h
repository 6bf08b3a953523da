// dispsvc/buf.h — the polyline buffer (500 device points), the curve buffer
// (16000) and the wide-outline buffer (5000 boundary words). Points arrive one
// at a time; each new segment is clipped as it comes, the visible run is kept
// and flushed as one polyline in the current line style. A full buffer is
// flushed and the run goes on from its last point, so nothing is dropped and
// nothing is written past a buffer; plot records carry at most 500 points,
// longer runs become several records sharing their joints.
#pragma once

#include <cstdint>

#include "dispsvc/seg.h"

inline constexpr int kPolylinePoints = 500;
inline constexpr int kCurvePoints = 16000;
inline constexpr int kOutlineWords = 5000;
inline constexpr int kOutlineLimit = 1197;   // words of one filled outline

namespace bufkind {
inline constexpr int begin = 1;
inline constexpr int next = 2;
inline constexpr int last = 3;
inline constexpr int pieceEnd = 4;
}  // namespace bufkind

// Empties all three buffers (tests).
void SSR_buf_Reset();

int SSR_ssr_BufferPolylinePoint(int kind, const double p[2]);
int SSR_ssr_FlushPolyline(DashState* s);
int SSR_ssr_OutputCurve(int kind, const double p[2], DashState* s);
int SSR_ssr_FlushCurve(DashState* s);
// Ends whatever run a drawer left open (one that was begun but never given
// its last point): the points held are output and the buffer emptied, so
// the next element starts on its own. Drawers call them after each element.
void SSR_ssr_EndPolylineRun(void);
void SSR_ssr_EndCurveRun(DashState* s);
int SSR_ssr_AddWideQuad(const double p1[2], const double p2[2], double width, int position);
int SSR_ssr_FillWideOutline(int words, const std::int32_t* boundary);
// Fills what the wide-outline buffer holds and empties it.
int SSR_ssr_FlushWideOutline(void);
int SSR_ssr_CheckQuadList(int words, const std::int32_t* boundary);
int SSR_ssr_GetQuad(int n, const std::int32_t* boundary, int words, std::int32_t corners[8]);
