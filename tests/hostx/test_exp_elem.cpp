// The element writers at their edges: notes, dimensions in both forms,
// labels, curves and area fills, each exported alone (or with the elements
// it names) and found again among the records of the member body.
#include "tests/hostx/writers.h"

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "store/item.h"
#include "store/size.h"

namespace {

using namespace writers;

// --- Notes ---------------------------------------------------------------------

TEST_F(Writers, ShortNoteOfTwoCharacters) {
    const ElementHandle n = note(10, 20, "AB", 2.5f, true);
    attributes(n, 7, 1);
    const auto rs = exported(2110);
    const auto notes = having(rs, [](const rt::Record& r) { return r.kind() == 8; });
    ASSERT_EQ(notes.size(), 1u) << rt::dump(rs);
    const rt::Record& r = *notes[0];
    EXPECT_EQ(r.cls(), 3);
    ASSERT_EQ(r.words.size(), 6u) << words(r);
    EXPECT_EQ(r.words[1], host(2.5f));
    EXPECT_EQ(r.words[3], host(10.0f));
    EXPECT_EQ(r.words[4], host(20.0f));
    EXPECT_EQ(r.words[5], 0xC1C24040u);  // A, B and two host blanks
}

TEST_F(Writers, LongFormCarriesTheSizesAndATextOf600CharactersTakes129Words) {
    note(10, 20, std::string(600, 'X'), 2.0f, true);
    const auto rs = exported(2110);
    const auto notes = having(rs, [](const rt::Record& r) { return r.kind() == 8; });
    ASSERT_EQ(notes.size(), 1u);
    const rt::Record& r = *notes[0];
    EXPECT_EQ(r.cls(), 1);
    ASSERT_EQ(r.words.size(), 1u + 9u + 129u);
    EXPECT_EQ(r.words[5], host(1.5f));         // W
    EXPECT_EQ(r.words[7], host(1.5f + 0.5f));  // W + Sh
    EXPECT_EQ(r.words[8], host(3.0f + 2.0f));  // Sv + H
    EXPECT_EQ(r.words[9], 0u);
    for (std::size_t i = 10; i < r.words.size(); ++i) EXPECT_EQ(r.words[i], 0xE7E7E7E7u) << i;
}

TEST_F(Writers, NoteOfBlanksWritesNothing) {
    note(10, 20, "   ");
    const auto rs = exported(2110);
    EXPECT_TRUE(having(rs, [](const rt::Record& r) { return r.kind() == 8; }).empty());
}

// The numbered-note list of a named container of subtype 1: three numbered
// notes "A", "BB" and "123456789012" at (0,0), (0,5) and (0,10), the list
// (3011/2) holding them, the container open, and the drawing NNOTE007 in the
// exchange's list.
class NumberedNotes : public Writers {
protected:
    void NumberedNoteList() {
        ElementHandle named{};
        std::int16_t slot = 0;
        Status err = 0;
        MS_elem_CreateNamedContainer(named, slot, err);
        ASSERT_EQ(err, 0);
        attributes(named, 1, 1);
        NoteSubtypeWord = 4;
        const ElementHandle notes[3] = {note(0, 0, "A"), note(0, 5, "BB"), note(0, 10, "123456789012")};
        NoteSubtypeWord = 0;
        ElementHandle list{};
        std::uint16_t serial = 0;
        MS_elem_StoreEmptyElement(3011, 2, 4, serial, list, err);
        ASSERT_EQ(err, 0);
        MS_memb_SetMembers(list, 3, 0, notes, err);
        ASSERT_EQ(err, 0);
        attributes(list, 8, static_cast<std::int16_t>(named.number));
        MS_cont_SetOpenSub(0, named);
        HxListEntry code;
        std::snprintf(code.id, sizeof code.id, "NNOTE007");
        EXCHCTL.list.push_back(code);
    }
};

TEST_F(NumberedNotes, NumberedNoteGivesItsLengthAndPlace) {
    ASSERT_NO_FATAL_FAILURE(NumberedNoteList());
    const auto rs = exported(2110);
    EXCHCTL.list.clear();
    // Of view number -1: the container's place in the named-container list.
    const auto places = having(rs, [](const rt::Record& r) {
        return r.kind() == 15 && r.cls() == 5 && ((r.words[0] >> 16) & 0xFF) == 0x7F;
    });
    ASSERT_EQ(places.size(), 3u) << rt::dump(rs);
    const rt::Record& third = *places[2];
    ASSERT_EQ(third.words.size(), 3u) << words(third);
    EXPECT_EQ(third.words[1], 0x00070104u);  // code 7, 1, L = 4
    EXPECT_EQ(third.words[2], 0xF1F26BF3u);  // "12,3" in host code
    EXPECT_EQ(places[0]->words[1] & 0xFFFF, 0x0103u);  // "1,1"
}

// --- Dimensions with part records -----------------------------------------------

TEST(DimensionForms, ByTypeAndSubtype) {
    struct Row {
        std::int16_t type, sub, form, kind, status;
    };
    const Row rows[] = {
        {3015, 1, 1, 0, 0},   {3015, 9, 9, 4, 0},   {3015, 10, 10, 4, 0}, {3016, 2, 18, 8, 0},
        {3016, 4, 19, 8, 0},  {3016, 7, 7, 3, 0},   {3016, 8, 20, 3, 0},  {3016, 9, 14, 8, 0},
        {3016, 12, 18, 8, 2}, {3019, 3, 3, 5, 0},   {3019, 9, 9, 6, 0},   {3020, 2, 16, 3, 0},
        {3020, 5, 12, 2, 0},  {3020, 25, 12, 3, 0}, {3020, 27, 17, 3, 0}, {3020, 11, 17, 2, 0},
        {3020, 7, 21, 3, 0},  {3020, 30, 16, 3, 2}, {3021, 3, 3, 1, 0},   {3021, 26, 13, 2, 0},
        {3021, 8, 8, 3, 0},   {3021, 12, 12, 1, 2}, {1000, 1, 0, 0, 1},
    };
    for (const Row& r : rows) {
        std::int16_t form = -1, kind = -1, status = -1;
        HX_exp_DimensionForm(r.type, r.sub, form, kind, status);
        EXPECT_EQ(status, r.status) << r.type << "/" << r.sub;
        if (r.status == 1) continue;
        EXPECT_EQ(form, r.form) << r.type << "/" << r.sub;
        EXPECT_EQ(kind, r.kind) << r.type << "/" << r.sub;
    }
}

TEST_F(Writers, Dimension3015Subtype9WritesKind4Form9) {
    linear(3015, 9, 40.0f);
    EXPECT_EQ(headFormOf(exported(2110)), std::make_pair(4, 9));
}

TEST_F(Writers, Dimension3020Subtype27WithAReferenceLineWritesKind2Form17) {
    const ElementHandle d = store(2, 1, 0, {0, 1, 10, 0, 40});
    const ElementHandle ref = store(2, 12, 0, {0, 1, 12, 0, 40});
    dimension(3020, 27, 40.0f, {d, ref, note(18, 12, "40")});
    const auto rs = exported(2110);
    EXPECT_EQ(headFormOf(rs), std::make_pair(2, 17)) << rt::dump(rs);
}

TEST_F(Writers, TerminatorCodesAreMapped) {
    struct Row {
        std::int16_t start, end;
        std::uint32_t word;
    };
    for (const Row& row : {Row{7, 31, 0x0D010000u}, Row{32, 3, 0x02030000u}, Row{1, 0, 0x01000000u}}) {
        SCOPED_TRACE(row.start);
        freshModel();
        DSP_colour_SaveDrawingColours();
        const ElementHandle d = store(2, 1, 0, {0, 1, 10, 0, 40});
        attributes(d, 6, row.start);
        attributes(d, 7, row.end);
        const ElementHandle e1 = store(2, 2, 0, {-1, 0, 0, 0, 10});
        const ElementHandle e2 = store(2, 3, 0, {-1, 0, -40, 0, 10});
        dimension(3015, 1, 40.0f, {d, e1, e2, note(18, 10, "40")});
        const auto rs = dimensionRecords(exported(2110));
        // The main part record: the line, the terminator word, the text.
        const auto main = having(rs, [](const rt::Record& r) { return r.kind() == 2 && r.words.size() > 10; });
        ASSERT_EQ(main.size(), 1u) << rt::dump(rs);
        EXPECT_EQ(main[0]->words[6], row.word) << words(*main[0]);
    }
}

TEST_F(Writers, DimensionPastTheBufferLeavesTheBufferAsItWas) {
    const ElementHandle dim = linear(3015, 1, 40.0f);
    std::int32_t next = 0;
    // The whole dimension takes more than 30 words.
    EXPECT_EQ(writeAlone(dim, 2110, kHxRecordsStart + 30, next), kHxBufferFull);
    EXPECT_EQ(next, kHxRecordsStart);
    EXPECT_EQ(writeAlone(dim, 2110, 4000, next), 0);
    EXPECT_GT(next, kHxRecordsStart + 30);
}

TEST_F(Writers, DimensionOfMoreThan255WordsIsNotWritten) {
    // Forty terminator lines: seven words each.
    std::vector<ElementHandle> members = {store(2, 1, 0, {0, 1, 10, 0, 40})};
    for (int i = 0; i < 40; ++i) members.push_back(store(2, 4, 0, {1, 0, static_cast<float>(i), 9, 11}));
    members.push_back(note(18, 10, "40"));
    const ElementHandle dim = dimension(3015, 1, 40.0f, members);
    std::int32_t next = 0;
    EXPECT_EQ(writeAlone(dim, 2110, 8000, next), 1);
    EXPECT_EQ(next, kHxRecordsStart);
}

// --- Compact dimensions ---------------------------------------------------------

TEST_F(Writers, CompactLinearDimensionHasEightValues) {
    linear(3016, 2, 40.0f);
    const auto rs = exported(1920);
    const auto c = having(rs, [](const rt::Record& r) { return r.kind() == 13; });
    ASSERT_EQ(c.size(), 1u) << rt::dump(rs);
    EXPECT_EQ(c[0]->cls(), 0);
    ASSERT_EQ(c[0]->words.size(), 1u + 8u + 1u) << words(*c[0]);
    EXPECT_EQ(c[0]->words[9], 0xF4F00000u);  // "40", flag 0, count 0
}

TEST_F(Writers, NegativeValueSetsFlagBit4AndIsWrittenAsItsMagnitude) {
    std::uint32_t w[30];
    int n = 0;
    HostReleaseLevel = 1920;
    const std::uint8_t text[] = {'4', '0'};
    HX_exp_CompactValueText(2, text, 2, false, false, false, true, 0, w, n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(w[0], 0xF4F01000u);
    HX_exp_CompactValueText(2, text, 2, false, true, true, false, 3, w, n);
    EXPECT_EQ(w[0], 0xF4F00303u);  // both extension lines hidden, count 3
    // The dimension itself: flag bit 4, the value's magnitude in the text.
    linear(3016, 2, -40.0f);
    const auto rs = exported(1920);
    const auto c = having(rs, [](const rt::Record& r) { return r.kind() == 13; });
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0]->words.back(), 0xF4F01000u) << words(*c[0]);
}

