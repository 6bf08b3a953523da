// Editing item parts on queued events: a cancelled delete gives the note
// its text back exactly, deleting the only part leaves none, the last
// element of a part stays, a reference number outside 1..60 is refused,
// and a yes/no part changed to another kind leaves its group.
#include "commands/annotate/item_edit.h"

#include <gtest/gtest.h>

#include "commands/annotate/itemval.h"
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
