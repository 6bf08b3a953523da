// Tests of pick resolution and the locator event store: raw device events over
// screen-menu windows whose element segments the headless layer holds.
#include <gtest/gtest.h>

#include <bit>
#include <tuple>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/le.h"
#include "platform/gwl.h"
#include "display/grid.h"
#include "display/seg.h"
#include "session/input.h"
#include "session/model.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "toolkit/obj.h"
#include "toolkit/pick.h"
#include "toolkit/services.h"
#include "toolkit/smenu.h"

namespace {

// The tests draw element segments into headless windows, press the pointer over them with
// hand-built RawEvents, and check what the resolver makes of the hit. UIT_pick_ResolveRaw returns
// the element, its type and its key, rewrites the event's select data and fills the global LOCEVT,
// which UIT_loc_TakeEvent and UIT_loc_GetEvent then read. The last test drives UIT_pick_Resolve
// instead, whose answers depend on the presses before it. Much of the state is global, so the
// fixture resets the toolkit before each test, and tests that swap a service or turn on collecting
// undo that themselves.
constexpr std::int32_t kWin(std::int32_t id) { return 0x1000000 + id; }

class PickTest : public StoreTest {
protected:
    // The resets come before any object is created, as they would otherwise wipe the tree built
    // here. Windows 500 to 503 all hang under object 1.
    void SetUp() override {
        StoreTest::SetUp();
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_smenu_Reset();
        UIT_loc_Reset();
        UIT_pick_Reset();
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        ASSERT_EQ(UIT_obj_Create(1, 0, 0, 0, nullptr, 0), 0);
        for (std::int32_t id : {500, 501, 502, 503}) ASSERT_EQ(UIT_obj_Create(id, 1, 0, 0, nullptr, 0), 0);
        const std::int32_t shown[] = {500, 501};  // 502 belongs to a hidden arrangement
        // 503 is the menu, with 500 and 501 as its two shown windows. 500 is also the current
        // button until a press changes it.
        UIT_smenu_SetShown(503, shown, 2);
    }
    void TearDown() override {
        UIT_obj_Reset();
        UIT_smenu_Reset();
        UIT_loc_Reset();
        StoreTest::TearDown();
    }
    // A segment carries the store's key with 0x4000000 added. Select data is therefore compared
    // with KeyOf, but the key returned by the resolver with the bare UIT_loc_KeyOf.
    static std::int32_t KeyOf(const ElementHandle& h) { return 0x4000000 | UIT_loc_KeyOf(h); }
    // A short horizontal stroke through the middle of the screen in segment key.
    static void Stroke(std::int32_t window, std::int32_t key) {
        GW_win_Select(kWin(window));
        GW_seg_Open(key);
        GW_draw_Polyline({{-0.1f, 0}, {0.1f, 0}});
        GW_seg_Close();
    }
    // The defaults make a pick press: sub-kind 3 with value 1. The select list goes in as
    // little-endian 32-bit words, so one window gives a selectLength of 4 and an empty list gives
    // 0.
    static RawEvent Press(std::vector<std::int32_t> select, std::int32_t sub = 3, std::int32_t value = 1) {
        RawEvent e;
        e.kind = RAW_DEVICE;
        e.subKind = sub;
        e.value = value;
        e.x = 512;
        e.y = 384;
        // Six distinct numbers show where each one ends up: the first three come back as
        // LOCEVT.data, the last three as LOCEVT.position, so position[0] is 4 and data[2] is 3.
        const float dev[6] = {1, 2, 3, 4, 5, 6};
        std::copy(dev, dev + 6, e.device);
        e.selectLength = static_cast<std::int32_t>(4 * select.size());
        for (std::size_t i = 0; i < select.size(); ++i) le::put32(e.select + 4 * i, static_cast<std::uint32_t>(select[i]));
        return e;
    }
};

TEST_F(PickTest, HigherWeightWinsEqualWeightsKeepTheFirstOffered) {
    const ElementHandle group = storeOf(etype::instance, 30);
    const ElementHandle line1 = storeOf(etype::line, 5);
    const ElementHandle line2 = storeOf(etype::line, 5);
    Stroke(500, KeyOf(group));  // offered first, but weighs less
    Stroke(500, KeyOf(line1));
    // line2 ties with line1 on weight and is drawn later, so it must not replace it.
    Stroke(500, KeyOf(line2));

    RawEvent e = Press({kWin(500)});
    ElementHandle h;
    std::int16_t type = 0;
    std::int32_t key = 0;
    ASSERT_EQ(UIT_pick_ResolveRaw(&e, h, type, key), 1);
    EXPECT_EQ(h, line1);
    EXPECT_EQ(type, etype::line);
    EXPECT_EQ(key, UIT_loc_KeyOf(line1));
    EXPECT_EQ(LOCEVT.state, LOC_PICK);
    EXPECT_EQ(LOCEVT.windowId, 500);
    EXPECT_EQ(LOCEVT.groupFlag, 0);
    EXPECT_FLOAT_EQ(LOCEVT.position[0], 4);
    EXPECT_FLOAT_EQ(LOCEVT.data[2], 3);
    // The kept path (the segment without its window) replaced the select data.
    EXPECT_EQ(LOCEVT.pathLength, 1);
    // The press also came in with 4 bytes, so the length alone proves nothing; the next check
    // shows that the window entry gave way to the line's key.
    EXPECT_EQ(e.selectLength, 4);
    EXPECT_EQ(le::s32(e.select), KeyOf(line1));

    std::int32_t window = 0;
    float pos[3];
    float data[3];
    ElementHandle taken;
    EXPECT_EQ(UIT_loc_TakeEvent(window, taken, pos, data), 0);
    EXPECT_EQ(taken, line1);
    EXPECT_EQ(window, 500);
}

namespace {
// A line element from (x0, y0) to (x1, y1): {nx, ny, c, t0, t1}, the point of
// parameter t at (c nx + t ny, c ny - t nx).
ElementHandle storeSegment(float x0, float y0, float x1, float y1) {
    // The end points must differ, or L is 0 and the divisions fail. For (-0.1, 0) to (0.1, 0): L =
    // 0.2, ny = 1, nx = 0, c = 0, t0 = -0.1 and t1 = 0.1, which the formula above turns back into
    // the two ends.
    const double dx = x1 - x0, dy = y1 - y0, L = std::hypot(dx, dy);
    const double ny = dx / L, nx = -dy / L;
    const float p[5] = {static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(x0 * nx + y0 * ny),
                        static_cast<float>(x0 * ny - y0 * nx), static_cast<float>(x1 * ny - y1 * nx)};
    std::uint32_t data[5];
    for (int i = 0; i < 5; ++i) data[i] = std::bit_cast<std::uint32_t>(p[i]);
    std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    // Starts nonzero so that the check for 0 passes only if the store call really writes the
    // status.
    Status st = 9;
    MS_elem_StoreElement(spec, 5, data, serial, h, st);
    EXPECT_EQ(st, 0);
    return h;
}
}  // namespace

TEST_F(PickTest, ThePickTestAndTheWeightChooseAmongTheElementsUnderThePointer) {
    // The press lands on world (0, 0) of window 500 (the middle of its field
    // of 2 x 2). Offered in this order: a long slanted line whose box covers
    // the point but which passes 36 pixels away from it (a pick test that
    // misses drops it), a line through the point, a second line through it
    // (of the same weight: the first offered stays), then a point (weight 9,
    // over the lines' 8).
    PICKEDITEMS = PickedItems{};
    PICKEDITEMS.collecting = 1;
    // Static so that the pick test lambda below can read it without a capture.
    static ElementHandle missed;
    // Puts the real pick test back when the scope ends, including when a failed ASSERT returns
    // early.
    struct KeepTest {
        decltype(UIT_services().pickTest) kept = UIT_services().pickTest;
        ~KeepTest() { UIT_services().pickTest = kept; }
    } keep;
    // An answer of 0 drops the candidate; -1 leaves it in the running, as the lines that win below
    // show.
    UIT_services().pickTest = [](const ElementHandle& h, float, float) -> std::int32_t { return h == missed ? 0 : -1; };
    // This line is y = x + 0.1. Its box, -0.3 to 0.3 by -0.2 to 0.4, holds (0, 0), while the line
    // crosses x = 0 at 0.1.
    const ElementHandle far = storeSegment(-0.3f, -0.2f, 0.3f, 0.4f);
    missed = far;
    const ElementHandle near = storeSegment(-0.1f, 0, 0.1f, 0);
    const ElementHandle near2 = storeSegment(0, -0.1f, 0, 0.1f);
    GW_win_Select(kWin(500));
    for (const auto& [h, a, b] : {std::tuple{far, GwPoint{-0.3f, -0.2f}, GwPoint{0.3f, 0.4f}},
                                  std::tuple{near, GwPoint{-0.1f, 0}, GwPoint{0.1f, 0}},
                                  std::tuple{near2, GwPoint{0, -0.1f}, GwPoint{0, 0.1f}}}) {
        GW_seg_Open(KeyOf(h));
        GW_draw_Polyline({a, b});
        GW_seg_Close();
    }
    RawEvent e = Press({kWin(500)});
    ElementHandle h;
    std::int16_t type = 0;
    std::int32_t key = 0;
    ASSERT_EQ(UIT_pick_ResolveRaw(&e, h, type, key), 1);
    EXPECT_EQ(h, near);
    EXPECT_EQ(type, etype::line);
    ASSERT_EQ(PICKEDITEMS.count, 1) << "only the taken selection is listed";
    EXPECT_EQ(PICKEDITEMS.handles[0], near);
    EXPECT_EQ(PICKEDITEMS.words[0], 2u);

    const ElementHandle point = storeOf(etype::point, 3);
    Stroke(500, KeyOf(point));
    PICKEDITEMS.count = 0;
    // The press is built afresh because the first resolve overwrote its select data with the kept
    // path.
    e = Press({kWin(500)});
    ASSERT_EQ(UIT_pick_ResolveRaw(&e, h, type, key), 1);
    EXPECT_EQ(h, point);
    EXPECT_EQ(type, etype::point);
    ASSERT_EQ(PICKEDITEMS.count, 2) << "the line taken first, then the heavier point";
    EXPECT_EQ(PICKEDITEMS.handles[0], near);
    EXPECT_EQ(PICKEDITEMS.handles[1], point);
    EXPECT_EQ(PICKEDITEMS.words[1], static_cast<std::uint32_t>(etype::point));
    // The list is global, so this also switches collecting off again for later tests.
    PICKEDITEMS = PickedItems{};
}

TEST_F(PickTest, AGridPickIsAPointAtTheDisplaysLatticePoint) {
    // The grid's pick test keeps the lattice point it snapped to; the store
    // takes that point, not the press's position.
    const ElementHandle grid = storeOf(etype::grid, 46);
    Stroke(500, KeyOf(grid));
    // Set by hand because the stub pick test below does no snapping. The values differ from the
    // press's own position (4, 5, 6), so the checks can tell which source was used.
    GRIDSNAP.point[0] = 40;
    GRIDSNAP.point[1] = -80;
    struct KeepTest {
        decltype(UIT_services().pickTest) kept = UIT_services().pickTest;
        ~KeepTest() { UIT_services().pickTest = kept; }
    } keep;
    UIT_services().pickTest = [](const ElementHandle&, float, float) -> std::int32_t { return 1; };
    RawEvent e = Press({kWin(500)});
    ElementHandle h;
    std::int16_t type = 0;
    std::int32_t key = 0;
    ASSERT_EQ(UIT_pick_ResolveRaw(&e, h, type, key), 1);
    EXPECT_EQ(type, etype::grid);
    // Although an element was hit, the store records a point, with gridFlag marking where it came
    // from.
    EXPECT_EQ(LOCEVT.state, LOC_POINT);
    EXPECT_EQ(LOCEVT.gridFlag, 1);
    EXPECT_FLOAT_EQ(LOCEVT.position[0], 40);
    EXPECT_FLOAT_EQ(LOCEVT.position[1], -80);
    EXPECT_FLOAT_EQ(LOCEVT.position[2], 0);
    // Only the position is replaced; data still comes from the press.
    EXPECT_FLOAT_EQ(LOCEVT.data[0], 1);
    DSP_grid_Reset();
}

TEST_F(PickTest, GroupPickSetsTheGroupFlagAndLongPathsAreCutToTheSelectField) {
    const ElementHandle group = storeOf(etype::instance, 30);
    const ElementHandle member = storeOf(etype::line, 5);
    GW_win_Select(kWin(501));
    GW_seg_Open(KeyOf(group));
    // The path becomes 1 + 40 + 1 = 42 segments deep, which is why 42 closes follow.
    for (std::int32_t i = 0; i < 40; ++i) GW_seg_Open(0x3000000 + i);
    GW_seg_Open(KeyOf(member));
    GW_draw_Polyline({{-0.1f, 0}, {0.1f, 0}});
    for (int i = 0; i < 42; ++i) GW_seg_Close();

    RawEvent e = Press({kWin(501)});
    ElementHandle h;
    std::int16_t type = 0;
    std::int32_t key = 0;
    ASSERT_EQ(UIT_pick_ResolveRaw(&e, h, type, key), 1);
    // The group is found from the whole path, before the cut to the select field drops outer
    // entries.
    EXPECT_EQ(h, group);  // the outermost element on the path
    EXPECT_EQ(LOCEVT.groupFlag, 1);
    EXPECT_EQ(LOCEVT.pathLength, kRawSelectBytes / 4);
    EXPECT_EQ(e.selectLength, kRawSelectBytes);
    EXPECT_EQ(le::s32(e.select), KeyOf(member));  // innermost entries kept
    std::int32_t current = -1;
    UIT_smenu_GetCurrentButton(current);
    EXPECT_EQ(current, 501);  // the press made the second window current

    // The path walk finds the member; it has no owning annotation.
    RAWEVT = e;
    // UIT_pick_ResolvePath takes no event argument: it reads the global RAWEVT, so the resolved
    // event, with its path already cut, has to be copied there first.
    ElementHandle picked, parent;
    std::int16_t t[2] = {}, pt[2] = {};
    float m[16];
    UIT_pick_ResolvePath(picked, t, parent, pt, m);
    EXPECT_EQ(picked, member);
    EXPECT_EQ(t[0], etype::line);
    // Without an owning annotation the parent is the picked element itself, and the matrix entries
    // checked are those of an identity.
    EXPECT_EQ(parent, member);
    EXPECT_FLOAT_EQ(m[0], 1);
    EXPECT_FLOAT_EQ(m[1], 0);
}

TEST_F(PickTest, UnresolvedPressesLeaveTheStoreEmpty) {
    const ElementHandle line = storeOf(etype::line, 5);
    Stroke(502, KeyOf(line));
    struct Case {
        const char* what;
        RawEvent event;
    };
    // The only stroke lies in hidden window 502, so presses on 500 find nothing there. Value 2 is
    // refused with sub-kind 3, though the next test uses it with sub-kind 5.
    const Case cases[] = {
        {"hidden arrangement", Press({kWin(502)})},
        {"no window", Press({})},
        {"button value 2", Press({kWin(500)}, 3, 2)},
        {"nothing under the pointer", Press({kWin(500)})},
        {"move sub-kind", Press({kWin(500)}, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The resolver takes a pointer and may rewrite the event, so each case works on a copy.
        RawEvent e = c.event;
        ElementHandle h;
        std::int16_t type = 0;
        std::int32_t key = 0;
        EXPECT_EQ(UIT_pick_ResolveRaw(&e, h, type, key), 0);
        EXPECT_EQ(LOCEVT.state, LOC_NONE);
        std::int32_t current = -1;
        UIT_smenu_GetCurrentButton(current);
        // A refused press must not move the current button either, not even one aimed at another
        // window.
        EXPECT_EQ(current, 500);
    }
    // The same press counts once the window is an extra pickable window.
    UIT_obj_MarkActive(1, 502);
    // This repeats the first case with only the window's marking changed, which shows that hiding,
    // not a missing stroke, caused the refusal.
    RawEvent e = Press({kWin(502)});
    ElementHandle h;
    std::int16_t type = 0;
    std::int32_t key = 0;
    EXPECT_EQ(UIT_pick_ResolveRaw(&e, h, type, key), 1);
    EXPECT_EQ(LOCEVT.windowId, 502);
}

TEST_F(PickTest, PointIndicationAndTheLocatorStore) {
    // Nothing is drawn in 500, yet sub-kind 5 with value 2 resolves: an indicated point needs no
    // element.
    RawEvent e = Press({kWin(500)}, 5, 2);
    ElementHandle h;
    std::int16_t type = 0;
    std::int32_t key = 0;
    ASSERT_EQ(UIT_pick_ResolveRaw(&e, h, type, key), 1);
    EXPECT_EQ(LOCEVT.state, LOC_POINT);
    std::int32_t window = 0;
    float pos[3];
    float data[3];
    // Filled with a nonempty handle so that the check below sees it being cleared.
    ElementHandle taken{1, 1};
    EXPECT_EQ(UIT_loc_TakeEvent(window, taken, pos, data), -1);  // no element event
    EXPECT_EQ(taken, ElementHandle{});
    EXPECT_EQ(UIT_loc_GetEvent(window, pos, data), 0);
    EXPECT_EQ(window, 500);
    EXPECT_FLOAT_EQ(pos[2], 6);

    const float p[3] = {7, 8, 9};
    const float d[3] = {1, 1, 1};
    const ElementHandle line = storeOf(etype::line, 5);
    ASSERT_EQ(UIT_loc_SetEvent(501, line, p, d), 0);
    EXPECT_EQ(UIT_loc_TakeEvent(window, taken, pos, data), 0);
    EXPECT_EQ(taken, line);
    EXPECT_FLOAT_EQ(pos[1], 8);
    // UIT_loc_SetEvent accepts a handle that names no stored element; liveness is tested only on
    // taking. UIT_loc_TakeEvent thus answers 0 for a live element, 1 for a dead one and -1 when
    // the event has no element.
    ASSERT_EQ(UIT_loc_SetEvent(501, ElementHandle{static_cast<std::uint16_t>(workRow), 9999}, p, d), 0);
    EXPECT_EQ(UIT_loc_TakeEvent(window, taken, pos, data), 1);  // not a live element
    EXPECT_EQ(LOCEVT.state, LOC_PICK);  // reading never clears the store
}

TEST_F(PickTest, ListenerReportsAResolvedPressOnTheFollowingPress) {
    const ElementHandle line = storeOf(etype::line, 5);
    Stroke(500, KeyOf(line));
    struct Step {
        const char* what;
        RawEvent event;
        std::int32_t result;
        std::int16_t eventClass;  // -9: untouched
        std::int16_t pending;
    };
    RawEvent text;
    text.kind = RAW_TEXT;
    std::strcpy(text.text, "!nd");
    text.textLength = 3;
    // Order matters, as each row starts from the pending class the row before it left. The pick
    // press leaves 1 pending, the locator move fails and keeps it, and the locator press then
    // reports class 1 and sets pending to -1. The point (2) and the second button (4) are each
    // handed over by the row after them in the same way.
    const Step steps[] = {
        {"pick press", Press({kWin(500)}), 0, -9, 1},
        {"locator move", Press({kWin(500)}, 7, 0), -1, -9, 1},
        {"locator press", Press({kWin(500)}, 2, 0), 0, 1, -1},
        {"value 3 refused", Press({kWin(500)}, 3, 3), -1, -9, -1},
        {"point", Press({kWin(500)}, 5, 2), 0, -9, 2},
        {"select move", Press({kWin(500)}, 0, 0), 0, 2, -1},
        {"second button", Press({kWin(500)}, 6, 2), 0, -9, 4},
        {"no-data text", text, 0, 4, -1},
        {"missed press", Press({kWin(501)}), -1, -9, -1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        RawEvent e = s.event;
        // Reset to -9 for each step, so a row expecting -9 proves that the call left the class
        // alone.
        std::int16_t cls = -9;
        EXPECT_EQ(UIT_pick_Resolve(&e, &cls), s.result);
        EXPECT_EQ(cls, s.eventClass);
        EXPECT_EQ(UIT_pick_PendingClass(), s.pending);
    }
}

}  // namespace