TEST_F(Writers, CompactValueTextIsCutToTheRoomOfItsWords) {
    std::uint32_t w[30];
    int n = 0;
    HostReleaseLevel = 1920;
    const std::string text(200, '7');
    HX_exp_CompactValueText(2, reinterpret_cast<const std::uint8_t*>(text.data()), 200, false, false, false, true, 5,
                            w, n);
    EXPECT_EQ(n, 30);
    // 118 characters, then the flag byte and the count byte.
    EXPECT_EQ(w[28], 0xF7F7F7F7u);
    EXPECT_EQ(w[29], 0xF7F71005u);
}

TEST_F(Writers, CompactRadiusDimensionHasFiveValues) {
    // Its line from the centre (0, 0) along x to the arc at 5.
    const ElementHandle d = store(2, 1, 0, {0, 1, 0, 0, 5});
    dimension(3016, 5, 5.0f, {d, note(8, 1, "R5")});
    const auto rs = exported(1920);
    const auto c = having(rs, [](const rt::Record& r) { return r.kind() == 13; });
    ASSERT_EQ(c.size(), 1u) << rt::dump(rs);
    EXPECT_EQ(c[0]->cls(), 3);
    ASSERT_GE(c[0]->words.size(), 7u);
    EXPECT_EQ(c[0]->words[3], host(5.0f)) << words(*c[0]);  // t1 - t0
}

// --- Labels ----------------------------------------------------------------------

