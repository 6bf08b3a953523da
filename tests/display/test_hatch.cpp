// Tests of display/hatch: patterns prepared from the model's hatch pattern
// elements and hatch lines laid over loops, on a recording output in device
// units (an identity frame).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "display/hatch.h"
#include "display/prim.h"
#include "store/hatch.h"
#include "store/size.h"
#include "tests/display/fixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct Segment {
    double x0, y0, x1, y1;
};
std::vector<Segment>& recorded() {
    static std::vector<Segment> s;
    return s;
}
void record(double x0, double y0, double x1, double y1) { recorded().push_back({x0, y0, x1, y1}); }

// Loops as the point buffer gives them: counts (later ones negative) and
// point indices, each loop closed by its first point again.
struct Shape {
    std::vector<DspPoint> points;
    std::vector<std::int32_t> loops;
    void add(const std::vector<std::array<float, 2>>& corners) {
        const auto first = static_cast<std::int32_t>(points.size());
        for (const auto& c : corners) points.push_back({c[0], c[1], 0});
        loops.push_back(static_cast<std::int32_t>(corners.size() + 1) * (loops.empty() ? 1 : -1));
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(corners.size()); ++i) loops.push_back(first + i);
        loops.push_back(first);
    }
};
Shape square(float x0, float y0, float x1, float y1) {
    Shape s;
    s.add({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    return s;
}

HatchFamily solid(double angle, double spacing, double offset = 0) {
    HatchFamily f;
    f.angle = static_cast<float>(angle);
    f.spacing = static_cast<float>(spacing);
    f.offset = static_cast<float>(offset);
    return f;
}
HatchFamily dashed(double angle, double spacing, double start, double shift, std::vector<double> dashes, int index = 0) {
    HatchFamily f = solid(angle, spacing);
    f.start = static_cast<float>(start);
    f.shift = static_cast<float>(shift);
    double period = 0;
    for (std::size_t i = 0; i < dashes.size(); ++i) {
        f.dashes.push_back({dashes[i], 0, static_cast<std::uint8_t>(i % 2 == 0)});
        period += dashes[i];
    }
    f.period = static_cast<float>(period);
    f.dashCount = static_cast<std::int32_t>(dashes.size());
    f.index = index;
    return f;
}

// A hand-written pattern element: 4 header dwords (kind, name, 0, the
// parameter section {4n + 1, n}), 4 dwords per parameter, the family
// section {dwords, families}, then {length, kind} and the reals per family.
struct Param {
    std::uint16_t role;
    float value;
};
std::vector<std::uint32_t> patternDef(int kind, const std::vector<Param>& params,
                                      const std::vector<std::pair<int, std::vector<float>>>& families) {
    std::vector<std::uint32_t> d = {static_cast<std::uint32_t>(kind) | 0x20200000u, 0x20202020u, 0,
                                    static_cast<std::uint32_t>(4 * params.size() + 1) |
                                        static_cast<std::uint32_t>(params.size()) << 16};
    for (const auto& p : params) {
        d.push_back(4u | static_cast<std::uint32_t>(p.role) << 16);
        d.push_back(std::bit_cast<std::uint32_t>(p.value));
        d.push_back(0x20202020u);
        d.push_back(0x20202020u);
    }
    std::size_t dwords = 1;
    for (const auto& f : families) dwords += 1 + f.second.size();
    d.push_back(static_cast<std::uint32_t>(dwords) | static_cast<std::uint32_t>(families.size()) << 16);
    for (const auto& f : families) {
        d.push_back(static_cast<std::uint32_t>(1 + f.second.size()) | static_cast<std::uint32_t>(f.first) << 16);
        for (float r : f.second) d.push_back(std::bit_cast<std::uint32_t>(r));
    }
    return d;
}

class HatchTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        DSP_hatch_Reset();
        DeviceFrame f;
        f.clip[0] = f.clip[1] = -1000;
        f.clip[2] = f.clip[3] = 1000;
        f.perInch = 100;
        f.valid = 1;
        DSP_hatch_SetFrame(f);
        HATCHSTATE.sink = record;
        recorded().clear();
    }
    void TearDown() override {
        DSP_hatch_Reset();
        DisplayTest::TearDown();
    }
    // A prepared pattern in slot p (a number no model pattern takes).
    static void prepared(int p, std::vector<HatchFamily> families) {
        DSP_hatch_BuildPattern(-1);  // empties the slots for this model
        HATCHSTATE.slots[p] = std::move(families);
        HATCHSTATE.held[p] = 1;
    }
    static int hatch(const Shape& s, int p, double ox = 0, double oy = 0, double rotation = 0, double sx = 1,
                     double sy = 1, std::int16_t type = 0) {
        PrimitiveRecord r;
        r.type = type;
        return DSP_hatch_Fill(r, p, 0, ox, oy, rotation, sx, sy, static_cast<std::int32_t>(s.points.size()),
                              s.points.data(), static_cast<std::int32_t>(s.loops.size()), s.loops.data());
    }
    // Stores built-in pattern `kind` and registers it under key.
    static void storePattern(int kind, int key) {
        ElementHandle h;
        Status err = 9;
        MS_hatch_StoreBuiltinPattern(kind, h, err);
        ASSERT_EQ(err, 0);
        MS_hatch_RegisterPattern(static_cast<std::int16_t>(key), h, err);
        ASSERT_EQ(err, 0);
    }
    static void storeDefinition(const std::vector<std::uint32_t>& def, int key) {
        ElementHandle h;
        ASSERT_EQ(MS_elem_StoreTableElement(kPatternElement, def.data(), static_cast<int>(def.size()), h), 0);
        Status err = 9;
        MS_hatch_RegisterPattern(static_cast<std::int16_t>(key), h, err);
        ASSERT_EQ(err, 0);
    }
};

