// Display by type, extents, and damaged payloads that must neither hang nor
// read past their data.
#include "tests/display/fixture.h"

#include <cmath>

#include "display/ext.h"
#include "display/services.h"
#include "store/cont.h"

namespace {

class KindTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        MS_model_Select(mainRow);
    }
    static void drawOne(const ElementHandle& h) {
        std::int16_t drawn = 0;
        DSP_draw_Element(5, 0, h, drawn);
    }
    static ExtentBox extents(int visibility = 1, int noDimensions = 0) {
        ExtentWalker w;
        w.modelRow = static_cast<std::int16_t>(MS_model_GetCurrentRow());
        w.visibility = visibility;
        w.noDimensions = noDimensions;
        ExtentBox box;
        DSP_ext_ElementExtents(w, box);
        return box;
    }
    static double angleOf(const GwPoint& p) {
        double a = std::atan2(p.y, p.x) * 180 / M_PI;
        return a < 0 ? a + 360 : a;
    }
};

TEST_F(KindTest, LinesArcsAndInstances) {
    const ElementHandle point = storeReals(2, 0, {0, 1, 2, 0.5f, 0.5f});  // t0 = t1
    const ElementHandle circle = storeReals(3, 0, {0, 0, 1, 0, static_cast<float>(2 * M_PI)});
    const float a350 = static_cast<float>(350 * M_PI / 180), a10 = static_cast<float>(10 * M_PI / 180);
    const ElementHandle arc = storeReals(3, 0, {0, 0, 1, a350, a10});
    for (const auto& h : {point, circle, arc}) drawOne(h);
    const auto pp = primitivesOf(point);
    ASSERT_EQ(pp.size(), 1u);
    EXPECT_EQ(pp[0].kind, HeadlessLayer::PrimitiveKind::marker);
    const auto cp = primitivesOf(circle);
    ASSERT_EQ(cp.size(), 1u);
    EXPECT_NEAR(cp[0].points.front().x, cp[0].points.back().x, 1e-4);  // closed
    EXPECT_NEAR(cp[0].points.front().y, cp[0].points.back().y, 1e-4);
    const auto ap = primitivesOf(arc);
    ASSERT_EQ(ap.size(), 1u);
    EXPECT_NEAR(angleOf(ap[0].points.front()), 350, 1e-3);
    EXPECT_NEAR(angleOf(ap[0].points.back()), 10, 1e-3);
    for (const auto& q : ap[0].points) {
        const double a = angleOf(q);
        EXPECT_TRUE(a >= 349.99 || a <= 10.01) << a;  // the short way, through 0
    }
    // An instance whose group is missing owns an empty picture.
    const ElementHandle instance = storeReals(2001, 0, {0, 0, 1, 0, 1, wordBits(0, 4000)});
    drawOne(instance);
    const auto* s = Headless().FindSegment(elementKey(instance));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->primitives.empty());
}

