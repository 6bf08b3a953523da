// Item values: every entry kind as bytes and back, the composite states,
// damaged entries read as placeholders, the refusals, text and composite
// columns shown in their notes, a note that cannot take a placeholder,
// releasing a column note, yes/no groups and tag texts.
#include "commands/annotate/ival.h"

#include <gtest/gtest.h>

#include "tests/commands/annotate/item_fixture.h"

namespace {

// Splits each word lowest byte first by shifting, so the expected bytes hold on a host of either
// byte order: 0x01010004 becomes 04 00 01 01.
std::vector<std::uint8_t> bytesOf(const std::vector<std::uint32_t>& d) {
    std::vector<std::uint8_t> b;
    for (std::uint32_t w : d)
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    return b;
}

// Leaves the other fields at their defaults, so each test fills in just the field its kind uses.
ItemValue value(std::int16_t kind, std::int16_t start = 0) {
    ItemValue v;
    v.kind = kind;
    v.valueStart = start;
    return v;
}

// The header word holds the kind in its low half, then the value start, then the state, which is 1
// for a complete value. What follows depends on the kind: 1.5 is stored as an eight-byte double,
// so it ends in F8 3F, and a text has its length in a word of its own and is filled with zero
// bytes to a whole word. The composite's 30 characters split 4 + 6 + 20, with two zero bytes after
// the 6 to keep the last field on a word boundary.
TEST(ItemValueEntry, EachKindAsBytesAndBack) {
    ItemValue integer = value(1, 7);
    integer.integer = -2;
    ItemValue real = value(2, 3);
    real.real = 1.5;
    ItemValue text = value(4, 9);
    text.text = "AB   ";
    ItemValue yes = value(5, 4);
    yes.flag = 1;
    ItemValue composite = value(6, 2);
    composite.text = "M10 STEEL SHAFT           X1  ";
    ItemValue reference = value(10);
    reference.flag = 60;
    ItemValue tag = value(20);
    tag.text = "BOLT-12 ";
    const struct {
        ItemValue v;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {integer, {1, 0, 7, 1, 0xFE, 0xFF, 0xFF, 0xFF}},
        {real, {2, 0, 3, 1, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
        {text, {4, 0, 9, 1, 5, 0, 0, 0, 'A', 'B', ' ', ' ', ' ', 0, 0, 0}},
        {yes, {5, 0, 4, 1, 1, 0, 0, 0}},
        {composite, {6,   0,   2,   1,   'M', '1', '0', ' ', 'S', 'T', 'E', 'E', 'L', ' ', 0,   0,   'S', 'H',
                     'A', 'F', 'T', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 'X', '1', ' ', ' '}},
        {reference, {10, 0, 0, 1, 60, 0, 0, 0}},
        {tag, {20, 0, 0, 1, 'B', 'O', 'L', 'T', '-', '1', '2', ' '}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint32_t> entry;
        ASSERT_EQ(ANN_ival_Encode(c.v, entry), 0) << c.v.kind;
        EXPECT_EQ(bytesOf(entry), c.bytes) << "kind " << c.v.kind;
        ItemValue back;
        // Decode takes its count in words, not bytes. Comparing every field also shows that those
        // the kind doesn't use come back at their defaults.
        EXPECT_EQ(ANN_ival_Decode(entry.data(), static_cast<int>(entry.size()), back), 0);
        EXPECT_EQ(back.kind, c.v.kind);
        EXPECT_EQ(back.valueStart, c.v.valueStart);
        EXPECT_EQ(back.integer, c.v.integer);
        EXPECT_EQ(back.real, c.v.real);
        EXPECT_EQ(back.flag, c.v.flag);
        EXPECT_EQ(back.text, c.v.text);
    }
}

// The state byte tells a placeholder from a value: a filled entry has 1 there, an empty one 0. A
// partial composite combines the bits 8, 4 and 2, so sub-code 5 is 8 + 4 = 12.
TEST(ItemValueEntry, PlaceholdersAndCompositeStates) {
    // Sub-codes 1..7 of a partial composite are states 0, 8, 4, 2, 12, 10, 6.
    const std::uint8_t states[] = {0, 8, 4, 2, 12, 10, 6};
    for (std::int16_t sub = 1; sub <= 7; ++sub) {
        ItemValue v = value(-6, 5);
        v.subcode = sub;
        // The text must be the full 30 characters even when no field of it is given.
        v.text.assign(30, ' ');
        std::vector<std::uint32_t> entry;
        ASSERT_EQ(ANN_ival_Encode(v, entry), 0);
        EXPECT_EQ(bytesOf(entry)[3], states[sub - 1]) << "sub-code " << sub;
        ItemValue back;
        // Nine words are the header (4 bytes), the first field (4), the second with its filling (6
        // + 2) and the last 20 characters.
        EXPECT_EQ(ANN_ival_Decode(entry.data(), 9, back), 0);
        EXPECT_EQ(back.kind, -6);
        EXPECT_EQ(back.subcode, sub);
    }
    // The sign of the kind has to survive storage, since callers recognise a placeholder by it.
    for (std::int16_t kind : {-1, -2, -3}) {
        std::vector<std::uint32_t> entry;
        ASSERT_EQ(ANN_ival_Encode(value(kind, 1), entry), 0);
        EXPECT_EQ(bytesOf(entry)[3], 0) << "a placeholder's state";
        ItemValue back;
        ANN_ival_Decode(entry.data(), static_cast<int>(entry.size()), back);
        EXPECT_EQ(back.kind, kind);
    }
}

// Decode answers 1 for a damaged entry but still gives a usable result: the negative kind where a
// placeholder exists for it, otherwise 0. A reference has no placeholder, so its state 0 gives
// kind 0 and not -10. The empty case passes a count of 0 with a pointer that may be null.
TEST(ItemValueEntry, DamagedEntriesReadAsPlaceholders) {
    const struct {
        const char* what;
        std::vector<std::uint32_t> entry;
        std::int16_t kind;
    } cases[] = {
        {"unknown kind", {0x01000007u, 0}, 0},
        {"shorter than its kind", {0x01000003u, 0}, -3},
        {"text wider than 78", {0x01010004u, 79, 0, 0}, -4},
        {"integer state 2", {0x02010001u, 5}, -1},
        {"composite state 5", {0x05010006u, 0, 0, 0, 0, 0, 0, 0, 0}, -6},
        {"reference state 0", {0x0000000Au, 3}, 0},
        {"nothing", {}, 0},
    };
    for (const auto& c : cases) {
        ItemValue v;
        // A leftover 99 would show that Decode had returned early without clearing the caller's
        // value.
        v.integer = 99;
        EXPECT_EQ(ANN_ival_Decode(c.entry.data(), static_cast<int>(c.entry.size()), v), 1) << c.what;
        EXPECT_EQ(v.kind, c.kind) << c.what;
        EXPECT_EQ(v.integer, 0) << c.what;
    }
}

// A text must end before position 80: start 74 with five characters gives 79 and passes, start 75
// gives 80 and is refused.
TEST(ItemValueEntry, RefusedValues) {
    ItemValue far = value(1, 257);
    EXPECT_EQ(ANN_ival_Check(far), 1);
    EXPECT_EQ(ANN_ival_Check(value(10, 300)), 0) << "reference numbers have no value start";
    ItemValue wide = value(4, 75);
    wide.text = "12345";
    EXPECT_EQ(ANN_ival_Check(wide), 1) << "75 + 5 reaches 80";
    wide.valueStart = 74;
    EXPECT_EQ(ANN_ival_Check(wide), 0);
    // 0 and 8 are the nearest values outside the valid sub-codes 1..7.
    for (std::int16_t sub : {0, 8}) {
        ItemValue v = value(-6, 1);
        v.subcode = sub;
        EXPECT_EQ(ANN_ival_Check(v), 1) << sub;
    }
    std::vector<std::uint32_t> entry;
    // An unknown kind has its own result, 2, apart from the 1 that Check gives for a bad value.
    EXPECT_EQ(ANN_ival_Encode(value(256, 0), entry), 2) << "no such kind";
}

// A tag has one to eight characters; a blank or an asterisk inside it is refused, a hyphen is
// taken.
TEST(ItemTags, CharacterTestAndNotes) {
    const struct {
        const char* text;
        std::int16_t result;
    } cases[] = {{"A1", 0}, {"12345678", 0}, {"BOLT-12", 0}, {"", 1}, {"ABCDEFGHI", 1}, {"A B", 1}, {"A*", 1}};
    for (const auto& c : cases) EXPECT_EQ(ANN_ival_TagCheck(c.text), c.result) << c.text;
}

// Note texts read back without their trailing blanks.
class ItemValues : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        // The number must match the item that the helpers and tests attach their parts to.
        ITEMSTATE.currentItem = 3;
    }
    // A column part of kind k over a note with the label, attached to item 3
    // and shown with its placeholder.
    ElementHandle column(std::int16_t kind, const std::string& label, std::int16_t width = 0, float y = 0) {
        const ElementHandle n = note(label, y);
        const ElementHandle p = part(kColumnPartSubtype, {n});
        // The value starts one position after the label's end, which leaves a blank between them:
        // "Mass" has length 4, so its value starts at 5.
        EXPECT_EQ(ANN_ival_AttachColumn(3, -1, p, kind, static_cast<std::int16_t>(label.size() + 1), width), 0);
        std::string shown;
        // A yes/no column always holds a value (0 at first).
        EXPECT_EQ(ANN_ival_ValueText(p, shown), kind == 5 ? 0 : 1);
        EXPECT_EQ(ANN_ival_MakeColumnNote(static_cast<std::int16_t>(-kind), n, shown), 0);
        return p;
    }
    static std::string shown(const ElementHandle& p) {
        ElementHandle n;
        std::string text;
        if (ANN_ival_NoteOf(p, n) != 0 || !ANN_ival_NoteText(n, text)) return "(no note)";
        return text;
    }
    static std::int16_t flag(const ElementHandle& p) {
        ItemValue v;
        ANN_ival_Read(p, v);
        return v.flag;
    }
};

// The stored text keeps its padding, "XY" becoming "XY   ", while the note reads back without it.
// Width 5 also sets the number of question marks in the placeholder.
TEST_F(ItemValues, ATextColumnIsCutAndPaddedToItsWidth) {
    const ElementHandle p = column(4, "Material", 5);
    EXPECT_EQ(shown(p), "Material ?????");
    EXPECT_EQ(ANN_ival_ColumnKind(p), 4);
    ElementHandle n;
    ASSERT_EQ(ANN_ival_NoteOf(p, n), 0);
    std::int16_t type = 0, subtype = 0, fl = 0, len = 0;
    MS_elem_GetType(n, type, subtype, fl, len);
    EXPECT_EQ(subtype, 5);

    EXPECT_EQ(ANN_ival_SetColumnValue(4, p, 0, "ABCDEFG"), 0);
    EXPECT_EQ(shown(p), "Material ABCDE");
    EXPECT_EQ(ANN_ival_SetColumnValue(4, p, 0, "XY"), 0);
    ItemValue v;
    int position = 0;
    EXPECT_EQ(ANN_ival_ReadExpected(4, p, position, v), 0);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(v.text, "XY   ");
    EXPECT_EQ(ANN_ival_SetColumnValue(1, p, 3, ""), 1) << "not an integer column";

    const ElementHandle count = column(1, "Qty", 0, 5);
    EXPECT_EQ(shown(count), "Qty ??????????");
    // Rounding down would give -3, so a negative fraction is needed to tell the two apart.
    EXPECT_EQ(ANN_ival_SetColumnValue(1, count, -2.75f, ""), 0);
    EXPECT_EQ(shown(count), "Qty -2") << "the integer part, toward zero";
}

// Fields A, B, C and D take 4, 6, 16 and 4 characters. An empty A or B keeps its old content, but
// C and D are set together: ",,SHAFT" replaces BAR and also blanks the X1 that was not given.
TEST_F(ItemValues, CompositeInputKeepsWhatItDoesNotGive) {
    const ElementHandle p = column(6, "Grade");
    EXPECT_EQ(shown(p), "Grade ???? ??????$      ????????????????????");
    EXPECT_EQ(ANN_ival_SetComposite(p, "M10,STEEL,BAR,X1"), 0);
    EXPECT_EQ(shown(p), "Grade M10 ,STEEL $      BAR             X1");
    EXPECT_EQ(ANN_ival_SetComposite(p, ",,SHAFT"), 0);
    EXPECT_EQ(shown(p), "Grade M10 ,STEEL $      SHAFT") << "C set, D blank, A and B kept";
    // Refused input must leave the note alone, which the comparison after these two calls checks.
    EXPECT_EQ(ANN_ival_SetComposite(p, "A,B"), 1) << "one comma";
    EXPECT_EQ(ANN_ival_SetComposite(p, "ABCDE,B,C"), 1) << "A longer than 4";
    EXPECT_EQ(shown(p), "Grade M10 ,STEEL $      SHAFT");

    const ElementHandle q = column(6, "Sub", 0, 5);
    // With C empty too, the last 20 characters stay a placeholder, and no comma is shown before
    // the missing B.
    EXPECT_EQ(ANN_ival_SetComposite(q, "A1,,"), 0);
    ItemValue v;
    int position = 0;
    EXPECT_EQ(ANN_ival_ReadExpected(6, q, position, v), -6) << "A only: partial";
    EXPECT_EQ(v.subcode, 4);
    EXPECT_EQ(shown(q), "Sub A1   ??????$    ????????????????????");
}

// The attach succeeds, and only showing the value fails: start 71 plus the 22 characters of the
// placeholder would reach 93.
TEST_F(ItemValues, ALongLabelCannotShowAWidePlaceholder) {
    const ElementHandle n = note(std::string(70, 'L'));
    const ElementHandle p = part(kColumnPartSubtype, {n});
    ASSERT_EQ(ANN_ival_AttachColumn(3, -1, p, 3, 71), 0);
    std::string text;
    EXPECT_EQ(ANN_ival_ValueText(p, text), 1);
    EXPECT_EQ(text.size(), 22u);
    EXPECT_EQ(ANN_ival_MakeColumnNote(-3, n, text), 1);
    std::string left;
    ANN_ival_NoteText(n, left);
    EXPECT_EQ(left, std::string(70, 'L')) << "the note stays as it was";
}

TEST_F(ItemValues, ReleasingAColumnNoteLeavesItsLabel) {
    const ElementHandle p = column(2, "Mass");
    EXPECT_EQ(ANN_ival_SetColumnValue(2, p, 1.5f, ""), 0);
    EXPECT_EQ(shown(p), "Mass 1.500");
    ElementHandle n;
    ASSERT_EQ(ANN_ival_NoteOf(p, n), 0);
    EXPECT_EQ(ANN_ival_ReleaseNote(n, true), 0);
    std::string text;
    // Starts at -1 so that the 0 checked below must come from the call.
    std::int16_t subtype = -1;
    ANN_ival_NoteText(n, text, &subtype);
    EXPECT_EQ(text, "Mass");
    EXPECT_EQ(subtype, 0);
}

// The stored entry is still a valid integer; it is the start of 40 against the five characters of
// "Qty 4" that turns the reading into a placeholder.
TEST_F(ItemValues, AValueStartPastTheNoteReadsAsPlaceholder) {
    const ElementHandle p = column(1, "Qty");
    EXPECT_EQ(ANN_ival_SetColumnValue(1, p, 4, ""), 0);
    std::int16_t start = 40;
    ASSERT_EQ(ANN_ival_ValueStart(2, p, start), 0);
    ItemValue v;
    EXPECT_EQ(ANN_ival_Read(p, v), 1);
    EXPECT_EQ(v.kind, -1);
    EXPECT_EQ(shown(p), "Qty 4") << "the note unchanged";
    EXPECT_EQ(ANN_ival_ValueStart(1, line(1), start), 1);
}

// Switching on an off member clears the others; toggling the one that is on passes the value to
// the next member, and from the last to the first. From {0,1,0}, toggling y2 gives {0,0,1}, then
// y1 gives {1,0,0}.
TEST_F(ItemValues, AYesNoGroupKeepsOneMemberOn) {
    const ElementHandle y1 = column(5, "A", 0, 0), y2 = column(5, "B", 0, 3), y3 = column(5, "C", 0, 6);
    part(kColumnPartSubtype, {y1, y2, y3});
    EXPECT_EQ(shown(y2), "B OFF");
    // ToggleYesNo changes this one part and sets up the group's starting state with the second
    // member on.
    ASSERT_EQ(ANN_ival_ToggleYesNo(y2), 0);
    EXPECT_EQ(shown(y2), "B TRUE");
    auto noteOf = [](const ElementHandle& p) {
        ElementHandle n;
        ANN_ival_NoteOf(p, n);
        return n;
    };
    auto flags = [&] { return std::vector<int>{flag(y1), flag(y2), flag(y3)}; };
    EXPECT_EQ(ANN_ival_ToggleInGroup(y2, noteOf(y2)), 0);
    EXPECT_EQ(flags(), (std::vector<int>{0, 0, 1})) << "the second off, the third on";
    EXPECT_EQ(ANN_ival_ToggleInGroup(y1, noteOf(y1)), 0);
    EXPECT_EQ(flags(), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(ANN_ival_ToggleInGroup(y1, noteOf(y3)), 1) << "the note belongs to another part";
    EXPECT_EQ(ANN_ival_ToggleInGroup(y3, noteOf(y3)), 0);
    EXPECT_EQ(flags(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(ANN_ival_ToggleInGroup(y3, noteOf(y3)), 0);
    EXPECT_EQ(flags(), (std::vector<int>{1, 0, 0})) << "wraps to the first";
    EXPECT_EQ(shown(y1), "A TRUE");
    EXPECT_EQ(shown(y3), "C OFF");
    EXPECT_EQ(shown(y2), "B OFF");
}

TEST_F(ItemValues, ReferenceAndTagPartsAndTheirItemNumber) {
    const ElementHandle r = part(kReferencePartSubtype, {line(1)});
    ElementHandle found;
    // 2 means that no item has this number yet; attaching the first part creates it.
    EXPECT_EQ(ANN_item_FindByNumber(3, found), 2);
    EXPECT_EQ(ANN_ival_AttachReference(3, -1, r, 12), 0);
    EXPECT_EQ(ANN_item_FindByNumber(3, found), 0) << "made by the attach";
    const ElementHandle t = part(kTagPartSubtype, {line(2)});
    char tag[kTagChars];
    EXPECT_EQ(ANN_ival_TagFromNote(note("BOLT-12"), tag), 0);
    // The tag is filled with blanks to eight characters, so the length is given here and no
    // terminator is relied on.
    EXPECT_EQ(std::string(tag, 8), "BOLT-12 ");
    EXPECT_EQ(ANN_ival_TagFromNote(note("TWO WORDS"), tag), 1);
    EXPECT_EQ(ANN_ival_TagFromNote(line(3), tag), 1);
    EXPECT_EQ(ANN_ival_AttachTag(3, -1, t, "BOLT-12 "), 0);
    ItemValue v;
    EXPECT_EQ(ANN_ival_Read(r, v), 0);
    EXPECT_EQ(v.kind, 10);
    EXPECT_EQ(v.flag, 12);
    EXPECT_EQ(ANN_ival_Read(t, v), 0);
    EXPECT_EQ(v.kind, 20);
    EXPECT_EQ(v.text, "BOLT-12 ");
    // Item numbers end at 60, so 61 is the first one refused.
    EXPECT_EQ(ANN_ival_AttachReference(61, -1, r, 1), 1) << "outside the range";
    EXPECT_EQ(ANN_ival_AttachReference(3, -1, line(4), 1), 1) << "no part";
}

}  // namespace
