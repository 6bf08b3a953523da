// What the input devices do to the screen menus: the aspect event refits the
// view windows, and disabling the devices hides the extra window until they
// are enabled again.
#include <gtest/gtest.h>

#include "platform/gwl.h"
#include "platform/headless.h"
#include "session/input.h"
#include "session/start.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

namespace {

class InputScreenTest : public ::testing::Test {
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
    }
    void TearDown() override {
        UIT_obj_Reset();
        UIT_smenu_Reset();
        SES_input_Reset();
        GW_layer_Reset();
    }
};

TEST_F(InputScreenTest, DisablingTheDevicesHidesTheExtraWindowUntilEnabled) {
    ASSERT_EQ(UIT_smenu_SetItemSelected(1, 8), 0);
    SES_input_EnableDevices(0);
    std::int32_t item = -1, has8 = 0;
    UIT_smenu_GetSelection(item, has8);
    EXPECT_EQ(item, 1);
    EXPECT_EQ(has8, 0);
    SES_input_EnableDevices(1);
    UIT_smenu_GetSelection(item, has8);
    EXPECT_EQ(has8, 1);
}

TEST_F(InputScreenTest, TheAspectEventRefitsTheViewWindowsToTheNewPixelSize) {
    ScreenMenuItem* it = UIT_smenu_FindItem(UIT_smenu_Find(0), 0);
    ASSERT_NE(it, nullptr);
    InterfaceObject* rec = nullptr;
    UIT_obj_Find(it->windows[0], rec);
    ASSERT_NE(rec, nullptr);
    ObjectAttribute a = UIT_obj_AttrFloats(objattr::field, 8, 6);
    UIT_obj_SetAttributes(rec->id, 1, &a);
    auto aspect = [] {
        GwEvent ev;
        ev.eventClass = GW_CLASS_SPECIAL;
        ev.name = "aspect";
        static_cast<HeadlessLayer&>(GW_layer_Get()).QueueEvent(ev);
        std::int16_t word = 0;
        RawEvent* raw = nullptr;
        SES_input_ReadRawEvent(0, 0, 0, raw, word);
    };
    // The same pixel size: the fields stay.
    aspect();
    EXPECT_FLOAT_EQ(rec->field[0], 8);
    EXPECT_FLOAT_EQ(rec->field[1], 6);
    // The graphics window half as wide: each field divided by old / new, so
    // the windows keep their scale.
    float w = 0, h = 0;
    GW_win_SelectByName(GW_ROOT_NAME);
    ASSERT_EQ(GW_win_GetSize(w, h), GW_OK);
    const HeadlessLayer::Window* root = static_cast<HeadlessLayer&>(GW_layer_Get()).FindWindow(GW_ROOT_WINDOW);
    ASSERT_NE(root, nullptr);
    const auto e = root->extent;
    ASSERT_EQ(GW_win_SetExtent(e[0], e[0] + (e[1] - e[0]) / 2, e[2], e[3]), GW_OK);
    float w2 = 0, h2 = 0;
    ASSERT_EQ(GW_win_GetSize(w2, h2), GW_OK);
    ASSERT_FLOAT_EQ(w2, w / 2);
    aspect();
    EXPECT_FLOAT_EQ(rec->field[0], 4);
    EXPECT_FLOAT_EQ(rec->field[1], 6);
}

}  // namespace
