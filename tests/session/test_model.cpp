// Display slots: resolving slots and details, switching, the saved display
// state, angle pairs and picked items.
#include "session/model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "common/le.h"
#include "display/dlist.h"
#include "session/input.h"
#include "store/blk.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"

namespace {

// Runs each test on a fresh store with the slot tables cleared. The tables are global, so they are
// reset on both sides of a test and nothing carries over to the next.
class SlotTest : public StoreTest {
protected:
    void SetUp() override {
        MS_blk_ResetTable();
        StoreTest::SetUp();
        SES_model_Reset();
        DISPLIST.mode = 0;
    }
    void TearDown() override {
        SES_model_Reset();
        StoreTest::TearDown();
        MS_blk_ResetTable();
    }
    // An entry is 36 bytes, with the model number in its first two bytes and the row in the next
    // two, low byte first. Entry 5 starts at byte 180 and is addressed as 1005 in slot 1.
    void setDetail(int n, std::int16_t number, std::int16_t row) {
        le::put16(SLOTDISPLAY.detailList + 36 * n, static_cast<std::uint16_t>(number));
        le::put16(SLOTDISPLAY.detailList + 36 * n + 2, static_cast<std::uint16_t>(row));
    }
};

TEST_F(SlotTest, ResolvingSlotsAndDetails) {
    SES_model_SetSlot(1, kWorkModelNumber, static_cast<std::int16_t>(workRow));
    SES_model_SetSlot(2, 40, 7);
    // Slot 1's detail list: entry 0, entry 5 (its current detail) and entry 9.
    setDetail(0, 1000, 11);
    setDetail(5, 1005, 12);
    setDetail(9, 1009, 13);
    le::put16(SLOTDISPLAY.detailState, 5);
    // Slot 1 is the current slot: its live state is what it saves first.

    struct Case {
        int m;
        std::int16_t result, slot, number, row;
    };
    // Result 0 is a slot, and -1 means nothing was found. Of the details, entry 0 gives 1, the
    // current entry 5 gives 2 and entry 9 gives 3. The list of 7200 bytes has room for 200
    // entries, so 1199 would be the last number and 1200 is the first one past it.
    const Case cases[] = {
        {2, 0, 2, 40, 7},       {1, 0, 1, kWorkModelNumber, 0},
        {3, -1, 0, 0, 0},       // an empty slot
        {1000, 1, 1, 1000, 11}, {1005, 2, 1, 1005, 12}, {1009, 3, 1, 1009, 13},
        {1004, -1, 0, 0, 0},    // no model in that entry
        {1200, -1, 0, 0, 0},    {1201, -1, 0, 0, 0},    {2005, -1, 0, 0, 0}, {999, -1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m);
        std::int16_t slot = 9, number = 9, row = 9;
        EXPECT_EQ(SES_model_Resolve(2, c.m, slot, number, row), c.result);
        if (c.result < 0) continue;
        EXPECT_EQ(slot, c.slot);
        EXPECT_EQ(number, c.number);
        // The row of slot 1 is the work model's, known only at run time; the 0 in the table just
        // fills the place and is not compared.
        if (c.m != 1) {
            EXPECT_EQ(row, c.row);
        }
    }
}

// The saved state is the eleven blocks back to back: 6, 208, 16, 24, 48,
// 2028, 7200, 56, 18, 64 and 2108 bytes.
TEST_F(SlotTest, SlotStateByteForByte) {
    // The marks sit on first or last bytes of blocks, where a wrong size or a gap would show. The
    // last byte of scale, for example, must land at 6 + 208 + 15 = 229.
    SLOTDISPLAY.b1[0] = 0xA1;
    SLOTDISPLAY.colours[0] = 0xA2;
    SLOTDISPLAY.scale[15] = 0xA3;
    SLOTDISPLAY.b6[2027] = 0xA6;
    SLOTDISPLAY.detailList[0] = 0xA7;
    SLOTDISPLAY.detailState[0] = 0xA9;
    SLOTDISPLAY.b11[2107] = 0xAB;
    // Operation 1 saves the live state to a slot's block and operation 2 loads it back. Loading
    // slot 3 before any save gives 2, a different result from the 1 for a slot that does not
    // exist.
    ASSERT_EQ(SES_model_SlotState(2, 3), 2) << "no block before the first save";
    ASSERT_EQ(SES_model_SlotState(1, 3), 0);
    const std::int16_t block = DISPLAYSLOTS.slotBlocks[3];
    ASSERT_GE(block, 0);
    EXPECT_EQ(MS_blk_Size(block), 11776);
    struct At {
        std::int32_t offset;
        std::uint8_t value;
    };
    const At at[] = {{0, 0xA1}, {6, 0xA2}, {229, 0xA3}, {2329, 0xA6}, {2330, 0xA7}, {9586, 0xA9}, {11775, 0xAB},
                     {1, 0},    {5, 0},    {214, 0},    {9530, 0}};
    for (const auto& a : at) {
        // The byte starts as 0x55, so a read that delivers nothing also fails at the offsets where
        // 0 is expected.
        std::uint8_t b = 0x55;
        MS_blk_ReadBytesLong(block, a.offset, &b, 1);
        EXPECT_EQ(b, a.value) << "offset " << a.offset;
    }
    const SlotDisplayState saved = SLOTDISPLAY;
    // The live state is cleared before loading, so the comparison can succeed only if the load
    // brings back the entire structure.
    std::memset(&SLOTDISPLAY, 0, sizeof SLOTDISPLAY);
    ASSERT_EQ(SES_model_SlotState(2, 3), 0);
    EXPECT_EQ(std::memcmp(&saved, &SLOTDISPLAY, sizeof saved), 0);
    EXPECT_EQ(SES_model_SlotState(1, 5), 1) << "no slot 5";
    // Operation 3 is given slot 0, not 3, and yet slot 3 has no block afterwards: its index is
    // back at -1.
    EXPECT_EQ(SES_model_SlotState(3, 0), 0);
    EXPECT_EQ(DISPLAYSLOTS.slotBlocks[3], -1);
}

TEST_F(SlotTest, SwitchingToAnotherSlot) {
    const int other = addFreshModel(40, 2);
    ASSERT_NE(other, 0);
    const int work = workRow;
    SES_model_SetSlot(1, kWorkModelNumber, static_cast<std::int16_t>(work));
    SES_model_SetSlot(2, 40, static_cast<std::int16_t>(other));
    // A switch needs a saved state for its target. This failure still leaves lastNumber at -1, but
    // the work model has already changed, which is why the role is set back by hand below.
    EXPECT_EQ(SES_model_ShowSlot(2), 1) << "slot 2 was never shown: no saved state";
    EXPECT_EQ(DISPLAYSLOTS.lastNumber, -1);
    ASSERT_EQ(MS_model_SetRole(kWorkModelNumber, 1, 0), 0);  // the failed switch left model 40 the work model
    // Slot 2 as it was left when it was last shown.
    ASSERT_EQ(MS_model_Select(other), 0);
    ASSERT_EQ(MS_model_ViewStateSlots(1, other), 0);
    // The 7 is saved for slot 2 and the live value then set to 0. When 7 is found again after the
    // switch, it can only have come from the saved block.
    le::put16(SLOTDISPLAY.detailState, 7);
    ASSERT_EQ(SES_model_SlotState(1, 2), 0);
    le::put16(SLOTDISPLAY.detailState, 0);
    ASSERT_EQ(MS_model_SelectWork(), 0);
    // Showing the slot that is already shown succeeds without being noted as a switch, so
    // lastNumber keeps its -1.
    EXPECT_EQ(SES_model_ShowSlot(1), 0) << "slot 1 is shown already";
    EXPECT_EQ(DISPLAYSLOTS.lastNumber, -1);
    // A slot that holds the work model itself: the model stays, the slot is the one shown.
    SES_model_SetSlot(3, kWorkModelNumber, static_cast<std::int16_t>(work));
    // Slot 3 shares its model row with slot 1. The work row stays the same, yet the switch is
    // noted with lastNumber 3, so a slot counts as shown by its number and not by its model.
    EXPECT_EQ(SES_model_ShowSlot(3), 0);
    EXPECT_EQ(MS_model_GetWorkRow(), work);
    EXPECT_EQ(DISPLAYSLOTS.lastRow, work);
    EXPECT_EQ(DISPLAYSLOTS.lastNumber, 3);
    ASSERT_EQ(SES_model_ShowSlot(2), 0);
    EXPECT_EQ(MS_model_GetWorkRow(), other);
    EXPECT_EQ(DISPLAYSLOTS.lastRow, other);
    EXPECT_EQ(DISPLAYSLOTS.lastNumber, 2);
    EXPECT_EQ(SES_model_CurrentSlot(), 2);
    EXPECT_EQ(le::s16(SLOTDISPLAY.detailState), 7) << "slot 2's display state is loaded";
    EXPECT_EQ(SES_model_ShowSlot(2), 0);
    EXPECT_EQ(SES_model_ShowSlot(4), 1) << "an empty slot";
    EXPECT_EQ(DISPLAYSLOTS.lastNumber, 2) << "unchanged by the failure";
    // After the reset lastRow is -1 again, so no earlier switch is remembered.
    EXPECT_EQ(SES_model_ResetSwitch(), -1);
    EXPECT_EQ(DISPLAYSLOTS.lastRow, -1);
}

// A detail of slot 1 (entry 5 of its detail list) shown through the
// switch: its model becomes the work model; showing it again does nothing;
// an entry without a model fails and changes nothing; a locked view keeps
// the model shown.
TEST_F(SlotTest, ShowingADetailAndTheFailures) {
    const int detail = addFreshModel(1005, 2);
    ASSERT_NE(detail, 0);
    const int work = workRow;
    ASSERT_EQ(MS_model_SetRole(kWorkModelNumber, 1, 0), 0);
    SES_model_SetSlot(1, kWorkModelNumber, static_cast<std::int16_t>(work));
    setDetail(5, 1005, static_cast<std::int16_t>(detail));
    setDetail(9, 1009, static_cast<std::int16_t>(work));
    // The detail's model is selected once to give it a view state, and then the work model is
    // selected again, so that the switch below starts from the work model.
    ASSERT_EQ(MS_model_Select(detail), 0);
    ASSERT_EQ(MS_model_ViewStateSlots(1, detail), 0);
    ASSERT_EQ(MS_model_SelectWork(), 0);

    EXPECT_EQ(SES_model_ShowDetail(1004), 1) << "no model in entry 4";
    EXPECT_EQ(MS_model_GetWorkRow(), work);
    EXPECT_EQ(DISPLAYSLOTS.lastNumber, -1);

    ASSERT_EQ(SES_model_ShowDetail(1005), 0);
    EXPECT_EQ(MS_model_GetWorkRow(), detail);
    EXPECT_EQ(DISPLAYSLOTS.lastRow, detail);
    EXPECT_EQ(DISPLAYSLOTS.lastNumber, 1005);
    // The test never sets a scale itself, so this 1.0 comes in with the model that was shown.
    EXPECT_FLOAT_EQ(le::f32(SLOTDISPLAY.scale), 1.0f) << "the shown model's scale";
    EXPECT_EQ(SES_model_ShowDetail(1005), 0) << "shown already";
    EXPECT_EQ(MS_model_GetWorkRow(), detail);

    // A locked view: another model is not shown.
    DISPLAYSLOTS.viewLock[0] = 1;
    DISPLAYSLOTS.viewLock[1] = 1;
    // A locked view returns 0 although nothing is switched. Callers cannot take 0 as proof that
    // the model is now shown; the work row and lastNumber tell that.
    EXPECT_EQ(SES_model_Switch(2, 1009), 0);
    EXPECT_EQ(MS_model_GetWorkRow(), detail);
    EXPECT_EQ(DISPLAYSLOTS.lastNumber, 1005);
    DISPLAYSLOTS.viewLock[0] = DISPLAYSLOTS.viewLock[1] = 0;
    EXPECT_EQ(SES_model_Switch(3, 7), 1) << "neither a slot nor a detail";
}

TEST(SlotAngles, PairsAreNormalised) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int mode;
        double a, b, wa, wb;
    };
    // In mode 2 the first angle is brought into -180 to 180 and the second raised above it by at
    // most a full turn: 350 and 10 become -10 and 10, equal angles 30 and 30 become 30 and 390. A
    // second angle of 370.0005 counts as a full turn above 10 and does not shrink to 10.0005. Mode
    // 7 leaves the pair alone.
    const Case cases[] = {
        {2, 350, 10, -10, 10},  {2, 30, 30, 30, 390},   {2, 90, 45, 90, 405}, {2, -540, 720, -180, 0},
        {2, 10, 370.0005, 10, 370}, {7, 350, 10, 350, 10}, {2, nan, 10, nan, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        double a = 0, b = 0;
        SES_view_NormalizeAngles(c.mode, c.a, c.b, a, b);
        // A NaN compares unequal to everything, itself included, so EXPECT_NEAR would fail on it
        // and it needs a check of its own.
        if (std::isnan(c.wa)) {
            EXPECT_TRUE(std::isnan(a));
        } else {
            EXPECT_NEAR(a, c.wa, 1e-9);
        }
        EXPECT_NEAR(b, c.wb, 1e-3);
    }
    double a = 0, b = 0;
    // Mode 1 works in radians. 4.0 less a full turn is about -2.283, which is in range, and 1.0
    // then lies 3.283 above it. The bounds are rounded slightly outwards from pi and twice pi.
    SES_view_NormalizeAngles(1, 4.0, 1.0, a, b);
    EXPECT_GE(a, -3.14160);
    EXPECT_LT(a, 3.14160);
    EXPECT_GE(b - a, 0.0);
    EXPECT_LE(b - a, 6.28319);
}

