// Markup: the rewriting before a layout, the lines of constructs (nested
// overlines and underlines, frames and their separators, boxes, turned
// text), centred group lines, the typed-text normalisation and deletion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "defaults/record.h"
#include "display/note.h"
#include "display/text.h"
#include "display/textc.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "tests/display/text_support.h"

namespace {

class MarkupTest : public ::testing::Test {
protected:
    void SetUp() override {
        DSP_text_Reset();
        DSP_note_Reset();
        GW_layer_Reset();
        DisplayTarget = 0;
    }
    void TearDown() override {
        DSP_text_Reset();
        DSP_note_Reset();
        GW_layer_Reset();
    }
    // The construct lines of a layout: drawn through the layer's own line
    // operation, since no note output gives them a drawing context.
    static std::vector<std::vector<GwPoint>> lines(const TestNote& n) {
        GW_layer_Reset();
        NOTEOUT.lineSwitch = 1;
        GW_seg_Open(kSegment);
        layoutRuns(n);
        GW_seg_Close();
        NOTEOUT.lineSwitch = 0;
        std::vector<std::vector<GwPoint>> out;
        const auto* s = static_cast<HeadlessLayer&>(GW_layer_Get()).FindSegment(kSegment);
        if (s) {
            for (const auto& p : s->primitives) out.push_back(p.points);
        }
        return out;
    }
    static constexpr std::int32_t kSegment = 0x0A000001;
};

// The text after the rewriting, as characters (codes shown as <n>).
std::string rewritten(const std::string& in) {
    std::vector<std::uint8_t> t(in.begin(), in.end());
    t.resize(kTextMaxChars + 2, ' ');
    std::int32_t last = static_cast<std::int32_t>(in.size()) - 1;
    DSP_text_Preprocess(last, t.data());
    std::string out;
    for (int i = 0; i <= last; ++i) {
        const std::uint8_t c = t[static_cast<std::size_t>(i)];
        if (c >= 32 && c < 127) out += static_cast<char>(c);
        else out += "<" + std::to_string(c) + ">";
    }
    return out;
}

TEST_F(MarkupTest, RewritingBeforeALayout) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"|A|B|C|", "<29>A<30>B<30>C<31>"},
        {"|A|B|", "<29>A<30>B<31>"},
        {"|A", "|A"},
        {"|A|B$C", "<29>A<31>B$C"},
        {"\\|A|B|", "\\|A<29>B<31>"},
        {"A\x04\x05" "B", "AB"},
        {"A\x19\x1A" "B", "AB"},
        {"\x06\x07", ""},
        {"[]A", "A"},
        {"\\[]A", "\\[]A"},
        {"\x01\x16" "A", "A"},
        {"A\x18\x1F", "A"},
        {"A\x1E\x1E" "B", "AB"},
        {"A\x1E\x1F", "A<31>"},
        {"A\xFF" "B", "AB"},
        {"A!", "A<250>"},
        {"\\!", "\\!"},
        {"\\{", "\\<8>"},
        {"{", "{"},
        {"|\x15" "A|B|", "|A<29>B<31>"},
        {"$\x15" "A", "$A"},
        {"||A|B|", "A|B|"},
    };
    for (const Case& c : cases) EXPECT_EQ(rewritten(c.in), c.out) << c.in;
}

TEST_F(MarkupTest, NestedOverlinesDrawTwoLinesNestedUnderlinesOne) {
    TestNote n;
    n.text = "\x06\x06" "AB\x07\x07";
    auto got = lines(n);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0][0].y, got[0][1].y);
    EXPECT_GT(got[1][0].y, got[0][0].y) << "the outer line over the inner one";
    // 4 4 ... 5 5: the first 5 closes the inner underline and clears its
    // bit, so the outer one runs on to the end and draws no line.
    n.text = "\x04\x04" "AB\x05\x05" "CD";
    got = lines(n);
    ASSERT_EQ(got.size(), 1u);
    // The underline, half a height below the baseline, is the bottom of the
    // measured text, which anchor 0 puts half a line spacing above the
    // origin; it runs from the mark's start to the end of its text less the
    // spacing.
    const double startX = 2 * TEXT_F_MID;
    EXPECT_NEAR(got[0][0].y, 4 * TEXT_F_MID, 1e-4);
    EXPECT_NEAR(got[0][0].x, startX, 1e-4);
    EXPECT_NEAR(got[0][1].x, startX + 2 * 10 - 2, 1e-4);
}

