// Part line styles along elements: the pieces a break list cuts lines,
// arcs, conics and point lists into, the style each piece is drawn in, empty
// breaks of line type 28, and break counts that do not fit their list.
//
// The record {subtype, pattern flag 7, element style 3, element line type
// 21, part style 4, part line type 22}: in plot output an element piece is
// announced by SetNewLineStyle(3, 7), a break piece by SetNewLineStyle(4, 0).
#include <cmath>
#include <cstring>
#include <numbers>

#include "dispsvc/pstyle.h"
#include "tests/dispsvc/fixture.h"

using PstyleTest = DispsvcTest;

namespace {

// Breaks of lines and circles: {start, end} at words 2 and 4 of 6-word records.
std::vector<std::int32_t> lineBreaks(const std::vector<std::pair<double, double>>& b) {
    std::vector<std::int32_t> out;
    for (const auto& [s, e] : b) {
        out.insert(out.end(), {0, 0});
        KV_u01_PutReal(out, s);
        KV_u01_PutReal(out, e);
    }
    return out;
}

// Breaks of conics and point lists: (segment, parameter) to (segment, parameter).
std::vector<std::int32_t> conicBreaks(const std::vector<std::vector<double>>& b) {
    std::vector<std::int32_t> out;
    for (const auto& r : b) {
        out.insert(out.end(), {0, 0});
        for (const double v : r) KV_u01_PutReal(out, v);
    }
    return out;
}

// The plot writes as "S3" (element style), "S4" (part style), "L" (a polyline),
// "C" (a circle).
std::string trace() {
    std::string out;
    for (const OfiCall& c : OFI_rec_Calls()) {
        if (c.name == "SetNewLineStyle") out += "S" + std::to_string(c.args[0]) + " ";
        else if (c.name == "DrawLine" || c.name == "DrawDashLine") out += "L ";
        else if (c.name == "DrawCircle") out += "C ";
    }
    return out;
}

// The x ranges of the polylines written, in model units.
std::vector<std::pair<double, double>> spans() {
    std::vector<std::pair<double, double>> out;
    for (const OfiCall& c : OFI_rec_Calls())
        if (c.name == "DrawLine" || c.name == "DrawDashLine")
            out.push_back({(c.points.front() - 200) / 4 + 50, (c.points[c.points.size() - 2] - 200) / 4 + 50});
    return out;
}

const std::int32_t kRecord[6] = {0, 7, 3, 21, 4, 22};

}  // namespace

