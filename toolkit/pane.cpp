// toolkit/pane.cpp — scrolled panes (not built: see pane.h).
#include "toolkit/pane.h"

std::int32_t UIT_pane_Create(std::int32_t, std::int32_t parent, std::int32_t, std::int32_t,
                             const ObjectAttribute*, std::int32_t, std::int32_t& parentOut,
                             float rect[4]) {
    parentOut = parent;
    if (rect) {
        rect[0] = rect[1] = -1;
        rect[2] = rect[3] = 1;
    }
    return -1;
}

std::int32_t UIT_pane_Destroy(std::int32_t) { return -9; }

std::int32_t UIT_pane_FindByOwner(std::int32_t, std::int32_t& paneObject) {
    paneObject = -1;
    return -9;
}
