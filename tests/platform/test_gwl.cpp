/*
 * Exercises the GW_ functions against a HeadlessLayer. The fixture installs a fresh layer for each
 * of its tests and keeps a raw pointer to it, so a request made through a GW_ function can be
 * checked by its return code and by the state and log lines the layer kept. Input runs the other
 * way: queued or scripted items come out through GW_event_Next, which hands messages to the hook
 * and returns events to the caller. The dialog tests at the end also use scripted answers and a
 * presenter that outlive the layer, so those tests clear them by hand.
 */
#include "platform/gwl.h"
#include "platform/headless.h"
#include "platform/evscript.h"
#include "platform/uifrm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What the hook saw and the order in which hook calls and events happened.
std::vector<std::string> g_trace;
// TraceHook returns this for every message; SetUp puts it back so that a test which changes it
// cannot affect the next.
std::int32_t g_hookResult = GW_NOT_HANDLED;

// Turns each message into one trace line, with the window in hex and the rest in decimal, so the
// root window appears as 1000000. It also makes requests of its own on size and close, which shows
// that a hook may call back into the layer that is delivering to it.
std::int32_t TraceHook(std::int32_t window, std::uint32_t message, std::int32_t wParam, std::intptr_t lParam) {
    std::ostringstream out;
    out << "hook " << std::hex << window << std::dec << " " << message << " " << wParam;
    // For a drop lParam carries a pointer to a GwDropInfo, not a number. Printing it as it stands
    // would give a line that differs from run to run, so the position and file name are written
    // instead.
    if (message == GW_MSG_DROP) {
        const auto* drop = reinterpret_cast<const GwDropInfo*>(lParam);
        out << " " << drop->x << " " << drop->y << " " << drop->file;
    } else {
        out << " " << lParam;
    }
    g_trace.push_back(out.str());
    // The low 16 bits of lParam are the width and the bits above them the height: 640 | (480 <<
    // 16) sends "size 640".
    if (message == GW_MSG_SIZE) GW_cmd_Send("size " + std::to_string(lParam & 0xFFFF));
    // Ends the session from inside the hook; the script test relies on this to find the layer
    // finished after its close message.
    if (message == GW_MSG_CLOSE) GW_main_Finish();
    return g_hookResult;
}

// Gives each test its own layer, an empty trace and the default hook result. Tests queue input and
// read state through h, and make their requests through the GW_ functions.
class Gwl : public ::testing::Test {
protected:
    void SetUp() override {
        auto layer = std::make_unique<HeadlessLayer>();
        // Taken before the move below, which hands ownership to the installed layer and leaves the
        // local pointer empty.
        h = layer.get();
        ASSERT_EQ(GW_layer_Install(std::move(layer)), GW_OK);
        g_trace.clear();
        g_hookResult = GW_NOT_HANDLED;
    }
    // Destroys the layer that h points to, so h must not be used after this.
    void TearDown() override { GW_layer_Reset(); }

    // Reads events until the layer says there are no more, tracing them.
    int Drain() {
        // Counts events, not messages: messages are consumed inside GW_event_Next and reach the
        // trace through the hook alone.
        int n = 0;
        GwEvent e;
        while (GW_event_Next(e) == GW_OK) {
            // The class is joined to the text, or to the name when there is no text, with no space
            // between: a key event named f8 is traced as "event buttonf8".
            g_trace.push_back("event " + e.eventClass + (e.text.empty() ? e.name : e.text));
            ++n;
        }
        return n;
    }

    HeadlessLayer* h = nullptr;
};

GwEvent Locator(float x, float y, char button, int value) {
    GwEvent e;
    e.eventClass = GW_CLASS_LOCATOR;
    e.x = x;
    e.y = y;
    e.button = button;
    e.value = value;
    return e;
}

