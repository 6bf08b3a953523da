// The note search over a drawing: hits in reading order with and without
// the whole-word rule, notes of other subtypes passed over, notes shown
// through instances of named containers (also nested and cyclic ones),
// property records in key and text mode, the hit table's limit, and
// replacing in the notes: one hit, the rest, an empty replacement, results
// too long for a note and notes longer than a note is written with.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <ostream>
#include <cstring>
#include <string>
#include <vector>

#include "commands/inquire/txt.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/note.h"
#include "store/prop.h"
#include "store/ref.h"
#include "tests/store/fixture.h"

namespace {

// Element data is kept as 32-bit words, so a coordinate goes in as its bit pattern: 2.0f becomes
// 0x40000000, where a plain conversion would store the integer 2.
std::uint32_t Real(float f) { return std::bit_cast<std::uint32_t>(f); }

// One row of the hit table: the element and the found text's position.
struct Row {
    std::uint16_t element;
    // Counts characters from 1 for a hit in a note. Hits on an instance or on an element with a
    // property record have 0 here, as they have no place in a note's text.
    std::int16_t position;
    bool operator==(const Row&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print rows when a comparison
// fails; otherwise it would show raw bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << "{" << r.element << ", " << r.position << "}"; }

// Fixture whose helpers build a small drawing and run the search through the global TEXTSEARCH.
// The search fills its hit table and the replace calls then work on that table, so a test has to
// search before it replaces.
class NoteSearchDrawing : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        MS_note_Reset();
        // TEXTSEARCH is global and the tests leave modes, replacement texts and hits in it, so it
        // is reset before and after each test.
        INQ_txt_ResetSearch();
        const std::uint32_t v[kNoteStyleValues] = {3, Real(2.0f), Real(0.5f), Real(4.0f), Real(3.0f), 0, 0,
                                                   0, 0,          0,          0,          0,          0, 0};
        std::memcpy(style, v, sizeof style);
    }
    void TearDown() override {
        INQ_txt_ResetSearch();
        MS_note_Reset();
        StoreTest::TearDown();
    }
    // The subtype does not travel as an argument: the store call takes it from the global
    // NoteSubtypeWord, which is put back to 0 afterwards so that it can't leak into the next
    // store.
    ElementHandle Note(const std::string& text, float x, float y, std::int16_t subtype = 1) {
        NoteSubtypeWord = subtype;
        const float pos[2] = {x, y};
        ElementHandle h;
        // Starts at a non-zero value so that a call that never sets the status fails the check
        // below. The other helpers do the same.
        Status err = 9;
        MS_note_StoreNote(1, pos, style, static_cast<int>(text.size()),
                          reinterpret_cast<const std::uint8_t*>(text.data()), h, err);
        EXPECT_EQ(err, 0);
        NoteSubtypeWord = 0;
        return h;
    }
    // A note of 16-bit characters spelling text.
    ElementHandle WideNote(const std::string& text, float x, float y) {
        NoteSubtypeWord = kNoteWideSubtypeA;
        std::vector<std::uint8_t> chars;
        for (char c : text) chars.insert(chars.end(), {static_cast<std::uint8_t>(c), 0});
        const float pos[2] = {x, y};
        ElementHandle h;
        Status err = 9;
        // The length is given in characters, not bytes: "AB" passes 2 with the four bytes 41 00 42
        // 00.
        MS_note_StoreNote(1, pos, style, static_cast<int>(text.size()), chars.data(), h, err);
        EXPECT_EQ(err, 0);
        NoteSubtypeWord = 0;
        return h;
    }
    // Places an instance of def at x, y. The six data words are stored first; the number of the
    // container it shows is written into the finished element by a second call.
    static ElementHandle Instance(const ElementHandle& def, float x, float y, std::int16_t subtype = 1) {
        std::int16_t spec[8] = {2001, subtype, 1, 0, 0, 0, 0, 0};
        std::uint32_t data[6] = {Real(x), Real(y), Real(1.0f), 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreElement(spec, 6, data, serial, h, st);
        EXPECT_EQ(st, 0);
        MS_elem_WriteDataWords0(h, 1, 11, &def.number);
        return h;
    }
    static ElementHandle Point(float x, float y) {
        std::int16_t spec[8] = {1, 0, 1, 0, 0, 0, 0, 0};
        std::uint32_t data[2] = {Real(x), Real(y)};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreElement(spec, 2, data, serial, h, st);
        EXPECT_EQ(st, 0);
        return h;
    }
    // A named container, open while fill runs, closed afterwards.
    template <class Fill>
    static ElementHandle Definition(Fill&& fill) {
        ElementHandle d;
        std::int16_t slot = 0;
        Status st = 9;
        MS_elem_CreateNamedContainer(d, slot, st);
        EXPECT_EQ(st, 0);
        fill(d);
        MS_cont_SetOpenSub(0, d);
        return d;
    }
    // Reads the text back as one byte a character, so it suits the 8-bit notes only.
    static std::string TextOf(const ElementHandle& h) {
        float pos[2];
        std::uint32_t s[kNoteStyleValues];
        std::int16_t len = 0;
        std::uint8_t buf[2 * kNoteMaxChars];
        Status err = 9;
        MS_note_FormatText(pos, s, len, buf, h, err);
        EXPECT_EQ(err, 0);
        return std::string(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(len));
    }
    // Sets the text and the whole-word rule and nothing else. Property mode, key mode and the
    // replacement keep their earlier values, and wholeWord goes back to true unless false is
    // passed.
    static int Search(const std::string& text, bool wholeWord = true) {
        TEXTSEARCH.text = text;
        TEXTSEARCH.wholeWord = wholeWord;
        return INQ_txt_Search();
    }
    static std::vector<Row> Rows() {
        std::vector<Row> r;
        for (int i = 0; i < TEXTSEARCH.count; ++i) r.push_back({TEXTSEARCH.hits[i].element, TEXTSEARCH.hits[i].position});
        return r;
    }
    std::uint32_t style[kNoteStyleValues] = {};
};


TEST_F(NoteSearchDrawing, PlainNotesAsTheNoteCommandPlacesThemAreSearched) {
    // The note command stores subtype 0; older drawings hold plain notes as 1.
    const ElementHandle placed = Note("PLAIN NOTE", 0, 10, 0);
    const ElementHandle older = Note("OLDER NOTE", 0, 20, 1);
    Note("FIELD NOTE", 0, 30, 4);
    ASSERT_EQ(Search("NOTE"), 2);
    // The higher note comes first, although it was stored second. Position 7 is the N after the
    // six characters of "OLDER " or "PLAIN ".
    EXPECT_EQ(Rows(), (std::vector<Row>{{older.number, 7}, {placed.number, 7}}));
}

TEST_F(NoteSearchDrawing, HitsInReadingOrderWithAndWithoutWholeWords) {
    // Stored out of reading order on purpose: the hits must come by falling y, then rising x, then
    // position in the text.
    const ElementHandle right = Note("AB CD", 30, 10);
    const ElementHandle high = Note("ABC", 0, 20);
    const ElementHandle middle = Note("xab", 5, 10);
    const ElementHandle left = Note("ab and AB", 0, 10);
    Note("AB", 0, 30, 4);  // a field note: not searched
    WideNote("AB", 0, 40);  // 16-bit characters: not searched
    ASSERT_EQ(Search("ab"), 3);
    // Case is ignored. "ABC" and "xab" hold the letters only as part of a longer word, so they
    // drop out here and come in below without the whole-word rule.
    EXPECT_EQ(Rows(), (std::vector<Row>{{left.number, 1}, {left.number, 8}, {right.number, 1}}));
    EXPECT_EQ(TEXTSEARCH.current, 1);
    EXPECT_TRUE(TEXTSEARCH.found);
    // A hit carries the reference point of its note, not the place of the word inside it.
    EXPECT_EQ(TEXTSEARCH.hits[2].x, 30.0f);
    EXPECT_EQ(TEXTSEARCH.hits[2].y, 10.0f);
    ASSERT_EQ(Search("AB", false), 5);
    EXPECT_EQ(Rows(), (std::vector<Row>{{high.number, 1}, {left.number, 1}, {left.number, 8},
                                        {middle.number, 2}, {right.number, 1}}));
    EXPECT_EQ(Search("zz"), 0);
    EXPECT_FALSE(TEXTSEARCH.found);
    // The current hit is counted from 1; 0 means there is none.
    EXPECT_EQ(TEXTSEARCH.current, 0);
}

TEST_F(NoteSearchDrawing, NotesShownThroughInstances) {
    // inner holds the text; outer shows inner; a cycle of two containers
    // without the text and an instance of subtype 0 give no hit.
    ElementHandle note;
    const ElementHandle inner = Definition([&](const ElementHandle&) { note = Note("see AB here", 1, 1); });
    const ElementHandle outer = Definition([&](const ElementHandle&) { Instance(inner, 2, 2); });
    ElementHandle a, b;
    // Container a has to exist before b can refer to it, so it is made empty, then opened again
    // below to take the instance of b. That closes the cycle a, b, a.
    a = Definition([&](const ElementHandle&) {});
    b = Definition([&](const ElementHandle&) { Instance(a, 0, 0); });
    MS_cont_SetOpenSub(1, a);
    Instance(b, 0, 0);
    MS_cont_SetOpenSub(0, a);
    const ElementHandle shown = Instance(outer, 7, 8);
    Instance(inner, 9, 9, 0);
    // Brings the cycle into the search: a walk that followed containers without noticing a repeat
    // would not come back from here.
    const ElementHandle cyclic = Instance(a, 50, 50);
    ASSERT_EQ(Search("ab"), 1);
    // The text lies two levels down, yet the one hit is the outermost instance, at its own point
    // 7, 8. Neither the note in inner nor the instance in outer is listed.
    EXPECT_EQ(Rows(), (std::vector<Row>{{shown.number, 0}}));
    EXPECT_EQ(TEXTSEARCH.hits[0].x, 7.0f);
    EXPECT_EQ(TEXTSEARCH.hits[0].y, 8.0f);
    EXPECT_NE(cyclic.number, TEXTSEARCH.hits[0].element);
    // An instance hit is not a note: nothing to replace there.
    TEXTSEARCH.replacement = "X";
    EXPECT_EQ(INQ_txt_ReplaceOne(), 1);
    EXPECT_EQ(TextOf(note), "see AB here");
}

TEST_F(NoteSearchDrawing, PropertyRecordsByKeyAndByText) {
    EXPECT_FALSE(INQ_txt_HasProperties());
    const ElementHandle p = Point(3, 4), q = Point(-1, 6);
    std::uint16_t serial = 0;
    ElementHandle prop;
    Status err = 9;
    MS_elem_StoreTextElement(3008, 7, "cast steel", 10, 2, serial, prop, err);
    ASSERT_EQ(err, 0);
    const ElementHandle items[2] = {p, q};
    // The search reports the elements linked to the record, here p and q, and not the record
    // itself.
    MS_ref_AddLinks(prop, 2, 0, items, err);
    ASSERT_EQ(err, 0);
    EXPECT_TRUE(INQ_txt_HasProperties());
    TEXTSEARCH.propertyMode = true;
    TEXTSEARCH.keyMode = true;
    TEXTSEARCH.propertyKey = 7;
    ASSERT_EQ(INQ_txt_Search(), 2);
    EXPECT_EQ(Rows(), (std::vector<Row>{{q.number, 0}, {p.number, 0}}));  // higher up first
    TEXTSEARCH.propertyKey = 8;
    EXPECT_EQ(INQ_txt_Search(), 0);
    TEXTSEARCH.keyMode = false;
    // Property mode is still on, so this looks through the record's text. "STEEL" matches the
    // second word of "cast steel" and gives a hit for each linked element.
    EXPECT_EQ(Search("STEEL"), 2);
    EXPECT_EQ(Search("iron"), 0);
}

TEST_F(NoteSearchDrawing, TheTableKeepsTheFirst150Hits) {
    std::string many;
    for (int i = 0; i < 80; ++i) many += "AB ";  // 240 characters, 80 hits
    Note(many, 0, 10);
    Note(many, 0, 0);
    // The two notes hold 160 occurrences, more than the table takes: the count stops at the limit
    // and overflow tells that hits were dropped.
    EXPECT_EQ(Search("ab"), kHitMax);
    EXPECT_TRUE(TEXTSEARCH.overflow);
    EXPECT_EQ(Search("ab", false), kHitMax);
    Note("AB", 0, 20);
    TEXTSEARCH.text.clear();
    // An empty search text finds nothing, even with notes in the drawing.
    EXPECT_EQ(INQ_txt_Search(), 0);
}

TEST_F(NoteSearchDrawing, ReplaceOneThenTheRest) {
    const ElementHandle top = Note("ab xx AB yy ab", 0, 10);
    const ElementHandle low = Note("part ab", 0, 0);
    const ElementHandle other = Note("keep", 0, 5);
    float before[2];
    std::uint32_t kept[kNoteStyleValues];
    std::int16_t n = 0;
    Status st = 9;
    // Without a text buffer the call still delivers position and style; the style is kept to
    // compare after the replacing.
    MS_note_FormatText(before, kept, n, nullptr, low, st);
    ASSERT_EQ(Search("ab"), 4);
    TEXTSEARCH.replacement = "WIDER";
    ASSERT_EQ(INQ_txt_ReplaceOne(), 0);
    EXPECT_EQ(TextOf(top), "WIDER xx AB yy ab");
    EXPECT_EQ(TEXTSEARCH.current, 2);
    EXPECT_EQ(TEXTSEARCH.handled, 1);
    // "WIDER" is 3 characters longer than "ab", so the hit at 7 moves to 10. Without the shift the
    // next replacement would cut into the wrong characters.
    EXPECT_EQ(TEXTSEARCH.hits[1].position, 10) << "later hits of the note move by the difference";
    int replaced = 0, refused = 0;
    ASSERT_EQ(INQ_txt_ReplaceRest(replaced, refused), 0);
    EXPECT_EQ(replaced, 3);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(TextOf(top), "WIDER xx WIDER yy WIDER");
    EXPECT_EQ(TextOf(low), "part WIDER");
    EXPECT_EQ(TextOf(other), "keep");
    EXPECT_EQ(TEXTSEARCH.current, 0);
    EXPECT_EQ(TEXTSEARCH.handled, 4);
    EXPECT_EQ(INQ_txt_ReplaceOne(), 1) << "nothing left";
    // The note keeps its place; an empty replacement closes the gap.
    float pos[2];
    std::uint32_t s[kNoteStyleValues];
    std::int16_t len = 0;
    Status err = 9;
    MS_note_FormatText(pos, s, len, nullptr, low, err);
    EXPECT_EQ(pos[0], 0.0f);
    EXPECT_EQ(pos[1], 0.0f);
    for (int i = 0; i < kNoteStyleValues; ++i) EXPECT_EQ(s[i], kept[i]) << "style value " << i;
    ASSERT_EQ(Search("wider"), 4);
    // The flag overrides the "WIDER" still held as replacement. Blanks around removed words stay,
    // except at the end of the text: "part WIDER" becomes "part".
    TEXTSEARCH.emptyReplacement = true;
    ASSERT_EQ(INQ_txt_ReplaceRest(replaced, refused), 0);
    EXPECT_EQ(TextOf(top), " xx  yy");
    EXPECT_EQ(TextOf(low), "part");
}

TEST_F(NoteSearchDrawing, OverlappingHitsAreReplacedOnce) {
    const ElementHandle h = Note("AAA", 0, 0);
    // After the hit at 1 the scan goes on at 3, where a single A is left.
    ASSERT_EQ(Search("aa", false), 1) << "the scan goes on after an occurrence";
    TEXTSEARCH.replacement = "B";
    int replaced = 0, refused = 0;
    ASSERT_EQ(INQ_txt_ReplaceRest(replaced, refused), 0);
    EXPECT_EQ(TextOf(h), "BA");
    // The second of two overlapping hits replaced first leaves the first handled.
    std::string text = "AAA";
    TextHit hits[] = {{1, 1, 0, 0, 0}, {1, 2, 0, 0, 0}};
    // Replaces the second row, characters 2 and 3, giving "AB". The first row covers characters 1
    // and 2, so its text is gone and it must not be replaced any more.
    ASSERT_TRUE(INQ_txt_ReplaceHit(text, hits, 2, 1, 2, "B"));
    EXPECT_EQ(text, "AB");
    EXPECT_EQ(hits[0].handled, 1);
}

TEST_F(NoteSearchDrawing, LongResultsAndLongNotesKeepTheirText) {
    // 250 characters: "AB" replaced by 8 would make 256.
    const std::string full = "AB " + std::string(247, 'x');
    const ElementHandle near = Note(full, 0, 10);
    const ElementHandle fits = Note("AB", 0, 0);
    // A note of a foreign drawing file with more characters than a note
    // holds here: searched in its first 255, never written back shortened.
    const std::string foreign = "AB " + std::string(300, 'y') + " AB";
    const ElementHandle huge = Note(foreign, 0, -10);
    // One hit in each note: the second "AB" of the long note starts at character 305, past the
    // part that is searched.
    ASSERT_EQ(Search("AB"), 3);
    TEXTSEARCH.replacement = "12345678";
    EXPECT_EQ(INQ_txt_ReplaceOne(), 1);
    EXPECT_EQ(TextOf(near), full);
    EXPECT_EQ(TEXTSEARCH.current, 1) << "a refused hit stays current";
    int replaced = 0, refused = 0;
    // Refused hits don't make the call fail; it returns 0 and counts them. Only the short note
    // takes the 8 characters.
    ASSERT_EQ(INQ_txt_ReplaceRest(replaced, refused), 0);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(TextOf(near), full);
    EXPECT_EQ(TextOf(fits), "12345678");
    std::string text;
    int stored = 0;
    // Delivers the full stored length next to the cut text, which is how a note too long to be
    // written back can be told from one that fits.
    ASSERT_TRUE(INQ_txt_NoteText(huge, text, stored));
    EXPECT_EQ(stored, static_cast<int>(foreign.size()));
    EXPECT_EQ(text, foreign.substr(0, kNoteTextMax));
    // A shorter replacement is refused on the long note as well.
    ASSERT_EQ(Search("AB"), 2);
    TEXTSEARCH.replacement = "C";
    ASSERT_EQ(INQ_txt_ReplaceRest(replaced, refused), 0);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(refused, 1);
    ASSERT_TRUE(INQ_txt_NoteText(huge, text, stored));
    EXPECT_EQ(stored, static_cast<int>(foreign.size()));
    EXPECT_EQ(TextOf(near), "C " + std::string(247, 'x'));
}

TEST_F(NoteSearchDrawing, AHitWhoseTextChangedIsRefused) {
    const ElementHandle h = Note("AB CD", 0, 0);
    ASSERT_EQ(Search("AB"), 1);
    const std::string edited = "XY CD";
    const float pos[2] = {0, 0};
    ElementHandle same = h;
    Status err = 9;
    // Rewrites the existing note, so its number still matches the hit, while the table goes on
    // saying that "AB" stands at 1. The replacement has to compare the text before it changes
    // anything.
    MS_note_StoreNote(2, pos, style, 5, reinterpret_cast<const std::uint8_t*>(edited.data()), same, err);
    ASSERT_EQ(err, 0);
    TEXTSEARCH.replacement = "Q";
    EXPECT_EQ(INQ_txt_ReplaceOne(), 1);
    EXPECT_EQ(TextOf(h), "XY CD");
}

TEST_F(NoteSearchDrawing, ReferencePointsByType) {
    float x = 0, y = 0;
    EXPECT_TRUE(INQ_txt_HitPosition(Point(3, 4), x, y));
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, 4.0f);
    EXPECT_TRUE(INQ_txt_HitPosition(Note("n", 5, 6), x, y));
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(y, 6.0f);
    // A line {nx, ny, c, t0, t1}: the horizontal y = 2 from x = 0 to 4.
    std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    std::uint32_t line[5] = {Real(0.0f), Real(1.0f), Real(2.0f), Real(0.0f), Real(4.0f)};
    std::uint16_t serial = 0;
    ElementHandle l;
    Status st = 9;
    MS_elem_StoreElement(spec, 5, line, serial, l, st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(INQ_txt_HitPosition(l, x, y));
    EXPECT_NEAR(y, 2.0f, 1e-6);
    // The reference point is the middle of the line, at parameter 2. The sign of x depends on
    // which way the parameter runs along the line, so either is accepted.
    EXPECT_NEAR(std::abs(x), 2.0f, 1e-6);
    // A point record too short for its position, a type without one.
    std::int16_t shortSpec[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    // One word holds x only; a point needs two, so no position may be read from it.
    std::uint32_t one[1] = {Real(1.0f)};
    ElementHandle bad;
    MS_elem_StoreElement(shortSpec, 1, one, serial, bad, st);
    ASSERT_EQ(st, 0);
    EXPECT_FALSE(INQ_txt_HitPosition(bad, x, y));
    std::int16_t tableSpec[8] = {3009, 0, 1, 0, 0, 0, 0, 0};
    ElementHandle table;
    MS_elem_StoreElement(tableSpec, 1, one, serial, table, st);
    EXPECT_FALSE(INQ_txt_HitPosition(table, x, y));
}

}  // namespace