TEST_F(PstyleTest, LinesAreCutIntoElementAndBreakPieces) {
    plotMode();
    KV_u02_Blocks().UNITS.tolerance = 1e-6;
    const double line[5] = {0, 1, 37.5, 40, 60};
    struct Case { const char* what; std::vector<std::pair<double, double>> breaks; std::string trace;
                  std::vector<std::pair<double, double>> spans; };
    const Case cases[] = {
        {"one break over the whole line", {{40, 60}}, "S4 L ", {{40, 60}}},
        {"a break of no length", {{50, 50}}, "S3 L S3 L ", {{40, 50}, {50, 60}}},
        {"two breaks", {{42, 44}, {50, 52}}, "S3 L S4 L S3 L S4 L S3 L ", {{40, 42}, {42, 44}, {44, 50}, {50, 52}, {52, 60}}},
        {"a break to the end", {{45, 60}}, "S3 L S4 L ", {{40, 45}, {45, 60}}},
        {"a break starting at the end", {{60, 62}}, "S3 L ", {{40, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OFI_rec_Clear();
        const auto b = lineBreaks(c.breaks);
        EXPECT_EQ(SSR_ssr_DrawPartStyledLine(kRecord, static_cast<int>(c.breaks.size()), b.data(), line), 1);
        EXPECT_EQ(trace(), c.trace);
        const auto s = spans();
        ASSERT_EQ(s.size(), c.spans.size());
        for (std::size_t i = 0; i < s.size(); ++i) {
            EXPECT_NEAR(s[i].first, c.spans[i].first, 1e-9);
            EXPECT_NEAR(s[i].second, c.spans[i].second, 1e-9);
        }
        EXPECT_EQ(DISPCTX.lineType, 21);
    }
}

TEST_F(PstyleTest, LineTypeTwentyEightLeavesTheBreaksEmpty) {
    plotMode();
    const std::int32_t rec[6] = {0, 7, 3, 21, 9, 28};
    const double line[5] = {0, 1, 37.5, 40, 60};
    const auto b = lineBreaks({{45, 55}});
    EXPECT_EQ(SSR_ssr_DrawPartStyledLine(rec, 1, b.data(), line), 1);
    EXPECT_EQ(trace(), "S3 L S3 L ");   // no style record for the empty break
    OFI_rec_Clear();
    const auto whole = lineBreaks({{40, 60}});
    EXPECT_EQ(SSR_ssr_DrawPartStyledLine(rec, 1, whole.data(), line), 0);
    EXPECT_EQ(trace(), "");
}

TEST_F(PstyleTest, ArcsAreCutOnTheirAngles) {
    plotMode();
    const double arc[5] = {50, 37.5, 10, 0, std::numbers::pi};
    const auto b = lineBreaks({{1, 2}});
    EXPECT_EQ(SSR_ssr_DrawPartStyledCircle(kRecord, 1, b.data(), arc), 1);
    EXPECT_EQ(trace(), "S3 C S4 C S3 C ");
}

TEST_F(PstyleTest, ConicsAndPointListsAreCutAtTheirPositions) {
    plotMode();
    KV_u02_Blocks().UNITS.tolerance = 1e-6;
    // Two straight segments from (40, 37.5) over (50, 37.5) to (60, 37.5).
    const std::vector<double> list = {40, 37.5, 10, 0, 0, 0, 0, 0, 10, 0, 50, 37.5, 10, 0, 0, 0, 0, 0, 10, 0, 60, 37.5, 0};
    const int length = 8 + 2 * static_cast<int>(list.size());
    const double head[5] = {1, 0, 2, 1, 0};
    const std::int32_t rec[6] = {0, 7, 3, 21, 4, 22};
    struct Case { const char* what; std::vector<std::vector<double>> breaks; std::string trace; };
    const Case cases[] = {
        {"a first break at the start draws first", {{1, 0, 1, 0.5}}, "S4 L S3 L "},
        {"a break in the middle", {{1, 0.5, 2, 0.5}}, "S3 L S4 L S3 L "},
        {"a break to the end", {{2, 0, 2, 1}}, "S3 L S4 L "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OFI_rec_Clear();
        const auto b = conicBreaks(c.breaks);
        EXPECT_EQ(SSR_ssr_DrawPartStyledConic(rec, 0, 1, b.data(), head, list.data(), length), 1);
        EXPECT_EQ(trace(), c.trace);
    }
    // A point list of 3 points is a conic of sub-type 3 over 4 x 3 + 8 words.
    OFI_rec_Clear();
    const double pts[6] = {40, 37.5, 50, 37.5, 60, 37.5};
    const auto b = conicBreaks({{1, 0.5, 2, 0.5}});
    EXPECT_EQ(SSR_ssr_DrawPartStyledType21(rec, 1, b.data(), 3, pts), 1);
    EXPECT_EQ(trace(), "S3 L S4 L S3 L ");
    const auto s = spans();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_NEAR(s[0].second, 45, 1e-9);
    EXPECT_NEAR(s[1].second, 55, 1e-9);
    EXPECT_NEAR(s[2].second, 60, 1e-9);
}

TEST_F(PstyleTest, TheDispatcherDrawsPartsByTheirBreakList) {
    plotMode();
    KV_u02_Blocks().UNITS.tolerance = 1e-6;
    const int line = element(2, {0, 1, 37.5, 40, 60}, 1, 0, 0, 1 << 21);
    KvPartsAnswers parts;
    parts.headerCount = 1;
    parts.headerList = lineBreaks({{45, 55}});
    parts.modelStyle = 2;   // stored code 2: internal line type 18
    KV_lib_SetParts(parts);
    EXPECT_EQ(draw(line), 1);
    EXPECT_EQ(spans().size(), 3u);
    EXPECT_EQ(DISPCTX.partStyle[4], 2);
    EXPECT_EQ(DISPCTX.partStyle[5], 18);
    // A count past the list draws nothing rather than read beyond it.
    parts.headerCount = 2;
    KV_lib_SetParts(parts);
    OFI_rec_Clear();
    EXPECT_EQ(draw(line), 0);
    EXPECT_TRUE(spans().empty());
    const int list = element(21, {3, 40, 37.5, 50, 37.5, 60, 37.5}, 1, 0, 0, 1 << 21);
    parts.headerCount = 1;   // 6 words: not a conic break of 10
    KV_lib_SetParts(parts);
    OFI_rec_Clear();
    EXPECT_EQ(draw(list), 0);
    EXPECT_TRUE(spans().empty());
}