std::vector<double> rowsOf(const std::vector<Segment>& s) {
    std::vector<double> y;
    for (const auto& g : s) y.push_back(g.y0);
    std::sort(y.begin(), y.end());
    y.erase(std::unique(y.begin(), y.end()), y.end());
    return y;
}

TEST_F(HatchTest, ASolidFamilyCutsTheLoopsLineByLine) {
    // Lines at 0, 2, 4, 6, 8 (an edge's upper end is excluded, so the top
    // edge at 10 gives no crossing; horizontal edges never cross).
    prepared(50, {solid(0, 2)});
    ASSERT_EQ(hatch(square(0, 0, 10, 10), 50), 1);
    EXPECT_EQ(rowsOf(recorded()), (std::vector<double>{0, 2, 4, 6, 8}));
    for (const auto& g : recorded()) {
        EXPECT_DOUBLE_EQ(g.x0, 0);
        EXPECT_DOUBLE_EQ(g.x1, 10);
    }
    // A square hole: the lines through it give two segments each.
    recorded().clear();
    Shape holed = square(0, 0, 10, 10);
    holed.add({{3, 3}, {7, 3}, {7, 7}, {3, 7}});
    ASSERT_EQ(hatch(holed, 50), 1);
    int through = 0;
    for (double y : {0.0, 2.0, 4.0, 6.0, 8.0}) {
        std::vector<Segment> row;
        for (const auto& g : recorded())
            if (g.y0 == y) row.push_back(g);
        SCOPED_TRACE(y);
        if (y >= 3 && y < 7) {
            ++through;
            ASSERT_EQ(row.size(), 2u);
            EXPECT_DOUBLE_EQ(std::min(row[0].x1, row[1].x1), 3);
            EXPECT_DOUBLE_EQ(std::max(row[0].x0, row[1].x0), 7);
        } else {
            EXPECT_EQ(row.size(), 1u);
        }
    }
    EXPECT_EQ(through, 2);
}

