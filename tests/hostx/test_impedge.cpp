// The import at its edges: records written here by hand into the member of
// a drawing exported at release 1920 (one point), then read into a fresh
// store (tests/hostx/edges.h).
#include "tests/hostx/edges.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/uifrm.h"
#include "store/ann.h"
#include "store/heap.h"
#include "store/memb.h"
#include "store/note.h"
#include "store/sec.h"
#include "tests/support/scoped_env.h"

namespace {

using namespace edges;

TEST_F(ImportEdges, TheBaseMemberComesBackWithItsPoint) {
    EXPECT_EQ(importWith({}), 0);
    const auto points = made(1);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].real(0), 100.0f);
}

// --- Arcs ----------------------------------------------------------------------------

TEST_F(ImportEdges, ArcAcrossZeroDegrees) {
    const double deg = kPi / 180;
    EXPECT_EQ(importWith(reals(0, 3, {1, 2, 5, 350 * deg, 10 * deg})), 0);
    const auto arcs = made(3);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0].real(3), -10 * deg, 1e-5);
    EXPECT_NEAR(arcs[0].real(4), 10 * deg, 1e-5);
    EXPECT_EQ(arcs[0].real(2), 5.0f);
}

TEST_F(ImportEdges, ArcOfAWholeTurnIsTheFullCircle) {
    EXPECT_EQ(importWith(reals(0, 3, {1, 2, 5, 1.0, 1.0 + 2 * kPi})), 0);
    const auto arcs = made(3);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].real(3), 0.0f);
    EXPECT_FLOAT_EQ(arcs[0].real(4), kTwoPi);
}

// --- Points of class 3: circles and rectangles -----------------------------------------

TEST_F(ImportEdges, RectangleOfNegativeHalfWidthTakesAttribute0) {
    auto w = reals(3, 1, {1, 2, -2, 1});
    const auto positive = reals(3, 1, {10, 20, 2, 1});
    w.insert(w.end(), positive.begin(), positive.end());
    EXPECT_EQ(importWith(w), 0);
    const auto rects = made(2002);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].subtype, 6);
    EXPECT_EQ(rects[0].attr[3], 0);
    EXPECT_EQ(rects[1].attr[3], 1);
    // The corner count, then (x - a, y + b), (x - a, y - b), (x + a, y - b), (x + a, y + b) and the first again.
    const float expected[11] = {5, -1, 3, -1, 1, 3, 1, 3, 3, -1, 3};
    ASSERT_EQ(rects[0].data.size(), 11u);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(rects[0].real(static_cast<std::size_t>(i)), expected[i]) << i;
}

TEST_F(ImportEdges, CircleRecordIsACompositeCircle) {
    EXPECT_EQ(importWith(reals(3, 1, {1, 2, -3})), 0);
    const auto c = made(2002);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].subtype, 5);
    EXPECT_EQ(c[0].attr[3], 0);
    EXPECT_EQ(c[0].real(2), 3.0f);
    EXPECT_FLOAT_EQ(c[0].real(4), kTwoPi);
}

// --- Lines and their attribute records ---------------------------------------------

TEST_F(ImportEdges, LineRecordOfFiveWordsMakesNothing) {
    EXPECT_EQ(importWith({header(0, 2, 5), host(0), host(1), host(2), host(0)}), 0);
    EXPECT_TRUE(made(2).empty());
}

// An attribute record (kind 15 class 3) of one payload word from its bytes,
// byte 1 the least significant.
std::vector<std::uint32_t> attributeRecord(std::uint8_t b4, std::uint8_t b3, std::uint8_t b2, std::uint8_t b1) {
    return {header(3, 15, 2), std::uint32_t{b4} << 24 | std::uint32_t{b3} << 16 | std::uint32_t{b2} << 8 | b1};
}

