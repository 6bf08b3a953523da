// Reading drawing images into the store: the older layout widened, element
// references turned into numbers, stored reals validated.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "files/pack.h"
#include "files/blk.h"
#include "store/model.h"
#include "tests/files/fixture.h"
#include "tests/files/image_builder.h"

namespace {

class BlockReading : public DrawingFilesTest {
protected:
    std::int16_t load(const std::vector<std::uint8_t>& bytes) {
        const fs::path p = tmp_.path() / "image";
        spit(p, bytes);
        const int fd = ::open(p.c_str(), O_RDONLY);
        std::uint16_t row = 0;
        const std::int16_t s = DWF_file_ReadDrawing(fd, kWorkModelNumber, 1, row, 0);
        ::close(fd);
        return s;
    }
    static const std::uint8_t* ent(int k) { return CURMODEL.dirBase + 32 * (k - 1); }
    static std::uint32_t data(int d) { return le::u32(CURMODEL.heapBase + 4 * (d - 1)); }
};

// An older image: a root, a line with a back-reference list, a free entry, a
// member list, a second free entry and a raster image; positions 1, 7, 13,
// 19, 25, 31; the heap top is kept in header word 192.
ImageBuilder olderImage() {
    ImageBuilder b;
    const float nan = std::nanf("");
    b.put({ImageBuilder::pack(6, 1), 7, 0, 0, 0x13, ImageBuilder::bits(2.0f)});                 // 1: root
    b.put({ImageBuilder::pack(5, 7), 0x7fc00000u, 0x7f800000u, ImageBuilder::bits(2e20f), ImageBuilder::bits(1.5f)});  // 7
    b.put({ImageBuilder::pack(3, 7), ImageBuilder::pack(2, 19), ImageBuilder::pack(1, 0x0101)});  // 12: back list, count 2
    b.put({0});                                                                                   // 15: unused dword
    b.put({ImageBuilder::pack(3, 19), ImageBuilder::pack(2, 7), ImageBuilder::pack(13, 0)});      // 16: member list
    b.put({ImageBuilder::pack(13, 31), 0, 0, 0, 0, ImageBuilder::bits(8.0f), ImageBuilder::bits(4.0f),
           ImageBuilder::bits(-3e30f), ImageBuilder::bits(nan), 0, 0, 77, 78});                    // 19: raster
    b.compact(0, 0, 3001, 0, 0, 9, 1, 0, 0, 0, 0);
    b.compact(0, 0, 1, 1, 0, 5, 7, 12, 0, 0, 19);
    b.compact(0, 0, 25, 0, 0, 0, 0, 0, 0, 0, 0);    // free, next free at position 25
    b.compact(0, 0, 3015, 1, 0, 6, 16, 0, 0, 7, 0);
    b.compact(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);     // free, end of chain
    b.compact(0, 0, 2005, 1, 0, 8, 19, 0, 0, 19, 0);
    b.counts[0] = 37;
    b.counts[1] = 0x7fff;
    b.counts[2] = 13;
    b.counts[3] = 9;
    le::store<std::uint16_t>(b.header + 192, 32);
    return b;
}

TEST_F(BlockReading, AnOlderImageIsWidenedAndItsPositionsBecomeNumbers) {
    ASSERT_EQ(load(olderImage().bytes()), 0);
    EXPECT_EQ(CURMODEL.header.elementLimit, 7);
    EXPECT_EQ(CURMODEL.header.heapTop, 32u) << "heap top taken from header word 192";
    EXPECT_EQ(CURMODEL.header.nextFree, 3);
    // Root: record offset from word 14, the rest as the widening says.
    EXPECT_EQ(le::u16(ent(1) + 2), 3001);
    EXPECT_EQ(le::u32(ent(1) + 12), 1u);
    // The line: owner, serial from word 12, record, back list kept as a data
    // position, next on the chain converted.
    EXPECT_EQ(le::u16(ent(2) + 8), 1);
    EXPECT_EQ(le::u16(ent(2) + 10), 5);
    EXPECT_EQ(le::u32(ent(2) + 12), 7u);
    EXPECT_EQ(le::u32(ent(2) + 16), 0u);
    EXPECT_EQ(le::u16(ent(2) + 22), 4);
    EXPECT_EQ(le::u32(ent(2) + 24), 12u);
    // Free entries: next-free word converted, zero stays zero.
    EXPECT_EQ(le::u32(ent(3) + 12), 0u);
    EXPECT_EQ(le::u16(ent(3) + 2), 5);
    EXPECT_EQ(le::u16(ent(5) + 2), 0);
    EXPECT_EQ(le::u16(ent(4) + 20), 2);
    // Record headers carry numbers; the root converts payload 0-2 only.
    const std::pair<int, std::uint32_t> words[] = {
        {1, 0x00010006}, {2, 2}, {5, 0x13}, {7, 0x00020005}, {12, 0x00020003},
        {13, 0x00040002}, {14, 0x01010001},  // count kept, listed halves converted, spare half as stored
        {16, 0x00040003}, {17, 0x00020002}, {18, 3}, {19, 0x0006000d}, {30, 77}, {31, 78}};
    for (const auto& [d, v] : words) EXPECT_EQ(data(d), v) << "data dword " << d;
}

TEST_F(BlockReading, StoredRealsAreValidatedAndOldRasterSizesRescaled) {
    ASSERT_EQ(load(olderImage().bytes()), 0);
    // NaN and infinity load as 0, 2e20 as 1e15 (0x58635fa9); 1.5 unchanged.
    EXPECT_EQ(data(8), 0u);
    EXPECT_EQ(data(9), 0u);
    EXPECT_EQ(data(10), 0x58635fa9u);
    EXPECT_EQ(data(11), ImageBuilder::bits(1.5f));
    // Raster of a revision-1 file: payload 4 and 5 divided by the scale 2.
    EXPECT_EQ(data(24), ImageBuilder::bits(4.0f));
    EXPECT_EQ(data(25), ImageBuilder::bits(2.0f));
    EXPECT_EQ(data(26), 0xd8635fa9u);
    EXPECT_EQ(data(27), 0u);
}

TEST_F(BlockReading, ACurrentImageKeepsItsNumbersAndTheRootBecomes3001) {
    ImageBuilder b;
    b.marker = true;
    b.put({ImageBuilder::pack(6, 1), 2, 0, 0, 0, ImageBuilder::bits(1.0f)});
    b.put({ImageBuilder::pack(3, 2), ImageBuilder::bits(-1e16f), ImageBuilder::bits(8.0f)});
    b.put({ImageBuilder::pack(13, 3), 0, 0, 0, 0, ImageBuilder::bits(8.0f), ImageBuilder::bits(4.0f), 0, 0, 0, 0, 0, 0});
    b.full(2, 0, 1, 1, 0, 0, 0, 0, 0);   // element 1 stored as a line
    b.full(1, 1, 2, 7, 0, 0, 3, 0, 0);
    b.full(2005, 1, 3, 10, 0, 2, 0, 0, 0);
    b.counts[0] = 4;
    b.counts[1] = 23;
    b.counts[3] = 4;
    ASSERT_EQ(load(b.bytes()), 0);
    EXPECT_EQ(CURMODEL.header.elementLimit, 4);
    EXPECT_EQ(le::u16(ent(1) + 2), 3001);
    EXPECT_EQ(le::u16(ent(2) + 22), 3) << "numbers are not converted";
    EXPECT_EQ(data(8), 0xd8635fa9u);
    EXPECT_EQ(data(15), ImageBuilder::bits(8.0f)) << "a revision-3 raster keeps its sizes";
}

TEST_F(BlockReading, AnOlderImageWithOnlyTheRootHasLimitTwo) {
    ImageBuilder b;
    b.put({ImageBuilder::pack(6, 1), 0, 0, 0, 0, ImageBuilder::bits(1.0f)});
    b.compact(0, 0, 3001, 0, 0, 0, 1, 0, 0, 0, 0);
    b.counts[0] = 7;
    b.counts[1] = 7;
    ASSERT_EQ(load(b.bytes()), 0);
    EXPECT_EQ(CURMODEL.header.elementLimit, 2);
    EXPECT_EQ(CURMODEL.header.nextFree, 0);
}

// Damaged older images: each is refused or loaded, never read past its areas.
TEST_F(BlockReading, DamagedOlderImagesStayInsideTheirAreas) {
    const std::vector<std::uint8_t> sound = olderImage().bytes();
    std::uint32_t seed = 17;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 200; ++round) {
        std::vector<std::uint8_t> bytes = sound;
        if (round % 4 == 0) bytes.resize(next() % bytes.size());
        for (int i = 0; i < 1 + round % 6; ++i) bytes[256 + next() % (bytes.size() > 256 ? bytes.size() - 256 : 1) % bytes.size()] = static_cast<std::uint8_t>(next() >> 8);
        const std::int16_t s = load(bytes);
        EXPECT_TRUE(s == 0 || s == 10 || s == 12 || s == -1 || s == 60) << "round " << round << " status " << s;
        if (s != 0) continue;
        // What loaded goes through the store's check and compaction too.
        MS_model_SetRole(kWorkModelNumber, 1, 0);
        const std::int16_t check = EDT_pack_CheckModel();
        if (check == 0 || check == 20) EDT_pack_CompactModel(1);
    }
}

}  // namespace

