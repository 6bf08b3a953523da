/*
 * Checks how RAS_row_Pack turns a row of pixels into the stored forms 0 (plain), 32 (byte runs)
 * and 101 (bit runs), and how it refuses what does not fit. Most tests go through pack(), which
 * supplies the buffer, while bitRow() builds 1-bit rows from run lengths. Exact packed bytes and
 * failure codes come first. The last test writes random packed rows to a store block and decodes
 * them with MS_pack_ReadBitRow followed by MS_pack_WriteBitRow. It depends on the store's block
 * table, so it resets that table around each encoding.
 */
#include "raster/row.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "store/blk.h"
#include "store/packrow.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// On success RAS_row_Pack has replaced cap, the room on entry, with the packed length, and the
// result is cut to it. On failure the whole buffer comes back, including the 8 guard bytes of 0xEE
// beyond the capacity.
Bytes pack(std::uint8_t encoding, const Bytes& row, std::int32_t capacity, std::int16_t& status) {
    Bytes out(static_cast<std::size_t>(capacity) + 8, 0xEE);
    std::int32_t cap = capacity;
    RAS_row_Pack(1, encoding, row.data(), static_cast<std::int32_t>(row.size()), out.data(), cap, status);
    if (status != 0) return out;  // all of it: nothing past the capacity may change
    out.resize(static_cast<std::size_t>(cap));
    return out;
}

// A 1-bit row of `bits` pixels from runs {count, set}.
Bytes bitRow(std::initializer_list<std::pair<int, bool>> runs) {
    Bytes row;
    int at = 0;
    for (auto [count, set] : runs)
        for (int i = 0; i < count; ++i, ++at) {
            // The first pixel goes to the high bit, so 15 clear pixels and 1 set give 0x00 0x01. A
            // total that is not a multiple of 8 leaves the low bits of the last byte clear.
            if (at % 8 == 0) row.push_back(0);
            if (set) row.back() = static_cast<std::uint8_t>(row.back() | 0x80 >> (at % 8));
        }
    return row;
}