TEST_F(HatchTest, TheOriginPlacesTheLinesAndTheFamilyOffsetIsKept) {
    prepared(50, {solid(0, 4, 1)});
    ASSERT_EQ(hatch(square(0, 0, 10, 10), 50, 0, 0.5), 1);
    // y = 0.5 + 4k from the bottom up: the family's offset moves no line.
    EXPECT_EQ(rowsOf(recorded()), (std::vector<double>{0.5, 4.5, 8.5}));
    // A pattern element whose family has the offset 3 and the spacing 5, at
    // a first scale of 2: the offset is kept as it is, the spacing scaled to
    // 10, and the lines of an area fill with its origin at y 0.5 stand at
    // 0.5, 10.5 and 20.5.
    storeDefinition(patternDef(32, {{0x81, 2}}, {{1, {0, 0, 1, 3, 5}}}), 32);
    recorded().clear();
    ASSERT_EQ(hatch(square(0, 0, 30, 30), 32, 0, 0.5, 0, 1, 1, etype::areaFill), 1);
    ASSERT_EQ(HATCHSTATE.slots[32].size(), 1u);
    EXPECT_FLOAT_EQ(HATCHSTATE.slots[32][0].offset, 3);
    EXPECT_FLOAT_EQ(HATCHSTATE.slots[32][0].spacing, 10);
    EXPECT_EQ(rowsOf(recorded()), (std::vector<double>{0.5, 10.5, 20.5}));
    for (const auto& g : recorded()) {
        EXPECT_DOUBLE_EQ(std::min(g.x0, g.x1), 0);
        EXPECT_DOUBLE_EQ(std::max(g.x0, g.x1), 30);
    }
}

TEST_F(HatchTest, DashesFollowTheirPhaseAndShiftFromLineToLine) {
    // Dash 3, gap 1; line k starts its dashes at start + (k mod 2) shift.
    prepared(50, {dashed(0, 2, 0, 1, {3, 1})});
    ASSERT_EQ(hatch(square(0, 0, 10, 3), 50), 1);
    std::vector<std::array<double, 3>> got;
    for (const auto& g : recorded()) got.push_back({g.y0, g.x0, g.x1});
    std::sort(got.begin(), got.end());
    const std::vector<std::array<double, 3>> want = {
        {0, 0, 3}, {0, 4, 7}, {0, 8, 10},  // k = 0 from 0
        {2, 1, 4}, {2, 5, 8}, {2, 9, 10},  // k = 1 from 1
    };
    EXPECT_EQ(got, want);
}

TEST_F(HatchTest, ADashCutByAHoleGoesOnPastIt) {
    Shape s = square(0, 0, 10, 1);
    s.add({{4, -1}, {5, -1}, {5, 2}, {4, 2}});
    prepared(50, {dashed(0, 4, 0, 0, {6, 4})});
    ASSERT_EQ(hatch(s, 50), 1);
    std::vector<std::array<double, 2>> got;
    for (const auto& g : recorded()) got.push_back({g.x0, g.x1});
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::array<double, 2>>{{0, 4}, {5, 6}}));
}

TEST_F(HatchTest, TheHerringbonePhaseKeepsTheSignOfTheLineNumber) {
    // Lines k = -2 and -1 at y 0 and 2 (origin y 4): even families start at
    // start + (k mod 4) shift with a negative remainder, odd ones at (k + 1) mod 4.
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        recorded().clear();
        prepared(kHatchPatternHerringbone, {dashed(0, 2, 0, 1, {3, 3}, index)});
        ASSERT_EQ(hatch(square(0, 0, 10, 3), kHatchPatternHerringbone, 0, 4), 1);
        std::vector<std::array<double, 3>> got;
        for (const auto& g : recorded()) got.push_back({g.y0, g.x0, g.x1});
        std::sort(got.begin(), got.end());
        const std::vector<std::array<double, 3>> even = {{0, 0, 1}, {0, 4, 7}, {2, 0, 2}, {2, 5, 8}};
        const std::vector<std::array<double, 3>> odd = {{0, 0, 2}, {0, 5, 8}, {2, 0, 3}, {2, 6, 9}};
        EXPECT_EQ(got, index == 0 ? even : odd);
    }
}

TEST_F(HatchTest, AFamilyAtFortyFiveDegreesRunsAlongTheDiagonal) {
    prepared(50, {solid(kPi / 4, 5 / std::sqrt(2.0))});
    ASSERT_EQ(hatch(square(0, 0, 10, 10), 50), 1);
    bool diagonal = false;
    for (const auto& g : recorded()) {
        const double dx = g.x1 - g.x0, dy = g.y1 - g.y0;
        EXPECT_NEAR(std::atan2(dy, dx), kPi / 4, 0.02);
        if (std::hypot(g.x0, g.y0) < 1.5 && std::hypot(g.x1 - 10, g.y1 - 10) < 1.5) diagonal = true;
    }
    EXPECT_TRUE(diagonal) << "the line through the origin crosses the square corner to corner";
    // The rotation argument turns the family: 45 + 45 degrees is vertical.
    recorded().clear();
    ASSERT_EQ(hatch(square(0, 0, 10, 10), 50, 0, 0, kPi / 4), 1);
    for (const auto& g : recorded()) EXPECT_NEAR(g.x0, g.x1, 1e-5);  // the family angle is a 32-bit real
}

