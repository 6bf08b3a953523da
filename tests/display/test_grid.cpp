// Tests of display/grid: the lattice read from the grid record, its lines
// and their clipping, the markers inside the viewport, and picks snapped to
// the nearest lattice point.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>
#include <vector>

#include "display/grid.h"
#include "display/seg.h"
#include "display/kind.h"
#include "store/grid.h"
#include "tests/display/fixture.h"

namespace {

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// A grid record as the grid command writes it (46 dwords): word A (shown),
// the y list's start (x count + 7), the snap word, word C (1 unbounded),
// the origin, the four bound words, the spacings and the end mark.
std::vector<std::uint32_t> gridPayload(std::vector<float> xs, std::vector<float> ys, float ox = 0, float oy = 0,
                                       std::uint16_t shown = 1, std::uint16_t unbounded = 1,
                                       std::array<std::int16_t, 4> bounds = {0, 0, 0, 0}) {
    std::vector<std::uint32_t> p(46, 0);
    p[0] = shown | static_cast<std::uint32_t>(xs.size() + 7) << 16;
    p[1] = 1u | static_cast<std::uint32_t>(unbounded) << 16;
    p[2] = bits(ox);
    p[3] = bits(oy);
    p[4] = static_cast<std::uint16_t>(bounds[0]) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(bounds[1])) << 16;
    p[5] = static_cast<std::uint16_t>(bounds[2]) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(bounds[3])) << 16;
    std::size_t at = 6;
    for (float v : xs) p[at++] = bits(v);
    for (float v : ys) p[at++] = bits(v);
    return p;
}

class GridTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        DSP_grid_Reset();
        DEFAULTS.grid_size = 1;
        DEFAULTS.grid_type[0] = '+';
        MS_model_Select(mainRow);
        view(0, 0, GW_DEVICE_WIDTH);
    }
    // The root window shows width world units across, centred on (x, y).
    static void view(float x, float y, float width) {
        GW_win_Select(GW_ROOT_WINDOW);
        GW_view_SetTarget(x, y, 0);
        GW_view_SetField(width, width * GW_DEVICE_HEIGHT / GW_DEVICE_WIDTH);
    }
    // The model's grid, written as the grid command writes it.
    static ElementHandle writeGrid(std::vector<float> xs, std::vector<float> ys, float ox = 0, float oy = 0) {
        GridHeader header;
        header.words[0] = 1;  // shown
        header.words[1] = 1;  // snap
        header.words[2] = 1;  // unbounded
        header.words[3] = static_cast<std::int16_t>(xs.size());
        header.words[4] = static_cast<std::int16_t>(ys.size());
        const float origin[2] = {ox, oy};
        xs.resize(40);
        ys.resize(40);
        ElementHandle h;
        Status err = 9;
        MS_grid_Write(0, header, origin, xs.data(), ys.data(), h, err);
        EXPECT_EQ(err, 0);
        return h;
    }
    static std::set<std::pair<float, float>> markers(const ElementHandle& h) {
        std::set<std::pair<float, float>> out;
        for (const auto& p : primitivesOf(h))
            if (p.kind == HeadlessLayer::PrimitiveKind::marker) out.insert({p.points[0].x, p.points[0].y});
        return out;
    }
};