TEST_F(KindTest, Extents) {
    // The model's own view element lies at the origin and is visible; the
    // hidden elements alone make the cases.
    const ExtentBox empty = extents(0);
    EXPECT_EQ(empty.xmin, 9999999.0f);
    EXPECT_EQ(empty.ymin, 9999999.0f);
    EXPECT_EQ(empty.xmax, -9999999.0f);
    EXPECT_EQ(empty.ymax, -9999999.0f);
    const ElementHandle single = storeReals(1, 0, {2, 3});
    setAttr(single, 2, 0);
    const ExtentBox one = extents(0);
    EXPECT_EQ(one.xmin, 2);
    EXPECT_EQ(one.ymin, 3);
    EXPECT_EQ(one.xmax, 2);
    EXPECT_EQ(one.ymax, 3);
    const ElementHandle hidden = storeReals(1, 0, {-5, 7});
    setAttr(hidden, 2, 0);
    EXPECT_EQ(extents(1).xmin, 0);  // visible only: the view at the origin
    const ExtentBox both = extents(2);
    EXPECT_EQ(both.xmin, -5);
    EXPECT_EQ(both.xmax, 2);
    EXPECT_EQ(both.ymax, 7);
    // A dimension's members count unless dimensions are excluded; a
    // numbered item (3012) still adds its members then.
    const ElementHandle far = storeReals(1, 0, {50, 50});
    setAttr(far, 2, 0);
    const ElementHandle dim = storeReals(3015, 0, {wordBits(1, far.number)});
    const ElementHandle item = storeReals(3012, 0, {wordBits(1, hidden.number)});
    setAttr(hidden, 2, 1);
    setAttr(far, 2, 1);
    EXPECT_EQ(extents(1, 0).xmax, 50);
    setAttr(far, 2, 0);
    EXPECT_EQ(extents(1, 1).xmin, -5);
    (void)dim;
    (void)item;
    // The arc rule: nine points from a0 to a1.
    DSP_draw_Reset();
    ExtentBox box;
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float quarter[5] = {0, 0, 2, 0, static_cast<float>(M_PI / 2)};
    DSP_ext_AddArcPoints(m, quarter, box);
    EXPECT_NEAR(box.xmax, 2, 1e-6);
    EXPECT_NEAR(box.ymax, 2, 1e-6);
    EXPECT_NEAR(box.xmin, 0, 1e-6);
}

TEST_F(KindTest, DamagedPayloadsEndWithoutHangingOrOverreading) {
    // An annotation listing itself and one listing the other in turn, a
    // member count far beyond the payload, a polyline whose count is huge
    // or not a number, and an instance naming itself as its group.
    const ElementHandle line = storeReals(2, 0, lineXY(0, 0, 1, 1));
    const std::uint16_t next = static_cast<std::uint16_t>(line.number + 1);
    const ElementHandle self = storeReals(3011, 0, {wordBits(2, next), wordBits(line.number, 0)});
    ASSERT_EQ(self.number, next);
    const ElementHandle a = storeReals(3016, 0, {wordBits(1, static_cast<std::uint16_t>(next + 1)), 0});
    const ElementHandle b = storeReals(3016, 0, {wordBits(1, a.number)});
    const ElementHandle counted = storeReals(3015, 0, {wordBits(60000, line.number)});
    const ElementHandle poly = storeReals(21, 0, {1e9f, 0, 0, 1, 1});
    const ElementHandle nan = storeReals(21, 0, {std::nanf(""), 0, 0, 1, 1});
    const ElementHandle inst = storeReals(2001, 0, {0, 0, 1, 0, 1, 0});
    const ElementHandle selfInst = storeReals(2001, 0, {0, 0, 1, 0, 1, wordBits(0, static_cast<std::uint16_t>(inst.number + 1))});
    for (const auto& h : {self, a, b, counted, poly, nan, selfInst}) {
        SCOPED_TRACE(h.number);
        drawOne(h);
        EXPECT_EQ(DSP_draw_ElementTree(h, 1) >= 0, true);
    }
    const auto pp = primitivesOf(poly);
    ASSERT_EQ(pp.size(), 1u);
    EXPECT_EQ(pp[0].points.size(), 2u);  // as many points as the payload holds
    EXPECT_TRUE(primitivesOf(nan).empty());
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, {}, drawn);
    const ExtentBox box = extents(2);
    EXPECT_LE(box.xmin, 0);
    EXPECT_GE(box.xmax, 1);
    EXPECT_EQ(DRAWSTATE.depth, -1);
    EXPECT_EQ(DRAWSTATE.nesting, 0);
}

}  // namespace