// Messages and events share one queue, so the trace must show hook calls and events interleaved
// exactly as they were queued, with the posted command last.
TEST_F(Gwl, QueueDeliversEventsAndCallsTheHookInStreamOrder) {
    GW_main_SetHook(TraceHook);
    h->QueueMessage(GW_MSG_CREATE, 0, 0);
    h->QueueEvent(Locator(1, 2, 'v', 1));
    h->QueueMessage(GW_MSG_SIZE, GW_SIZE_RESTORED, 640 | (480 << 16));
    h->QueueDrop(30, 40, "a.dwg");
    GwEvent key;
    key.eventClass = GW_CLASS_KEY;
    key.name = "f8";
    h->QueueEvent(key);
    // A message posted by the system goes behind what is already queued.
    EXPECT_EQ(GW_main_Post(GW_MSG_COMMAND, 1003, 0), GW_OK);
    // The refused post must leave nothing behind: the one drop line expected below comes from
    // QueueDrop.
    EXPECT_EQ(GW_main_Post(GW_MSG_DROP, 0, 0), GW_BAD_ARG);

    // Six items are waiting, but four are messages that go to the hook, which leaves two events to
    // count.
    EXPECT_EQ(Drain(), 2);
    // The size message's last number is 640 + 480 * 65536 = 31457920.
    EXPECT_EQ(g_trace, (std::vector<std::string>{
                           "hook 1000000 1 0 0", "event locator", "hook 1000000 2 0 31457920",
                           "hook 1000000 5 0 30 40 a.dwg", "event buttonf8", "hook 1000000 4 1003 0"}));
    // The hook's own request reached the layer while it was delivering.
    EXPECT_EQ(h->Commands(), (std::vector<std::string>{"size 640"}));
    GwEvent e;
    EXPECT_EQ(GW_event_Next(e), GW_NO_INPUT);
}

// The event queued before the script is attached comes out first, then the script's own events.
// The script's messages go to TraceHook on the way, and its close message makes the hook finish
// the session.
TEST_F(Gwl, ScriptFixtureRunsAfterTheQueueUntilCloseFinishes) {
    GW_main_SetHook(TraceHook);
    std::ostringstream diag;
    h->SetScriptDiagnostics(&diag);
    h->QueueEvent(Locator(9, 9, '*', 0));
    ASSERT_EQ(h->AttachScriptFile(KV_TEST_DATA "/gwl_session.evs"), GW_OK);

    std::vector<GwEvent> events;
    GwEvent e;
    while (GW_event_Next(e) == GW_OK) events.push_back(e);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].eventClass, GW_CLASS_LOCATOR);
    EXPECT_EQ(events[1].x, 100);
    EXPECT_EQ(events[1].button, 'v');
    EXPECT_EQ(events[2].eventClass, GW_CLASS_SELECT);
    EXPECT_EQ(events[2].device[0], 0.5f);
    EXPECT_EQ(events[2].device[4], 20.0f);
    EXPECT_EQ(events[2].data, (std::vector<std::uint8_t>{2, 0, 1, 4, 1, 0, 0, 1}));
    EXPECT_EQ(events[3].text, "hello world");
    EXPECT_EQ(events[4].name, "f5");
    // The size here is 800 x 600, since 800 + 600 * 65536 = 39322400.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"hook 1000000 1 0 0", "hook 1000000 2 0 39322400",
                                                 "hook 1000000 4 2001 0",
                                                 "hook 1000000 5 0 300 400 C:\\drawings\\part one.dwg",
                                                 "hook 1000000 3 0 0"}));
    EXPECT_TRUE(h->Finished());
    EXPECT_EQ(GW_event_Next(e), GW_NO_INPUT);
    // A bad script line is reported with its file and line number and then skipped, so the five
    // events above arrive in spite of two such lines.
    EXPECT_EQ(diag.str(),
              KV_TEST_DATA "/gwl_session.evs:7: unknown line kind 'bogus', line skipped\n" KV_TEST_DATA
                           "/gwl_session.evs:10: bad button 'q' (one of ^ v * O), line skipped\n");
    EXPECT_EQ(h->AttachScriptFile("/nonexistent/x.evs"), GW_NOT_FOUND);
}

// With no hook set, a message is logged and passed over within the same GW_event_Next call, so the
// first call already returns the locator event queued behind it.
TEST_F(Gwl, MessagesWithoutHookAreLoggedAndSkipped) {
    h->QueueMessage(GW_MSG_CLOSE, 0, 0);
    h->QueueEvent(Locator(1, 1, '^', 2));
    GwEvent e;
    ASSERT_EQ(GW_event_Next(e), GW_OK);
    EXPECT_EQ(e.value, 2);
    EXPECT_EQ(h->Log(), (std::vector<std::string>{"message close 0 0 (no hook)", "event locator 1 1 ^ 2"}));
}

// Tries to replace the layer in the middle of a delivery and traces the return code, which the
// test then compares with GW_REFUSED.
std::int32_t InstallingHook(std::int32_t, std::uint32_t, std::int32_t, std::intptr_t) {
    // Replacing the layer whose NextEvent is running must be refused.
    g_trace.push_back(std::to_string(GW_layer_Install(nullptr)));
    return 0;
}