TEST(RowPack, ByteRunRecords) {
    Bytes abbbc = {'A', 'B', 'B', 'B', 'C'};
    Bytes run8193(8193, 9);
    Bytes expected8193 = {};
    // A piece of 8192 bytes holds 65 runs of 126, which is 8190 bytes, and a run of 2. The one
    // byte left for the next piece becomes a literal.
    for (int i = 0; i < 65; ++i) expected8193.insert(expected8193.end(), {static_cast<std::uint8_t>(1 - 126), 9});
    expected8193.insert(expected8193.end(), {0xFF, 9, 0, 9});  // the last 2 of the piece, then the next piece
    struct Case {
        const char* what;
        Bytes row;
        Bytes records;  // after the 2-byte count
    };
    // The first byte of a record, read as signed, gives its kind. From 0 up, n means that n + 1
    // literal bytes follow; below 0, the next byte repeats 1 - n times, so -125 stands for 126
    // repeats and -47 for 48.
    const Case cases[] = {
        {"300 equal bytes: 126, 126 and 48 repeats", Bytes(300, 7),
         {static_cast<std::uint8_t>(-125), 7, static_cast<std::uint8_t>(-125), 7, static_cast<std::uint8_t>(-47), 7}},
        {"A B B B C: a literal A B, then B B C", abbbc, {1, 'A', 'B', 2, 'B', 'B', 'C'}},
        {"8193 equal bytes: no record spans the 8192-byte pieces", run8193, expected8193},
        {"two equal bytes start a literal", {5, 5}, {1, 5, 5}},
        {"one byte is a literal", {5}, {0, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting at 9 makes the check fail if the packer leaves the status unset.
        std::int16_t status = 9;
        const Bytes out = pack(32, c.row, 2 * static_cast<std::int32_t>(c.row.size()) + 4, status);
        ASSERT_EQ(status, 0);
        ASSERT_GE(out.size(), 2u);
        // The count is stored low byte first and covers the records without its own two bytes.
        EXPECT_EQ(out[0] | out[1] << 8, static_cast<int>(c.records.size()));
        EXPECT_EQ(Bytes(out.begin() + 2, out.end()), c.records);
    }
    Bytes literal200(200);
    for (int i = 0; i < 200; ++i) literal200[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    std::int16_t status = 0;
    const Bytes out = pack(32, literal200, 500, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(out[2], 125) << "literals are at most 126 bytes";
    // The first literal takes one header byte and 126 data bytes from out[2], so the second header
    // is 127 further on. It holds 200 - 126 - 1 = 73.
    EXPECT_EQ(out[2 + 127], 73);
}

TEST(RowPack, BitRuns) {
    struct Case {
        const char* what;
        Bytes row;
        Bytes packed;
    };
    // Bytes count pixels of alternating colour, clear first, and a 0 ends the row. 255 means 254
    // pixels with the same run going on, so 600 is 254 + 254 + 92, while a run of exactly 254
    // needs no continuation.
    const Case cases[] = {
        {"16 clear pixels", bitRow({{16, false}}), {16, 0}},
        {"16 set pixels begin with an empty clear run", bitRow({{16, true}}), {0, 16, 0}},
        {"600 set then 8 clear", bitRow({{600, true}, {8, false}}), {0, 255, 255, 92, 8, 0}},
        {"the last pixel alone differs", bitRow({{15, false}, {1, true}}), {15, 1, 0}},
        {"a run of exactly 254", bitRow({{254, false}, {2, true}}), {254, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.row.size() * 8 % 8, 0u);
        std::int16_t status = 9;
        EXPECT_EQ(pack(101, c.row, 64, status), c.packed);
        EXPECT_EQ(status, 0);
    }
}

TEST(RowPack, ShortCapacityChangesNothing) {
    const Bytes row = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* what;
        std::uint8_t encoding;
        Bytes row;
        std::int32_t capacity;
        std::int16_t status;
    };
    // The capacities fall just short or well short: the 8 distinct bytes need 2 + 1 + 8 = 11 as
    // byte runs, and the 608 pixels need 6 as bit runs. Byte runs report lack of room as -1, the
    // other forms as 1.
    const Case cases[] = {
        {"stored, one byte short", 0, row, 7, 1},
        {"byte runs, no room for the records", 32, row, 9, -1},
        {"byte runs, no room for the count", 32, row, 1, -1},
        {"bit runs, no room for the terminator", 101, bitRow({{600, true}, {8, false}}), 5, 1},
        {"an unknown encoding", 7, row, 100, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // RAS_row_Pack is called directly because pack() would hide cap, which a failure must
        // leave as it was.
        Bytes out(static_cast<std::size_t>(c.capacity) + 8, 0xEE);
        std::int32_t cap = c.capacity;
        std::int16_t status = 0;
        RAS_row_Pack(1, c.encoding, c.row.data(), static_cast<std::int32_t>(c.row.size()), out.data(), cap, status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(cap, c.capacity);
        for (std::size_t i = static_cast<std::size_t>(c.capacity); i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << i;
        // Only the plain form is held to an untouched buffer; the other encodings are checked just
        // beyond the capacity.
        if (c.encoding == 0) {
            EXPECT_EQ(out, Bytes(out.size(), 0xEE)) << "output untouched";
        }
    }
}

TEST(RowPack, ByteRunCountStaysWithin16Bits) {
    std::mt19937 rng(7);
    // Random bytes hardly compress, so the records exceed 70000 bytes. The capacity of 140000 is
    // ample, which leaves the 16-bit count as the reason for the failure.
    Bytes noise(70000);
    for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
    std::int16_t status = 0;
    pack(32, noise, 140000, status);
    EXPECT_EQ(status, -1) << "records of more than 65535 bytes cannot be stored";
}

// Rows packed here come back through the store's row readers unchanged.
TEST(RowPack, RandomRowsRoundTripThroughTheStoreReaders) {
    std::mt19937 rng(23);
    for (std::uint8_t encoding : {std::uint8_t{0}, std::uint8_t{32}, std::uint8_t{101}}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        MS_blk_ResetTable();
        // 37 bytes are 296 pixels, enough for a bit run to pass 254 and need a continuation byte.
        const std::int32_t rowBytes = 37, rows = 40;
        std::vector<Bytes> originals;
        Bytes image;
        for (int r = 0; r < rows; ++r) {
            Bytes row(static_cast<std::size_t>(rowBytes));
            // Mostly long runs with some noise, so that every record kind appears.
            std::uint8_t v = static_cast<std::uint8_t>(rng());
            for (auto& b : row) {
                // About one byte in five draws a new value: 0, 255 or a random byte, each a third
                // of the time. The rest repeat the previous byte.
                if (rng() % 5 == 0) v = static_cast<std::uint8_t>(rng() % 3 == 0 ? 0 : rng() % 2 ? 255 : rng());
                b = v;
            }
            originals.push_back(row);
            std::int16_t status = 0;
            const Bytes packed = pack(encoding, row, 3 * rowBytes * 8, status);
            ASSERT_EQ(status, 0);
            image.insert(image.end(), packed.begin(), packed.end());
        }
        const std::int16_t block = MS_blk_Allocate(static_cast<std::int32_t>(image.size()) + 1);
        ASSERT_GE(block, 0);
        ASSERT_EQ(MS_blk_WriteBytesLong(block, 0, image.data(), static_cast<std::int32_t>(image.size())), 0);
        std::int32_t pos = 0;
        // The packed rows have no index, so they must be read in order: each read moves pos on to
        // the start of the next row.
        for (int r = 0; r < rows; ++r) {
            Bytes fetched(static_cast<std::size_t>(rowBytes) * 16);
            std::int32_t len = 0;
            Status status = 9;
            MS_pack_ReadBitRow(2, encoding, block, 0, static_cast<std::int32_t>(image.size()) + 1, pos, 0, rowBytes,
                               fetched.data(), static_cast<std::int32_t>(fetched.size()), len, status);
            ASSERT_EQ(status, 0) << "row " << r;
            Bytes decoded(static_cast<std::size_t>(rowBytes), 0);
            std::int32_t out = rowBytes;
            MS_pack_WriteBitRow(1, encoding, fetched.data(), len, decoded.data(), out, status);
            ASSERT_EQ(status, 0) << "row " << r;
            // The decoded length is in pixels for bit runs (296) and in bytes for the other forms
            // (37).
            EXPECT_EQ(out, encoding == 101 ? rowBytes * 8 : rowBytes);
            EXPECT_EQ(decoded, originals[static_cast<std::size_t>(r)]) << "row " << r;
        }
        // Ending exactly at the image size shows that the reads consumed all the packed bytes and
        // no more.
        EXPECT_EQ(pos, static_cast<std::int32_t>(image.size()));
        MS_blk_ResetTable();
    }
}

}  // namespace
