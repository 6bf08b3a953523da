// Fill elements: the solid area fill of their loops (holes by the even-odd
// rule, circles, arcs in halves, hostile lengths) and their hatching (pieces
// between crossings, dropped single crossings, the crossing limit, density,
// dashed families, pattern kind 17, the pick test).
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "dispsvc/area.h"
#include "dispsvc/hatch.h"
#include "tests/dispsvc/fixture.h"

using HatchTest = DispsvcTest;

namespace {

constexpr double kPi = std::numbers::pi;

void real(std::vector<std::int32_t>& w, double v) { KV_u01_PutReal(w, v); }

// A boundary element of 12 words.
void boundary(std::vector<std::int32_t>& w, int kind, const double r[5], int dir = 0) {
    w.push_back(kind << 16);
    for (int i = 0; i < 5; ++i) real(w, r[i]);
    w.push_back(dir);
}

void lineElement(std::vector<std::int32_t>& w, double x1, double y1, double x2, double y2) {
    const double len = std::hypot(x2 - x1, y2 - y1);
    const double dx = (x2 - x1) / len, dy = (y2 - y1) / len;
    const double nx = -dy, ny = dx;
    const double r[5] = {nx, ny, nx * x1 + ny * y1, dx * x1 + dy * y1, dx * x2 + dy * y2};
    boundary(w, 2, r);
}

// A loop of line elements through the points (closed back to the first).
std::vector<std::int32_t> polygonLoop(const std::vector<std::pair<double, double>>& pts) {
    std::vector<std::int32_t> w = {0};
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const auto& a = pts[i];
        const auto& b = pts[(i + 1) % pts.size()];
        lineElement(w, a.first, a.second, b.first, b.second);
    }
    w[0] = static_cast<std::int32_t>(w.size()) | static_cast<std::int32_t>(pts.size() << 16);
    return w;
}

