// The element writers at their edges: notes, dimensions in both forms,
// labels, curves and area fills, each exported alone (or with the elements
// it names) and found again among the records of the member body.
#include "tests/hostx/writers.h"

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
    // Six words are the header and five payload words. Text goes out in whole words of four
    // characters, so two characters still take a full one.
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
    // One header word, nine values, then the text. 600 characters would need 150 words; the text
    // stops at 129, which is 516 characters.
    ASSERT_EQ(r.words.size(), 1u + 9u + 129u);
    EXPECT_EQ(r.words[5], host(1.5f));         // W
    EXPECT_EQ(r.words[7], host(1.5f + 0.5f));  // W + Sh
    EXPECT_EQ(r.words[8], host(3.0f + 2.0f));  // Sv + H
    EXPECT_EQ(r.words[9], 0u);
    // The text begins at index 10, behind the header and nine values. The cut falls on a word
    // boundary, so the last word is also four times X (0xE7) with no blank in it.
    for (std::size_t i = 10; i < r.words.size(); ++i) EXPECT_EQ(r.words[i], 0xE7E7E7E7u) << i;
}

TEST_F(Writers, NoteOfBlanksWritesNothing) {
    note(10, 20, "   ");
    const auto rs = exported(2110);
    EXPECT_TRUE(having(rs, [](const rt::Record& r) { return r.kind() == 8; }).empty());
}

TEST_F(Writers, NumberedNoteGivesItsLengthAndPlace) {
    // The list's owner: a named container of subtype 1.
    ElementHandle named{};
    std::int16_t slot = 0;
    Status err = 0;
    MS_elem_CreateNamedContainer(named, slot, err);
    ASSERT_EQ(err, 0);
    attributes(named, 1, 1);
    // This global is set only while the three notes are made and goes back to 0 at once, so that
    // elements stored later do not pick it up.
    NoteSubtypeWord = 4;
    // Lengths 1, 2 and 12 all differ from one another, and the third also differs from its place
    // in the list, so a swap of length and place would show in the text "12,3".
    const ElementHandle notes[3] = {note(0, 0, "A"), note(0, 5, "BB"), note(0, 10, "123456789012")};
    NoteSubtypeWord = 0;
    ElementHandle list{};
    std::uint16_t serial = 0;
    MS_elem_StoreEmptyElement(3011, 2, 4, serial, list, err);
    ASSERT_EQ(err, 0);
    MS_memb_SetMembers(list, 3, 0, notes, err);
    ASSERT_EQ(err, 0);
    // Attribute word 8 of the list receives the element number of the named container, which makes
    // that container the list's owner.
    attributes(list, 8, static_cast<std::int16_t>(named.number));
    MS_cont_SetOpenSub(0, named);
    HxListEntry code;
    std::snprintf(code.id, sizeof code.id, "NNOTE007");
    EXCHCTL.list.push_back(code);
    const auto rs = exported(2110);
    // The exchange list is global and the entry was added for this export alone; left in place it
    // would reach the exports of later tests.
    EXCHCTL.list.clear();
    // Of view number -1: the container's place in the named-container list.
    const auto places = having(rs, [](const rt::Record& r) {
        // Bits 16 to 23 of the header hold the view number, and 0x7F there is -1 in seven bits.
        // Kind and class alone would also let through records of the same key that belong to other
        // views.
        return r.kind() == 15 && r.cls() == 5 && ((r.words[0] >> 16) & 0xFF) == 0x7F;
    });
    ASSERT_EQ(places.size(), 3u) << rt::dump(rs);
    const rt::Record& third = *places[2];
    ASSERT_EQ(third.words.size(), 3u) << words(third);
    // The 7 comes from the digits of the entry "NNOTE007". The low byte is the number of
    // characters, four for "12,3", which fill exactly one text word.
    EXPECT_EQ(third.words[1], 0x00070104u);  // code 7, 1, L = 4
    EXPECT_EQ(third.words[2], 0xF1F26BF3u);  // "12,3" in host code
    EXPECT_EQ(places[0]->words[1] & 0xFFFF, 0x0103u);  // "1,1"
}

// --- Dimensions with part records -----------------------------------------------

