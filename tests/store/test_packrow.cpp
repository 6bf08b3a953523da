/*
 * Exercises three layers of row handling: expanding an encoded row into a buffer, fetching a still
 * encoded row out of a storage block, and the bare PackBits decoder. Small helpers preset the
 * outputs with impossible values and hand everything back in one struct, so a test can tell a
 * written result from an untouched one. The fetching tests share the global block table, which
 * their fixture resets before and after each test. Most cases sit right at a limit: a capacity,
 * the end of the input or the end of the block.
 */
#include "store/packrow.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/blk.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes lastBitSet(std::size_t n) {
    Bytes b(n, 0);
    b.back() = 0x01;
    return b;
}

struct Decode {
    Status status;
    std::int32_t len;
    Bytes out;
};

// The length argument works both ways: it carries the capacity in and the decoded length out. The
// status starts at 9 so that a call which fails to set it is noticed. The guard byte is checked
// here for every caller and then cut off, so out has exactly capacity bytes when tests compare it.
Decode decode(std::int16_t encoding, const Bytes& src, std::int32_t capacity, std::int16_t mode = 1) {
    Decode d{9, capacity, Bytes(static_cast<std::size_t>(capacity) + 4, 0)};
    d.out[static_cast<std::size_t>(capacity)] = 0xEE;  // a guard byte past the capacity
    MS_pack_WriteBitRow(mode, encoding, src.data(), static_cast<std::int32_t>(src.size()), d.out.data(), d.len, d.status);
    EXPECT_EQ(d.out[static_cast<std::size_t>(capacity)], 0xEE) << "written past the capacity";
    d.out.resize(static_cast<std::size_t>(capacity));
    return d;
}

