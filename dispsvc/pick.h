// dispsvc/pick.h — picking: the elements under a device point (a pixel
// pre-test on the canvas, then the model walked in pick mode in two passes,
// a small and a wide aperture) as PickHit records of their element paths,
// and the character of a note under a point.
#pragma once

#include <cstdint>

// One hit: 118 32-bit words (this layout crosses the library boundary).
inline constexpr int kPickHitWords = 118;
inline constexpr int kPickMaxDepth = 100;
namespace pickhit {
inline constexpr int depth = 0;
inline constexpr int detail = 1;
inline constexpr int model = 6;
inline constexpr int path = 7;   // path + i: the element at depth i
}  // namespace pickhit

// Results of SSR_pick_TestElement.
inline constexpr int kPickTooDeep = -1;
inline constexpr int kPickListFull = -7;

// Resets the pick number to its value at load (tests).
void SSR_pick_Reset();

int SSR_pick_PixelTest(std::int32_t point[2], int halfWidth, int halfHeight);
int SSR_pick_Traverse(std::int32_t* hits);
int SSR_pick_TestElement(const std::int32_t h[2]);
int SSR_pick_AddHit(const std::int32_t h[2], std::int32_t* count, std::int32_t* hits);
int SSR_pick_AnyClassOn();
int SSR_pick_AddPartClass();
int SSR_pick_SetMaxHits(int n);
int SSR_pick_GetMaxHits();
// A note holds characters outside the plain set.
int SSR_pick_HasWideChars(const std::int32_t h[2]);

extern "C" {
int SSR_pick_Element(std::int32_t point[2], int width, int height, std::int32_t* count, std::int32_t* hits);
int SSR_pick_GetNotePosition(const std::int32_t h[2], const std::int32_t point[2]);
int SSR_pick_SetPickNumber(int n);
int SSR_pick_SetPickMode(int flag);
int SSR_pick_CheckNote(const std::int32_t h[2]);
}