TEST(DimensionForms, ByTypeAndSubtype) {
    struct Row {
        std::int16_t type, sub, form, kind, status;
    };
    // Columns are type, subtype, form, kind, status. Status 2 still comes with a usable form and
    // kind, as for 3016/12, which gives form 18 and kind 8. In the last row, of status 1, the two
    // zeros are not compared.
    const Row rows[] = {
        {3015, 1, 1, 0, 0},   {3015, 9, 9, 4, 0},   {3015, 10, 10, 4, 0}, {3016, 2, 18, 8, 0},
        {3016, 4, 19, 8, 0},  {3016, 7, 7, 3, 0},   {3016, 8, 20, 3, 0},  {3016, 9, 14, 8, 0},
        {3016, 12, 18, 8, 2}, {3019, 3, 3, 5, 0},   {3019, 9, 9, 6, 0},   {3020, 2, 16, 3, 0},
        {3020, 5, 12, 2, 0},  {3020, 25, 12, 3, 0}, {3020, 27, 17, 3, 0}, {3020, 11, 17, 2, 0},
        {3020, 7, 21, 3, 0},  {3020, 30, 16, 3, 2}, {3021, 3, 3, 1, 0},   {3021, 26, 13, 2, 0},
        {3021, 8, 8, 3, 0},   {3021, 12, 12, 1, 2}, {1000, 1, 0, 0, 1},
    };
    for (const Row& r : rows) {
        // No row expects -1, so an output that the call leaves untouched fails the comparison.
        std::int16_t form = -1, kind = -1, status = -1;
        HX_exp_DimensionForm(r.type, r.sub, form, kind, status);
        EXPECT_EQ(status, r.status) << r.type << "/" << r.sub;
        // With status 1 the type has no dimension form, so form and kind carry no meaning to
        // check.
        if (r.status == 1) continue;
        EXPECT_EQ(form, r.form) << r.type << "/" << r.sub;
        EXPECT_EQ(kind, r.kind) << r.type << "/" << r.sub;
    }
}

TEST_F(Writers, Dimension3015Subtype9WritesKind4Form9) {
    linear(3015, 9, 40.0f);
    // The pair is kind first, form second, the reverse of the column order in the table above.
    EXPECT_EQ(headFormOf(exported(2110)), std::make_pair(4, 9));
}

