// The layout engine on a recording callback: runs, measured boxes, anchors,
// mirroring, fixed cells, the split into two parts, line breaks and
// alignment, the trailing '$', literal mode, the index limit, bracket
// pairing, the plot device's text size and damaged headers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "display/services.h"
#include "display/text.h"
#include "display/textc.h"
#include "display/win.h"
#include "tests/display/text_support.h"

namespace {

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        DSP_text_Reset();
        DisplayTarget = 0;
    }
    void TearDown() override { DSP_text_Reset(); }
};

// The measure pass over a text of 8-bit characters, as the extents call it.
struct Measured {
    TextLayoutBox box;
    double penX = 0, penY = 0;
};
Measured measure(const std::string& text, TextRunMetrics m, TextRunState s) {
    std::vector<std::uint8_t> t(text.begin(), text.end());
    t.resize(kTextMaxChars + 2, ' ');
    s.lastIndex = static_cast<std::int32_t>(text.size()) - 1;
    Measured r;
    DSP_text_MeasureRun(t.data(), r.box, m, r.penX, r.penY, 0, s);
    return r;
}

TextRunMetrics metrics(double h, double w, double s, double l) {
    TextRunMetrics m;
    m.height = h;
    m.width = w;
    m.spacing = s;
    m.lineSpacing = l;
    return m;
}

