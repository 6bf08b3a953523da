// The deferred-element list: its capacity in steps of 100, the elements it
// holds in their order, freeing; and the growable array of the display.
#include <gtest/gtest.h>

#include <vector>

#include "display/defer.h"

namespace {

TEST(DeferTest, ElementsAreKeptInOrderAndTheCapacityGrowsByAHundred) {
    DSP_defer_Reset();
    EXPECT_EQ(DEFERREDELEMENTS.capacity, 0);
    EXPECT_FALSE(DSP_defer_Contains({1, 5}));
    // The first element makes an array of 100; the 101st grows it to 200.
    std::vector<ElementHandle> added;
    for (std::uint16_t i = 1; i <= 101; ++i) {
        DSP_defer_Add({1, i});
        added.push_back({1, i});
        EXPECT_EQ(DEFERREDELEMENTS.capacity, i <= 100 ? 100 : 200) << i;
    }
    EXPECT_EQ(DEFERREDELEMENTS.entries, added);
    EXPECT_TRUE(DSP_defer_Contains({1, 1}));
    EXPECT_TRUE(DSP_defer_Contains({1, 101}));
    EXPECT_FALSE(DSP_defer_Contains({2, 1})) << "the model counts";
    EXPECT_FALSE(DSP_defer_Contains({1, 102}));
    // Init empties the list and keeps room for 100; free leaves no array.
    DSP_defer_Init();
    EXPECT_TRUE(DEFERREDELEMENTS.entries.empty());
    EXPECT_EQ(DEFERREDELEMENTS.capacity, 100);
    DSP_defer_Add({3, 4});
    DSP_defer_Free();
    EXPECT_EQ(DEFERREDELEMENTS.capacity, 0);
    EXPECT_FALSE(DSP_defer_Contains({3, 4}));
    DSP_defer_Reset();
}

TEST(DeferTest, AGrowableArrayGetsTenMoreThanItNeeds) {
    std::vector<int> a;
    std::int32_t capacity = 0;
    int* p = DSP_util_GrowArray(capacity, 5, a);
    EXPECT_EQ(p, a.data());
    EXPECT_EQ(capacity, 15);
    EXPECT_EQ(a.size(), 15u);
    DSP_util_GrowArray(capacity, 12, a);
    EXPECT_EQ(capacity, 15) << "room enough: unchanged";
    DSP_util_GrowArray(capacity, 16, a);
    EXPECT_EQ(capacity, 26);
    EXPECT_EQ(a.size(), 26u);
    DSP_util_GrowArray(capacity, -1, a);
    EXPECT_EQ(capacity, 26);
}

}  // namespace
