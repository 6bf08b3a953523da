// toolkit/vwin.h — model view windows: up to 32 floating windows anywhere on
// the main window and one window docked along an edge of the graphics area,
// each an interface object with its own view (centre, zoom, angle) into
// which the element display draws the current container.
//
// Callers' rectangles are in window units: 0 at the main window's left or
// bottom edge, kViewWindowUnits at its right or top edge.
#pragma once

#include <array>
#include <cstdint>

#include "common/types.h"

inline constexpr int kFloatingViewWindows = 32;
inline constexpr float kViewWindowUnits = 100.0f;
// Kinds: 0 floating; docked 1 left, 2 right, 3 top, 4 bottom; 8 an existing window.
inline constexpr std::int32_t VWIN_FLOATING = 0, VWIN_EXISTING = 8;
inline constexpr float kViewWindowPriority = 0.3f;
// The field a view window is fitted into when it draws into an existing window.
inline constexpr float kExistingFitField = 1.8f;

// (model value, box in window units).
using ViewWindowCloseFn = std::int32_t (*)(std::int16_t modelValue, float box[4]);

struct ViewWindowSlot {
    std::int16_t modelValue = 0;
    std::int16_t used = 0;
    std::int32_t kind = 0;
    float share = 0;                // docked: the share of the area's width or height
    float centre[3] = {0, 0, 0};
    float zoom = 1;
    float angle = 0;
    std::int32_t id = -1;           // the interface object, -1 when closed
    ViewWindowCloseFn close = nullptr;
};
// The 32 floating slots, then the docked one.
extern std::array<ViewWindowSlot, kFloatingViewWindows + 1> VIEWWINDOWS;

// The window's object id, or -1 (no free floating slot, the object could
// not be made). Kind 8 with a window draws into that window and answers it.
std::int32_t UIT_vwin_Open(std::int32_t kind, std::int32_t window, const char* word, const float rect[4],
                           std::int32_t pane, std::int16_t modelValue, const ElementHandle* element,
                           std::int32_t fit, std::int32_t activate, ViewWindowCloseFn close);
std::int32_t UIT_vwin_NewObject(std::int32_t kind, const char* word, const float rect[4], std::int32_t fit,
                                std::int32_t pane);
// The pane menu's close row and the caller's close: the close callback's
// result (0 for a window that is not open).
std::int32_t UIT_vwin_Close(std::int32_t, std::int16_t*, std::int32_t window);
void UIT_vwin_CloseDocked(std::int32_t window);
void UIT_vwin_SetCentre(std::int32_t window, const float point[2]);
void UIT_vwin_SetAngle(std::int32_t window, float angle);
// A zoom of 0 or below (or not finite) changes nothing.
void UIT_vwin_SetZoom(std::int32_t window, float zoom);
// 0, or 1 when the window is not open or box is null.
std::int32_t UIT_vwin_GetBox(std::int32_t window, float box[4]);
void UIT_vwin_GetState(std::int32_t window, float centre[2], float& zoom, float& angle);
void UIT_vwin_Fit(std::int32_t window);
std::int32_t UIT_vwin_Count();
// Takes the docked window's room off a rectangle of the -1..1 space: 0, or
// -1 for a null rectangle or no docked window.
std::int32_t UIT_vwin_ShrinkForDocked(float rect[4]);
void UIT_vwin_Reset();