class Spans : public Writers {
protected:
    void span(std::vector<float> pts, std::int16_t angle) {
        std::uint32_t style[kNoteStyleValues] = {};
        style[1] = bits(1.5f), style[2] = bits(0.5f), style[3] = bits(3.0f), style[4] = bits(2.0f), style[0] = style[4];
        style[5] = static_cast<std::uint32_t>(angle);
        std::int16_t ts[2] = {3018, 4};
        pts.resize(6, 0.0f);
        ElementHandle h{};
        Status err = 0;
        MS_note_StoreLabel(0, ts, pts.data(), style, 4, reinterpret_cast<const std::uint8_t*>("SPAN"), h, err);
        ASSERT_EQ(err, 0);
    }
};

TEST_F(Spans, VerticalSpanAt2020IsAKind8RecordOfClass6) {
    span({0, 0, 0, 30, 0, 12}, 900);
    const auto rs = exported(2020);
    const auto s = having(rs, [](const rt::Record& r) { return r.kind() == 8 && r.cls() == 6; });
    ASSERT_EQ(s.size(), 1u) << rt::dump(rs);
    // The text's distances to the two ends along y, then its point.
    EXPECT_EQ(s[0]->words[1], host(12.0f));
    EXPECT_EQ(s[0]->words[2], host(18.0f));
    EXPECT_EQ(s[0]->words[4], host(12.0f));
}

TEST_F(Spans, SpanAt2110IsALabelledLineWithWord7Holding19) {
    span({0, -20, 30, -20, 15, -20}, 0);
    const auto rs = exported(2110);
    const auto s = having(rs, [](const rt::Record& r) { return r.kind() == 2 && r.words.size() > 6; });
    ASSERT_EQ(s.size(), 1u) << rt::dump(rs);
    ASSERT_GE(s[0]->words.size(), 12u);
    EXPECT_EQ(s[0]->words[8], 19u) << words(*s[0]);
    EXPECT_EQ(s[0]->words.size(), 1u + 10u + 1u);  // ten values and one text word
}

// --- Curves -----------------------------------------------------------------------

