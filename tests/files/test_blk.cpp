// Reading drawing images into the store: the older layout widened, element
// references turned into numbers, stored reals validated.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>

#include "commands/edit/pack.h"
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
