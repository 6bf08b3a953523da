// Numbered items: numbers over all containers, names; the named-container list.
#include <cstring>
#include <string>

#include "store/cont.h"
#include "store/item.h"
#include "store/memb.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "tests/store/model_check.h"

namespace {

// Builds numbered items and named containers in the current model. The order of the calls matters:
// a container from named() stays open, and what is stored afterwards goes into it until the test
// closes it.
class ItemTest : public StoreTest {
protected:
    // Stores a line first and then the item around it, so the line is the item's only member until
    // a name or value is added.
    static ElementHandle item(int number) {
        const ElementHandle m = storeOf(etype::line, 5);
        const ElementHandle i = annotate(etype::numberedItem, {m});
        EXPECT_EQ(MS_item_SetNumber(i, number), 0);
        return i;
    }
    static ElementHandle named() {
        ElementHandle c;
        std::int16_t slot = 0;
        Status st = 9;
        MS_elem_CreateNamedContainer(c, slot, st);
        EXPECT_EQ(st, 0);
        return c;
    }
};

TEST_F(ItemTest, NumbersOverEveryContainer) {
    const ElementHandle i1 = item(1), i2 = item(2), i3 = item(3);
    const ElementHandle box = named();  // opened as the sub-container
    const ElementHandle i4 = item(4);
    // Closes the named container again. i4 was stored while it was open, so it lies inside, and i1
    // to i3 lie outside.
    MS_cont_SetOpenSub(0, {CURMODEL.currentRow, 0});

    ElementHandle h = i3;
    std::int16_t number = 0;
    Status err = 9;
    MS_item_NumberOp(kItemNumberOf, h, number, err);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(err, 0);
    // A fresh element of type 3012 that was never numbered.
    h = storeOf(3012, 1);
    MS_item_NumberOp(kItemNumberOf, h, number, err);
    EXPECT_EQ(number, 0) << "an item without a number";
    EXPECT_EQ(err, 1);

    number = 4;
    MS_item_NumberOp(kItemFind, h, number, err);
    EXPECT_EQ(err, 1) << "item 4 is in the named container, outside the current one";
    EXPECT_EQ(h, ElementHandle{});
    MS_item_NumberOp(kItemFindAll, h, number, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(h, i4);
    // The highest number is searched over all containers too, so it finds 4 inside the named one
    // and also hands back the item that bears it.
    MS_item_NumberOp(kItemHighest, h, number, err);
    EXPECT_EQ(number, 4);
    EXPECT_EQ(h, i4);
    EXPECT_EQ(CURMODEL.header.subContainer, 0) << "the walk restores the open sub-container";

    // Item 2 goes: closing the gap above 2 leaves 1, 2, 3.
    Status st = 9;
    MS_elem_RemoveElement(i2, st);
    ASSERT_EQ(st, 0);
    number = 2;
    // Every number above 2 drops by one: 3 becomes 2 and 4 becomes 3. i4 is renumbered as well,
    // although it lies in the named container.
    MS_item_NumberOp(kItemCloseGap, h, number, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(MS_item_GetNumber(i1), 1);
    EXPECT_EQ(MS_item_GetNumber(i3), 2);
    EXPECT_EQ(MS_item_GetNumber(i4), 3);
    (void)box;
}

TEST_F(ItemTest, NamesLiveInTheValueRecord) {
    const ElementHandle i = item(1);
    const int member = membersOf(i.number)[0];
    char name[kItemNameChars];
    Status err = 9;
    MS_item_GetName(i, name, err);
    // With no value record there is no name: the status is 1 and the buffer is still filled with
    // blanks.
    EXPECT_EQ(err, 1);
    EXPECT_EQ(std::string(name, kItemNameChars), std::string(kItemNameChars, ' '));
    err = 9;
    MS_item_SetName(i, "SHAFT", err);
    EXPECT_EQ(err, 0);
    const std::vector<int> members = membersOf(i.number);
    ASSERT_EQ(members.size(), 2u) << "a value record was put in front";
    // The new value record, type 3009, takes the first place and the line moves to the second, so
    // code that reads an item's members must expect the value record in front.
    EXPECT_EQ(MS_dir_ReadWord(dirent::typeWord(members[0])), 3009);
    EXPECT_EQ(members[1], member);
    MS_item_GetName(i, name, err);
    EXPECT_EQ(std::string(name, kItemNameChars), "SHAFT" + std::string(15, ' '));
    MS_item_SetName(i, "A NAME LONGER THAN TWENTY", err);
    EXPECT_EQ(membersOf(i.number).size(), 2u) << "the value record is overwritten";
    MS_item_GetName(i, name, err);
    // Names have 20 characters: a shorter one is blank-filled, as SHAFT was with 15 blanks, and a
    // longer one is cut without an error.
    EXPECT_EQ(std::string(name, kItemNameChars), "A NAME LONGER THAN T");

    ElementHandle found;
    MS_item_FindByName("A NAME LONGER THAN T", found);
    EXPECT_EQ(found, i);
    MS_item_FindByName("                    ", found);
    EXPECT_EQ(found, ElementHandle{}) << "blanks name no item";
    checkModel("after naming");
}

TEST_F(ItemTest, ListedContainersBySlot) {
    // The four containers take slots 1 to 4. Removing c and d empties slots 3 and 4 without
    // shortening the list.
    const ElementHandle a = named(), b = named(), c = named(), d = named();
    MS_cont_SetOpenSub(0, {CURMODEL.currentRow, 0});
    Status st = 9;
    MS_elem_RemoveElement(c, st);
    MS_elem_RemoveElement(d, st);
    // An index of -1 asks for the last non-empty slot, and the call writes the slot it found back
    // into index.
    std::int16_t index = -1;
    ElementHandle h;
    MS_elem_GetListedContainer(index, h, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(index, 2) << "the last two slots are empty";
    EXPECT_EQ(h, b);
    index = 3;
    MS_elem_GetListedContainer(index, h, st);
    EXPECT_EQ(st, 1) << "an empty slot";

    ElementHandle next;
    std::int16_t pos = 0;
    MS_elem_NextListedContainer(b, next, pos);
    EXPECT_EQ(next, a) << "round from the last non-empty slot";
    EXPECT_EQ(pos, 1);
    // An empty handle starts the round at the first container.
    MS_elem_NextListedContainer({}, next, pos);
    EXPECT_EQ(next, a);
    MS_elem_NextListedContainer(a, next, pos);
    EXPECT_EQ(next, b);
    EXPECT_EQ(pos, 2);
}

}  // namespace