// Runs alternate between clear and set pixels, starting with clear, so a row that begins set needs
// a leading 0. A 255 adds 254 pixels and lets the next byte continue the same run: {255, 1} is 254
// + 1 = 255 clear pixels, and {0, 255, 2} is 254 + 2 = 256 set ones. The length reported for this
// encoding is in pixels, not bytes.
TEST(PackRowDecode, BitRunsPaintFromTheTopBit) {
    struct Case {
        const char* what;
        Bytes src;
        std::int32_t capacity;
        Bytes out;
        std::int32_t len;
    };
    const Case cases[] = {
        {"0, 8: one byte of set pixels", {0, 8}, 2, {0xFF, 0x00}, 8},
        {"3, 5: three clear, five set", {3, 5}, 1, {0x1F}, 8},
        {"255, 1: one clear run of 255 pixels", {255, 1}, 32, Bytes(32, 0), 255},
        {"255, 1, 1: then one set pixel", {255, 1, 1}, 32, lastBitSet(32), 256},
        {"a single 255 counts 254 pixels", {255}, 32, Bytes(32, 0), 254},
        {"0, 255, 2: a set run of 256", {0, 255, 2}, 32, Bytes(32, 0xFF), 256},
        {"no runs still counts one pixel", {}, 1, {0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Decode d = decode(kRowBitRuns, c.src, c.capacity);
        EXPECT_EQ(d.status, 0);
        EXPECT_EQ(d.len, c.len);
        EXPECT_EQ(d.out, c.out);
    }
}

// Status 1 means the request itself is refused (mode, encoding, or a stored row that does not
// fit); -1 means a run overruns the output or the input. A control of -9 asks for 10 copies, one
// more than the capacity of 9, and a control of 5 asks for 6 literals where only 2 follow.
TEST(PackRowDecode, OutsideDataIsRefused) {
    struct Case {
        const char* what;
        std::int16_t mode, encoding;
        Bytes src;
        std::int32_t capacity;
        Status status;
    };
    const Case cases[] = {
        {"stored row longer than the capacity", 1, kRowStored, {1, 2, 3}, 2, 1},
        {"bit runs past the capacity", 1, kRowBitRuns, {0, 200}, 8, -1},
        {"byte runs past the capacity", 1, kRowByteRuns, {static_cast<std::uint8_t>(-9), 7}, 9, -1},
        {"a literal cut short", 1, kRowByteRuns, {5, 1, 2}, 64, -1},
        {"a repeat without its byte", 1, kRowByteRuns, {0xF0}, 64, -1},
        {"another mode", 2, kRowStored, {1}, 4, 1},
        {"an unknown encoding", 1, 5, {1}, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Decode d = decode(c.encoding, c.src, c.capacity, c.mode);
        EXPECT_EQ(d.status, c.status);
        // Stored rows are refused before any copying. For the run encodings the output is not
        // compared, since earlier runs may already have been written.
        if (c.encoding == kRowStored) {
            EXPECT_EQ(d.out, Bytes(static_cast<std::size_t>(c.capacity), 0)) << "untouched";
        }
    }
}

// A control n from 0 to 127 is followed by n + 1 literal bytes; a negative one repeats the next
// byte 1 - n times. So 2 takes three literals and 0xFE, which is -2, gives three copies.
TEST(PackRowDecode, ByteRuns) {
    // Control 128 repeats its byte 129 times, as every negative control does.
    Decode d = decode(kRowByteRuns, {2, 'a', 'b', 'c', 0xFE, 'x', 0x80, 'y'}, 200);
    ASSERT_EQ(d.status, 0);
    ASSERT_EQ(d.len, 3 + 3 + 129);
    EXPECT_EQ(Bytes(d.out.begin(), d.out.begin() + 6), (Bytes{'a', 'b', 'c', 'x', 'x', 'x'}));
    EXPECT_EQ(Bytes(d.out.begin() + 6, d.out.begin() + 135), Bytes(129, 'y'));
}

class PackRowReadTest : public ::testing::Test {
protected:
    void SetUp() override { MS_blk_ResetTable(); }
    void TearDown() override { MS_blk_ResetTable(); }
    std::int16_t block(const Bytes& data, std::int32_t extra = 0) {
        const std::int16_t b = MS_blk_Allocate(static_cast<std::int32_t>(data.size()) + extra);
        EXPECT_EQ(MS_blk_WriteBytesLong(b, 0, data.data(), static_cast<std::int32_t>(data.size())), 0);
        return b;
    }
    struct Read {
        Status status;
        std::int32_t pos, len;
        Bytes buf;
    };
    Read read(std::int16_t slot, std::int16_t encoding, std::int32_t base, std::int32_t end, std::int32_t pos,
              std::int32_t k, std::int32_t rowlen, std::int32_t bufSize, std::int16_t mode = 2) {
        // The values 9 and -7 are ones no successful read returns, so a refused call can be shown
        // to have left len alone.
        Read r{9, pos, -7, Bytes(static_cast<std::size_t>(bufSize), 0)};
        MS_pack_ReadBitRow(mode, encoding, slot, base, end, r.pos, k, rowlen, r.buf.data(), bufSize, r.len, r.status);
        return r;
    }
};

// Positions are relative to base, not to the block. Each byte-run row starts with a two-byte
// count, low byte first, so the rows take 4, 3 and 5 bytes. Reading row 0 leaves pos at 4;
// skipping two rows from 0 and reading the third leaves it at 4 + 3 + 5 = 12.
TEST_F(PackRowReadTest, RowsAreFoundInTurn) {
    // A colour map stand-in of 4 bytes, then three byte-run rows.
    const Bytes data = {9, 9, 9, 9, 2, 0, 0, 'a', 1, 0, 'b', 3, 0, 1, 'c', 'd'};
    const std::int16_t b = block(data);
    Read r = read(b, kRowByteRuns, 4, 0, 0, 0, 8, 16);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.len, 2);
    EXPECT_EQ(r.pos, 4);
    EXPECT_EQ(r.buf[1], 'a');
    r = read(b, kRowByteRuns, 4, 0, 0, 2, 8, 16);  // k rows further on
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.len, 3);
    EXPECT_EQ(r.pos, 12);
    EXPECT_EQ(r.buf[2], 'd');

    const Bytes stored = {1, 2, 3, 4, 5, 6};
    r = read(block(stored), kRowStored, 0, 0, 0, 1, 3, 3);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.len, 3);
    EXPECT_EQ(r.pos, 6);
    EXPECT_EQ(r.buf, (Bytes{4, 5, 6}));

    // Bit runs: the leading 0 is no terminator; pieces of rowlen + 1 bytes.
    const Bytes bits = {0, 5, 3, 0, 8, 0, 7, 7, 7, 7, 7, 7, 7, 0};
    const std::int16_t bb = block(bits);
    // The row is {0, 5, 3} and its terminator is the 0 at offset 3. The terminator is left out of
    // the length, but pos moves past it to 4.
    r = read(bb, kRowBitRuns, 0, 0, 0, 0, 1, 32);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.len, 3);
    EXPECT_EQ(r.pos, 4);
    // Starting at 4, the skipped row is {8, 0}. The wanted one runs from offset 6 to its
    // terminator at 13, so it spans several two-byte pieces.
    r = read(bb, kRowBitRuns, 0, 0, 4, 1, 1, 32);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.len, 7);
    EXPECT_EQ(r.pos, 14);
}

