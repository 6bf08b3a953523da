// Host reals, record header words and the capacity of the record buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "hostx/rec.h"

namespace {

TEST(HostReal, Table) {
    struct Case { float f; std::uint32_t word; };
    const Case cases[] = {
        {1.0f, 0x41100000u},  {-100.0f, 0xC2640000u}, {0.5f, 0x40800000u}, {0.0f, 0u}, {-0.0f, 0u},
        // 2^-4 = 1/16: exponent -4 is a multiple of 4 (0x40 with fraction 0x100000).
        {0.0625f, 0x40100000u},
        // 2^-3 = 0.125: off a multiple of 4 (0.2 in hex digits: 0x40 0x200000).
        {0.125f, 0x40200000u},
        // 2^-5 = 1/32: 0x3F 0x800000 (0.8 x 16^-1).
        {0.03125f, 0x3F800000u},
        {16.0f, 0x42100000u}, {3.0f, 0x41300000u},
        {std::numeric_limits<float>::infinity(), 0u}, {std::numeric_limits<float>::quiet_NaN(), 0u},
        {1.0e37f, 0u}, {-1.0e37f, 0u}, {1.0e-37f, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(HX_real_ToHostWord(c.f), c.word);
    }
}

TEST(HostReal, ReadsBack) {
    for (float f : {1.0f, -100.0f, 0.5f, 1234.5f, -0.001f, 3.0e20f})
        EXPECT_FLOAT_EQ(HX_real_FromHost(HX_real_ToHostWord(f)), f);
}

TEST(RecordHeader, KeyFields) {
    struct Case { HostRecordKey key; std::uint32_t len; std::uint32_t word; };
    const Case cases[] = {
        {{0, 4, 10, -1}, 5, 0x4A7F0005u},  // class 4 kind 10 view -1, four payload words
        {{1, 4, 10, -1}, 5, 0xCA7F0005u},  // bit 31 only from the changed flag
        {{2, 4, 10, -1}, 5, 0x4A7F0005u},
        {{0, 0, 1, 64}, 3, 0x01400003u},
        {{0, 1, 15, -63}, 1, 0x1F410001u},
    };
    for (const Case& c : cases) EXPECT_EQ(HX_rec_HeaderWord(c.key, c.len), c.word);
}

TEST(RecordBuffer, RecordEndingAtTheCapacityFitsOneMoreWordDoesNot) {
    ASSERT_EQ(HX_rec_AllocBuffer(140), 0);
    const float v[20] = {};
    std::int32_t pos = 0;
    std::int16_t st = -1;
    // 128 + 11 + 1 = 140: ends exactly at the capacity.
    HX_rec_PutReals({0, 0, 1, 0}, 11, v, pos, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(pos, 128);
    HX_rec_PutReals({0, 0, 1, 0}, 0, v, pos, st);
    EXPECT_EQ(st, kHxBufferFull);
    EXPECT_EQ(RECBUF.next, 140);
    HX_rec_FreeBuffer();
}

TEST(RecordBuffer, WordsAreStoredBigEndian) {
    ASSERT_EQ(HX_rec_AllocBuffer(256), 0);
    const std::uint32_t w[1] = {0x01020304u};
    std::int32_t pos = 0;
    std::int16_t st = 0;
    HX_rec_PutWords({0, 0, 2, 0}, 1, w, pos, st);
    const std::uint8_t expected[8] = {0x02, 0x00, 0x00, 0x02, 1, 2, 3, 4};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(RECBUF.bytes[127 * 4 + i], expected[i]) << i;
    HX_rec_FreeBuffer();
}

}  // namespace
