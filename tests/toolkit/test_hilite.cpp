// Tests of pointer highlighting's switches and its loop over the layer's
// events (off, a press with another button, a release without a press, other
// events going back to the input; the pointer over elements, a dimension's
// member, grid points and raster images, the pick it makes), and of the
// screen-menu pad.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "common/event.h"
#include "common/le.h"
#include "display/cmap.h"
#include "display/colour.h"
#include "display/grid.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "store/memb.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "toolkit/fkey.h"
#include "toolkit/hilite.h"
#include "toolkit/keyarea.h"
#include "toolkit/loc.h"
#include "toolkit/obj.h"
#include "toolkit/pick.h"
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

// The loop over a drawing: window 500 of the screen menu fills the screen
// (a field of 2 x 2 about the origin on 1024 x 768 pixels: world (x, y) at
// pixel (512 + 512 x, 384 - 384 y)); each element's picture is a short
// stroke of its own segment. The display's highlight is recorded.
std::vector<std::pair<ElementHandle, int>> g_lit;

class HiliteLoopTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        saved_ = UIT_services();
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_smenu_Reset();
        UIT_loc_Reset();
        UIT_pick_Reset();
        UIT_hilite_Reset();
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        ASSERT_EQ(UIT_obj_Create(1, 0, 0, 0, nullptr, 0), 0);
        // The frame first: the window lies over it.
        ASSERT_EQ(UIT_obj_Create(503, 1, 0, 0, nullptr, 0), 0);
        ASSERT_EQ(UIT_obj_Create(500, 1, 0, 0, nullptr, 0), 0);
        const std::int32_t shown[] = {500};
        UIT_smenu_SetShown(503, shown, 1);
        UIT_smenu_SetCurrentButton(500);
        g_lit.clear();
        UIT_services().highlightTree = [](const ElementHandle& h, int on) -> std::int32_t {
            g_lit.emplace_back(h, on);
            return 1;
        };
        UIT_services().pickTest = [](const ElementHandle&, float, float) -> std::int32_t { return 1; };
        UIT_hilite_Enable(1);
        UIT_hilite_SetOn(1);
    }
    void TearDown() override {
        UIT_services() = saved_;
        UIT_hilite_Reset();
        UIT_obj_Reset();
        UIT_smenu_Reset();
        UIT_loc_Reset();
        StoreTest::TearDown();
    }
    static HeadlessLayer& Layer() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }
    static std::int32_t KeyOf(const ElementHandle& h) { return 0x4000000 | UIT_loc_KeyOf(h); }
    // The element's picture: a stroke of 0.2 about world (0, y).
    static void Picture(const ElementHandle& h, float y) {
        GW_win_Select(GW_WINDOW_BASE + 500);
        GW_seg_Open(KeyOf(h));
        GW_draw_Polyline({{-0.1f, y}, {0.1f, y}});
        GW_seg_Close();
    }
    static GwEvent At(char button, std::int32_t value, float worldY) {
        GwEvent ev;
        ev.eventClass = GW_CLASS_LOCATOR;
        ev.button = button;
        ev.value = value;
        ev.x = 512;
        ev.y = 384 - 384 * worldY;
        return ev;
    }
    static GwEvent Text(const char* cls, const char* name) {
        GwEvent ev;
        ev.eventClass = cls;
        ev.name = name;
        return ev;
    }
    // Runs the loop from a motion at world (0, y) over the events queued.
    static std::int32_t Run(float y, const std::vector<GwEvent>& events, RawEvent& raw, std::int16_t& word) {
        for (const GwEvent& ev : events) Layer().QueueEvent(ev);
        raw = RawEvent{};
        raw.kind = RAW_DEVICE;
        raw.x = 512;
        raw.y = 384 - 384 * y;
        word = 0;
        return UIT_hilite_HandleEvent(&raw, &word);
    }
    // A drawn highlight is cleared with its window (one never drawn keeps it).
    static void ExpectNothingHeld() {
        EXPECT_EQ(HILITE.held.number, 0);
        EXPECT_EQ(HILITE.drawn, 0);
        EXPECT_EQ(HILITE.type, 0);
        EXPECT_EQ(HILITE.windowId, 0);
    }
    using Lit = std::vector<std::pair<ElementHandle, int>>;
    ToolkitServices saved_{};
};