TEST_F(TextTest, MeasuredBoxesAndStartOffsets) {
    struct Case {
        const char* what;
        const char* text;
        TextRunMetrics m;
        int hAnchor, vAnchor, cells;
        double xmax, ymax, ymin, penX, penY;
    };
    const TextRunMetrics m = metrics(10, 2, 1, 4);
    const Case cases[] = {
        // Two pitches of 3, less the spacing after the last character.
        {"\"AB\", width 2, spacing 1", "AB", m, 0, 0, 0, 5, 10, 0, 1 * TEXT_F_MID, 4 * TEXT_F_MID},
        {"fixed cells 10: one character", "A", m, 0, 0, 10, 29, 10, 0, 1 * TEXT_F_MID, 4 * TEXT_F_MID},
        {"fixed cells 10: five characters", "ABCDE", m, 0, 0, 10, 29, 10, 0, 1 * TEXT_F_MID, 4 * TEXT_F_MID},
        {"horizontal anchor 2 halves the width", "AB", m, 2, 0, 0, 5, 10, 0, 5 * TEXT_F_MIDNEG, 4 * TEXT_F_MID},
        {"horizontal anchor 4 ends at the origin", "AB", m, 4, 0, 0, 5, 10, 0, 1 * TEXT_F_MIDNEG - 5,
         4 * TEXT_F_MID},
        {"vertical anchor 2 centres the height", "AB", m, 0, 2, 0, 5, 10, 0, 1 * TEXT_F_MID, 10 * TEXT_F_MIDNEG},
        {"vertical anchor 4 hangs below", "AB", m, 0, 4, 0, 5, 10, 0, 1 * TEXT_F_MID, 4 * TEXT_F_MIDNEG - 10},
        // A line break: the second baseline lies the line spacing and the
        // next line's height below the first line's bottom.
        {"two lines", "AB$C", m, 0, 0, 0, 5, 10, -14, 1 * TEXT_F_MID, 4 * TEXT_F_MID + 14},
        {"an anchor out of the tables stays at 0", "AB", m, 9, 9, 0, 5, 10, 0, 0, 0},
        // Upper part, split, lower part: both horizontally, the upper part
        // vertically (and anchor 2 becomes 5).
        {"upper, split, lower", "ABC\x17" "DEFGH", m, 0, 2, 0, 14, 10, 0, 1 * TEXT_F_MID, 4 * TEXT_F_ABOVE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextRunState s;
        s.hAnchor = c.hAnchor;
        s.vAnchor = c.vAnchor;
        s.fixedCells = c.cells;
        const Measured r = measure(c.text, c.m, s);
        EXPECT_NEAR(r.box.xmax, c.xmax, 1e-9);
        EXPECT_NEAR(r.box.ymax, c.ymax, 1e-9);
        EXPECT_NEAR(r.box.ymin, c.ymin, 1e-9);
        EXPECT_NEAR(r.penX, c.penX, 1e-9);
        EXPECT_NEAR(r.penY, c.penY, 1e-9);
    }
}

TEST_F(TextTest, NegativeHeightIsMeasuredMirrored) {
    // Height -10 with line spacing 4: the sum is below 0, the text mirrored;
    // the box comes back with its y values negated, the sizes as they were.
    TextRunMetrics m = metrics(-10, 2, 1, 4);
    TextRunState s;
    std::vector<std::uint8_t> t = {'A', 'B', ' '};
    s.lastIndex = 1;
    TextLayoutBox box;
    double x = 0, y = 0;
    DSP_text_MeasureRun(t.data(), box, m, x, y, 0, s);
    EXPECT_NEAR(box.ymax, -10, 1e-9);
    EXPECT_NEAR(box.xmax, 5, 1e-9);
    EXPECT_EQ(m.height, -10);
    EXPECT_EQ(m.lineSpacing, 4);
    // A negative width mirrors the run in x: the box's width, the character
    // width and the spacing come back negated.
    TextRunMetrics w = metrics(10, -2, -1, 4);
    TextRunState sw;
    sw.lastIndex = 1;
    TextLayoutBox wide;
    x = y = 0;
    DSP_text_MeasureRun(t.data(), wide, w, x, y, 0, sw);
    EXPECT_NEAR(wide.xmax, -5, 1e-9);
    EXPECT_NEAR(wide.ymax, 10, 1e-9);
    EXPECT_EQ(w.width, -2);
    EXPECT_EQ(w.spacing, -1);
}

TEST_F(TextTest, MirroredTextOfTwoLinesIsTheUprightBoxNegated) {
    // Two lines measured upright and with height and line spacing, or width
    // and spacing, negated: every value of the mirrored axis comes back
    // negated, the other axis as it was.
    const Measured up = measure("AB$C", metrics(10, 2, 1, 4), TextRunState{});
    ASSERT_NE(up.box.ymin, 0);
    ASSERT_NE(up.box.lastBase, up.box.firstBase);
    const Measured down = measure("AB$C", metrics(-10, 2, 1, -4), TextRunState{});
    EXPECT_NEAR(down.box.ymax, -up.box.ymax, 1e-9);
    EXPECT_NEAR(down.box.ymin, -up.box.ymin, 1e-9);
    EXPECT_NEAR(down.box.firstBase, -up.box.firstBase, 1e-9);
    EXPECT_NEAR(down.box.lastBase, -up.box.lastBase, 1e-9);
    EXPECT_NEAR(down.box.xmin, up.box.xmin, 1e-9);
    EXPECT_NEAR(down.box.xmax, up.box.xmax, 1e-9);
    const Measured back = measure("AB$C", metrics(10, -2, -1, 4), TextRunState{});
    EXPECT_NEAR(back.box.xmax, -up.box.xmax, 1e-9);
    EXPECT_NEAR(back.box.ymax, up.box.ymax, 1e-9);
    EXPECT_NEAR(back.box.ymin, up.box.ymin, 1e-9);
    EXPECT_NEAR(back.box.firstBase, up.box.firstBase, 1e-9);
    EXPECT_NEAR(back.box.lastBase, up.box.lastBase, 1e-9);
}

TEST_F(TextTest, RunsOfTheDrawPass) {
    struct Case {
        const char* what;
        TestNote note;
        std::vector<std::string> runs;
    };
    TestNote base;
    auto with = [&](const char* text) {
        TestNote n = base;
        n.text = text;
        return n;
    };
    TestNote wide = with("AB");
    wide.wide = true;
    TestNote wideBlanks = with("");
    wideBlanks.wide = true;
    const Case cases[] = {
        {"blanks only", with("      "), {}},
        {"16-bit blanks only (0x2020 codes)", wideBlanks, {}},
        {"one run of plain characters", with("AB  "), {"AB"}},
        {"16-bit codes", wide, {"AB"}},
        {"markup cuts runs and draws nothing itself", with("A\x02" "B\x03" "C"), {"A", "B", "C"}},
        {"a closing code outside its construct is skipped", with("A\x05" "B"), {"A", "B"}},
        {"an escaped markup code is a character", with("A\\$B"), {"A", "$B"}},
        {"'!' becomes code 250", with("A!"), {"A\xFA"}},
        {"\\{ becomes \\ and code 8: character 8", with("\\{"), {"\x08"}},
        {"255 disappears", with("A\xFF" "B"), {"AB"}},
        {"a single '|' stays a character", with("|A"), {"|A"}},
        {"the second '[' closes the first", with("[a[b"), {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto runs = layoutRuns(c.note);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(textOf(runs[i]), c.runs[i]) << i;
    }
}

TEST_F(TextTest, RunArgumentsFollowTheHeader) {
    TestNote n;
    n.height = 10;
    n.width = 2;
    n.spacing = 1;
    n.x = 100;
    n.y = 50;
    n.stroke = 0.5f;
    n.rotation = 300;  // 30 degrees
    n.slant = 150;     // 15 degrees
    n.bit10 = 1;
    n.fontField = 3;
    n.text = "AB";
    const auto runs = layoutRuns(n);
    ASSERT_EQ(runs.size(), 1u);
    const RecordedRun& r = runs[0];
    EXPECT_EQ(r.pass, 1);
    EXPECT_DOUBLE_EQ(r.pitch, 3);
    EXPECT_NEAR(r.rotation, 30 * M_PI / 180, 1e-12);
    EXPECT_NEAR(r.slant, 15 * M_PI / 180, 1e-12);
    EXPECT_EQ(r.originX, 100);
    EXPECT_EQ(r.originY, 50);
    EXPECT_EQ(r.stroke, 0.5);
    EXPECT_EQ(r.bit10, 1);
    EXPECT_EQ(r.fontField, 1);
    EXPECT_EQ(DSP_textFontField, 3);
    EXPECT_EQ(r.mode, 5);
    EXPECT_NEAR(r.penX, 1 * TEXT_F_MID, 1e-12);
}

// The store keeps a note's registered text height in the stroke dword (a
// dimension's text, always): a stroke of half the height or more is that
// height, not a stroke width, and the characters are drawn thin.
TEST_F(TextTest, AStrokeAsWideAsTheTextHeightIsNoStroke) {
    struct Case {
        float height, stroke;
        double taken;
    };
    const Case cases[] = {
        {250, 250, 0},      // the registered height of a dimension's text
        {250, 125, 0},      // half the height
        {250, 124, 124},    // just below: a heavy stroke, kept
        {10, 0.5f, 0.5},
        {-20, 20, 0},       // a mirrored note's height counts by its size
        {12, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.stroke);
        TestNote n;
        n.height = c.height;
        n.stroke = c.stroke;
        n.text = "R 12";
        const auto runs = layoutRuns(n);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_DOUBLE_EQ(runs[0].stroke, c.taken);
    }
}

TEST_F(TextTest, BracketsPairAndCode22ClosesAGroup) {
    // "[a[b": the second '[' closes, so b is full size. "[a" 22 "[b": two
    // fractions, both half size.
    TestNote n;
    n.text = "[a[b";
    auto runs = layoutRuns(n);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].height, 5);
    EXPECT_EQ(runs[1].height, 10);
    n.text = "[a\x16[b";
    runs = layoutRuns(n);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].height, 5);
    EXPECT_EQ(runs[1].height, 5);
}