// The simple writers at their edges, each element written alone: the kind
// and class of its first record and the reals it carries.
TEST_F(Writers, SimpleElementsAtTheirEdges) {
    struct Case { const char* what; std::int16_t type, subtype, style; std::vector<float> payload;
                  int kind, cls; std::vector<float> reals; };
    const Case cases[] = {
        {"point of style 7", 1, 0, 7, {3, 4}, 1, 7, {3, 4}},
        {"point of style 5", 1, 0, 5, {3, 4}, 1, 0, {3, 4}},
        {"point of subtype 2", 1, 2, 7, {3, 4}, 1, 1, {3, 4}},
        {"line of style 8: normal, start, length", 2, 0, 8, {0, 1, 0, 0, 10}, 14, 0, {0, 1, 0, 0, 10}},
        {"line of style 3", 2, 0, 3, {0, 1, 2, 1, 10}, 2, 3, {0, 1, 2, 1, 10}},
        {"arc of style 8 as class 0", 3, 0, 8, {1, 2, 3, 0, 1.5f}, 3, 0, {1, 2, 3, 0, 1.5f}},
        {"composite circle of style 0", 2002, 5, 0, {1, 2, 2, 0, 0}, 1, 3, {1, 2, -2}},
        {"composite circle of style 1", 2002, 5, 1, {1, 2, 2, 0, 0}, 1, 3, {1, 2, 2}},
        {"composite line", 2002, 3, 0, {1, 2, 0.6f, 0.8f, 5}, 1, 5, {1, 2, 3, 4}},
        {"composite arc reversed", 2002, 4, 1, {1, 2, 0.6f, 0.8f, 5, 0, 0, 0, 0, 0, std::bit_cast<float>(std::uint32_t{1})}, 1, 4,
         {4, 6, -0.6f, -0.8f, 5}},
        {"composite rectangle of style 0", 2002, 6, 0, {0, 0, 0, 0, 2, 6, 2}, 1, 3, {3, 1, -3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle h = store(c.type, c.subtype, c.style, c.payload);
        std::int32_t next = 0;
        ASSERT_EQ(writeAlone(h, 2110, 1000, next), 0);
        ASSERT_GT(next, kHxRecordsStart + static_cast<std::int32_t>(c.reals.size()));
        const std::uint32_t header = HX_rec_GetWord(kHxRecordsStart);
        EXPECT_EQ((header >> 24) & 15, static_cast<std::uint32_t>(c.kind));
        EXPECT_EQ((header >> 28) & 7, static_cast<std::uint32_t>(c.cls));
        for (std::size_t i = 0; i < c.reals.size(); ++i)
            EXPECT_EQ(HX_rec_GetWord(kHxRecordsStart + 1 + static_cast<std::int32_t>(i)), host(c.reals[i])) << i;
    }
    // A line of no length and a composite of subtype 2 write nothing.
    std::int32_t next = 0;
    EXPECT_EQ(writeAlone(store(2, 0, 8, {0, 1, 0, 4, 4}), 2110, 1000, next), kHxNoLength);
    EXPECT_EQ(next, kHxRecordsStart);
    EXPECT_EQ(writeAlone(store(2002, 2, 0, {1, 2, 3, 4, 5}), 2110, 1000, next), 0);
    EXPECT_EQ(next, kHxRecordsStart);
}

TEST_F(Writers, ThroughPointsCurveSecondRealAndLength) {
    store(15, 3, 1, {3, 1, 1000, 3, 0, 0, 1, 1, 2, 0});
    std::vector<float> many(2000, 1.0f);
    many[0] = 3, many[2] = 5;
    store(15, 3, 1, many);
    const auto rs = exported(2110);
    const auto c = having(rs, [](const rt::Record& r) { return r.kind() == 10 && (r.words[1] == 10); });
    ASSERT_EQ(c.size(), 2u) << rt::dump(rs);
    EXPECT_EQ(c[0]->words[4], host(711.0f)) << words(*c[0]);
    EXPECT_EQ(c[0]->words.size(), 1u + 6u + 6u);
    EXPECT_EQ(c[1]->words[4], host(5.0f));
    EXPECT_EQ(c[1]->words.size(), 1u + 6u + (1548u - 4u));
}

TEST_F(Writers, SegmentedCurveHeadIsMovedOntoItsSegments) {
    // Two segments of weight 1; the range from (0, 0.5) to (2, 0.0).
    const ElementHandle c =
        store(15, 0, 0, {0, 0.5f, 2, 0, 0, 0, 4, 0, 1, 0, 0, 0, 4, 0, 4, 0, 4, 0, 1, 0, 0, 0, 4, 4, 8, 4, 0});
    const std::uint32_t weights[2] = {bits(1.0f), bits(1.0f)};
    ASSERT_EQ(MS_elem_SetSecondaryEntry(c, 0, 1500, 2, weights), 0);
    const auto rs = exported(2110);
    const auto k = having(rs, [](const rt::Record& r) { return r.kind() == 12; });
    ASSERT_EQ(k.size(), 1u) << rt::dump(rs);
    EXPECT_EQ(k[0]->words[1], host(1.0f)) << words(*k[0]);
    EXPECT_EQ(k[0]->words[2], 0u);
    EXPECT_EQ(k[0]->words[3], host(1.0f));
    EXPECT_EQ(k[0]->words[4], host(1.0f));
}

TEST_F(Writers, Weights1501FollowInAChangedKind15RecordOfClass1) {
    const ElementHandle keyed = store(15, 0, 2, {1, 0.25f, 1, 0.75f, 0, 0, 3, 3, 1, 0, 0, 0, 3, -3, 6, 0, 0});
    const std::uint32_t weights[1] = {bits(2.0f)};
    ASSERT_EQ(MS_elem_SetSecondaryEntry(keyed, 0, 1501, 1, weights), 0);
    const auto rs = exported(2110);
    const auto w = having(rs, [](const rt::Record& r) { return r.kind() == 15 && r.cls() == 1; });
    ASSERT_EQ(w.size(), 1u) << rt::dump(rs);
    EXPECT_NE(w[0]->words[0] & 0x80000000u, 0u);
    // Keyed 1500: class 0.
    freshModel();
    DSP_colour_SaveDrawingColours();
    const ElementHandle plain = store(15, 0, 2, {1, 0.25f, 1, 0.75f, 0, 0, 3, 3, 1, 0, 0, 0, 3, -3, 6, 0, 0});
    ASSERT_EQ(MS_elem_SetSecondaryEntry(plain, 0, 1500, 1, weights), 0);
    const auto rs2 = exported(2110);
    EXPECT_EQ(having(rs2, [](const rt::Record& r) { return r.kind() == 15 && r.cls() == 1; }).size(), 0u);
    EXPECT_EQ(having(rs2, [](const rt::Record& r) { return r.kind() == 15 && r.cls() == 0; }).size(), 1u)
        << rt::dump(rs2);
}

// --- Area fills ---------------------------------------------------------------------

TEST_F(Writers, SquareFillDropsItsClosingPoint) {
    const float square[10] = {0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
    ElementHandle fill{};
    Status err = 0;
    MS_hatch_AddBoundaryLoop(1, 5, 17, square, fill, err);
    ASSERT_EQ(err, 0);
    const auto rs = exported(2110);
    const auto f = having(rs, [](const rt::Record& r) { return r.kind() == 10 && r.words.size() > 14; });
    ASSERT_EQ(f.size(), 1u) << rt::dump(rs);
    EXPECT_EQ(f[0]->words[14] & 0xFFFF, 9u) << words(*f[0]);  // four points
    EXPECT_EQ(f[0]->words.size(), 1u + 13u + 9u);
}

TEST_F(Writers, SolidFillBelow2100IsRefused) {
    const float square[8] = {0, 0, 10, 0, 10, 10, 0, 10};
    ElementHandle fill{};
    Status err = 0;
    MS_hatch_AddBoundaryLoop(1, 4, 17, square, fill, err);
    ASSERT_EQ(err, 0);
    std::int32_t next = 0;
    EXPECT_EQ(writeAlone(fill, 2020, 4000, next), 1);
    EXPECT_EQ(next, kHxRecordsStart);
}

// --- The drawing itself ------------------------------------------------------------

// An export changes the drawing only where the writers take a range into
// it: a compact linear dimension's line takes the range its value record
// keeps (here 5 to 35 over its own 0 to 40); every other element stays as
// it was, whatever the release.
TEST_F(Writers, ExportChangesTheDrawingOnlyWhereItTakesARange) {
    linear(3016, 2, -40.0f);
    linear(3015, 1, 40.0f);
    note(10, 20, "AB");
    store(15, 3, 1, {3, 1, 1000, 3, 0, 0, 1, 1, 2, 0});
    const float square[8] = {0, 0, 10, 0, 10, 10, 0, 10};
    ElementHandle fill{};
    Status err = 0;
    MS_hatch_AddBoundaryLoop(1, 4, 3, square, fill, err);
    // A compact dimension whose value record keeps the range 5 to 35.
    const ElementHandle line = store(2, 1, 0, {0, 1, 10, 0, 40});
    const ElementHandle ranged = dimension(3016, 1, 30.0f, {line, note(18, 12, "30")});
    const std::uint32_t range[2] = {bits(5.0f), bits(35.0f)};
    MS_ann_StoreValueMember(ranged, 2, 2, range, err);
    ASSERT_EQ(err, 0);
    auto image = [&] {
        std::vector<std::uint32_t> all;
        for (std::uint16_t n = 1; n < CURMODEL.header.elementLimit; ++n) {
            if (n == line.number) continue;
            const ElementHandle h{static_cast<std::uint16_t>(MS_model_GetCurrentRow()), n};
            std::int16_t t = 0, s = 0, f = 0, l = 0;
            MS_elem_GetType(h, t, s, f, l);
            all.insert(all.end(), {static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(s),
                                   static_cast<std::uint32_t>(l)});
            if (l > 0) {
                std::vector<std::uint32_t> d(static_cast<std::size_t>(l));
                MS_elem_ReadData(h, l, 0, d.data());
                all.insert(all.end(), d.begin(), d.end());
            }
        }
        return all;
    };
    const auto before = image();
    for (int release : {1920, 2020, 2110}) {
        exported(release);
        EXPECT_EQ(image(), before) << release;
        EXPECT_EQ(HX_exp_ReadReals(line, 5), (std::vector<float>{0, 1, 10, 5, 35})) << release;
    }
}


// --- Numbered items ------------------------------------------------------------------

// A numbered item of each subtype: a kind-7 class-4 record of (b + k + 1) / 2
// + 2 words, word 0 {number, the kind code: the subtype, 6 -> 32, 25..29 ->
// 903..907}, word 1 {the member slots k, the other references b}; the number
// 10000 is refused.
TEST_F(Writers, NumberedItemsByTheirKindCodes) {
    const struct { std::int16_t subtype; std::uint16_t code; } cases[] = {
        {0, 0}, {1, 1}, {6, 32}, {25, 903}, {26, 904}, {27, 905}, {28, 906}, {29, 907},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subtype);
        freshModel();
        DSP_colour_SaveDrawingColours();
        const ElementHandle p1 = store(1, 0, 0, {1, 2}), p2 = store(1, 0, 0, {3, 4}), p3 = store(1, 0, 0, {5, 6});
        ElementHandle item{};
        std::uint16_t serial = 0;
        Status err = 0;
        MS_elem_StoreEmptyElement(3012, c.subtype, 5, serial, item, err);
        ASSERT_EQ(err, 0);
        const ElementHandle members[3] = {p1, p2, p3};
        MS_memb_SetMembers(item, 3, 0, members, err);
        ASSERT_EQ(err, 0);
        ASSERT_EQ(MS_item_SetNumber(item, 42), 0);
        std::int32_t next = 0;
        ASSERT_EQ(writeAlone(item, 2110, 1000, next), 0);
        // Three members, no other references: (0 + 3 + 1) / 2 + 2 = 4 words.
        ASSERT_EQ(next, kHxRecordsStart + 5);
        EXPECT_EQ(HX_rec_GetWord(kHxRecordsStart), 0x47000005u);   // class 4, kind 7, changed 0
        EXPECT_EQ(HX_rec_GetWord(kHxRecordsStart + 1), 42u << 16 | c.code);
        EXPECT_EQ(HX_rec_GetWord(kHxRecordsStart + 2), 3u << 16);
        EXPECT_EQ(HX_rec_GetWord(kHxRecordsStart + 3), 0u);
        EXPECT_EQ(HX_rec_GetWord(kHxRecordsStart + 4), 0u);
    }
    freshModel();
    DSP_colour_SaveDrawingColours();
    ElementHandle item{};
    std::uint16_t serial = 0;
    Status err = 0;
    MS_elem_StoreEmptyElement(3012, 0, 3, serial, item, err);
    ASSERT_EQ(MS_item_SetNumber(item, 10000), 0);
    std::int32_t next = 0;
    EXPECT_NE(writeAlone(item, 2110, 1000, next), 0);
    EXPECT_EQ(next, kHxRecordsStart);
}

// Labels as their records: a leader (kind 14 class 3: the unit normal of the
// leader from its second point to its first, its first point, its length,
// the text's offset from the second point), a circle (class 5: centre and
// radius), a box (class 4: 0, 0 and its point), each followed by its text in
// host code.
class LabelRecords : public Writers {
protected:
    ElementHandle label(std::int16_t sub, std::vector<float> pts, const char* text, std::int16_t colour = 0) {
        std::uint32_t style[kNoteStyleValues] = {};
        style[0] = style[4] = bits(2.0f);
        style[1] = bits(1.5f), style[2] = bits(0.5f), style[3] = bits(3.0f);
        std::int16_t ts[2] = {3018, sub};
        pts.resize(6, 0.0f);
        ElementHandle h{};
        Status err = 0;
        MS_note_StoreLabel(0, ts, pts.data(), style, static_cast<int>(std::strlen(text)),
                           reinterpret_cast<const std::uint8_t*>(text), h, err);
        EXPECT_EQ(err, 0) << sub;
        if (colour != 0) attributes(h, 5, colour);
        return h;
    }
    static std::uint32_t hostText(const char* four) {
        std::uint32_t w = 0;
        const std::size_t n = std::strlen(four);
        for (std::size_t i = 0; i < 4; ++i) w = w << 8 | (i < n ? HX_code_ToHostByte(static_cast<std::uint8_t>(four[i])) : 0x40u);
        return w;
    }
    static void reals(const rt::Record& r, const std::vector<float>& want, double tolerance = 1e-5) {
        ASSERT_GE(r.words.size(), 1 + want.size()) << words(r);
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(HX_real_FromHost(r.words[1 + i]), want[i], tolerance) << i << words(r);
    }
};

TEST_F(LabelRecords, LeaderCircleAndBox) {
    label(1, {100, 0, 110, 5, 112, 5}, "LEAD");
    label(2, {140, 40, 4}, "C");
    label(3, {120, 20}, "BOX");
    const auto rs = exported(2110);
    const auto leader = having(rs, [](const rt::Record& r) { return r.kind() == 14 && r.cls() == 3; });
    ASSERT_EQ(leader.size(), 1u) << rt::dump(rs);
    const double len = std::hypot(10.0, 5.0);
    reals(*leader[0], {float(5 / len), float(-10 / len), 100, 0, float(len), 2});
    ASSERT_EQ(leader[0]->words.size(), 1u + 6u + 1u);
    EXPECT_EQ(leader[0]->words[7], hostText("LEAD"));
    const auto circle = having(rs, [](const rt::Record& r) { return r.kind() == 14 && r.cls() == 5; });
    ASSERT_EQ(circle.size(), 1u);
    reals(*circle[0], {140, 40, 4});
    ASSERT_EQ(circle[0]->words.size(), 1u + 3u + 1u);
    EXPECT_EQ(circle[0]->words[4], hostText("C"));
    const auto box = having(rs, [](const rt::Record& r) { return r.kind() == 14 && r.cls() == 4; });
    ASSERT_EQ(box.size(), 1u);
    reals(*box[0], {0, 0, 120, 20});
    ASSERT_EQ(box[0]->words.size(), 1u + 4u + 1u);
    EXPECT_EQ(box[0]->words[5], hostText("BOX"));
}

// With the note-apart option a circle's note is a note record of its own
// and the circle record carries no text.
TEST_F(LabelRecords, ACircleWithItsNoteApart) {
    label(2, {140, 40, 4}, "C");
    EXCHCTL.export_option_b = 1;
    const auto rs = exported(2110);
    EXCHCTL.export_option_b = 0;
    const auto circle = having(rs, [](const rt::Record& r) { return r.kind() == 14 && r.cls() == 5; });
    ASSERT_EQ(circle.size(), 1u);
    EXPECT_EQ(circle[0]->words.size(), 1u + 3u);
    const auto notes = having(rs, [](const rt::Record& r) { return r.kind() == 8 && r.cls() != 5; });
    EXPECT_EQ(notes.size(), 1u) << rt::dump(rs);
}

// A span at 2110: a labelled line {nx, ny, c, t0, t1 of its first line,
// the terminator word, the text height (2, not the drafting height), 19,
// the text point's parameter, 0}. At 2020 a span whose note is neither
// horizontal nor vertical is written as its members, in the label's colour.
TEST_F(LabelRecords, Spans) {
    std::uint32_t style[kNoteStyleValues] = {};
    style[1] = bits(1.5f), style[2] = bits(0.5f), style[3] = bits(3.0f), style[4] = bits(2.0f), style[0] = style[4];
    std::int16_t ts[2] = {3018, 4};
    float pts[6] = {0, -20, 30, -20, 15, -20};
    ElementHandle h{};
    Status err = 0;
    MS_note_StoreLabel(0, ts, pts, style, 4, reinterpret_cast<const std::uint8_t*>("SPAN"), h, err);
    ASSERT_EQ(err, 0);
    // The text height is written only where it differs from the drafting
    // height (0 stands for it).
    for (const float drafting : {3.5f, 2.0f}) {
        SCOPED_TRACE(drafting);
        DEFAULTS.dim_text_height = drafting;
        const auto rs = exported(2110);
        const auto s = having(rs, [](const rt::Record& r) { return r.kind() == 2 && r.words.size() > 6; });
        ASSERT_EQ(s.size(), 1u) << rt::dump(rs);
        reals(*s[0], {0, 1, -20, 0, 30});
        EXPECT_NEAR(HX_real_FromHost(s[0]->words[7]), drafting == 2.0f ? 0.0f : 2.0f, 1e-6);
        EXPECT_EQ(s[0]->words[8], 19u);
        EXPECT_NEAR(HX_real_FromHost(s[0]->words[9]), 15, 1e-5);
        EXPECT_EQ(s[0]->words[10], 0u);
        EXPECT_EQ(s[0]->words[11], hostText("SPAN"));
    }

    // An oblique span (its note at 45 degrees).
    freshModel();
    DSP_colour_SaveDrawingColours();
    std::int16_t ts2[2] = {3018, 4};
    float oblique[6] = {0, 0, 30, 30, 15, 15};
    ElementHandle g{};
    MS_note_StoreLabel(0, ts2, oblique, style, 4, reinterpret_cast<const std::uint8_t*>("SPAN"), g, err);
    ASSERT_EQ(err, 0);
    attributes(g, 5, 6);
    const auto apart = exported(2020);
    EXPECT_TRUE(having(apart, [](const rt::Record& r) { return r.kind() == 8 && (r.cls() == 4 || r.cls() == 6); }).empty());
    const auto lines = having(apart, [](const rt::Record& r) { return r.kind() == 2; });
    EXPECT_GE(lines.size(), 1u) << rt::dump(apart);
    // The members took the label's colour in the drawing.
    std::int16_t t = 0, count = 0, refs = 0, fl = 0;
    MS_memb_GetMemberCount(g, t, count, refs, fl);
    std::vector<ElementHandle> hs(static_cast<std::size_t>(count));
    MS_memb_ReadMemberHandles(g, count, 0, hs.data());
    for (const ElementHandle& m : hs) {
        std::int16_t a[kAttributeWords] = {}, len = 0;
        MS_attr_GetAttributes(m, a, len);
        EXPECT_EQ(a[5], 6) << a[0];
    }
}

// A solid square fill as its record: the head {0x050200CD, the box of its
// enclosing circle, pattern word 0 (none), word 1 {one boundary, colour 1},
// 0, the pattern values}, the boundary {depth 0, 9} and its four points.
TEST_F(Writers, ASolidFillWordByWord) {
    const float square[10] = {0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
    ElementHandle fill{};
    Status err = 0;
    MS_hatch_AddBoundaryLoop(1, 5, 17, square, fill, err);
    ASSERT_EQ(err, 0);
    std::uint32_t circle[3] = {};
    MS_elem_ReadData(fill, 3, 1, circle);
    const float cx = std::bit_cast<float>(circle[0]), cy = std::bit_cast<float>(circle[1]), r = std::bit_cast<float>(circle[2]);
    ASSERT_GT(r, 7.0f);
    const auto rs = exported(2110);
    const auto f = having(rs, [](const rt::Record& x) { return x.kind() == 10 && x.words.size() > 14; });
    ASSERT_EQ(f.size(), 1u) << rt::dump(rs);
    const std::vector<std::uint32_t> want = {0x050200CDu, host(cx - r), host(cy - r), host(cx + r), host(cy + r), 0,
                                             1u | 1u << 8, 0, 0, 0, 0, host(1), host(1), 9u,
                                             0, 0, host(10), 0, host(10), host(10), 0, host(10)};
    EXPECT_EQ(std::vector<std::uint32_t>(f[0]->words.begin() + 1, f[0]->words.end()), want) << words(*f[0]);
    // The fill's colour when it has one.
    attributes(fill, 5, 4);
    const auto again = exported(2110);
    const auto coloured = having(again, [](const rt::Record& x) { return x.kind() == 10 && x.words.size() > 14; });
    ASSERT_EQ(coloured.size(), 1u);
    EXPECT_EQ(coloured[0]->words[7], 1u | 4u << 8);
}

// A half disc: an arc of radius 5 about the origin from 0 to a half turn,
// then the diameter back. The arc becomes chords whose points lie on the
// circle, at equal angle steps; the diameter's end (the first point again)
// is dropped.
TEST_F(Writers, ArcsOfFillBoundariesBecomeChords) {
    const float pi = static_cast<float>(std::numbers::pi);
    std::vector<float> d = {std::bit_cast<float>(17u | 1u << 16), 0, 0, 5, 0, 0, 0, 0, 0,
                            std::bit_cast<float>(12u), std::bit_cast<float>(1u | 3u << 16), 0, 0, 5, 0, pi,
                            std::bit_cast<float>(2u | 1u << 16), -5, 0, 5, 0};
    const ElementHandle fill = store(2110, 0, 0, d);
    const auto rs = exported(2110);
    const auto f = having(rs, [](const rt::Record& x) { return x.kind() == 10 && x.words.size() > 14; });
    ASSERT_EQ(f.size(), 1u) << rt::dump(rs);
    const std::uint32_t head = f[0]->words[14];
    const std::size_t t = head & 0xFFFF, points = (t - 1) / 2;
    ASSERT_EQ(f[0]->words.size(), 15 + 2 * points);
    ASSERT_GE(points, 5u);   // at least four chords
    std::vector<double> angles;
    for (std::size_t i = 0; i < points; ++i) {
        const double x = HX_real_FromHost(f[0]->words[15 + 2 * i]), y = HX_real_FromHost(f[0]->words[16 + 2 * i]);
        EXPECT_NEAR(std::hypot(x, y), 5, 1e-4) << i;
        const double a = std::atan2(y, x);
        angles.push_back(a < -1 ? a + 2 * std::numbers::pi : a);   // -pi at the far end is the half turn
    }
    // From 0 to the half turn in equal steps.
    EXPECT_NEAR(angles.front(), 0, 1e-5);
    EXPECT_NEAR(std::fabs(angles.back()), std::numbers::pi, 1e-4);
    const double step = angles[1] - angles[0];
    for (std::size_t i = 1; i + 1 < angles.size(); ++i) EXPECT_NEAR(angles[i + 1] - angles[i], step, 1e-4) << i;
    (void)fill;
}

}  // namespace

namespace {

// The hatch groups of a fill record after its boundaries: each group {head
// (256, or 512 with a dash part), [dash part], nx, ny, then off, t0, t1 per
// segment}.
struct HatchGroup {
    std::uint32_t head = 0;
    double nx = 0, ny = 0;
    std::vector<std::array<double, 3>> segments;
};

std::vector<HatchGroup> hatchGroups(const rt::Record& r, std::size_t from) {
    std::vector<HatchGroup> out;
    for (std::size_t at = from; at < r.words.size();) {
        HatchGroup g;
        g.head = r.words[at];
        const std::size_t n = g.head & 0xFFFF;
        if (n == 0 || at + n > r.words.size()) break;
        std::size_t k = at + 1;
        if (g.head >> 16 == 512) {
            const std::size_t codes = r.words[k] >> 24;
            k += 1 + (codes + 3) / 4 + 2;
        }
        if (k + 2 <= at + n) {
            g.nx = HX_real_FromHost(r.words[k]);
            g.ny = HX_real_FromHost(r.words[k + 1]);
            for (std::size_t s = k + 2; s + 3 <= at + n; s += 3)
                g.segments.push_back({HX_real_FromHost(r.words[s]), HX_real_FromHost(r.words[s + 1]),
                                      HX_real_FromHost(r.words[s + 2])});
        }
        out.push_back(g);
        at += n;
    }
    return out;
}

}  // namespace

// The shipped pattern 1: one family of lines at 45 degrees, 3.175 apart,
// through the fill's origin (0, 0). Over the square 0..10 with the hole
// 2..8 the lines -x sin 45 + y cos 45 = k 3.175 for k = -2..2 cross it; each
// segment {off, t0, t1} runs from off n + t0 d to off n + t1 d (n the
// normal, d = (ny, -nx) along the line): both ends on an edge of the square
// or of the hole, the middle inside the square and outside the hole.
TEST_F(Writers, HatchLinesCrossTheFillBetweenItsBoundaries) {
    ElementHandle pattern{};
    Status err = 0;
    MS_hatch_StoreBuiltinPattern(1, pattern, err);
    MS_hatch_RegisterPattern(1, pattern, err);
    ASSERT_EQ(err, 0);
    const float outer[8] = {0, 0, 10, 0, 10, 10, 0, 10}, inner[8] = {2, 2, 8, 2, 8, 8, 2, 8};
    ElementHandle fill{};
    MS_hatch_AddBoundaryLoop(1, 4, 1, outer, fill, err);
    MS_hatch_AddBoundaryLoop(2, 4, 1, inner, fill, err);
    ASSERT_EQ(err, 0);
    const auto rs = exported(2110);
    const auto f = having(rs, [](const rt::Record& x) { return x.kind() == 10 && x.words.size() > 14; });
    ASSERT_EQ(f.size(), 1u) << rt::dump(rs);
    // After the head (13 words) and the two boundaries of four points.
    std::size_t at = 14;
    for (int b = 0; b < 2; ++b) at += f[0]->words[at] & 0xFFFF;
    const auto groups = hatchGroups(*f[0], at);
    ASSERT_EQ(groups.size(), 1u) << words(*f[0]);
    const HatchGroup& g = groups[0];
    EXPECT_EQ(g.head >> 16, 256u);
    EXPECT_EQ(at + (g.head & 0xFFFF), f[0]->words.size());
    const double r = std::sqrt(0.5), eps = 1e-4;
    EXPECT_NEAR(g.nx, -r, 1e-6);
    EXPECT_NEAR(g.ny, r, 1e-6);
    auto onSquare = [&](double x, double y, double lo, double hi) {
        const bool inX = x > lo - eps && x < hi + eps, inY = y > lo - eps && y < hi + eps;
        return (inY && (std::fabs(x - lo) < eps || std::fabs(x - hi) < eps)) ||
               (inX && (std::fabs(y - lo) < eps || std::fabs(y - hi) < eps));
    };
    std::vector<double> offsets;
    double length = 0;
    for (const auto& sg : g.segments) {
        const double off = sg[0];
        if (offsets.empty() || offsets.back() != off) offsets.push_back(off);
        EXPECT_LT(sg[1], sg[2]);
        for (const double t : {sg[1], sg[2]}) {
            const double x = off * g.nx + t * g.ny, y = off * g.ny - t * g.nx;
            EXPECT_TRUE(onSquare(x, y, 0, 10) || onSquare(x, y, 2, 8)) << off << " " << t << ": " << x << ", " << y;
        }
        const double tm = (sg[1] + sg[2]) / 2, x = off * g.nx + tm * g.ny, y = off * g.ny - tm * g.nx;
        EXPECT_TRUE(x > 0 && x < 10 && y > 0 && y < 10 && !(x > 2 && x < 8 && y > 2 && y < 8)) << x << ", " << y;
        length += sg[2] - sg[1];
    }
    ASSERT_EQ(offsets.size(), 5u);
    for (int k = -2; k <= 2; ++k) EXPECT_NEAR(offsets[static_cast<std::size_t>(k + 2)], 3.175 * k, 1e-5) << k;
    // The three middle lines pass through the hole and break at it.
    EXPECT_EQ(g.segments.size(), 1u + 2u + 2u + 2u + 1u);
    // All of it: the chords of the square less those of the hole. Line c
    // (y = x + c) crosses a square of side a in a chord of sqrt2 (a - |c|).
    double want = 0;
    for (int k = -2; k <= 2; ++k) {
        const double c = std::fabs(3.175 * k) / r;
        want += std::sqrt(2.0) * (10 - c) - (c < 6 ? std::sqrt(2.0) * (6 - c) : 0);
    }
    EXPECT_NEAR(length, want, 1e-3);
}

// Dashed families are written as several groups, each taking every c-th
// line of the family from the j-th on (c = 4 for pattern 8, 1 for patterns
// 9 and 13, else 2); solid families as one group. Each group of a dashed
// family starts with its dash part. Together a family's groups hold each of
// its lines once, at one spacing.
TEST_F(Writers, DashedHatchFamiliesAreSplitIntoGroups) {
    const struct { int kind; std::vector<std::uint32_t> heads; std::size_t perFamily; } cases[] = {
        {4, {512, 512}, 2},                                   // DASHES: one dashed family
        {9, {256, 512}, 0},                                   // COPPER: solid, dashed
        {13, {256, 256, 512}, 0},                             // TITANM: two solid, one dashed
        {8, {512, 512, 512, 512, 512, 512, 512, 512}, 4},     // HERRNG: two dashed families
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        freshModel();
        DSP_colour_SaveDrawingColours();
        ElementHandle pattern{};
        Status err = 0;
        MS_hatch_StoreBuiltinPattern(c.kind, pattern, err);
        MS_hatch_RegisterPattern(static_cast<std::int16_t>(c.kind), pattern, err);
        ASSERT_EQ(err, 0);
        const float square[8] = {0, 0, 60, 0, 60, 60, 0, 60};
        ElementHandle fill{};
        MS_hatch_AddBoundaryLoop(1, 4, static_cast<std::int16_t>(c.kind), square, fill, err);
        ASSERT_EQ(err, 0);
        const auto rs = exported(2110);
        const auto f = having(rs, [](const rt::Record& x) { return x.kind() == 10 && x.words.size() > 14; });
        ASSERT_EQ(f.size(), 1u) << rt::dump(rs);
        const std::size_t at = 14 + (f[0]->words[14] & 0xFFFF);
        const auto groups = hatchGroups(*f[0], at);
        std::vector<std::uint32_t> heads;
        for (const auto& g : groups) heads.push_back(g.head >> 16);
        ASSERT_EQ(heads, c.heads) << words(*f[0]);
        if (c.perFamily == 0) continue;
        // The groups of one family: their lines merged lie one spacing apart.
        for (std::size_t first = 0; first < groups.size(); first += c.perFamily) {
            std::vector<double> offsets;
            for (std::size_t j = first; j < first + c.perFamily; ++j) {
                EXPECT_NEAR(groups[j].nx, groups[first].nx, 1e-6);
                for (const auto& s : groups[j].segments)
                    if (offsets.empty() || std::fabs(offsets.back() - s[0]) > 1e-9) offsets.push_back(s[0]);
            }
            std::sort(offsets.begin(), offsets.end());
            ASSERT_GE(offsets.size(), 2 * c.perFamily);
            const double step = offsets[1] - offsets[0];
            EXPECT_GT(step, 1e-3);
            for (std::size_t i = 1; i < offsets.size(); ++i) EXPECT_NEAR(offsets[i] - offsets[i - 1], step, 1e-4) << i;
        }
    }
}

// Numbered notes read back with the numbering option (%IMPOPC bit 0): each
// note of the exported list is a numbered note again, its text made as long
// as its place record says, and the numbered-item list of its container
// holds them in the order of their places.
TEST_F(NumberedNotes, NumberedNotesComeBackAsTheirList) {
    ASSERT_NO_FATAL_FAILURE(NumberedNoteList());
    DSP_colour_SaveDrawingColours();
    EXPECT_EQ(exportTo("n.xfr", 2110), 0);
    EXCHCTL.list.clear();
    // A note's text: payload dwords 9 on, low byte first, blanks cut.
    auto text = [](const ElementHandle& h) {
        std::int16_t t = 0, s = 0, f = 0, l = 0;
        MS_elem_GetType(h, t, s, f, l);
        std::vector<std::uint32_t> d(static_cast<std::size_t>(std::max<int>(l, 0)));
        if (l > 0) MS_elem_ReadData(h, l, 0, d.data());
        std::string out;
        for (std::size_t i = 9; i < d.size(); ++i)
            for (int b = 0; b < 4; ++b) out += static_cast<char>(d[i] >> (8 * b));
        return out.substr(0, out.find_last_not_of(' ') + 1);
    };
    for (int option : {0, 1}) {
        SCOPED_TRACE(option);
        freshModel();
        EXCHCTL.import_option_c = static_cast<std::int16_t>(option);
        EXPECT_EQ(importFrom("n.xfr"), 0);
        std::vector<std::string> texts;
        std::vector<std::vector<std::string>> lists;
        const std::uint16_t row = static_cast<std::uint16_t>(MS_model_GetCurrentRow());
        for (std::uint16_t n = 2; n < CURMODEL.header.elementLimit; ++n) {
            const ElementHandle h{row, n};
            std::int16_t t = 0, s = 0, f = 0, l = 0;
            MS_elem_GetType(h, t, s, f, l);
            if (t == 1000) {
                EXPECT_EQ(s, option == 1 ? 4 : 0) << text(h);
                texts.push_back(text(h));
            }
            if (t == 3011 && s == 2) {
                std::int16_t ty = 0, count = 0, refs = 0, fl = 0;
                MS_memb_GetMemberCount(h, ty, count, refs, fl);
                std::vector<ElementHandle> hs(static_cast<std::size_t>(std::max<int>(count, 0)));
                if (count > 0) MS_memb_ReadMemberHandles(h, count, 0, hs.data());
                lists.emplace_back();
                for (const ElementHandle& m : hs) lists.back().push_back(text(m));
            }
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"A", "BB", "123456789012"}));
        if (option == 1) EXPECT_EQ(lists, (std::vector<std::vector<std::string>>{{"A", "BB", "123456789012"}}));
        else EXPECT_TRUE(lists.empty());
    }
    EXCHCTL.import_option_c = 0;
}
