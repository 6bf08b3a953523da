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

// A body laid out by hand in the record buffer: the walk bounds from word 128.
class RecordAccess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(HX_rec_AllocBuffer(200), 0);
        RECWALK = {};
    }
    void TearDown() override {
        HX_rec_FreeBuffer();
        RECWALK = {};
    }
    // Writes words from index at on.
    static void put(std::int32_t at, std::initializer_list<std::uint32_t> words) {
        for (std::uint32_t w : words) HX_rec_PutWord(at++, w);
    }
};

TEST_F(RecordAccess, HeaderFields) {
    struct Case { std::uint32_t word; HostRecordHeader h; };
    const Case cases[] = {
        {0x4A7F0006u, {0, 4, 10, 0, -1, 6}},
        {0xCAC00004u, {1, 4, 10, 1, 64, 4}},   // the flag bit; view 64 stays 64
        {0x31410102u, {0, 3, 1, 0, -63, 0x102}},
        {0x7FFFFFFFu, {0, 7, 15, 1, -1, 0xFFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        HX_rec_PutWord(130, c.word);
        const HostRecordHeader h = HX_rec_DecodeHeader(130);
        EXPECT_EQ(h.changed, c.h.changed);
        EXPECT_EQ(h.cls, c.h.cls);
        EXPECT_EQ(h.kind, c.h.kind);
        EXPECT_EQ(h.flag, c.h.flag);
        EXPECT_EQ(h.view, c.h.view);
        EXPECT_EQ(h.length, c.h.length);
    }
}

TEST_F(RecordAccess, TheWalkPassesOverKindZeroAndInModeOneKindFifteen) {
    // 128: kind 1 (3 words); 131: kind 0 (2); 133: kind 15 (2); 135: kind 2 (2); 137: kind 3 (2);
    // 139: the end position.
    put(128, {0x01000003u, 1, 2, 0x00000002u, 9, 0x5F000002u, 0xFFFD0000u, 0x12000002u, 7, 0x23000002u, 8});
    RECWALK = {128, 139};
    std::int32_t next = -1;
    std::int16_t kind = -1, cls = -1;
    HX_rec_Walk(1, 128, next, kind, cls);
    EXPECT_EQ(next, 135);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(cls, 1);
    HX_rec_Walk(2, 128, next, kind, cls);
    EXPECT_EQ(next, 133);
    EXPECT_EQ(kind, 15);
    EXPECT_EQ(cls, 5);
    HX_rec_Walk(2, 135, next, kind, cls);
    EXPECT_EQ(next, 137);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(cls, 2);
    // A record starting at the end position is not visited.
    HX_rec_Walk(2, 137, next, kind, cls);
    EXPECT_EQ(next, 0);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(cls, 0);
    EXPECT_EQ(HX_rec_Next(0), 128);
    EXPECT_EQ(HX_rec_Next(128), 133);
    EXPECT_EQ(HX_rec_Next(133), 135);
    EXPECT_EQ(HX_rec_Next(137), 0);
    // A first record of kind 0 is passed over; a length of 0 ends the walk.
    HX_rec_PutWord(128, 0x00000003u);
    EXPECT_EQ(HX_rec_Next(0), 133);
    HX_rec_PutWord(135, 0x12000000u);
    EXPECT_EQ(HX_rec_Next(133), 135);
    EXPECT_EQ(HX_rec_Next(135), 0);
    RECWALK = {0, 139};
    EXPECT_EQ(HX_rec_Next(0), 0);
}

TEST_F(RecordAccess, PayloadPartsCodesAndReferences) {
    put(128, {0x01000004u, 0xFFFD1234u, 0x41100000u, 0xC2640000u, 0x02000002u, 0});
    RECWALK = {128, 150};
    EXPECT_EQ(HX_rec_Payload(128, 0), 0xFFFD1234u);
    EXPECT_EQ(HX_rec_Payload(0, 0), 0u);
    EXPECT_EQ(HX_rec_Payload(128, -1), 0u);
    std::uint32_t w[3] = {};
    HX_rec_GetWords(128, 2, 1, w);
    EXPECT_EQ(w[0], 0x41100000u);
    EXPECT_EQ(w[1], 0xC2640000u);
    float f[2] = {};
    HX_rec_GetReals(128, 2, 1, f);
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(f[1], -100.0f);
    EXPECT_EQ(HX_rec_GetReal(128, 2), -100.0f);
    std::int16_t code = 0;
    std::uint8_t b2 = 0, b1 = 0;
    HX_rec_GetCode(128, code, b2, b1);
    EXPECT_EQ(code, -3);
    EXPECT_EQ(b2, 0x12);
    EXPECT_EQ(b1, 0x34);
    // Halves and bytes of a word.
    const struct { int size, which; std::uint16_t part; } parts[] = {
        {2, 1, 0x5678}, {2, 2, 0x1234}, {2, 0, 0x1234}, {1, 1, 0x78}, {1, 2, 0x56}, {1, 3, 0x34}, {1, 4, 0x12}, {1, 5, 0},
        {1, 0, 0},
    };
    for (const auto& p : parts) EXPECT_EQ(HX_rec_GetPart(0x12345678u, p.size, p.which), p.part) << p.size << p.which;
    // References count from the first record, which reference 128 names.
    EXPECT_EQ(HX_rec_ToPosition(128), 128);
    EXPECT_EQ(HX_rec_ToPosition(132), 132);
    EXPECT_EQ(HX_rec_ToPosition(0), 0);
    RECWALK = {140, 150};
    EXPECT_EQ(HX_rec_ToPosition(128), 140);
    EXPECT_EQ(HX_rec_ToPosition(129), 141);
    // The element marker replaces payload word 0.
    RECWALK = {128, 150};
    EXPECT_EQ(HX_rec_MarkedElement(128), 0);
    HX_rec_MarkElement(128, 0x1234);
    EXPECT_EQ(HX_rec_Payload(128, 0), 0x7FFF1234u);
    EXPECT_EQ(HX_rec_MarkedElement(128), 0x1234);
    EXPECT_EQ(HX_rec_Payload(128, 1), 0x41100000u);
    HX_rec_MarkElement(0, 5);   // no record: nothing written
    EXPECT_EQ(HX_rec_GetWord(1), 0u);
}

TEST_F(RecordAccess, RecordsInsideTheBounds) {
    put(128, {0x01000004u, 0, 0, 0, 0x02000000u});
    put(290, {0x01000020u});   // runs past the buffer of 300 words
    RECWALK = {128, 295};
    EXPECT_TRUE(HX_rec_IsRecord(128));
    EXPECT_FALSE(HX_rec_IsRecord(127));
    EXPECT_FALSE(HX_rec_IsRecord(132));   // a length of 0
    EXPECT_FALSE(HX_rec_IsRecord(290));
    RECWALK = {128, 128};
    EXPECT_FALSE(HX_rec_IsRecord(128));   // at the end position
    RECWALK = {0, 150};
    EXPECT_FALSE(HX_rec_IsRecord(0));
}

TEST(HostWords, TruncationsSwapsBitsAndCodedRecords) {
    const struct { float f; std::int16_t v; } cuts[] = {
        {12.7f, 12}, {-12.7f, -12}, {40000.0f, 32767}, {-40000.0f, -32768}, {32767.0f, 32767}, {-32768.0f, -32768},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cuts) EXPECT_EQ(HX_real_Truncate(c.f), c.v) << c.f;
    EXPECT_EQ(HX_rec_Swap32(0x11223344u), 0x44332211u);
    EXPECT_EQ(HX_rec_Swap16(0x1122u), 0x22110000u);
    std::uint32_t w = 0xFFFFFFFFu;
    HX_rec_PutBits(0xABCDu, 4, 8, w, 12);   // bits 4..11 of the value (0xBC) into bits 12..19
    EXPECT_EQ(w, 0xFFFBCFFFu);
    w = 0;
    HX_rec_PutBits(0x12345678u, 0, 32, w, 0);
    EXPECT_EQ(w, 0x12345678u);
    HX_rec_PutBits(0, 30, 4, w, 0);   // beyond the word: nothing changes
    EXPECT_EQ(w, 0x12345678u);
    EXPECT_EQ(HX_exp_MakeCodeWord(-3, 0x12, 0x34), 0xFFFD1234u);

    ASSERT_EQ(HX_rec_AllocBuffer(140), 0);
    const std::uint32_t values[2] = {0xA1A2A3A4u, 0xB1B2B3B4u};
    std::int32_t pos = 0;
    std::int16_t st = -1;
    HX_exp_PutCodedRecord(HX_exp_MakeCodeWord(7, 0, 2), values, pos, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(pos, 128);
    EXPECT_EQ(RECBUF.next, 132);
    EXPECT_EQ(HX_rec_GetWord(128), 0x5F000004u);   // class 5, kind 15, length 4
    EXPECT_EQ(HX_rec_GetWord(129), 0x00070002u);
    EXPECT_EQ(HX_rec_GetWord(130), 0xA1A2A3A4u);
    EXPECT_EQ(HX_rec_GetWord(131), 0xB1B2B3B4u);
    // 132 + 6 + 2 passes the capacity of 140 words: nothing written.
    HX_exp_PutCodedRecord(HX_exp_MakeCodeWord(7, 0, 7), nullptr, pos, st);
    EXPECT_EQ(st, kHxBufferFull);
    EXPECT_EQ(RECBUF.next, 132);
    EXPECT_EQ(HX_rec_GetWord(132), 0u);
    HX_rec_FreeBuffer();
}

}  // namespace
