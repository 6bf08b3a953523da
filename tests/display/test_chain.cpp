// Tests of display/chain: outlines chained from the current container's
// lines, arcs and curves, the contours they give, and a group instance shown
// with its outlines filled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <vector>

#include "display/chain.h"
#include "display/hatch.h"
#include "store/cont.h"
#include "store/memb.h"
#include "store/scan.h"
#include "tests/display/fixture.h"

namespace {

constexpr float kTwoPi = static_cast<float>(2 * std::numbers::pi);

class ChainTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        DSP_chain_Reset();
        DSP_hatch_Reset();
        MS_model_Select(mainRow);
    }
    void TearDown() override {
        DSP_chain_Free();
        DSP_pbuf_Free();
        DisplayTest::TearDown();
    }
    static ElementHandle line(float x0, float y0, float x1, float y1) { return storeReals(2, 0, lineXY(x0, y0, x1, y1)); }
    // The chains of the current container's lines, arcs and curves.
    static std::vector<std::vector<ElementHandle>> chainsOfContainer() {
        MS_cont_CommitOrRollback(1);
        std::uint16_t saved[8] = {};
        std::uint16_t flag = 0, position = 0;
        MS_scan_GetState(saved, flag, position);
        const std::uint16_t classes[8] = {2, 3, 4, 0, 0, 0, 0, 0};
        MS_scan_PutState(classes, flag, position);
        DSP_chain_Free();
        EXPECT_EQ(DSP_chain_Alloc(100, 100), 1);
        DSP_chain_Collect();
        DSP_chain_Merge();
        auto closed = DSP_chain_ClosedChains();
        MS_scan_PutState(saved, flag, position);
        return closed;
    }
};

// The closed chains as sets of element numbers, in a canonical order.
std::set<std::set<std::uint16_t>> asSets(const std::vector<std::vector<ElementHandle>>& chains) {
    std::set<std::set<std::uint16_t>> out;
    for (const auto& c : chains) {
        std::set<std::uint16_t> s;
        for (const auto& h : c) s.insert(h.number);
        out.insert(s);
    }
    return out;
}

TEST_F(ChainTest, FourLinesInAnyOrderAndDirectionCloseOneOutline) {
    // The square's sides as (from, to) corner numbers, in several orders and
    // directions.
    const float corner[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<std::vector<std::array<int, 2>>> orders = {
        {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
        {{1, 0}, {2, 1}, {3, 2}, {0, 3}},
        {{0, 1}, {2, 3}, {1, 2}, {3, 0}},
        {{2, 3}, {1, 0}, {3, 0}, {1, 2}},
        {{3, 0}, {0, 1}, {3, 2}, {2, 1}},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order[0][0] * 1000 + order[0][1] * 100 + order[1][0] * 10 + order[1][1]);
        MS_model_ResetTable();
        ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
        for (const auto& side : order)
            line(corner[side[0]][0], corner[side[0]][1], corner[side[1]][0], corner[side[1]][1]);
        const auto chains = chainsOfContainer();
        ASSERT_EQ(chains.size(), 1u);
        EXPECT_EQ(chains[0].size(), 4u);
    }
}

TEST_F(ChainTest, WhatClosesAndWhatDoesNot) {
    struct Case {
        const char* what;
        std::vector<std::vector<float>> lines;  // x0, y0, x1, y1
        std::vector<std::vector<float>> arcs;   // cx, cy, r, a0, a1
        std::vector<std::size_t> chains;        // segments of each closed chain
    };
    const Case cases[] = {
        {"a full circle alone", {}, {{0, 0, 5, 0, kTwoPi}}, {1}},
        {"three lines of an open U", {{0, 10, 0, 0}, {0, 0, 10, 0}, {10, 0, 10, 10}}, {}, {}},
        {"two squares, one inside the other",
         {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0},
          {3, 3, 7, 3}, {7, 3, 7, 7}, {7, 7, 3, 7}, {3, 7, 3, 3}},
         {},
         {4, 4}},
        {"a half circle closed by its chord", {{-5, 0, 5, 0}}, {{0, 0, 5, 0, static_cast<float>(std::numbers::pi)}}, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MS_model_ResetTable();
        ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
        for (const auto& l : c.lines) line(l[0], l[1], l[2], l[3]);
        for (const auto& a : c.arcs) storeReals(3, 0, a);
        std::vector<std::size_t> got;
        for (const auto& chain : chainsOfContainer()) got.push_back(chain.size());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.chains);
    }
    // A line of no length is no outline, though its ends meet.
    DSP_chain_Free();
    ASSERT_EQ(DSP_chain_Alloc(10, 10), 1);
    const float p[2] = {3, 4};
    EXPECT_EQ(DSP_chain_AddSegment({1, 99}, 1, p, p), 1);
    DSP_chain_Merge();
    EXPECT_TRUE(DSP_chain_ClosedChains().empty());
}

