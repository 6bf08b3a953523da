// Model view windows: the slot table (32 floating, one docked), the view
// operations, boxes in window units, the docked room, fitting to the
// container's extents and what the element display is asked to draw.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "platform/gwl.h"
#include "toolkit/obj.h"
#include "toolkit/services.h"
#include "toolkit/smenu.h"
#include "toolkit/vwin.h"

namespace {

// The kind and op of every drawElement call, in call order; the element handle is not kept.
std::vector<std::pair<int, int>> g_drawn;
std::vector<std::pair<std::int16_t, float>> g_closed;  // model value, box[0]

// The closing callback given to the windows. Its 7 is a mark: UIT_vwin_Close hands the callback's
// result back, so a 7 there proves that the callback ran.
std::int32_t Closed(std::int16_t value, float box[4]) {
    g_closed.emplace_back(value, box[0]);
    return 7;
}

class ViewWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        GW_layer_Reset();
        UIT_obj_Reset();
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        UIT_vwin_Reset();
        UIT_smenu_Reset();
        g_drawn.clear();
        g_closed.clear();
        saved_ = UIT_services();
        UIT_services().drawElement = [](int kind, int op, const ElementHandle&) { g_drawn.emplace_back(kind, op); };
        // Every container gets the same extents, 10 x 5 from the origin, so a fitted view must
        // centre on (5, 2.5).
        UIT_services().containerExtents = [](std::int16_t, float box[4]) -> std::int32_t {
            box[0] = 0, box[1] = 0, box[2] = 10, box[3] = 5;
            return 0;
        };
    }
    void TearDown() override {
        UIT_vwin_Reset();
        UIT_services() = saved_;
        UIT_obj_Reset();
        GW_layer_Reset();
    }
    // Opens a floating window titled "view" and returns its id, or -1 when no slot is free. value
    // comes back in g_closed when the window closes; fit asks for the view to be fitted to the
    // container.
    static std::int32_t Floating(const float rect[4], std::int16_t value = 1, int fit = 0) {
        return UIT_vwin_Open(VWIN_FLOATING, -1, "view", rect, 0, value, nullptr, fit, 0, Closed);
    }
    ToolkitServices saved_{};
};

const float kRect[4] = {10, 20, 40, 60};

TEST_F(ViewWindowTest, ThirtyTwoFloatingWindowsAndOneDocked) {
    std::vector<std::int32_t> ids;
    for (int i = 0; i < kFloatingViewWindows; ++i) {
        // Each window carries its own index as model value, so the callback can later show which
        // one was closed.
        const std::int32_t id = Floating(kRect, static_cast<std::int16_t>(i));
        ASSERT_GE(id, 0) << i;
        ids.push_back(id);
    }
    EXPECT_EQ(Floating(kRect), -1) << "a 33rd floating window";
    EXPECT_EQ(UIT_vwin_Count(), 32);
    // A docked window is given its share of the screen, 25 of 100, in the first number.
    const float dock[4] = {25, 0, 0, 0};
    const std::int32_t d = UIT_vwin_Open(1, -1, "", dock, 0, 90, nullptr, 0, 0, Closed);
    ASSERT_GE(d, 0);
    EXPECT_EQ(UIT_vwin_Count(), 33) << "the docked window counts once";
    // A second docked window closes the first (its callback runs) before it opens.
    const std::int32_t d2 = UIT_vwin_Open(4, -1, "", dock, 0, 91, nullptr, 0, 0, Closed);
    ASSERT_GE(d2, 0);
    ASSERT_EQ(g_closed.size(), 1u);
    EXPECT_EQ(g_closed[0].first, 90);
    // For a docked window box[0] holds the width and not the left edge, which would be 0 for one
    // docked on the left.
    EXPECT_NEAR(g_closed[0].second, 25.0f, 1e-3) << "its width in window units";
    EXPECT_EQ(UIT_vwin_Count(), 33);
    // Closing a floating window frees its slot for the next one.
    EXPECT_EQ(UIT_vwin_Close(0, nullptr, ids[5]), 7);
    EXPECT_EQ(g_closed.back().first, 5);
    EXPECT_GE(Floating(kRect), 0);
    EXPECT_EQ(UIT_vwin_Close(0, nullptr, 123456), 0) << "a window that is not open";
}

