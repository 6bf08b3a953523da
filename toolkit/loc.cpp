// toolkit/loc.cpp — the locator event store.
#include "toolkit/loc.h"

#include <algorithm>

#include "store/elem.h"

LocatorEvent LOCEVT;

void UIT_loc_Reset() { LOCEVT = LocatorEvent{}; }

void UIT_loc_ForgetEvent() {
    LOCEVT.state = LOC_NONE;
    LOCEVT.elementKey = 0;
    LOCEVT.windowId = 0;
}

std::int32_t UIT_loc_KeyOf(const ElementHandle& h) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(h.model & 0xFF) << 16) | h.number);
}

ElementHandle UIT_loc_HandleOf(std::int32_t key) {
    const auto k = static_cast<std::uint32_t>(key);
    return ElementHandle{static_cast<std::uint16_t>((k >> 16) & 0xFF),
                         static_cast<std::uint16_t>(k & 0xFFFF)};
}

std::int32_t UIT_loc_SetEvent(std::int32_t windowId, const ElementHandle& h,
                              const float position[3], const float data[3]) {
    LOCEVT.state = LOC_PICK;
    LOCEVT.elementKey = UIT_loc_KeyOf(h);
    LOCEVT.windowId = windowId;
    std::copy(position, position + 3, LOCEVT.position);
    std::copy(data, data + 3, LOCEVT.data);
    return 0;
}

std::int32_t UIT_loc_TakeEvent(std::int32_t& windowId, ElementHandle& h, float position[3],
                               float data[3]) {
    h = ElementHandle{};
    const bool element =
        LOCEVT.state == LOC_PICK || (LOCEVT.state == LOC_POINT && LOCEVT.gridFlag != 0);
    if (!element) return -1;
    const ElementHandle picked = UIT_loc_HandleOf(LOCEVT.elementKey);
    Status err = 0;
    MS_elem_CheckHandle(picked, err);
    if (err != 0) return 1;
    h = picked;
    windowId = LOCEVT.windowId;
    std::copy(LOCEVT.position, LOCEVT.position + 3, position);
    std::copy(LOCEVT.data, LOCEVT.data + 3, data);
    return 0;
}

std::int32_t UIT_loc_GetEvent(std::int32_t& windowId, float position[3], float data[3]) {
    windowId = LOCEVT.windowId;
    std::copy(LOCEVT.position, LOCEVT.position + 3, position);
    std::copy(LOCEVT.data, LOCEVT.data + 3, data);
    return 0;
}
