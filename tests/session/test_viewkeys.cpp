// The view keys on the screen menu's view windows (two side by side): the wheel zooms about the
// pointer (the world point under it stays under it), a drag moves the view
// by the world distance dragged, and the keys reach no handler: the wait in
// progress goes on to the next event.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/gwl.h"
#include "platform/headless.h"
#include "session/input.h"
#include "session/start.h"
#include "session/viewkeys.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

namespace {

class ViewKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_smenu_Reset();
        SES_input_Reset();
        RunMode = 0;
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        ASSERT_EQ(UIT_smenu_Create(0), 0);
        ASSERT_EQ(UIT_smenu_SelectItem(1), 0);
        ASSERT_EQ(UIT_smenu_GetCurrentButton(id_), 0);
        ASSERT_GT(id_, 0);
        SetView(100, 50, 1);
    }
    void TearDown() override {
        UIT_obj_Reset();
        UIT_smenu_Reset();
        SES_input_Reset();
        GW_layer_Reset();
    }
    HeadlessLayer& Layer() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }
    void SetView(float x, float y, float zoom) {
        const ObjectAttribute a[2] = {UIT_obj_AttrFloats(objattr::centre, x, y, 0), UIT_obj_AttrFloats(objattr::zoom, zoom)};
        ASSERT_EQ(UIT_obj_SetAttributes(id_, 2, a), 0);
    }
    std::array<float, 3> View() {
        ObjectAttribute a[2] = {UIT_obj_AttrFloats(objattr::centre, 0), UIT_obj_AttrFloats(objattr::zoom, 0)};
        EXPECT_EQ(UIT_obj_GetAttributes(id_, 2, a), 0);
        return {UIT_obj_AttrFloat(a[0], 0), UIT_obj_AttrFloat(a[0], 1), UIT_obj_AttrFloat(a[1], 0)};
    }
    // The world point of the window under a device point.
    std::array<float, 3> World(float dx, float dy) {
        InterfaceObject* rec = nullptr;
        EXPECT_EQ(UIT_obj_Find(id_, rec), 0);
        GwKeepWindow keep;
        GW_win_Select(rec->handle);
        std::array<float, 3> w{};
        EXPECT_EQ(GW_conv_Point(GwSpace::device, GwSpace::world, {dx, dy, 0}, w), GW_OK);
        return w;
    }
    // The key goes through the input reader as a person's key does; the
    // string after it is what the reader hands on.
    void Press(const std::string& key) {
        GwEvent k;
        k.eventClass = GW_CLASS_KEY;
        k.name = key;
        Layer().QueueEvent(k);
        GwEvent s;
        s.eventClass = GW_CLASS_STRING;
        s.text = "next";
        Layer().QueueEvent(s);
        std::int16_t word = 0;
        RawEvent* raw = nullptr;
        SES_input_ReadRawEvent(0, 0, 0, raw, word);
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(raw->kind, RAW_TEXT) << "the view key reached no one: " << key;
    }
    std::int32_t id_ = 0;
};

TEST_F(ViewKeysTest, TheWheelZoomsAboutThePointer) {
    const std::array<float, 3> under = World(300, 300);
    Press(GW_WheelKey(true, 300, 300));
    std::array<float, 3> v = View();
    EXPECT_NEAR(v[2], 0.8, 1e-6);
    // The centre moves towards the point by the zoom's share.
    EXPECT_NEAR(v[0], under[0] + (100 - under[0]) * 0.8, 1e-3);
    EXPECT_NEAR(v[1], under[1] + (50 - under[1]) * 0.8, 1e-3);
    std::array<float, 3> again = World(300, 300);
    EXPECT_NEAR(again[0], under[0], 1e-3);
    EXPECT_NEAR(again[1], under[1], 1e-3);

    // Turned back, the view is the one before.
    Press(GW_WheelKey(false, 300, 300));
    v = View();
    EXPECT_NEAR(v[0], 100, 1e-3);
    EXPECT_NEAR(v[1], 50, 1e-3);
    EXPECT_NEAR(v[2], 1, 1e-6);

    // Over the other window of the arrangement, that one zooms.
    Press(GW_WheelKey(true, 800, 300));
    EXPECT_NEAR(View()[2], 1, 1e-6);
    std::int32_t other = -1;
    float at[2] = {};
    UIT_obj_FindAtPoint(800, 300, other, at);
    ASSERT_NE(other, id_);
    ObjectAttribute zoom = UIT_obj_AttrFloats(objattr::zoom, 0);
    UIT_obj_GetAttributes(other, 1, &zoom);
    EXPECT_NEAR(UIT_obj_AttrFloat(zoom, 0), 0.8, 1e-6);
}

TEST_F(ViewKeysTest, ADragMovesTheViewByTheWorldDistanceDragged) {
    SetView(-40, 25, 2);
    const std::array<float, 3> from = World(400, 400), to = World(150, 450);
    Press(GW_DragKey(400, 400, 150, 450));
    const std::array<float, 3> v = View();
    EXPECT_NEAR(v[0], -40 - (to[0] - from[0]), 1e-3);
    EXPECT_NEAR(v[1], 25 - (to[1] - from[1]), 1e-3);
    EXPECT_NEAR(v[2], 2, 1e-6) << "the scale stays";
    // The world point that was under the start is under the end now.
    const std::array<float, 3> moved = World(150, 450);
    EXPECT_NEAR(moved[0], from[0], 1e-2);
    EXPECT_NEAR(moved[1], from[1], 1e-2);
}

TEST_F(ViewKeysTest, KeysThatAreNotViewKeysAreLeftAlone) {
    for (const char* name : {"zoom in 1", "pan 1 2 3", "zoom sideways 1 2", "fits", "f5x"}) {
        SCOPED_TRACE(name);
        const bool view = SES_view_TakeKey(name);
        const std::string n(name);
        EXPECT_EQ(view, n.rfind("zoom in ", 0) == 0 || n.rfind("pan ", 0) == 0) << "a view key that does nothing";
    }
    EXPECT_NEAR(View()[2], 1, 1e-6);
    EXPECT_NEAR(View()[0], 100, 1e-6);
}

}  // namespace