TEST_F(ViewWindowTest, ViewsBoxesAndTheDockedRoom) {
    // A fitted window: its field follows the zoom (a kept field ignores it).
    const std::int32_t w = Floating(kRect, 1, 1);
    ASSERT_GE(w, 0);
    float box[4] = {};
    ASSERT_EQ(UIT_vwin_GetBox(w, box), 0);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(box[i], kRect[i], 1e-4) << i;
    float centre[2] = {}, zoom = 0, angle = 0;
    UIT_vwin_GetState(w, centre, zoom, angle);
    // The zoom found by fitting is the reference for the refused values that follow.
    const float fitted = zoom;
    for (float bad : {0.0f, -2.0f, NAN}) UIT_vwin_SetZoom(w, bad);
    UIT_vwin_GetState(w, centre, zoom, angle);
    EXPECT_EQ(zoom, fitted) << "zooms of 0, below or not a number change nothing";
    UIT_vwin_SetZoom(w, 2.5f);
    UIT_vwin_SetAngle(w, 0.5f);
    const float c[2] = {3, 4};
    UIT_vwin_SetCentre(w, c);
    UIT_vwin_GetState(w, centre, zoom, angle);
    EXPECT_EQ(zoom, 2.5f);
    EXPECT_EQ(angle, 0.5f);
    EXPECT_EQ(centre[0], 3.0f);
    InterfaceObject* record = nullptr;
    ASSERT_EQ(UIT_obj_Find(w, record), 0);
    EXPECT_FLOAT_EQ(record->zoom, 2.5f);
    // The object turns against the view: the state keeps the angle as given, the record its
    // negative.
    EXPECT_FLOAT_EQ(record->rotation, -0.5f);
    EXPECT_FLOAT_EQ(record->target[1], 4.0f);
    // An id that is not open and a missing box both give 1, and neither is fatal.
    EXPECT_EQ(UIT_vwin_GetBox(w + 1000, box), 1);
    EXPECT_EQ(UIT_vwin_GetBox(w, nullptr), 1);

    // The whole root, 2 units wide. A quarter of that is 0.5, so the left edge goes from -1 to
    // -0.5, while the right one stays because kind 1 docks on the left.
    float area[4] = {-1, -1, 1, 1};
    EXPECT_EQ(UIT_vwin_ShrinkForDocked(area), -1) << "no docked window";
    const float dock[4] = {25, 0, 0, 0};
    ASSERT_GE(UIT_vwin_Open(1, -1, "", dock, 0, 0, nullptr, 0, 0, nullptr), 0);
    ASSERT_EQ(UIT_vwin_ShrinkForDocked(area), 0);
    EXPECT_FLOAT_EQ(area[0], -0.5f) << "a quarter of the width off the left";
    EXPECT_FLOAT_EQ(area[2], 1.0f);
}

TEST_F(ViewWindowTest, FittingAndDrawing) {
    // Fitting takes place during the opening itself, so the state can be read straight away.
    const std::int32_t w = Floating(kRect, 3, 1);
    ASSERT_GE(w, 0);
    float centre[2] = {}, zoom = 0, angle = 0;
    UIT_vwin_GetState(w, centre, zoom, angle);
    EXPECT_FLOAT_EQ(centre[0], 5.0f) << "the middle of the extents";
    EXPECT_FLOAT_EQ(centre[1], 2.5f);
    EXPECT_GT(zoom, 0.0f);
    // Exactly one draw call: without an element handle nothing is cleared first.
    EXPECT_EQ(g_drawn, (std::vector<std::pair<int, int>>{{1, 0}})) << "the current container";
    g_drawn.clear();
    const ElementHandle e{1, 5};
    ASSERT_GE(UIT_vwin_Open(VWIN_FLOATING, -1, "", kRect, 0, 0, &e, 0, 0, nullptr), 0);
    // The order matters, since clearing second would wipe the element. The 5 is the second number
    // of e.
    EXPECT_EQ(g_drawn, (std::vector<std::pair<int, int>>{{0, 1}, {5, 0}})) << "cleared, then the element";
    g_drawn.clear();
    // An existing window is named by its id, needs no rectangle and gives the same id back.
    EXPECT_EQ(UIT_vwin_Open(VWIN_EXISTING, w, "", nullptr, 0, 0, nullptr, 1, 0, nullptr), w);
    EXPECT_EQ(g_drawn.size(), 1u);
    EXPECT_EQ(UIT_vwin_Count(), 2) << "drawing into an existing window takes no slot";
}

}  // namespace

