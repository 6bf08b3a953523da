// Changes of a dimension's note text: typed text appended, the value written
// with another precision, the note made fixed text, the split at the value
// delimiters and the join, and the value read back. The dimension is the
// fixture's horizontal one from (0, 0) to (10, 0) with its line at y = 5,
// whose note reads D "10.00" D (D the value delimiter).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "commands/annotate/dim.h"
#include "store/adim.h"
#include "store/ann.h"
#include "store/elem.h"
#include "store/note.h"
#include "store/text.h"
#include "tests/commands/annotate/dim_fixture.h"

namespace {

using dimtest::linear;

const std::string D = "\xFF";

class DimText : public dimtest::DimTest {
protected:
    ElementHandle noteOf(const ElementHandle& dim) {
        MS_ann_CollectMembers(dim);
        return DIMMEMBERS.slots[4];
    }
    std::string text(const ElementHandle& dim) { return noteText(noteOf(dim)); }
    static void typed(const std::string& s) {
        ANN_dim_ResetTyped();
        std::memcpy(DIMTYPED.text, s.data(), s.size());
        DIMTYPED.length = static_cast<std::int16_t>(s.size());
    }
    static Status change(std::int16_t mode, const ElementHandle& dim, DimensionFormat f = {},
                         DimensionFormat dual = {}) {
        Status st = -1;
        ANN_dim_ChangeText(mode, dim, f, dual, st);
        return st;
    }
    // Rewrites the note's text (8-bit, or 16-bit codes when wide).
    static void setNote(const ElementHandle& note, const std::string& s, bool wide) {
        float pos[2];
        std::uint32_t style[kNoteStyleValues];
        std::int16_t len = 0;
        std::uint8_t old[2 * kNoteMaxChars];
        Status st = 0;
        MS_note_FormatText(pos, style, len, old, note, st);
        std::string bytes;
        for (const char c : s) {
            bytes += c;
            if (wide) bytes += '\0';
        }
        const std::int16_t keep = TEXTSTATE.doubleByte;
        TEXTSTATE.doubleByte = wide ? 1 : 0;
        ElementHandle h = note;
        MS_note_StoreNote(4, pos, style, static_cast<int>(s.size()),
                          reinterpret_cast<const std::uint8_t*>(bytes.data()), h, st);
        TEXTSTATE.doubleByte = keep;
        ASSERT_EQ(st, 0);
    }
};

// --- Typed text ------------------------------------------------------------------------------

TEST_F(DimText, TypedTextIsAppendedUpToTheLimit) {
    const ElementHandle dim = build(1, linear(5, 5));
    typed(" TYP");
    EXPECT_EQ(change(2, dim), 0);
    EXPECT_EQ(text(dim), D + "10.00" + D + " TYP");
    EXPECT_EQ(dimtest::real(valueWords(dim).at(0)), 10.0f) << "the value stays";

    // Kind 1 keeps 72 characters in an 8-bit note: what passes it is cut,
    // and a full note changes nothing.
    DIMSETTINGS.kind = 1;
    const ElementHandle short1 = build(1, linear(5, -5));
    const std::string note = text(short1);
    typed(std::string(80, 'x'));
    EXPECT_EQ(change(2, short1), 0);
    EXPECT_EQ(text(short1), note + std::string(72 - note.size(), 'x'));
    typed("y");
    EXPECT_EQ(change(2, short1), 9);
    EXPECT_EQ(text(short1), note + std::string(72 - note.size(), 'x'));

    // Nothing typed is nothing to add.
    typed("");
    EXPECT_EQ(change(2, dim), 9);
    EXPECT_EQ(text(dim), D + "10.00" + D + " TYP");
}

TEST_F(DimText, SixteenBitNotesTakeTypedTextAsCodes) {
    const ElementHandle dim = build(1, linear(5, 5));
    const ElementHandle note = noteOf(dim);
    setNote(note, D + "10.00" + D, true);
    // A typed 254 is the 16-bit form of the delimiter.
    typed("A\xFE");
    ASSERT_EQ(change(2, dim), 0);
    std::uint8_t buf[2 * kNoteMaxChars + 2] = {};
    std::int16_t typesub[2] = {}, n = 0;
    Status st = 0;
    MS_note_GetTextInfo(3, note, typesub, nullptr, nullptr, n, buf, st);
    ASSERT_EQ(NOTEWORKSPACE.bytes, 2);
    ASSERT_EQ(n, 9);
    EXPECT_EQ(buf[14], 'A');
    EXPECT_EQ(buf[15], 0);
    EXPECT_EQ(buf[16], 0xFF);
    EXPECT_EQ(buf[17], 0);

    // A 16-bit typed text has no place in an 8-bit note.
    const ElementHandle other = build(1, linear(5, -5));
    typed("B\x01");
    DIMTYPED.length = 1;
    DIMTYPED.wide = 1;
    EXPECT_EQ(change(2, other), 9);
    EXPECT_EQ(text(other), D + "10.00" + D);
}

// --- A new value ------------------------------------------------------------------------------

TEST_F(DimText, ANewValueTakesTheGivenPrecisionAndKeepsTheTextAround) {
    DIMSETTINGS.dualUnit = 1;  // millimetres beside the inches
    const ElementHandle dim = build(1, linear(5, 5));
    ASSERT_EQ(text(dim), D + "10.00" + D + "$" + D + "254.00" + D);
    setNote(noteOf(dim), "LEAD " + D + "10.00" + D + "$" + D + "254.00" + D + " TAIL", false);
    EXPECT_EQ(change(3, dim, {3, 0}, {0, 0}), 0);
    EXPECT_EQ(text(dim), "LEAD " + D + "10.000" + D + "$" + D + "254" + D + " TAIL");
    EXPECT_EQ(DIMSETTINGS.lengthPrecision, 2) << "the settings stay";

    // An angle dimension writes its angle section.
    const float angle[kDefinitionWords] = {20, 20, 90, 10, 0, 0, 10, 0, 1.57079633f, 0, 0, 0};
    DimensionDefinition def;
    std::memcpy(def.w, angle, sizeof angle);
    DIMSETTINGS.dualUnit = 0;
    const ElementHandle a = build(7, def);
    ASSERT_EQ(text(a).find(D + "90.00"), 0u) << text(a);
    EXPECT_EQ(change(3, a, {1, 4}, {}), 0);
    EXPECT_EQ(text(a).find(D + "90.0"), 0u);
    EXPECT_EQ(text(a).find(D + "90.00"), std::string::npos) << "one decimal";
}

TEST_F(DimText, RefusedChanges) {
    const ElementHandle dim = build(1, linear(5, 5));
    for (const std::int16_t mode : {0, 1, 5}) EXPECT_EQ(change(mode, dim), 9) << mode;
    // A note without value section has nothing to write the value into.
    setNote(noteOf(dim), "PLAIN", false);
    EXPECT_EQ(change(3, dim, {3, 0}), 9);
    EXPECT_EQ(text(dim), "PLAIN");
    // A negative value (fixed text) takes neither a new value nor is fixed again.
    const ElementHandle fixed = build(1, linear(5, -5));
    ASSERT_EQ(change(4, fixed), 0);
    const std::string was = text(fixed);
    EXPECT_EQ(change(3, fixed, {3, 0}), 9);
    EXPECT_EQ(change(4, fixed), 9);
    EXPECT_EQ(text(fixed), was);
    // An element that is no dimension.
    EXPECT_EQ(change(3, noteOf(fixed), {3, 0}), 9);
}

// --- Fixed text -----------------------------------------------------------------------------

TEST_F(DimText, FixedTextLosesItsDelimitersAndNegatesTheValue) {
    struct Case {
        std::int16_t kind;
        std::string want;
    };
    const std::string open = "\x04\x15", close = std::string("\x05\x15");
    const Case cases[] = {
        {2, "10.00"},                 // 3015: the delimiters taken out
        {1, "10.00"},                 // 3016 likewise
        {5, open + "10.00" + close},  // others: markup pairs in their place
    };
    float y = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        DIMSETTINGS.kind = c.kind;
        const ElementHandle dim = build(1, linear(5, y));
        y += 20;
        ASSERT_EQ(text(dim), D + "10.00" + D);
        EXPECT_EQ(change(4, dim), 0);
        EXPECT_EQ(text(dim), c.want);
        EXPECT_EQ(dimtest::real(valueWords(dim).at(0)), -10.0f);
        // A text regenerated from the value finds no section to change.
        Status st = 0;
        ANN_dim_RegenerateText(0, dim, 0, 0, st);
        EXPECT_EQ(text(dim), c.want);
    }
}