TEST_F(ImportEdges, AttributeBytesGiveWeightAndColour) {
    const auto line = reals(0, 2, {0, 1, 5, 0, 10});
    struct Row {
        std::uint8_t b3, b2;
        std::int16_t size, colour;
        bool sizeReference;
    };
    for (const Row& r : {Row{245, 121, 6, 0, false}, Row{0, 7, 0, 7, false}, Row{240, 120, 1, 120, false},
                         Row{17, 1, 100, 1, true}}) {
        SCOPED_TRACE(int(r.b3));
        auto w = line;
        const auto a = attributeRecord(0, r.b3, r.b2, 0);
        w.insert(w.end(), a.begin(), a.end());
        EXPECT_EQ(importWith(w), 0);
        const auto lines = made(2);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].attr[4], r.size);
        EXPECT_EQ(lines[0].attr[5], r.colour);
        std::uint32_t v = 0;
        EXPECT_EQ(MS_elem_ReadSecondaryEntry(lines[0].h, kKeySizeIndex, v) == 0, r.sizeReference);
    }
}

TEST_F(ImportEdges, OnlyTheFirstOfTwoStyleRecordsInARowIsTaken) {
    auto w = reals(0, 2, {0, 1, 5, 0, 10});
    for (std::uint8_t colour : {7, 9}) {
        const auto a = attributeRecord(0, 0, colour, 0);
        w.insert(w.end(), a.begin(), a.end());
    }
    EXPECT_EQ(importWith(w), 0);
    const auto lines = made(2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].attr[5], 7);
}

TEST_F(ImportEdges, SegmentNumbersPastTheWordRangeAreHeldAtItsEnd) {
    // One segment; the head's first segment number far past any segment.
    std::vector<std::uint32_t> w = {header(0, 12, 15), host(1e15), host(0.5), host(1), host(0.5)};
    for (int i = 0; i < 10; ++i) w.push_back(host(1));
    EXPECT_EQ(importWith(w), 0);
    const auto c = made(15);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].real(0), 32767.0f);
    EXPECT_EQ(c[0].real(2), 1.0f);
}

// --- Display data --------------------------------------------------------------------

TEST_F(ImportEdges, Code49OfLength7IsACurveOfTwoPoints) {
    EXPECT_EQ(importWith({header(0, 10, 7), 49, host(9), host(1), host(2), host(3), host(4)}), 0);
    const auto c = made(21);
    ASSERT_EQ(c.size(), 1u);
    ASSERT_EQ(c[0].data.size(), 5u);
    EXPECT_EQ(c[0].real(0), 2.0f);
    EXPECT_EQ(c[0].real(1), 1.0f);
    EXPECT_EQ(c[0].real(4), 4.0f);
}

TEST_F(ImportEdges, RestartCodeOfLength2DoesNotRestart) {
    auto w = reals(0, 2, {0, 1, 5, 0, 10});
    w.insert(w.end(), {header(0, 10, 2), 203});
    EXPECT_EQ(importWith(w), 0);
    EXPECT_EQ(made(2).size(), 1u);
}

TEST_F(ImportEdges, RestartCodeOfLength3RestartsOnceAndPassesOverTheGeometry) {
    auto w = reals(0, 2, {0, 1, 5, 0, 10});
    w.insert(w.end(), {header(0, 10, 3), 203, 0});
    // Records were passed over: a warning of the drawing.
    EXPECT_EQ(importWith(w), 1);
    EXPECT_TRUE(made(2).empty());
    EXPECT_TRUE(made(1).empty());
    // With the restart test switched off the member is read as it is.
    EXCHCTL.import_option_b = 1;
    EXPECT_EQ(importWith(w), 0);
    EXPECT_EQ(made(2).size(), 1u);
}

// --- The member header word 9 ----------------------------------------------------------

TEST_F(ImportEdges, DimensionClassOfDataWord9IsOneWithoutDimensions) {
    EXPECT_EQ(importWith({}), 0);
    EXPECT_EQ(MS_heap_ReadWord(9) & 0xFF, 1);
}

}  // namespace

namespace {

// --- Drawing data and fills ---------------------------------------------------------

TEST_F(ImportEdges, SecondSizeTableRecordStoresNothing) {
    std::vector<std::uint32_t> w;
    for (int k = 0; k < 2; ++k) w.insert(w.end(), {header(0, 9, 4), 4, host(2.5), host(3.5)});
    EXPECT_EQ(importWith(w), 0);
    const auto tables = made(3120);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].real(0), 2.5f);
}

