// dispsvc/area.h — the payload of a fill element (type 2110) as the renderer
// reads it, the walk over its boundary loops, and the solid fill of the
// whole area: every loop becomes part of one FillPath, so loops inside
// loops are holes. Every walk stays inside the payload: a loop whose length
// is 0 or reaches past the payload, or whose elements do not fit it, ends
// the walk with nothing drawn.
#pragma once

#include <cstdint>

// The payload of `words` 32-bit words: word 0 (pattern kind, loop count),
// reals at words 1-16, the loops from word 17.
struct FillPayload {
    const std::int32_t* w;
    int words;
};

inline constexpr int kFillHeadWords = 17;
inline constexpr int kBoundaryElementWords = 12;
inline constexpr int kAreaLocalWords = 2500;

// The real at a word position (two words, low first).
double SSR_area_Real(const std::int32_t* w, int position);

int SSR_ssr_FillArea(const FillPayload& p, int loops);
// The element count and the first element's position of loop n (1-based):
// 0, or -1 when the loops do not fit the payload.
int SSR_ssr_FindLoop(const FillPayload& p, int loop, int* count, int* position);
// 0 and the element, or -1 for a kind other than 2 or 3 (or past the end).
int SSR_ssr_NextBoundaryElement(const FillPayload& p, int* position, int* kind, int* direction, double reals[5]);
int SSR_ssr_CountLoopWords(const FillPayload& p, int loop, int* count);
int SSR_ssr_LoopToFillPath(const FillPayload& p, int loop, int* count, std::int32_t* path, int capacity);