TEST_F(Writers, Dimension3020Subtype27WithAReferenceLineWritesKind2Form17) {
    const ElementHandle d = store(2, 1, 0, {0, 1, 10, 0, 40});
    // The line of subtype 12 is what matters here. By type and subtype alone 3020/27 gives kind 3
    // with form 17; with this reference line among the members the record goes out as kind 2, the
    // form unchanged.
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
    // The start code lands in the top byte of the word and the end code in the next. 7 becomes
    // 0x0D, 31 becomes 1 and 32 becomes 2, while 3, 1 and 0 keep their values.
    for (const Row& row : {Row{7, 31, 0x0D010000u}, Row{32, 3, 0x02030000u}, Row{1, 0, 0x01000000u}}) {
        SCOPED_TRACE(row.start);
        // The export takes the whole drawing, so a dimension left from the previous row would add
        // a second main record and break the count of one below.
        freshModel();
        DSP_colour_SaveDrawingColours();
        const ElementHandle d = store(2, 1, 0, {0, 1, 10, 0, 40});
        // Attribute words 6 and 7 of the dimension line carry its start and end terminator codes.
        attributes(d, 6, row.start);
        attributes(d, 7, row.end);
        // A line is stored as normal, distance and range. With normal (-1, 0), distances 0 and -40
        // put the extension lines at x = 0 and x = 40, each running from y = 0 to 10, where the
        // dimension line lies.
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
    // A dimension goes out whole or not at all: after running out of room the next free word is
    // back at the first record, so no half-written records count as output.
    EXPECT_EQ(next, kHxRecordsStart);
    EXPECT_EQ(writeAlone(dim, 2110, 4000, next), 0);
    // The same dimension passes the earlier limit once there is room, which shows that the first
    // refusal came from the capacity and not from the element.
    EXPECT_GT(next, kHxRecordsStart + 30);
}

TEST_F(Writers, DimensionOfMoreThan255WordsIsNotWritten) {
    // Forty terminator lines: seven words each.
    std::vector<ElementHandle> members = {store(2, 1, 0, {0, 1, 10, 0, 40})};
    // Forty times seven is 280 words, past 255 before the dimension line and the text are even
    // counted.
    for (int i = 0; i < 40; ++i) members.push_back(store(2, 4, 0, {1, 0, static_cast<float>(i), 9, 11}));
    members.push_back(note(18, 10, "40"));
    const ElementHandle dim = dimension(3015, 1, 40.0f, members);
    std::int32_t next = 0;
    // A capacity of 8000 leaves ample room, so the refusal with status 1 comes from the
    // dimension's own word count.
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
    // Header, eight values and one text word. Two characters, the flag byte and the count byte
    // fill that last word exactly.
    ASSERT_EQ(c[0]->words.size(), 1u + 8u + 1u) << words(*c[0]);
    EXPECT_EQ(c[0]->words[9], 0xF4F00000u);  // "40", flag 0, count 0
}

TEST_F(Writers, NegativeValueSetsFlagBit4AndIsWrittenAsItsMagnitude) {
    std::uint32_t w[30];
    int n = 0;
    // The text routine is called directly here, without an export to set the release, so the
    // global has to be set first.
    HostReleaseLevel = 1920;
    const std::uint8_t text[] = {'4', '0'};
    HX_exp_CompactValueText(2, text, 2, false, false, false, true, 0, w, n);
    EXPECT_EQ(n, 1);
    // Read by bytes: F4 F0 is "40" in host code, 0x10 is flag bit 4 set by the fourth switch, and
    // 00 is the count.
    EXPECT_EQ(w[0], 0xF4F01000u);
    HX_exp_CompactValueText(2, text, 2, false, true, true, false, 3, w, n);
    EXPECT_EQ(w[0], 0xF4F00303u);  // both extension lines hidden, count 3
    // The dimension itself: flag bit 4, the value's magnitude in the text.
    linear(3016, 2, -40.0f);
    const auto rs = exported(1920);
    const auto c = having(rs, [](const rt::Record& r) { return r.kind() == 13; });
    ASSERT_EQ(c.size(), 1u);
    // The sign survives only in the flag: -40 gives the same two characters as 40, and the word
    // equals the one built directly above.
    EXPECT_EQ(c[0]->words.back(), 0xF4F01000u) << words(*c[0]);
}

TEST_F(Writers, CompactValueTextIsCutToTheRoomOfItsWords) {
    std::uint32_t w[30];
    int n = 0;
    HostReleaseLevel = 1920;
    const std::string text(200, '7');
    HX_exp_CompactValueText(2, reinterpret_cast<const std::uint8_t*>(text.data()), 200, false, false, false, true, 5,
                            w, n);
    // The array has exactly 30 words, 120 bytes, so this is also the bound that keeps the routine
    // inside its caller's storage.
    EXPECT_EQ(n, 30);
    // 118 characters, then the flag byte and the count byte.
    EXPECT_EQ(w[28], 0xF7F7F7F7u);
    // The last word holds characters 117 and 118, then flag 0x10 and count 5: the two closing
    // bytes keep their place however long the text is.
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
    // Header, five values and at least one word of text.
    ASSERT_GE(c[0]->words.size(), 7u);
    EXPECT_EQ(c[0]->words[3], host(5.0f)) << words(*c[0]);  // t1 - t0
}

// --- Labels ----------------------------------------------------------------------

class Spans : public Writers {
protected:
    void span(std::vector<float> pts, std::int16_t angle) {
        std::uint32_t style[kNoteStyleValues] = {};
        // The sizes travel as the bit patterns of floats in integer words, while the angle below
        // goes in as a plain integer. Values 1 to 4 are the W, Sh, Sv and H that the long note
        // form also carries.
        style[1] = bits(1.5f), style[2] = bits(0.5f), style[3] = bits(3.0f), style[4] = bits(2.0f), style[0] = style[4];
        style[5] = static_cast<std::uint32_t>(angle);
        std::int16_t ts[2] = {3018, 4};
        // The label is handed over as a bare pointer, so a shorter list is filled up with zeros to
        // three full points.
        pts.resize(6, 0.0f);
        ElementHandle h{};
        Status err = 0;
        MS_note_StoreLabel(0, ts, pts.data(), style, 4, reinterpret_cast<const std::uint8_t*>("SPAN"), h, err);
        // A fatal assertion in a helper leaves only the helper; the test goes on and then fails
        // again at its own record count.
        ASSERT_EQ(err, 0);
    }
};

TEST_F(Spans, VerticalSpanAt2020IsAKind8RecordOfClass6) {
    // Ends (0, 0) and (0, 30) with the text at (0, 12): 12 from the first end and 18 from the
    // second.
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
    // A plain line record has six words, the header and five values, so asking for more picks out
    // the labelled one.
    const auto s = having(rs, [](const rt::Record& r) { return r.kind() == 2 && r.words.size() > 6; });
    ASSERT_EQ(s.size(), 1u) << rt::dump(rs);
    ASSERT_GE(s[0]->words.size(), 12u);
    // Word 7 is counted from 0 among the values; behind the header it sits at index 8. The 19 is a
    // raw integer, not a host real.
    EXPECT_EQ(s[0]->words[8], 19u) << words(*s[0]);
    EXPECT_EQ(s[0]->words.size(), 1u + 10u + 1u);  // ten values and one text word
}

// --- Curves -----------------------------------------------------------------------

// The simple writers at their edges, each element written alone: the kind
// and class of its first record and the reals it carries.
TEST_F(Writers, SimpleElementsAtTheirEdges) {
    struct Case { const char* what; std::int16_t type, subtype, style; std::vector<float> payload;
                  int kind, cls; std::vector<float> reals; };
    // Some results are computed. A composite line of direction (0.6, 0.8) and length 5 carries its
    // offset (3, 4); reversed, the arc starts at the far end (4, 6) with its direction negated.
    // Style 0 makes a circle's radius negative, and the rectangle's 6 and 2 appear as halves. For
    // a point, subtype 2 outweighs style 7. The reversing word is the integer 1, hence the bit
    // cast.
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
        // The record must reach past its header and all expected reals; otherwise the loop below
        // could compare words that this element never wrote.
        ASSERT_GT(next, kHxRecordsStart + static_cast<std::int32_t>(c.reals.size()));
        const std::uint32_t header = HX_rec_GetWord(kHxRecordsStart);
        // Kind is in bits 24 to 27 and class in bits 28 to 30. The mask of 7 drops the top bit,
        // the changed flag, which says nothing about the class.
        EXPECT_EQ((header >> 24) & 15, static_cast<std::uint32_t>(c.kind));
        EXPECT_EQ((header >> 28) & 7, static_cast<std::uint32_t>(c.cls));
        for (std::size_t i = 0; i < c.reals.size(); ++i)
            EXPECT_EQ(HX_rec_GetWord(kHxRecordsStart + 1 + static_cast<std::int32_t>(i)), host(c.reals[i])) << i;
    }
    // A line of no length and a composite of subtype 2 write nothing.
    std::int32_t next = 0;
    // Start and end of the range are both 4. This is reported with a status of its own, whereas
    // the composite of subtype 2 below is passed over with status 0.
    EXPECT_EQ(writeAlone(store(2, 0, 8, {0, 1, 0, 4, 4}), 2110, 1000, next), kHxNoLength);
    EXPECT_EQ(next, kHxRecordsStart);
    EXPECT_EQ(writeAlone(store(2002, 2, 0, {1, 2, 3, 4, 5}), 2110, 1000, next), 0);
    EXPECT_EQ(next, kHxRecordsStart);
}

