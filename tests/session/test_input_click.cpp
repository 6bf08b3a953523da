// Mouse clicks in a session: a click of the layer over a view window of the
// screen menus reaches the pick resolution and ends a wait as an element pick,
// a position or no data.
#include <gtest/gtest.h>

#include <cstring>

#include "defaults/record.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "session/input.h"
#include "session/start.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "toolkit/obj.h"
#include "toolkit/pick.h"
#include "toolkit/smenu.h"

namespace {

class InputClickTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_smenu_Reset();
        UIT_loc_Reset();
        UIT_pick_Reset();
        SES_input_Reset();
        RunMode = 0;
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        ASSERT_EQ(UIT_smenu_Create(0), 0);
        ASSERT_EQ(UIT_smenu_SelectItem(1), 0);
        // The first view window of the arrangement shown.
        for (std::int32_t id = kSmenuFirstId; id < kSmenuFirstId + 100 && view == 0; ++id)
            if (UIT_smenu_IsShownWindow(id)) view = id;
        ASSERT_NE(view, 0);
        const HeadlessLayer::Window* w = Layer().FindWindow(GW_WINDOW_BASE + view);
        ASSERT_NE(w, nullptr);
        double x0, y0, x1, y1;
        HeadlessLayer::WindowBox(*w, x0, y0, x1, y1);
        // A quarter in from the view window's left and bottom edges.
        cx = static_cast<float>(x0 + (x1 - x0) / 4);
        cy = static_cast<float>(y1 - (y1 - y0) / 4);
        std::array<float, 3> world{};
        GW_win_Select(GW_WINDOW_BASE + view);
        ASSERT_EQ(GW_conv_Point(GwSpace::device, GwSpace::world, {cx, cy, 0}, world), GW_OK);
        wx = world[0];
        wy = world[1];
    }
    void TearDown() override {
        UIT_obj_Reset();
        UIT_smenu_Reset();
        UIT_loc_Reset();
        UIT_pick_Reset();
        SES_input_Reset();
        GW_layer_Reset();
        StoreTest::TearDown();
    }
    static HeadlessLayer& Layer() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }
    static std::int16_t Wait() {
        std::int16_t word = 0;
        SES_input_Wait(static_cast<std::uint16_t>(SES_input_ClassBit(EV_LOCATOR) | SES_input_ClassBit(EV_PICK) |
                                                  SES_input_ClassBit(EV_NODATA)),
                       word);
        return word;
    }
    std::int32_t view = 0;
    float cx = 0, cy = 0, wx = 0, wy = 0;
};

TEST_F(InputClickTest, LeftClickOnAnElementPicksItRightClickIndicatesAPosition) {
    const ElementHandle line = storeOf(etype::line, 5);
    GW_win_Select(GW_WINDOW_BASE + view);
    GW_seg_Open(0x4000000 | UIT_loc_KeyOf(line));
    GW_draw_Polyline({{wx - 1, wy}, {wx + 1, wy}});
    GW_seg_Close();

    Layer().QueueClick(cx, cy, 1);
    ASSERT_EQ(Wait(), EV_LOCATOR);
    EXPECT_EQ(LOCEVT.state, LOC_PICK);
    EXPECT_EQ(LOCEVT.windowId, view);
    EXPECT_EQ(INPEVT.type, etype::line);
    EXPECT_EQ(INPEVT.number, static_cast<std::int16_t>(line.number));
    EXPECT_NEAR(INPEVT.x, wx, 1e-3);
    EXPECT_NEAR(INPEVT.y, wy, 1e-3);

    Layer().QueueClick(cx + 3, cy - 2, 3);
    ASSERT_EQ(Wait(), EV_PICK);
    EXPECT_EQ(LOCEVT.state, LOC_POINT);
    EXPECT_EQ(LOCEVT.windowId, view);
    std::array<float, 3> world{};
    GW_win_Select(GW_WINDOW_BASE + view);
    GW_conv_Point(GwSpace::device, GwSpace::world, {cx + 3, cy - 2, 0}, world);
    EXPECT_NEAR(INPEVT.x, world[0], 1e-3);
    EXPECT_NEAR(INPEVT.y, world[1], 1e-3);
}

TEST_F(InputClickTest, AMissedPickIsNotTakenAndTheMiddleButtonGivesNoDataWithThreeButtons) {
    // Nothing under the pointer: the left click resolves nothing, so the wait
    // goes on to the right click's position.
    Layer().QueueClick(cx, cy, 1);
    Layer().QueueClick(cx, cy, 3);
    ASSERT_EQ(Wait(), EV_PICK);
    EXPECT_NEAR(INPEVT.x, wx, 1e-3);

    // The session tells the layer its number of buttons at start-up.
    std::strcpy(DEFAULTS.fkb_port, "NOFKB");
    GW_query_PutSetting(SES_SETTING_POINTER, "user");
    GW_query_PutSetting(SES_SETTING_POINTER_TYPE, "mouse");
    GW_query_PutSetting(SES_SETTING_BUTTONS, "3");
    SES_input_InitDevices();
    ASSERT_EQ(SES_input_MouseButtons(), 3);
    Layer().QueueClick(cx, cy, 2);
    EXPECT_EQ(Wait(), EV_NODATA);
}

}  // namespace
