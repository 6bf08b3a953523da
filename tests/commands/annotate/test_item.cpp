// Numbered-item elements: the names of one- and two-digit item numbers as
// bytes, the search before and after the range is set, sequence numbers
// without gaps, protect flags of shared members, part counts and the walk.
#include "commands/annotate/item.h"

#include <gtest/gtest.h>

#include "store/attr.h"
#include "store/memb.h"
#include "tests/commands/annotate/item_fixture.h"

namespace {

// The member count serves as the start index, so the part is appended. Member 0 is the name
// record, and the first part added to a new item therefore gets index 1. A failed ASSERT leaves
// this helper but not the calling test.
void addMember(const ElementHandle& item, const ElementHandle& p) {
    const ElementHandle one[2] = {p, {}};
    Status st = 9;
    MS_memb_SetMembers(item, 1, ANN_item_MemberCount(item), one, st);
    ASSERT_EQ(st, 0);
}

void removeElement(const ElementHandle& h) {
    // The release must come first: it lifts the protection, and a protected element is refused by
    // the ordinary delete.
    ANN_item_Release(h);
    Status st = 9;
    MS_elem_RemoveElement(h, st);
}

using Items = ItemTest;

TEST_F(Items, NamesOfNineAndTenEndInCharacterTwelve) {
    // The number is set flush right in characters 11 and 12, so 9 has three blanks before it and
    // 10 has two.
    const ElementHandle nine = itemNumber(9), ten = itemNumber(10);
    EXPECT_EQ(name(nine), "ITEM NO.   9        ");
    EXPECT_EQ(name(ten), "ITEM NO.  10        ");
    // The name record as stored: 5 dwords of characters, no terminator.
    ElementHandle record;
    ASSERT_EQ(ANN_item_Member(ten, 0, record), 0);
    std::uint32_t w[5] = {};
    MS_elem_ReadData(record, 5, 0, w);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(w), 20), "ITEM NO.  10        ");

    ElementHandle found;
    EXPECT_EQ(ANN_item_FindByNumber(9, found), 0);
    EXPECT_EQ(found, nine);
    EXPECT_EQ(ANN_item_FindByNumber(10, found), 0);
    EXPECT_EQ(found, ten);
    // Status 2 means a number inside the range that no item has, 1 a number outside it, as 61 is
    // below. The handle is cleared on failure, so the item found before can't be taken for the
    // result.
    EXPECT_EQ(ANN_item_FindByNumber(1, found), 2) << "1 is not the 1 of 10";
    EXPECT_EQ(found, ElementHandle{});
    EXPECT_EQ(ANN_item_FindByNumber(61, found), 1);
    EXPECT_EQ(ANN_item_KindOf(nine), kItemNumber);
}

TEST_F(Items, NothingIsFoundBeforeTheRangeIsSet) {
    itemNumber(5);
    // With both limits at 0 the range holds just the number 0, which answers 2. Item 5 exists but
    // is out of range and answers 1.
    ITEMSTATE.rangeLow = ITEMSTATE.rangeHigh = 0;
    ElementHandle found;
    for (std::int16_t n : {0, 1, 5, 60}) EXPECT_EQ(ANN_item_FindByNumber(n, found), n == 0 ? 2 : 1) << n;
}

TEST_F(Items, KindsBySubtype) {
    const struct {
        int type, subtype;
        ItemKind kind;
    } cases[] = {{3012, 25, 5}, {3012, 26, 4}, {3012, 27, 1}, {3012, 28, 2}, {3012, 29, 3}, {3012, 6, 0}, {2, 0, 0}};
    for (const auto& c : cases) {
        ElementHandle h;
        if (c.type == 3012) {
            std::uint16_t serial = 0;
            Status st = 9;
            // The element is stored without any members, so its kind has to come from type and
            // subtype alone.
            MS_elem_StoreEmptyElement(3012, static_cast<std::int16_t>(c.subtype), 1, serial, h, st);
            ASSERT_EQ(st, 0);
        } else {
            h = line(0);
        }
        EXPECT_EQ(ANN_item_KindOf(h), c.kind) << c.type << "/" << c.subtype;
    }
}

TEST_F(Items, SequenceNumbersStayWithoutGaps) {
    const ElementHandle first = part(kReferencePartSubtype, {line(1)});
    EXPECT_EQ(ANN_item_Sequence(first), 1) << "the first part of a model";
    std::vector<ElementHandle> all = {first};
    // Reference and tag parts share one numbering, which is why these parts go on from 2.
    for (int i = 2; i <= 5; ++i) all.push_back(part(kTagPartSubtype, {line(static_cast<float>(i))}));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ANN_item_Sequence(all[static_cast<std::size_t>(i)]), i + 1);
    // The third part goes, and those numbered 4 and 5 move down to 3 and 4.
    removeElement(all[2]);
    const int want[] = {1, 2, 3, 4};
    const std::size_t left[] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ANN_item_Sequence(all[left[i]]), want[i]) << "element " << left[i];
}