TEST_F(Gwl, InstallIsRefusedFromInsideTheHook) {
    GW_main_SetHook(InstallingHook);
    h->QueueMessage(GW_MSG_CREATE, 0, 0);
    EXPECT_EQ(Drain(), 0);
    EXPECT_EQ(g_trace, (std::vector<std::string>{std::to_string(GW_REFUSED)}));
    // The same object must still be installed; had the replacement gone through, h would point to
    // a destroyed layer.
    EXPECT_EQ(&GW_layer_Get(), h);
}

// A long session keeps a bounded log: the newest requests, in order.
TEST_F(Gwl, TheRequestLogIsBounded) {
    // Starts the count at zero, so that marker i is also request i and the sums below hold.
    h->ClearLog();
    const std::size_t limit = HeadlessLayer::kLogLimit;
    const std::size_t requests = 5 * limit + 3;
    // The index travels as a float, which holds every whole number up to 2^24. With more requests
    // than that, neighbouring markers could log the same line and the comparisons below would
    // fail.
    for (std::size_t i = 0; i < requests; ++i) GW_draw_Marker(static_cast<float>(i), 0);
    const auto& log = h->Log();
    EXPECT_GE(log.size(), limit);
    EXPECT_LE(log.size(), 2 * limit);
    // Each request is either still kept or counted as dropped; none may vanish uncounted.
    EXPECT_EQ(log.size() + h->LogDropped(), requests);
    // Marker i logs "marker i 0": the first line kept follows the last dropped.
    const auto marker = [](std::size_t i) { return "marker " + std::to_string(i) + " 0"; };
    EXPECT_EQ(log.front(), marker(h->LogDropped()));
    EXPECT_EQ(log.back(), marker(requests - 1));
    // Clearing must also reset the count of dropped lines, not just empty the log.
    h->ClearLog();
    EXPECT_EQ(h->LogDropped(), 0u);
}

// The log read while it grows (its lines written out at each read, the
// requests after them kept until the next) gives the same lines, in order,
// and drops across what was read and what was not.
TEST_F(Gwl, TheRequestLogReadAsItGrowsKeepsEveryLineInOrder) {
    h->ClearLog();
    const std::size_t limit = HeadlessLayer::kLogLimit;
    const std::size_t requests = 3 * limit + 7;
    std::size_t read = 0;
    for (std::size_t i = 0; i < requests; ++i) {
        // Requests of every kept form, the line a request gives known from i.
        switch (i % 4) {
        case 0: GW_draw_Marker(static_cast<float>(i), 0.5f); break;
        case 1: GW_draw_Polyline({{static_cast<float>(i), 1}, {2, 3.25f}}); break;
        case 2: GW_seg_Exists(static_cast<std::int32_t>(i)); break;
        default: GW_draw_SelectPen(static_cast<std::int32_t>(i)); break;
        }
        // Reads at i = 0, 7919, 15838 and so on. As 7919 leaves 3 when divided by 4, successive
        // reads fall after a different kind of request each time: marker, pen, segment query,
        // polyline, then marker again.
        if (i % 7919 == 0) read += h->Log().size() > 0 ? 1 : 0;
    }
    // Guards against the loop reading too seldom to prove anything. The eleventh read comes at i =
    // 79190, so this fails if kLogLimit is set below 26395.
    ASSERT_GT(read, 10u);
    // Rebuilds the line request i must have logged, using the same i % 4 choice as the loop above;
    // the two switches have to change together. For i = 5 it gives "polyline 2 5 1 2 3.25", for i
    // = 6 "segment_exists 0x6".
    const auto line = [](std::size_t i) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%zx", i);
        switch (i % 4) {
        case 0: return "marker " + std::to_string(i) + " 0.5";
        case 1: return "polyline 2 " + std::to_string(i) + " 1 2 3.25";
        case 2: return "segment_exists " + std::string(hex);
        default: return "pen " + std::to_string(i);
        }
    };
    const auto& log = h->Log();
    EXPECT_GE(log.size(), limit);
    EXPECT_LE(log.size(), 2 * limit);
    ASSERT_EQ(log.size() + h->LogDropped(), requests);
    // With d lines dropped, the kept line k belongs to request d + k. The check stops at the first
    // mismatch, since one shifted line would make all the later ones fail too.
    for (std::size_t k = 0; k < log.size(); ++k) ASSERT_EQ(log[k], line(h->LogDropped() + k)) << k;
}