namespace {

TEST_F(KindTest, GroupInstancesArePlacedAndASelfContainingGroupEnds) {
    ElementHandle group;
    std::int16_t slot = 0;
    Status st = 9;
    MS_elem_CreateNamedContainer(group, slot, st);
    ASSERT_EQ(st, 0);
    const ElementHandle member = storeReals(1, 0, {1, 1});
    // The group holds an instance of itself too.
    const ElementHandle inner = storeReals(2001, 0, {0, 0, 1, 0, 1, wordBits(0, group.number)});
    MS_cont_CommitOrRollback(1);
    MS_cont_SetOpenSub(0, group);
    const ElementHandle instance = storeReals(2001, 0, {100, 0, 1, 0, 2, wordBits(0, group.number)});
    MS_cont_CommitOrRollback(1);
    ASSERT_NE(member.number, 0);
    ASSERT_NE(inner.number, 0);
    // Extents: the member's point placed at (100, 0) with scale 2.
    ExtentWalker w;
    w.modelRow = static_cast<std::int16_t>(MS_model_GetCurrentRow());
    w.visibility = 2;
    ExtentBox box;
    DSP_ext_ElementExtents(w, box);
    EXPECT_FLOAT_EQ(box.xmax, 102);
    EXPECT_FLOAT_EQ(box.ymax, 2);
    // Drawing: the instance's segment carries the placement, and the walk
    // into the group ends at the deepest level.
    drawOne(instance);
    const auto* s = Headless().FindSegment(elementKey(instance));
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->transform[0], 2);
    EXPECT_FLOAT_EQ(s->transform[4], 100);
    EXPECT_EQ(DRAWSTATE.depth, -1);
    EXPECT_EQ(DRAWSTATE.nesting, 0);
    bool marker = false;
    for (const auto key : Headless().SegmentOrder())
        for (const auto& p : Headless().FindSegment(key)->primitives)
            marker = marker || (p.kind == HeadlessLayer::PrimitiveKind::marker && p.points[0].x == 1);
    EXPECT_TRUE(marker);
}

// The group's members lie inside each instance's own segment, placed by
// it: two instances of one group show it twice, and a redraw replaces an
// instance's picture instead of adding to it.
TEST_F(KindTest, EachInstanceShowsItsGroupWhereItIsPlaced) {
    ElementHandle group;
    std::int16_t slot = 0;
    Status st = 9;
    MS_elem_CreateNamedContainer(group, slot, st);
    ASSERT_EQ(st, 0);
    storeReals(1, 0, {1, 1});
    MS_cont_CommitOrRollback(1);
    MS_cont_SetOpenSub(0, group);
    const ElementHandle a = storeReals(2001, 0, {100, 0, 1, 0, 2, wordBits(0, group.number)});
    const ElementHandle b = storeReals(2001, 0, {-50, 10, 1, 0, 1, wordBits(0, group.number)});
    MS_cont_CommitOrRollback(1);
    auto markersUnder = [](const ElementHandle& h) {
        std::vector<GwPoint> placed;
        const std::int32_t top = elementKey(h);
        for (const auto key : Headless().SegmentOrder()) {
            bool under = false;
            for (std::int32_t at = key; at != 0 && !under;) {
                under = at == top;
                const auto* s = Headless().FindSegment(at);
                at = s ? s->parent : 0;
            }
            if (!under) continue;
            for (const auto& p : Headless().FindSegment(key)->primitives)
                if (p.kind == HeadlessLayer::PrimitiveKind::marker)
                    placed.push_back(Headless().PlacedPoint(key, p.points[0]));
        }
        return placed;
    };
    for (int pass = 0; pass < 2; ++pass) {
        drawOne(a);
        drawOne(b);
        const auto pa = markersUnder(a), pb = markersUnder(b);
        ASSERT_EQ(pa.size(), 1u) << "pass " << pass;
        ASSERT_EQ(pb.size(), 1u) << "pass " << pass;
        EXPECT_FLOAT_EQ(pa[0].x, 102);
        EXPECT_FLOAT_EQ(pa[0].y, 2);
        EXPECT_FLOAT_EQ(pb[0].x, -49);
        EXPECT_FLOAT_EQ(pb[0].y, 11);
    }
}

