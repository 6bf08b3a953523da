// Tests of the screen menus: built items and windows, showing arrangements and
// the extra window, the current window, switching menus, custom items, the
// split point and the drawing-area layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "common/le.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "session/input.h"
#include "session/start.h"
#include "store/model.h"
#include "toolkit/area.h"
#include "toolkit/keyarea.h"
#include "toolkit/obj.h"
#include "toolkit/pane.h"
#include "toolkit/services.h"
#include "toolkit/smenu.h"
#include "toolkit/style.h"

namespace {

// Fixture for the tests below: each test starts with the layer, object table, menus and input
// reset, a new root object spanning -1 to 1 both ways, and both menus built with menu 0 current.
// The helpers return live table entries instead of copies, so a reference fetched once shows the
// effect of later calls.
class SmenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_smenu_Reset();
        SES_input_Reset();
        RunMode = 0;
        // A fatal failure here or on the next line makes gtest skip the test body, so tests can
        // rely on the root and both menus.
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        ASSERT_EQ(UIT_smenu_Create(0), 0);
    }
    void TearDown() override {
        UIT_obj_Reset();
        UIT_smenu_Reset();
        SES_input_Reset();
        RunMode = 0;
    }
    // The cast is unchecked and relies on the active layer being the headless one, whose log,
    // segments, windows and event queue the tests read or fill.
    HeadlessLayer& Layer() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }
    // Items live in an array that closes up on removal. A reference fetched here stands for a
    // position, so after UIT_smenu_RemoveCustomItem it may show the next item.
    static ScreenMenuItem& Item(std::int32_t menu, std::int32_t number) {
        ScreenMenuItem* item = UIT_smenu_FindItem(UIT_smenu_Find(menu), number);
        EXPECT_NE(item, nullptr);
        return *item;
    }
    static InterfaceObject& Obj(std::int32_t id) {
        InterfaceObject* rec = nullptr;
        EXPECT_EQ(UIT_obj_Find(id, rec), 0) << id;
        return *rec;
    }
    // The status is dropped. With no menus built the id comes back as -1, which then fails a
    // comparison with a real window id.
    static std::int32_t Current() {
        std::int32_t id = 0;
        UIT_smenu_GetCurrentButton(id);
        return id;
    }
    static bool Shown(std::int32_t menu, std::int32_t number) {
        ScreenMenu* m = UIT_smenu_Find(menu);
        ScreenMenuItem* item = UIT_smenu_FindItem(m, number);
        // The selected flags run parallel to the items and are indexed by position, not by item
        // number. Custom item 150, added after the nine built items, is therefore read at index 9.
        // An unknown number counts as not shown.
        return item && m->selected[item - m->items] != 0;
    }
};