TEST_F(ChainTest, ALineThatADimensionNamesFirstIsLeftOut) {
    line(0, 0, 10, 0);
    line(10, 0, 10, 10);
    line(10, 10, 0, 10);
    const ElementHandle dimensioned = line(0, 10, 0, 0);
    const ElementHandle dimension = storeReals(3015, 1, {});
    const ElementHandle members[2] = {dimensioned, ElementHandle{}};
    Status st = 9;
    MS_memb_SetMembers(dimension, 1, 0, members, st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(chainsOfContainer().empty());
}

TEST_F(ChainTest, EveryOrderOfAShuffledTableGivesTheSameOutlines) {
    // Twenty squares side by side, each side given in either direction, the
    // sides shuffled: the same twenty outlines every time.
    struct Side {
        std::uint16_t number;
        float a[2], b[2];
    };
    std::vector<Side> sides;
    std::uint16_t n = 1;
    for (int k = 0; k < 20; ++k) {
        const float x = 20.0f * static_cast<float>(k), c[4][2] = {{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}};
        for (int i = 0; i < 4; ++i) sides.push_back({n++, {c[i][0], c[i][1]}, {c[(i + 1) % 4][0], c[(i + 1) % 4][1]}});
    }
    std::set<std::set<std::uint16_t>> first;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::shuffle(sides.begin(), sides.end(), rng);
        DSP_chain_Free();
        ASSERT_EQ(DSP_chain_Alloc(100, 100), 1);
        for (const auto& s : sides) {
            const bool flip = rng() % 2 == 1;
            ASSERT_EQ(DSP_chain_AddSegment({1, s.number}, 1, flip ? s.b : s.a, flip ? s.a : s.b), 1);
        }
        DSP_chain_Merge();
        const auto got = asSets(DSP_chain_ClosedChains());
        EXPECT_EQ(got.size(), 20u);
        if (seed == 1) first = got;
        EXPECT_EQ(got, first);
    }
}

namespace {
// A chain's segments as {element number, direction}, and its two ends.
struct Shape {
    std::vector<std::pair<std::uint16_t, int>> segments;
    float start[2], end[2];
};
Shape shapeOf(std::int32_t id) {
    const ChainNode& c = CHAINSTATE.chains[static_cast<std::size_t>(id)];
    Shape out{{}, {c.start[0], c.start[1]}, {c.end[0], c.end[1]}};
    for (std::int32_t k : c.segments) {
        const ChainSegment& g = CHAINSTATE.segments[static_cast<std::size_t>(k)];
        out.segments.push_back({g.element.number, g.d});
    }
    return out;
}
bool add(std::uint16_t n, float ax, float ay, float bx, float by) {
    const float a[2] = {ax, ay}, b[2] = {bx, by};
    return DSP_chain_AddSegment({1, n}, 1, a, b) == 1;
}
}  // namespace

