// Tests of pointer highlighting's switches and its loop over the layer's
// events (off, a press with another button, a release without a press, other
// events going back to the input), and of the screen-menu pad.
#include <gtest/gtest.h>

#include <vector>

#include "common/event.h"
#include "common/le.h"
#include "display/cmap.h"
#include "display/colour.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "toolkit/fkey.h"
#include "toolkit/hilite.h"
#include "toolkit/keyarea.h"
#include "toolkit/obj.h"
#include "toolkit/services.h"
#include "toolkit/smenu.h"
#include "toolkit/view.h"

namespace {

std::int32_t Nothing(std::int32_t, std::int16_t*) { return 0; }

class HiliteTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = UIT_services();
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_smenu_Reset();
        UIT_fkey_Reset();
        UIT_keyarea_Reset();
        UIT_hilite_Reset();
        UIT_view_Reset();
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        ASSERT_EQ(UIT_keyarea_Create(2), 0);
        // Keys 2 and 3 on bar 0, as the standard keys place them.
        std::int32_t status = 0, slot = 0;
        UIT_fkey_Define(0, 1, 2, Nothing, status, slot);
        UIT_fkey_Define(0, 2, 3, Nothing, status, slot);
    }
    void TearDown() override {
        UIT_services() = saved_;
        UIT_hilite_Reset();
        UIT_view_Reset();
        UIT_obj_Reset();
        UIT_fkey_Reset();
    }
    static HeadlessLayer& Layer() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }
    static GwEvent Locator(char button, std::int32_t value, float x = 10, float y = 10) {
        GwEvent ev;
        ev.eventClass = GW_CLASS_LOCATOR;
        ev.button = button;
        ev.value = value;
        ev.x = x;
        ev.y = y;
        return ev;
    }
    ToolkitServices saved_ = UIT_services();
};

TEST_F(HiliteTest, KeyThreeSwitchesOnlyWhileAllowedAndShowsTheState) {
    UIT_hilite_Toggle();
    EXPECT_EQ(HILITE.on, 0);  // not allowed yet
    UIT_hilite_Enable(5);
    EXPECT_EQ(HILITE.allowed, 1);
    UIT_hilite_Toggle();
    EXPECT_EQ(HILITE.on, 1);
    EXPECT_EQ(FKEYBARS.bars[0].slots[1].lit, 1);
    UIT_hilite_Enable(0);  // withdrawn while on: off, key 3 plain
    EXPECT_EQ(HILITE.on, 0);
    EXPECT_EQ(FKEYBARS.bars[0].slots[1].lit, 0);
}

TEST_F(HiliteTest, AHighlightedGridPointShowsTheDisplaysMarkerUntilItIsCleared) {
    // The program's marker (the display's pick cursor): a picture of its own
    // at the grid point in the highlight colour, gone with the highlight.
    const float point[2] = {40, -80};
    HILITE.held = ElementHandle{1, 7};
    HILITE.type = 2004;
    HILITE.drawn = 1;
    HILITE.grid[0] = point[0];
    HILITE.grid[1] = point[1];
    ASSERT_EQ(UIT_hilite_MarkGrid(1, point), 1);
    const std::int32_t marker = HILITE.marker;
    ASSERT_NE(marker, 0);
    const auto* s = Layer().FindSegment(marker);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pen, DSP_cmap_PenOf(COLOURTABLE.highlight));
    bool atPoint = false;
    for (const auto& p : s->primitives)
        atPoint = atPoint || (p.kind == HeadlessLayer::PrimitiveKind::marker && p.points[0].x == 40 && p.points[0].y == -80);
    EXPECT_TRUE(atPoint);
    UIT_hilite_Clear();
    EXPECT_EQ(HILITE.marker, 0);
    EXPECT_EQ(Layer().FindSegment(marker), nullptr);
}