TEST_F(HatchTest, ZoomedFarInTheLinesStayExactInsideTheClipBox) {
    // Points far outside a small clip box (1e12 device units) no longer
    // overflow on their way to whole units.
    DeviceFrame f = HATCHSTATE.frame;
    f.clip[0] = f.clip[1] = -100;
    f.clip[2] = f.clip[3] = 100;
    DSP_hatch_SetFrame(f);
    prepared(50, {solid(0, 10)});
    ASSERT_EQ(hatch(square(-1e12f, -1e12f, 1e12f, 1e12f), 50), 1);
    const std::vector<double> rows = rowsOf(recorded());
    EXPECT_TRUE(std::find(rows.begin(), rows.end(), 0.0) != rows.end());
    for (const auto& g : recorded()) {
        ASSERT_TRUE(std::isfinite(g.x0) && std::isfinite(g.x1));
        EXPECT_LE(g.x0, -100);
        EXPECT_GE(g.x1, 100);
        EXPECT_EQ(std::fmod(g.y0, 10.0), 0.0);
    }
    EXPECT_LT(recorded().size(), 1000u);
}

TEST_F(HatchTest, HostileFamiliesAndScalesDrawNothing) {
    struct Case {
        const char* what;
        HatchFamily family;
        double sx, sy;
        int drawn;
    };
    HatchFamily nan = solid(0, 2);
    nan.usable = 0;  // as prepared from a spacing that is no number
    HatchFamily zeroDashes = dashed(0, 2, 0, 0, {0, 0});
    zeroDashes.usable = 0;
    const Case cases[] = {
        {"a family with a value that is no number", nan, 1, 1, 0},
        {"a scale of 0", solid(0, 2), 0, 1, 0},
        {"the other scale 0", solid(0, 2), 1, 0, 0},
        {"a scale that is no number", solid(0, 2), std::nan(""), 1, 0},
        {"dashes summing to nothing", zeroDashes, 1, 1, 0},
        {"a sound family", solid(0, 2), 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prepared(50, {c.family});
        EXPECT_EQ(hatch(square(0, 0, 10, 10), 50, 0, 0, 0, c.sx, c.sy), c.drawn);
    }
    EXPECT_EQ(hatch(square(0, 0, 10, 10), 102), 0) << "pattern number 102";
    int kind = 4;
    EXPECT_EQ(DSP_hatch_BuiltinPattern(kind), 0) << "shading kind 4";
}

TEST_F(HatchTest, PatternsAreReadBoundedByTheirElement) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> def;
        bool usable;
        std::size_t families;
    };
    std::vector<std::uint32_t> many = patternDef(30, {{0x80, 0}}, {{1, {0, 0, 1, 0, 2}}});
    many[3] = 0xFFFFFFFFu;  // parameter counts far past the element
    std::vector<std::uint32_t> longFamily = patternDef(30, {}, {{2, {0, 0, 1, 0, 0, 2, 0, 1, 1}}});
    longFamily[5] = 0x0002FFFFu;  // a family length past the element
    std::vector<std::uint32_t> cut = patternDef(30, {}, {{2, {0, 0, 1, 0, 0, 2, 0, 1, 1}}});
    cut.resize(cut.size() - 3);   // the family section says more than there is
    std::vector<std::uint32_t> nan = patternDef(30, {}, {{1, {0, 0, 1, 0, std::nanf("")}}});
    std::vector<std::uint32_t> negative = patternDef(30, {}, {{1, {0, 0, 1, 0, -2}}});
    std::vector<std::uint32_t> zeroDash = patternDef(30, {}, {{2, {0, 0, 1, 0, 0, 2, 0, 0, 0}}});
    const Case cases[] = {
        {"parameter counts past the end", many, false, 0},
        {"a family longer than the element", longFamily, false, 0},
        {"a family section cut short", cut, false, 0},
        {"a spacing that is no number", nan, false, 1},
        {"a negative spacing counts by its size", negative, true, 1},
        {"dashes summing to 0", zeroDash, false, 1},
        {"too short to hold a section", {1, 2, 3}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<HatchFamily> f;
        EXPECT_EQ(DSP_hatch_ReadPattern(30, c.def, f), c.usable);
        EXPECT_EQ(f.size(), c.families);
    }
    std::vector<HatchFamily> f;
    ASSERT_TRUE(DSP_hatch_ReadPattern(30, negative, f));
    EXPECT_FLOAT_EQ(f[0].spacing, 2);
}