TEST_F(ChainTest, ASegmentTriesTheChainsEndsInTurnAndTheNewestChainFirst) {
    ASSERT_EQ(DSP_chain_Alloc(10, 10), 1);
    // 1 from (0, 0) to (10, 0); 2's start meets the chain's start: turned and
    // put before; 3's end meets the chain's end: turned and put after.
    ASSERT_TRUE(add(1, 0, 0, 10, 0));
    ASSERT_TRUE(add(2, 0, 0, 0, 10));
    ASSERT_TRUE(add(3, 10, 10, 10, 0));
    ASSERT_EQ(CHAINSTATE.chains.size(), 1u);
    Shape c = shapeOf(0);
    EXPECT_EQ(c.segments, (std::vector<std::pair<std::uint16_t, int>>{{2, 1}, {1, 0}, {3, 1}}));
    EXPECT_EQ(c.start[0], 0);
    EXPECT_EQ(c.start[1], 10);
    EXPECT_EQ(c.end[0], 10);
    EXPECT_EQ(c.end[1], 10);
    // 4's end meets the chain's start, its start the chain's end: the first
    // try that takes it is the end at the start (put before, as it runs); the
    // chain closes.
    ASSERT_TRUE(add(4, 10, 10, 0, 10));
    c = shapeOf(0);
    EXPECT_EQ(c.segments.front(), (std::pair<std::uint16_t, int>{4, 0}));
    EXPECT_EQ(CHAINSTATE.chains[0].closed, 1);

    // Two open chains, 5 ending at (110, 0) and 6 (newer) starting at (120, 0):
    // 7 from (110, 0) to (120, 0) is taken by the newer one (its end at 6's
    // start), and the merge pass joins the two: 6, the first in the open
    // list, starts where the older one ends, and the older takes it in.
    DSP_chain_Free();
    ASSERT_EQ(DSP_chain_Alloc(10, 10), 1);
    ASSERT_TRUE(add(5, 100, 0, 110, 0));
    ASSERT_TRUE(add(6, 120, 0, 130, 0));
    ASSERT_TRUE(add(7, 110, 0, 120, 0));
    ASSERT_EQ(CHAINSTATE.chains.size(), 2u);
    EXPECT_EQ(CHAINSTATE.chains[1].live, 0) << "the newer node went back to the pool";
    c = shapeOf(0);
    EXPECT_EQ(c.segments, (std::vector<std::pair<std::uint16_t, int>>{{5, 0}, {7, 0}, {6, 0}}));
    EXPECT_EQ(c.start[0], 100);
    EXPECT_EQ(c.end[0], 130);
}

