// toolkit/echo.h — cursor echo: rubber-band boxes (edited by a corner or an
// edge, or dragged whole), the pointer track that reports every position,
// and the full-screen crosshair. The loops read the input core's replayed or
// live events, act on locator events only, keep the echo inside the window,
// and record the final position so that a replay gives the same result.
#pragma once

#include <cstdint>

struct EchoState {
    std::int32_t rotated = 0;   // rotated-box mode
    float angle = 0;            // the box's rotation, radians
    std::int32_t crossEnabled = 0, crossStarted = 0, crossLastMode = -1, crossDrawn = 0;
    float crossX = 0, crossY = 0;
    std::int16_t crossBackground = -1;
};
extern EchoState ECHO;
void UIT_echo_Reset();

using EchoDragFn = void (*)(float x, float y);

std::int32_t UIT_echo_SetRotated(std::int32_t on);
void UIT_echo_BoxCorners(std::int32_t order, float x0, float y0, float& ax, float& ay, float x1, float y1, float& bx,
                         float& by);
void UIT_echo_DrawBox(float x0, float y0, float x1, float y1);
void UIT_echo_DrawQuad(const float* points);
void UIT_area_DrawCursor(std::int32_t on);
// box {x0, y0, x1, y1} in the window's -1..1 space; handle 0..7 (edges top,
// bottom, left, right; corners (x0, y1), (x1, y1), (x1, y0), (x0, y0)).
std::int32_t UIT_echo_EditBox(std::int32_t window, const float* box, float* out, std::int32_t handle,
                              std::int32_t checkSize);
std::int32_t UIT_echo_BoxBigEnough(float x0, float y0, float x1, float y1);
std::int32_t UIT_area_EchoAtPoint(std::int32_t window, const float* point, float* box);
std::int32_t UIT_area_EchoAtPoint2(std::int32_t window, const float* point, float* corners);
std::int32_t UIT_echo_DragBox(std::int32_t window, const float* box, float* out);
// Calls fn with every pointer position until the release (or pointer-over,
// or the end of input); x and y receive the last one. Window 0 or -1 tracks
// the whole screen without limits. 0, or -1 for a null fn or unknown window.
std::int32_t UIT_echo_Track(std::int32_t mode, std::int32_t window, EchoDragFn fn, float& x, float& y);
std::int32_t UIT_echo_Crosshair(const void* event, std::int32_t mode);
// Takes the defaults' fullscreen_cursor again as the cross-hair setting (after
// the defaults were saved): a cross-hair shown goes when it is now off.
std::int32_t UIT_area_UpdateCursorEcho();
