// toolkit/echo.cpp — the plain drag.
#include "toolkit/echo.h"

#include <array>

#include "platform/gwl.h"

namespace {

bool ToWindow(const GwEvent& ev, float& x, float& y) {
    std::array<float, 3> out{};
    if (GW_conv_Point(GwSpace::device, GwSpace::window, {ev.x, ev.y, 0}, out) != GW_OK) return false;
    x = out[0];
    y = out[1];
    return true;
}

bool IsDeviceEvent(const GwEvent& ev) {
    return ev.eventClass.rfind("l", 0) == 0 || ev.eventClass.rfind("se", 0) == 0;
}

}  // namespace

std::int32_t UIT_echo_Drag(std::int32_t, EchoDragFn fn, float& x, float& y) {
    if (!fn) return -1;
    GwEvent ev;
    while (GW_event_Next(ev) == GW_OK) {
        if (!IsDeviceEvent(ev)) continue;  // keys and texts mean nothing during a drag
        if (ev.button == '*') {
            if (ToWindow(ev, x, y)) fn(x, y);
        } else if (ev.button == 'v') {
            ToWindow(ev, x, y);
            break;
        }
        ev = GwEvent{};
    }
    return 0;
}
