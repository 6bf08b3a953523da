// Cursor echo: box corners, box edits by each handle and the box drawn, the
// box drag, the box from a point, the pointer track, the crosshair and the
// cursor mark, and the final position recorded for the journal.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gwl.h"
#include "platform/headless.h"
#include "session/input.h"
#include "defaults/record.h"
#include "toolkit/echo.h"
#include "toolkit/services.h"

namespace {

class EchoTest : public ::testing::Test {
protected:
    void SetUp() override {
        GW_layer_Reset();
        UIT_echo_Reset();
        saved_ = UIT_services();
        recorded().clear();
        UIT_services().recordEvent = [](const RawEvent* raw, const std::int16_t& word) {
            recorded().push_back({raw->subKind, raw->x, raw->y, word});
        };
    }
    void TearDown() override {
        UIT_services() = saved_;
        DEFAULTS.fullscreen_cursor = 0;
        GW_layer_Reset();
    }
    struct Recorded {
        std::int32_t sub;
        float x, y;
        std::int16_t word;
    };
    static std::vector<Recorded>& recorded() {
        static std::vector<Recorded> r;
        return r;
    }
    // The points of the last polyline the layer was given.
    static std::vector<float> lastPolyline() {
        const auto& log = Layer().Log();
        for (auto it = log.rbegin(); it != log.rend(); ++it) {
            if (it->rfind("polyline ", 0) != 0) continue;
            std::istringstream in(it->substr(9));
            int n = 0;
            in >> n;
            std::vector<float> v(static_cast<std::size_t>(2 * n));
            for (float& f : v) in >> f;
            return v;
        }
        return {};
    }
    static void expectNear(const std::vector<float>& got, const std::vector<float>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << i;
    }
    // The segments that hold a picture (a window's own segment holds none).
    static std::vector<std::int32_t> pictures() {
        std::vector<std::int32_t> keys;
        for (const std::int32_t key : Layer().SegmentOrder())
            if (!Layer().FindSegment(key)->primitives.empty()) keys.push_back(key);
        return keys;
    }
    static std::vector<float> flat(const std::vector<GwPoint>& points) {
        std::vector<float> v;
        for (const GwPoint& p : points) v.insert(v.end(), {p.x, p.y});
        return v;
    }
    ToolkitServices saved_{};
    static HeadlessLayer& Layer() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }
    // A locator event at window position (x, y) of the root window.
    static void move(float x, float y, char button = '*') {
        GwEvent e;
        e.eventClass = GW_CLASS_LOCATOR;
        e.x = (x + 1) / 2 * GW_DEVICE_WIDTH;
        e.y = (1 - y) / 2 * GW_DEVICE_HEIGHT;
        e.button = button;
        e.value = 1;
        Layer().QueueEvent(e);
    }
};

TEST_F(EchoTest, BoxCorners) {
    float ax, ay, bx, by;
    UIT_echo_BoxCorners(1, 3, 5, ax, ay, 1, 2, bx, by);
    EXPECT_EQ((std::array<float, 4>{ax, ay, bx, by}), (std::array<float, 4>{1, 2, 3, 5}));
    UIT_echo_BoxCorners(0, 0, 0, ax, ay, 4, 2, bx, by);
    EXPECT_EQ((std::array<float, 4>{ax, ay, bx, by}), (std::array<float, 4>{0, 2, 4, 0}));
    UIT_echo_SetRotated(1);
    ECHO.angle = static_cast<float>(M_PI / 2);  // o = -4, e = 2
    UIT_echo_BoxCorners(0, 0, 0, ax, ay, 4, 2, bx, by);
    EXPECT_NEAR(ax, 4, 1e-5);
    EXPECT_NEAR(ay, 0, 1e-5);
    EXPECT_NEAR(bx, 0, 1e-5);
    EXPECT_NEAR(by, 2, 1e-5);
    UIT_echo_SetRotated(0);
    EXPECT_EQ(ECHO.angle, 0);
}

