// toolkit/area.cpp — fixed rectangles of the screen areas until the areas
// themselves are built.
#include "toolkit/area.h"

#include <algorithm>

namespace {
constexpr float kKeyBar[4] = {-1, 0.9f, 1, 1};
constexpr float kMessages[4] = {-1, -1, 1, -0.82f};
}  // namespace

std::int32_t UIT_area_GetKeyBarRect(float rect[4]) {
    if (!rect) return -1;
    std::copy(kKeyBar, kKeyBar + 4, rect);
    return 0;
}

std::int32_t UIT_area_GetMessageRect(float rect[4]) {
    if (!rect) return -1;
    std::copy(kMessages, kMessages + 4, rect);
    return 0;
}

std::int32_t UIT_area_Reserve(float*) { return -1; }