TEST_F(HatchTest, TheBuiltInPatternsArePreparedAsTheirFamilies) {
    for (int kind = 1; kind <= kBuiltinPatterns; ++kind) storePattern(kind, kind);
    const int families[kBuiltinPatterns] = {1, 2, 2, 1, 2, 8, 3, 2, 2, 4, 2, 3, 3, 4, 1, 2, 1};
    for (int kind = 1; kind <= kBuiltinPatterns; ++kind) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(DSP_hatch_BuildPattern(kind), 1);
        EXPECT_EQ(HATCHSTATE.slots[kind].size(), static_cast<std::size_t>(families[kind - 1]));
    }
    auto deg = [](double a) { return a * 180 / kPi; };
    const auto& hatch = HATCHSTATE.slots[1];
    EXPECT_NEAR(deg(hatch[0].angle), 45, 1e-4);
    EXPECT_FLOAT_EQ(hatch[0].spacing, 3.175f);
    const auto& grid = HATCHSTATE.slots[2];
    EXPECT_NEAR(deg(grid[0].angle), 45, 1e-4);
    EXPECT_NEAR(deg(grid[1].angle), 135, 1e-4);
    // DASHES: dash 3.81 and gap 2.286 from -1.905, 3.048 of shift, 3.175 apart.
    const auto& dashes = HATCHSTATE.slots[4][0];
    ASSERT_EQ(dashes.dashCount, 2);
    EXPECT_FLOAT_EQ(static_cast<float>(dashes.dashes[0].length), 3.81f);
    EXPECT_EQ(dashes.dashes[0].drawn, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(dashes.dashes[1].length), 2.286f);
    EXPECT_EQ(dashes.dashes[1].drawn, 0);
    EXPECT_FLOAT_EQ(dashes.period, 3.81f + 2.286f);
    EXPECT_FLOAT_EQ(dashes.start, -1.905f);
    EXPECT_FLOAT_EQ(dashes.shift, 3.048f);
    EXPECT_FLOAT_EQ(dashes.spacing, 3.175f);
    // BRICK: courses 10 (the height) apart; the joints a turn away take the
    // width (21) for their spacing and the height for their dashes.
    const auto& brick = HATCHSTATE.slots[5];
    EXPECT_NEAR(deg(brick[0].angle), 0, 1e-6);
    EXPECT_FLOAT_EQ(brick[0].spacing, 10);
    EXPECT_NEAR(deg(brick[1].angle), -90, 1e-4);
    EXPECT_FLOAT_EQ(brick[1].spacing, 10.5f);
    EXPECT_FLOAT_EQ(brick[1].start, 10);
    EXPECT_FLOAT_EQ(brick[1].shift, 10);
    EXPECT_FLOAT_EQ(static_cast<float>(brick[1].dashes[0].length), 10);
    EXPECT_FLOAT_EQ(static_cast<float>(brick[1].dashes[1].length), 10);
    // HERRNG: its second family's angle (r3 = 0) negated to +90 degrees.
    const auto& herring = HATCHSTATE.slots[8];
    EXPECT_NEAR(deg(herring[1].angle), 90, 1e-4);
    EXPECT_FLOAT_EQ(herring[0].spacing, 4.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(herring[0].dashes[0].length), 13.5f);
    // PLANK: its width is the second scale; TILE: two sixes.
    EXPECT_FLOAT_EQ(HATCHSTATE.slots[15][0].spacing, 12);
    EXPECT_FLOAT_EQ(HATCHSTATE.slots[16][0].spacing, 6);
    EXPECT_FLOAT_EQ(HATCHSTATE.slots[16][1].spacing, 6);
    // FILL: a spacing of 0 becomes the least.
    EXPECT_FLOAT_EQ(HATCHSTATE.slots[17][0].spacing, 0.001f);
}