TEST_F(Writers, ThroughPointsCurveSecondRealAndLength) {
    store(15, 3, 1, {3, 1, 1000, 3, 0, 0, 1, 1, 2, 0});
    std::vector<float> many(2000, 1.0f);
    // The payload opens with four head words and the coordinates follow. Word 2 is the real under
    // test: 1000 above, 5 here.
    many[0] = 3, many[2] = 5;
    store(15, 3, 1, many);
    const auto rs = exported(2110);
    const auto c = having(rs, [](const rt::Record& r) { return r.kind() == 10 && (r.words[1] == 10); });
    ASSERT_EQ(c.size(), 2u) << rt::dump(rs);
    // 1000 comes out as 711, while the 5 of the second curve passes unchanged.
    EXPECT_EQ(c[0]->words[4], host(711.0f)) << words(*c[0]);
    EXPECT_EQ(c[0]->words.size(), 1u + 6u + 6u);
    EXPECT_EQ(c[1]->words[4], host(5.0f));
    // Of 2000 payload words 1548 are used. Less the four head words that leaves 1544 coordinates,
    // or 772 points.
    EXPECT_EQ(c[1]->words.size(), 1u + 6u + (1548u - 4u));
}

TEST_F(Writers, SegmentedCurveHeadIsMovedOntoItsSegments) {
    // Two segments of weight 1; the range from (0, 0.5) to (2, 0.0).
    const ElementHandle c =
        store(15, 0, 0, {0, 0.5f, 2, 0, 0, 0, 4, 0, 1, 0, 0, 0, 4, 0, 4, 0, 4, 0, 1, 0, 0, 0, 4, 4, 8, 4, 0});
    // One weight for each segment, passed as bit patterns; the count in the call below has to
    // match.
    const std::uint32_t weights[2] = {bits(1.0f), bits(1.0f)};
    ASSERT_EQ(MS_elem_SetSecondaryEntry(c, 0, 1500, 2, weights), 0);
    const auto rs = exported(2110);
    const auto k = having(rs, [](const rt::Record& r) { return r.kind() == 12; });
    ASSERT_EQ(k.size(), 1u) << rt::dump(rs);
    // The range comes out as (1, 0) to (1, 1). The segments are numbered 0 and 1, so the stored
    // end (2, 0.0) lies past the last one and is written as the end of segment 1.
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
    // The top bit of the header is the changed flag.
    EXPECT_NE(w[0]->words[0] & 0x80000000u, 0u);
    // Keyed 1500: class 0.
    freshModel();
    DSP_colour_SaveDrawingColours();
    const ElementHandle plain = store(15, 0, 2, {1, 0.25f, 1, 0.75f, 0, 0, 3, 3, 1, 0, 0, 0, 3, -3, 6, 0, 0});
    // Curve and weight are the same as before and only the key differs, so the change of class
    // from 1 to 0 comes from the key alone.
    ASSERT_EQ(MS_elem_SetSecondaryEntry(plain, 0, 1500, 1, weights), 0);
    const auto rs2 = exported(2110);
    EXPECT_EQ(having(rs2, [](const rt::Record& r) { return r.kind() == 15 && r.cls() == 1; }).size(), 0u);
    EXPECT_EQ(having(rs2, [](const rt::Record& r) { return r.kind() == 15 && r.cls() == 0; }).size(), 1u)
        << rt::dump(rs2);
}