TEST_F(EchoTest, EdgeHandlesKeepXAndAPressBeforeMotionDoesNotEnd) {
    const float box[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    move(0, 0, '^');      // a press before any motion: the edit goes on
    move(0, 0);           // the start of the motion
    move(0.3f, 0.25f);    // top edge: only y1 follows
    move(0.3f, 0.25f, 'v');
    float out[4] = {};
    ASSERT_EQ(UIT_echo_EditBox(0, box, out, 0, 0), 0);
    EXPECT_FLOAT_EQ(out[0], -0.5f);
    EXPECT_FLOAT_EQ(out[2], 0.5f);
    EXPECT_NEAR(out[3], 0.75f, 1e-5);
    EXPECT_FLOAT_EQ(out[1], -0.5f);
    // The final position is left in the raw event for the journal.
    EXPECT_NEAR(RAWEVT.x, (0.3f + 1) / 2 * GW_DEVICE_WIDTH, 1e-3);
    // A corner stops at the window's corners: the move is taken back.
    move(0, 0);
    move(0.9f, 0.9f);  // would take x1 and y1 to 1.4
    move(0.9f, 0.9f, 'v');
    ASSERT_EQ(UIT_echo_EditBox(0, box, out, 5, 0), 0);
    EXPECT_FLOAT_EQ(out[2], 0.5f);
    EXPECT_FLOAT_EQ(out[3], 0.5f);
}

TEST_F(EchoTest, EveryLoopEndsWhenInputEnds) {
    const float box[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    float out[4];
    move(0, 0);
    EXPECT_EQ(UIT_echo_EditBox(0, box, out, 2, 0), 0);
    EXPECT_EQ(UIT_echo_DragBox(0, box, out), 0);
    float x = 0, y = 0;
    static int calls = 0;
    calls = 0;
    move(0.5f, 0.5f);
    move(0.25f, 0.25f);
    EXPECT_EQ(UIT_echo_Track(0, 1, [](float, float) { ++calls; }, x, y), 0);
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(x, 0.25f, 1e-5);
    EXPECT_EQ(UIT_echo_Track(0, 1, nullptr, x, y), -1);
    // A box left too small is answered -1 with the box given.
    move(0, 0);
    move(0.0001f, 0.0001f);
    move(0.0001f, 0.0001f, 'v');
    const float tiny[4] = {0, 0, 0.001f, 0.001f};
    EXPECT_EQ(UIT_echo_EditBox(0, tiny, out, 5, 1), -1);
    EXPECT_EQ(out[2], 0.001f);
}

TEST_F(EchoTest, EachHandleMovesItsEdgesAndTheBoxIsDrawnAsItGoes) {
    // The same motion of (0.1, 0.2) for every handle of (-0.5, -0.5, 0.5, 0.5).
    struct Case {
        std::int32_t handle;
        float box[4];
    };
    const Case cases[] = {
        {0, {-0.5f, -0.5f, 0.5f, 0.7f}}, {1, {-0.5f, -0.3f, 0.5f, 0.5f}}, {2, {-0.4f, -0.5f, 0.5f, 0.5f}},
        {3, {-0.5f, -0.5f, 0.6f, 0.5f}}, {4, {-0.4f, -0.5f, 0.5f, 0.7f}}, {5, {-0.5f, -0.5f, 0.6f, 0.7f}},
        {6, {-0.5f, -0.3f, 0.6f, 0.5f}}, {7, {-0.4f, -0.3f, 0.5f, 0.5f}},
    };
    const float box[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        recorded().clear();
        move(0.2f, 0.1f);
        move(0.3f, 0.3f);
        move(0.3f, 0.3f, 'v');
        float out[4] = {};
        ASSERT_EQ(UIT_echo_EditBox(0, box, out, c.handle, 1), 0);
        expectNear(std::vector<float>(out, out + 4), std::vector<float>(c.box, c.box + 4));
        // The echo as it was last drawn: the box closed through its corners
        // (x0, y0), (x0, y1), (x1, y1), (x1, y0); gone once the edit ends.
        const float* b = c.box;
        expectNear(lastPolyline(), {b[0], b[1], b[0], b[3], b[2], b[3], b[2], b[1], b[0], b[1]});
        EXPECT_EQ(pictures().size(), 1u) << "only the cursor mark stays";
        // The final position, a motion and then a release, for the journal.
        ASSERT_EQ(recorded().size(), 2u);
        EXPECT_EQ(recorded()[0].sub, SUB_LOC_MOVE);
        EXPECT_EQ(recorded()[1].sub, SUB_RELEASE);
        EXPECT_EQ(recorded()[1].word, EV_LOCATOR);
        EXPECT_FLOAT_EQ(recorded()[1].x, (0.3f + 1) / 2 * GW_DEVICE_WIDTH);
        EXPECT_FLOAT_EQ(recorded()[1].y, (1 - 0.3f) / 2 * GW_DEVICE_HEIGHT);
    }
    float out[4] = {};
    for (const std::int32_t bad : {-1, 8}) EXPECT_EQ(UIT_echo_EditBox(0, box, out, bad, 0), -1) << bad;
    // The cursor mark: a small cross of 0.02 about the middle, drawn once.
    const std::vector<std::int32_t> order = pictures();
    ASSERT_EQ(order.size(), 1u);
    const auto& mark = Layer().FindSegment(order[0])->primitives;
    ASSERT_EQ(mark.size(), 2u);
    EXPECT_EQ(flat(mark[0].points), (std::vector<float>{-0.02f, 0, 0.02f, 0}));
    EXPECT_EQ(flat(mark[1].points), (std::vector<float>{0, -0.02f, 0, 0.02f}));
}

TEST_F(EchoTest, TheDraggedBoxMovesWholeAndStaysInsideTheWindow) {
    const float box[4] = {-0.2f, -0.2f, 0.2f, 0.2f};
    move(0, 0);
    move(0.3f, 0.1f);   // the box to (0.1, -0.1) - (0.5, 0.3)
    move(0.9f, 0.1f);   // x1 would pass 1: this step is not taken
    move(0.8f, 0.0f);   // from the pointer's last place: (-0.1, -0.1)
    move(0.8f, 0.0f, 'v');
    float out[4] = {};
    ASSERT_EQ(UIT_echo_DragBox(0, box, out), 0);
    expectNear(std::vector<float>(out, out + 4), {0, -0.2f, 0.4f, 0.2f});
    expectNear(lastPolyline(), {0, -0.2f, 0, 0.2f, 0.4f, 0.2f, 0.4f, -0.2f, 0, -0.2f});
    ASSERT_EQ(recorded().size(), 2u);
    EXPECT_EQ(recorded()[1].sub, SUB_LOC_PRESS);
    EXPECT_FLOAT_EQ(recorded()[1].x, (0.8f + 1) / 2 * GW_DEVICE_WIDTH);
    // From a point: the box opens at the point and its corner follows.
    move(0, 0);
    move(0.3f, 0.1f);
    move(0.3f, 0.1f, 'v');
    const float at[2] = {0.1f, 0.2f};
    float corners[8] = {};
    ASSERT_EQ(UIT_area_EchoAtPoint2(0, at, corners), 0);
    expectNear(std::vector<float>(corners, corners + 8), {0.1f, 0.2f, 0.4f, 0.2f, 0.4f, 0.3f, 0.1f, 0.3f});
}

TEST_F(EchoTest, TheCrosshairFollowsThePointerWhileTheDefaultsWantIt) {
    auto crossLines = [] {
        std::vector<std::vector<float>> lines;
        for (const std::int32_t key : Layer().SegmentOrder())
            for (const auto& p : Layer().FindSegment(key)->primitives) lines.push_back(flat(p.points));
        return lines;
    };
    GwEvent at;
    at.eventClass = GW_CLASS_LOCATOR;
    at.x = 768;  // window (0.5, 0.5)
    at.y = 192;
    DEFAULTS.fullscreen_cursor = 0;
    EXPECT_EQ(UIT_echo_Crosshair(&at, 0), 0);
    EXPECT_TRUE(crossLines().empty()) << "switched off in the defaults";
    UIT_echo_Reset();
    DEFAULTS.fullscreen_cursor = 1;
    EXPECT_EQ(UIT_echo_Crosshair(&at, 0), 0);
    EXPECT_EQ(crossLines(), (std::vector<std::vector<float>>{{-1, 0.5f, 1, 0.5f}, {0.5f, -1, 0.5f, 1}}));
    EXPECT_EQ(ECHO.crossDrawn, 1);
    Layer().ClearLog();
    EXPECT_EQ(UIT_echo_Crosshair(&at, 0), 0);
    EXPECT_TRUE(lastPolyline().empty()) << "the same place is not drawn again";
    at.x = 256;  // window (-0.5, 0.5)
    EXPECT_EQ(UIT_echo_Crosshair(&at, 0), 0);
    EXPECT_EQ(crossLines(), (std::vector<std::vector<float>>{{-1, 0.5f, 1, 0.5f}, {-0.5f, -1, -0.5f, 1}}));
    // Mode 1 takes it away; the defaults switched off take a shown one away.
    EXPECT_EQ(UIT_echo_Crosshair(nullptr, 1), 0);
    EXPECT_TRUE(crossLines().empty());
    EXPECT_EQ(ECHO.crossDrawn, 0);
    EXPECT_EQ(UIT_echo_Crosshair(&at, 2), 0);
    EXPECT_EQ(crossLines().size(), 2u);
    DEFAULTS.fullscreen_cursor = 0;
    EXPECT_EQ(UIT_area_UpdateCursorEcho(), 0);
    EXPECT_TRUE(crossLines().empty());
    EXPECT_EQ(ECHO.crossDrawn, 0);
    EXPECT_EQ(ECHO.crossEnabled, 0);
}
}  // namespace
