// tests/session/input_fixture.h — a fresh headless layer and empty input state
// for the input tests, with handlers that note in a trace that they were asked.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "defaults/record.h"
#include "defaults/status.h"
#include "display/busy.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "raster/dump.h"
#include "session/cmd.h"
#include "session/dlg.h"
#include "session/input.h"
#include "session/jrnl.h"
#include "session/macro.h"
#include "session/shell.h"
#include "session/start.h"
#include "session/text.h"
#include "toolkit/key.h"
#include "toolkit/loc.h"
#include "toolkit/pick.h"

namespace inputtest {

// What each test handler answers: its result and the event class it names
// (0 none) when it consumes.
struct Answer {
    // The default -1 declines the event, so a handler takes one only in a test that sets its
    // result to 0.
    std::int32_t result = -1;
    std::int16_t names = 0;
};
// Shared by the handlers and the test body; SetUp empties it, so it holds only the current test's
// calls.
inline std::string trace;
inline Answer answers[10];

// Each N gives a separate function bound to answers[N], since a plain function pointer carries no
// state. N must stay within 0 to 9: it indexes the array and is written as one digit, so a trace
// of "02" means handler 0 was asked, then handler 2.
template <int N>
std::int32_t Handler(RawEvent*, std::int16_t* eventWord) {
    trace += static_cast<char>('0' + N);
    // A handler that declines, or names class 0, leaves the caller's event word as it was.
    if (answers[N].result == 0 && answers[N].names != 0) *eventWord = answers[N].names;
    return answers[N].result;
}
inline constexpr InputHandler handlers[10] = {Handler<0>, Handler<1>, Handler<2>, Handler<3>,
                                              Handler<4>, Handler<5>, Handler<6>, Handler<7>,
                                              Handler<8>, Handler<9>};

// Consumes every event, naming its natural class: text 3, locator 1, pick 2
// for select events.
inline std::int32_t TakeAll(RawEvent* raw, std::int16_t* eventWord) {
    switch (raw->kind) {
    case RAW_TEXT: *eventWord = EV_TEXT; return 0;
    // Any device event whose subKind is not SUB_PICK counts as a locator.
    case RAW_DEVICE: *eventWord = raw->subKind == SUB_PICK ? EV_PICK : EV_LOCATOR; return 0;
    default: return -1;
    }
}

inline GwEvent Locator(float x, float y, char button, std::int32_t value) {
    GwEvent e;
    e.eventClass = GW_CLASS_LOCATOR;
    e.x = x;
    e.y = y;
    e.button = button;
    e.value = value;
    return e;
}

inline GwEvent Text(const std::string& text) {
    GwEvent e;
    e.eventClass = GW_CLASS_STRING;
    e.text = text;
    return e;
}

inline GwEvent Named(const char* cls, const std::string& name) {
    GwEvent e;
    e.eventClass = cls;
    e.name = name;
    return e;
}

class InputTest : public ::testing::Test {
protected:
    // The state reset here is global to the process and outlives the fixture object, so whatever
    // an earlier test left must be cleared before each test.
    void SetUp() override {
        GW_layer_Reset();
        SES_dlg_Reset();
        SES_input_Reset();
        SES_input_SetClock(nullptr);
        SES_jrnl_ResetState();
        SES_macro_Reset();
        SES_cmd_Reset();
        SES_shell_Reset();
        SES_start_Reset();
        SES_text_Reset();
        UIT_key_Reset();
        UIT_loc_Reset();
        UIT_pick_Reset();
        DSP_busy_Reset();
        RAS_dump_Reset();
        kvdtrdv_status_reset();
        kvdtrdv_builtin_defaults(&DEFAULTS);
        trace.clear();
        // An empty initializer brings back the member defaults, result -1 and not 0, so every
        // handler declines again.
        for (auto& a : answers) a = {};
    }
    void TearDown() override {
        SES_input_Reset();
        SES_input_SetClock(nullptr);
        GW_layer_Reset();
    }

    // The reference cast throws std::bad_cast if the installed layer is not the headless one.
    static HeadlessLayer& Layer() { return dynamic_cast<HeadlessLayer&>(GW_layer_Get()); }
    static void Queue(const GwEvent& e) { Layer().QueueEvent(e); }
};

}  // namespace inputtest
