// The view control between the normal and the overview screen menus, the
// scale bounds, the redraw of group instances, the detail state and the
// layer's key listener.
#include "tests/display/fixture.h"

#include <cstring>

#include "commands/edit/detail.h"
#include "defaults/status.h"
#include "display/textx.h"
#include "display/view.h"
#include "display/view_scale.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/dmath.h"
#include "store/view.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

namespace {

// Each test starts with a root object and screen menu 0 with its item 0 selected, so a current
// button exists and window() has a record to find. The same resets run on both sides of a test, so
// menus, input and the current detail don't carry over.
class ViewTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        MS_model_Select(mainRow);
        UIT_obj_Reset();
        UIT_smenu_Reset();
        SES_input_Reset();
        EDT_detail_ResetCurrent();
        DSP_view_SetBusyFlag(0);
        // A failed ASSERT here is fatal to the set-up, and the framework then skips the test body,
        // so no test runs without its menu.
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        ASSERT_EQ(UIT_smenu_Create(0), 0);
        ASSERT_EQ(UIT_smenu_SelectItem(0), 0);
    }
    void TearDown() override {
        UIT_obj_Reset();
        UIT_smenu_Reset();
        SES_input_Reset();
        EDT_detail_ResetCurrent();
        DSP_view_SetBusyFlag(0);
        DisplayTest::TearDown();
    }
    // The -1 stays if the call writes nothing, which no check can mistake for menu 0 or 1.
    static std::int32_t menu() {
        std::int32_t n = -1;
        UIT_smenu_GetCurrent(n);
        return n;
    }
    // The record behind the current button, looked up afresh on each call. After a menu switch it
    // is another record, so a pointer taken earlier must not stand in for it. Null when either
    // lookup fails, hence the ASSERT_NE before each use of the pointer.
    static InterfaceObject* window() {
        std::int32_t id = 0;
        InterfaceObject* rec = nullptr;
        if (UIT_smenu_GetCurrentButton(id) != 0 || UIT_obj_Find(id, rec) != 0) return nullptr;
        return rec;
    }
    static RawEvent key(const char* k) {
        RawEvent e;
        e.kind = RAW_KEY;
        // strncpy fills the rest of the field with zeros, but writes no terminator for a name of
        // kRawKeyBytes or more; the two-character names used here leave room.
        std::strncpy(e.key, k, kRawKeyBytes);
        return e;
    }
};

TEST_F(ViewTest, ControlSwitchesToTheOverviewAndBack) {
    // Refused modes and menus: -1, the menu stays.
    const std::size_t before = kvdtrdv_status_view().text.size();
    EXPECT_EQ(DSP_view_Control(7), -1);
    EXPECT_GT(kvdtrdv_status_view().text.size(), before);  // one status-window line
    EXPECT_EQ(DSP_view_Control(1), -1);                    // already the normal menu
    EXPECT_EQ(menu(), 0);

    ASSERT_NE(window(), nullptr);
    // The overview's windows start zoomed and off centre.
    ScreenMenu* overview = UIT_smenu_Find(1);
    ASSERT_NE(overview, nullptr);
    // All windows of all items are changed, as the test doesn't fix which one the switch will make
    // current. Zoom 4 and target 3 differ from the expected 1 and 0, so the checks below pass only
    // if the switch resets them.
    for (int i = 0; i < overview->itemCount; ++i)
        for (int k = 0; k < overview->items[i].windowCount; ++k) {
            InterfaceObject* rec = nullptr;
            ASSERT_EQ(UIT_obj_Find(overview->items[i].windows[k], rec), 0);
            rec->zoom = 4;
            rec->target[0] = rec->target[1] = 3;
        }
    EXPECT_EQ(DSP_view_Control(0), 0);
    EXPECT_EQ(menu(), 1);
    // Fetched again because the current button now belongs to menu 1.
    InterfaceObject* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->zoom, 1);
    EXPECT_FLOAT_EQ(w->target[0], 0);
    EXPECT_FLOAT_EQ(w->target[1], 0);
    // Asking for the overview again succeeds with 0, whereas mode 1 on the normal menu was refused
    // with -1.
    EXPECT_EQ(DSP_view_Control(3), 0);  // already the overview: stays
    EXPECT_EQ(menu(), 1);
    EXPECT_EQ(DSP_view_Control(2), 0);
    EXPECT_EQ(menu(), 0);
}

