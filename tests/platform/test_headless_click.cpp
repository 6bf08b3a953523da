// Mouse clicks on the headless layer: the select and locator events a click
// over a view window nested in the root window gives, by button and number of
// buttons, and the script word that asks for them.
#include <gtest/gtest.h>

#include "platform/evscript.h"
#include "platform/headless.h"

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

}  // namespace