TEST_F(MarkupTest, FramesDrawTheirSeparatorsUpTo128) {
    TestNote n;
    n.text = "|A|B|";
    auto got = lines(n);
    ASSERT_EQ(got.size(), 5u) << "four sides and one separator";
    // 130 separators in a row (the rewriting would take adjacent pairs out,
    // so the frame's handler gets them directly): 128 bars.
    std::vector<std::uint8_t> t(1, 29);
    t.insert(t.end(), 130, 30);
    t.push_back(31);
    t.resize(kTextMaxChars + 2, ' ');
    TextRunMetrics m;
    m.height = 10;
    m.width = 1;
    m.spacing = 1;
    TextRunState st;
    st.lastIndex = 131;
    TextLayoutBox box;
    DSP_text_InitBox(box, 0, 0);
    TextDrawFlags flags{1, 0, 0, 0};
    double x = 0, y = 0;
    int i = 0;
    GW_layer_Reset();
    NOTEOUT.lineSwitch = 1;
    TEXTLAYOUT.pass = 1;
    GW_seg_Open(kSegment);
    DSP_text_Frame(t.data(), box, m, x, y, i, st, flags, 29);
    GW_seg_Close();
    NOTEOUT.lineSwitch = 0;
    EXPECT_EQ(i, 131) << "the handler stops on the closing code";
    const auto* seg = static_cast<HeadlessLayer&>(GW_layer_Get()).FindSegment(kSegment);
    ASSERT_NE(seg, nullptr);
    EXPECT_EQ(seg->primitives.size(), 4u + 128u);
}

TEST_F(MarkupTest, AFrameStandsHalfACellOutsideItsTextAndThePenGoesOnPastIt) {
    // Height 10, width 8, spacing 2, line spacing 4: the pen starts at x 1.
    // The frame's left edge lies half a cell (4) right of the pen, and the
    // text inside starts a pitch (10) on; its right edge half a cell past the
    // text's end, and the text after it half a cell and a spacing further.
    // Its top lies a quarter height above the text, its bottom half a height
    // below the baseline; the text's box reaches a quarter height inside the
    // frame, 2.5 below the baseline, and that box's bottom stands half a line
    // spacing (2) up: the baseline at 4.5.
    const char boxDisplay = DEFAULTS.box_display;
    DEFAULTS.box_display = 0;
    TestNote n;
    n.text = "\x18" "AB\x1F" "C";
    const auto got = lines(n);
    const double left = 5, right = 35, base = 2 + 5 - 2.5, top = base + 10 + 2.5, bottom = base - 5;
    const double want[4][4] = {{left, top, left, bottom}, {left, bottom, right, bottom},
                               {right, bottom, right, top}, {right, top, left, top}};
    ASSERT_EQ(got.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(got[static_cast<std::size_t>(k)].size(), 2u);
        EXPECT_NEAR(got[static_cast<std::size_t>(k)][0].x, want[k][0], 1e-4);
        EXPECT_NEAR(got[static_cast<std::size_t>(k)][0].y, want[k][1], 1e-4);
        EXPECT_NEAR(got[static_cast<std::size_t>(k)][1].x, want[k][2], 1e-4);
        EXPECT_NEAR(got[static_cast<std::size_t>(k)][1].y, want[k][3], 1e-4);
    }
    const auto runs = layoutRuns(n);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].codes, (std::vector<std::uint32_t>{'A', 'B'}));
    EXPECT_NEAR(runs[0].penX, 11, 1e-9);
    EXPECT_EQ(runs[1].codes, (std::vector<std::uint32_t>{'C'}));
    EXPECT_NEAR(runs[1].penX, 41, 1e-9);
    EXPECT_NEAR(runs[0].penY, base, 1e-9);
    EXPECT_NEAR(runs[1].penY, base, 1e-9);
    DEFAULTS.box_display = boxDisplay;
}

TEST_F(MarkupTest, BoxedTextIsAClosedOutlineOfSixSides) {
    TestNote n;
    n.text = "\x19" "AB\x1A";
    const auto got = lines(n);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_NEAR(got[0][0].x, got[5][1].x, 1e-4);
    EXPECT_NEAR(got[0][0].y, got[5][1].y, 1e-4);
    // It starts at the left end's middle height, half a cell in from the pen.
    EXPECT_NEAR(got[0][0].x, 2 * TEXT_F_MID + 8 * TEXT_F_MID, 1e-4);
}