TEST_F(TextTest, SplitPlacesTheLowerPartBelow) {
    struct Case {
        int anchor;
        double upperY, lowerY;
    };
    // Upper part by its anchor (2 is made 5 by the measure pass); the lower
    // part with anchor 6 after 5, else 4, measured from the split code alone.
    const double h = 10, l = 4;
    const Case cases[] = {
        {0, l * TEXT_F_MID, l * TEXT_F_MIDNEG - h},
        {5, l * TEXT_F_ABOVE, l * TEXT_F_BELOW - h},
        {2, l * TEXT_F_ABOVE, l * TEXT_F_BELOW - h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        TestNote n;
        n.vAnchor = c.anchor;
        n.text = "UPPER\x17LOWER";
        const auto runs = layoutRuns(n);
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(textOf(runs[0]), "UPPER");
        EXPECT_NEAR(runs[0].penY, c.upperY, 1e-9);
        EXPECT_EQ(textOf(runs[1]), "LOWER");
        EXPECT_NEAR(runs[1].penY, c.lowerY, 1e-9);
    }
}

TEST_F(TextTest, LineBreaksAndAlignment) {
    TestNote n;
    n.text = "ABCD$AB";
    auto runs = layoutRuns(n);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[0].penY - runs[1].penY, 4 + 10, 1e-9) << "line spacing and the next line's height";
    EXPECT_EQ(runs[1].penX, runs[0].penX) << "no alignment: both lines start at the text's start";
    // Centred: the block is 4 pitches of 10 less 2, the short line 18 wide.
    n.alignment = 1;
    runs = layoutRuns(n);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[1].penX - runs[0].penX, (38 - 18) * TEXT_F_CENTRE, 1e-9);
    // Right-aligned.
    n.alignment = 2;
    runs = layoutRuns(n);
    EXPECT_NEAR(runs[1].penX - runs[0].penX, 38 - 18, 1e-9);
    // Justified: the short line's one gap takes the missing width.
    n.alignment = 3;
    runs = layoutRuns(n);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[1].pitch, 8 + 2 + (38 - 18) / ((18 - 8) / 10.0), 1e-9);
    // Justified with no pitch at all divides by nothing.
    n.width = 0;
    n.spacing = 0;
    runs = layoutRuns(n);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].pitch, 0);
}

TEST_F(TextTest, TrailingDollarBreaksOnceMore) {
    // A blank is written after a final '$': the line break happens and the
    // empty last line adds its height and line spacing to the extent.
    TestNote n;
    n.text = "AB$";
    const auto runs = layoutRuns(n);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(textOf(runs[1]), " ");
    EXPECT_NEAR(runs[0].penY - runs[1].penY, 14, 1e-9);
    // A payload full to its last character with '$' there: the blank goes
    // into the buffer's one character more, not past it.
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        TestNote full;
        full.wide = wide;
        full.text = std::string(wide ? 3 : 7, 'A') + "$";
        const auto p = notePayload(full);
        ASSERT_EQ((p.size() - 9) * 4, full.text.size() * (wide ? 2 : 1)) << "no blank left in the payload";
        const auto r = layoutRuns(full);
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(textOf(r[1]), " ");
    }
}