TEST_F(HiliteLoopTest, APressAndReleaseOnTheLitElementIsOnePickAtItsPoint) {
    const ElementHandle line = storeOf(etype::line, 5);
    Picture(line, 0.5f);
    RawEvent raw;
    std::int16_t word = 0;
    // Lit by the motion that starts the loop; a motion on the same element
    // changes nothing; a press arms, a select event while armed is passed
    // over, the release picks.
    ASSERT_EQ(Run(0.5f, {At('O', 0, 0.5f), At('v', 1, 0.5f), Text(GW_CLASS_SELECT, ""), At('^', 1, 0.5f)}, raw, word), 1);
    EXPECT_EQ(word, EV_LOCATOR);
    EXPECT_EQ(g_lit, (Lit{{line, 1}, {line, 0}})) << "lit once, and no highlight outlives the call";
    ExpectNothingHeld();
    EXPECT_EQ(raw.kind, RAW_DEVICE);
    EXPECT_EQ(raw.subKind, SUB_PICK);
    EXPECT_FLOAT_EQ(raw.x, 512);
    EXPECT_FLOAT_EQ(raw.y, 192);
    EXPECT_EQ(raw.value, 1);
    ASSERT_EQ(raw.selectLength, 4) << "the kept path: the element's segment";
    EXPECT_EQ(le::s32(raw.select), KeyOf(line));
    EXPECT_EQ(LOCEVT.state, LOC_PICK);
    EXPECT_EQ(LOCEVT.windowId, 500);
    EXPECT_EQ(LOCEVT.elementKey, UIT_loc_KeyOf(line));
    // The world position of the press: (0, 0.5).
    EXPECT_NEAR(LOCEVT.position[0], 0, 1e-5);
    EXPECT_NEAR(LOCEVT.position[1], 0.5, 1e-5);
    GwEvent next;
    EXPECT_NE(GW_event_Next(next), GW_OK) << "every event was the loop's own";
}

TEST_F(HiliteLoopTest, ThePointerMovingFromElementToElementMovesTheHighlight) {
    // A line, and a second line that is a member of a dimension (subtype
    // 1): the dimension is lit for its member. The pointer goes from the
    // first to the second, over empty room of the window (the loop goes on),
    // and a text ends it and goes back to the input.
    const ElementHandle first = storeOf(etype::line, 5);
    const ElementHandle member = storeOf(etype::line, 5);
    const ElementHandle dimension = storeOf(3015, 8, 1);
    Status st = 9;
    MS_memb_SetMembers(dimension, 1, 1, &member, st);
    ASSERT_EQ(st, 0);
    Picture(first, 0.5f);
    Picture(member, -0.5f);
    RawEvent raw;
    std::int16_t word = 0;
    GwEvent typed;
    typed.eventClass = GW_CLASS_STRING;
    typed.text = "abc";
    EXPECT_EQ(Run(0.5f, {At('O', 0, 0), At('O', 0, -0.5f), typed}, raw, word), 0);
    EXPECT_EQ(g_lit, (Lit{{first, 1}, {dimension, 1}, {first, 0}, {dimension, 0}}))
        << "the new highlight drawn before the old one goes; the last goes at the end";
    ExpectNothingHeld();
    EXPECT_EQ(raw.kind, RAW_NONE);
    EXPECT_EQ(word, 0);
    GwEvent next;
    ASSERT_EQ(GW_event_Next(next), GW_OK);
    EXPECT_EQ(next.eventClass, GW_CLASS_STRING);
    EXPECT_EQ(next.text, "abc");
    // Marked by itself, the member shows its dimension; the line its own.
    ElementHandle shown;
    EXPECT_EQ(UIT_hilite_MarkElement(1, member, shown), 1);
    EXPECT_EQ(shown, dimension);
    EXPECT_EQ(UIT_hilite_MarkElement(0, first, shown), 1);
    EXPECT_EQ(shown, first);
}

