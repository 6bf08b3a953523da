// The headless layer's segment roles of the element display: existence,
// pens and marks per segment, child keys, transforms and polygons, and
// which segment a click picks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/gwl.h"
#include "platform/headless.h"

namespace {

class HeadlessSegTest : public ::testing::Test {
protected:
    void SetUp() override { GW_layer_Reset(); }
    void TearDown() override { GW_layer_Reset(); }
    static HeadlessLayer& Layer() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }
};

TEST_F(HeadlessSegTest, PensMarksChildrenAndSubtrees) {
    GW_seg_Open(10);
    GW_seg_Open(11);
    GW_draw_SelectPen(3);
    GW_draw_Polyline({{0, 0}, {0.5f, 0.5f}});
    GW_seg_Close();
    GW_seg_Open(12);
    GW_draw_Polygon({{0, 0}, {0.1f, 0}, {0, 0.1f}});
    GW_seg_Close();
    GW_seg_Close();
    EXPECT_EQ(GW_seg_Exists(11), GW_OK);
    EXPECT_EQ(GW_seg_Exists(13), GW_NOT_FOUND);
    std::vector<std::int32_t> kids;
    ASSERT_EQ(GW_seg_Children(10, kids), GW_OK);
    EXPECT_EQ(kids, (std::vector<std::int32_t>{11, 12}));
    const auto& prim = Layer().FindSegment(11)->primitives.at(0);
    EXPECT_EQ(Layer().ShownPen(11, prim), 3);
    GW_seg_SetPen(10, 7);  // an outer pen colours what has none of its own below it
    EXPECT_EQ(Layer().ShownPen(11, prim), 7);
    GW_seg_SetPen(11, 9);  // the innermost wins
    EXPECT_EQ(Layer().ShownPen(11, prim), 9);
    std::int32_t mark = 5;
    GW_seg_SetMark(11, 1);
    GW_seg_GetMark(11, mark);
    EXPECT_EQ(mark, 1);
    EXPECT_EQ(Layer().FindSegment(12)->primitives.at(0).kind, HeadlessLayer::PrimitiveKind::polygon);
    EXPECT_EQ(GW_draw_Polygon({{0, 0}, {1, 1}}), GW_BAD_ARG);
    ASSERT_EQ(GW_seg_Delete(10), GW_OK);
    EXPECT_EQ(GW_seg_Exists(11), GW_NOT_FOUND);
    EXPECT_EQ(GW_seg_Exists(12), GW_NOT_FOUND);
    float w = 0, h = 0;
    EXPECT_EQ(GW_query_PhysicalSize(w, h), GW_OK);
    EXPECT_GT(w, h);
}

TEST_F(HeadlessSegTest, PicksFollowTheTransform) {
    GW_seg_Open(20);
    GW_draw_Marker(0.1f, 0.1f);
    GW_seg_Close();
    std::vector<GwPath> paths;
    // World (0.5, 0.5) is device (768, 192) on the default -1..1 view.
    GW_pick_AtPoint(768, 192, paths);
    EXPECT_TRUE(paths.empty());
    ASSERT_EQ(GW_seg_SetTransform(20, {1, 0, 0, 1, 0.4f, 0.4f}), GW_OK);
    GW_pick_AtPoint(768, 192, paths);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].front(), 20);
}

// A click picks what lies under the pointer: where only lines are hit, the
// segment whose lines pass nearest, not merely one whose box holds the point
// and that was drawn later (a hatch inside a circle); where an area or a text
// is hit too, the one drawn last.
TEST_F(HeadlessSegTest, APickTakesTheNearestLinesAndElseTheLastDrawn) {
    std::vector<GwPoint> circle;
    for (int i = 0; i <= 64; ++i) {
        const double a = 2 * std::acos(-1.0) * i / 64;
        circle.push_back({static_cast<float>(0.5 * std::cos(a)), static_cast<float>(0.5 * std::sin(a))});
    }
    GW_seg_Open(30);
    GW_draw_Polyline(circle);
    GW_seg_Close();
    GW_seg_Open(31);  // a hatch line, drawn later, its box reaching the circle's right end
    GW_draw_Polyline({{0.2f, -0.3f}, {0.5f, 0.3f}});
    GW_seg_Close();
    const auto picked = [](float x, float y) {
        GwEvent e;
        if (GW_pick_SelectEvent(x, y, e) != GW_OK || e.data.size() < 4) return std::int32_t{-1};
        std::int32_t key = 0;
        std::memcpy(&key, e.data.data(), 4);
        return key;
    };
    // World (0.5, 0) is device (768, 384): on the circle, 77 pixels from the hatch line.
    EXPECT_EQ(picked(768, 384), 30);
    // World (0.35, 0), device (691.2, 384): on the hatch line, inside the circle's box.
    EXPECT_EQ(picked(691.2f, 384), 31);
    // An area drawn last over the circle's end is what is picked there.
    GW_seg_Open(32);
    GW_draw_Polygon({{0.45f, -0.05f}, {0.55f, -0.05f}, {0.55f, 0.05f}, {0.45f, 0.05f}});
    GW_seg_Close();
    EXPECT_EQ(picked(768, 384), 32);
}

}  // namespace