TEST_F(ViewTest, ScaleIsBoundedAndZeroIgnored) {
    struct Case {
        double in;
        float stored;
    };
    // The order matters, since all cases act on one window: 5000 is cut to 1000, 0.0001 and -3 are
    // raised to 0.001, and both zeros expect the 2.5 left by the case before them.
    const Case cases[] = {{5000, 1000}, {0.0001, 0.001f}, {-3, 0.001f}, {2.5, 2.5f}, {0.0, 2.5f}, {-0.0, 2.5f}};
    ASSERT_NE(window(), nullptr);
    for (const Case& c : cases) {
        DSP_view_SetScale(c.in);
        EXPECT_FLOAT_EQ(window()->zoom, c.stored) << c.in;
    }
}

TEST_F(ViewTest, KeyListener) {
    EXPECT_EQ(DSP_view_EventHandler(nullptr, nullptr), -1);
    RawEvent text = key("f4");
    // Same key name but another kind: the listener must look at the kind as well, and declines
    // with -1 as it does for a key it has no use for.
    text.kind = RAW_TEXT;
    EXPECT_EQ(DSP_view_EventHandler(&text, nullptr), -1);
    RawEvent f5 = key("f5");
    EXPECT_EQ(DSP_view_EventHandler(&f5, nullptr), -1);

    // An extent unlike -1..1 on every side, so the comparison after "f4" shows that the key set
    // it.
    GW_win_SetExtent(-3, 3, -2, 2);
    RawEvent f4 = key("f4");
    EXPECT_EQ(DSP_view_EventHandler(&f4, nullptr), 0);
    const auto* w = Headless().FindWindow(Headless().CurrentWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->extent, (std::array<float, 4>{-1, 1, -1, 1}));

    // "f3" redraws only while the redraw-on-request switch is on.
    const ElementHandle line = storeReals(2, 0, lineXY(0, 0, 1, 1));
    RawEvent f3 = key("f3");
    // The result 0 says that the key was taken, not that something was drawn; the missing segment
    // shows that nothing was.
    EXPECT_EQ(DSP_view_EventHandler(&f3, nullptr), 0);
    EXPECT_EQ(Headless().FindSegment(elementKey(line)), nullptr);
    DSP_view_SetBusyFlag(7);
    EXPECT_EQ(DSP_view_EventHandler(&f3, nullptr), 0);
    EXPECT_NE(Headless().FindSegment(elementKey(line)), nullptr);
}

