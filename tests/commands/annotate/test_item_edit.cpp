// Editing item parts on queued events: a cancelled delete gives the note
// its text back exactly, deleting the only part leaves none, the last
// element of a part stays, a reference number outside 1..60 is refused,
// and a yes/no part changed to another kind leaves its group.
#include "commands/annotate/item_edit.h"

#include <gtest/gtest.h>

#include <cstring>

#include "commands/annotate/ival.h"
#include "tests/commands/annotate/rec_fixture.h"

namespace {

class EditParts : public rectest::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        Status st = 0;
        SES_msg_SelectSection(27, st);
        ITEMSTATE.currentItem = 3;
    }
    std::int16_t Edit(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t event = 0;
        ANN_item_EditParts(0, event);
        return event;
    }
    // A column part of kind k over a note with the label, attached to item 3.
    ElementHandle column(std::int16_t kind, const std::string& label, float y = 0) {
        const ElementHandle n = note(label, y);
        const ElementHandle p = part(kColumnPartSubtype, {n});
        EXPECT_EQ(ANN_ival_AttachColumn(3, -1, p, kind, static_cast<std::int16_t>(label.size() + 1)), 0);
        std::string shown;
        ANN_ival_ValueText(p, shown);
        EXPECT_EQ(ANN_ival_MakeColumnNote(static_cast<std::int16_t>(-kind), n, shown), 0);
        return p;
    }
    static std::string text(const ElementHandle& n) {
        std::string t;
        ANN_ival_NoteText(n, t);
        return t;
    }
};

TEST_F(EditParts, ACancelledDeleteGivesTheNoteItsTextBack) {
    const ElementHandle p = column(2, "Mass");
    ASSERT_EQ(ANN_ival_SetColumnValue(2, p, 1.5f, ""), 0);
    ElementHandle n;
    ASSERT_EQ(ANN_ival_NoteOf(p, n), 0);
    const std::string before = text(n);
    ASSERT_EQ(ANN_item_FirstPart(), 0);
    EXPECT_EQ(Edit({"!fk 7 2", "!nd", "!nd", "!cmd"}), EV_COMMAND);
    EXPECT_EQ(text(n), before);
    EXPECT_TRUE(live(p));
    ItemValue v;
    EXPECT_EQ(ANN_ival_Read(p, v), 0) << "its entry stays";
    EXPECT_EQ(v.real, 1.5);
}

TEST_F(EditParts, DeletingTheOnlyPartLeavesNone) {
    const ElementHandle p = column(2, "Mass");
    ASSERT_EQ(ANN_ival_SetColumnValue(2, p, 1.5f, ""), 0);
    ElementHandle n;
    ASSERT_EQ(ANN_ival_NoteOf(p, n), 0);
    ASSERT_EQ(ANN_item_FirstPart(), 0);
    EXPECT_EQ(Edit({"!fk 7 2", "!nd", "!fk 20 1", "!cmd"}), EV_COMMAND);
    EXPECT_FALSE(live(p));
    EXPECT_EQ(text(n), "Mass") << "the note back to its label";
    EXPECT_EQ(subtype(n), 0);
    EXPECT_EQ(ITEMSTATE.currentPart.number, 0);
    EXPECT_NE(Echoed().find("No part: type an item number"), std::string::npos);
    // The item number left with its name record only goes with its last part.
    ElementHandle item;
    EXPECT_EQ(ANN_item_FindByNumber(3, item), 2);
}

TEST_F(EditParts, TheLastElementStaysAndReferenceNumbersKeepTheirRange) {
    const ElementHandle only = line(1);
    const ElementHandle r = part(kReferencePartSubtype, {only});
    ASSERT_EQ(ANN_ival_AttachReference(3, -1, r, 4), 0);
    ASSERT_EQ(ANN_item_FirstPart(), 0);
    EXPECT_EQ(Edit({"!fk 7 1", Loc(only), "!fk 8 1", "61", "0", "12", "!cmd"}), EV_COMMAND);
    const std::string shown = Echoed();
    EXPECT_NE(shown.find("The last element of a part stays"), std::string::npos);
    EXPECT_NE(shown.find("must lie between 1 and 60"), std::string::npos);
    ItemValue v;
    ITEMSTATE.currentItem = 3;
    EXPECT_EQ(ANN_ival_Read(r, v), 0);
    EXPECT_EQ(v.flag, 12);
    EXPECT_EQ(ANN_item_MemberCount(r), 2) << "name record and the line";
}

