// Text extents: run corners of the extent callback, the box of a stored
// note, element extents of notes, the longest run, the extents of a text,
// reading a note (the character mode by subtype, the trailing '$') and the
// view helper.
#include "tests/display/fixture.h"

#include <cmath>

#include "display/ext.h"
#include "display/textc.h"
#include "display/services.h"
#include "display/textx.h"
#include "store/memb.h"
#include "store/elem.h"
#include "tests/display/text_support.h"

namespace {

// An element walk over one element.
ElementHandle g_only;
void onlyThat(const ElementHandle& cur, ElementHandle& next) { next = cur.number == 0 ? g_only : ElementHandle{}; }

class ExtentTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        DSP_text_Reset();
        DSP_textx_Reset();
    }
    ElementHandle store(const TestNote& n, std::int16_t subtype = 0) {
        const std::vector<std::uint32_t> p = notePayload(n);
        ElementSpec spec = {etype::note, subtype, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(p.size()), p.data(), serial, h, st);
        EXPECT_EQ(st, 0);
        return h;
    }
    static void box(const float b[4], float x0, float y0, float x1, float y1) {
        EXPECT_NEAR(b[0], x0, 1e-4);
        EXPECT_NEAR(b[1], y0, 1e-4);
        EXPECT_NEAR(b[2], x1, 1e-4);
        EXPECT_NEAR(b[3], y1, 1e-4);
    }
};

TEST_F(ExtentTest, CallbackCornersByTheText) {
    // One character, stroke 0, height 2, width 1 at origin (10, 10), pen (0, 0).
    const std::uint8_t t[] = "A";
    DSP_text_ExtentCallback(8, 2, 1, 2, 0, 0, 0, 0, 0, 10, 10, 0, t, 5, 1, 0, 0);
    EXPECT_EQ(TEXTEXTENT.boxed, 1);
    const float a[4] = {TEXTEXTENT.xmin, TEXTEXTENT.ymin, TEXTEXTENT.xmax, TEXTEXTENT.ymax};
    box(a, 10, 10, 11, 12);
    // A full turn gives the same box as none; a stroke widens by half of it
    // on each side.
    DSP_textx_Reset();
    DSP_text_ExtentCallback(8, 2, 1, 2, 0, 2 * M_PI, 0, 0, 0, 10, 10, 0, t, 5, 1, 0, 0);
    const float b[4] = {TEXTEXTENT.xmin, TEXTEXTENT.ymin, TEXTEXTENT.xmax, TEXTEXTENT.ymax};
    box(b, 10, 10, 11, 12);
    DSP_textx_Reset();
    DSP_text_ExtentCallback(8, 2, 1, 2, 0, 0, 0, 0, 0, 10, 10, 1, t, 5, 1, 0, 0);
    const float c[4] = {TEXTEXTENT.xmin, TEXTEXTENT.ymin, TEXTEXTENT.xmax, TEXTEXTENT.ymax};
    box(c, 9.5f, 9.5f, 11.5f, 12.5f);
    // A quarter turn about the origin, the pen 2 along the baseline.
    DSP_textx_Reset();
    DSP_text_ExtentCallback(8, 2, 1, 2, 0, M_PI / 2, 0, 2, 0, 10, 10, 0, t, 5, 1, 0, 0);
    const float d[4] = {TEXTEXTENT.xmin, TEXTEXTENT.ymin, TEXTEXTENT.xmax, TEXTEXTENT.ymax};
    box(d, 8, 12, 10, 13);
    // Other passes and empty runs add nothing.
    DSP_textx_Reset();
    DSP_text_ExtentCallback(1, 2, 1, 2, 0, 0, 0, 0, 0, 10, 10, 0, t, 5, 1, 0, 0);
    DSP_text_ExtentCallback(8, 2, 1, 2, 0, 0, 0, 0, 0, 10, 10, 0, t, 5, 0, 0, 0);
    EXPECT_EQ(TEXTEXTENT.boxed, 0);
}

TEST_F(ExtentTest, BoxOfAStoredNote) {
    TestNote n;
    n.x = 100;
    n.y = 50;
    n.text = "AB";
    float b[4];
    // Anchor 0: the run starts half a spacing right and half a line spacing
    // up from the origin; two pitches of 10 less the spacing.
    ASSERT_EQ(DSP_text_GetExtents(store(n), b), 1);
    box(b, 101, 52, 101 + 10 + 8, 62);
    // All blanks: the accumulators stay at their start, result 0.
    n.text = "    ";
    EXPECT_EQ(DSP_text_GetExtents(store(n), b), 0);
    box(b, 999999, 999999, -999999, -999999);
    // Not a note.
    const ElementHandle line = storeReals(2, 0, lineXY(0, 0, 1, 1));
    EXPECT_EQ(DSP_text_GetExtents(line, b), 0);
}

TEST_F(ExtentTest, ElementExtentsOfANote) {
    TestNote n;
    n.x = 100;
    n.y = 50;
    n.rotation = 900;
    n.text = "AB";
    const ElementHandle h = store(n);
    g_only = h;
    ExtentWalker w;
    w.iterator = onlyThat;
    ExtentBox e;
    DSP_ext_ElementExtents(w, e);
    // A quarter turn about the origin: x from 100 - 12 to 100 - 2, y from 51 to 69.
    EXPECT_NEAR(e.xmin, 88, 1e-3);
    EXPECT_NEAR(e.xmax, 98, 1e-3);
    EXPECT_NEAR(e.ymin, 51, 1e-3);
    EXPECT_NEAR(e.ymax, 69, 1e-3);
}