// Each picked item is listed with its owner: the first element of its
// back-reference list of type 3018, 3019, 3020 or 9000 to 9500 (with that
// element's type and subtype), else the item itself with its word pair.
TEST_F(SlotTest, PickedItemsAreListedWithTheirOwners) {
    struct Case {
        const char* what;
        std::vector<int> refs;  // indexes into `others`, -1 an emptied position
        int owner;              // index into `others`, -1 the item itself
    };
    struct Other { int type, subtype; };
    const Other others[] = {{3011, 1}, {3017, 2}, {3018, 3}, {3019, 4}, {3020, 5}, {3021, 6},
                            {2002, 7}, {9000, 8}, {9500, 9}, {9501, 10}};
    // The position in the list decides, not the type number. In the first case the emptied
    // position, 3011 and 3021 are passed over and 3019 is taken, although 3018 comes after it.
    const Case cases[] = {
        {"the first of the owner types in list order", {-1, 0, 5, 3, 2}, 3},
        {"3018 itself", {1, 2, 4}, 2},
        {"3020 after the types beside it", {1, 5, 4}, 4},
        {"9000, the first of the numbered range", {6, 9, 7}, 7},
        {"9500, the last of it", {9, 8}, 8},
        {"only other types: the item itself", {0, 1, 5, 6, 9}, -1},
        {"no back references: the item itself", {}, -1},
    };
    std::vector<ElementHandle> stored;
    for (const Other& o : others) stored.push_back(storeOf(o.type, 4, o.subtype));
    SES_model_Reset();
    // Picks are listed here only after collecting is switched on, and it has to follow the reset,
    // which sets it to 0.
    PICKEDITEMS.collecting = 1;
    std::vector<ElementHandle> items;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const ElementHandle item = storeOf(2, 5);
        std::vector<std::uint16_t> refs;
        for (int k : cases[i].refs) refs.push_back(k < 0 ? 0 : stored[static_cast<std::size_t>(k)].number);
        if (!refs.empty()) giveBackReferences(item.number, refs);
        items.push_back(item);
        // The low half of the word pair holds the case index, so each item has a value of its own
        // and a mix-up between items shows in words and ownerTypes.
        SES_model_AddPickedItem(item, 0x00020000u + static_cast<std::uint32_t>(i));
    }
    // The point is set after the picks were added and is still the one listed, so it is taken from
    // INPEVT at the time of listing and not stored with the items.
    INPEVT.x = 12.25f;
    INPEVT.y = -3.5f;

    // On entry n is the room in the arrays, on return the number of items listed.
    std::int16_t n = 10;
    ElementHandle owners[10], handles[10];
    std::uint32_t ownerTypes[10] = {}, words[10] = {};
    float point[2] = {};
    SES_model_ListPickedItems(n, owners, ownerTypes, handles, words, point);
    ASSERT_EQ(n, static_cast<std::int16_t>(std::size(cases)));
    EXPECT_EQ(point[0], 12.25f);
    EXPECT_EQ(point[1], -3.5f);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(handles[i].model, items[i].model);
        EXPECT_EQ(handles[i].number, items[i].number);
        EXPECT_EQ(words[i], 0x00020000u + i);
        if (c.owner < 0) {
            EXPECT_EQ(owners[i].model, items[i].model);
            EXPECT_EQ(owners[i].number, items[i].number);
            EXPECT_EQ(ownerTypes[i], 0x00020000u + i) << "the item's own word pair";
        } else {
            const ElementHandle& o = stored[static_cast<std::size_t>(c.owner)];
            EXPECT_EQ(owners[i].model, o.model);
            EXPECT_EQ(owners[i].number, o.number);
            const Other& t = others[c.owner];
            // The type is in the low half and the subtype in the high half: 3019 with subtype 4
            // gives 0x00040BCB.
            EXPECT_EQ(ownerTypes[i], static_cast<std::uint32_t>(t.type) | static_cast<std::uint32_t>(t.subtype) << 16);
        }
    }

    // At most n are listed, none for a negative n.
    std::int16_t two = 2;
    ElementHandle few[10];
    std::uint32_t fewTypes[10] = {}, fewWords[10] = {};
    ElementHandle fewHandles[10];
    SES_model_ListPickedItems(two, few, fewTypes, fewHandles, fewWords, point);
    EXPECT_EQ(two, 2);
    EXPECT_EQ(fewHandles[1].number, items[1].number);
    // The array has room for ten, so a third item would not have been stopped by its size; the
    // untouched handle shows that n alone sets the limit.
    EXPECT_EQ(fewHandles[2].number, 0) << "the third is not listed";
    std::int16_t none = -1;
    SES_model_ListPickedItems(none, few, fewTypes, fewHandles, fewWords, point);
    EXPECT_EQ(none, 0);
    SES_model_Reset();
}