// The plot device has no segment transforms: what a group instance's
// picture holds is placed into the drawing as it is plotted.
TEST_F(KindTest, APlottedInstanceIsPlaced) {
    ElementHandle group;
    std::int16_t slot = 0;
    Status st = 9;
    MS_elem_CreateNamedContainer(group, slot, st);
    ASSERT_EQ(st, 0);
    storeReals(2, 0, lineXY(0, 0, 10, 0));
    MS_cont_CommitOrRollback(1);
    MS_cont_SetOpenSub(0, group);
    const ElementHandle instance = storeReals(2001, 0, {100, 5, 0, 1, 2, wordBits(0, group.number)});
    MS_cont_CommitOrRollback(1);
    static std::vector<float> plotted;
    plotted.clear();
    DisplayServices& sv = DSP_services();
    const auto keep = sv.plotPolyline;
    sv.plotPolyline = [](std::int32_t, int count, const float* p) {
        plotted.insert(plotted.end(), p, p + 3 * count);
        return 0;
    };
    DisplayTarget = 1;
    drawOne(instance);
    DisplayTarget = 0;
    sv.plotPolyline = keep;
    // Turned a quarter turn, scaled by 2, at (100, 5): (0, 0)-(10, 0) becomes (100, 5)-(100, 25).
    ASSERT_EQ(plotted.size(), 6u);
    EXPECT_NEAR(plotted[0], 100, 1e-4);
    EXPECT_NEAR(plotted[1], 5, 1e-4);
    EXPECT_NEAR(plotted[3], 100, 1e-4);
    EXPECT_NEAR(plotted[4], 25, 1e-4);
}

}  // namespace

namespace {

// A composite with members names row w of the container table; the row's
// container is walked with the composite's placement, and a row that does
// not hold a usable container gives the placement point alone.
TEST_F(KindTest, CompositeMembersAreWalkedThroughTheContainerTable) {
    ElementHandle group;
    std::int16_t slot = 0;
    Status st = 9;
    MS_elem_CreateNamedContainer(group, slot, st);
    ASSERT_EQ(st, 0);
    storeReals(1, 0, {1, 1});
    MS_cont_CommitOrRollback(1);
    MS_cont_SetOpenSub(0, group);
    std::uint16_t first[3] = {};
    MS_elem_ReadWords({static_cast<std::uint16_t>(mainRow), 1}, 3, 0, first);
    const ElementHandle table{static_cast<std::uint16_t>(mainRow), first[2]};
    ASSERT_NE(table.number, 0);
    const ElementHandle comp = storeReals(2002, 0, {100, 0, 1, 0, 2, wordBits(0, 1)});
    ASSERT_NE(comp.number, 0);
    MS_cont_CommitOrRollback(1);
    struct Case {
        std::int16_t row[4];
        float xmax, ymax;
    };
    const Case cases[] = {
        {{static_cast<std::int16_t>(group.number), 1, 1, 0}, 102, 2},  // member (1, 1) placed
        {{static_cast<std::int16_t>(group.number), -1, 1, 0}, 100, 0},  // negative count
        {{static_cast<std::int16_t>(group.number), 1, 0, 0}, 100, 0},   // third word 0
    };
    for (const Case& c : cases) {
        std::uint16_t words[4];
        for (int k = 0; k < 4; ++k) words[k] = static_cast<std::uint16_t>(c.row[k]);
        MS_elem_WriteDataWords(table, 4, 0, words, 0, st);
        ASSERT_EQ(st, 0);
        const ExtentBox box = extents(2);
        EXPECT_FLOAT_EQ(box.xmax, c.xmax) << c.row[1] << " " << c.row[2];
        EXPECT_FLOAT_EQ(box.ymax, c.ymax);
    }
    // A row beyond the table: the placement point alone.
    const ElementHandle far = storeReals(2002, 1, {-50, 0, 1, 0, 1, wordBits(0, 200)});
    MS_cont_CommitOrRollback(1);
    EXPECT_FLOAT_EQ(extents(2).xmin, -50);
    ASSERT_NE(far.number, 0);
}

}  // namespace