TEST_F(ExtentTest, LongestRunOfANote) {
    TestNote n;
    n.stroke = 1;
    n.text = "AB$CDEF";
    EXPECT_DOUBLE_EQ(DSP_text_LongestRun(store(n)), 3 * 10 + 1 + 8);
}

TEST_F(ExtentTest, ExtentsOfAText) {
    TextRunMetrics m;
    m.height = 10;
    m.width = 8;
    m.spacing = 2;
    m.lineSpacing = 4;
    m.originX = 7;
    m.blockWidth = 99;
    TextRunState s;
    s.lastIndex = 1;
    s.mode = 5;
    const std::uint8_t t[] = {'A', 'B'};
    TextExtentPoints out;
    DSP_text_Extents(m, t, out, s);
    EXPECT_EQ(m.originX, 0) << "the origin and block width are cleared";
    EXPECT_EQ(m.blockWidth, 0);
    const double x0 = 2 * TEXT_F_MID, y0 = 4 * TEXT_F_MID;
    const double want[11] = {0, 0, x0, y0 + 10, x0 + 18, y0, x0, y0, x0, y0, 0};
    for (int i = 0; i < 11; ++i) EXPECT_NEAR(out.v[i], want[i], 1e-9) << i;
    // Markup is rewritten first: the empty underline pair goes.
    const std::uint8_t u[] = {'A', 4, 5, 'B'};
    s.lastIndex = 3;
    DSP_text_Extents(m, u, out, s);
    EXPECT_NEAR(out.v[4], x0 + 18, 1e-9);
}

TEST_F(ExtentTest, CharacterModeBySubtype) {
    // Subtypes 12 and 13 hold 16-bit codes; 10 and 11 (and the rest) 8-bit.
    struct Case {
        std::int16_t subtype;
        bool wide;
    };
    const Case cases[] = {{0, false}, {10, false}, {11, false}, {12, true}, {13, true}, {14, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtype);
        TestNote n;
        n.text = "ABC";
        n.wide = c.wide;
        const ElementHandle h = store(n, c.subtype);
        TextExtentPoints out;
        std::int16_t error = 9;
        DSP_text_ElementExtents(h, out, nullptr, error);
        ASSERT_EQ(error, 0);
        EXPECT_NEAR(out.v[4] - out.v[2], 3 * 10 - 2, 1e-9) << "three characters";
        float b[4];
        ASSERT_EQ(DSP_text_GetExtents(h, b), 1);
        EXPECT_NEAR(b[2] - b[0], 3 * 10 - 2, 1e-4);
        double size[7];
        DSP_text_ExtentSize(h, size, error);
        EXPECT_NEAR(size[2], 3 * 10 - 2, 1e-9);
        EXPECT_NEAR(size[3], 10, 1e-9);
    }
}

TEST_F(ExtentTest, ReadingANote) {
    TestNote n;
    n.text = "AB$   ";
    TextRunMetrics m;
    TextRunState s;
    std::uint8_t text[kTextNoteBufferBytes];
    std::int16_t error = 9;
    DSP_text_ReadNote(store(n), m, s, text, error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(s.lastIndex, 3) << "trailing blanks trimmed, a blank after the final '$'";
    EXPECT_EQ(text[3], ' ');
    EXPECT_EQ(m.height, 10);
    EXPECT_EQ(s.mode, 5);
    const ElementHandle line = storeReals(2, 0, lineXY(0, 0, 1, 1));
    DSP_text_ReadNote(line, m, s, text, error);
    EXPECT_EQ(error, 1);
    TextExtentPoints out;
    DSP_text_ElementExtents(line, out, nullptr, error);
    EXPECT_EQ(error, 1);
}

}  // namespace

namespace {

TEST_F(ExtentTest, ANoteOfADimensionLabelIsScaledByItsFirstMember) {
    // The note's first back-reference is a label 3018/5 whose first member
    // carries 2 in payload dword 4: height and width are doubled, unless the
    // drawing's text-scale word is set.
    TestNote n;
    n.text = "AB";
    const ElementHandle note = store(n);
    const ElementHandle member = storeReals(2, 0, {0, 1, 0, 0, 2});
    const ElementHandle label = storeReals(3018, 5, {0});
    const ElementHandle members[2] = {member, note};
    Status err = 0;
    MS_memb_SetMembers(label, 2, 0, members, err);
    ASSERT_EQ(err, 0);
    auto runs = [&] {
        recordedRuns().clear();
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(note, type, subtype, flag, len);
        std::vector<std::uint32_t> p(static_cast<std::size_t>(len));
        MS_elem_ReadData(note, len, 0, p.data());
        const std::int32_t mode = 5;
        DSP_text_Layout(recordRun, 1, p.data(), &len, &mode, &note);
        return recordedRuns();
    };
    auto r = runs();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].height, 20);
    EXPECT_EQ(r[0].width, 16);
    EXPECT_EQ(r[0].pitch, 16 + 2) << "the spacing is not scaled";
    DisplayServices& sv = DSP_services();
    const auto keep = sv.textScaleWord;
    sv.textScaleWord = [] { return std::uint16_t{1}; };
    r = runs();
    sv.textScaleWord = keep;
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].height, 10);
}

}  // namespace