// The reset (between tests) leaves no slot, switch or pick of the one before.
TEST_F(SlotTest, TheResetPutsBackEveryBlock) {
    // Every field checked below is first given a value different from its reset value, so that a
    // reset which forgets one of them fails.
    SES_model_SetSlot(2, 40, 7);
    DISPLAYSLOTS.lastRow = 4;
    DISPLAYSLOTS.lastNumber = 5;
    DISPLAYSLOTS.viewLock[0] = 1;
    DISPLAYSLOTS.viewLock[1] = 1;
    DISPLAYSLOTS.modeRestriction = 2;
    le::put16(SLOTDISPLAY.detailState, 7);
    PICKEDITEMS.collecting = 1;
    SES_model_AddPickedItem({1, 2}, 3u);
    SES_model_Reset();
    EXPECT_EQ(SES_model_SlotRow(2), 0);
    EXPECT_EQ(DISPLAYSLOTS.lastRow, -1);
    EXPECT_EQ(DISPLAYSLOTS.lastNumber, -1);
    EXPECT_EQ(DISPLAYSLOTS.viewLock[0], 0);
    EXPECT_EQ(DISPLAYSLOTS.viewLock[1], 0);
    EXPECT_EQ(DISPLAYSLOTS.modeRestriction, 0);
    EXPECT_EQ(le::s16(SLOTDISPLAY.detailState), 0);
    EXPECT_EQ(PICKEDITEMS.count, 0);
    EXPECT_EQ(PICKEDITEMS.collecting, 0);
}

TEST(SlotPicks, TheEleventhItemIsNotStored) {
    SES_model_Reset();
    PICKEDITEMS.collecting = 1;
    // The items are numbered 1 to 11. The tenth place still holding number 10 shows that the
    // eleventh is dropped and does not overwrite the last one.
    for (int i = 1; i <= 11; ++i) SES_model_AddPickedItem({1, static_cast<std::uint16_t>(i)}, 2u);
    EXPECT_EQ(PICKEDITEMS.count, 10);
    EXPECT_EQ(PICKEDITEMS.handles[9].number, 10);
    PICKEDITEMS = PickedItems{};
    PICKEDITEMS.collecting = 1;
    PICKEDITEMS.limit = 1;
    SES_model_AddPickedItem({1, 1}, 2u);
    EXPECT_EQ(PICKEDITEMS.count, 0) << "limit 1 stores nothing";
    SES_model_Reset();
}

}  // namespace