TEST_F(GridTest, LinesLieAtWholePeriodsAndTheSpacingsBeforeThem) {
    // Spacings {10, 20}: period 30; a negative index steps back from the list's end.
    const float list[2] = {10, 20};
    struct Case {
        std::int64_t index;
        double position;
        std::int32_t phase;
    };
    const Case cases[] = {{0, 0, 0}, {1, 10, 1}, {2, 30, 0}, {3, 40, 1}, {-1, -20, 1}, {-2, -30, 0}, {-3, -50, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        double pos = 0;
        std::int32_t phase = -1;
        DSP_grid_LinePosition(2, list, 30, 1, c.index, pos, phase);
        EXPECT_DOUBLE_EQ(pos, c.position);
        EXPECT_EQ(phase, c.phase);
    }
    // The placement's scale multiplies every spacing.
    double pos = 0;
    std::int32_t phase = 0;
    DSP_grid_LinePosition(2, list, 60, 2, -1, pos, phase);
    EXPECT_DOUBLE_EQ(pos, -40);
}

TEST_F(GridTest, AWindowCutsEachDirectionToTheLinesAtOrBeyondItsEdges) {
    // Spacings {10} from the origin, unbounded: a window [3, 27] keeps 10 ... 30.
    const float list[1] = {10};
    double start = -5000000.0 * 10, end = 5000000.0 * 10;
    std::int32_t sp = 0, ep = 0;
    ASSERT_EQ(DSP_grid_ClipRange(1, list, 10, 1, 3, 27, start, end, sp, ep), 1);
    EXPECT_DOUBLE_EQ(start, 10);
    EXPECT_DOUBLE_EQ(end, 30);
    // A lattice wholly before or after the window misses it.
    double s2 = -50, e2 = 0;
    EXPECT_EQ(DSP_grid_ClipRange(1, list, 10, 1, 3, 27, s2, e2, sp, ep), 0);
    double s3 = 27, e3 = 90;
    EXPECT_EQ(DSP_grid_ClipRange(1, list, 10, 1, 3, 27, s3, e3, sp, ep), 0);
    // The walker's range for the same window, both directions.
    struct Range {
        static int record(const GridLattice&, const GridRange& g, void* user) {
            *static_cast<GridRange*>(user) = g;
            return 7;
        }
    };
    GridRange g;
    const double window[4] = {3, 3, 27, 27};
    EXPECT_EQ(DSP_grid_WalkLattice(gridPayload({10}, {10}), 1, window, Range::record, &g), 7);
    EXPECT_DOUBLE_EQ(g.start[0], 10);
    EXPECT_DOUBLE_EQ(g.end[0], 30);
    EXPECT_DOUBLE_EQ(g.start[1], 10);
    EXPECT_DOUBLE_EQ(g.end[1], 30);
}

TEST_F(GridTest, MarkersAreDrawnAtTheLatticePointsInsideTheViewport) {
    // The window shows x 3 .. 27 and y 6 .. 24: the marker at 30 is outside.
    view(15, 15, 24);
    const ElementHandle h = writeGrid({10}, {10});
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 0, h, drawn);
    ASSERT_EQ(drawn, 1);
    const std::set<std::pair<float, float>> want = {{10, 10}, {10, 20}, {20, 10}, {20, 20}};
    EXPECT_EQ(markers(h), want);
    EXPECT_EQ(GRIDSNAP.markerKind, 7) << "grid_type '+'";
    // Over the whole screen (one unit a pixel): every point a multiple of 10.
    view(0, 0, GW_DEVICE_WIDTH);
    DSP_draw_Element(5, 0, h, drawn);
    const auto all = markers(h);
    EXPECT_EQ(all.size(), 103u * 77u);
    for (const auto& m : all) {
        EXPECT_EQ(std::fmod(m.first, 10.0f), 0.0f);
        EXPECT_EQ(std::fmod(m.second, 10.0f), 0.0f);
    }
}

TEST_F(GridTest, TheMarkerKindFollowsTheGridType) {
    const std::pair<char, int> cases[] = {{'*', 8}, {'+', 7}, {'@', 5}, {'O', 0}, {'X', 9}, {'[', 10}, {'S', 3}};
    for (const auto& c : cases) EXPECT_EQ(DSP_grid_MarkerKind(c.first, 3), c.second) << c.first;
}

TEST_F(GridTest, ABoundedLatticeKeepsToItsIndexes) {
    // x lines 0 .. 2 and y lines -1 .. 0 of spacings {20} at the origin (10, 10).
    const std::vector<std::uint32_t> p = gridPayload({20}, {20}, 10, 10, 1, 0, {0, -1, 2, 0});
    GridLattice L;
    ASSERT_TRUE(DSP_grid_ReadLattice(p, L));
    EXPECT_EQ(L.first[0], 0);
    EXPECT_EQ(L.first[1], -1);
    EXPECT_EQ(L.last[0], 2);
    EXPECT_EQ(L.last[1], 0);
    struct Count {
        static int record(const GridLattice&, const GridRange& g, void* user) {
            *static_cast<GridRange*>(user) = g;
            return 1;
        }
    };
    GridRange g;
    ASSERT_EQ(DSP_grid_WalkLattice(p, 0, nullptr, Count::record, &g), 1);
    EXPECT_DOUBLE_EQ(g.start[0], 10);
    EXPECT_DOUBLE_EQ(g.end[0], 50);
    EXPECT_DOUBLE_EQ(g.start[1], -10);
    EXPECT_DOUBLE_EQ(g.end[1], 10);
}

TEST_F(GridTest, RecordsFromDrawingFilesAreReadWithinTheirPayload) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> payload;
        bool sound;
        std::int32_t nx, ny;
    };
    std::vector<float> forty(40, 5.0f);
    std::vector<std::uint32_t> full = gridPayload({5}, std::vector<float>(39, 5.0f));  // no end mark
    std::vector<std::uint32_t> off = gridPayload({10}, {10});
    off[0] &= 0xFFFFu;  // grid word A = 0: the grid is off
    std::vector<std::uint32_t> outside = gridPayload({10}, {10});
    outside[0] = 1u | 200u << 16;  // the y list past the payload
    std::vector<std::uint32_t> before = gridPayload({10}, {10});
    before[0] = 1u | 3u << 16;  // the y list before the spacings
    std::vector<std::uint32_t> nan = gridPayload({10}, {std::nanf("")});
    std::vector<std::uint32_t> negative = gridPayload({-10}, {10});
    std::vector<std::uint32_t> infinite = gridPayload({10}, {INFINITY});
    std::vector<std::uint32_t> short_ = gridPayload({10}, {10});
    short_.resize(7);
    const Case cases[] = {
        {"forty spacings without the end mark", full, true, 1, 39},
        {"twenty and twenty", gridPayload(std::vector<float>(20, 5), std::vector<float>(20, 5)), true, 20, 20},
        {"the grid off", off, false, 0, 0},
        {"a y list past the payload", outside, false, 0, 0},
        {"a y list before the spacings", before, false, 0, 0},
        {"a spacing that is no number", nan, false, 0, 0},
        {"a negative spacing", negative, false, 0, 0},
        {"an infinite spacing", infinite, false, 0, 0},
        {"a payload cut short of its y list", short_, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GridLattice L;
        EXPECT_EQ(DSP_grid_ReadLattice(c.payload, L), c.sound);
        EXPECT_EQ(L.nx, c.sound ? c.nx : L.nx);
        EXPECT_EQ(L.ny, c.sound ? c.ny : L.ny);
        // Nothing the walker would hand a callback, nor a pick.
        struct Any {
            static int record(const GridLattice&, const GridRange&, void*) { return 1; }
        };
        EXPECT_EQ(DSP_grid_WalkLattice(c.payload, 0, nullptr, Any::record, nullptr), c.sound ? 1 : 0);
    }
}