TEST_F(Gwl, KeepsWindowSegmentAndDrawingStateAndLogsEveryRequest) {
    EXPECT_EQ(GW_win_Select(0x1000005), GW_OK);
    EXPECT_EQ(GW_win_SetExtent(-1, 0, 0, 1), GW_OK);
    EXPECT_EQ(GW_view_SetTarget(50, 50, 0), GW_OK);
    EXPECT_EQ(GW_view_SetField(100, 80), GW_OK);
    EXPECT_EQ(GW_view_SetProjection("orthographic"), GW_OK);
    EXPECT_EQ(GW_win_SetOptions("visibility=off"), GW_OK);
    EXPECT_EQ(GW_draw_SelectPen(3), GW_OK);
    EXPECT_EQ(GW_seg_Open(0x4010002), GW_OK);
    EXPECT_EQ(GW_draw_Polyline({{0, 0}, {10, 0}, {10, 5}}), GW_OK);
    EXPECT_EQ(GW_draw_Text(1, 2, "A-A"), GW_OK);
    EXPECT_EQ(GW_draw_Marker(4, 4), GW_OK);
    EXPECT_EQ(GW_seg_Close(), GW_OK);
    // No segment is open any more. The refused request is still logged, which is why close_segment
    // appears twice in the list below.
    EXPECT_EQ(GW_seg_Close(), GW_NOT_FOUND);
    EXPECT_EQ(GW_draw_Update(), GW_OK);
    EXPECT_EQ(GW_draw_Flush(), GW_OK);
    EXPECT_EQ(GW_win_SelectByName("root"), GW_OK);
    EXPECT_EQ(GW_win_SelectByName("nothing"), GW_NOT_FOUND);

    EXPECT_EQ(h->Log(), (std::vector<std::string>{
                            "select_window 0x1000005", "extent -1 0 0 1", "view_target 50 50 0",
                            "view_field 100 80", "projection orthographic", "options visibility=off", "pen 3",
                            "open_segment 0x4010002", "polyline 3 0 0 10 0 10 5", "text 1 2 A-A",
                            "marker 4 4", "close_segment", "close_segment", "update 0x1000005", "flush",
                            "select_window_by_name root", "select_window_by_name nothing"}));
    // The failed selection by name that came last left the root window current.
    EXPECT_EQ(h->CurrentWindow(), GW_ROOT_WINDOW);
    // A pointer into the layer's own state. It shows later changes to the window and may be read
    // until the window is released further down.
    const auto* w = h->FindWindow(0x1000005);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->extent, (std::array<float, 4>{-1, 0, 0, 1}));
    EXPECT_EQ(w->view.field, (std::array<float, 2>{100, 80}));
    EXPECT_EQ(w->options, (std::vector<std::string>{"visibility=off"}));
    EXPECT_EQ(w->updates, 1);
    EXPECT_EQ(h->Flushes(), 1);
    const auto* s = h->FindSegment(0x4010002);
    ASSERT_NE(s, nullptr);
    // A segment belongs to the window that was current when it was opened.
    EXPECT_EQ(s->parent, 0x1000005);
    ASSERT_EQ(s->primitives.size(), 3u);
    EXPECT_EQ(s->primitives[1].text, "A-A");
    // The pen selected before the segment was opened is recorded with each primitive drawn; index
    // 2 is the marker.
    EXPECT_EQ(s->primitives[2].pen, 3);

    float width = 0, height = 0;
    GW_win_Select(0x1000005);
    EXPECT_EQ(GW_win_GetSize(width, height), GW_OK);
    // The extent is given in screen units from -1 to 1, so -1..0 covers half of the 1024 pixel
    // width, 512, and 0..1 half of the 768 pixel height, 384.
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 384);
    EXPECT_EQ(GW_draw_TextExtent("abc", width, height), GW_OK);
    EXPECT_EQ(width, 3 * GW_CELL_WIDTH);
    EXPECT_EQ(height, GW_CELL_HEIGHT);

    h->ClearLog();
    EXPECT_TRUE(h->Log().empty());
    // Degenerate set-ups are refused and leave the state as it was.
    EXPECT_EQ(GW_win_SetExtent(0, 0, 0, 1), GW_BAD_ARG);
    EXPECT_EQ(GW_view_SetField(0, 1), GW_BAD_ARG);
    EXPECT_EQ(GW_view_SetTarget(NAN, 0, 0), GW_BAD_ARG);
    // Compares against the values set at the start of the test, so a refused call that stored part
    // of its arguments would show here.
    EXPECT_EQ(w->extent, (std::array<float, 4>{-1, 0, 0, 1}));
    EXPECT_EQ(w->view.target, (std::array<float, 3>{50, 50, 0}));

    // Releasing the window drops its segments and makes the root current.
    EXPECT_EQ(GW_win_Release(0x1000005), GW_OK);
    // From here on w and s point to things that are gone and must not be read.
    EXPECT_EQ(h->FindWindow(0x1000005), nullptr);
    EXPECT_EQ(h->FindSegment(0x4010002), nullptr);
    EXPECT_EQ(h->CurrentWindow(), GW_ROOT_WINDOW);
    EXPECT_EQ(GW_win_Release(0x1000005), GW_NOT_FOUND);
    EXPECT_EQ(GW_win_Exists(0x1000005), GW_NOT_FOUND);
    EXPECT_EQ(GW_win_Exists(GW_ROOT_WINDOW), GW_OK);

    // A window released while another piece of code kept it selected is not
    // made again when that code gives the selection back.
    GW_win_Select(0x1000006);
    // Selecting an unknown handle makes the window, which is what could bring a released one back
    // below.
    EXPECT_EQ(GW_win_Exists(0x1000006), GW_OK);
    {
        // Remembers 0x1000006 as the current window and gives the selection back at the end of the
        // block, by which time that window has been released.
        GwKeepWindow keep;
        GW_win_Select(0x1000007);
        EXPECT_EQ(GW_win_Release(0x1000006), GW_OK);
    }
    EXPECT_EQ(h->FindWindow(0x1000006), nullptr);
    EXPECT_EQ(GW_win_Exists(0x1000006), GW_NOT_FOUND);
}

