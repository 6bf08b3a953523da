#include "display/defer.h"

#include <algorithm>

DeferredElementList DEFERREDELEMENTS;

bool DSP_defer_Contains(const ElementHandle& h) {
    const auto& e = DEFERREDELEMENTS.entries;
    return !e.empty() && std::find(e.begin(), e.end(), h) != e.end();
}

void DSP_defer_Reset() { DEFERREDELEMENTS = DeferredElementList{}; }