TEST_F(Items, ASharedMemberKeepsItsProtectionUntilItsLastPartGoes) {
    const ElementHandle shared = line(1), own = line(2);
    const ElementHandle a = part(kTagPartSubtype, {shared, own});
    const ElementHandle b = part(kTagPartSubtype, {shared});
    EXPECT_TRUE(ANN_item_IsProtected(a));
    ElementHandle record;
    ASSERT_EQ(ANN_item_Member(a, 0, record), 0);
    EXPECT_TRUE(ANN_item_IsProtected(record)) << "the name record";
    EXPECT_TRUE(ANN_item_IsProtected(shared));
    Status check = 0;
    MS_elem_CheckModifiable(shared, check);
    EXPECT_NE(check, 0) << "the ordinary delete refuses a member";

    // Releasing a part frees the members that no other part holds, here own, and leaves the
    // elements themselves in the model.
    ANN_item_Release(a);
    EXPECT_FALSE(ANN_item_IsProtected(a));
    EXPECT_TRUE(ANN_item_IsProtected(shared)) << "b still holds it";
    EXPECT_FALSE(ANN_item_IsProtected(own));
    ANN_item_Release(b);
    EXPECT_FALSE(ANN_item_IsProtected(shared));
}

TEST_F(Items, PartsAreCountedFoundAndWalkedByKind) {
    const ElementHandle item = itemNumber(3);
    const ElementHandle r1 = part(kReferencePartSubtype, {line(1)});
    const ElementHandle drawn = line(2);
    const ElementHandle c1 = part(kColumnPartSubtype, {drawn});
    const ElementHandle r2 = part(kReferencePartSubtype, {line(3)});
    const ElementHandle t1 = part(kTagPartSubtype, {line(4)});
    // The order of adding fixes the indexes: r1 is 1, c1 is 2, r2 is 3 and t1 is 4, after the name
    // record at 0.
    for (const ElementHandle& p : {r1, c1, r2, t1}) addMember(item, p);

    int counts[3] = {};
    EXPECT_EQ(ANN_item_CountParts(item, counts), 0);
    // The counts stand in the order reference, column, tag. An element that is not an item number,
    // such as r1 below, answers 1.
    EXPECT_EQ((std::vector<int>{counts[0], counts[1], counts[2]}), (std::vector<int>{2, 1, 1}));
    EXPECT_EQ(ANN_item_CountParts(r1, counts), 1);
    int index = 0;
    EXPECT_EQ(ANN_item_MemberIndex(item, r2, index), 0);
    EXPECT_EQ(index, 3);
    ElementHandle m;
    // Index 5 is one past the last of five members and answers 2; an element without members
    // answers 1.
    EXPECT_EQ(ANN_item_Member(item, 5, m), 2);
    EXPECT_EQ(ANN_item_Member(line(9), 0, m), 1);

    ElementHandle owner;
    ITEMSTATE.currentItem = 3;
    // With true, the owner must also be a member of the current item; with false, the current item
    // doesn't matter.
    EXPECT_EQ(ANN_item_Owner(drawn, true, owner), kItemColumn);
    EXPECT_EQ(owner, c1);
    EXPECT_EQ(ANN_item_Owner(c1, false, owner), kItemNumber);
    EXPECT_EQ(owner, item);
    ITEMSTATE.currentItem = 4;
    EXPECT_EQ(ANN_item_Owner(drawn, true, owner), kItemNone) << "its part is no member of item 4";
    EXPECT_EQ(ANN_item_Owner(drawn, false, owner), kItemColumn);

    ITEMSTATE.currentItem = 3;
    ITEMSTATE.currentPart = r1;
    // The walk stays within one kind: from r1 it passes over the column part to r2, and then
    // passes over the tag part and returns to r1.
    EXPECT_EQ(ANN_item_NextPart(), 0);
    EXPECT_EQ(ITEMSTATE.currentPart, r2);
    EXPECT_EQ(ANN_item_NextPart(), 0);
    EXPECT_EQ(ITEMSTATE.currentPart, r1) << "wraps to the first";
    ITEMSTATE.currentPart = t1;
    EXPECT_EQ(ANN_item_NextPart(), 4) << "the only tag part";
    // Here the current part is the item number itself, which answers 2; a plain line answers 1.
    ITEMSTATE.currentPart = item;
    EXPECT_EQ(ANN_item_NextPart(), 2);
    ITEMSTATE.currentPart = line(8);
    EXPECT_EQ(ANN_item_NextPart(), 1);
    // Item 7 doesn't exist, so the walk answers 5 although r1 is a proper part.
    ITEMSTATE.currentItem = 7;
    ITEMSTATE.currentPart = r1;
    EXPECT_EQ(ANN_item_NextPart(), 5);
}

TEST_F(Items, TheItemTableIsLookedForInItsOwnContainer) {
    // A missing container counts as having no table and is not reported as an error.
    EXPECT_EQ(ANN_item_HasTable(), 0) << "no such container";
}

}  // namespace
