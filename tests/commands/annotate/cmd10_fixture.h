// tests/commands/annotate/cmd10_fixture.h — command 10 on the headless
// display with the shipped message files: events queued as texts
// (tests/support/event_words.h, and "!cmd N" a selection of command N),
// what the command shows read back from the message echo.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "commands/annotate/cmd10.h"
#include "commands/annotate/cmd30.h"
#include "commands/annotate/fence.h"
#include "commands/annotate/prop.h"
#include "commands/annotate/rec.h"
#include "platform/headless.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/sel.h"
#include "tests/commands/annotate/dim_fixture.h"
#include "tests/store/geom_elements.h"
#include "tests/support/event_words.h"
#include "tests/support/message_echo.h"
#include "toolkit/key.h"
#include "toolkit/loc.h"

namespace cmd10 {

// Set from mainRow in SetUp, because Listener is a free function and cannot reach the fixture's
// members.
inline std::uint16_t g_row = 0;

// "!probe E" runs g_probe (the state while the command waits) and then
// stands for the event word E.
inline std::function<void()> g_probe;

// Turns a queued text into the event word the command waits for. Anything but text gives -1 and
// leaves eventWord untouched; a text that TakeEventWord does not know becomes EV_TEXT.
inline std::int32_t Listener(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_TEXT) return -1;
    std::string t(raw->text, static_cast<std::size_t>(raw->textLength));
    if (t.rfind("!probe ", 0) == 0) {
        if (g_probe) g_probe();
        // The prefix is seven characters long. What remains goes through the tests below, so
        // "!probe !cmd 30" runs the probe and then selects command 30.
        t = t.substr(7);
        // The rest is the event's text as the command reads it.
        std::memmove(raw->text, raw->text + 7, t.size() + 1);
        // The length must shrink with the moved text, or the command would read leftover
        // characters at its end.
        raw->textLength = static_cast<std::int32_t>(t.size());
    }
    if (t.rfind("!cmd ", 0) == 0) {
        // std::stoi throws when no number follows the prefix.
        CMDSTATE.function = std::stoi(t.substr(5));
        *eventWord = EV_COMMAND;
        return 0;
    }
    if (!TakeEventWord(t, g_row, eventWord)) *eventWord = EV_TEXT;
    return 0;
}

class Command10 : public dimtest::DimTest {
protected:
    void SetUp() override {
        dimtest::DimTest::SetUp();
        // Must follow the base SetUp, whose mainRow it copies.
        g_row = static_cast<std::uint16_t>(mainRow);
        GW_query_PutSetting("VELDMSG", std::string(KV_SOURCE_DIR) + "/data/sysWIN/veldmsg");
        SES_msg_Reset();
        Status st = 0;
        SES_msg_SelectSection(10, st);
        // A failure here leaves SetUp at once and skips the test body, but TearDown still runs.
        ASSERT_TRUE(echo_.Start());
        SES_input_Reset();
        UIT_key_Reset();
        UIT_loc_Reset();
        MS_sel_Reset();
        MS_sel_ClearCandidateList();
        ANN_fence_ResetState();
        ANN_rec_ResetState();
        CMDSTATE.function = 10;
        SES_input_AddListener(Listener);
        std::int16_t gs = 0;
        DSP_win_StartGraphics(gs);
    }
    void TearDown() override {
        SES_input_Reset();
        echo_.Stop();
        SES_msg_Reset();
        MS_sel_Reset();
        MS_sel_ClearCandidateList();
        ANN_fence_ResetState();
        CMDSTATE.function = 0;
        // The probe is global and may hold references to a finished test's locals, so it must not
        // outlive the test.
        g_probe = nullptr;
        dimtest::DimTest::TearDown();
    }
    // Run queues its whole list before the command starts, so a test that must look at the state
    // midway puts "!probe " before an event.
    static void Queue(const std::vector<std::string>& texts) {
        for (const auto& t : texts) {
            GwEvent e;
            e.eventClass = GW_CLASS_STRING;
            e.text = t;
            Headless().QueueEvent(e);
        }
    }
    std::string Echoed() const { return echo_.Text(); }
    static int Count(const std::string& all, const std::string& what) { return MessageEcho::Count(all, what); }
    static std::int16_t Run(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        ANN_cmd_F10EditAnnotation(status);
        return status;
    }
    // A line from (x0, y0) to (x1, y1) as its five reals.
    static ElementHandle Line(double x0, double y0, double x1, double y1) {
        // The end points must differ, since a zero length would divide by zero below.
        const double dx = x1 - x0, dy = y1 - y0, l = std::hypot(dx, dy);
        const double ny = dx / l, nx = -dy / l;
        // The line is stored as unit normal, offset along the normal, and start and end along the
        // direction (ny, -nx). From (1, 2) to (4, 6) the length is 5, the normal (-0.8, 0.6), c
        // 0.4, and the range 2.2 to 7.2.
        const double c = nx * x0 + ny * y0;
        const double t0 = ny * x0 - nx * y0;
        return storeReals(2, 0, {static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(c),
                                 static_cast<float>(t0), static_cast<float>(t0 + l)});
    }
    static ElementHandle Point(float x, float y) { return storeReals(1, 0, {x, y}); }
    static bool Selected(const ElementHandle& h) {
        std::int16_t s = 0;
        MS_sel_IsSelected(h, s);
        return s != 0;
    }
    static std::string Pick(double x, double y) {
        char b[64];
        // Nine significant digits are enough to carry a float through text unchanged; Pick(1.5,
        // -2) gives "!pick 1.5 -2".
        std::snprintf(b, sizeof b, "!pick %.9g %.9g", x, y);
        return b;
    }
    static std::string Key(int group, int item) { return "!fk " + std::to_string(group) + " " + std::to_string(item); }
    MessageEcho echo_;
};

}  // namespace cmd10