TEST_F(ChainTest, TheMergePassTurnsTheChainsAsTheirEndsMeet) {
    // Two single-line chains whose ends lie 0.005 apart at x = 10: too far
    // to meet while chaining, near enough when the contours are made, whose
    // merge pass joins them. The first (newer) chain is 2, the later 1.
    struct Case {
        const char* how;
        float first[4], later[4];  // a, b
        std::vector<std::pair<std::uint16_t, int>> segments;
    };
    const Case cases[] = {
        // start at start: the later chain turned, then the first after it.
        {"start at start", {10.005f, 0, 20, 0}, {10, 0, 0, 0}, {{1, 1}, {2, 0}}},
        // end at start: both turned.
        {"end at start", {20, 0, 10.005f, 0}, {10, 0, 0, 0}, {{1, 1}, {2, 1}}},
        // start at end: as they are.
        {"start at end", {10.005f, 0, 20, 0}, {0, 0, 10, 0}, {{1, 0}, {2, 0}}},
        // end at end: the first turned.
        {"end at end", {20, 0, 10.005f, 0}, {0, 0, 10, 0}, {{1, 0}, {2, 1}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        DSP_chain_Free();
        ASSERT_EQ(DSP_chain_Alloc(10, 10), 1);
        ASSERT_TRUE(add(1, k.later[0], k.later[1], k.later[2], k.later[3]));
        ASSERT_TRUE(add(2, k.first[0], k.first[1], k.first[2], k.first[3]));
        ASSERT_EQ(CHAINSTATE.chains[1].live, 1) << "not joined while chaining";
        EXPECT_EQ(DSP_chain_Contours(), 0) << "the joined chain is open: no contour";
        ASSERT_EQ(CHAINSTATE.chains[1].live, 0);
        const Shape c = shapeOf(0);
        EXPECT_EQ(c.segments, k.segments);
        EXPECT_EQ(c.start[0], 0);
        EXPECT_EQ(c.end[0], 20);
    }
}

TEST_F(ChainTest, ContoursFollowEachSegmentInItsDirection) {
    // A square given clockwise and counter-clockwise mixed: one contour of
    // its four corners, closed.
    line(0, 0, 10, 0);
    line(10, 10, 10, 0);
    line(10, 10, 0, 10);
    line(0, 0, 0, 10);
    MS_cont_CommitOrRollback(1);
    std::uint16_t saved[8] = {};
    std::uint16_t flag = 0, position = 0;
    MS_scan_GetState(saved, flag, position);
    const std::uint16_t classes[8] = {2, 3, 4, 0, 0, 0, 0, 0};
    MS_scan_PutState(classes, flag, position);
    ASSERT_EQ(DSP_chain_Alloc(10, 10), 1);
    EXPECT_EQ(DSP_chain_Collect(), 4);
    EXPECT_EQ(DSP_chain_Contours(), 5);
    MS_scan_PutState(saved, flag, position);
    const auto& pts = POINTBUFFER.points;
    ASSERT_EQ(POINTBUFFER.contours.size(), 6u);
    EXPECT_EQ(POINTBUFFER.contours[0], 5);
    // Each step runs along one side: consecutive corners differ in one coordinate.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const bool alongX = std::fabs(pts[i].y - pts[i + 1].y) < 1e-3, alongY = std::fabs(pts[i].x - pts[i + 1].x) < 1e-3;
        EXPECT_NE(alongX, alongY) << i;
        EXPECT_NEAR(std::hypot(pts[i].x - pts[i + 1].x, pts[i].y - pts[i + 1].y), 10, 1e-3);
    }
    EXPECT_NEAR(pts.front().x, pts.back().x, 1e-4);
    EXPECT_NEAR(pts.front().y, pts.back().y, 1e-4);
}

TEST_F(ChainTest, AnInstanceInLineFontOneShowsItsOutlinesFilled) {
    // A group of a frame (a rectangle with a rectangular hole) placed at
    // (100, 0): its faces fill the frame, under the group's lines.
    GW_win_Select(GW_ROOT_WINDOW);
    GW_view_SetTarget(0, 0, 0);
    GW_view_SetField(GW_DEVICE_WIDTH, GW_DEVICE_HEIGHT);
    DISPLAYSWITCHES.fills = 1;
    ElementHandle group;
    std::int16_t slot = 0;
    Status st = 9;
    MS_elem_CreateNamedContainer(group, slot, st);
    ASSERT_EQ(st, 0);
    line(0, 0, 60, 0);
    line(60, 0, 60, 40);
    line(60, 40, 0, 40);
    line(0, 40, 0, 0);
    line(10, 10, 50, 10);
    line(50, 10, 50, 30);
    line(50, 30, 10, 30);
    line(10, 30, 10, 10);
    MS_cont_CommitOrRollback(1);
    MS_cont_SetOpenSub(0, group);
    const ElementHandle instance = storeReals(2001, 0, {100, 0, 1, 0, 1, wordBits(0, group.number)});
    MS_cont_CommitOrRollback(1);
    setAttr(instance, 3, 1);
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 0, instance, drawn);
    // Rows of the span fill (two pieces through the hole), in the instance's
    // own coordinates; then the group's eight lines.
    std::vector<HeadlessLayer::Primitive> rows;
    int lines = 0;
    for (const auto key : Headless().SegmentOrder())
        for (const auto& p : Headless().FindSegment(key)->primitives) {
            if (p.kind != HeadlessLayer::PrimitiveKind::polyline || p.points.size() != 2) continue;
            if (p.points[0].y == p.points[1].y && std::fmod(p.points[0].y + 0.5f, 1.0f) == 0) rows.push_back(p);
            else ++lines;
        }
    ASSERT_EQ(rows.size(), 40u - 20u + 2 * 20u);
    for (const auto& r : rows) {
        const float lo = std::min(r.points[0].x, r.points[1].x), hi = std::max(r.points[0].x, r.points[1].x);
        const float y = r.points[0].y;
        EXPECT_TRUE(lo >= -0.01f && hi <= 60.01f) << y;
        if (y > 10 && y < 30) {
            EXPECT_TRUE(hi <= 10.01f || lo >= 49.99f) << "in the hole at " << y;
        }
    }
    EXPECT_GE(lines, 8);
    // Line font 0: the outlines are not filled.
    setAttr(instance, 3, 0);
    DSP_draw_Element(5, 0, instance, drawn);
    int rowsNow = 0;
    for (const auto key : Headless().SegmentOrder())
        for (const auto& p : Headless().FindSegment(key)->primitives)
            if (p.kind == HeadlessLayer::PrimitiveKind::polyline && p.points.size() == 2 &&
                p.points[0].y == p.points[1].y && std::fmod(p.points[0].y + 0.5f, 1.0f) == 0)
                ++rowsNow;
    EXPECT_EQ(rowsNow, 0);
}

}  // namespace