// --- Split and join ---------------------------------------------------------------------------

TEST_F(DimText, SplitPartsTheTextAtItsDelimitersAndJoinPutsItBack) {
    struct Case {
        std::string note, lead, primary, middle, dual, tail;
    };
    const Case cases[] = {
        {"NO VALUE", "NO VALUE", "", "", "", ""},
        {"A" + D + "ONE", "A" + D + "ONE", "", "", "", ""},
        {"A" + D + "1" + D + "B", "A", D + "1" + D, "B", "", ""},
        {"A" + D + "1" + D + "B" + D + "C", "A", D + "1" + D, "B" + D + "C", "", ""},
        {"A" + D + "1" + D + "$" + D + "2" + D + "Z", "A", D + "1" + D, "$", D + "2" + D, "Z"},
    };
    const ElementHandle dim = build(1, linear(5, 5));
    const ElementHandle note = noteOf(dim);
    const auto str = [](const std::uint16_t* c, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>(c[i]);
        return s;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        setNote(note, c.note, false);
        DimensionNoteParts p;
        Status st = -1;
        ANN_dim_SplitJoinText(1, note, p, st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(str(p.lead, p.leadLength), c.lead);
        EXPECT_EQ(str(p.primary, p.primaryLength), c.primary);
        EXPECT_EQ(str(p.middle, p.middleLength), c.middle);
        EXPECT_EQ(str(p.dual, p.dualLength), c.dual);
        EXPECT_EQ(str(p.tail, p.tailLength), c.tail);
        setNote(note, "OTHER", false);
        ANN_dim_SplitJoinText(2, note, p, st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(noteText(note), c.note);
    }
    // A join past the note's limit leaves the note as it stands.
    DimensionNoteParts p;
    Status st = -1;
    ANN_dim_SplitJoinText(1, note, p, st);
    p.leadLength = kDimTextChars;
    ANN_dim_SplitJoinText(2, note, p, st);
    EXPECT_EQ(st, 9);
    EXPECT_EQ(noteText(note), cases[4].note);
    ANN_dim_SplitJoinText(1, dim, p, st);
    EXPECT_EQ(st, 9) << "a dimension is no note";
}

// --- The value read back --------------------------------------------------------------------

TEST_F(DimText, ReadValue) {
    DIMSETTINGS.kind = 1;
    const ElementHandle dim = build(1, linear(5, 5));
    float v = -1;
    ANN_dim_ReadValue(4, dim, v);
    EXPECT_EQ(v, 10.0f);
    ANN_dim_ReadValue(3, dim, v);
    EXPECT_EQ(v, 0.0f) << "no oblique angle";
    ANN_dim_ReadValue(1, dim, v);
    EXPECT_EQ(v, 2.0f) << "the note's text height";
    // A type-3016 value that no longer matches its line's measured range is
    // measured again; other types keep what is stored.
    const float seven = 7;
    MS_elem_WriteData(MS_ann_ValueMember(dim), 1, 0, &seven);
    ANN_dim_ReadValue(4, dim, v);
    EXPECT_EQ(v, 10.0f);
    DIMSETTINGS.kind = 2;
    const ElementHandle other = build(1, linear(5, -5));
    MS_elem_WriteData(MS_ann_ValueMember(other), 1, 0, &seven);
    ANN_dim_ReadValue(4, other, v);
    EXPECT_EQ(v, 7.0f);
    ANN_dim_ReadValue(2, other, v);
    EXPECT_EQ(v, 0.0f) << "another mode";
}

}  // namespace
