// Mouse clicks on the headless layer: the select and locator events a click
// over a view window nested in the root window gives, by button and number of
// buttons, and the script word that asks for them.
#include <gtest/gtest.h>

#include "platform/evscript.h"
#include "platform/headless.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kView = 0x10001f5;  // interface object 501

// A screen whose root window has a view window in its top right quarter
// (device x 512..1024, y 0..384) showing world x 0..200, y 0..100.
class HeadlessClickTest : public ::testing::Test {
protected:
    void SetUp() override {
        layer.SelectWindow(GW_ROOT_WINDOW);
        layer.SelectWindow(kView);
        layer.SetExtent(0, 1, 0, 1);
        layer.SetViewTarget(100, 50, 0);
        layer.SetViewField(200, 100);
    }
    // The events of the next taken item, up to and including the first
    // locator event.
    std::vector<GwEvent> Take() {
        std::vector<GwEvent> out;
        GwEvent e;
        while (layer.NextEvent(e) == GW_OK) {
            out.push_back(e);
            if (e.eventClass == GW_CLASS_LOCATOR) break;
        }
        return out;
    }
    HeadlessLayer layer;
};

std::vector<std::uint8_t> Word(std::uint32_t w) {
    return {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w >> 16),
            static_cast<std::uint8_t>(w >> 24)};
}

TEST_F(HeadlessClickTest, ReleaseOverAWindowGivesTheSelectAndTheLocatorThatCompletesIt) {
    struct Case {
        const char* what;
        float x, y;
        std::int32_t button;
        std::int32_t window;
        std::array<float, 6> device;  // window point, world point
        std::int32_t value;
    };
    // (640, 288) lies a quarter in from the view's left and bottom edges:
    // window (-0.5, -0.5), world (100 - 50, 50 - 25). (256, 576) is the same
    // spot of the root window, whose default view shows world -1..1.
    const Case cases[] = {
        {"pick in the view", 640, 288, 1, kView, {-0.5f, -0.5f, 0, 50, 25, 0}, 1},
        {"view centre", 768, 192, 1, kView, {0, 0, 0, 100, 50, 0}, 1},
        {"view corner, edges included", 512, 384, 1, kView, {-1, -1, 0, 0, 0, 0}, 1},
        {"position in the view", 640, 288, 3, kView, {-0.5f, -0.5f, 0, 50, 25, 0}, 2},
        {"pick in the root", 256, 576, 1, GW_ROOT_WINDOW, {-0.5f, -0.5f, 0, -0.5f, -0.5f, 0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        layer.QueueClick(c.x, c.y, c.button);
        const std::vector<GwEvent> got = Take();
        ASSERT_EQ(got.size(), 2u);
        const GwEvent& s = got[0];
        EXPECT_EQ(s.eventClass, GW_CLASS_SELECT);
        EXPECT_EQ(s.x, c.x);
        EXPECT_EQ(s.y, c.y);
        EXPECT_EQ(s.button, 'v');
        EXPECT_EQ(s.value, c.value);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(s.device[static_cast<std::size_t>(i)], c.device[static_cast<std::size_t>(i)], 1e-4) << i;
        EXPECT_EQ(s.data, Word(static_cast<std::uint32_t>(c.window)));
        const GwEvent& l = got[1];
        EXPECT_EQ(l.eventClass, GW_CLASS_LOCATOR);
        EXPECT_EQ(l.button, '^');
        EXPECT_EQ(l.value, c.value);
        EXPECT_EQ(l.x, c.x);
        EXPECT_EQ(l.y, c.y);
    }
}

TEST_F(HeadlessClickTest, ButtonRolesFollowTheNumberOfButtons) {
    struct Case {
        const char* buttons;  // the setting, or null
        std::int32_t button;
        const char* events;   // class letter, button, value per event
    };
    const Case cases[] = {
        {nullptr, 2, "l v 3"},               // two buttons: reject
        {"2", 3, "se v 2, l ^ 2"},
        {"3", 1, "se v 1, l ^ 1"},
        {"3", 3, "se v 4, l ^ 4"},           // position, m + 2
        {"3", 2, "l v 2, l ^ 2"},            // no data
        {"3", 4, "l v 4"},                   // no role: the plain release
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + " with " + (c.buttons ? c.buttons : "no setting"));
        HeadlessLayer l;
        l.SelectWindow(GW_ROOT_WINDOW);
        if (c.buttons) l.PutSetting("buttons", c.buttons);
        l.QueueClick(100, 100, c.button);
        std::string got;
        GwEvent e;
        while (l.NextEvent(e) == GW_OK) {
            if (!got.empty()) got += ", ";
            got += (e.eventClass == GW_CLASS_SELECT ? "se " : "l ") + std::string(1, e.button) + " " +
                   std::to_string(e.value);
        }
        EXPECT_EQ(got, c.events);
    }
}

TEST_F(HeadlessClickTest, HiddenWindowsAndPointsOffEveryWindow) {
    layer.SelectWindow(kView);
    layer.SetOptions("visibility=off");
    layer.QueueClick(768, 192, 1);
    std::vector<GwEvent> got = Take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].data, Word(GW_ROOT_WINDOW)) << "a hidden window is not clicked";

    // A root window shrunk to the left half: right of it is no window, and a
    // release there is the plain locator release.
    layer.SelectWindow(GW_ROOT_WINDOW);
    layer.SetExtent(-1, 0, -1, 1);
    layer.QueueClick(900, 700, 1);
    got = Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].eventClass, GW_CLASS_LOCATOR);
    EXPECT_EQ(got[0].button, 'v');
    EXPECT_EQ(got[0].value, 1);
}