TEST_F(Gwl, InputSettingsAndQueries) {
    std::string value = "untouched";
    EXPECT_EQ(GW_query_Setting("mous", value), GW_NOT_FOUND);
    // A query that finds nothing leaves the caller's string as it was.
    EXPECT_EQ(value, "untouched");
    EXPECT_EQ(GW_query_PutSetting("mous", "3"), GW_OK);
    EXPECT_EQ(GW_query_Setting("mous", value), GW_OK);
    EXPECT_EQ(value, "3");
    EXPECT_EQ(GW_query_JournalCopyName(value), GW_NOT_FOUND);
    EXPECT_EQ(GW_query_InterfaceDirectory(value), GW_NOT_FOUND);
    h->SetJournalCopyName("copy.jnl");
    h->SetInterfaceDirectory("/usr/share/kvdraft/ui");
    EXPECT_EQ(GW_query_JournalCopyName(value), GW_OK);
    EXPECT_EQ(value, "copy.jnl");
    EXPECT_EQ(GW_query_InterfaceDirectory(value), GW_OK);
    EXPECT_EQ(value, "/usr/share/kvdraft/ui");

    EXPECT_EQ(GW_event_EnableKind(0x01), GW_OK);
    EXPECT_EQ(GW_event_EnableKind(0x40), GW_OK);
    EXPECT_EQ(GW_event_DisableKind(0x01), GW_OK);
    // A kind must be a single bit: 0x03 has two, and 0x100 is refused as well. Neither changes the
    // mask, so with 0x01 switched off again 0x40 is all that remains.
    EXPECT_EQ(GW_event_EnableKind(0x03), GW_BAD_ARG);
    EXPECT_EQ(GW_event_EnableKind(0x100), GW_BAD_ARG);
    EXPECT_EQ(h->EnabledKinds(), 0x40u);

    EXPECT_EQ(GW_input_Direct(0x1000007), GW_OK);
    EXPECT_EQ(h->InputWindow(), 0x1000007);
    EXPECT_EQ(GW_input_Release(), GW_OK);
    EXPECT_EQ(h->InputWindow(), 0);
    EXPECT_EQ(GW_event_SetPosition(0.25f, -0.5f), GW_OK);
    EXPECT_EQ(h->LocatorPosition(), (std::array<float, 2>{0.25f, -0.5f}));

    // The echo calls need an open echo window; the same text call succeeds after GW_echo_Open, and
    // the width query fails again after GW_echo_Close.
    EXPECT_EQ(GW_echo_SetText("x", 1), GW_NOT_FOUND);
    GW_win_Select(0x1000004);
    GW_win_SetExtent(-1, 0, -1, -0.9f);
    EXPECT_EQ(GW_echo_Open(0x1000004), GW_OK);
    EXPECT_EQ(GW_echo_SetText("LINE 1", 6), GW_OK);
    EXPECT_EQ(h->EchoText(), "LINE 1");
    std::int32_t chars = 0;
    EXPECT_EQ(GW_echo_VisibleWidth(chars), GW_OK);
    // The window's extent of -1..0 makes it 512 pixels wide, and at 8 pixels a character that is
    // 64.
    EXPECT_EQ(chars, 512 / 8);
    EXPECT_EQ(GW_echo_Close(), GW_OK);
    EXPECT_EQ(GW_echo_VisibleWidth(chars), GW_NOT_FOUND);
    EXPECT_EQ(GW_cursor_Set(1), GW_OK);
    EXPECT_EQ(GW_ready_Show(0.87f, 0.97f, -0.5f, 0.9f), GW_OK);
    EXPECT_TRUE(h->ReadyShown());
    EXPECT_EQ(h->Cursor(), 1);
}

