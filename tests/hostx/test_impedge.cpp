// The import at its edges: records written here by hand into the member of
// a drawing exported at release 1920 (one point), then read into a fresh
// store (tests/hostx/edges.h).
#include "tests/hostx/edges.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "hostx/msg.h"
#include "platform/uifrm.h"
#include "store/ann.h"
#include "store/heap.h"
#include "store/item.h"
#include "store/memb.h"
#include "store/prop.h"
#include "store/ref.h"
#include "store/note.h"
#include "store/elem_sec.h"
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

// A point record of class 4 and five values is a composite of subtype 4: its
// values as given, the fifth as its magnitude, its sign the attribute (1
// when positive).
TEST_F(ImportEdges, PointRecordsOfClassesFourAndFiveAreComposites) {
    auto w = reals(4, 1, {1, 2, 3, 4, -5});
    const auto positive = reals(4, 1, {6, 7, 8, 9, 10});
    w.insert(w.end(), positive.begin(), positive.end());
    EXPECT_EQ(importWith(w), 0);
    const auto c = made(2002);
    ASSERT_EQ(c.size(), 2u);
    const float want[2][6] = {{1, 2, 3, 4, 5, 0}, {6, 7, 8, 9, 10, 0}};
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(c[k].subtype, 4);
        EXPECT_EQ(c[k].attr[3], k == 0 ? 0 : 1);
        ASSERT_GE(c[k].data.size(), 6u);
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(c[k].real(i), want[k][i]) << i;
    }
    // Class 5, four values: subtype 3, the point, the unit direction of
    // (3, 4) and its length 5.
    EXPECT_EQ(importWith(reals(5, 1, {1, 2, 3, 4})), 0);
    const auto d = made(2002);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].subtype, 3);
    EXPECT_EQ(d[0].attr[3], 0);
    const float line[6] = {1, 2, 0.6f, 0.8f, 5, 0};
    ASSERT_GE(d[0].data.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(d[0].real(i), line[i]) << i;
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

// --- Group lists -------------------------------------------------------------------------

namespace {

class GroupLists : public ImportEdges {
protected:
    void SetUp() override {
        ImportEdges::SetUp();
        ownNameList_ = true;
    }
// Two lines (words 0 and 6 of the inserted records), a colour list (code 13,
// number 1) of both, an item list of `code` and number 5 naming the second,
// and the name list (code 0, number 0) of the two lists with the name of
// item 5.
std::vector<std::uint32_t> groups(std::uint16_t itemCode, std::uint16_t colour,
                                  std::uint16_t itemNumber = 5, bool zeroReference = false) const {
    auto w = reals(0, 2, {0, 1, 5, 0, 10});
    const auto second = reals(0, 2, {0, 1, 6, 0, 10});
    w.insert(w.end(), second.begin(), second.end());
    const std::uint32_t lines = std::uint32_t{referenceOf(0)} << 16 | referenceOf(6);
    const std::vector<std::uint32_t> colourList = {header(4, 7, 5), 1u << 16 | 13u, 2u << 16, lines, colour};
    w.insert(w.end(), colourList.begin(), colourList.end());
    const std::vector<std::uint32_t> item = {header(4, 7, 4), std::uint32_t{itemNumber} << 16 | itemCode,
                                             (zeroReference ? 2u : 1u) << 16,
                                             std::uint32_t{referenceOf(6)} << 16};
    w.insert(w.end(), item.begin(), item.end());
    const std::uint32_t lists = std::uint32_t{referenceOf(12)} << 16 | referenceOf(17);
    const std::vector<std::uint32_t> names = {header(4, 7, 7), 0, 2u << 16, lists, 5u << 16 | 3u, 0xD7E4D4D7u, 0x40404040u};
    w.insert(w.end(), names.begin(), names.end());
    return w;
}
};

}  // namespace

TEST_F(GroupLists, ColourListsAndNumberedItems) {
    EXPECT_EQ(importWith(groups(0, 9)), 0);
    const auto lines = made(2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].attr[5], 9);
    EXPECT_EQ(lines[1].attr[5], 9);
    const auto items = made(3012);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].subtype, 0);
    EXPECT_EQ(MS_item_GetNumber(items[0].h), 5);
    char name[kItemNameChars] = {};
    Status err = 0;
    MS_item_GetName(items[0].h, name, err);
    EXPECT_EQ(std::string(name, 4), "PUMP");
    EXPECT_EQ(std::string(name + 4, kItemNameChars - 4), std::string(kItemNameChars - 4, ' '));
    // Its members: the item's value record, then the second line.
    std::int16_t t = 0, count = 0, refs = 0, fl = 0;
    MS_memb_GetMemberCount(items[0].h, t, count, refs, fl);
    ASSERT_EQ(count, 2);
    ElementHandle member[2]{};
    MS_memb_ReadMemberHandles(items[0].h, 2, 0, member);
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(member[0], type, sub, flag, len);
    EXPECT_EQ(type, 3009);
    EXPECT_EQ(member[1].number, lines[1].h.number);
    EXPECT_EQ(items[0].attr[12], 0);   // no mark flag for subtype 0

    // A colour outside 1..120 changes nothing.
    EXPECT_EQ(importWith(groups(0, 121)), 0);
    for (const Made& l : made(2)) EXPECT_EQ(l.attr[5], 0);
}

