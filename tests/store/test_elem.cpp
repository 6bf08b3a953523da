// Element handles and payload reads.
#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "tests/store/fixture.h"

namespace {

using ElemTest = StoreTest;

TEST_F(ElemTest, HandleValidity) {
    const auto row = static_cast<std::uint16_t>(workRow);
    struct Case { ElementHandle h; Status err; };
    const Case cases[] = {
        {{row, 1}, 0},
        {{row, 8}, 0},
        {{row, 0}, 1},
        {{row, 9}, 1},        // the element limit itself
        {{row, 40}, 1},
        {{static_cast<std::uint16_t>(row + 1), 1}, 1},  // a free row
        {{0, 1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h.model << "/" << c.h.number);
        Status err = 9;
        MS_elem_CheckHandle(c.h, err);
        EXPECT_EQ(err, c.err);
    }
    // An element below the limit without a record.
    MS_dir_WriteDword(8 * 3 - 4, 0);
    Status err = 0;
    MS_elem_CheckHandle({row, 3}, err);
    EXPECT_EQ(err, 1);
}

TEST_F(ElemTest, CheckHandleSelectsTheModel) {
    const int other = addFreshModel(10, 2, 64, 128);
    ASSERT_EQ(MS_model_Select(workRow), 0);
    Status err = 1;
    MS_elem_CheckHandle({static_cast<std::uint16_t>(other), 6}, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(CURMODEL.currentRow, other);
}

TEST_F(ElemTest, PayloadReads) {
    const ElementHandle view{static_cast<std::uint16_t>(workRow), 6};
    std::uint32_t dw[5] = {};
    MS_elem_ReadData(view, 5, 0, dw);
    EXPECT_EQ(dw[2], 0x3F800000u);
    std::uint16_t w[2] = {};
    MS_elem_ReadWords({static_cast<std::uint16_t>(workRow), 5}, 2, 24, w);
    EXPECT_EQ(w[0], 6);
    EXPECT_EQ(w[1], 7);
    float tmp[5];
    double d[5];
    MS_elem_ReadDataDoubles(view, 5, 0, tmp, d);
    EXPECT_DOUBLE_EQ(d[2], 1.0);
    EXPECT_DOUBLE_EQ(d[4], 1.0);

    std::uint32_t untouched[2] = {7, 7};
    MS_elem_ReadData({99, 6}, 2, 0, untouched);
    MS_elem_ReadData(view, 0, 0, untouched);
    EXPECT_EQ(untouched[0], 7u);

    ElementHandle copy;
    MS_elem_CopyHandle(view, copy);
    EXPECT_EQ(copy, view);
    MS_elem_ClearHandle(copy);
    EXPECT_EQ(copy, ElementHandle{});
}

}  // namespace