TEST_F(ViewTest, RedrawGroupsDrawsOnlyInstancesAndKeepsTheDeferFlag) {
    // The plain line is there to be passed over: its missing segment shows that the redraw picks
    // by element type.
    const ElementHandle line = storeReals(2, 0, lineXY(0, 0, 1, 1));
    const ElementHandle instance = storeReals(2001, 0, {0, 0, 1, 0, 1, wordBits(0, 4000)});
    DSP_draw_SetDeferErase(1);
    DSP_view_RedrawGroups();
    EXPECT_NE(Headless().FindSegment(elementKey(instance)), nullptr);
    EXPECT_EQ(Headless().FindSegment(elementKey(line)), nullptr);
    // Starts at 0, so the 1 checked below must come from the call: the redraw hands back the flag
    // as it was set before.
    std::int32_t flag = 0;
    DSP_draw_GetDeferErase(flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(DRAWSTATE.depth, -1);
}

TEST_F(ViewTest, SheetInfoWithoutADetailShowsBlanksAndZeros) {
    DETAILSTATE.number = 0;
    DSP_view_ShowSheetInfo();
    EXPECT_EQ(MSGCAT.shownNumber, 69);
    // The string ends at the first zero byte, so the parameters must be exactly eight blanks and
    // then a zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(MSGCAT.parameters)), "        ");
}

// Two lines span 0..100 x 0..50: with a margin of 5% of the smaller side the
// box is -2.5..102.5 x -2.5..52.5, and the window (2 x 2 at zoom 1) is
// centred on it at the scale that holds its longer side.
TEST_F(ViewTest, OverviewFitsTheWindowToTheContainer) {
    storeReals(2, 0, lineXY(0, 0, 100, 0));
    storeReals(2, 0, lineXY(0, 0, 0, 50));
    InterfaceObject* w = window();
    ASSERT_NE(w, nullptr);
    w->field[0] = w->field[1] = 2;
    w->zoom = 1;
    MS_view_DrawModelOverview(1);
    EXPECT_FLOAT_EQ(w->target[0], 50);
    EXPECT_FLOAT_EQ(w->target[1], 25);
    // The box is 105 wide and 55 high; the longer side over the window's 2 gives 105 / 2 = 52.5.
    EXPECT_FLOAT_EQ(w->zoom, 52.5f);
    EXPECT_EQ(MS_model_GetCurrentRow(), mainRow);
}

// With a display list in use, the box holds every shown drawing: the work
// drawing's line to (100, 0) and a listed drawing's line to (0, 50); a hidden
// drawing's line far away does not count.
TEST_F(ViewTest, OverviewHoldsEveryShownDrawing) {
    storeReals(2, 0, lineXY(0, 0, 100, 0));
    const int listed = addModel(1002, [&] { storeReals(2, 0, lineXY(0, 0, 0, 50)); });
    const int hidden = addModel(1003, [&] { storeReals(2, 0, lineXY(500, 500, 900, 900)); });
    ASSERT_NE(listed, 0);
    ASSERT_NE(hidden, 0);
    DISPLIST.mode = 1;
    ASSERT_EQ(DSP_dlist_SetEntry(1, kWorkModelNumber, static_cast<std::int16_t>(mainRow), 1, 1, 1, 1, 1, "MAIN"), 0);
    ASSERT_EQ(DSP_dlist_SetEntry(2, 1002, static_cast<std::int16_t>(listed), 0, 2, 2, 1, 1, "LISTED"), 0);
    // The seventh argument is 0 here and 1 in the two entries above: it hides the drawing. Counted
    // in, its line would stretch the box to 0..900 both ways, with a margin of 45, giving centre
    // 450 and zoom 990 / 2 = 495.
    ASSERT_EQ(DSP_dlist_SetEntry(3, 1003, static_cast<std::int16_t>(hidden), 0, 3, 3, 0, 1, "HIDDEN"), 0);
    MS_model_Select(mainRow);
    InterfaceObject* w = window();
    ASSERT_NE(w, nullptr);
    w->field[0] = w->field[1] = 2;
    w->zoom = 1;
    MS_view_DrawModelOverview(1);
    EXPECT_FLOAT_EQ(w->target[0], 50);
    EXPECT_FLOAT_EQ(w->target[1], 25);
    EXPECT_FLOAT_EQ(w->zoom, 52.5f);
    EXPECT_EQ(MS_model_GetWorkRow(), mainRow);
    EXPECT_EQ(MS_model_GetCurrentRow(), mainRow);
}

// Nothing to fit: the window stays and the summary reports the usage; with a
// sub-container open the message says so.
TEST_F(ViewTest, OverviewOfNothingReportsTheUsage) {
    InterfaceObject* w = window();
    ASSERT_NE(w, nullptr);
    // Zoom 3 is a mark: a fit of any kind would most likely replace it, and it is checked after
    // the first and the last call.
    w->zoom = 3;
    MS_view_DrawModelOverview(1);
    EXPECT_FLOAT_EQ(w->zoom, 3);
    EXPECT_EQ(MSGCAT.shownNumber, 345);

    ElementHandle sub;
    std::int16_t slot = 0;
    Status st = 9;
    MS_elem_CreateNamedContainer(sub, slot, st);
    ASSERT_EQ(st, 0);
    MS_cont_SetOpenSub(1, sub);
    // With the sub-container open the argument still decides the message: 2 gives 343, while 1
    // gives 345 as before.
    MS_view_DrawModelOverview(2);
    EXPECT_EQ(MSGCAT.shownNumber, 343);
    MS_view_DrawModelOverview(1);
    EXPECT_EQ(MSGCAT.shownNumber, 345);
    EXPECT_FLOAT_EQ(w->zoom, 3);
}

TEST_F(ViewTest, SummaryRedrawsAndReportsByMode) {
    const ElementHandle line = storeReals(2, 0, lineXY(0, 0, 1, 1));
    const struct {
        int mode;
        std::int16_t message;
    } cases[] = {{0, 346}, {1, 342}, {2, 343}, {3, 345}, {13, 344}};
    // Called directly, mode 1 reports 342; the overview with nothing to fit reports 345 for its
    // argument 1, the number that mode 3 gives here.
    for (const auto& c : cases) {
        // Cleared so that a mode showing no message can't pass on the number of the round before.
        MSGCAT.shownNumber = 0;
        MS_view_ShowModelSummary(c.mode);
        EXPECT_EQ(MSGCAT.shownNumber, c.message) << c.mode;
        EXPECT_NE(Headless().FindSegment(elementKey(line)), nullptr) << "drawn again, mode " << c.mode;
    }
}

}  // namespace