TEST_F(GroupLists, ItemCodesGiveTheirSubtypes) {
    const struct { std::uint16_t code; std::int16_t subtype; } cases[] = {
        {1, 1}, {32, 6}, {903, 25}, {904, 26}, {907, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(importWith(groups(c.code, 9)), 0);
        const auto items = made(3012);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].subtype, c.subtype);
        EXPECT_EQ(MS_item_GetNumber(items[0].h), 5);
        EXPECT_EQ(items[0].attr[12], c.code == 1 ? 1 : 0);
        EXPECT_EQ(IMPSTATE.log.warnings & 0x0200u, 0u);
    }
    // Another code, and the number 0x7fff, make no item and book warning 7.
    for (std::uint16_t number : {std::uint16_t{5}, std::uint16_t{0x7FFF}}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(importWith(groups(number == 5 ? 77 : 0, 9, number)), 1);
        EXPECT_TRUE(made(3012).empty());
        EXPECT_NE(IMPSTATE.log.warnings & 0x0200u, 0u);
        for (const Made& l : made(2)) EXPECT_EQ(l.attr[5], 9);   // the colour list still applies
    }
    // A reference of 0 in an item's list ends its filling with result 1; the
    // members found before it stay.
    EXPECT_EQ(importWith(groups(0, 9, 5, true)), 1);
    const auto items = made(3012);
    ASSERT_EQ(items.size(), 1u);
    std::int16_t t = 0, count = 0, refs = 0, fl = 0;
    MS_memb_GetMemberCount(items[0].h, t, count, refs, fl);
    ASSERT_EQ(count, 2);
    ElementHandle member[2]{};
    MS_memb_ReadMemberHandles(items[0].h, 2, 0, member);
    EXPECT_EQ(member[1].number, made(2)[1].h.number);
}

// --- Property records ------------------------------------------------------------------

namespace {

// A property record (kind 15 class 5): {code, subkey, text length} and the
// text in host code, blank padded.
std::vector<std::uint32_t> propertyRecord(std::int16_t code, std::uint8_t subkey, std::uint8_t length, const std::string& text) {
    std::vector<std::uint8_t> host(text.size() + 4, kHostBlank);
    std::int32_t n = 0;
    std::int16_t wide = 0;
    HX_code_ConvertText(1, 0, 1920, static_cast<std::int32_t>(text.size()), reinterpret_cast<const std::uint8_t*>(text.data()),
                        n, host.data(), static_cast<std::int32_t>(host.size()), wide);
    std::vector<std::uint32_t> w = {0, static_cast<std::uint32_t>(static_cast<std::uint16_t>(code)) << 16 |
                                           std::uint32_t{subkey} << 8 | length};
    for (std::size_t i = 0; i + 4 <= host.size(); i += 4)
        w.push_back(std::uint32_t{host[i]} << 24 | std::uint32_t{host[i + 1]} << 16 | std::uint32_t{host[i + 2]} << 8 | host[i + 3]);
    w[0] = header(5, 15, static_cast<int>(w.size()));
    return w;
}

struct Property {
    std::int16_t key = 0, subkey = 0;
    std::string text;
};

std::vector<Property> propertiesOf(const ElementHandle& h) {
    std::vector<Property> out;
    const int n = MS_ref_CountLinkList(h);
    if (n <= 0) return out;
    std::vector<ElementHandle> linked(static_cast<std::size_t>(n));
    MS_ref_ReadLinkList(h, n, 0, linked.data());
    for (const ElementHandle& p : linked) {
        Property q;
        char text[kPropertyTextChars + 1] = {};
        std::int16_t len = 0, links = 0;
        MS_prop_ReadProperty(p, q.key, q.subkey, text, len, links);
        q.text.assign(text, static_cast<std::size_t>(std::max<int>(len, 0)));
        out.push_back(q);
    }
    return out;
}

}  // namespace