TEST_F(SmenuTest, BothMenusHoldTheNineItemsWithTheirWindows) {
    struct Case {
        std::int32_t number;
        std::vector<std::array<float, 4>> rects;
    };
    // Rectangles are x0, y0, x1, y1 with y growing upwards, so {-1, 0, 1, 1} is the upper half.
    // Their order is the window order within the item, which the split and drawing tests also rely
    // on.
    const Case cases[] = {
        {0, {{-1, -1, 1, 1}}},
        {1, {{-1, -1, 0, 1}, {0, -1, 1, 1}}},
        {2, {{-1, -1, 0, 1}, {0, 0, 1, 1}, {0, -1, 1, 0}}},
        {3, {{-1, 0, 1, 1}, {-1, -1, 1, 0}}},
        {4, {{-1, 0, 0, 1}, {0, 0, 1, 1}, {-1, -1, 1, 0}}},
        {5, {{-1, 0, 0, 1}, {-1, -1, 0, 0}, {0, -1, 1, 1}}},
        {6, {{-1, 0, 1, 1}, {0, -1, 1, 0}, {-1, -1, 0, 0}}},
        {7, {{-1, 0, 0, 1}, {0, 0, 1, 1}, {0, -1, 1, 0}, {-1, -1, 0, 0}}},
        {8, {{-1, 0, 0, 1}}},
    };
    std::set<std::int32_t> ids;
    for (std::int32_t menu : {0, 1}) {
        ScreenMenu* m = UIT_smenu_Find(menu);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->itemCount, 9);
        EXPECT_EQ(Obj(m->frame).noPlatform, 1);
        EXPECT_EQ(Obj(m->frame).visible, 0);
        ids.insert(m->frame);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "menu " << menu << " item " << c.number);
            const ScreenMenuItem& item = Item(menu, c.number);
            ASSERT_EQ(item.windowCount, static_cast<std::int32_t>(c.rects.size()));
            // An arrangement has its first window marked as current from the start, although
            // nothing is shown yet. Only the extra item 8 starts with none, so it does not compete
            // until it is shown.
            EXPECT_EQ(item.current, c.number == 8 ? -1 : item.windows[0]);
            // Item 0 fills the area with one window and so has nothing to divide.
            EXPECT_EQ(item.hasSplit, c.number >= 1 ? 1 : 0);
            for (std::int32_t w = 0; w < item.windowCount; ++w) {
                const InterfaceObject& rec = Obj(item.windows[w]);
                // Item 8's window lies in a pane frame: the pane has the rectangle.
                ObjectAttribute a;
                a.code = objattr::rect;
                ASSERT_EQ(UIT_obj_GetAttributes(item.windows[w], 1, &a), 0);
                std::vector<float> shown;
                for (int k = 0; k < 4; ++k) shown.push_back(UIT_obj_AttrFloat(a, k));
                // Exact comparison of floats works because the edges are -1, 0 or 1, which are
                // stored without rounding.
                EXPECT_EQ(shown, std::vector<float>(c.rects[w].begin(), c.rects[w].end()));
                std::int32_t pane = -1;
                // The pane lookup must succeed for item 8's window and fail for the others, so
                // both outcomes are checked in one line.
                EXPECT_EQ(UIT_pane_FindByOwner(item.windows[w], pane) == 0, c.number == 8);
                EXPECT_EQ(rec.visible, 0);
                EXPECT_EQ(rec.fixedField, 0);
                EXPECT_FLOAT_EQ(rec.priority, c.number == 8 ? 0.1f : 0.0f);
                ids.insert(item.windows[w]);
            }
        }
    }
    // 2 frames and 2 x 22 windows, all from the counter.
    ASSERT_EQ(ids.size(), 46u);
    // With 46 distinct ids, a lowest of 500 and a highest of 545 prove there is no gap, since 545
    // - 500 + 1 = 46.
    EXPECT_EQ(*ids.begin(), 500);
    EXPECT_EQ(*ids.rbegin(), 545);
    std::int32_t n = -1;
    EXPECT_EQ(UIT_smenu_GetCurrent(n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(Obj(OBJ_SPLIT_HANDLE).option15, 1);
}

TEST_F(SmenuTest, EveryRoutineWantsTheMenusBuilt) {
    UIT_smenu_Reset();
    std::int32_t id = 0, item = 0, has8 = 0, n = 0;
    EXPECT_EQ(UIT_smenu_SetItemSelected(1, 1), SMENU_E_NONE);
    EXPECT_EQ(UIT_smenu_SelectItem(1), SMENU_E_NONE);
    EXPECT_EQ(UIT_smenu_GetSelection(item, has8), SMENU_E_NONE);
    EXPECT_EQ(UIT_smenu_GetCurrentButton(id), SMENU_E_NONE);
    // The output is written on failure too: the 0 put in before the call has become -1.
    EXPECT_EQ(id, -1);
    EXPECT_EQ(UIT_smenu_SetCurrentButton(500), SMENU_E_NONE);
    EXPECT_EQ(UIT_smenu_Switch(1), SMENU_E_NONE);
    EXPECT_EQ(UIT_smenu_SwitchBack(), SMENU_E_NONE);
    EXPECT_EQ(UIT_smenu_GetCurrent(n), SMENU_E_NONE);
    EXPECT_EQ(UIT_smenu_Build(), -1);  // no layout chosen
}

TEST_F(SmenuTest, OnlyOneArrangementIsShownAtATime) {
    ASSERT_EQ(UIT_smenu_SetItemSelected(1, 1), 0);
    const ScreenMenuItem& one = Item(0, 1);
    EXPECT_EQ(Obj(one.windows[0]).visible, 1);

    // The first argument is the on/off flag, the second the item number. Turning on a second
    // arrangement is refused and leaves item 3 hidden, while UIT_smenu_SelectItem below hides the
    // old arrangement first.
    EXPECT_EQ(UIT_smenu_SetItemSelected(1, 3), SMENU_E_OTHER);
    EXPECT_FALSE(Shown(0, 3));
    EXPECT_EQ(Obj(Item(0, 3).windows[0]).visible, 0);

    ASSERT_EQ(UIT_smenu_SelectItem(3), 0);
    EXPECT_FALSE(Shown(0, 1));
    EXPECT_TRUE(Shown(0, 3));
    EXPECT_EQ(Obj(one.windows[0]).visible, 0);
    std::int32_t item = -1, has8 = -1;
    EXPECT_EQ(UIT_smenu_GetSelection(item, has8), 0);
    EXPECT_EQ(item, 3);
    EXPECT_EQ(has8, 0);

    EXPECT_EQ(UIT_smenu_SelectItem(9), SMENU_E_ITEM);
    EXPECT_EQ(UIT_smenu_SelectItem(101), SMENU_E_ITEM);
    EXPECT_EQ(UIT_smenu_SetItemSelected(0, 42), 0);  // an unknown number is no error

    // Forced into two shown arrangements, the query reports it and keeps the first.
    UIT_smenu_Find(0)->selected[1] = 1;
    // Flags 1 and 3 are now both set. The query goes by item order, so it gives 1 although 3 was
    // the one selected properly.
    EXPECT_EQ(UIT_smenu_GetSelection(item, has8), SMENU_E_STATE);
    EXPECT_EQ(item, 1);
}

TEST_F(SmenuTest, TheExtraWindowTakesAndHandsBackTheCurrentWindow) {
    ASSERT_EQ(UIT_smenu_SelectItem(1), 0);
    const ScreenMenuItem& one = Item(0, 1);
    const ScreenMenuItem& extra = Item(0, 8);
    EXPECT_EQ(Current(), one.windows[0]);

    ASSERT_EQ(UIT_smenu_SetItemSelected(1, 8), 0);
    EXPECT_EQ(Current(), extra.windows[0]);
    // Within a menu one item at a time holds the current window. When item 8 takes it, the
    // arrangement's own entry drops to -1, and a click back into the arrangement does the reverse.
    EXPECT_EQ(one.current, -1);
    std::int32_t item = -1, has8 = 0;
    UIT_smenu_GetSelection(item, has8);
    EXPECT_EQ(item, 1);
    EXPECT_EQ(has8, 1);

    // A click into the arrangement moves the current window there.
    ASSERT_EQ(UIT_smenu_SetCurrentButton(one.windows[1]), 0);
    EXPECT_EQ(Current(), one.windows[1]);
    EXPECT_EQ(extra.current, -1);
    ASSERT_EQ(UIT_smenu_SetCurrentButton(extra.windows[0]), 0);

    // Hiding item 8 gives the arrangement, which had none, its first window.
    ASSERT_EQ(UIT_smenu_OnItem8Close(), 0);
    EXPECT_FALSE(Shown(0, 8));
    // It is windows[0] and not the windows[1] clicked earlier: moving on to the extra window
    // cleared the arrangement's entry, so the earlier choice is not kept.
    EXPECT_EQ(Current(), one.windows[0]);

    // A refused request, whether for a hidden window or an unknown id, must leave the current
    // window as it was.
    EXPECT_EQ(UIT_smenu_SetCurrentButton(Item(0, 2).windows[0]), OBJ_E_UNKNOWN);  // hidden
    EXPECT_EQ(UIT_smenu_SetCurrentButton(4711), OBJ_E_UNKNOWN);
    EXPECT_EQ(Current(), one.windows[0]);

    // Item 8 alone has no arrangement to hand back to.
    ASSERT_EQ(UIT_smenu_SetItemSelected(0, 1), 0);
    ASSERT_EQ(UIT_smenu_SetItemSelected(1, 8), 0);
    // Item 1 was turned off before item 8 came on, so hiding item 8 would leave no window to
    // become current, and the call reports that state.
    EXPECT_EQ(UIT_smenu_SetItemSelected(0, 8), SMENU_E_STATE);
}

TEST_F(SmenuTest, SwitchingMenusRestoresTheirSelections) {
    ASSERT_EQ(UIT_smenu_SelectItem(2), 0);
    ASSERT_EQ(UIT_smenu_SetItemSelected(1, 8), 0);
    const ScreenMenuItem& two = Item(0, 2);

    ASSERT_EQ(UIT_smenu_Switch(1), 0);
    EXPECT_TRUE(Shown(1, 0));  // nothing remembered yet: the first item
    EXPECT_EQ(Current(), Item(1, 0).windows[0]);
    for (std::int32_t id : {two.windows[0], two.windows[1], Item(0, 8).windows[0]})
        EXPECT_EQ(Obj(id).visible, 0) << id;

    ASSERT_EQ(UIT_smenu_SelectItem(7), 0);
    // Item 7 is chosen in menu 1 before going back, so the later return to menu 1 can tell a
    // remembered choice from the default first item.
    ASSERT_EQ(UIT_smenu_SwitchBack(), 0);
    std::int32_t n = -1;
    UIT_smenu_GetCurrent(n);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(Shown(0, 2));
    EXPECT_TRUE(Shown(0, 8));
    // The selection comes back with its current window. The extra window held it when menu 0 was
    // left, so it holds it again and not a window of item 2.
    EXPECT_EQ(Current(), Item(0, 8).windows[0]);
    EXPECT_EQ(Obj(two.windows[2]).visible, 1);

    ASSERT_EQ(UIT_smenu_Switch(1), 0);
    // Menu 1 shows item 7, the last choice made there, and item 0 must not come up beside it.
    EXPECT_TRUE(Shown(1, 7));
    EXPECT_FALSE(Shown(1, 0));
    EXPECT_EQ(UIT_smenu_Switch(0), 0);
    EXPECT_EQ(UIT_smenu_Switch(0), 0);  // already current
    EXPECT_EQ(UIT_smenu_Switch(5), SMENU_E_MENU);
}

TEST_F(SmenuTest, SwitchBackWithoutAPreviousMenuAsksForMenuTwo) {
    // The fixture has just built the menus and no switch has been made, so there is no menu to
    // return to. The call fails and menu 0 stays current.
    EXPECT_EQ(UIT_smenu_SwitchBack(), SMENU_E_MENU);  // only menus 0 and 1 exist
    std::int32_t n = -1;
    UIT_smenu_GetCurrent(n);
    EXPECT_EQ(n, 0);
}

TEST_F(SmenuTest, ShownWindowsTakeTheFramesModels) {
    ASSERT_EQ(UIT_smenu_SelectItem(0), 0);
    // The model is attached to the drawing area, not to a window, yet the shown window must list
    // it. The 4 passed to UIT_obj_ListModels is the room in keys, and n receives the count.
    ASSERT_EQ(UIT_obj_AttachModel(OBJ_DRAWING_AREA, 0x2000001), 0);
    const std::int32_t single = Item(0, 0).windows[0];
    std::int32_t keys[4], n = 0;
    ASSERT_EQ(UIT_obj_ListModels(single, 1, 4, keys, n), 0);
    EXPECT_EQ(n, 1);

    ASSERT_EQ(UIT_smenu_SelectItem(1), 0);
    // A window that gets hidden loses the model again, while the newly shown windows and the
    // menu's frame hold it.
    ASSERT_EQ(UIT_obj_ListModels(single, 1, 4, keys, n), 0);
    EXPECT_EQ(n, 0);
    for (std::int32_t id : {Item(0, 1).windows[0], Item(0, 1).windows[1], UIT_smenu_Find(0)->frame}) {
        ASSERT_EQ(UIT_obj_ListModels(id, 1, 4, keys, n), 0);
        ASSERT_EQ(n, 1) << id;
        EXPECT_EQ(keys[0], 0x2000001);
    }
}

TEST_F(SmenuTest, TheIdCounterStopsBelow599) {
    ScreenMenu* m = UIT_smenu_Find(0);
    ScreenMenuItem* item = nullptr;
    ASSERT_EQ(UIT_smenu_AddItem(m, 9, 0, 0, item), 0);
    // Setting the counter by hand reaches the limit without creating dozens of windows. 598 is the
    // last id handed out, and the next request gives -2.
    SMENU.nextId = 598;
    std::int32_t id = 0;
    EXPECT_EQ(UIT_smenu_AddButton(m, item, -1, -1, 0, 0, id), 0);
    EXPECT_EQ(id, 598);
    EXPECT_EQ(UIT_smenu_AddButton(m, item, -1, -1, 0, 0, id), -2);
    // The counter is moved back so that the following failures come from the rectangle and the
    // window limit and not from the ids.
    SMENU.nextId = 560;
    EXPECT_EQ(UIT_smenu_AddButton(m, item, 0, 0, 0, 1, id), -1);  // empty rectangle
    // Edges outside the screen are clamped to -1 and 1 instead of refused, so (-3, -2, 2, 5)
    // becomes the whole area.
    EXPECT_EQ(UIT_smenu_AddButton(m, item, -3, -2, 2, 5, id), 0);
    EXPECT_EQ(std::vector<float>(Obj(id).rect, Obj(id).rect + 4), (std::vector<float>{-1, -1, 1, 1}));
    while (item->windowCount < kSmenuWindows) ASSERT_EQ(UIT_smenu_AddButton(m, item, 0, 0, 1, 1, id), 0);
    EXPECT_EQ(UIT_smenu_AddButton(m, item, 0, 0, 1, 1, id), -3);
    ScreenMenuItem* more = nullptr;
    // Nine built items and number 9 from above make ten. Numbers 10 and 11 fill the menu, and the
    // twelfth place being taken makes number 12 fail.
    EXPECT_EQ(UIT_smenu_AddItem(m, 10, 0, 0, more), 0);
    EXPECT_EQ(UIT_smenu_AddItem(m, 11, 0, 0, more), 0);
    EXPECT_EQ(UIT_smenu_AddItem(m, 12, 0, 0, more), -1);  // 12 items
}

TEST_F(SmenuTest, CustomItemsUseExistingObjects) {
    ASSERT_EQ(UIT_obj_Create(60, OBJ_DRAWING_AREA, 0, 0, nullptr, 0), 0);
    ASSERT_EQ(UIT_obj_Create(61, OBJ_DRAWING_AREA, 0, 0, nullptr, 0), 0);
    // One object gets a priority of 0.7 before it joins the item, the other keeps what it was
    // created with. The first must keep its 0.7 while the second ends up at 0.3.
    const ObjectAttribute high = UIT_obj_AttrFloats(objattr::priority, 0.7f);
    ASSERT_EQ(UIT_obj_SetAttributes(61, 1, &high), 0);
    const std::int32_t ids[] = {60, 61, 4711};
    const std::int32_t many[13] = {};
    EXPECT_EQ(UIT_smenu_AddCustomItem(0, 50, 2, ids), SMENU_E_ITEM);
    EXPECT_EQ(UIT_smenu_AddCustomItem(3, 150, 2, ids), SMENU_E_MENU);
    EXPECT_EQ(UIT_smenu_AddCustomItem(0, 150, 13, many), SMENU_E_WINDOWS);

    ASSERT_EQ(UIT_smenu_AddCustomItem(0, 150, 3, ids), 0);  // 4711 does not exist
    // The number is already taken in this menu. The failed call must not change the item, which
    // still has its windows below.
    EXPECT_EQ(UIT_smenu_AddCustomItem(0, 150, 1, ids), SMENU_E_ITEM);
    const ScreenMenuItem& custom = Item(0, 150);
    // Three ids were given but the unknown one is left out without failing the call, so the count
    // can be smaller than the number passed in.
    EXPECT_EQ(custom.windowCount, 2);
    EXPECT_TRUE(Shown(0, 150));  // the menu is current
    EXPECT_EQ(Obj(60).visible, 1);
    EXPECT_FLOAT_EQ(Obj(60).priority, 0.3f);
    EXPECT_FLOAT_EQ(Obj(61).priority, 0.7f);

    ASSERT_EQ(UIT_smenu_AddCustomItem(1, 160, 1, ids), 0);
    EXPECT_FALSE(Shown(1, 160));
    // Object 60 now belongs to items in both menus. Adding it to a menu that is not current hides
    // it, even though item 150 of the current menu had it visible.
    EXPECT_EQ(Obj(60).visible, 0);  // menu 1 is not current

    float x = 9, y = 9;
    std::int32_t out[4] = {}, count = 0;
    EXPECT_EQ(UIT_smenu_GetItem(0, 150, x, y, 4, out, count), SMENU_E_ITEM);  // not a window item
    // Item 2 has three windows but there is room for two, so count gives the number copied and not
    // the number the item holds.
    ASSERT_EQ(UIT_smenu_GetItem(0, 2, x, y, 2, out, count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(out[1], Item(0, 2).windows[1]);

    // Nine built items plus 150, 151 and 152 fill the twelve places, so 153 is refused. A custom
    // item may have no windows at all.
    for (std::int32_t n = 151; n < 153; ++n) ASSERT_EQ(UIT_smenu_AddCustomItem(0, n, 0, nullptr), 0);
    EXPECT_EQ(UIT_smenu_AddCustomItem(0, 153, 0, nullptr), SMENU_E_FULL);

    ScreenMenu* m = UIT_smenu_Find(0);
    m->remembered[11] = 1;  // item 152 is the last
    // Built items cannot be removed, and an unknown number gets the same code.
    EXPECT_EQ(UIT_smenu_RemoveCustomItem(0, 5), SMENU_E_ITEM);
    EXPECT_EQ(UIT_smenu_RemoveCustomItem(0, 170), SMENU_E_ITEM);
    ASSERT_EQ(UIT_smenu_RemoveCustomItem(0, 150), 0);
    EXPECT_EQ(m->itemCount, 11);
    // Items 150, 151 and 152 stood at 9, 10 and 11. Removing 150 moves the later ones down by one,
    // and the remembered flags must move with them: the flag of 152 goes from index 11 to 10 and
    // the freed last entry is cleared. Otherwise a switch would restore the wrong item.
    EXPECT_EQ(m->items[9].number, 151);
    EXPECT_EQ(m->remembered[10], 1);
    EXPECT_EQ(m->remembered[11], 0);
    EXPECT_EQ(UIT_smenu_FindItem(m, 150), nullptr);
    InterfaceObject* rec = nullptr;
    EXPECT_EQ(UIT_obj_Find(60, rec), 0);  // the windows stay
}

// Visitor for the iteration calls: data is the vector that collects the ids, and returning 0 lets
// the walk go on.
std::int32_t Collect(InterfaceObject* rec, void* data) {
    static_cast<std::vector<std::int32_t>*>(data)->push_back(rec->id);
    return 0;
}
// Returns 77 on its third call, a value of no meaning to the menus, to check that a nonzero result
// from a visitor reaches the caller of the iteration.
std::int32_t StopAt3(InterfaceObject*, void* data) {
    auto& v = *static_cast<std::vector<std::int32_t>*>(data);
    v.push_back(0);
    return v.size() == 3 ? 77 : 0;
}

TEST_F(SmenuTest, IterationVisitsItemsInOrder) {
    std::vector<std::int32_t> seen;
    EXPECT_EQ(UIT_smenu_ForEach(0, 2, nullptr, nullptr, nullptr), SMENU_E_ARG);
    EXPECT_EQ(UIT_smenu_ForEachButton(4, Collect, &seen), SMENU_E_MENU);
    ASSERT_EQ(UIT_smenu_ForEachButton(1, Collect, &seen), 0);
    EXPECT_EQ(seen.size(), 22u);
    EXPECT_EQ(seen.front(), Item(1, 0).windows[0]);
    EXPECT_EQ(seen.back(), Item(1, 8).windows[0]);

    ASSERT_EQ(UIT_smenu_SelectItem(1), 0);
    seen.clear();
    ASSERT_EQ(UIT_smenu_ForEachShown(Collect, &seen), 0);
    // The shown walk starts with the menu's frame and then gives the windows of the shown item,
    // whereas the selected walk below leaves the frame out and gives two.
    EXPECT_EQ(seen, (std::vector<std::int32_t>{UIT_smenu_Find(0)->frame, Item(0, 1).windows[0],
                                               Item(0, 1).windows[1]}));
    seen.clear();
    ASSERT_EQ(UIT_smenu_ForEachSelected(Collect, &seen), 0);
    EXPECT_EQ(seen.size(), 2u);
    seen.clear();
    ASSERT_EQ(UIT_smenu_ForEach(0, 0, nullptr, Collect, &seen), 0);  // hidden items
    // Menu 0 has 22 windows and item 1 shows two of them, which leaves 20.
    EXPECT_EQ(seen.size(), 20u);
    seen.clear();
    EXPECT_EQ(UIT_smenu_ForEachButton(0, StopAt3, &seen), 77);
}

TEST_F(SmenuTest, MovingTheSplitPointMovesTheEdgesOnIt) {
    struct Case {
        std::int32_t item;
        float x, y;
        std::vector<std::array<float, 4>> rects;
    };
    // Edges that lay on the old split at 0 move to the new x or y, and edges at -1 or 1 stay. Item
    // 3 is divided only by a horizontal line, so x = 0.5 changes none of its rectangles, yet it is
    // stored in the split.
    const Case cases[] = {
        {1, 0.5f, 0.25f, {{-1, -1, 0.5f, 1}, {0.5f, -1, 1, 1}}},
        {3, 0.5f, 0.25f, {{-1, 0.25f, 1, 1}, {-1, -1, 1, 0.25f}}},
        {2, -0.5f, 0.5f, {{-1, -1, -0.5f, 1}, {-0.5f, 0.5f, 1, 1}, {-0.5f, -1, 1, 0.5f}}},
        {6, 0.25f, -0.5f, {{-1, -0.5f, 1, 1}, {0.25f, -1, 1, -0.5f}, {-1, -1, 0.25f, -0.5f}}},
        {7, 0.5f, 0.5f, {{-1, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 1, 1}, {0.5f, -1, 1, 0.5f}, {-1, -1, 0.5f, 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_EQ(UIT_smenu_MoveSplit(0, c.item, c.x, c.y), 0);
        const ScreenMenuItem& item = Item(0, c.item);
        EXPECT_FLOAT_EQ(item.split[0], c.x);
        EXPECT_FLOAT_EQ(item.split[1], c.y);
        for (std::size_t w = 0; w < c.rects.size(); ++w) {
            const InterfaceObject& rec = Obj(item.windows[w]);
            EXPECT_EQ(std::vector<float>(rec.rect, rec.rect + 4),
                      std::vector<float>(c.rects[w].begin(), c.rects[w].end()))
                << "window " << w;
        }
    }
    // Back again from a moved point.
    ASSERT_EQ(UIT_smenu_MoveSplit(0, 1, -0.25f, 0), 0);
    // The shared edge stood at 0.5 after the first case, so the move has to start from the stored
    // split and not from the 0 the item was built with.
    EXPECT_EQ(Obj(Item(0, 1).windows[0]).rect[2], -0.25f);

    // The split must lie strictly between -1 and 1. On the border itself a window would be left
    // without any width or height.
    EXPECT_EQ(UIT_smenu_MoveSplit(0, 1, 1.0f, 0), SMENU_E_ARG);
    EXPECT_EQ(UIT_smenu_MoveSplit(0, 1, 0, -1.0f), SMENU_E_ARG);
    EXPECT_EQ(UIT_smenu_MoveSplit(0, 150, 0, 0), SMENU_E_ITEM);
    EXPECT_EQ(UIT_smenu_MoveSplit(7, 1, 0, 0), SMENU_E_MENU);
    ASSERT_EQ(UIT_obj_Destroy(Item(0, 4).windows[1]), 0);
    // The call finds the missing window before it changes anything. Moving the others first would
    // leave the item with edges that no longer meet.
    EXPECT_EQ(UIT_smenu_MoveSplit(0, 4, 0.5f, 0.5f), SMENU_E_STATE);
    EXPECT_EQ(Obj(Item(0, 4).windows[0]).rect[2], 0.0f);  // nothing moved
}

TEST_F(SmenuTest, DraggingTheMarkerMovesTheSplit) {
    ASSERT_EQ(UIT_smenu_SelectItem(1), 0);
    // Painting the markers is off after the build, so without this redraw the item would have no
    // marker segment to pick.
    ASSERT_EQ(UIT_smenu_Redraw(1), 0);
    const ScreenMenuItem& one = Item(0, 1);
    ASSERT_NE(one.marker, 0);

    // The device point of (0.5, 0.25) on the split handle.
    GW_win_Select(0x1000000 + OBJ_SPLIT_HANDLE);
    std::array<float, 3> dev{};
    ASSERT_EQ(GW_conv_Point(GwSpace::window, GwSpace::device, {0.5f, 0.25f, 0}, dev), GW_OK);
    GwEvent move;
    move.eventClass = GW_CLASS_LOCATOR;
    move.x = dev[0];
    move.y = dev[1];
    move.button = '*';
    GwEvent up = move;
    up.button = 'v';
    // The drag reads its events from the layer while the press is being handled, so the move and
    // the release must be queued before the call.
    Layer().QueueEvent(move);
    Layer().QueueEvent(up);

    RawEvent raw;
    raw.kind = RAW_DEVICE;
    raw.subKind = SUB_PICK;
    // The pick path is three 32-bit little-endian numbers, hence 12 bytes: the marker belongs in
    // the second place and the split handle's window in the third.
    raw.selectLength = 12;
    le::put32(raw.select, static_cast<std::uint32_t>(one.marker + 0x10000));
    le::put32(raw.select + 4, static_cast<std::uint32_t>(0x1000000 + OBJ_SPLIT_HANDLE));
    // A refused press must leave the queued move and release alone, because the second press below
    // needs them.
    EXPECT_EQ(UIT_smenu_OnSplitPress(&raw, nullptr), -1);  // third entry is not the handle
    le::put32(raw.select + 4, static_cast<std::uint32_t>(one.marker));
    le::put32(raw.select + 8, static_cast<std::uint32_t>(0x1000000 + OBJ_SPLIT_HANDLE));
    ASSERT_EQ(UIT_smenu_OnSplitPress(&raw, nullptr), 0);
    // The tolerance allows for the rounding on the way to device coordinates and back.
    EXPECT_NEAR(one.split[0], 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(one.split[1], 0.0f);  // arrangement 1 follows x only
    EXPECT_NEAR(Obj(one.windows[0]).rect[2], 0.5f, 1e-4);
    EXPECT_NEAR(Obj(one.windows[1]).rect[0], 0.5f, 1e-4);
}

TEST_F(SmenuTest, MarkersAndFramesAreDrawnOnlyWhenTurnedOn) {
    ASSERT_EQ(UIT_smenu_SelectItem(5), 0);
    EXPECT_EQ(Item(0, 5).marker, 0);  // marker painting is off
    ASSERT_EQ(UIT_smenu_Redraw(1), 0);
    const std::int32_t key = Item(0, 5).marker;
    ASSERT_NE(key, 0);
    EXPECT_NE(Layer().FindSegment(key), nullptr);
    // 0 stands for no marker, here even with drawing turned on.
    EXPECT_EQ(UIT_smenu_DrawSplitMarker(0, 0, 0, 1), 0);  // arrangement 0 has no split

    // The log is emptied so that the counts below cover only what the highlight call produces.
    Layer().ClearLog();
    ASSERT_EQ(UIT_smenu_SetHighlight(1), 0);
    const auto count = [&](const std::string& line) {
        std::int32_t n = 0;
        for (const auto& l : Layer().Log()) n += l == line;
        return n;
    };
    // Item 5 has three windows: one drawn with the pen for the current window and two with the
    // other pen.
    EXPECT_EQ(count("options frame_pen=136"), 1);  // the current window
    EXPECT_EQ(count("options frame_pen=126"), 2);
}

TEST_F(SmenuTest, EachArrangementsMarkerRunsAlongItsSplitLines) {
    // The split at (0.25, -0.5): arrangement by arrangement the lines that
    // part its windows (the first line in interface colour 1, a second one
    // in colour 3), each a segment of its own inside the marker's.
    const float x = 0.25f, y = -0.5f;
    using Line = std::vector<float>;
    struct Case {
        std::int32_t arrangement;
        std::vector<Line> lines;
    };
    // The full-length line comes first and the partial one second. Arrangement 5 has one tall
    // window on the right, so its vertical line runs from -1 to 1 and its horizontal line only
    // from -1 to x, between the two left windows.
    const Case cases[] = {
        {1, {{x, -1, x, 1}}},
        {2, {{x, -1, x, 1}, {x, y, 1, y}}},
        {3, {{-1, y, 1, y}}},
        {4, {{-1, y, 1, y}, {x, y, x, 1}}},
        {5, {{x, -1, x, 1}, {-1, y, x, y}}},
        {6, {{-1, y, 1, y}, {x, -1, x, y}}},
        {7, {{x, -1, x, 1}, {-1, y, 1, y}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrangement);
        // No item is selected in this test: the marker is drawn from the arrangement number and
        // the point passed in, and the result is the segment key.
        const std::int32_t key = UIT_smenu_DrawSplitMarker(c.arrangement, x, y, 1);
        ASSERT_NE(key, 0);
        const auto* marker = Layer().FindSegment(key);
        ASSERT_NE(marker, nullptr);
        ASSERT_EQ(marker->children.size(), c.lines.size());
        std::size_t i = 0;
        for (const std::int32_t child : marker->children) {
            const auto* seg = Layer().FindSegment(child);
            ASSERT_NE(seg, nullptr);
            ASSERT_EQ(seg->primitives.size(), 1u);
            const auto& p = seg->primitives[0];
            EXPECT_EQ(p.pen, UIT_style_InterfacePen(i == 0 ? 1 : 3));
            ASSERT_EQ(p.points.size(), 2u);
            const Line got = {p.points[0].x, p.points[0].y, p.points[1].x, p.points[1].y};
            // 0.25, -0.5, -1 and 1 are stored exactly in a float, so the points can be compared
            // without a tolerance.
            EXPECT_EQ(got, c.lines[i]) << i;
            ++i;
        }
        // Drawn off: the marker goes.
        EXPECT_EQ(UIT_smenu_DrawSplitMarker(c.arrangement, x, y, 0), 0);
        EXPECT_EQ(Layer().FindSegment(key), nullptr);
    }
    // The extra item has a split flag but no marker of its own, so 0 comes back.
    EXPECT_EQ(UIT_smenu_DrawSplitMarker(8, x, y, 1), 0);
}

std::int32_t PanelExtents(float e[4]) {
    const float v[4] = {0.1f, 0.2f, 0.4f, 0.25f};
    std::copy(v, v + 4, e);
    return 0;
}

TEST_F(SmenuTest, EachLayoutLeavesItsButtonPanelItsOwnSide) {
    // A shell whose layout panel is 0.3 across: layouts 0 and 1 give it the
    // left or the right of the screen, 3 the top under the key bar, 4 the
    // bottom over the message area; the others have none.
    struct Restore {
        ToolkitServices saved = UIT_services();
        // The destructor puts the services back even when a failed ASSERT leaves the test early.
        // Otherwise later tests would run with this panel.
        ~Restore() { UIT_services() = saved; }
    } restore;
    UIT_services().layoutExtents = PanelExtents;
    float keyBar[4], messages[4];
    UIT_area_GetPromptRect(keyBar);
    UIT_keyarea_GetRect(messages);
    // The space for windows and panel lies between the lower edge of the key bar and the upper
    // edge of the message area.
    const float top = keyBar[1], bottom = messages[3], w = 0.3f;
    using Rect = std::vector<float>;
    struct Case {
        std::int32_t kind;
        Rect area, panel;  // an empty panel: none
    };
    // Area and panel share one edge and together fill the space. For layout 0 the panel spans -1
    // to -0.7 and the area -0.7 to 1. Layouts 3 and 4 use the same 0.3 as a height, not the 0.05
    // between the second and fourth extents.
    const Case cases[] = {
        {0, {w - 1, bottom, 1, top}, {-1, bottom, w - 1, top}},
        {1, {-1, bottom, 1 - w, top}, {1 - w, bottom, 1, top}},
        {3, {-1, bottom, 1, top - w}, {-1, top - w, 1, top}},
        {4, {-1, bottom + w, 1, top}, {-1, bottom, 1, bottom + w}},
        {2, {-1, bottom, 1, top}, {}},
        {7, {-1, bottom, 1, top}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(UIT_smenu_Layout(c.kind), 0);
        float r[4];
        ASSERT_EQ(UIT_smenu_GetAreaRect(r), 0);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], c.area[static_cast<std::size_t>(i)], 1e-6) << i;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(Obj(OBJ_DRAWING_AREA).rect[i], c.area[static_cast<std::size_t>(i)], 1e-6) << i;
        // The 9s show whether a layout without a panel leaves the caller's array untouched.
        float panel[4] = {9, 9, 9, 9};
        const std::int32_t got = UIT_smenu_GetPanelRect(c.kind, panel);
        if (c.panel.empty()) {
            EXPECT_EQ(got, -1);
            EXPECT_EQ(panel[0], 9);
        } else {
            ASSERT_EQ(got, 0);
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(panel[i], c.panel[static_cast<std::size_t>(i)], 1e-6) << i;
        }
    }
}

TEST_F(SmenuTest, LayoutsFollowTheScreenAreas) {
    float r[4];
    // The layout's button panel takes w from the right (the extents' first
    // to third distance), when the shell has a layout.
    float e[4] = {};
    // This test takes the services as it finds them, so the expected values are worked out from
    // the same query and hold with or without a panel.
    const float w = UIT_services().layoutExtents(e) == 0 ? e[2] - e[0] : 0;
    const float right = 1 - w;
    ASSERT_EQ(UIT_smenu_Layout(1), 0);
    ASSERT_EQ(UIT_smenu_GetAreaRect(r), 0);
    EXPECT_EQ(std::vector<float>(r, r + 4), (std::vector<float>{-1, -0.82f, right, 0.9f}));
    float strip[4];
    ASSERT_EQ(UIT_smenu_GetPanelRect(1, strip), w > 0 ? 0 : -1);
    if (w > 0) {
        EXPECT_EQ(std::vector<float>(strip, strip + 4), (std::vector<float>{right, -0.82f, 1, 0.9f}));
    }
    EXPECT_EQ(UIT_smenu_GetPanelRect(2, strip), -1) << "layout 2 has no panel";
    EXPECT_EQ(UIT_smenu_GetAreaRect(nullptr), -1);

    float ox0 = 0, oy1 = 0;
    // The mask picks the edges to change: 1 is x0 and 8 is y1, so the zeros passed for the other
    // two are ignored. The old values come back through the pointers, which may be null for edges
    // not wanted.
    ASSERT_EQ(UIT_smenu_SetAreaEdges(1 | 8, -0.5f, 0, 0, 0.5f, &ox0, nullptr, nullptr, &oy1), 0);
    EXPECT_EQ(ox0, -1.0f);
    EXPECT_EQ(oy1, 0.9f);
    EXPECT_EQ(std::vector<float>(Obj(OBJ_DRAWING_AREA).rect, Obj(OBJ_DRAWING_AREA).rect + 4),
              (std::vector<float>{-0.5f, -0.82f, right, 0.5f}));
    ASSERT_EQ(UIT_smenu_GetAreaRect(r), 0);
    EXPECT_EQ(r[0], -1.0f);  // the layout keeps its edges

    RunMode = 1;  // the defaults editor uses its own layout
    ASSERT_EQ(UIT_smenu_Layout(0), 0);
    ASSERT_EQ(UIT_smenu_GetAreaRect(r), 0);
    // In this mode the area covers the whole screen, with no room kept for the bars or a panel,
    // although layout 0 otherwise has one.
    EXPECT_EQ(std::vector<float>(r, r + 4), (std::vector<float>{-1, -1, 1, 1}));
}

}  // namespace

TEST_F(SmenuTest, TheModelScaleScalesEveryWindowField) {
    // The fixture does not reset the model table, so this test clears it here, to be sure of
    // starting without a current model, and again at its end.
    MS_model_ResetTable();
    // Applying a scale of 0 would shrink the window fields to nothing, so the call fails and the
    // scale stays at 1.
    EXPECT_EQ(UIT_smenu_ApplyScale(), -1);  // no current model: its scale reads 0
    EXPECT_FLOAT_EQ(SMENU.modelScale, 1.0f);

    std::uint16_t row = 0;
    ASSERT_EQ(MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row), 0);
    ASSERT_EQ(MS_model_Select(row), 0);
    MS_model_InitFixedElements(0, 1);
    MS_model_SetScale(2.5f);

    struct Before {
        std::int32_t id;
        float field[2];
        float zoom;
    };
    // The fields are recorded while the scale is still 1, which makes them the base for the
    // products checked below.
    std::vector<Before> before;
    for (std::int32_t menu : {0, 1})
        for (std::int32_t number = 0; number <= kSmenuExtraItem; ++number)
            for (std::int32_t w = 0; w < Item(menu, number).windowCount; ++w) {
                const InterfaceObject& o = Obj(Item(menu, number).windows[w]);
                before.push_back({o.id, {o.field[0], o.field[1]}, o.zoom});
            }
    ASSERT_EQ(before.size(), 46u - 2u);  // every window of both menus, frames left out

    ASSERT_EQ(UIT_smenu_ApplyScale(), 0);
    EXPECT_FLOAT_EQ(SMENU.modelScale, 2.5f);
    for (const auto& b : before) {
        SCOPED_TRACE(b.id);
        const InterfaceObject& o = Obj(b.id);
        EXPECT_FLOAT_EQ(o.field[0], b.field[0] * 2.5f);
        EXPECT_FLOAT_EQ(o.field[1], b.field[1] * 2.5f);
        EXPECT_FLOAT_EQ(o.zoom, b.zoom);
        const HeadlessLayer::Window* win = Layer().FindWindow(o.handle);
        ASSERT_NE(win, nullptr);
        // The layer gets the field times the zoom. Scaling therefore changes the field alone, and
        // the zoom the window had stays in force.
        EXPECT_FLOAT_EQ(win->view.field[0], o.field[0] * o.zoom);  // the layer has the new field
    }
    // Refitting to the window's aspect keeps the model scale.
    const float field = Obj(before.front().id).field[0];
    ASSERT_EQ(UIT_smenu_FitAspect(), 0);
    EXPECT_FLOAT_EQ(Obj(before.front().id).field[0], field);
    // Only a scale that changed is applied again: a field changed by hand stays
    // while the scale is the one applied last, and follows a new scale.
    const std::int32_t id = before.front().id;
    // 7 serves as a mark that a later scaling would overwrite.
    const ObjectAttribute marked = UIT_obj_AttrFloats(objattr::field, 7, 7);
    UIT_obj_SetAttributes(id, 1, &marked);
    EXPECT_EQ(UIT_smenu_ApplyScaleIfChanged(), 0);
    EXPECT_FLOAT_EQ(Obj(id).field[0], 7) << "the same scale: no window changed";
    MS_model_SetScale(5.0f);
    EXPECT_EQ(UIT_smenu_ApplyScaleIfChanged(), 0);
    EXPECT_FLOAT_EQ(SMENU.modelScale, 5.0f);
    // The new field is worked out from the unscaled base, base times 5, and not from the current
    // value: rescaling the 7 by 5 / 2.5 would give 14.
    EXPECT_FLOAT_EQ(Obj(id).field[0], before.front().field[0] * 5.0f);
    MS_model_ResetTable();
}
