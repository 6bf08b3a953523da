// display/defer.h — the deferred-element list: elements whose display is
// put off (element handles with a count). The selection never takes an
// element listed here. Empty until the element display fills it.
#pragma once

#include <vector>

#include "common/types.h"

struct DeferredElementList {
    std::vector<ElementHandle> entries;  // the count is entries.size()
};
extern DeferredElementList DEFERREDELEMENTS;

// Whether h is listed.
bool DSP_defer_Contains(const ElementHandle& h);
void DSP_defer_Reset();