TEST_F(TextTest, RunsStopAtIndex255) {
    TestNote n;
    n.text = std::string(300, 'X');
    const auto runs = layoutRuns(n);
    std::size_t chars = 0;
    for (const auto& r : runs) chars += r.codes.size();
    EXPECT_EQ(chars, 256u);
}

TEST_F(TextTest, LiteralModeEscapesEveryMarkupCharacter) {
    DSP_textLiteral = 1;
    TestNote n;
    n.text = "A$B";
    auto runs = layoutRuns(n);
    ASSERT_EQ(runs.size(), 2u) << "the '$' is a character, not a line break";
    EXPECT_EQ(textOf(runs[0]), "A");
    EXPECT_EQ(textOf(runs[1]), "$B");
    EXPECT_EQ(runs[0].penY, runs[1].penY);
    // 255 markup characters, each escaped, fill the 256 places of the work
    // area with whole pairs: 128 of them, never a backslash without its
    // character.
    n.text = std::string(255, '$');
    runs = layoutRuns(n);
    ASSERT_EQ(runs.size(), 128u);
    for (const auto& r : runs) EXPECT_EQ(textOf(r), "$");
    // An escaped pair already in the text is copied as it is.
    n.text = "\\$A[";
    runs = layoutRuns(n);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(textOf(runs[0]), "$A");
    EXPECT_EQ(textOf(runs[1]), "[");
}

TEST_F(TextTest, PlotDeviceAndDrawingScaleSetTheSizes) {
    DisplayServices& sv = DSP_services();
    const auto keepExtent = sv.plotTextExtent;
    const auto keepScale = sv.plotScaleFactor;
    TestNote n;
    n.text = "A";
    // The plot device takes the height 7: width, spacing and line spacing
    // follow it by their ratios.
    sv.plotTextExtent = [](float, float, float& out) {
        out = 7;
        return 0;
    };
    DisplayTarget = 1;
    auto runs = layoutRuns(n);
    DisplayTarget = 0;
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].height, 7, 1e-6);
    EXPECT_NEAR(runs[0].width, 7 * TEXT_R_WIDTH, 1e-6);
    EXPECT_NEAR(runs[0].pitch, 7 * (TEXT_R_WIDTH + TEXT_R_SPACING), 1e-6);
    sv.plotTextExtent = keepExtent;
    // The drawing scale factor multiplies the sizes.
    sv.plotScaleFactor = [] { return 2.0; };
    runs = layoutRuns(n);
    sv.plotScaleFactor = keepScale;
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].height, 20);
    EXPECT_EQ(runs[0].pitch, 20);
}

TEST_F(TextTest, DamagedPayloadsLayOutNothing) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> payload;
        std::int16_t len;
    };
    TestNote n;
    n.text = "AB";
    const std::vector<std::uint32_t> whole = notePayload(n);
    std::vector<std::uint32_t> nan = whole;
    nan[0] = 0x7FC00000u;
    std::vector<std::uint32_t> huge = notePayload(n);
    huge[6] = std::bit_cast<std::uint32_t>(1e30f);
    std::vector<std::uint32_t> hidden = notePayload(n);
    hidden.push_back(0);
    std::memcpy(&hidden[9], kTextLayerMarker, 8);
    const Case cases[] = {
        {"shorter than its header", std::vector<std::uint32_t>(whole.begin(), whole.begin() + 8), 8},
        {"a stated length past the header only", whole, 9},
        {"a height that is not a number", nan, 10},
        {"a spacing too large for a drawing", huge, 10},
        {"the plain-text marker", hidden, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(static_cast<std::size_t>(c.len), c.payload.size());
        recordedRuns().clear();
        const std::int32_t mode = 5;
        DSP_text_Layout(recordRun, 1, c.payload.data(), &c.len, &mode, nullptr);
        EXPECT_TRUE(recordedRuns().empty());
    }
}

TEST_F(TextTest, TheCallersDoubleByteFlagIsKept) {
    TEXTLAYOUT.doubleByte = 1;
    TestNote n;
    n.text = "AB";
    const auto p = notePayload(n);
    const auto len = static_cast<std::int16_t>(p.size());
    const std::int32_t mode = 5;
    EXPECT_EQ(DSP_text_Layout(recordRun, 1, p.data(), &len, &mode, nullptr), 1);
    EXPECT_EQ(TEXTLAYOUT.doubleByte, 1);
}

}  // namespace