// A script's click is worked out when it is taken: the view moved after the
// script was attached, and the click follows it.
TEST_F(HeadlessClickTest, ScriptClicksFollowTheWindowsWhenTakenAndBadLinesAreReported) {
    std::ostringstream diag;
    layer.SetScriptDiagnostics(&diag);
    layer.AttachScript(std::make_unique<EventScript>(
        std::make_unique<std::istringstream>("click 640 288\nclick 640 288 5\nclick 640 288 3\n"), "c.evs"));
    layer.SelectWindow(kView);
    layer.SetViewTarget(0, 0, 0);
    std::vector<GwEvent> got = Take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(got[0].device[3], -50, 1e-4);
    EXPECT_NEAR(got[0].device[4], -25, 1e-4);
    EXPECT_EQ(got[0].data, Word(kView));
    got = Take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].value, 2);  // the bad line was skipped
    EXPECT_NE(diag.str().find("c.evs:2: number out of range '5'"), std::string::npos) << diag.str();
    bool logged = false;
    for (const std::string& line : layer.Log()) logged = logged || line == "click 640 288 1 -> 2";
    EXPECT_TRUE(logged);
}

// The pointer's path in the select data: segments innermost first and the
// window; in a window that takes no positions, the part directly in it and
// the window, with values of -1; the hover of a window that asks for it.
std::vector<std::int32_t> Words(const std::vector<std::uint8_t>& data) {
    std::vector<std::int32_t> out;
    for (std::size_t i = 0; i + 4 <= data.size(); i += 4)
        out.push_back(static_cast<std::int32_t>(data[i] | data[i + 1] << 8 | data[i + 2] << 16 |
                                                static_cast<std::uint32_t>(data[i + 3]) << 24));
    return out;
}

TEST_F(HeadlessClickTest, ThePointersPathNamesTheSegmentsHitInnermostFirst) {
    // A part (0x51) holding a frame (0x52) holding a drawing (0x53) around
    // world (100, 50), the view's centre (device 768, 192).
    layer.SelectWindow(kView);
    layer.OpenSegment(0x51);
    layer.OpenSegment(0x52);
    layer.OpenSegment(0x53);
    layer.Polyline({{90, 40}, {110, 60}});
    layer.CloseSegment();
    layer.CloseSegment();
    layer.CloseSegment();
    struct Case {
        const char* what;
        const char* options;  // window options given first
        float x, y;
        std::vector<std::int32_t> path;
        float device0;
    };
    const Case cases[] = {
        {"on the drawing", "", 768, 192, {0x53, 0x52, 0x51, kView}, 0},
        {"nothing hit", "", 520, 380, {kView}, -0.96875f},
        {"no positions: the part", "position=off", 768, 192, {0x51, kView}, -1},
        {"no positions, nothing hit", "position=off", 520, 380, {0, kView}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layer.SelectWindow(kView);
        layer.SetOptions(*c.options ? c.options : "position=on");
        const std::vector<GwEvent> ev = layer.ClickEvents(c.x, c.y, 1);
        ASSERT_EQ(ev.size(), 2u);
        EXPECT_EQ(Words(ev[0].data), c.path);
        EXPECT_NEAR(ev[0].device[0], c.device0, 1e-5);
    }
    // Only a window that asks for it reports the pointer resting over it.
    layer.SelectWindow(kView);
    EXPECT_TRUE(layer.HoverEvents(768, 192).empty());
    layer.SetOptions("hover=on");
    const std::vector<GwEvent> hover = layer.HoverEvents(768, 192);
    ASSERT_EQ(hover.size(), 1u);
    EXPECT_EQ(hover[0].eventClass, GW_CLASS_SELECT);
    EXPECT_EQ(hover[0].button, 'O');
    EXPECT_EQ(Words(hover[0].data), (std::vector<std::int32_t>{0x51, kView}));
    // The script word.
    std::istringstream in("hover 768 192\nhover 1\n");
    std::ostringstream diag;
    auto script = std::make_unique<EventScript>(in, "s");
    script->SetDiagnostics(&diag);
    layer.AttachScript(std::move(script));
    GwEvent e;
    ASSERT_EQ(layer.NextEvent(e), GW_OK);
    EXPECT_EQ(e.button, 'O');
    EXPECT_EQ(layer.NextEvent(e), GW_NO_INPUT);
    EXPECT_NE(diag.str().find("s:2:"), std::string::npos) << diag.str();
}

TEST_F(HeadlessClickTest, TextMetricsShownWindowsOpenSegmentsAndNesting) {
    float cw = 0, th = 0;
    layer.SelectWindow(kView);  // 512 x 384 pixels
    ASSERT_EQ(layer.TextMetrics(cw, th), GW_OK);
    EXPECT_FLOAT_EQ(cw, GW_CELL_WIDTH / 512 * 2);
    EXPECT_FLOAT_EQ(th, GW_CELL_HEIGHT / 384 * 2);
    EXPECT_EQ(layer.WindowShown(kView), GW_OK);
    layer.SetOptions("visibility=off");
    EXPECT_EQ(layer.WindowShown(kView), GW_NOT_FOUND);
    EXPECT_EQ(layer.WindowShown(0x1000999), GW_NOT_FOUND);
    layer.OpenSegment(0x77);
    EXPECT_EQ(layer.SegmentOpen(0x77), GW_OK);
    layer.CloseSegment();
    EXPECT_EQ(layer.SegmentOpen(0x77), GW_NOT_FOUND) << "it exists, but is closed";
    // A window put inside another lies in its units and moves with it.
    layer.SelectWindow(0x1000222);
    layer.SetExtent(-1, 0, -1, 0);
    ASSERT_EQ(layer.NestWindow(kView), GW_OK);
    const auto* inner = layer.FindWindow(0x1000222);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->placed, (std::array<float, 4>{0, 0.5f, 0, 0.5f}));
    layer.SelectWindow(kView);
    layer.SetExtent(-1, 0, 0, 1);
    EXPECT_EQ(layer.FindWindow(0x1000222)->placed, (std::array<float, 4>{-1, -0.5f, 0, 0.5f}));
    EXPECT_EQ(layer.NestWindow(0x1000222), GW_BAD_ARG) << "not inside one of its own";
    EXPECT_EQ(layer.NestWindow(0x1000998), GW_NOT_FOUND);
}