// Widening a directory whose held area ends part-way into an entry: the
// dwords past the widened entries, up to the end of that area, are cleared
// (they held compact entries, which read as entries of the model otherwise).
TEST_F(BlockReading, TheSpacePastWidenedEntriesIsCleared) {
    ASSERT_NE(CURMODEL.dirBase, nullptr);
    ASSERT_GE(CURMODEL.dirSize, 19);
    std::memset(CURMODEL.dirBase, 0xab, 4u * 19u);
    for (int k = 0; k < 2; ++k) {
        std::uint8_t* c = CURMODEL.dirBase + 24 * k;
        std::memset(c, 0, 24);
        le::store<std::uint16_t>(c + 2, 2);   // a line, stored whole
        le::store<std::uint16_t>(c + 14, 1);
    }
    CURMODEL.dirSize = 19;   // two widened entries (16 dwords) and 3 dwords more
    DWF_file_ConvertDirectory(100, 0);
    EXPECT_EQ(CURMODEL.header.elementLimit, 3);
    for (int b = 64; b < 76; ++b) EXPECT_EQ(CURMODEL.dirBase[b], 0) << "directory byte " << b;
}

namespace {

// The store's areas pointed at a hand-laid directory and data area for the
// length of a test, then given back.
class RecordAreas : public ::testing::Test {
protected:
    void SetUp() override { saved_ = CURMODEL; }
    void TearDown() override { CURMODEL = saved_; }
    // Element 2 of the type and subtype owns one record at data dword 1 of
    // `payload` dwords, each the pattern; a guard dword follows it.
    void lay(std::uint16_t type, int subtype, std::uint32_t payload, std::uint32_t pattern) {
        dir_.assign(3 * 32, 0);
        le::store<std::uint16_t>(dir_.data() + 32 + 2, type);
        dir_[32 + 1] = static_cast<std::uint8_t>(subtype);
        data_.assign(4 * (payload + 2), 0);
        le::store<std::uint32_t>(data_.data(), (2u << 16) | (payload + 1));
        for (std::uint32_t i = 0; i <= payload; ++i) le::store<std::uint32_t>(data_.data() + 4 * (i + 1), pattern);
        CURMODEL.dirBase = dir_.data();
        CURMODEL.dirSize = static_cast<std::int32_t>(dir_.size() / 4);
        CURMODEL.heapBase = data_.data();
        CURMODEL.heapSize = static_cast<std::int32_t>(data_.size() / 4);
        CURMODEL.header.heapTop = payload + 3;
        CURMODEL.header.elementLimit = 3;
        CURMODEL.header.fileVersion2 = 3;
    }
    std::uint32_t payloadDword(std::uint32_t i) const { return le::u32(data_.data() + 4 * (i + 1)); }
    CurrentModel saved_;
    std::vector<std::uint8_t> dir_, data_;
};

// Every payload dword holds 0x7ff80000, no number whether read as a 32-bit
// real or as either half of a 64-bit one: the real ranges of each type load as
// 0, the integer ranges and what is left alone keep the pattern, and the guard
// dword after the record is never touched.
TEST_F(RecordAreas, EachTypeValidatesExactlyItsRealRanges) {
    struct Case {
        const char* what;
        std::uint16_t type;
        int subtype;
        int width;                     // 0: 32-bit reals, 1: 64-bit reals
        std::uint32_t payload;
        std::vector<std::uint32_t> reals;  // the payload dwords that are reals
    };
    const Case cases[] = {
        {"the root: its scale", 3001, 0, 0, 6, {4}},
        {"a line: all reals", 2, 0, 0, 5, {0, 1, 2, 3, 4}},
        {"a point, 64-bit", 1, 0, 1, 4, {0, 1, 2, 3}},
        {"a curve of subtype 3: all reals", 15, 3, 0, 5, {0, 1, 2, 3, 4}},
        {"a curve of subtype 2: the last dword an integer", 15, 2, 0, 5, {0, 1, 2, 3}},
        {"a curve of subtype 5: nothing", 15, 5, 0, 5, {}},
        {"a composite: the last dword an integer", 2001, 0, 0, 4, {0, 1, 2}},
        {"an instance of subtype 6: all reals", 2002, 6, 0, 4, {0, 1, 2, 3}},
        {"an instance of subtype 4: the last an integer", 2002, 4, 0, 4, {0, 1, 2}},
        {"an instance of subtype 8: nothing", 2002, 8, 0, 4, {}},
        {"a raster image: ten reals, two integers", 2005, 0, 0, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"a grid: two integers, 2 reals, two integers, reals", 2004, 0, 0, 9, {2, 3, 6, 7, 8}},
        {"a grid, 64-bit", 2004, 0, 1, 12, {2, 3, 4, 5, 8, 9, 10, 11}},
        {"a note: real, integer, 3 reals, integer, 3 reals, text", 1000, 0, 0, 12, {0, 2, 3, 4, 6, 7, 8}},
        {"a note, 64-bit", 1000, 0, 1, 20, {0, 1, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}},
        {"a size table: a real and a use count each", 3120, 0, 0, 6, {0, 2, 4}},
        {"a size table, 64-bit", 3120, 0, 1, 6, {0, 1, 3, 4}},
        {"an integer record", 3003, 0, 0, 4, {}},
        {"the view list", 3002, 0, 0, 4, {}},
        {"a text record", 3008, 0, 0, 4, {}},
        {"a type of no rule", 4321, 0, 0, 4, {}},
    };
    constexpr std::uint32_t kPattern = 0x7ff80000u;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lay(c.type, c.subtype, c.payload, kPattern);
        DWF_file_ConvertMainRecord(c.width, c.payload + 1, 1);
        for (std::uint32_t i = 0; i < c.payload; ++i) {
            const bool real = std::find(c.reals.begin(), c.reals.end(), i) != c.reals.end();
            EXPECT_EQ(payloadDword(i), real ? 0u : kPattern) << "payload dword " << i;
        }
        EXPECT_EQ(payloadDword(c.payload), kPattern) << "the guard after the record";
    }
}