namespace {

TEST_F(ViewWindowTest, AWindowsObjectHoldsItsPlaceAndLook) {
    // A floating window: its rectangle from view-window units (0..100) to
    // the root's -1..1, over the screen menu's windows, drawn in mode 2,
    // titled with its word; a fitted one lets its
    // field follow its size, an activated one is drawn in mode 3.
    struct Case {
        // fit and fixedField are opposites: fit 0 holds the field fixed (1), fit 1 sets it free
        // (0).
        int fit, activate;
        std::uint8_t fixedField, displayMode;
    };
    for (const Case& c : {Case{0, 0, 1, 2}, Case{1, 0, 0, 2}, Case{0, 1, 1, 3}}) {
        SCOPED_TRACE(c.fit * 10 + c.activate);
        const std::int32_t w = UIT_vwin_Open(VWIN_FLOATING, -1, "view", kRect, 0, 1, nullptr, c.fit, c.activate, Closed);
        ASSERT_GE(w, 0);
        InterfaceObject* r = nullptr;
        ASSERT_EQ(UIT_obj_Find(w, r), 0);
        // Each edge is v / 50 - 1: 10 gives -0.8 and 60 gives 0.2.
        const float want[4] = {-0.8f, -0.6f, -0.2f, 0.2f};
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(r->rect[i], want[i], 1e-6) << i;
        EXPECT_FLOAT_EQ(r->priority, 0.3f);
        EXPECT_EQ(r->displayMode, c.displayMode);
        EXPECT_EQ(r->fixedField, c.fixedField);
        ASSERT_TRUE(r->title.has_value());
        EXPECT_EQ(*r->title, "view");
        UIT_vwin_Close(0, nullptr, w);
    }
    // A docked window takes its share (25 of 100) of the whole screen along
    // the side its kind names: left, right, top, bottom.
    using Rect = std::vector<float>;
    // Indexed by kind - 1, each as left, bottom, right, top. A share of 25 out of 100 is 0.5 of
    // the root's 2 units, so the right side starts at 0.5 and the bottom one ends at -0.5.
    const Rect sides[4] = {{-1, -1, -0.5f, 1}, {0.5f, -1, 1, 1}, {-1, 0.5f, 1, 1}, {-1, -1, 1, -0.5f}};
    for (std::int32_t kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        // Everything is cleared for each side, so that no docked window of the round before has to
        // be closed first. Clearing the objects takes the root along, so it is made again.
        UIT_vwin_Reset();
        UIT_smenu_Reset();
        UIT_obj_Reset();
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        const float dock[4] = {25, 0, 0, 0};
        const std::int32_t w = UIT_vwin_Open(kind, -1, "", dock, 0, 0, nullptr, 0, 0, nullptr);
        ASSERT_GE(w, 0);
        InterfaceObject* r = nullptr;
        ASSERT_EQ(UIT_obj_Find(w, r), 0);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(r->rect[i], sides[kind - 1][static_cast<std::size_t>(i)], 1e-6) << i;
        // An empty word leaves the object without a title instead of giving it an empty one.
        EXPECT_FALSE(r->title.has_value());
        EXPECT_EQ(UIT_vwin_Count(), 1);
    }
}

}  // namespace