TEST_F(HiliteLoopTest, AGridPointShowsTheMarkerAndIsPickedAsAPick) {
    const ElementHandle grid = storeOf(etype::grid, 46);
    Picture(grid, 0.5f);
    GRIDSNAP.point[0] = 40;
    GRIDSNAP.point[1] = -80;
    struct Probe {
        static void Record(std::int32_t mode, std::int32_t& picture, const float point[2]) {
            if (mode == 1) {
                picture = 0x7100000 + static_cast<std::int32_t>(point[0]) * 1000 + static_cast<std::int32_t>(-point[1]);
                shown().push_back(picture);
            } else if (picture != 0) {
                shown().push_back(-picture);
            }
        }
        static std::vector<std::int32_t>& shown() {
            static std::vector<std::int32_t> v;
            return v;
        }
    };
    Probe::shown().clear();
    UIT_services().showPickCursor = Probe::Record;
    RawEvent raw;
    std::int16_t word = 0;
    // The same grid point met again is not marked again.
    ASSERT_EQ(Run(0.5f, {At('O', 0, 0.5f), At('*', 1, 0.5f), At('^', 1, 0.5f)}, raw, word), 1);
    EXPECT_EQ(word, EV_PICK);
    const std::int32_t marker = 0x7100000 + 40 * 1000 + 80;
    EXPECT_EQ(Probe::shown(), (std::vector<std::int32_t>{marker, -marker})) << "marked at (40, -80), then removed";
    EXPECT_TRUE(g_lit.empty()) << "a grid point is no element highlight";
    ExpectNothingHeld();
    EXPECT_EQ(HILITE.marker, 0);
    EXPECT_FLOAT_EQ(HILITE.grid[0], 40);
    EXPECT_FLOAT_EQ(HILITE.grid[1], -80);
    EXPECT_EQ(raw.subKind, SUB_PICK);
    EXPECT_EQ(LOCEVT.state, LOC_POINT);
    EXPECT_EQ(LOCEVT.gridFlag, 1);
    EXPECT_FLOAT_EQ(LOCEVT.position[0], 40);
    EXPECT_FLOAT_EQ(LOCEVT.position[1], -80);
    DSP_grid_Reset();
}

TEST_F(HiliteLoopTest, RasterImagesAreNotLitAndWaitTextsSetTheFlag) {
    // A raster image under the pointer is passed over; a pointer that leaves
    // every window ends the loop; "w" texts set the wait flag for exactly 300.
    const ElementHandle image = storeOf(etype::raster, 20);
    Picture(image, 0.5f);
    struct Case {
        const char* value;
        int flag;
    };
    for (const Case c : {Case{"300", 1}, Case{"299.5", 0}}) {
        SCOPED_TRACE(c.value);
        RawEvent raw;
        std::int16_t word = 0;
        GwEvent away = At('O', 0, 0);
        away.x = 5000;
        EXPECT_EQ(Run(0.5f, {Text(GW_CLASS_WINDOW, c.value), At('O', 0, 0.5f), away}, raw, word), 0);
        EXPECT_EQ(HILITE.waitFlag, c.flag);
        EXPECT_TRUE(g_lit.empty());
        EXPECT_EQ(raw.kind, RAW_NONE);
        EXPECT_EQ(HILITE.held.number, 0);
        EXPECT_EQ(HILITE.windowId, 500) << "nothing drawn: the window the following started in stays";
    }
}
}  // namespace