// The counts come from stored data, so they are checked against the buffer, the image end and the
// block before use. An end of 0 sets no image limit and leaves the block's own size as the bound.
// With end 5, a count of 4 after its two count bytes would reach offset 6 and is refused.
TEST_F(PackRowReadTest, LengthsFromTheBlockAreChecked) {
    struct Case {
        const char* what;
        Bytes data;
        std::int16_t encoding;
        std::int32_t end, rowlen, bufSize;
    };
    const Case cases[] = {
        {"a stored count larger than the buffer", {200, 0, 1, 2, 3}, kRowByteRuns, 0, 8, 16},
        {"a count past the image data", {4, 0, 1, 2, 3, 4}, kRowByteRuns, 5, 8, 16},
        {"a count past the block", {9, 0, 1, 2}, kRowByteRuns, 0, 8, 16},
        {"a stored row past the block", {1, 2, 3}, kRowStored, 0, 4, 4},
        {"a stored row longer than the buffer", {1, 2, 3, 4}, kRowStored, 0, 4, 3},
        {"no terminator in the data", {5, 5, 5, 5, 5, 5}, kRowBitRuns, 0, 2, 64},
        {"the terminator lies past the image data", {5, 5, 5, 0}, kRowBitRuns, 3, 2, 64},
        {"no terminator within the buffer", {5, 5, 5, 5, 5, 0}, kRowBitRuns, 0, 2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int16_t b = block(c.data);
        const Read r = read(b, c.encoding, 0, c.end, 0, 0, c.rowlen, c.bufSize);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.pos, 0) << "position unchanged";
        EXPECT_EQ(r.len, -7) << "length unchanged";
        MS_blk_Free(b);
    }
    EXPECT_EQ(read(block({1, 2}), kRowStored, 0, 0, 0, 0, 1, 1, 1).status, 1) << "mode 1 does not read";
    EXPECT_EQ(read(-1, kRowStored, 0, 0, 0, 0, 1, 1).status, 1) << "no block";
}

}  // namespace

namespace {

// As with the row decoder, len brings the capacity in, but here a failure leaves it unchanged. A
// run that does not fit is refused as a whole: 0xFE needs three bytes and fails on a capacity of
// two.
TEST(PackBitsDecode, CapacityIsCheckedBeforeEachRun) {
    struct Case {
        const char* what;
        Bytes src;
        std::int32_t capacity;
        int result;
        Bytes out;
    };
    const Case cases[] = {
        {"a repeat of three", {0xFE, 0x41}, 3, 0, {0x41, 0x41, 0x41}},
        {"a repeat of three into two", {0xFE, 0x41}, 2, -1, {}},
        {"four literals into three", {0x03, 1, 2, 3, 4}, 3, -1, {}},
        {"literals then a repeat", {0x01, 7, 8, 0xFF, 9}, 4, 0, {7, 8, 9, 9}},
        {"a literal run cut by the input", {0x02, 'a'}, 16, -1, {}},
        {"no input", {}, 4, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes dst(static_cast<std::size_t>(c.capacity) + 4, 0xEE);
        std::int32_t len = c.capacity;
        EXPECT_EQ(MS_pack_DecodePackBits(c.src.data(), static_cast<std::int32_t>(c.src.size()), dst.data(), len),
                  c.result);
        // All four bytes past the capacity are compared, on success as well as on failure.
        for (std::size_t i = static_cast<std::size_t>(c.capacity); i < dst.size(); ++i) EXPECT_EQ(dst[i], 0xEE);
        if (c.result == 0) {
            EXPECT_EQ(len, static_cast<std::int32_t>(c.out.size()));
            EXPECT_EQ(Bytes(dst.begin(), dst.begin() + len), c.out);
        } else {
            EXPECT_EQ(len, c.capacity);
        }
    }
}

}  // namespace
