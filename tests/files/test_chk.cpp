// The working image of the drawing-image check: loading, storing, access,
// and saving a checked file.
#include "files/chk.h"
#include "tests/files/fixture.h"
#include "tests/files/image_builder.h"

namespace {

class CheckImageTest : public DrawingFilesTest {};

ImageBuilder olderWithLargeCounts() {
    ImageBuilder b;
    b.put({ImageBuilder::pack(6, 1), 0, 0, 0, 0, ImageBuilder::bits(1.0f)});
    b.put({ImageBuilder::pack(3, 7), 0x00050004u, ImageBuilder::bits(2.5f)});
    b.compact(0, 0, 3001, 0, 0, 0, 1, 0, 0, 0, 0);
    b.compact(0, 0, 2, 1, 0, 5, 7, 0, 0, 0, 0);
    b.counts[0] = 13;
    b.counts[1] = 0x7fff;
    b.counts[2] = 0x7fff;   // a free head above 0x7fff is kept as stored
    b.counts[3] = 0xfffe;   // and so is the serial
    le::store<std::uint16_t>(b.header + 192, 10);
    return b;
}

TEST_F(CheckImageTest, AnOlderImageLoadsAndStoresByteForByte) {
    const auto bytes = olderWithLargeCounts().bytes();
    CheckContext ctx;
    std::int16_t status = -1;
    DWF_chk_LoadImage(ctx, bytes.data(), bytes.size(), status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(ctx.image.version, -101);
    EXPECT_EQ(ctx.image.heapTop, 10u);
    EXPECT_TRUE(ctx.image.largeCounts);
    EXPECT_EQ(ctx.image.entries, 2u);
    // Access in positions: element 2 at position 7; its record at 7 holds items 4, 5.
    EXPECT_EQ(DWF_chk_RefToNumber(ctx.image, 7), 2u);
    EXPECT_EQ(DWF_chk_EntryPosition(ctx.image, 2), 7u);
    EXPECT_EQ(DWF_chk_ReadItem(ctx.image, 7, 0), 4u);
    EXPECT_EQ(DWF_chk_ReadItem(ctx.image, 7, 1), 5u);
    EXPECT_EQ(DWF_chk_ReadReal(ctx.image, 7, 1), 2.5);
    EXPECT_EQ(DWF_chk_ReadItem(ctx.image, 7, 40), 0u) << "beyond the heap top reads 0";
    std::uint32_t e = 0, n = 0;
    ASSERT_TRUE(DWF_chk_ReadRecordHeader(ctx.image, 7, e, n));
    EXPECT_EQ(e, 7u);
    EXPECT_EQ(n, 3u);
    std::vector<std::uint8_t> out;
    DWF_chk_StoreImage(ctx, out);
    EXPECT_EQ(out, bytes);
}

TEST_F(CheckImageTest, AMarkerWithoutRIsNormalisedAndAFlaggedDrawingRefused) {
    ImageBuilder b;
    b.marker = true;
    b.put({ImageBuilder::pack(6, 1), 0, 0, 0, 0, 0});
    b.full(3001, 0, 0, 1, 0, 0, 0, 0, 0);
    b.counts[0] = 2;
    b.counts[1] = 7;
    b.counts[2] = 0xffffff05u;  // a negative free head keeps its low 16 bits
    auto bytes = b.bytes();
    bytes[2] = 'x';
    CheckContext ctx;
    std::int16_t status = -1;
    DWF_chk_LoadImage(ctx, bytes.data(), bytes.size(), status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(ctx.image.version, -100);
    EXPECT_TRUE(ctx.repaired);
    EXPECT_EQ(ctx.image.freeHead, 0xff05u);
    EXPECT_EQ(std::string(ctx.image.header.begin(), ctx.image.header.begin() + 4), "ver ");
    EXPECT_EQ(le::u32(ctx.image.header.data() + 4), 0x00030003u);
    bytes[176] |= 0x80;
    CheckContext refused;
    DWF_chk_LoadImage(refused, bytes.data(), bytes.size(), status);
    EXPECT_EQ(status, 2);
}

TEST_F(CheckImageTest, TruncatedAndChangedImagesGiveAStatus) {
    const auto sound = olderWithLargeCounts().bytes();
    std::uint32_t seed = 99;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 300; ++round) {
        auto bytes = sound;
        if (round % 3 == 0) bytes.resize(next() % bytes.size());
        for (int i = 0; i < round % 5 && !bytes.empty(); ++i) bytes[next() % bytes.size()] = static_cast<std::uint8_t>(next() >> 9);
        CheckContext ctx;
        std::int16_t status = -1;
        DWF_chk_LoadImage(ctx, bytes.data(), bytes.size(), status);
        EXPECT_TRUE(status == 0 || status == 1 || status == 2) << status;
        if (status != 0) continue;
        for (std::uint32_t p = 0; p < 12; ++p) {
            std::uint32_t e = 0, n = 0;
            DWF_chk_ReadRecordHeader(ctx.image, p, e, n);
            DWF_chk_ReadItem(ctx.image, p, next() % 64);
            DWF_chk_ReadReal(ctx.image, p, next() % 64);
        }
    }
}

TEST_F(CheckImageTest, ACheckedSaveReplacesTheFileOnlyAfterASoundCheck) {
    const fs::path file = tmp_.path() / "drawing";
    const auto bytes = olderWithLargeCounts().bytes();
    spit(file, bytes);
    CheckContext ctx;
    std::int16_t status = -1, reads = 0;
    DWF_chk_LoadForCheck(file.c_str(), ctx, status, reads);
    ASSERT_EQ(status, 0);
    DWF_chk_WriteItem(ctx.image, 7, 0, 9);
    DWF_chk_SaveChecked(file.c_str(), ctx, 30, status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(slurp(file), bytes) << "a failed check leaves the file";
    DWF_chk_SaveChecked(file.c_str(), ctx, 0, status);
    ASSERT_EQ(status, 0);
    const auto saved = slurp(file);
    ASSERT_EQ(saved.size(), bytes.size());
    EXPECT_EQ(saved[256 + 8 + 48 + 4 * 7], 9);
    std::size_t files = 0;
    for (const auto& f : fs::directory_iterator(tmp_.path())) files += f.is_regular_file();
    EXPECT_EQ(files, 1u) << "no temporary file is left";
}

TEST_F(CheckImageTest, AppendedMembersCountAndAFailedAppendLeavesNoLibrary) {
    const fs::path lib = tmp_.path() / "members.lib";
    std::uint8_t head[256];
    std::memset(head, ' ', sizeof head);
    const auto image = olderWithLargeCounts().bytes();
    ASSERT_EQ(DWF_chk_AppendMember(lib.c_str(), head, image.data(), image.size()), 0);
    ASSERT_EQ(DWF_chk_AppendMember(lib.c_str(), head, image.data(), image.size()), 0);
    const auto bytes = slurp(lib);
    EXPECT_EQ(le::u16(bytes.data()), 2);
    EXPECT_EQ(bytes.size(), 28 + 2 * (256 + image.size()));
    EXPECT_EQ(le::u32(bytes.data() + 28), image.size());
    EXPECT_EQ(DWF_chk_AppendMember((tmp_.path() / "none" / "x.lib").c_str(), head, image.data(), image.size()), -111);
}

}  // namespace
