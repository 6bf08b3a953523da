// toolkit/area.h — the screen areas of the main window around the drawing
// area: the function-key bar, the prompt area, the message area and the
// docked side panel. Only the rectangles the screen-menu layouts need are
// kept yet: the areas' windows, keys and drawing arrive with their own issue.
#pragma once

#include <cstdint>

// The key bar's rectangle (x0, y0, x1, y1) in the main window's -1..1 space:
// a strip along the top edge. Returns 0.
std::int32_t UIT_area_GetKeyBarRect(float rect[4]);
// The message area's rectangle: a strip along the bottom edge. Returns 0.
std::int32_t UIT_area_GetMessageRect(float rect[4]);
// Shortens the rectangle on the docked side panel's side by the panel's share
// when the panel is shown: -1 (rectangle unchanged) when no panel is shown or
// the argument is null. No side panel is built yet: always -1.
std::int32_t UIT_area_Reserve(float rect[4]);