namespace {

TEST_F(ViewTest, ShowPointCentresTheWindowOnIt) {
    // The point's x and y each with its message, the window centred on it:
    // with no sub-container open the container's placement maps it to the
    // model (the main model's container has none of its own: unchanged).
    const float p[2] = {12.5f, -3};
    MSGCAT.shown = 0;
    DSP_view_ShowPoint(p);
    // The catalogue keeps the last message, so x is covered by this count and by the window's
    // target, and y by the number and parameters below.
    EXPECT_EQ(MSGCAT.shown, 2);
    EXPECT_EQ(MSGCAT.shownNumber, kViewPointYMessage);
    EXPECT_EQ(MSGCAT.shownKind, 2) << "32-bit reals";
    float y = 0;
    // The parameters are raw bytes; copying them into a float avoids reading them through a
    // pointer of another type.
    std::memcpy(&y, MSGCAT.parameters, 4);
    EXPECT_EQ(y, -3);
    InterfaceObject* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->target[0], 12.5f);
    EXPECT_FLOAT_EQ(w->target[1], -3);
}

TEST_F(ViewTest, MessageWithWords) {
    // Twelve words are handed over but the count is 2, and the catalogue must report 2.
    const std::int16_t words[12] = {7, -2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    DSP_msg_ShowWords(88, 2, words);
    EXPECT_EQ(MSGCAT.shownNumber, 88);
    EXPECT_EQ(MSGCAT.shownKind, 6);
    EXPECT_EQ(MSGCAT.shownCount, 2);
    EXPECT_EQ(MSGCAT.parameters[0] | MSGCAT.parameters[1] << 8, 7);
    // Words lie low byte first: -2 is stored as FE FF, which joins to 65534 as an int, and the
    // cast to 16 bits turns that back into -2.
    EXPECT_EQ(static_cast<std::int16_t>(MSGCAT.parameters[2] | MSGCAT.parameters[3] << 8), -2);
    EXPECT_EQ(DSP_math_MinDouble(2, -1), -1);
    EXPECT_EQ(DSP_math_MaxDouble(2, -1), 2);
}

}  // namespace

namespace {

TEST_F(ViewTest, ClearContainerSegmentShowsTheOpenSubContainer) {
    std::int32_t id = 0;
    ASSERT_EQ(UIT_smenu_GetCurrentButton(id), 0);
    auto models = [&] {
        std::int32_t keys[8] = {}, count = 0;
        UIT_obj_ListModels(id, 1, 8, keys, count);
        return std::vector<std::int32_t>(keys, keys + count);
    };
    // A key of the same kind as the container's but with other numbers, so the window's list shows
    // whether it was left alone or replaced.
    const std::int32_t other = DSP_seg_Key(kSegLevel, 9, 9);
    UIT_obj_AttachModel(1, other);
    ASSERT_EQ(models(), std::vector<std::int32_t>{other});
    DSP_view_ClearContainerSegment();
    EXPECT_EQ(models(), std::vector<std::int32_t>{other}) << "no sub-container open: nothing changes";
    ElementHandle sub;
    std::int16_t slot = 0;
    Status st = 9;
    MS_elem_CreateNamedContainer(sub, slot, st);
    ASSERT_EQ(st, 0);
    MS_cont_SetOpenSub(1, sub);
    DSP_view_ClearContainerSegment();
    // The expected key is built from the model row and the sub-container's element number, so it
    // can be formed only once the container has been created.
    const std::int32_t level = DSP_seg_Key(kSegLevel, mainRow, sub.number);
    EXPECT_EQ(models(), std::vector<std::int32_t>{level}) << "the window shows the open container's picture alone";
    EXPECT_EQ(GW_seg_Exists(level), GW_OK) << "made when the layer had none";
    // Closes the sub-container again, so that the open state doesn't outlast the test.
    MS_cont_SetOpenSub(0, sub);
}

}  // namespace
