// Display by type, extents, and damaged payloads that must neither hang nor
// read past their data.
#include "tests/display/fixture.h"

#include <cmath>
#include <functional>

#include "display/ext.h"
#include "display/kind.h"
#include "display/services.h"
#include "common/le.h"
#include "session/input.h"
#include "store/cont.h"
#include "store/grid.h"
#include "toolkit/loc.h"
#include "toolkit/pick.h"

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

// A member picked inside an instance: the path from the member's own
// segment out through the instance's level and segment names the member,
// the level (INSTANCE) and the instance's placement (PLACEMNT), whose
// matrix the path walk takes.
TEST_F(KindTest, APickedMemberIsReachedThroughItsInstancesPath) {
    ElementHandle group;
    std::int16_t slot = 0;
    Status st = 9;
    MS_elem_CreateNamedContainer(group, slot, st);
    ASSERT_EQ(st, 0);
    const ElementHandle member = storeReals(1, 0, {1, 1});
    MS_cont_CommitOrRollback(1);
    MS_cont_SetOpenSub(0, group);
    const ElementHandle instance = storeReals(2001, 0, {100, 5, 0, 1, 2, wordBits(0, group.number)});
    MS_cont_CommitOrRollback(1);
    drawOne(instance);
    std::int32_t memberKey = 0;
    for (const auto key : Headless().SegmentOrder()) {
        ElementHandle h;
        if (key != elementKey(instance) && DSP_seg_ElementOf(key, h) && h == member) memberKey = key;
    }
    ASSERT_NE(memberKey, 0) << "the member has a segment of its own inside the instance";
    EXPECT_NE(memberKey, elementKey(member)) << "one for this instance, not the member's own";
    std::vector<std::int32_t> path;
    for (std::int32_t at = memberKey; at != 0;) {
        path.push_back(at);
        const auto* seg = Headless().FindSegment(at);
        at = seg ? seg->parent : 0;
    }
    int instances = 0, placements = 0;
    for (const std::int32_t key : path) {
        char name[9];
        DSP_seg_NameOf(key, name);
        const std::string n = name;
        instances += n == PICK_SEGMENT_INSTANCE;
        placements += n == PICK_SEGMENT_PLACEMENT;
        if (n == PICK_SEGMENT_PLACEMENT) {
            EXPECT_EQ(key, elementKey(instance));
        }
    }
    EXPECT_EQ(instances, 1);
    EXPECT_EQ(placements, 1);
    // Turned a quarter turn, scaled 2, moved to (100, 5): row vectors times M.
    float m[16];
    ASSERT_TRUE(DSP_seg_MatrixOf(elementKey(instance), m));
    const float expected[16] = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 1, 0, 100, 5, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-6) << i;
    EXPECT_FALSE(DSP_seg_MatrixOf(memberKey, m)) << "a point carries no placement";
    // The path walk after a pick of the instance: the member, its type, no
    // owning annotation, and the instance's matrix.
    RAWEVT.selectLength = static_cast<std::int32_t>(4 * path.size());
    for (std::size_t i = 0; i < path.size(); ++i) le::put32(RAWEVT.select + 4 * i, static_cast<std::uint32_t>(path[i]));
    LOCEVT.groupFlag = 1;
    LOCEVT.pathLength = static_cast<std::int16_t>(path.size());
    ElementHandle picked, parent;
    std::int16_t type[2] = {}, parentType[2] = {};
    float walked[16];
    UIT_pick_ResolvePath(picked, type, parent, parentType, walked);
    EXPECT_EQ(picked, member);
    EXPECT_EQ(type[0], 1);
    EXPECT_EQ(parent, member);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(walked[i], expected[i], 1e-6) << i;
    UIT_loc_Reset();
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

