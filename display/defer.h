// display/defer.h — the deferred-element list (elements a redraw left
// undrawn, which the selection does not take until the next full draw) and
// the growable-array helper of the display.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"

struct DeferredElementList {
    std::vector<ElementHandle> entries;  // the count is entries.size()
    std::int32_t capacity = 0;           // 0 with no array; grows by 100
};
extern DeferredElementList DEFERREDELEMENTS;

void DSP_defer_Init();
void DSP_defer_Grow();
void DSP_defer_Free();
void DSP_defer_Add(const ElementHandle& h);
// Whether h is listed.
bool DSP_defer_Contains(const ElementHandle& h);
void DSP_defer_Reset();

// Makes room for needed elements: when capacity is below needed the array
// gets needed + 10 elements and capacity that value.
template <class T>
T* DSP_util_GrowArray(std::int32_t& capacity, std::int32_t needed, std::vector<T>& array) {
    if (needed < 0) return array.data();
    if (capacity < needed) {
        array.resize(static_cast<std::size_t>(needed) + 10);
        capacity = needed + 10;
    }
    return array.data();
}