// Each case takes a device point to the world in one step, then back to the device by way of
// window space, and also takes the expected world point straight to the device. An error in one
// direction therefore cannot hide behind its own inverse.
TEST_F(Gwl, ConversionsRoundTripThroughExtentAndView) {
    struct Case {
        const char* what;
        std::array<float, 4> extent;
        std::array<float, 3> target;
        std::array<float, 2> field;
        std::array<float, 3> up;
        std::array<float, 3> device;  // a device point
        std::array<float, 3> world;   // where it lies in the world
    };
    // Device y runs down and world y runs up. In the quarter case the window covers device x
    // 512..1024 and y 0..384, so (1024, 384) is its bottom right corner, window (1, -1), and the
    // world point is (200 + 50, 100 - 25, 7). In the mirrored case the left edge of the screen is
    // the window's right edge, so x comes out as +2.
    const Case cases[] = {
        {"root defaults: centre", {-1, 1, -1, 1}, {0, 0, 0}, {2, 2}, {0, 1, 0}, {512, 384, 0}, {0, 0, 0}},
        {"root defaults: top left", {-1, 1, -1, 1}, {0, 0, 0}, {2, 2}, {0, 1, 0}, {0, 0, 0}, {-1, 1, 0}},
        {"upper right quarter, field 100 x 50", {0, 1, 0, 1}, {200, 100, 7}, {100, 50}, {0, 1, 0},
         {1024, 384, 0}, {250, 75, 7}},
        {"rotated a quarter turn", {-1, 1, -1, 1}, {0, 0, 0}, {2, 2}, {1, 0, 0}, {1024, 384, 0}, {0, -1, 0}},
        {"mirrored extent", {1, -1, -1, 1}, {0, 0, 0}, {4, 2}, {0, 1, 0}, {0, 384, 0}, {2, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one window, so each must set extent, target, field and up vector again
        // or it would inherit the previous case's.
        GW_win_Select(0x1000100);
        ASSERT_EQ(GW_win_SetExtent(c.extent[0], c.extent[1], c.extent[2], c.extent[3]), GW_OK);
        ASSERT_EQ(GW_view_SetTarget(c.target[0], c.target[1], c.target[2]), GW_OK);
        ASSERT_EQ(GW_view_SetField(c.field[0], c.field[1]), GW_OK);
        ASSERT_EQ(GW_view_SetUp(c.up[0], c.up[1], c.up[2]), GW_OK);
        std::array<float, 3> world{}, window{}, device{}, back{};
        ASSERT_EQ(GW_conv_Point(GwSpace::device, GwSpace::world, c.device, world), GW_OK);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(world[i], c.world[i], 1e-4) << i;
        ASSERT_EQ(GW_conv_Point(GwSpace::world, GwSpace::window, world, window), GW_OK);
        ASSERT_EQ(GW_conv_Point(GwSpace::window, GwSpace::device, window, device), GW_OK);
        ASSERT_EQ(GW_conv_Point(GwSpace::world, GwSpace::device, c.world, back), GW_OK);
        // Depth is left out; the device point is compared in x and y alone.
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(device[i], c.device[i], 1e-3) << i;
            EXPECT_NEAR(back[i], c.device[i], 1e-3) << i;
        }
    }
    std::array<float, 3> out{};
    EXPECT_EQ(GW_conv_Point(GwSpace::device, GwSpace::world, {INFINITY, 0, 0}, out), GW_BAD_ARG);
}

TEST_F(Gwl, SelectionQueryReturnsPathsOfSegmentsUnderThePoint) {
    // Window 0x1000002: left half of the screen, world 0..100 x 0..150 (y up).
    const std::int32_t win = 0x1000002;
    // The window is 512 x 768 pixels for 100 x 150 world units, so both axes have 5.12 pixels to
    // the unit and a pick distance in pixels means the same in either direction.
    GW_win_Select(win);
    GW_win_SetExtent(-1, 0, -1, 1);
    GW_view_SetTarget(50, 75, 0);
    GW_view_SetField(100, 150);
    // A model segment drawn outside the window and shown there by an include:
    // a line from (10, 10) to (30, 10) in element segment 0x4010001 inside it.
    GW_win_Select(0x1000050);
    GW_seg_Open(0x77);
    GW_seg_Open(0x4010001);
    GW_draw_Polyline({{10, 10}, {30, 10}});
    GW_seg_Close();
    GW_seg_Close();
    // An include is placed in the current window, so the selection has to return here from the
    // window the segment was drawn in.
    GW_win_Select(win);
    std::int32_t include = 0;
    ASSERT_EQ(GW_win_Include(0x77, include), GW_OK);
    // Drawn in the window itself: a text at (60, 100) nested two deep, a marker at (90, 20).
    GW_seg_Open(0x4010002);
    GW_seg_Open(0x4010003);
    GW_draw_Text(60, 100, "NOTE");
    GW_seg_Close();
    GW_seg_Close();
    // No segment is open at this point, so the marker belongs to the window itself and its path is
    // the window alone.
    GW_draw_Marker(90, 20);

    // Converts through the current window's view, so win must stay selected while this is used.
    auto device = [&](float x, float y) {
        std::array<float, 3> d{};
        GW_conv_Point(GwSpace::world, GwSpace::device, {x, y, 0}, d);
        return d;
    };
    struct Case {
        const char* what;
        float x, y;  // device offset from the world point below
        float wx, wy;
        std::vector<GwPath> paths;
    };
    // Paths run from the innermost segment outwards and end with the window. Offsets are in device
    // pixels, so a negative y is upwards: the text case lands three cells right of the anchor and
    // half a cell above it, inside the four characters of NOTE.
    const Case cases[] = {
        {"on the included line", 0, 0, 20, 10, {{0x4010001, 0x77, win}}},
        {"within the aperture", 0, GW_PICK_APERTURE - 0.25f, 20, 10, {{0x4010001, 0x77, win}}},
        {"beyond the aperture", 0, GW_PICK_APERTURE + 0.5f, 20, 10, {}},
        {"on the nested text", 3 * GW_CELL_WIDTH, -GW_CELL_HEIGHT / 2, 60, 100, {{0x4010003, 0x4010002, win}}},
        {"left of the text", -GW_PICK_APERTURE - 1, -1, 60, 100, {}},
        {"on the window's own marker", 1, 1, 90, 20, {{win}}},
        {"empty space", 0, 0, 50, 50, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto d = device(c.wx, c.wy);
        std::vector<GwPath> paths{{1, 2, 3}};  // overwritten, not appended to
        // Hitting nothing is not an error: the call still returns GW_OK, with an empty list.
        EXPECT_EQ(GW_pick_AtPoint(d[0] + c.x, d[1] + c.y, paths), GW_OK);
        EXPECT_EQ(paths, c.paths);
    }

    // Without the include the line is not in this window; deleting a segment
    // takes its includes and children with it.
    const auto onLine = device(20, 10);
    std::vector<GwPath> paths;
    EXPECT_EQ(GW_win_Exclude(include), GW_OK);
    EXPECT_EQ(GW_win_Exclude(include), GW_NOT_FOUND);
    GW_pick_AtPoint(onLine[0], onLine[1], paths);
    EXPECT_TRUE(paths.empty());
    // Shown again first, so that deleting the segment has an include to take away as well as the
    // child segment checked below.
    ASSERT_EQ(GW_win_Include(0x77, include), GW_OK);
    EXPECT_EQ(GW_seg_Delete(0x77), GW_OK);
    EXPECT_EQ(h->FindSegment(0x4010001), nullptr);
    EXPECT_TRUE(h->FindWindow(win)->includes.empty());
    GW_pick_AtPoint(onLine[0], onLine[1], paths);
    EXPECT_TRUE(paths.empty());
    EXPECT_EQ(GW_seg_Delete(0x77), GW_NOT_FOUND);
}

// Runs without the fixture, so it resets the layer itself to be free of what earlier tests left,
// and again halfway to show that no state carries over.
TEST(GwlLayer, DefaultIsHeadlessAndResetStartsAfresh) {
    GW_layer_Reset();
    auto* h = dynamic_cast<HeadlessLayer*>(&GW_layer_Get());
    ASSERT_NE(h, nullptr);
    GW_win_Select(0x1000009);
    EXPECT_EQ(h->CurrentWindow(), 0x1000009);
    GwEvent e;
    e.eventClass = "stale";
    EXPECT_EQ(GW_event_Next(e), GW_NO_INPUT);
    // Even a call that finds no input must clear the event, or a caller could act on the previous
    // one.
    EXPECT_TRUE(e.eventClass.empty());
    // Destroys the layer behind h; the new one is fetched again through GW_layer_Get.
    GW_layer_Reset();
    auto* fresh = dynamic_cast<HeadlessLayer*>(&GW_layer_Get());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->CurrentWindow(), GW_ROOT_WINDOW);
    EXPECT_TRUE(fresh->Log().empty());
}

}  // namespace