std::vector<std::int32_t> square(double x0, double y0, double x1, double y1) {
    return polygonLoop({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// A fill payload of a kind with loops around a bounding circle.
std::vector<std::int32_t> payload(int kind, const std::vector<std::vector<std::int32_t>>& loops,
                                  double cx = 20, double cy = 20, double r = 15) {
    std::vector<std::int32_t> w = {(kind & 0xffff) | static_cast<std::int32_t>(loops.size() << 16)};
    for (const double v : {cx, cy, r, 0.0, 0.0, 0.0, 1.0, 1.0}) real(w, v);
    for (const auto& l : loops) w.insert(w.end(), l.begin(), l.end());
    return w;
}

// A pattern definition of solid or dashed families {a, b, c, spacing, dashes...}.
struct Family { double a, b, c, spacing; std::vector<double> dashed; };
std::vector<std::int32_t> definition(const std::vector<Family>& fams) {
    std::vector<std::int32_t> w = {0, 0, 0, 0, 1, static_cast<std::int32_t>(fams.size() << 16)};
    for (const Family& f : fams) {
        const int k = f.dashed.empty() ? 1 : static_cast<int>(f.dashed.size() / 2) + 1;
        const int len = k == 1 ? 10 : 14 + 4 * (k - 1);
        w.push_back(len | (k << 16));
        w.push_back(0);
        for (const double v : {f.a, f.b, f.c}) real(w, v);
        if (k == 1) {
            real(w, f.spacing);
        } else {
            for (const double v : {0.0, f.spacing, 0.0}) real(w, v);
            for (const double v : f.dashed) real(w, v);
        }
    }
    return w;
}

int hatch(const std::vector<std::int32_t>& def, const std::vector<std::int32_t>& fill) {
    return SSR_ssr_DrawHatch(HatchDefinition{def.data(), static_cast<int>(def.size())},
                             FillPayload{fill.data(), static_cast<int>(fill.size())});
}

// Device rows of the fixture: model y -> device y.
int devY(double y) { return static_cast<int>(std::lround(4 * (37.5 - y) + 150)); }
int devX(double x) { return static_cast<int>(std::lround(4 * (x - 50) + 200)); }

std::map<int, int> piecesByRow() {
    std::map<int, int> rows;
    for (const auto& s : DispsvcTest::segments()) ++rows[(s[1] + s[3]) / 2];
    return rows;
}

}  // namespace

TEST_F(HatchTest, SolidAreaFillLeavesHolesOfInnerLoops) {
    const auto fill = payload(17, {square(10, 10, 30, 30), square(15, 15, 25, 25)});
    EXPECT_EQ(SSR_ssr_FillArea(FillPayload{fill.data(), static_cast<int>(fill.size())}, 2), 1);
    std::map<int, std::vector<std::pair<int, int>>> rows;
    for (const auto& s : segments()) rows[s[1]].push_back({std::min(s[0], s[2]), std::max(s[0], s[2])});
    EXPECT_EQ(rows[devY(17.5)], (std::vector<std::pair<int, int>>{{devX(10), devX(15)}, {devX(25), devX(30)}}));
    EXPECT_EQ(rows[devY(27.5)], (std::vector<std::pair<int, int>>{{devX(10), devX(30)}}));
}

TEST_F(HatchTest, LoopWordsOfCirclesAndArcs) {
    struct Case { const char* name; double a0, a1; int words; };
    const Case cases[] = {
        {"full circle", 0, 2 * kPi, 13},
        {"end just below the start: split in halves", 1.0, 1.0 - 1e-4, 13},
        {"350 degrees whole", 0, 6.1086523819801535, 8},
        {"a little more is split", 0, 6.11, 13},
        {"a quarter", 0, kPi / 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int32_t> loop = {0};
        const double r[5] = {20, 20, 5, c.a0, c.a1};
        boundary(loop, 3, r);
        loop[0] = static_cast<std::int32_t>(loop.size()) | (1 << 16);
        const auto fill = payload(17, {loop});
        int n = 0;
        EXPECT_EQ(SSR_ssr_CountLoopWords(FillPayload{fill.data(), static_cast<int>(fill.size())}, 1, &n), 0);
        EXPECT_EQ(n, c.words);
        std::vector<std::int32_t> path(static_cast<std::size_t>(n));
        int m = 0;
        EXPECT_EQ(SSR_ssr_LoopToFillPath(FillPayload{fill.data(), static_cast<int>(fill.size())}, 1, &m, path.data(), n), 0);
        EXPECT_EQ(m, n);
    }
}

// Arc angles past a million turns (where adding a turn changes nothing) make
// no loop: counting and walking refuse the loop and the fill draws nothing.
// Angles within the limit are raised by whole turns as any other.
TEST_F(HatchTest, ArcAnglesPastAMillionTurnsAreRefused) {
    struct Case { const char* name; double a0, a1; int status, words; };
    const Case cases[] = {
        {"a start of 1e300", 1e300, 0, -1, 0},
        {"an end of -1e300", 0, -1e300, -1, 0},
        {"a start past the limit", 6.3e6, 0, -1, 0},
        {"no number", 0, std::nan(""), -1, 0},
        {"a start a little within the limit, a quarter round", 6.0e6, 6.0e6 + kPi / 2, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int32_t> loop = {0};
        const double r[5] = {20, 20, 5, c.a0, c.a1};
        boundary(loop, 3, r);
        loop[0] = static_cast<std::int32_t>(loop.size()) | (1 << 16);
        const auto fill = payload(17, {loop});
        const FillPayload p{fill.data(), static_cast<int>(fill.size())};
        int n = 0;
        EXPECT_EQ(SSR_ssr_CountLoopWords(p, 1, &n), c.status);
        EXPECT_EQ(n, c.words);
        if (c.status != 0) {
            std::vector<std::int32_t> path(64);
            int m = 0;
            EXPECT_EQ(SSR_ssr_LoopToFillPath(p, 1, &m, path.data(), 64), -1);
            EXPECT_EQ(SSR_ssr_FillArea(p, 1), 0);
            EXPECT_TRUE(segments().empty());
        }
    }
}

TEST_F(HatchTest, HostileLoopLengthsDrawNothing) {
    auto good = square(10, 10, 30, 30);
    struct Case { const char* name; std::vector<std::int32_t> fill; int loops; };
    auto zero = payload(17, {good});
    zero[kFillHeadWords] &= ~0xffff;
    auto past = payload(17, {good});
    past[kFillHeadWords] = (past[kFillHeadWords] & ~0xffff) | 0x7fff;
    auto many = payload(17, {good});
    many[kFillHeadWords] = (many[kFillHeadWords] & 0xffff) | (9 << 16);
    auto badKind = payload(17, {good});
    badKind[kFillHeadWords + 1] = 7 << 16;
    auto two = payload(17, {good});
    two[0] = (two[0] & 0xffff) | (2 << 16);
    const Case cases[] = {{"loop length 0", zero, 1}, {"loop length past the end", past, 1},
                          {"more elements than the loop holds", many, 1}, {"two loops, one held", two, 2},
                          {"an element of another kind", badKind, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UI_dsp_ClearLog();
        const FillPayload p{c.fill.data(), static_cast<int>(c.fill.size())};
        EXPECT_LE(SSR_ssr_FillArea(p, c.loops), 0);
        EXPECT_TRUE(segments().empty());
        DISPSET.showPattern = 1;
        const auto def = definition({{0, 1, 0, 2, {}}});
        auto hatched = c.fill;
        hatched[0] = (hatched[0] & ~0xffff) | 1;
        EXPECT_EQ(hatch(def, hatched), 0);
        EXPECT_TRUE(segments().empty());
    }
}

TEST_F(HatchTest, HatchLinesCutAtEveryLoop) {
    DISPSET.showPattern = 1;
    const auto def = definition({{0, 1, 0, 2, {}}});
    const auto fill = payload(1, {square(10, 10, 30, 30), square(15, 15, 25, 25)});
    EXPECT_EQ(hatch(def, fill), 1);
    const auto rows = piecesByRow();
    int inHole = 0, outside = 0;
    for (const auto& [row, n] : rows) {
        if (row > devY(25) && row < devY(15)) {
            EXPECT_EQ(n, 2) << row;
            ++inHole;
        } else {
            EXPECT_EQ(n, 1) << row;
            ++outside;
        }
    }
    // Lines run 0.0001 above the even values: y = 16 .. 24 cross the hole;
    // 10, 12, 14, 26, 28 only the outer square (30.0001 lies above it).
    EXPECT_EQ(inHole, 5);
    EXPECT_EQ(outside, 5);
}

TEST_F(HatchTest, SingleCrossingsAndTheCrossingLimit) {
    DISPSET.showPattern = 1;
    const auto def = definition({{0, 1, 0, 2, {}}});
    // A loop of one slanted line: each hatch line crosses it once: nothing.
    std::vector<std::int32_t> one = {0};
    lineElement(one, 10, 10, 30, 30);
    one[0] = static_cast<std::int32_t>(one.size()) | (1 << 16);
    EXPECT_EQ(hatch(def, payload(1, {one})), 0);
    EXPECT_TRUE(segments().empty());
    // Loops of n short vertical lines crossing y = 20: 199 are drawn (99
    // pieces, the odd last one ignored), 200 end the family.
    auto comb = [](int n) {
        std::vector<std::int32_t> w = {0};
        for (int i = 0; i < n; ++i) lineElement(w, 10 + 0.1 * i, 19.5, 10 + 0.1 * i, 20.5);
        w[0] = static_cast<std::int32_t>(w.size()) | (n << 16);
        return w;
    };
    const auto single = definition({{0, 1, 20, 40, {}}});   // one line at y = 20.0001
    UI_dsp_ClearLog();
    hatch(single, payload(1, {comb(199)}));
    EXPECT_EQ(segments().size(), 99u);
    UI_dsp_ClearLog();
    EXPECT_EQ(hatch(single, payload(1, {comb(200)})), 0);
    EXPECT_TRUE(segments().empty());
}

TEST_F(HatchTest, DensePatternsBecomeQuarterMillimetreSolidLines) {
    DISPSET.showPattern = 1;
    const auto fill = payload(1, {square(10, 10, 11, 30)});
    for (const double spacing : {0.2, -3.0}) {
        SCOPED_TRACE(spacing);
        UI_dsp_ClearLog();
        hatch(definition({{1, 0, 0, spacing, {0.5, 0.5}}}), fill);
        // Horizontal lines 0.25 mm apart over 20 mm: about 80, solid.
        const auto rows = piecesByRow();
        EXPECT_NEAR(static_cast<double>(segments().size()), 80.0, 2.0);
        EXPECT_EQ(DISPCTX.lineType, kSolidStyle);
        EXPECT_FALSE(rows.empty());
    }
}

TEST_F(HatchTest, DashedFamiliesFillStyleRow27) {
    DISPSET.showPattern = 1;
    hatch(definition({{0, 1, 0, 2, {1.0, 0.5, 2.0, 0.25}}}), payload(1, {square(10, 10, 30, 30)}));
    const LineStyleRow& row = DISPSET.styles[kHatchStyle];
    EXPECT_EQ(row.count, 4);
    EXPECT_DOUBLE_EQ(row.length[0], 1.0);
    EXPECT_DOUBLE_EQ(row.length[1], 0.5);
    EXPECT_DOUBLE_EQ(row.length[2], 2.0);
    EXPECT_DOUBLE_EQ(row.length[3], 0.25);
    EXPECT_EQ(DISPCTX.lineType, kHatchStyle);
    // Seven pairs stored: five count.
    hatch(definition({{0, 1, 0, 2, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}}), payload(1, {square(10, 10, 30, 30)}));
    EXPECT_EQ(DISPSET.styles[kHatchStyle].count, 10);
    // A family whose dash count reaches past its length is not drawn.
    auto cut = definition({{0, 1, 0, 2, {1, 1, 1, 1}}});
    cut[6] = (cut[6] & 0xffff) | (9 << 16);
    cut[6] = (cut[6] & ~0xffff) | 14;
    UI_dsp_ClearLog();
    EXPECT_EQ(hatch(cut, payload(1, {square(10, 10, 30, 30)})), 0);
}

TEST_F(HatchTest, HostilePatternDefinitions) {
    DISPSET.showPattern = 1;
    const auto fill = payload(1, {square(10, 10, 30, 30)});
    // A parameter of length 0 (not the angle) ends the parameter walk.
    auto def = definition({{0, 1, 0, 2, {}}});
    std::vector<std::int32_t> params = {0, 0, 0, 0, 3 | (1 << 16), 0 /* length 0, flags 0 */, 0, 1 << 16};
    params.insert(params.end(), def.begin() + 6, def.end());
    EXPECT_EQ(hatch(params, fill), 1);
    // A family of length 0, or a definition cut short.
    auto zero = def;
    zero[6] &= ~0xffff;
    EXPECT_EQ(hatch(zero, fill), 0);
    std::vector<std::int32_t> shortDef(def.begin(), def.begin() + 8);
    EXPECT_EQ(hatch(shortDef, fill), 0);
    const std::vector<std::int32_t> none = {0, 0, 0};
    EXPECT_EQ(hatch(none, fill), 0);
}

TEST_F(HatchTest, KindSeventeenFillsExceptInPickMode) {
    DISPSET.showPattern = 1;
    const auto def = definition({{0, 1, 0, 2, {}}});
    const auto fill = payload(17, {square(10, 10, 30, 30)});
    EXPECT_EQ(hatch(def, fill), 1);
    EXPECT_GT(segments().size(), 70u);   // one span per device row
    // Pick mode: the window point on a hatch line is a hit.
    SSR_ssr_SetDrawParm(0, omode::pick, 0);
    DISPCTX.vs.window[0] = 20;
    DISPCTX.vs.window[1] = 20;
    DISPCTX.vs.halfDiagonal = 0.5;
    EXPECT_EQ(hatch(def, fill), 1);
    DISPCTX.vs.window[0] = 200;
    EXPECT_EQ(hatch(def, fill), 0);
}

TEST_F(HatchTest, PlotOutputBoundsTheHatch) {
    DISPSET.showPattern = 1;
    plotMode();
    hatch(definition({{0, 1, 0, 2, {}}}), payload(1, {square(10, 10, 30, 30)}));
    const auto bounds = ofiCalls("SetBound");
    ASSERT_EQ(bounds.size(), 2u);
    EXPECT_EQ(bounds[0].args, (std::vector<int>{82, 0}));
    EXPECT_EQ(bounds[1].args, (std::vector<int>{82, 1}));
    EXPECT_FALSE(ofiCalls("DrawLine").empty());
}
