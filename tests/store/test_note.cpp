/*
 * Stores notes and labels in a test model, reads them back, and compares payload dwords, member
 * elements and status codes. A note is one element whose payload is nine fixed dwords followed by
 * packed characters; a label ties a note to lines, a circle or a mark, which MS_note_GetLabelParts
 * hands out. NoteTest supplies a shared style and resets the note and label state around a test,
 * since the workspace, subtype word and text defaults are globals. LabelUpdate reuses that fixture
 * to move stored notes and labels and check that their elements follow.
 */
#include "store/note.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "store/atext.h"
#include "store/attr.h"
#include "store/elabel.h"
#include "store/elem.h"
#include "store/text.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"

namespace {

// Mode 0 saves a copy of rec, mode 1 fills rec with the built-in values and mode 2 brings the
// saved copy back. Slot 13 reads 0 after mode 1 and 100 + 13 = 113 after mode 2, so loading the
// built-in leaves the saved copy alone.
TEST(NoteWorkspace, SavedCopyIsKeptApartFromTheBuiltIn) {
    MS_note_ResetWorkspace();
    std::uint32_t rec[kNoteWorkspaceDwords];
    for (int i = 0; i < kNoteWorkspaceDwords; ++i) rec[i] = 100u + static_cast<std::uint32_t>(i);
    MS_note_SaveWorkspace(0, rec);
    std::fill(rec, rec + kNoteWorkspaceDwords, 7u);
    MS_note_SaveWorkspace(3, rec);  // other modes leave rec alone
    EXPECT_EQ(rec[0], 7u);
    MS_note_SaveWorkspace(1, rec);
    EXPECT_EQ(rec[13], 0u);
    MS_note_SaveWorkspace(2, rec);
    EXPECT_EQ(rec[0], 100u);
    EXPECT_EQ(rec[13], 113u);
    MS_note_ResetWorkspace();
}

}  // namespace

namespace {

// Style and payload dwords mix integers and floats, so a float is put in by its bit pattern; a
// plain conversion would turn 0.5f into 0.
std::uint32_t real(float f) { return std::bit_cast<std::uint32_t>(f); }

// Style values 0-13 of a test note: font 3, character width 2, gap 0.5, line
// spacing 4, height 3, angle 45.0 degrees, flags 5, 1, 2, 3, 4, words 7 and 9.
void testStyle(std::uint32_t s[kNoteStyleValues]) {
    // The angle sits in slot 5 in tenths of a degree, slot 6 is 0, and the flags fill slots 7 to
    // 11.
    const std::uint32_t v[kNoteStyleValues] = {3,       real(2.0f), real(0.5f), real(4.0f), real(3.0f), 450, 0,
                                               5,       1,          2,          3,          4,          7,   9};
    std::copy(v, v + kNoteStyleValues, s);
}

std::vector<std::uint32_t> payloadOf(const ElementHandle& h) {
    std::int16_t t = 0, s = 0, f = 0, len = 0;
    MS_elem_GetType(h, t, s, f, len);
    std::vector<std::uint32_t> d(static_cast<std::size_t>(len));
    MS_elem_ReadData(h, len, 0, d.data());
    return d;
}

class NoteTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        MS_note_Reset();
        EDT_label_Reset();
        TEXTSTATE.doubleByte = 0;
        testStyle(style);
    }
    void TearDown() override {
        MS_note_Reset();
        EDT_label_Reset();
        StoreTest::TearDown();
    }
    std::uint32_t style[kNoteStyleValues] = {};
};