TEST_F(HiliteTest, TheLoopEndsWithoutAPickAndGivesTheEndingEventBack) {
    RawEvent raw;
    raw.x = 10;
    raw.y = 10;
    std::int16_t word = 0;
    // Off: only the crosshair follows.
    EXPECT_EQ(UIT_hilite_HandleEvent(&raw, &word), 0);
    UIT_hilite_Enable(1);
    UIT_hilite_SetOn(1);
    struct Case {
        std::vector<GwEvent> events;
        const char* backClass;  // the event the next read gives, "" none
    };
    GwEvent text;
    text.eventClass = "string";
    text.text = "abc";
    const Case cases[] = {
        {{Locator('v', 2), Locator('^', 2)}, GW_CLASS_LOCATOR},  // button 2 does not arm; "^" unarmed ends
        {{Locator('^', 1)}, GW_CLASS_LOCATOR},
        {{text}, "string"},
    };
    for (const Case& c : cases) {
        for (GwEvent drop; GW_event_Next(drop) == GW_OK;) {
        }
        for (const GwEvent& ev : c.events) Layer().QueueEvent(ev);
        raw.kind = RAW_DEVICE;
        EXPECT_EQ(UIT_hilite_HandleEvent(&raw, &word), 0);
        EXPECT_EQ(raw.kind, RAW_NONE);
        EXPECT_EQ(HILITE.held.number, 0);
        GwEvent next;
        ASSERT_EQ(GW_event_Next(next), GW_OK);
        EXPECT_EQ(next.eventClass, c.backClass);
    }
}

TEST_F(HiliteTest, ThePadShowsOnlyInItsModeAndItsButtonsChooseItems) {
    EXPECT_EQ(UIT_view_ToggleAux(), 0);
    EXPECT_EQ(AUXPAD.shown, 0);  // mode off: nothing
    InterfaceObject* rec = nullptr;
    EXPECT_NE(UIT_obj_Find(OBJ_AUX_PAD, rec), 0);
    EXPECT_EQ(UIT_view_SetAuxMode(7), 1);
    EXPECT_EQ(UIT_view_ToggleAux(), 0);
    EXPECT_EQ(AUXPAD.shown, 1);
    EXPECT_EQ(FKEYBARS.bars[0].slots[0].lit, 1);  // key 2
    ASSERT_EQ(UIT_obj_Find(OBJ_AUX_PAD, rec), 0);
    // Nine buttons in their order.
    const std::int32_t order[kAuxButtons] = {8, 7, 4, 6, 5, 2, 1, 3, 0};
    for (int i = 0; i < kAuxButtons; ++i) EXPECT_EQ(AUXPAD.codes[i], order[i]);
    // A press that names no button is not taken; a press on button 5 hides the pad.
    RawEvent raw;
    raw.kind = RAW_DEVICE;
    raw.subKind = SUB_KEY;
    const std::int32_t words[3] = {0x12345, 0, GW_WINDOW_BASE + OBJ_AUX_PAD};
    for (int i = 0; i < 3; ++i) le::put32(raw.select + 4 * i, static_cast<std::uint32_t>(words[i]));
    raw.selectLength = 12;
    EXPECT_EQ(UIT_view_AuxInput(&raw, nullptr), -1);
    le::put32(raw.select, static_cast<std::uint32_t>(kAuxButtonTag | 5));
    EXPECT_EQ(UIT_view_AuxInput(&raw, nullptr), 0);
    EXPECT_EQ(AUXPAD.shown, 0);
    EXPECT_EQ(FKEYBARS.bars[0].slots[0].lit, 0);
    // Turning the mode off hides a shown pad.
    UIT_view_ShowAux();
    EXPECT_EQ(AUXPAD.shown, 1);
    EXPECT_EQ(UIT_view_SetAuxMode(0), 0);
    EXPECT_EQ(AUXPAD.shown, 0);
    const char* row = nullptr;
    EXPECT_EQ(UIT_view_AuxMenuRow(1, row), 0);
    EXPECT_NE(row, nullptr);
    EXPECT_EQ(UIT_view_AuxMenuRow(2, row), -1);
}

}  // namespace