// A hatched fill of pattern kind 3 in the box (0, 0)-(10, 10) with one
// square boundary, its boundary count as given.
std::vector<std::uint32_t> fillRecord(std::uint32_t count) {
    std::vector<std::uint32_t> w = {0, 0x050200CDu, host(0), host(0), host(10), host(10),
                                    3u << 16 | 8u, count | 1u << 24, 0,
                                    host(0), host(0), host(0), host(1), host(1),
                                    9,  // t: four points
                                    host(0), host(0), host(10), host(0), host(10), host(10), host(0), host(10)};
    w[0] = header(0, 10, static_cast<int>(w.size()));
    return w;
}

TEST_F(ImportEdges, FillOf101BoundariesIsRefused) {
    EXPECT_EQ(importWith(fillRecord(1)), 0);
    const auto fills = made(2110);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].data[0] & 0xFFFF, 3u);  // the pattern kind
    EXPECT_EQ(importWith(fillRecord(101)), 1);
    EXPECT_TRUE(made(2110).empty());
}

}  // namespace

namespace {

// --- Exported here and read back ---------------------------------------------------

class ReadBack : public rt::RoundTrip {
protected:
    void SetUp() override {
        RoundTrip::SetUp();
        DSP_colour_SaveDrawingColours();
    }
    ElementHandle note(float x, float y, const std::string& text) {
        std::uint32_t style[kNoteStyleValues] = {};
        style[1] = rt::bits(1.5f), style[2] = rt::bits(0.5f), style[3] = rt::bits(3.0f), style[4] = rt::bits(2.0f), style[0] = style[4];
        const float pos[2] = {x, y};
        ElementHandle h{};
        Status err = 0;
        MS_note_StoreNote(5, pos, style, static_cast<int>(text.size()),
                          reinterpret_cast<const std::uint8_t*>(text.data()), h, err);
        EXPECT_EQ(err, 0);
        return h;
    }
    // The first element of the type in the imported drawing.
    ElementHandle first(std::int16_t type, std::int16_t& subtype) const {
        const std::uint16_t row = static_cast<std::uint16_t>(MS_model_GetCurrentRow());
        for (std::uint16_t n = 2; n < CURMODEL.header.elementLimit; ++n) {
            const ElementHandle h{row, n};
            std::int16_t t = 0, flag = 0, len = 0;
            MS_elem_GetType(h, t, subtype, flag, len);
            if (t == type) return h;
        }
        return {};
    }
};

TEST_F(ReadBack, NoteOf600CharactersKeepsWhatItsRecordHolds) {
    note(10, 20, std::string(600, 'X'));
    ASSERT_EQ(exportTo("a.xfr", 2110), 0);
    freshModel();
    ASSERT_EQ(importFrom("a.xfr"), 0);
    std::int16_t sub = 0;
    const ElementHandle n = first(1000, sub);
    ASSERT_NE(n.number, 0);
    std::int16_t typesub[2] = {};
    float rec[6] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    std::int16_t count = 0;
    std::uint8_t text[2 * kNoteMaxChars + 4] = {};
    Status st = 0;
    MS_note_GetTextInfo(0, n, typesub, rec, style, count, text, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(NOTEWORKSPACE.chars.size(), 516u);
    EXPECT_EQ(std::count(NOTEWORKSPACE.chars.begin(), NOTEWORKSPACE.chars.end(), 'X'), 516);
}

TEST_F(ReadBack, DimensionOfForm9AndKind4Is3015Subtype9) {
    const ElementHandle d = store(2, 1, 0, {0, 1, 10, 0, 40});
    const ElementHandle e1 = store(2, 2, 0, {-1, 0, 0, 0, 10});
    const ElementHandle e2 = store(2, 3, 0, {-1, 0, -40, 0, 10});
    ElementHandle dim{};
    std::uint16_t serial = 0;
    Status err = 0;
    MS_elem_StoreEmptyElement(3015, 9, 5, serial, dim, err);
    const std::uint32_t v[4] = {rt::bits(40.0f), 0, 0, 0};
    MS_ann_StoreValueMember(dim, 4, 0, v, err);
    const ElementHandle m[4] = {d, e1, e2, note(18, 10, "40")};
    MS_memb_SetMembers(dim, 4, 1, m, err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(exportTo("a.xfr", 2110), 0);
    freshModel();
    ASSERT_EQ(importFrom("a.xfr"), 0);
    std::int16_t sub = 0;
    EXPECT_NE(first(3015, sub).number, 0);
    EXPECT_EQ(sub, 9);
    EXPECT_EQ(first(3019, sub).number, 0);
}

}  // namespace

namespace {

// --- Compact dimension texts ---------------------------------------------------------

class DimensionTexts : public rt::RoundTrip {
protected:
    DimensionText parse(std::int16_t subtype, std::vector<std::uint8_t> host) {
        host.resize((host.size() + 3) / 4 * 4, 0x40);
        DimensionText t;
        HostReleaseLevel = 1920;
        HX_imp_ParseDimensionText(subtype, host.data(), static_cast<int>(host.size() / 4), t);
        return t;
    }
    static std::vector<std::uint8_t> pc(std::initializer_list<int> b) {
        std::vector<std::uint8_t> v;
        for (int c : b) v.push_back(static_cast<std::uint8_t>(c));
        return v;
    }
};

TEST_F(DimensionTexts, TextWithoutControlBytesIsUsedWhole) {
    const auto t = parse(2, {0xF4, 0xF0});
    EXPECT_TRUE(t.first);
    EXPECT_TRUE(t.second);
    EXPECT_FALSE(t.negative);
    EXPECT_EQ(t.shift, 0);
    // Whole: no byte is taken for a flag; the numeric part is delimited.
    EXPECT_EQ(t.text, pc({0, '4', '0', 0}));
}

TEST_F(DimensionTexts, NegativeFlagCopiesTheTextUnchanged) {
    const auto t = parse(2, {0xF4, 0xF0, 0x10, 0x00});
    EXPECT_TRUE(t.negative);
    EXPECT_FALSE(t.first);
    EXPECT_FALSE(t.second);
    EXPECT_EQ(t.text, pc({'4', '0'}));
}

TEST_F(DimensionTexts, NumericPartIsDelimitedByZeroCharacters) {
    const auto t = parse(2, {241, 242, 75, 245, 0, 0});
    EXPECT_EQ(t.text, pc({0, '1', '2', '.', '5', 0}));
}

TEST_F(DimensionTexts, AngularTextTakesItsMarksBack) {
    const auto t = parse(7, {243, 240, 107, 241, 245, 0, 0});
    EXPECT_EQ(t.text, pc({0, '3', '0', '!', '1', '5', '\'', 0}));
}

TEST_F(DimensionTexts, TwoDollarsBecomeToleranceControls) {
    std::vector<std::uint8_t> text = {'1', '0', '$', '2', '$'};
    HX_imp_TolTextControls(text);
    EXPECT_EQ(text, pc({'1', '0', 16, 21, '2', '$', 22}));
}

TEST(ImportTerminators, CodesOfTheHost) {
    const std::pair<std::int16_t, std::int16_t> rows[] = {{131, 3}, {129, 1}, {1, 1}, {2, 2}, {4, 0},
                                                          {16, 0}, {20, 0}, {31, 31}, {32, 32}, {40, 0}};
    for (const auto& [code, mapped] : rows) EXPECT_EQ(HX_imp_MapTerminator(code), mapped) << code;
}

}  // namespace


namespace {

// --- The volume question of a full drive ----------------------------------------------

TEST(AskVolume, FixedDrivesAnswer2RemovableOnesAskRetryOrCancel) {
    TempDir dir;
    ScopedEnv env;
    env.set("KVDRIVE_E", dir.str().c_str());
    env.set("KVDRIVE_TYPE_E", "removable");
    env.set("KVDRIVE_F", dir.str().c_str());
    int answer = -1;
    HX_imp_AskVolume("F", answer);
    EXPECT_EQ(answer, 2);
    UI_oper_Forget();
    UI_oper_Answer(UI_BUTTON_RETRY);
    HX_imp_AskVolume("e", answer);
    EXPECT_EQ(answer, 1);
    UI_oper_Answer(UI_BUTTON_CANCEL);
    HX_imp_AskVolume("E", answer);
    EXPECT_EQ(answer, 0);
    // No answer given: the question is cancelled.
    HX_imp_AskVolume("E", answer);
    EXPECT_EQ(answer, 0);
    UI_oper_Forget();
}

}  // namespace
