// The chain-scan state and its stack.
#include "store/cont.h"
#include "store/scan.h"
#include "tests/store/fixture.h"

namespace {

using ScanTest = StoreTest;

// The stack has ten levels. The eleventh push is dropped without disturbing the others, so the
// first pop brings back level 10, not 11. Positions stay within 1 to 8: level 10 stores 1 + 10 % 8
// = 3.
TEST_F(ScanTest, ElevenPushesKeepTheFirstTen) {
    // Each level holds eight classes of its own, its flag and its position.
    for (int i = 1; i <= 11; ++i) {
        MS_scan_SetClasses(i, 20 + i, 30 + i, 40 + i, 50 + i, 60 + i, 70 + i, 80 + i, i % 2);
        CURMODEL.scan.position = static_cast<std::uint16_t>(1 + i % 8);
        MS_scan_PushPop(1);
    }
    EXPECT_EQ(CURMODEL.scan.depth, 10);
    // Overwriting the live state first means that the values seen after each pop can only have
    // come from the stack.
    MS_scan_SetClasses(99, 0, 0, 0, 0, 0, 0, 0, 0);
    for (int i = 10; i >= 1; --i) {
        SCOPED_TRACE(i);
        MS_scan_PushPop(2);
        const std::uint16_t want[8] = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(20 + i),
                                       static_cast<std::uint16_t>(30 + i), static_cast<std::uint16_t>(40 + i),
                                       static_cast<std::uint16_t>(50 + i), static_cast<std::uint16_t>(60 + i),
                                       static_cast<std::uint16_t>(70 + i), static_cast<std::uint16_t>(80 + i)};
        for (int k = 0; k < 8; ++k) EXPECT_EQ(CURMODEL.scan.classes[k], want[k]) << k;
        EXPECT_EQ(CURMODEL.scan.allContainers, i % 2);
        EXPECT_EQ(CURMODEL.scan.position, 1 + i % 8);
    }
    MS_scan_PushPop(2);  // empty: nothing changes
    EXPECT_EQ(CURMODEL.scan.classes[0], 1);
    EXPECT_EQ(CURMODEL.scan.depth, 0);
}

// The second call passes mostly zeros to show that a set replaces all eight classes and the flag,
// leaving nothing over from the first.
TEST_F(ScanTest, EveryClassAndTheFlagAreSet) {
    MS_scan_SetClasses(11, 12, 13, 14, 15, 16, 17, 18, 1);
    std::uint16_t got[8] = {}, flag = 0, position = 0;
    MS_scan_GetState(got, flag, position);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], 11 + i) << i;
    EXPECT_EQ(flag, 1);
    MS_scan_SetClasses(1, 2, 0, 0, 0, 0, 0, 0, 0);
    MS_scan_GetState(got, flag, position);
    EXPECT_EQ(got[1], 2);
    EXPECT_EQ(got[7], 0);
    EXPECT_EQ(flag, 0);
}

// A list whose first class is 0 counts as empty and is replaced by the default classes 1 to 7,
// while the flag and position are each handled on their own.
TEST_F(ScanTest, PutStateResetsOnAnEmptyClassList) {
    std::uint16_t classes[8] = {3, 1, 0, 0, 0, 0, 0, 0};
    MS_scan_PutState(classes, 1, 5);
    std::uint16_t got[8], flag = 0, position = 0;
    MS_scan_GetState(got, flag, position);
    EXPECT_EQ(got[0], 3);
    EXPECT_EQ(got[1], 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(position, 5);

    const std::uint16_t none[8] = {};
    MS_scan_PutState(none, 1, 9);  // position out of range: kept
    MS_scan_GetState(got, flag, position);
    const std::uint16_t defaults[8] = {1, 2, 3, 4, 5, 6, 7, 0};
    EXPECT_TRUE(std::equal(got, got + 8, defaults));
    EXPECT_EQ(flag, 1);  // the flag is always taken
    EXPECT_EQ(position, 5);

    // A reset clears the flag but leaves the position at 5, so a caller that needs a certain
    // position must set it itself.
    MS_scan_Reset();
    MS_scan_GetState(got, flag, position);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(position, 5);
}

TEST_F(ScanTest, ANewModelEmptiesTheStack) {
    MS_scan_PushPop(1);
    MS_scan_PushPop(1);
    MS_model_InitFixedElements(0, 1);
    EXPECT_EQ(CURMODEL.scan.depth, 0);
    EXPECT_EQ(CURMODEL.scan.allContainers, 1);
}

// The full stack is the point here. If these walks saved the caller's classes by pushing them, the
// push would be dropped and the pop would bring back level 10, leaving class 10 in place of 3 and
// a depth of 9.
TEST_F(ScanTest, TheStoresOwnWalksLeaveAFullStackAlone) {
    for (int i = 0; i < 10; ++i) {
        MS_scan_SetClasses(i + 1, 0, 0, 0, 0, 0, 0, 0, 0);
        MS_scan_PushPop(1);
    }
    MS_scan_SetClasses(3, 1, 0, 0, 0, 0, 0, 0, 1);
    ElementHandle v{CURMODEL.currentRow, 0};
    MS_cont_ViewOp(2, v);  // walks the views with classes of its own
    ElementHandle def, view;
    std::int16_t found = 0;
    MS_cont_FindVisibleView(def, view, found);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(CURMODEL.scan.classes[0], 3);
    EXPECT_EQ(CURMODEL.scan.classes[1], 1);
    EXPECT_EQ(CURMODEL.scan.allContainers, 1);
    EXPECT_EQ(CURMODEL.scan.depth, 10);
    // The top level still holds what the loop pushed last, so the walks did not overwrite it
    // either.
    MS_scan_PushPop(2);
    EXPECT_EQ(CURMODEL.scan.classes[0], 10);
}

}  // namespace