// The properties are collected in pass 0 and stored (one for each view,
// key and text, with the count of their records) before the elements of
// pass 1 link to them.
// A text of n characters that tells its places apart (A..Z, 0..9 over and over).
std::string longText(std::size_t n) {
    static const char kAll[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string t(n, ' ');
    for (std::size_t i = 0; i < n; ++i) t[i] = kAll[i % 36];
    return t;
}

TEST_F(ImportEdges, PropertyRecordsLinkTheirPropertyToTheElement) {
    const struct {
        const char* what;
        std::int16_t code;
        std::uint8_t subkey, length;
        std::string text, want;
        std::int16_t wantSubkey;
        std::size_t stored = 1;   // property elements in the drawing
    } cases[] = {
        {"a text of its length", 7, 1, 7, "PUMP 12", "PUMP 12", 1},
        {"a shorter length", 11, 1, 3, "VALVE", "VAL", 1},
        {"the first four characters of code 32701 blanked", 32701, 1, 8, "ABCDEFGH", "    EFGH", 1},
        // The collection before the passes reads a subkey of 0, or a length
        // byte of 0, as an empty text: that property is stored as well,
        // linked to nothing.
        {"no subkey: 1", 12, 0, 4, "GATE", "GATE", 1, 2},
        // Length byte 0: the record's words; the property keeps its first 255.
        {"a text past the property's room", 9, 1, 0, longText(300), longText(255), 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = reals(0, 2, {0, 1, 5, 0, 10});
        const auto p = propertyRecord(c.code, c.subkey, c.length, c.text);
        w.insert(w.end(), p.begin(), p.end());
        EXPECT_EQ(importWith(w), 0);
        const auto lines = made(2);
        ASSERT_EQ(lines.size(), 1u);
        const auto props = propertiesOf(lines[0].h);
        ASSERT_EQ(props.size(), 1u);
        EXPECT_EQ(props[0].key, c.code);
        EXPECT_EQ(props[0].subkey, c.wantSubkey);
        EXPECT_EQ(props[0].text, c.want);
        EXPECT_EQ(made(3008).size(), c.stored);
    }
    // Two elements of the same property share one property element.
    auto w = reals(0, 2, {0, 1, 5, 0, 10});
    auto p = propertyRecord(7, 1, 4, "PUMP");
    w.insert(w.end(), p.begin(), p.end());
    const auto second = reals(0, 2, {0, 1, 6, 0, 10});
    w.insert(w.end(), second.begin(), second.end());
    w.insert(w.end(), p.begin(), p.end());
    EXPECT_EQ(importWith(w), 0);
    EXPECT_EQ(made(3008).size(), 1u);
    for (const Made& l : made(2)) EXPECT_EQ(propertiesOf(l.h).size(), 1u);
    // So do two of the same text past the room (besides the empty one of
    // the collection).
    w = reals(0, 2, {0, 1, 5, 0, 10});
    p = propertyRecord(9, 1, 0, longText(300));
    w.insert(w.end(), p.begin(), p.end());
    w.insert(w.end(), second.begin(), second.end());
    w.insert(w.end(), p.begin(), p.end());
    EXPECT_EQ(importWith(w), 0);
    EXPECT_EQ(made(3008).size(), 2u);
    for (const Made& l : made(2)) {
        const auto props = propertiesOf(l.h);
        ASSERT_EQ(props.size(), 1u);
        EXPECT_EQ(props[0].text, longText(255));
    }
    // Codes below 1 link nothing.
    w = reals(0, 2, {0, 1, 5, 0, 10});
    p = propertyRecord(0, 1, 4, "PUMP");
    w.insert(w.end(), p.begin(), p.end());
    EXPECT_EQ(importWith(w), 1);
    EXPECT_TRUE(made(3008).empty());
    EXPECT_TRUE(propertiesOf(made(2)[0].h).empty());
}

// --- Codes of drawing data and display data ------------------------------------------------

namespace {
constexpr std::uint16_t kWarning8 = 0x8000u >> 7, kWarning9 = 0x8000u >> 8, kWarning10 = 0x8000u >> 9;
}  // namespace

// Host settings the store does not keep (kind 9) book warning 9; display
// records of kinds not taken over book warning 10, those of the host's own
// kind warning 8 (kind 10; their class is the attribute that tells 51 apart).
TEST_F(ImportEdges, CodesNotTakenOverBookTheirWarnings) {
    const struct { int kind, cls; std::uint32_t code; std::uint16_t warning; int result; } cases[] = {
        {9, 0, 2, kWarning9, 0},    {9, 0, 12, kWarning9, 0},   {9, 0, 57, kWarning9, 0},  {9, 0, 103, kWarning9, 0},
        {9, 0, 122, kWarning9, 0},  {9, 0, 203, kWarning9, 0},  {9, 0, 209, kWarning9, 0}, {9, 0, 777, kWarning9, 0},
        {9, 0, 999, kWarning9, 0},  {9, 0, 5, kWarning9, 0},    // a colour record too short
        {10, 0, 3, kWarning10, 1},  {10, 0, 11, kWarning10, 1}, {10, 1, 51, kWarning10, 1},
        {10, 0, 51, kWarning8, 1},  {10, 0, 60, kWarning8, 1},  {10, 0, 82, kWarning8, 1},
        {10, 0, 83, 0, 0},          {10, 0, 12, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.code));
        EXPECT_EQ(importWith({header(c.cls, c.kind, 4), c.code, 0, 0}), c.result);
        EXPECT_EQ(IMPSTATE.log.warnings & (kWarning8 | kWarning9 | kWarning10), c.warning);
    }
}

// Display data: a curve through points (code 10) whose values lie in another
// record (d = 1: the record named by payload word 5), its second value held
// at 772; a spline (code 100) of the record's reals.
TEST_F(ImportEdges, CurvesOfTheDisplayData) {
    // Word 0: the holder, a kind-0 record of 6 values from its payload 6;
    // word 13: the code-10 record naming it.
    std::vector<std::uint32_t> w = {header(0, 0, 13), 0, 0, 0, 0, 0, 0, host(1), host(2), host(3), host(4), host(5), host(6)};
    w.insert(w.end(), {header(0, 10, 8), 10, host(3), host(900), host(7), host(8), referenceOf(0), 0});
    w.insert(w.end(), {header(0, 10, 5), 100, host(1.5), host(2), host(3)});
    EXPECT_EQ(importWith(w), 0);
    const auto c = made(15);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].subtype, 3);
    // {word 0, the second clipped, the rest}, then the holder's 6 values.
    const std::vector<float> want = {3, 772, 7, 8, 1, 2, 3, 4, 5, 6};
    ASSERT_EQ(c[0].data.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(c[0].real(i), want[i]) << i;
    const auto s = made(25);
    ASSERT_EQ(s.size(), 1u);
    // The spline: the record's reals from payload 0 (the code word, as a host real, first).
    ASSERT_EQ(s[0].data.size(), 4u);
    EXPECT_EQ(s[0].real(1), 1.5f);
    EXPECT_EQ(s[0].real(2), 2.0f);
    EXPECT_EQ(s[0].real(3), 3.0f);
}

