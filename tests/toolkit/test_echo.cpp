// Cursor echo: box corners, box edits by handle, the pointer track.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gwl.h"
#include "platform/headless.h"
#include "session/input.h"
#include "toolkit/echo.h"

namespace {

class EchoTest : public ::testing::Test {
protected:
    void SetUp() override {
        GW_layer_Reset();
        UIT_echo_Reset();
    }
    void TearDown() override { GW_layer_Reset(); }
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

}  // namespace