TEST_F(GridTest, APickSnapsToTheNearestLatticePointWithinItsReach) {
    // One unit a pixel: the reach is (1 + grid_size) / 1 = 2 units, plus the
    // tolerance of 1.
    const ElementHandle h = writeGrid({10}, {10});
    struct Case {
        double x, y;
        int hit;
        float sx, sy;
    };
    const Case cases[] = {
        {20, 30, 1, 20, 30},      // on a lattice point
        {22.9, 30, 1, 20, 30},    // 2.9 away
        {20, 27.1, 1, 20, 30},    // the nearer line is 30
        {23.1, 30, 0, 0, 0},      // 3.1 away: one past the tolerance
        {24.9, 25.1, 0, 0, 0},    // between the lines
        {-41, -49, 1, -40, -50},  // below the origin
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        GRIDSNAP = GridSnap{};
        EXPECT_EQ(DSP_grid_PickTest(h, c.x, c.y, 1.0), c.hit);
        if (c.hit) {
            float p[2];
            DSP_grid_GetSnapPoint(p);
            EXPECT_FLOAT_EQ(p[0], c.sx);
            EXPECT_FLOAT_EQ(p[1], c.sy);
            ElementHandle e;
            DSP_grid_GetSnapElement(e);
            EXPECT_EQ(e.number, h.number);
        }
    }
    // Too dense on the screen (spacings of 5 pixels): neither drawn nor snapped.
    const ElementHandle dense = writeGrid({5}, {5});
    EXPECT_EQ(DSP_grid_PickTest(dense, 20, 30, 1.0), 0);
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 0, dense, drawn);
    EXPECT_TRUE(markers(dense).empty());
}

TEST_F(GridTest, ThePickCallbackSnapsAPressNearALatticePoint) {
    // Steps of 40 from (5, 5), one unit a pixel, device (512 + x, 384 - y):
    // the lattice point (45, -35) lies at device (557, 419).
    const ElementHandle h = writeGrid({40}, {40}, 5, 5);
    GW_win_SelectByName(GW_ROOT_NAME);
    GRIDSNAP = GridSnap{};
    EXPECT_EQ(DSP_cb_HitElement(h, 558, 420), 1);
    float p[2];
    DSP_grid_GetSnapPoint(p);
    EXPECT_FLOAT_EQ(p[0], 45);
    EXPECT_FLOAT_EQ(p[1], -35);
    // Halfway between the lattice lines: missed.
    EXPECT_EQ(DSP_cb_HitElement(h, 577, 439), 0);
    // Any other element's picture is the layer's to test.
    const ElementHandle line = storeReals(2, 0, lineXY(0, 0, 10, 0));
    EXPECT_EQ(DSP_cb_HitElement(line, 512, 384), -1);
}

TEST_F(GridTest, ARecordedGridIsDrawnAndAPickOnItSnaps) {
    // As the grid command leaves it: shown, snapping, unbounded, steps of 40.
    const ElementHandle h = writeGrid({40}, {40}, 5, 5);
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, {}, drawn);
    ASSERT_EQ(drawn, 1);
    const auto m = markers(h);
    ASSERT_FALSE(m.empty());
    EXPECT_TRUE(m.count({45, -35}) == 1);
    // The pick goes through the element's pick test.
    EXPECT_EQ(DSP_pick_Element(h, 46, -36.5, 1.0), 1);
    float p[2];
    DSP_grid_GetSnapPoint(p);
    EXPECT_FLOAT_EQ(p[0], 45);
    EXPECT_FLOAT_EQ(p[1], -35);
    // Switched off (word A 0): nothing drawn, never picked.
    GridHeader header;
    float origin[2], xs[40], ys[40];
    Status err = 9;
    ElementHandle g;
    MS_grid_Access(1, g, header, origin, xs, ys, err);
    ASSERT_EQ(err, 0);
    DSP_draw_Element(5, 1, h, drawn);  // erased first, as the command does
    header.words[0] = 0;
    MS_grid_Access(2, g, header, origin, xs, ys, err);
    DSP_draw_Element(5, 0, h, drawn);
    EXPECT_TRUE(markers(h).empty());
    EXPECT_EQ(DSP_pick_Element(h, 45, -35, 1.0), 0);
}

}  // namespace