// A boundary of at most 1000 points is read whole; one of 1001 is named in
// the log and the fill is left out (the drawing's result 1).
TEST_F(ImportEdges, AFillBoundaryOfTooManyPointsIsNamed) {
    auto record = [](int points) {
        std::vector<std::uint32_t> w = {0, 0x050200CDu, host(0), host(0), host(10), host(10),
                                        3u << 16 | 8u, 1u | 1u << 24, 0,
                                        host(0), host(0), host(0), host(1), host(1),
                                        static_cast<std::uint32_t>(2 * points + 1)};
        for (int i = 0; i < points; ++i) {
            const double a = 2 * std::numbers::pi * i / points;
            w.push_back(host(static_cast<float>(5 + 5 * std::cos(a))));
            w.push_back(host(static_cast<float>(5 + 5 * std::sin(a))));
        }
        w[0] = header(0, 10, static_cast<int>(w.size()));
        return w;
    };
    EXCHCTL.log = std::fopen(dir_.file("imp.log").c_str(), "w");
    ASSERT_NE(EXCHCTL.log, nullptr);
    EXPECT_EQ(importWith(record(1000)), 0);
    const auto fills = made(2110);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(importWith(record(1001)), 1);
    EXPECT_TRUE(made(2110).empty());
    HX_log_Close(EXCHCTL.log);
    EXCHCTL.log = nullptr;
    std::ifstream in(dir_.file("imp.log"));
    const std::string log{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(log.find("Element not translated: an area fill boundary of too many points"),
              log.rfind("Element not translated: an area fill boundary of too many points"));
    EXPECT_NE(log.find("Element not translated: an area fill boundary of too many points"), std::string::npos) << log;
}
