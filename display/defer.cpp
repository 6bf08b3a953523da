// display/defer.cpp — the deferred-element list of redraws and the display's growable-array
// helper.
#include "display/defer.h"

#include <algorithm>

// Keeps one global list of element handles whose capacity field decides when the array is set up
// and when it grows; at capacity 0 the next add initialises it.
DeferredElementList DEFERREDELEMENTS;

void DSP_defer_Init() {
    DEFERREDELEMENTS.entries.clear();
    DEFERREDELEMENTS.entries.reserve(100);
    DEFERREDELEMENTS.capacity = 100;
}

void DSP_defer_Grow() {
    DEFERREDELEMENTS.capacity += 100;
    DEFERREDELEMENTS.entries.reserve(static_cast<std::size_t>(DEFERREDELEMENTS.capacity));
}

void DSP_defer_Free() {
    DEFERREDELEMENTS.entries = {};
    DEFERREDELEMENTS.capacity = 0;
}

void DSP_defer_Add(const ElementHandle& h) {
    auto& d = DEFERREDELEMENTS;
    if (d.capacity == 0) DSP_defer_Init();
    // With 100 entries and capacity 100 the capacity becomes 200 before the push, so the count
    // stays within the capacity field.
    if (static_cast<std::int32_t>(d.entries.size()) >= d.capacity) DSP_defer_Grow();
    d.entries.push_back(h);
}

bool DSP_defer_Contains(const ElementHandle& h) {
    const auto& e = DEFERREDELEMENTS.entries;
    return !e.empty() && std::find(e.begin(), e.end(), h) != e.end();
}

void DSP_defer_Reset() { DEFERREDELEMENTS = DeferredElementList{}; }