TEST_F(HatchTest, ThePatternTableIsSearchedByKeyNotByElement) {
    // Entries {element, key, use count}: the key is the entry's second word.
    storePattern(1, 7);
    storePattern(4, 1);
    ASSERT_EQ(DSP_hatch_BuildPattern(7), 1);
    EXPECT_EQ(HATCHSTATE.slots[7].size(), 1u);
    EXPECT_NEAR(HATCHSTATE.slots[7][0].angle, kPi / 4, 1e-6) << "HATCH, registered under 7";
    ASSERT_EQ(DSP_hatch_BuildPattern(1), 1);
    EXPECT_EQ(HATCHSTATE.slots[1][0].dashCount, 2) << "DASHES, registered under 1";
    EXPECT_EQ(DSP_hatch_BuildPattern(2), 0) << "no entry has key 2";
}

TEST_F(HatchTest, AreaFillsTooDenseForTheScreenAreDrawnWithTheirLengthsEnlarged) {
    // Spacing 2, dash 1 and gap 1, where the screen's least spacing is 4:
    // every length doubles.
    storeDefinition(patternDef(31, {}, {{2, {0, 0, 1, 0, 0, 2, 0, 1, 1}}}), 31);
    ASSERT_EQ(hatch(square(0, 0, 20, 9), 31, 0, 0, 0, 1, 1, etype::areaFill), 1);
    EXPECT_EQ(rowsOf(recorded()), (std::vector<double>{0, 4, 8}));
    for (const auto& g : recorded()) {
        EXPECT_DOUBLE_EQ(g.x1 - g.x0, 2) << "dashes of 2";
        EXPECT_EQ(std::fmod(g.x0, 4.0), 0.0) << "every 4";
    }
}

TEST_F(HatchTest, ShadingUsesTheBuiltInHatchesInInchesOfTheDevice) {
    // Kind 2 at -135 degrees, 0.1247 inch apart (100 device units an inch).
    PrimitiveRecord r;
    const Shape s = square(0, 0, 200, 200);
    ASSERT_EQ(DSP_hatch_Shade(r, 2, static_cast<std::int32_t>(s.points.size()), s.points.data(),
                              static_cast<std::int32_t>(s.loops.size()), s.loops.data()),
              1);
    EXPECT_EQ(HATCHSTATE.held[kHatchShadeFirst], 1);
    ASSERT_GE(recorded().size(), 2u);
    for (const auto& g : recorded()) {
        const double a = std::atan2(g.y1 - g.y0, g.x1 - g.x0);
        EXPECT_NEAR(std::fabs(std::sin(a - (-3 * kPi / 4))), 0, 0.02);
    }
    // Neighbouring lines 12.47 device units apart (perpendicular): the hatch
    // is prepared in the device's units and drawn at scales 1.
    EXPECT_FLOAT_EQ(HATCHSTATE.slots[kHatchShadeFirst][0].spacing, 12.47f);
    std::vector<double> d;
    for (const auto& g : recorded()) d.push_back((g.x0 - g.y0) / std::sqrt(2.0));
    std::sort(d.begin(), d.end());
    EXPECT_NEAR(d[1] - d[0], 12.47, 0.8);
    // A device of another size prepares it again.
    DeviceFrame f = HATCHSTATE.frame;
    f.perInch = 200;
    DSP_hatch_SetFrame(f);
    int kind = 3;
    ASSERT_EQ(DSP_hatch_BuiltinPattern(kind), 1);
    EXPECT_EQ(kind, kHatchShadeSecond);
    EXPECT_FLOAT_EQ(HATCHSTATE.slots[kHatchShadeSecond][0].spacing, 24.94f);
    EXPECT_NEAR(HATCHSTATE.slots[kHatchShadeSecond][0].angle, -kPi / 4, 1e-6);
}

}  // namespace