// --- Area fills ---------------------------------------------------------------------

TEST_F(Writers, SquareFillDropsItsClosingPoint) {
    // Five points, the last repeating the first.
    const float square[10] = {0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
    ElementHandle fill{};
    Status err = 0;
    MS_hatch_AddBoundaryLoop(1, 5, 17, square, fill, err);
    ASSERT_EQ(err, 0);
    const auto rs = exported(2110);
    const auto f = having(rs, [](const rt::Record& r) { return r.kind() == 10 && r.words.size() > 14; });
    ASSERT_EQ(f.size(), 1u) << rt::dump(rs);
    // The low half counts the words of the loop, itself included: 1 + 4 * 2 = 9. With the closing
    // point kept it would be 11.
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
    // The same value 17 is accepted at 2110 in the test above; at 2020 the fill gives status 1 and
    // leaves no words behind.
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
    // The range is kept with the dimension, not in the line, which still holds 0 to 40 until an
    // export changes it.
    MS_ann_StoreValueMember(ranged, 2, 2, range, err);
    ASSERT_EQ(err, 0);
    // Flattens type, subtype, length and data of the elements into one list, so a single
    // comparison covers the drawing. Attributes and the flag value are not part of it.
    auto image = [&] {
        std::vector<std::uint32_t> all;
        for (std::uint16_t n = 1; n < CURMODEL.header.elementLimit; ++n) {
            // This line is the one element expected to change; it is checked by its own values
            // after each export.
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
    // The order matters: 1920 comes first because the compact form is what moves the range into
    // the line. The change stays in the drawing, so the later passes show that 5 to 35 is neither
    // undone nor applied again.
    for (int release : {1920, 2020, 2110}) {
        exported(release);
        EXPECT_EQ(image(), before) << release;
        EXPECT_EQ(HX_exp_ReadReals(line, 5), (std::vector<float>{0, 1, 10, 5, 35})) << release;
    }
}

}  // namespace