TEST_F(MarkupTest, ConstructLinesTurnWithTheNote) {
    TestNote n;
    n.x = 100;
    n.y = 50;
    n.rotation = 900;  // a quarter turn
    n.text = "\x04" "AB\x05";
    const auto got = lines(n);
    ASSERT_EQ(got.size(), 1u);
    // Turned about the origin: the underline runs up, x = 100 - its offset.
    EXPECT_NEAR(got[0][0].x, got[0][1].x, 1e-3);
    EXPECT_NEAR(got[0][0].x, 100 - 4 * TEXT_F_MID, 1e-3);
    EXPECT_NEAR(got[0][1].y - got[0][0].y, 2 * 10 - 2, 1e-3);
}

TEST_F(MarkupTest, CodeSeventeenCentresEachLine) {
    // "ABCD" over "AB" in a group of scale 0.75: the short line starts half
    // the difference of the widths further right.
    TestNote n;
    n.text = "\x11" "ABCD$AB\x16";
    const auto runs = layoutRuns(n);
    ASSERT_EQ(runs.size(), 2u);
    const double pitch = 0.75 * 10;
    const double wide = 4 * pitch - 0.75 * 2, narrow = 2 * pitch - 0.75 * 2;
    EXPECT_NEAR(runs[1].penX - runs[0].penX, (wide - narrow) * TEXT_F_MID, 1e-9);
    EXPECT_EQ(runs[0].height, 7.5);
    // Code 1 leaves its lines left-aligned.
    n.text = "\x01" "ABCD$AB\x16";
    const auto left = layoutRuns(n);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[1].penX, left[0].penX);
}

TEST_F(MarkupTest, DeepNestingIsCutAndEveryWalkEnds) {
    // 200 open groups: constructs past the nesting limit are skipped, the
    // text still lays out, and quickly.
    TestNote n;
    n.text = std::string(120, '\x01') + "X" + std::string(120, '$');
    const auto runs = layoutRuns(n);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(textOf(runs.front()).substr(0, 1), "X");
}

TEST_F(MarkupTest, TypedTextNormalisation) {
    struct Case {
        std::vector<std::uint16_t> in, out;
    };
    const Case cases[] = {
        {{4, 'a', 5}, {4, 'a', 4}},
        {{6, 'a', 7, 25, 'b', 26}, {6, 'a', 6, 25, 'b', 25}},
        {{'[', 'a', '['}, {'[', 'a', ']'}},
        {{16, 'a', 22}, {16, 'a', 16}},
        {{'[', 'a', 22}, {'[', 'a', ']'}},
        {{1, 'a', 22}, {1, 'a', 1}},
        {{17, 'a', 22}, {17, 'a', 17}},
        {{24, 'a', 31, 28, 'b', 31, 29, 'c', 31}, {24, 'a', 24, 28, 'b', 28, 29, 'c', 29}},
        {{22}, {22}},
        {{4, 21, 'a'}, {4, 'a'}},
        {{'a', 21, 'b'}, {'a', 21, 'b'}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint16_t> v = c.in;
        v.resize(256, 0xEEEE);
        const std::int32_t n = DSP_text_NormalizeCodes(v.data(), static_cast<std::int32_t>(c.in.size()));
        ASSERT_EQ(n, static_cast<std::int32_t>(c.out.size()));
        for (std::size_t i = 0; i < c.out.size(); ++i) EXPECT_EQ(v[i], c.out[i]) << i;
        if (c.out.size() < c.in.size()) {
            EXPECT_EQ(v[c.out.size()], ' ') << "the freed place is a blank";
        }
        EXPECT_EQ(v[c.in.size()], 0xEEEE) << "nothing written past the codes";
    }
}

TEST_F(MarkupTest, DeleteAtMovesTheRestLeft) {
    std::uint8_t t[] = {'A', 'B', 'C', 'D', 'E'};
    DSP_text_DeleteAt(t, 2, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(t), 5), "ACD E");
    TEXTLAYOUT.doubleByte = 1;
    std::uint8_t w[] = {'A', 0, 'B', 0, 'C', 0};
    DSP_text_DeleteAt(w, 1, 3);
    EXPECT_EQ(DSP_text_CharAt(w, 0), 'B');
    EXPECT_EQ(DSP_text_CharAt(w, 1), 'C');
    EXPECT_EQ(DSP_text_CharAt(w, 2), ' ');
    TEXTLAYOUT.doubleByte = 0;
}

TEST_F(MarkupTest, MarkupCharactersAreSetAtTheStart) {
    MarkupCharTable[0] = 1;
    MarkupCharTable[6] = 0;
    DSP_text_SetMarkupChars();
    const std::uint16_t want[kMarkupChars] = {'[', 0x816D, '$', 0x8190, 255, '{', '!'};
    for (int i = 0; i < kMarkupChars; ++i) EXPECT_EQ(MarkupCharTable[i], want[i]) << i;
}

}  // namespace