namespace {

// The choice event comes out ahead of the locator event that was queued before the command was
// sent. A caller that sends a choice can thus read its answer with the next GW_event_Next,
// whatever else is waiting.
TEST_F(Gwl, AMenuChoiceIsAnsweredWithTheChoiceEvent) {
    h->QueueEvent(Locator(1, 1, '^', 1));
    ASSERT_EQ(GW_cmd_Send("choice OPEN"), GW_OK);
    ASSERT_EQ(GW_cmd_Send("size 10"), GW_OK);  // other command strings are only kept
    GwEvent e;
    ASSERT_EQ(GW_event_Next(e), GW_OK);
    EXPECT_EQ(e.eventClass, GW_CLASS_SPECIAL);
    EXPECT_EQ(e.name, "choice");
    ASSERT_EQ(GW_event_Next(e), GW_OK);
    EXPECT_EQ(e.eventClass, GW_CLASS_LOCATOR);
    EXPECT_EQ(GW_event_Next(e), GW_NO_INPUT);
}

TEST_F(Gwl, AScriptedAnswerReachesTheNextDialogQuestion) {
    // Waiting answers are kept outside the layer and survive the fixture's reset, so they are
    // cleared here and again at the end of the test.
    UI_oper_Forget();
    h->AttachScript(std::make_unique<EventScript>(
        std::make_unique<std::istringstream>("answer yes\nstring after\n"), "answers"));
    GwEvent e;
    // The answer line gives no event. It is stored while this call reads on to the string line, so
    // the script has to be read before the question below is asked.
    ASSERT_EQ(GW_event_Next(e), GW_OK);
    EXPECT_EQ(e.text, "after");
    // Uses up the stored answer, which is why the same question asked again gets a cancel.
    EXPECT_EQ(UI_uiapi_MessageBox(0, "Close", "End the session?", UI_BUTTONS_YES_NO_CANCEL), UI_BUTTON_YES);
    // Without a scripted answer the operator cancels.
    EXPECT_EQ(UI_uiapi_MessageBox(0, "Close", "End the session?", UI_BUTTONS_YES_NO_CANCEL), UI_BUTTON_CANCEL);
    UI_oper_Forget();
}

// What a real dialog answers, by what it was shown with.
int g_presented = 0;
int g_dialogAnswer = 0;
// Stands in for a real dialog: it counts how often it is shown and returns the button the current
// case asks for.
int Present(int, const char*, const char*, int) {
    ++g_presented;
    return g_dialogAnswer;
}

// A scripted answer wins over the presenter, which is then not called at all. Otherwise the
// presenter's result counts if the question offered that button; if not, a yes, no or cancel
// question becomes a cancel and a plain message becomes OK.
TEST_F(Gwl, RealDialogsAnswerWhenNoScriptedAnswerWaits) {
    UI_oper_Forget();
    UI_uifrm_SetPresenter(Present);
    struct Case {
        const char* what;
        int scripted;  // 0 none
        int buttons;
        int dialog;
        int answer;
        int presented;
    };
    const Case cases[] = {
        {"scripted answer first", UI_BUTTON_NO, UI_BUTTONS_YES_NO_CANCEL, UI_BUTTON_YES, UI_BUTTON_NO, 0},
        {"the person says yes", 0, UI_BUTTONS_YES_NO_CANCEL, UI_BUTTON_YES, UI_BUTTON_YES, 1},
        {"dismissed", 0, UI_BUTTONS_YES_NO_CANCEL, UI_BUTTON_CANCEL, UI_BUTTON_CANCEL, 1},
        {"an answer not offered is a dismissal", 0, UI_BUTTONS_YES_NO_CANCEL, UI_BUTTON_OK, UI_BUTTON_CANCEL, 1},
        {"a message acknowledged", 0, UI_BUTTONS_OK, UI_BUTTON_OK, UI_BUTTON_OK, 1},
        {"a message answered out of range", 0, UI_BUTTONS_OK, 77, UI_BUTTON_OK, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_presented = 0;
        g_dialogAnswer = c.dialog;
        // Zero means the case has no scripted answer, so the question goes on to the presenter.
        if (c.scripted) UI_oper_Answer(c.scripted);
        EXPECT_EQ(UI_uiapi_MessageBox(0, "Close", "End the session?", c.buttons), c.answer);
        EXPECT_EQ(g_presented, c.presented);
    }
    // The presenter is set globally; left in place, it would answer the questions of later tests.
    UI_uifrm_SetPresenter(nullptr);
    UI_oper_Forget();
}

}  // namespace
