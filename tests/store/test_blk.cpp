// Memory blocks by handle: the 300 slots, resizing, and the refusals that keep
// every copy inside its block.
#include <cstring>

#include "store/blk.h"
#include "store/model.h"

#include <gtest/gtest.h>

namespace {

// Drives the memory-block functions through integer handles and checks what they return: copies
// give 0 when done and 1 when refused, while allocating and resizing give a handle or -1. The slot
// table outlives a single test, so it is reset on both sides of each one. The literal handle
// numbers expected here rely on that empty start.
class BlockTest : public ::testing::Test {
protected:
    void SetUp() override { MS_blk_ResetTable(); }
    void TearDown() override { MS_blk_ResetTable(); }
};

TEST_F(BlockTest, SlotsAreHandedOutLowestFirst) {
    for (int i = 0; i < 299; ++i) ASSERT_EQ(MS_blk_Allocate(8), i);
    EXPECT_EQ(MS_blk_Allocate(8), 299);
    EXPECT_EQ(MS_blk_Allocate(8), -1);
    EXPECT_EQ(MS_blk_Free(17), 0);
    // Freeing an already free slot is refused, and 17 stays the one free slot for the next
    // allocation.
    EXPECT_EQ(MS_blk_Free(17), -1);
    EXPECT_EQ(MS_blk_Allocate(8), 17);
}

TEST_F(BlockTest, ResizeKeepsContentsAndHandle) {
    const std::int16_t h = MS_blk_Allocate(16);
    const char text[] = "fifteen bytes!!";
    // Sixteen bytes are the 15 characters plus the terminating zero, which the string comparison
    // after reading back needs.
    ASSERT_EQ(MS_blk_WriteBytes(h, 0, text, 16), 0);
    ASSERT_EQ(MS_blk_Resize(h, 100000), h);
    EXPECT_EQ(MS_blk_Size(h), 100000);
    char back[16] = {};
    ASSERT_EQ(MS_blk_ReadBytes(h, 0, back, 16), 0);
    EXPECT_STREQ(back, text);
    ASSERT_EQ(MS_blk_Resize(h, 4), h);
    EXPECT_EQ(MS_blk_ReadBytes(h, 0, back, 5), 1);  // past the shrunk end
}

TEST_F(BlockTest, CopiesAtTheEdgesAndRefusals) {
    // On an empty table h is 0 and g is 1, so slot 5 below is free.
    const std::int16_t h = MS_blk_Allocate(64);
    const std::int16_t g = MS_blk_Allocate(32);
    std::uint8_t buf[64];
    std::memset(buf, 0x5A, sizeof buf);
    ASSERT_EQ(MS_blk_WriteBytes(h, 63, buf, 1), 0);  // the last byte
    std::uint8_t last = 0;
    ASSERT_EQ(MS_blk_ReadBytes(h, 63, &last, 1), 0);
    EXPECT_EQ(last, 0x5A);
    struct Case { const char* what; std::int16_t result; std::int16_t expected; };
    // The calls run in list order while the array is initialised; the loop only compares. A move
    // fits when target position plus count stays within 64: 1 + 63 does, 2 + 63 does not.
    const Case cases[] = {
        {"write past end", MS_blk_WriteBytes(h, 63, buf, 2), 1},
        {"read whole block", MS_blk_ReadBytes(h, 0, buf, 64), 0},
        {"negative position", MS_blk_ReadBytes(h, -1, buf, 1), 1},
        {"handle -1", MS_blk_ReadBytes(-1, 0, buf, 1), 1},
        {"handle 300", MS_blk_WriteBytes(300, 0, buf, 1), 1},
        {"free slot", MS_blk_ReadBytes(5, 0, buf, 1), 1},
        {"long read past end", MS_blk_ReadBytesLong(h, 0, buf, 65), 1},
        {"move inside", MS_blk_MoveBytes(h, 1, 0, 63), 0},
        {"move past end", MS_blk_MoveBytes(h, 2, 0, 63), 1},
        {"copy larger than target", MS_blk_CopyBlock(g, h, 64), 1},
        {"copy fits", MS_blk_CopyBlock(g, h, 32), 0},
        {"resize free slot", MS_blk_Resize(5, 10), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result, c.expected);
    }
    std::uint8_t untouched = 0x77;
    MS_blk_ReadBytes(-1, 0, &untouched, 1);
    EXPECT_EQ(untouched, 0x77);
}

TEST_F(BlockTest, MoveOverlapsLikeMemmove) {
    const std::int16_t h = MS_blk_Allocate(8);
    const std::uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    MS_blk_WriteBytes(h, 0, src, 8);
    // Bytes 0..5 go to 2..7, overlapping at 2..5; a plain ascending byte copy would give 1, 2
    // repeated four times.
    MS_blk_MoveBytes(h, 2, 0, 6);
    std::uint8_t got[8];
    MS_blk_ReadBytes(h, 0, got, 8);
    const std::uint8_t want[8] = {1, 2, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(std::memcmp(got, want, 8), 0);
}

}  // namespace