// A composite with members is drawn from the container its container-table
// row names, under its placement. One whose group is missing (its row beyond
// the table, or naming no element) shows its reference tag instead: two
// closed triangles, one inside the other, round the placement point, with
// the row's two words after the container as numbers when the row exists;
// a pick inside the tag hits it, one well outside misses.
TEST_F(KindTest, CompositeMembersAreDrawnFromTheirTableRow) {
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
    const std::uint16_t row[4] = {group.number, 1, 1, 0};
    MS_elem_WriteDataWords(table, 4, 0, row, 0, st);
    ASSERT_EQ(st, 0);
    const ElementHandle comp = storeReals(2002, 0, {100, 0, 1, 0, 2, wordBits(0, 1)});
    const ElementHandle beyond = storeReals(2002, 1, {-50, 0, 1, 0, 1, wordBits(0, 200)});
    MS_cont_CommitOrRollback(1);
    // Every primitive under the element's segment, placed in the world.
    auto placedUnder = [](std::int32_t top) {
        std::vector<GwPoint> out;
        for (const auto key : Headless().SegmentOrder()) {
            bool under = key == top;
            for (std::int32_t at = key; at != 0 && !under;) {
                const auto* up = Headless().FindSegment(at);
                at = up ? up->parent : 0;
                under = at == top;
            }
            const auto* seg = Headless().FindSegment(key);
            if (!under || !seg) continue;
            for (const auto& pr : seg->primitives)
                for (const auto& pt : pr.points) out.push_back(Headless().PlacedPoint(key, pt));
        }
        return out;
    };
    drawOne(comp);
    const auto drawn = placedUnder(elementKey(comp));
    ASSERT_EQ(drawn.size(), 1u);  // the member point (1, 1), scaled by 2 and moved by 100
    EXPECT_NEAR(drawn[0].x, 102, 1e-4);
    EXPECT_NEAR(drawn[0].y, 2, 1e-4);

    // The two triangles of a tag, nested, closed and round (x, y); how many
    // primitives the tag has.
    auto expectTag = [&](const ElementHandle& h, double x, double y) {
        const auto* seg = Headless().FindSegment(elementKey(h));
        EXPECT_NE(seg, nullptr);
        if (!seg) return std::size_t{0};
        const auto& prims = seg->primitives;
        EXPECT_GE(prims.size(), 2u);
        if (prims.size() < 2) return prims.size();
        double width[2] = {};
        for (int t = 0; t < 2; ++t) {
            const auto& pts = prims[t].points;
            EXPECT_EQ(pts.size(), 4u);
            if (pts.size() != 4) return prims.size();
            EXPECT_FLOAT_EQ(pts[0].x, pts[3].x);
            EXPECT_FLOAT_EQ(pts[0].y, pts[3].y);
            double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
            for (const auto& q : pts) {
                x0 = std::min<double>(x0, q.x);
                x1 = std::max<double>(x1, q.x);
                y0 = std::min<double>(y0, q.y);
                y1 = std::max<double>(y1, q.y);
            }
            EXPECT_LT(x0, x);
            EXPECT_GT(x1, x);
            EXPECT_LT(y0, y);
            EXPECT_GT(y1, y);
            EXPECT_NEAR((x0 + x1) / 2, x, 1e-3);
            width[t] = x1 - x0;
        }
        EXPECT_LT(width[1], width[0]);
        EXPECT_EQ(DSP_pick_Element(h, x, y, 0), 1);
        EXPECT_EQ(DSP_pick_Element(h, x + 3 * width[0], y, 0), 0);
        return prims.size();
    };
    drawOne(beyond);
    EXPECT_EQ(placedUnder(elementKey(beyond)).size(), 8u);  // the tag's points, no member
    EXPECT_EQ(expectTag(beyond, -50, 0), 2u);  // no row: no numbers

    const std::uint16_t missingRow[4] = {4000, 7, 12, 0};
    MS_elem_WriteDataWords(table, 4, 0, missingRow, 0, st);
    ASSERT_EQ(st, 0);
    drawOne(comp);
    EXPECT_GT(expectTag(comp, 100, 0), 2u);  // the strokes of 7 and 12 beside the tag
}