// A secondary record's sub-records: 5001 reals, 5002 integers, 5006 of class
// 2 64-bit reals after its class word, 5006 of class 1 left, and a kind of no
// rule ends the walk.
TEST_F(RecordAreas, SecondaryRecordsValidateTheRealsOfTheirSubRecords) {
    constexpr std::uint32_t kPattern = 0x7ff80000u;
    lay(2, 0, 15, kPattern);
    auto put = [&](std::uint32_t i, std::uint32_t v) { le::store<std::uint32_t>(data_.data() + 4 * (i + 1), v); };
    put(0, (5001u << 16) | 3);
    put(3, (5002u << 16) | 2);
    put(5, (5006u << 16) | 5);
    put(6, 2);
    put(10, (5006u << 16) | 3);
    put(11, 1);
    put(13, (7777u << 16) | 2);
    DWF_file_ConvertSecondaryRecord(0, 16, 1);
    const std::uint32_t reals[] = {1, 2, 7, 8};
    for (std::uint32_t i : {1u, 2u, 4u, 7u, 8u, 9u, 12u, 14u, 15u}) {
        const bool real = std::find(std::begin(reals), std::end(reals), i) != std::end(reals);
        EXPECT_EQ(payloadDword(i), real ? 0u : kPattern) << "payload dword " << i;
    }
    EXPECT_EQ(payloadDword(6), 2u);
    EXPECT_EQ(payloadDword(11), 1u);
}

}  // namespace
