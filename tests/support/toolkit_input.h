// tests/support/toolkit_input.h — the toolkit's input services set to the
// session's input loop, as the program sets them, so that a test can queue
// real clicks, keys and hovers in the headless layer and have them offered
// to the toolkit's handlers (lists, scroll bars, panes, panels). The guard
// puts the services back when the test ends.
#pragma once

#include <cstdint>

#include "platform/gwl.h"
#include "platform/headless.h"
#include "session/input.h"
#include "toolkit/services.h"

class ToolkitInput {
public:
    ToolkitInput() : saved_(UIT_services()) {
        SES_input_Reset();
        ToolkitServices& t = UIT_services();
        t.addHandler = SES_input_AddHandler;
        t.addListener = SES_input_AddListener;
        t.getRawEvent = SES_input_GetRawEvent;
        t.removeHandler = SES_input_RemoveHandler;
        t.setOwner = SES_input_SetOwner;
        t.releaseOwner = SES_input_ReleaseOwner;
        t.owner = SES_input_GetOwner;
        t.mouseButtons = SES_input_MouseButtons;
    }
    ~ToolkitInput() {
        UIT_services() = saved_;
        SES_input_Reset();
    }
    ToolkitInput(const ToolkitInput&) = delete;
    ToolkitInput& operator=(const ToolkitInput&) = delete;

    static HeadlessLayer& Layer() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }

    // Offers every event queued so far to the registered handlers, as the
    // session's input loop does, until the layer has no more input.
    static void Run() {
        std::int16_t word = 0;
        SES_input_NextEvent(word);
    }
    static void Click(float x, float y, std::int32_t button = 1) {
        Layer().QueueClick(x, y, button);
        Run();
    }
    static void Hover(float x, float y) {
        Layer().QueueHover(x, y);
        Run();
    }
    static void Key(const char* name) {
        GwEvent ev;
        ev.eventClass = GW_CLASS_KEY;
        ev.name = name;
        Layer().QueueEvent(ev);
        Run();
    }
    static void Move(float x, float y) {
        GwEvent ev;
        ev.eventClass = GW_CLASS_LOCATOR;
        ev.x = x;
        ev.y = y;
        ev.button = '*';
        Layer().QueueEvent(ev);
    }

    // The device point of a point of a window (its -1..1 units).
    static bool DevicePoint(std::int32_t handle, float x, float y, float& dx, float& dy) {
        GW_win_Select(handle);
        std::array<float, 3> out{};
        if (GW_conv_Point(GwSpace::window, GwSpace::device, {x, y, 0}, out) != GW_OK) return false;
        dx = out[0];
        dy = out[1];
        return true;
    }

private:
    ToolkitServices saved_;
};