// The placed composite symbols: the cross is two strokes of 0.019 symbol
// units either side of the placement point; every symbol's picture fills
// exactly the extents box the extents give it (turned, scaled and, where the
// symbol follows it, mirrored alike); an unknown subtype leaves no picture.
TEST_F(KindTest, PlacedSymbolsDrawWhereTheirExtentsSay) {
    const ElementHandle cross = storeReals(2002, 3, {10, 5, 1, 0, 100, wordBits(0)});
    MS_cont_CommitOrRollback(1);
    drawOne(cross);
    const auto cp = primitivesOf(cross);
    ASSERT_EQ(cp.size(), 2u);
    const std::int32_t crossKey = elementKey(cross);
    const GwPoint want[2][2] = {{{8.1f, 5}, {11.9f, 5}}, {{10, 3.1f}, {10, 6.9f}}};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(cp[i].points.size(), 2u);
        for (int k = 0; k < 2; ++k) {
            const GwPoint q = Headless().PlacedPoint(crossKey, cp[i].points[k]);
            EXPECT_NEAR(q.x, want[i][k].x, 1e-4) << i << k;
            EXPECT_NEAR(q.y, want[i][k].y, 1e-4) << i << k;
        }
    }

    struct Case {
        const char* name;
        int subtype;
        float cos, sin;
        std::uint16_t mirror;
    };
    // The arc symbol unturned: its chords and the extents' nine points per arc
    // both pass through the circle's four axis points.
    const Case cases[] = {
        {"cross turned and mirrored", 3, 0.6f, 0.8f, 1},
        {"triangle turned", 4, 0.6f, 0.8f, 0},
        {"triangle turned and mirrored", 4, 0.6f, 0.8f, 1},
        {"arc symbol", 2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ElementHandle h = storeReals(2002, c.subtype, {-20, 30, c.cos, c.sin, 50, wordBits(c.mirror)});
        MS_cont_CommitOrRollback(1);
        drawOne(h);
        const auto prims = primitivesOf(h);
        ASSERT_FALSE(prims.empty());
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const auto& pr : prims)
            for (const auto& pt : pr.points) {
                const GwPoint q = Headless().PlacedPoint(elementKey(h), pt);
                x0 = std::min<double>(x0, q.x);
                y0 = std::min<double>(y0, q.y);
                x1 = std::max<double>(x1, q.x);
                y1 = std::max<double>(y1, q.y);
            }
        // The extents of the hidden elements: this one alone.
        setAttr(h, 2, 0);
        const ExtentBox box = extents(0);
        setAttr(h, 2, 1);
        EXPECT_NEAR(x0, box.xmin, 1e-3);
        EXPECT_NEAR(y0, box.ymin, 1e-3);
        EXPECT_NEAR(x1, box.xmax, 1e-3);
        EXPECT_NEAR(y1, box.ymax, 1e-3);
    }

    const ElementHandle unknown = storeReals(2002, 8, {0, 0, 1, 0, 1, wordBits(0)});
    MS_cont_CommitOrRollback(1);
    drawOne(unknown);
    EXPECT_EQ(Headless().FindSegment(elementKey(unknown)), nullptr);
}

}  // namespace