TEST_F(NoteTest, StoredNotesAsDwords) {
    // The fixed part: dword 1 packs angle 450 (0x01C2) under the flags
    // 5 (5 bits), 1 (bit 10), 2 (2 bits), 3 and 4 (4 bits each) = 0x2E34;
    // dword 5 is word 7 with 9 in the top byte.
    const std::uint16_t wide[5] = {'A', 'B', 'C', 'D', 'E'};
    struct Case {
        const char* what;
        std::int16_t subtypeWord;
        int n;
        const void* text;
        std::vector<std::uint32_t> chars;
    };
    // Characters are packed with the first in the low byte, and the last dword is filled up with
    // blanks: 'E' alone becomes 0x20202045, and the fifth 16-bit character 0x0045 gets one 0x0020
    // above it.
    const Case cases[] = {
        {"no characters: four blanks", 0, 0, "", {0x20202020}},
        {"five 8-bit characters", 0, 5, "ABCDE", {0x44434241, 0x20202045}},
        {"five 16-bit characters and one 16-bit blank", kNoteWideSubtypeA, 5, wide,
         {0x00420041, 0x00440043, 0x00200045}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The store takes the element's subtype from this global, not from an argument, so it must
        // be set before the call.
        NoteSubtypeWord = c.subtypeWord;
        const float pos[2] = {10.0f, -2.5f};
        ElementHandle h;
        Status err = 9;
        MS_note_StoreNote(1, pos, style, c.n, static_cast<const std::uint8_t*>(c.text), h, err);
        ASSERT_EQ(err, 0);
        // The flag half is 5 << 11 | 1 << 10 | 2 << 8 | 3 << 4 | 4 = 0x2E34, and 0x09000007 is 9
        // << 24 | 7. Mode 1 leaves dword 8, the height, at 0 although the style asks for 3.
        std::vector<std::uint32_t> want = {3,         0x2E3401C2, real(10.0f), real(-2.5f), real(2.0f),
                                           0x09000007, real(0.5f), real(4.0f),  0};
        want.insert(want.end(), c.chars.begin(), c.chars.end());
        EXPECT_EQ(payloadOf(h), want);
        std::int16_t t = 0, s = 0, f = 0, len = 0;
        MS_elem_GetType(h, t, s, f, len);
        EXPECT_EQ(t, etype::note);
        EXPECT_EQ(s, c.subtypeWord);
    }
}

TEST_F(NoteTest, RegisteredHeightAndReadBack) {
    const float pos[2] = {1.0f, 2.0f};
    ElementHandle h;
    Status err = 9;
    // Mode 5 registers the height with the element: it lands in dword 8 and can be read through
    // MS_elem_GetSizeValue under code 100.
    MS_note_StoreNote(5, pos, style, 6, reinterpret_cast<const std::uint8_t*>("AB C  "), h, err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(payloadOf(h)[8], real(3.0f));
    std::int16_t code = 0, index = 0, entry = 0;
    float value = 0;
    MS_elem_GetSizeValue(h, code, index, entry, value);
    EXPECT_EQ(code, 100);
    EXPECT_FLOAT_EQ(value, 3.0f);

    float rpos[2] = {};
    std::uint32_t rstyle[kNoteStyleValues] = {};
    std::uint8_t text[2 * kNoteMaxChars] = {};
    std::int16_t len = -1;
    // Whatever the workspace held before, the reading fills every value.
    std::fill(NOTEWORKSPACE.style, NOTEWORKSPACE.style + kNoteStyleValues, 0xDEADu);
    NOTEWORKSPACE.pos[0] = NOTEWORKSPACE.pos[1] = 99.0f;
    MS_note_FormatText(rpos, rstyle, len, text, h, err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(len, 4);  // trailing blanks cut
    EXPECT_EQ(std::memcmp(text, "AB C", 4), 0);
    EXPECT_EQ(rpos[0], 1.0f);
    EXPECT_EQ(rpos[1], 2.0f);
    // The flags and the words 7 and 9 went through packed dwords, so equal slots prove that
    // packing and unpacking match.
    for (int i = 0; i < kNoteStyleValues; ++i) EXPECT_EQ(rstyle[i], style[i]) << "style value " << i;

    // Rewriting in mode 2 keeps the registration and takes the new text.
    MS_note_StoreNote(2, pos, style, 1, reinterpret_cast<const std::uint8_t*>("Z"), h, err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(payloadOf(h).size(), 10u);
    EXPECT_EQ(payloadOf(h)[8], real(3.0f));

    std::int16_t typesub[2] = {};
    float rec[6] = {};
    std::int16_t n = 0;
    // Mode 0 reads a note by itself. Below, mode 4 is refused with 1 and a line element with 3,
    // while MS_note_FormatText reports the same line as 1 and sets the length to 0.
    EXPECT_EQ(MS_note_GetTextParts(0, h, typesub, rec, rstyle, n, text), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(text[0], 'Z');
    EXPECT_EQ(rec[0], 1.0f);
    EXPECT_EQ(MS_note_GetTextParts(4, h, typesub, rec, rstyle, n, text), 1);
    Status st = 0;
    const ElementHandle line = storeLine(1.0f, st);
    EXPECT_EQ(MS_note_GetTextParts(3, line, typesub, rec, rstyle, n, text), 3);
    MS_note_FormatText(rpos, rstyle, len, text, line, err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(len, 0);
}

TEST_F(NoteTest, MeasureAndLayOut) {
    std::copy(style, style + kNoteStyleValues, NOTEWORKSPACE.style);
    double w = -1, hgt = -1;
    MS_note_MeasureText(1, 3, reinterpret_cast<const std::uint8_t*>("   "), w, hgt);
    EXPECT_EQ(w, 0.0);
    EXPECT_EQ(hgt, 0.0);
    MS_note_MeasureText(1, 4, reinterpret_cast<const std::uint8_t*>("AB  "), w, hgt);
    EXPECT_DOUBLE_EQ(w, 2 * 2.5);  // two characters of pitch 2 + 0.5
    EXPECT_GT(hgt, 3.0);

    // Character width 1 and no gap: a two-character text has pitch 1 and run 2.
    std::uint32_t s[kNoteStyleValues] = {};
    s[1] = real(1.0f);
    const float a[2] = {0, 0}, c[2] = {10, 0};
    struct Case {
        const char* what;
        float b[2];
        std::int16_t s1, s2;
        float p0, q0;
    };
    // The leader runs from a to c and the text starts one pitch before b: b at 5 gives p = 4 and q
    // = 4 + 2 = 6. With b at 0 the text begins at -1, before the leader, and s1 turns 1. When b is
    // off the line or past c, both states are 2 and p and q keep their 99.
    const Case cases[] = {
        {"inside the leader", {5, 0}, 0, 0, 4, 6},
        {"at the leader's start", {0, 0}, 1, 0, -1, 1},
        {"off the leader's line", {5, 1}, 2, 2, 99, 99},
        {"beyond its end", {12, 0}, 2, 2, 99, 99},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        float b[2] = {k.b[0], k.b[1]}, p[2] = {99, 99}, q[2] = {99, 99};
        std::int16_t s1 = -1, s2 = -1;
        MS_note_LayoutText(a, b, c, s, 2, reinterpret_cast<const std::uint8_t*>("AB"), p, q, s1, s2);
        EXPECT_EQ(s1, k.s1);
        EXPECT_EQ(s2, k.s2);
        EXPECT_FLOAT_EQ(p[0], k.p0);
        EXPECT_FLOAT_EQ(q[0], k.q0);
        EXPECT_EQ(b[0], k.b[0]) << "b stays";
    }
}

TEST_F(NoteTest, LabelsWithTheirMembers) {
    std::int16_t typesub[2] = {kLabelType, 4};
    const std::int32_t before = CURMODEL.header.elementLimit;
    ElementHandle h;
    Status err = 0;
    // The points are leader start, leader end and text point; (11, 11) lies beyond the end (10,
    // 10), so the label is refused with 5.
    const float outside[6] = {0, 0, 10, 10, 11, 11};
    MS_note_StoreLabel(0, typesub, outside, style, 2, reinterpret_cast<const std::uint8_t*>("AB"), h, err);
    EXPECT_EQ(err, 5);
    // The refusal must come before a member is stored, or a failed call would leave loose elements
    // in the model.
    EXPECT_EQ(CURMODEL.header.elementLimit, before) << "nothing stored";

    typesub[1] = 1;
    // The first two points coincide and give no direction, so the label is refused although the
    // third point differs.
    const float same[6] = {3, 3, 3, 3, 8, 3};
    MS_note_StoreLabel(0, typesub, same, style, 2, reinterpret_cast<const std::uint8_t*>("AB"), h, err);
    EXPECT_EQ(err, 5);

    // A leader at 45 degrees: two lines around the text, the note turned to 450.
    typesub[1] = 4;
    const float diagonal[6] = {0, 0, 100, 100, 50, 50};
    MS_note_StoreLabel(0, typesub, diagonal, style, 2, reinterpret_cast<const std::uint8_t*>("AB"), h, err);
    ASSERT_EQ(err, 0);
    std::int16_t n = 0;
    ElementHandle others[2], note;
    std::int16_t ts[2] = {};
    MS_note_GetLabelParts(h, ts, n, others, note, err);
    EXPECT_EQ(ts[0], kLabelType);
    EXPECT_EQ(ts[1], 4);
    EXPECT_EQ(n, 2);
    ASSERT_NE(note.number, 0);
    std::int16_t t = 0, sub = 0, f = 0, len = 0;
    // The order of the members matters: the line on the start side comes first, and the update
    // test below takes others[0] as that line.
    MS_elem_GetType(others[0], t, sub, f, len);
    EXPECT_EQ(sub, 9);
    MS_elem_GetType(others[1], t, sub, f, len);
    EXPECT_EQ(sub, 10);
    float rpos[2];
    std::uint32_t rstyle[kNoteStyleValues];
    std::int16_t chars = 0;
    MS_note_FormatText(rpos, rstyle, chars, nullptr, note, err);
    EXPECT_EQ(static_cast<std::int32_t>(rstyle[5]), 450);
    // Slot 10 went in as 3 with the fixture's style and comes back as 1, so the label store sets
    // it itself.
    EXPECT_EQ(rstyle[10], 1u);
    float rec[6] = {};
    std::uint8_t text[2 * kNoteMaxChars];
    // Mode 1 works the points out from the stored label, in the order given to the store: x is 0
    // for the start, 100 for the end and 50 for the text.
    EXPECT_EQ(MS_note_GetTextParts(1, h, ts, rec, rstyle, chars, text), 0);
    EXPECT_FLOAT_EQ(rec[0], 0.0f);
    EXPECT_FLOAT_EQ(rec[2], 100.0f);
    EXPECT_FLOAT_EQ(rec[4], 50.0f);
}

}  // namespace

namespace {

class LabelUpdate : public NoteTest {};

std::int16_t colourOf(const ElementHandle& h) {
    std::int16_t rec[kAttributeWords] = {}, len = 0;
    MS_attr_GetAttributes(h, rec, len);
    return rec[5];
}

// The last two of the five dwords are the line's end parameters; their distance is the length,
// whichever is larger.
float lengthOf(const ElementHandle& h) {
    std::uint32_t d[5] = {};
    MS_elem_ReadData(h, 5, 0, d);
    return std::fabs(std::bit_cast<float>(d[4]) - std::bit_cast<float>(d[3]));
}

// A text moved past the leader's start turns the start line into a hidden
// stub of 0.1 at the start; moved back, the full line returns, shown again.
TEST_F(LabelUpdate, AStartLineBecomesAStubAndComesBack) {
    std::uint32_t s[kNoteStyleValues] = {};
    s[1] = real(1.0f);
    s[4] = real(1.0f);
    std::int16_t typesub[2] = {kLabelType, 4};
    const float placed[6] = {0, 0, 100, 0, 50, 0};
    ElementHandle label;
    Status err = 9;
    MS_note_StoreLabel(0, typesub, placed, s, 2, reinterpret_cast<const std::uint8_t*>("AB"), label, err);
    ASSERT_EQ(err, 0);
    std::int16_t n = 0;
    ElementHandle others[2], note;
    MS_note_GetLabelParts(label, typesub, n, others, note, err);
    ASSERT_EQ(n, 2);
    // This handle is kept across the updates, so the checks hold only if the member is changed in
    // place and not replaced.
    const ElementHandle start = others[0];
    EXPECT_FLOAT_EQ(lengthOf(start), 49.0f);  // to the text's start, one pitch before it

    std::int16_t chars = 2;
    // The text would begin at 0.5 - 1 = -0.5, before the leader's start at 0, so no room is left
    // for a start line.
    const float atStart[6] = {0, 0, 100, 0, 0.5f, 0};
    MS_note_UpdateLabel(0, label, typesub, atStart, s, chars, reinterpret_cast<const std::uint8_t*>("AB"), err);
    ASSERT_EQ(err, 0);
    EXPECT_NEAR(lengthOf(start), 0.1f, 1e-5);
    EXPECT_EQ(colourOf(start), 127);
    // The note goes to the text point given, along the leader (angle 0).
    auto notePlace = [&]() {
        float pos[2] = {-1, -1};
        std::uint32_t st[kNoteStyleValues] = {};
        std::uint8_t text[2 * kNoteMaxChars];
        std::int16_t len = 0;
        Status e = 9;
        MS_note_FormatText(pos, st, len, text, note, e);
        EXPECT_EQ(e, 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(len)), "AB");
        EXPECT_EQ(st[5], 0u);
        return std::pair<float, float>{pos[0], pos[1]};
    };
    EXPECT_EQ(notePlace(), (std::pair<float, float>{0.5f, 0.0f}));

    MS_note_UpdateLabel(0, label, typesub, placed, s, chars, reinterpret_cast<const std::uint8_t*>("AB"), err);
    ASSERT_EQ(err, 0);
    EXPECT_FLOAT_EQ(lengthOf(start), 49.0f);
    EXPECT_EQ(colourOf(start), 0);
    EXPECT_EQ(notePlace(), (std::pair<float, float>{50.0f, 0.0f}));

    // A text point at 120 is past the leader's end at 100 and is refused with 5, as in the store.
    // After that, mode 7 gives 1, and a line in place of a note gives 3.
    const float outside[6] = {0, 0, 100, 0, 120, 0};
    MS_note_UpdateLabel(0, label, typesub, outside, s, chars, reinterpret_cast<const std::uint8_t*>("AB"), err);
    EXPECT_EQ(err, 5);
    MS_note_UpdateLabel(7, label, typesub, placed, s, chars, nullptr, err);
    EXPECT_EQ(err, 1);
    Status st = 0;
    const ElementHandle line = storeLine(1.0f, st);
    MS_note_UpdateLabel(1, line, typesub, placed, s, chars, nullptr, err);
    EXPECT_EQ(err, 3);
}

// A balloon (subtype 2) and a marked label (3) moved: the circle takes the
// new centre and radius, the mark the new point, and the note goes with them.
TEST_F(LabelUpdate, ABalloonAndAMarkMoveWithTheirNotes) {
    std::uint32_t s[kNoteStyleValues] = {};
    s[1] = real(1.0f);
    s[4] = real(1.0f);
    struct Case { std::int16_t subtype; float from[6], to[6]; std::vector<float> member; };
    // For the balloon the points array holds centre x, y and radius, and the circle stores them
    // with the angles 0 and 2 pi. For the mark, x and y are followed by scale 1 and angle 0.
    const Case cases[] = {
        {2, {5, 6, 2, 0, 0, 0}, {11, -3, 4, 0, 0, 0}, {11, -3, 4, 0, static_cast<float>(2 * std::numbers::pi)}},
        {3, {5, 6, 0, 0, 0, 0}, {8, 9, 0, 0, 0, 0}, {8, 9, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtype);
        std::int16_t typesub[2] = {kLabelType, c.subtype};
        ElementHandle label;
        Status err = 9;
        MS_note_StoreLabel(0, typesub, c.from, s, 1, reinterpret_cast<const std::uint8_t*>("7"), label, err);
        ASSERT_EQ(err, 0);
        std::int16_t chars = 1;
        MS_note_UpdateLabel(0, label, typesub, c.to, s, chars, reinterpret_cast<const std::uint8_t*>("7"), err);
        ASSERT_EQ(err, 0);
        std::int16_t n = 0;
        ElementHandle others[2], note;
        MS_note_GetLabelParts(label, typesub, n, others, note, err);
        ASSERT_GE(n, 1);
        // As many dwords are read as the case lists, so the mark's fifth dword, its size, stays
        // out of the comparison.
        std::vector<std::uint32_t> d(c.member.size());
        MS_elem_ReadData(others[0], static_cast<int>(d.size()), 0, d.data());
        for (std::size_t i = 0; i < d.size(); ++i) EXPECT_FLOAT_EQ(std::bit_cast<float>(d[i]), c.member[i]) << i;
        float pos[2] = {};
        std::uint32_t st[kNoteStyleValues] = {};
        std::uint8_t text[2 * kNoteMaxChars];
        std::int16_t len = 0;
        MS_note_FormatText(pos, st, len, text, note, err);
        EXPECT_FLOAT_EQ(pos[0], c.to[0]);
        EXPECT_FLOAT_EQ(pos[1], c.to[1]);
    }
}

// Mode 1 moves a note and keeps its own text and style.
TEST_F(LabelUpdate, ANoteMovesWithItsOwnText) {
    const float pos[2] = {1, 1};
    ElementHandle h;
    Status err = 9;
    MS_note_StoreNote(1, pos, style, 3, reinterpret_cast<const std::uint8_t*>("XYZ"), h, err);
    ASSERT_EQ(err, 0);
    std::int16_t typesub[2] = {};
    const float to[6] = {7, 8, 0, 0, 0, 0};
    std::int16_t chars = 0;
    // With a null text and a count of 0 passed in, the XYZ read back below can only have come from
    // the note itself.
    MS_note_UpdateLabel(1, h, typesub, to, style, chars, nullptr, err);
    ASSERT_EQ(err, 0);
    float rpos[2];
    std::uint32_t rstyle[kNoteStyleValues];
    std::uint8_t text[2 * kNoteMaxChars];
    std::int16_t len = 0;
    MS_note_FormatText(rpos, rstyle, len, text, h, err);
    EXPECT_EQ(rpos[0], 7.0f);
    EXPECT_EQ(rpos[1], 8.0f);
    EXPECT_EQ(len, 3);
    EXPECT_EQ(std::memcmp(text, "XYZ", 3), 0);
    EXPECT_EQ(rstyle[0], style[0]);
}

}  // namespace

namespace {

// A mark label: a composite of subtype 2 at the first point, payload
// {x, y, scale 1, angle 0, size} with the size half the annotation text
// size, and the note at the same point.
TEST_F(NoteTest, AMarkLabelStoresItsMark) {
    const float keep = TEXTDEFAULTS.textSize;
    // The mark's size is taken from this global at store time. It is put back before the first
    // ASSERT, because a failing ASSERT leaves the test at once and would pass 6 on to later tests.
    TEXTDEFAULTS.textSize = 6.0f;
    std::int16_t typesub[2] = {kLabelType, 3};
    const float points[6] = {12.5f, -4.0f, 0, 0, 0, 0};
    ElementHandle h;
    Status err = 9;
    MS_note_StoreLabel(0, typesub, points, style, 2, reinterpret_cast<const std::uint8_t*>("AB"), h, err);
    TEXTDEFAULTS.textSize = keep;
    ASSERT_EQ(err, 0);
    std::int16_t n = 0, ts[2] = {};
    ElementHandle others[2], note;
    MS_note_GetLabelParts(h, ts, n, others, note, err);
    EXPECT_EQ(ts[1], 3);
    ASSERT_EQ(n, 1);
    ASSERT_NE(note.number, 0);
    std::int16_t t = 0, sub = 0, f = 0, len = 0;
    MS_elem_GetType(others[0], t, sub, f, len);
    EXPECT_EQ(t, 2002);
    EXPECT_EQ(sub, 2);
    ASSERT_EQ(len, 5);
    std::uint32_t d[5] = {};
    ASSERT_EQ(MS_elem_ReadData(others[0], 5, 0, d), 0);
    // These are the bits of 12.5, -4, 1, 0 and 3, the last being half of the text size 6.
    const std::uint32_t expected[5] = {0x41480000u, 0xC0800000u, 0x3F800000u, 0x00000000u, 0x40400000u};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d[i], expected[i]) << "dword " << i;
    std::uint32_t pos[2] = {};
    ASSERT_EQ(MS_elem_ReadData(note, 2, 2, pos), 0);
    EXPECT_EQ(pos[0], 0x41480000u);
    EXPECT_EQ(pos[1], 0xC0800000u);
}

}  // namespace

namespace {

TEST_F(NoteTest, LabelMembersAreReadWithinTheirRecords) {
    // A balloon and a text label whose first member a damaged drawing left
    // one dword long: their points cannot be read (4), none are made up.
    struct Case {
        std::int16_t subtype;
        float points[6];
    };
    const Case cases[] = {{2, {5, 5, 1, 0, 0, 0}}, {1, {0, 0, 4, 4, 6, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtype);
        std::int16_t typesub[2] = {kLabelType, c.subtype};
        ElementHandle h;
        Status err = 9;
        MS_note_StoreLabel(0, typesub, c.points, style, 1, reinterpret_cast<const std::uint8_t*>("A"), h, err);
        ASSERT_EQ(err, 0);
        std::int16_t n = 0, ts[2] = {};
        ElementHandle others[2], note;
        MS_note_GetLabelParts(h, ts, n, others, note, err);
        ASSERT_GE(n, 1);
        float rec[6] = {};
        std::uint32_t rstyle[kNoteStyleValues] = {};
        std::int16_t chars = 0;
        // The intact label is read first, so the 4 at the end can only come from the shortened
        // member.
        ASSERT_EQ(MS_note_GetTextParts(1, h, ts, rec, rstyle, chars, nullptr), 0);
        EXPECT_FLOAT_EQ(rec[0], c.points[0]);
        const std::uint32_t one = real(1.0f);
        // One dword replaces the whole payload, which leaves less than the two coordinates of a
        // point to read.
        MS_elem_ReplaceData(others[0], 1, &one, err);
        ASSERT_EQ(err, 0);
        EXPECT_EQ(MS_note_GetTextParts(1, h, ts, rec, rstyle, chars, nullptr), 4);
    }
}

}  // namespace