// Adding and removing elements of the current part: a free element joins
// it (protected and marked), one of its own leaves it (unprotected and
// unmarked), one of another part is refused.
TEST_F(EditParts, ElementsJoinAndLeaveTheCurrentPart) {
    const ElementHandle a = line(1), b = line(2), c = line(3), other = line(4);
    const ElementHandle r = part(kReferencePartSubtype, {a, b});
    ASSERT_EQ(ANN_ival_AttachReference(3, -1, r, 4), 0);
    const ElementHandle r2 = part(kReferencePartSubtype, {other});
    ASSERT_EQ(ANN_ival_AttachReference(3, -1, r2, 5), 0);
    ASSERT_EQ(ANN_item_FirstPart(), 0);
    ASSERT_EQ(ITEMSTATE.currentPart, r);
    std::vector<std::int16_t> flags;
    rectest::g_probe = [&] {
        flags.clear();
        for (const ElementHandle& e : {a, b, c, other}) {
            std::int16_t t = 0, st = 0, f = 0, len = 0;
            MS_elem_GetType(e, t, st, f, len);
            flags.push_back(f);
        }
    };
    EXPECT_EQ(Edit({"!fk 7 1", Loc(c), Loc(a), Loc(other), "!probe !cmd"}), EV_COMMAND);
    EXPECT_EQ(members(r), (std::vector<ElementHandle>{b, c}));
    EXPECT_EQ(members(r2), (std::vector<ElementHandle>{other}));
    EXPECT_EQ(flags, (std::vector<std::int16_t>{1, 2, 2, 1})) << "the current part's members marked";
    EXPECT_FALSE(ANN_item_IsProtected(a));
    EXPECT_TRUE(ANN_item_IsProtected(c));
    EXPECT_NE(Echoed().find("That element belongs to another part"), std::string::npos);
}

// Picking an element selects its part; one of no part of this item number
// is refused; no data steps to the next part of the same kind.
TEST_F(EditParts, PartsSelectedByAnElementAndStepped) {
    const ElementHandle a = line(1), b = line(2), free = line(3);
    const ElementHandle r1 = part(kReferencePartSubtype, {a});
    ASSERT_EQ(ANN_ival_AttachReference(3, -1, r1, 4), 0);
    const ElementHandle r2 = part(kReferencePartSubtype, {b});
    ASSERT_EQ(ANN_ival_AttachReference(3, -1, r2, 5), 0);
    ASSERT_EQ(ANN_item_FirstPart(), 0);
    std::vector<ElementHandle> current;
    rectest::g_probe = [&] { current.push_back(ITEMSTATE.currentPart); };
    EXPECT_EQ(Edit({"!probe " + Loc(b), "!probe " + Loc(free), "!probe !nd", "!probe !cmd"}), EV_COMMAND);
    ASSERT_EQ(current.size(), 4u);
    EXPECT_EQ(current[0], r1) << "the first part";
    EXPECT_EQ(current[1], r2) << "b's part";
    EXPECT_EQ(current[2], r2) << "a free element changes nothing";
    EXPECT_EQ(current[3], r1) << "no data: the next reference part, round again";
    EXPECT_NE(Echoed().find("That element belongs to no part of this item number"), std::string::npos);
}

// In tag mode a tag part's text changes to a typed tag or a note's text;
// a tag that fails the check is refused.
TEST_F(EditParts, ATagPartTakesATypedTagOrANotesText) {
    const ElementHandle t = part(kTagPartSubtype, {line(1)});
    char tag[kTagChars];
    std::memset(tag, ' ', sizeof tag);
    std::memcpy(tag, "OLD", 3);
    ASSERT_EQ(ANN_ival_AttachTag(3, -1, t, tag), 0);
    const ElementHandle n = note("N-7", 5);
    ASSERT_EQ(ANN_item_FirstPart(), 0);
    std::vector<std::string> tags;
    rectest::g_probe = [&] {
        ItemValue v;
        ITEMSTATE.currentItem = 3;
        ANN_ival_Read(t, v);
        tags.push_back(v.text);
    };
    Queue({"!fk 9 1", "BAD TAG!", "!probe AB/1", "!probe " + Loc(n), "!probe !cmd"});
    std::int16_t event = 0;
    ANN_item_EditParts(1, event);
    EXPECT_EQ(event, EV_COMMAND);
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0], "OLD     ") << "the refused tag changed nothing";
    EXPECT_EQ(tags[1], "AB/1    ");
    EXPECT_EQ(tags[2], "N-7     ");
    EXPECT_NE(Echoed().find("That tag is not taken"), std::string::npos);
}

TEST_F(EditParts, AYesNoPartOfAnotherKindLeavesItsGroup) {
    const ElementHandle y1 = column(5, "A"), y2 = column(5, "B", 3);
    const ElementHandle group = part(kColumnPartSubtype, {y1, y2});
    ITEMSTATE.currentPart = y1;
    EXPECT_EQ(Edit({"!fk 12 2", "!fk 13 1", "!cmd"}), EV_COMMAND);
    int index = 0;
    EXPECT_EQ(ANN_item_MemberIndex(group, y1, index), 1) << "y1 left the group";
    EXPECT_EQ(ANN_item_MemberIndex(group, y2, index), 0);
    ITEMSTATE.currentItem = 3;
    EXPECT_EQ(ANN_ival_ColumnKind(y1), 1);
    ElementHandle n;
    ASSERT_EQ(ANN_ival_NoteOf(y1, n), 0);
    EXPECT_EQ(text(n), "A ??????????");
}

}  // namespace