namespace {

// The root window is the drawing area: a window made while it is selected by
// its handle lies inside it and follows it when it moves; one made after the
// root was taken by its name lies on the screen.
TEST_F(HeadlessSegTest, WindowsMadeInTheRootLieInsideIt) {
    GW_win_Select(GW_ROOT_WINDOW);
    GW_win_SetExtent(-1, 1, -0.5f, 1);  // the lower quarter of the screen is kept free
    GW_win_Select(GW_ROOT_WINDOW);
    GW_win_Select(GW_WINDOW_BASE + 40);
    GW_win_SetExtent(-1, 0, -1, 1);  // the left half of the root
    GW_win_SelectByName(GW_ROOT_NAME);
    GW_win_Select(GW_WINDOW_BASE + 41);
    GW_win_SetExtent(-1, 0, -1, 1);  // the left half of the screen
    auto box = [](std::int32_t handle) {
        std::array<double, 4> b{};
        HeadlessLayer::WindowBox(*Layer().FindWindow(handle), b[0], b[1], b[2], b[3]);
        return b;
    };
    EXPECT_EQ(box(GW_WINDOW_BASE + 40), (std::array<double, 4>{0, 0, 512, 576}));
    EXPECT_EQ(box(GW_WINDOW_BASE + 41), (std::array<double, 4>{0, 0, 512, 768}));
    GW_win_Select(GW_ROOT_WINDOW);
    GW_win_SetExtent(-1, 1, -1, 0);  // the root moves to the lower half
    EXPECT_EQ(box(GW_WINDOW_BASE + 40), (std::array<double, 4>{0, 384, 512, 768}));
    // Device points convert through the placement.
    GW_win_Select(GW_WINDOW_BASE + 40);
    std::array<float, 3> w{};
    ASSERT_EQ(GW_conv_Point(GwSpace::device, GwSpace::window, {256, 576, 0}, w), GW_OK);
    EXPECT_FLOAT_EQ(w[0], 0);
    EXPECT_FLOAT_EQ(w[1], 0);
}

}  // namespace

namespace {

// A segment opened under the key of the window it is drawn in, once the
// window's own segment was deleted, becomes its own parent: deleting it ends,
// and takes it and the segments opened in it, nothing else.
TEST_F(HeadlessSegTest, ASegmentThatIsItsOwnParentIsDeletedWithWhatLiesInIt) {
    GW_win_Select(GW_ROOT_WINDOW + 1);
    GW_seg_Open(40);
    GW_seg_Close();
    GW_win_Select(GW_ROOT_WINDOW);
    ASSERT_EQ(GW_seg_Delete(GW_ROOT_WINDOW), GW_OK);
    GW_seg_Open(GW_ROOT_WINDOW);
    GW_seg_Open(21);
    GW_draw_Polyline({{0, 0}, {0.5f, 0}});
    GW_seg_Close();
    GW_seg_Close();
    GW_seg_Open(30);
    GW_seg_Close();
    ASSERT_EQ(Layer().FindSegment(GW_ROOT_WINDOW)->parent, GW_ROOT_WINDOW);
    EXPECT_EQ(Layer().FindSegment(30)->parent, GW_ROOT_WINDOW);
    EXPECT_EQ(GW_seg_Delete(GW_ROOT_WINDOW), GW_OK);
    for (const std::int32_t key : {GW_ROOT_WINDOW, 21, 30}) EXPECT_EQ(GW_seg_Exists(key), GW_NOT_FOUND) << key;
    EXPECT_EQ(GW_seg_Exists(40), GW_OK) << "a segment of another window stays";
}

}  // namespace