// Windows stack as they are drawn: a window above its parent, and a later
// window of the screen, with everything in it, above an earlier one and all
// that the earlier one holds, however deep or high its handles. Clicks go to
// the one on top.
TEST_F(HeadlessClickTest, AWindowsContentsStackWithIt) {
    HeadlessLayer l;
    constexpr std::int32_t kArea = 0x1000001, kInArea = 0x10001f6, kPane = 0x1000082, kInPane = 0x100c350;
    const auto make = [&](std::int32_t h, float x0, float x1, float y0, float y1, std::int32_t parent) {
        l.SelectWindowByName(GW_ROOT_NAME);
        l.SelectWindow(h);
        l.SetExtent(x0, x1, y0, y1);
        if (parent) {
            ASSERT_EQ(l.NestWindow(parent), GW_OK);
        }
    };
    make(kArea, -1, 0, -1, 1, 0);         // the screen's left half
    make(kInArea, -1, 1, -1, 1, kArea);   // all of it
    make(kPane, -0.5f, 0.5f, -1, 0, 0);   // the bottom middle, over the area's right half
    make(kInPane, -1, 0, -1, 1, kPane);   // the pane's left half
    const std::vector<std::int32_t> order = l.WindowOrder();
    const auto at = [&](std::int32_t h) { return std::find(order.begin(), order.end(), h) - order.begin(); };
    EXPECT_LT(at(kArea), at(kInArea));
    EXPECT_LT(at(kInArea), at(kPane)) << "the later sibling's subtree lies above the earlier one's";
    EXPECT_LT(at(kPane), at(kInPane));
    struct Case {
        float x, y;
        std::int32_t window;
    };
    // Device x 0..512 the area; the pane x 256..768, y 384..768, its inner window x 256..512.
    const Case cases[] = {{100, 100, kInArea}, {100, 600, kInArea}, {300, 600, kInPane}, {450, 700, kInPane},
                          {600, 600, kPane},   {900, 100, 0}};
    for (const Case& c : cases) EXPECT_EQ(l.WindowAt(c.x, c.y), c.window) << c.x << "," << c.y;
    // Made later, a window lies higher than its siblings whatever its handle:
    // a menu in the pane over its inner window, a window of the screen over the pane.
    constexpr std::int32_t kMenu = 0x1000041, kLate = 0x1000003;
    make(kMenu, -1, -0.5f, 0, 1, kPane);  // the pane's top left quarter
    make(kLate, 0.25f, 1, -1, -0.5f, 0);  // device x 640..1024, y 576..768
    EXPECT_EQ(l.WindowAt(300, 400), kMenu);
    EXPECT_EQ(l.WindowAt(300, 600), kInPane);
    EXPECT_EQ(l.WindowAt(700, 700), kLate);
    EXPECT_EQ(l.WindowAt(700, 500), kPane);
    EXPECT_EQ(l.WindowOrder().back(), kLate);
}

}  // namespace