namespace {

// One small figure for each kind of element, drawn alone at a drawing unit of
// 2, and the primitives its picture must hold, worked out by hand. For every
// figure with a picture: the pen is the one the element's colour word names,
// a highlight changes the mark and nothing that is drawn, and an erase leaves
// nothing on the screen.
class FigureTest : public KindTest {
protected:
    using Prim = HeadlessLayer::Primitive;
    using Kind = HeadlessLayer::PrimitiveKind;
    static constexpr float kUnit = 2;
    static constexpr double kChordTolerance = 0.003 * kUnit;  // the screen's chord height, in drawing units
    void SetUp() override {
        KindTest::SetUp();
        MS_model_SetScale(kUnit);
    }
    void TearDown() override {
        DISPLAYSWITCHES.lineWeights = 0;
        KindTest::TearDown();
    }
    // Every primitive on the screen, the segment it lies in beside it.
    static std::vector<std::pair<std::int32_t, Prim>> everything() {
        std::vector<std::pair<std::int32_t, Prim>> out;
        for (const auto key : Headless().SegmentOrder())
            for (const auto& p : Headless().FindSegment(key)->primitives) out.emplace_back(key, p);
        return out;
    }
    static void expectPoints(const Prim& p, const std::vector<GwPoint>& want, double tol = 1e-5) {
        ASSERT_EQ(p.points.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(p.points[i].x, want[i].x, tol) << "point " << i;
            EXPECT_NEAR(p.points[i].y, want[i].y, tol) << "point " << i;
        }
    }
    // A chord-divided arc about (cx, cy) of radius r from angle a0 turning
    // counter-clockwise by sweep: every point on the circle, the angle growing
    // step by step, and no chord further from the circle than the tolerance.
    static void expectArc(const Prim& p, double cx, double cy, double r, double a0, double sweep) {
        ASSERT_GE(p.points.size(), 3u);
        EXPECT_EQ(p.kind, Kind::polyline);
        double turned = 0;
        for (std::size_t i = 0; i < p.points.size(); ++i) {
            const double dx = p.points[i].x - cx, dy = p.points[i].y - cy;
            EXPECT_NEAR(std::hypot(dx, dy), r, 1e-5) << "point " << i;
            if (i == 0) {
                EXPECT_NEAR(std::atan2(dy, dx), a0, 1e-5);
                continue;
            }
            const double px = p.points[i - 1].x - cx, py = p.points[i - 1].y - cy;
            const double step = std::atan2(px * dy - py * dx, px * dx + py * dy);
            EXPECT_GT(step, 0) << "point " << i;
            turned += step;
            // The chord's height over the circle: r (1 - cos(step / 2)).
            EXPECT_LE(r * (1 - std::cos(step / 2)), kChordTolerance) << "chord " << i;
        }
        EXPECT_NEAR(turned, sweep, 1e-4);
    }
};

TEST_F(FigureTest, EachKindDrawsItsFigureInItsPen) {
    // The group for the instance: one line from (0, 0) to (1, 0) in colour 9.
    ElementHandle group, member;
    {
        std::int16_t slot = 0;
        Status st = 9;
        MS_elem_CreateNamedContainer(group, slot, st);
        ASSERT_EQ(st, 0);
        member = storeReals(2, 0, lineXY(0, 0, 1, 0));
        setAttr(member, 5, 9);
        MS_cont_CommitOrRollback(1);
        MS_cont_SetOpenSub(0, group);
    }
    // The grid: one node each way at the origin, shown.
    ElementHandle grid;
    {
        GridHeader header;
        header.words[0] = 1;
        header.words[3] = 1;
        header.words[4] = 1;
        const float origin[2] = {0, 0}, xs[1] = {1}, ys[1] = {1};
        Status st = 9;
        MS_grid_Write(0, header, origin, xs, ys, grid, st);
        ASSERT_EQ(st, 0);
    }
    // A Hermite span from (0, 0) to (2, 0) with end tangents (2, 2) and
    // (2, -2): x = 2t, y = 2t (1 - t), so every point has y = x - x^2 / 2.
    const std::vector<float> parabola = curvePayload({{0, 0, 2, 2, 2, -2, 2, 0}});
    const float quarter = static_cast<float>(M_PI / 2);

    ElementHandle current;  // the figure being checked
    struct Figure {
        const char* name;
        int type, subtype;
        std::vector<float> payload;
        int colour;       // the element's colour word: pen colour - 1
        int font = 0;     // line font
        int weight = 0;   // line-weight class, drawn with line weights on
        std::function<void(const std::vector<Prim>&)> expect;
    };
    const std::vector<Figure> figures = {
        {"point", 1, 0, {0.5f, 0.25f}, 2, 0, 0,
         [&](const std::vector<Prim>& p) {
             ASSERT_EQ(p.size(), 1u);
             EXPECT_EQ(p[0].kind, Kind::marker);
             expectPoints(p[0], {{0.5f, 0.25f}});
         }},
        {"line", 2, 0, lineXY(0, 0, 3, 4), 3, 0, 0,
         [&](const std::vector<Prim>& p) {
             ASSERT_EQ(p.size(), 1u);
             EXPECT_EQ(p[0].kind, Kind::polyline);
             expectPoints(p[0], {{0, 0}, {3, 4}});
         }},
        // Font 3 dashes 0.15 and leaves gaps of 0.15: a length of 3 holds ten
        // repeats exactly, the first dash at the start.
        {"dashed line", 2, 0, lineXY(0, 0, 3, 0), 4, 3, 0,
         [&](const std::vector<Prim>& p) {
             ASSERT_EQ(p.size(), 10u);
             for (int k = 0; k < 10; ++k) {
                 SCOPED_TRACE(k);
                 expectPoints(p[k], {{0.3f * k, 0}, {0.3f * k + 0.15f, 0}});
             }
         }},
        // Class 5 is 0.02 wide at unit 1, 0.04 at unit 2: a band 0.02 either
        // side of the line, with no caps.
        {"weighted line", 2, 0, lineXY(0, 0, 2, 0), 5, 0, 5,
         [&](const std::vector<Prim>& p) {
             ASSERT_EQ(p.size(), 1u);
             EXPECT_EQ(p[0].kind, Kind::polygon);
             expectPoints(p[0], {{0, 0.02f}, {2, 0.02f}, {2, -0.02f}, {0, -0.02f}});
         }},
        {"circle", 3, 0, {1, 1, 0.5f, 0, static_cast<float>(2 * M_PI)}, 6, 0, 0,
         [&](const std::vector<Prim>& p) {
             ASSERT_EQ(p.size(), 1u);
             expectArc(p[0], 1, 1, 0.5, 0, 2 * M_PI);
             EXPECT_NEAR(p[0].points.back().x, 1.5, 1e-5);  // closed at (1.5, 1)
             EXPECT_NEAR(p[0].points.back().y, 1, 1e-5);
         }},
        {"arc", 3, 0, {0, 0, 2, 0, quarter}, 7, 0, 0,
         [&](const std::vector<Prim>& p) {
             ASSERT_EQ(p.size(), 1u);
             expectArc(p[0], 0, 0, 2, 0, M_PI / 2);
             EXPECT_NEAR(p[0].points.back().x, 0, 1e-5);
             EXPECT_NEAR(p[0].points.back().y, 2, 1e-5);
         }},
        // Length pi in font 3: ten repeats of a dash and a gap of equal
        // length, the dashes half the length together, each on the circle.
        {"dashed arc", 3, 0, {0, 0, 2, 0, quarter}, 13, 3, 0,
         [&](const std::vector<Prim>& p) {
             ASSERT_EQ(p.size(), 10u);
             EXPECT_NEAR(p[0].points.front().x, 2, 1e-5);
             EXPECT_NEAR(p[0].points.front().y, 0, 1e-5);
             double dashes = 0;
             for (const auto& d : p) {
                 for (std::size_t i = 0; i < d.points.size(); ++i) {
                     EXPECT_NEAR(std::hypot(d.points[i].x, d.points[i].y), 2, kChordTolerance);
                     if (i > 0)
                         dashes += std::hypot(d.points[i].x - d.points[i - 1].x, d.points[i].y - d.points[i - 1].y);
                 }
             }
             EXPECT_NEAR(dashes, M_PI / 2, 0.01);
         }},
        // In class 5 each chord becomes a band 0.02 either side of it.
        {"weighted arc", 3, 0, {0, 0, 2, 0, quarter}, 14, 0, 5,
         [&](const std::vector<Prim>& p) {
             ASSERT_GE(p.size(), 2u);
             for (const auto& band : p) {
                 EXPECT_EQ(band.kind, Kind::polygon);
                 for (const auto& q : band.points) {
                     EXPECT_GE(std::hypot(q.x, q.y), 2 - 0.02 - kChordTolerance - 1e-5);
                     EXPECT_LE(std::hypot(q.x, q.y), 2 + 0.02 + 1e-5);
                 }
             }
         }},
        {"conic", 15, 0, parabola, 8, 0, 0,
         [&](const std::vector<Prim>& p) {
             ASSERT_EQ(p.size(), 1u);
             ASSERT_GE(p[0].points.size(), 3u);
             EXPECT_NEAR(p[0].points.front().x, 0, 1e-5);
             EXPECT_NEAR(p[0].points.front().y, 0, 1e-5);
             EXPECT_NEAR(p[0].points.back().x, 2, 1e-5);
             EXPECT_NEAR(p[0].points.back().y, 0, 1e-5);
             auto curve = [](double x) { return x - x * x / 2; };
             for (std::size_t i = 0; i < p[0].points.size(); ++i) {
                 const GwPoint q = p[0].points[i];
                 EXPECT_NEAR(q.y, curve(q.x), 1e-5) << "point " << i;
                 if (i == 0) continue;
                 const GwPoint a = p[0].points[i - 1];
                 EXPECT_GT(q.x, a.x) << "point " << i;
                 const double mx = (a.x + q.x) / 2.0, my = (a.y + q.y) / 2.0;
                 EXPECT_LE(std::fabs(curve(mx) - my), kChordTolerance) << "chord " << i;
             }
         }},
        {"polyline", 21, 0, polylinePayload({0, 0, 1, 0, 1, 1}), 10, 0, 0,
         [&](const std::vector<Prim>& p) {
             ASSERT_EQ(p.size(), 1u);
             EXPECT_EQ(p[0].kind, Kind::polyline);
             expectPoints(p[0], {{0, 0}, {1, 0}, {1, 1}});
         }},
        // Placed at (10, 5), turned a quarter turn and doubled: the group's
        // line from (0, 0) to (1, 0) is shown from (10, 5) to (10, 7), in the
        // member's own colour.
        {"group instance", 2001, 0, {10, 5, 0, 1, 2, wordBits(0, group.number)}, 4, 0, 0,
         [&](const std::vector<Prim>& p) {
             EXPECT_TRUE(p.empty());  // the instance's own picture holds no primitive
             // The member's picture lies under the instance's: each instance
             // has one of its own.
             std::int32_t memberKey = 0;
             const std::int32_t top = elementKey(current);
             for (const auto key : Headless().SegmentOrder()) {
                 bool under = false;
                 for (std::int32_t at = key; at != 0 && !under;) {
                     const auto* up = Headless().FindSegment(at);
                     at = up ? up->parent : 0;
                     under = at == top;
                 }
                 const auto* seg = Headless().FindSegment(key);
                 if (under && seg && !seg->primitives.empty()) memberKey = key;
             }
             ASSERT_NE(memberKey, 0);
             const auto* s = Headless().FindSegment(memberKey);
             ASSERT_NE(s, nullptr);
             ASSERT_EQ(s->primitives.size(), 1u);
             const auto& line = s->primitives[0];
             ASSERT_EQ(line.points.size(), 2u);
             const GwPoint a = Headless().PlacedPoint(memberKey, line.points[0]);
             const GwPoint b = Headless().PlacedPoint(memberKey, line.points[1]);
             EXPECT_NEAR(a.x, 10, 1e-5);
             EXPECT_NEAR(a.y, 5, 1e-5);
             EXPECT_NEAR(b.x, 10, 1e-5);
             EXPECT_NEAR(b.y, 7, 1e-5);
             EXPECT_EQ(line.pen, pen(8));
             const auto* colour = Headless().FindSegment(s->parent);
             ASSERT_NE(colour, nullptr);
             EXPECT_EQ(colour->pen, pen(8));
             // A highlight of the instance shows on its members, and goes.
             std::int16_t done = 0;
             DSP_draw_Element(5, 2, current, done);
             EXPECT_EQ(Headless().ShownPen(memberKey, line), pen(COLOURTABLE.highlight));
             DSP_draw_Element(5, 3, current, done);
             EXPECT_EQ(Headless().ShownPen(memberKey, line), pen(8));
         }},
        {"composite outline", 2002, 6, {0, 0, 0, 1, 0, 1, 1, 0, 1}, 11, 0, 0,
         [&](const std::vector<Prim>& p) {
             ASSERT_EQ(p.size(), 1u);
             EXPECT_EQ(p[0].kind, Kind::polyline);
             expectPoints(p[0], {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
         }},
        {"composite line", 2002, 7, lineXY(0, 0, 0, 3), 12, 0, 0,
         [&](const std::vector<Prim>& p) {
             ASSERT_EQ(p.size(), 1u);
             expectPoints(p[0], {{0, 0}, {0, 3}});
         }},
    };
    for (const Figure& f : figures) {
        SCOPED_TRACE(f.name);
        const ElementHandle h = storeReals(f.type, f.subtype, f.payload);
        MS_cont_CommitOrRollback(1);
        setAttr(h, 5, f.colour);
        setAttr(h, 3, f.font);
        setAttr(h, 4, f.weight);
        DISPLAYSWITCHES.lineWeights = f.weight != 0;
        drawOne(h);
        const auto* s = Headless().FindSegment(elementKey(h));
        ASSERT_NE(s, nullptr);
        const std::vector<Prim> drawn = s->primitives;
        current = h;
        f.expect(drawn);
        EXPECT_EQ(colourOf(h), pen(f.colour - 1));
        for (const auto& p : drawn) EXPECT_EQ(p.pen, pen(f.colour - 1));
        // Highlight: the mark and the highlight pen, the picture as it was.
        const auto before = everything();
        std::int16_t done = 0;
        DSP_draw_Element(5, 2, h, done);
        ASSERT_NE(Headless().FindSegment(elementKey(h)), nullptr);
        EXPECT_EQ(Headless().FindSegment(elementKey(h))->mark, 1);
        for (const auto& p : Headless().FindSegment(elementKey(h))->primitives)
            EXPECT_EQ(Headless().ShownPen(elementKey(h), p), pen(COLOURTABLE.highlight));
        auto same = [&] {
            const auto now = everything();
            ASSERT_EQ(now.size(), before.size());
            for (std::size_t i = 0; i < now.size(); ++i) {
                EXPECT_EQ(now[i].first, before[i].first);
                EXPECT_EQ(now[i].second.pen, before[i].second.pen);
                expectPoints(now[i].second, {before[i].second.points.begin(), before[i].second.points.end()}, 0);
            }
        };
        same();
        EXPECT_EQ(colourOf(h), pen(f.colour - 1));
        DSP_draw_Element(5, 3, h, done);
        EXPECT_EQ(Headless().FindSegment(elementKey(h))->mark, 0);
        for (const auto& p : Headless().FindSegment(elementKey(h))->primitives)
            EXPECT_EQ(Headless().ShownPen(elementKey(h), p), pen(f.colour - 1));
        same();
        // Erase: nothing of the figure is left on the screen.
        DSP_draw_Element(5, 1, h, done);
        EXPECT_EQ(Headless().FindSegment(elementKey(h)), nullptr);
        EXPECT_TRUE(everything().empty());
    }
    SCOPED_TRACE("grid");
    drawOne(grid);
    const auto* g = Headless().FindSegment(elementKey(grid));
    ASSERT_NE(g, nullptr);
    // One node each way from the origin: a single marker there; erasing the
    // grid takes it away.
    ASSERT_EQ(g->primitives.size(), 1u);
    EXPECT_EQ(g->primitives[0].kind, Kind::marker);
    expectPoints(g->primitives[0], {{0, 0}});
    std::int16_t done = 0;
    DSP_draw_Element(5, 1, grid, done);
    EXPECT_EQ(Headless().FindSegment(elementKey(grid)), nullptr);
    EXPECT_TRUE(everything().empty());
}

}  // namespace
