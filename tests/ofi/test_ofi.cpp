// The record layer and the output route: both header forms and the end
// record as bytes, blocks of 4000 bytes on block volumes, failures that stop
// every later write, and the plain route's temporary file.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "ofi/info.h"
#include "tests/ofi/fixture.h"

using OfiRouteTest = OfiTest;

TEST_F(OfiRouteTest, HeaderFormsAndEndRecord) {
    // Notice form: no plot program on the search path; MDINF as it is; host cut at 15.
    env.set("KV410C03_HOST", "ABCDEFGHIJKLMNOPQRS");
    for (int i = 0; i < 32; ++i) KV_u02_Blocks().MDINF.bytes[i] = static_cast<std::uint8_t>(i + 1);
    const std::string a = path("a.ofi");
    ASSERT_EQ(OFI_ofi_InitialOfiFile(a.c_str()), 0);
    ASSERT_EQ(OFI_ofi_WriteEndCode(), 0);
    ASSERT_EQ(OFI_ofi_CloseOfiFile(), 0);
    Bytes want = images("header_notice");
    const Bytes end = images("end");
    want.insert(want.end(), end.begin(), end.end());
    EXPECT_EQ(readFile(a), want);

    // Named form: the plot program is found and the current plotter's row names a format.
    { std::ofstream(path("kviplt.exe")) << "x"; }
    KV_u02_Blocks().PLDT.word[3] = 2;
    std::memcpy(KV_u02_Blocks().VODTBL.rows[1] + 101, "ABCD", 5);
    const std::string b = path("b.ofi");
    ASSERT_EQ(OFI_ofi_InitialOfiFile(b.c_str()), 0);
    ASSERT_EQ(OFI_ofi_CloseOfiFile(), 0);
    EXPECT_EQ(readFile(b), images("header_named"));
    // An empty format name in the row gives the notice form again.
    KV_u02_Blocks().VODTBL.rows[1][101] = 0;
    ASSERT_EQ(OFI_ofi_InitialOfiFile(b.c_str()), 0);
    ASSERT_EQ(OFI_ofi_CloseOfiFile(), 0);
    EXPECT_EQ(readFile(b).size(), 90u);
}

TEST_F(OfiRouteTest, BlockRouteWritesWholeBlocksAndTheRestOnClose) {
    const std::string blocks = path("blk");
    std::filesystem::create_directory(blocks);
    env.set("KV410F02_BLOCKDIR", blocks.c_str());
    const std::string f = blocks + "/p.ofi";
    ASSERT_EQ(OFI_ofi_InitialOfiFile(f.c_str()), 0);
    EXPECT_TRUE(KV_f02_Blocks().empty());   // the 90-byte header waits in the buffer
    // Bytes that complete a block write it at once and leave the buffer empty.
    const Bytes fill(4000 - 90, 0x11);
    ASSERT_EQ(OFI_ofi_WriteOfiData(fill.data(), static_cast<int>(fill.size())), 0);
    EXPECT_EQ(KV_f02_Blocks(), (std::vector<int>{4000}));
    // 9000 bytes into an empty buffer: two blocks, 1000 bytes kept for the close.
    const Bytes more(9000, 0x22);
    ASSERT_EQ(OFI_ofi_WriteOfiData(more.data(), static_cast<int>(more.size())), 0);
    EXPECT_EQ(KV_f02_Blocks(), (std::vector<int>{4000, 4000, 4000}));
    ASSERT_EQ(OFI_ofi_CloseOfiFile(), 0);
    EXPECT_EQ(KV_f02_Blocks(), (std::vector<int>{4000, 4000, 4000, 1000}));
    const Bytes all = readFile(f);
    ASSERT_EQ(all.size(), 90u + 3910u + 9000u);
    EXPECT_EQ(all[89], ' ');
    EXPECT_EQ(all[90], 0x11);
    EXPECT_EQ(all[3999], 0x11);
    EXPECT_EQ(all[4000], 0x22);
    EXPECT_EQ(all.back(), 0x22);
}

TEST_F(OfiRouteTest, AFailedBlockWriteDeletesTheFileAndStopsEveryWriter) {
    const std::string blocks = path("blk");
    std::filesystem::create_directory(blocks);
    env.set("KV410F02_BLOCKDIR", blocks.c_str());
    const std::string f = blocks + "/p.ofi";
    ASSERT_EQ(OFI_ofi_InitialOfiFile(f.c_str()), 0);
    KV_f02_FailWrite(1, 28);
    const Bytes big(5000, 0x33);
    EXPECT_EQ(OFI_ofi_WriteOfiData(big.data(), static_cast<int>(big.size())), 1);
    EXPECT_EQ(error(), 28);
    EXPECT_FALSE(exists(f));
    // After the failure nothing is written, whatever is asked.
    const double pts[4] = {1, 2, 3, 4};
    EXPECT_EQ(OFI_ofi_WriteEndCode(), 1);
    EXPECT_EQ(OFI_ofi_DrawLine(2, pts), 1);
    EXPECT_EQ(OFI_ofi_WritePenSpeed(0, nullptr), 1);
    EXPECT_EQ(OFI_ofi_WriteOfiData(big.data(), 10), 1);
    EXPECT_TRUE(KV_f02_Blocks().empty());
    EXPECT_EQ(error(), 28);
    EXPECT_FALSE(exists(f));
}

TEST_F(OfiRouteTest, PlainRouteWritesBesideTheNameUntilTheClose) {
    const std::string f = path("p.ofi");
    { std::ofstream(f) << "older"; }
    ASSERT_EQ(OFI_ofi_InitialOfiFile(f.c_str()), 0);
    ASSERT_EQ(OFI_ofi_WriteEndCode(), 0);
    // Until the close the older file stands under the name; the new one is a temporary.
    EXPECT_EQ(readFile(f), (Bytes{'o', 'l', 'd', 'e', 'r'}));
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.is_regular_file();
    EXPECT_EQ(entries, 2);
    ASSERT_EQ(OFI_ofi_CloseOfiFile(), 0);
    EXPECT_EQ(readFile(f).size(), 94u);
    entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1);

    // A failure before the close leaves the older file and no temporary.
    ASSERT_EQ(OFI_ofi_InitialOfiFile(f.c_str()), 0);
    KV_sys_FailWrite(1);
    EXPECT_EQ(OFI_ofi_WriteEndCode(), 1);
    EXPECT_NE(error(), 0);
    EXPECT_EQ(OFI_ofi_CloseOfiFile(), 1);
    EXPECT_EQ(readFile(f).size(), 94u);
    entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1);
}

TEST_F(OfiRouteTest, NamesThatCannotBeKeptOrWrittenAreRefused) {
    const std::string longName = path(std::string(270, 'n'));
    EXPECT_EQ(OFI_ofi_InitialOfiFile(longName.c_str()), 1);
    EXPECT_EQ(error(), ofi::kErrNameTooLong);
    KV_u02_Blocks().MDFIL.error = 0;
    EXPECT_EQ(OFI_ofi_InitialOfiFile(path("none/p.ofi").c_str()), 1);
    EXPECT_EQ(error(), 3);
    KV_u02_Blocks().MDFIL.error = 0;
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write every file";
    const std::string ro = path("ro.ofi");
    { std::ofstream(ro) << "keep"; }
    ::chmod(ro.c_str(), 0444);
    EXPECT_EQ(OFI_ofi_InitialOfiFile(ro.c_str()), 1);
    EXPECT_EQ(error(), 5);
    EXPECT_EQ(readFile(ro).size(), 4u);
}

TEST_F(OfiRouteTest, BlockOpenAndCloseFailuresLeaveNoFile) {
    const std::string blocks = path("blk");
    std::filesystem::create_directory(blocks);
    env.set("KV410F02_BLOCKDIR", blocks.c_str());
    // The block library refuses the open: its code in the error word, nothing written.
    EXPECT_EQ(OFI_ofi_InitialOfiFile((blocks + "/none/p.ofi").c_str()), 1);
    EXPECT_EQ(error(), 5);
    EXPECT_TRUE(KV_f02_Blocks().empty());
    KV_u02_Blocks().MDFIL.error = 0;

    // The last short block is written at the close; the close itself fails.
    const std::string f = blocks + "/p.ofi";
    ASSERT_EQ(OFI_ofi_InitialOfiFile(f.c_str()), 0);
    ASSERT_EQ(OFI_ofi_WriteEndCode(), 0);
    KV_f02_FailClose(9);
    EXPECT_EQ(OFI_ofi_CloseOfiFile(), 1);
    KV_f02_FailClose(0);
    EXPECT_EQ(KV_f02_Blocks(), (std::vector<int>{94}));
    EXPECT_EQ(error(), 9);
    EXPECT_FALSE(exists(f));
    KV_u02_Blocks().MDFIL.error = 0;

    // The last short block fails: closed, deleted, its code kept.
    ASSERT_EQ(OFI_ofi_InitialOfiFile(f.c_str()), 0);
    KV_f02_FailWrite(1, 17);
    EXPECT_EQ(OFI_ofi_CloseOfiFile(), 1);
    EXPECT_EQ(error(), 17);
    EXPECT_FALSE(exists(f));
    EXPECT_EQ(KV_f02_Blocks(), (std::vector<int>{94}));
    KV_u02_Blocks().MDFIL.error = 0;

    // A plain file after a block file takes the plain route again.
    ASSERT_EQ(OFI_ofi_InitialOfiFile(f.c_str()), 0);
    ASSERT_EQ(OFI_ofi_CloseOfiFile(), 0);
    EXPECT_EQ(KV_f02_Blocks(), (std::vector<int>{94, 90}));
    const std::string plain = path("plain.ofi");
    ASSERT_EQ(OFI_ofi_InitialOfiFile(plain.c_str()), 0);
    ASSERT_EQ(OFI_ofi_WriteEndCode(), 0);
    ASSERT_EQ(OFI_ofi_CloseOfiFile(), 0);
    EXPECT_EQ(KV_f02_Blocks(), (std::vector<int>{94, 90}));
    const Bytes b = readFile(plain);
    ASSERT_EQ(b.size(), 94u);
    EXPECT_EQ(Bytes(b.begin() + 90, b.end()), (Bytes{0x1B, '@', 'E', 0}));
}

TEST_F(OfiRouteTest, NothingIsWrittenWithoutAnOpenFile) {
    const std::uint8_t bytes[2] = {1, 2};
    EXPECT_EQ(OFI_ofi_WriteOfiData(bytes, 0), 0);   // nothing to write
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(OFI_ofi_WriteOfiData(bytes, 2), 1);
    EXPECT_EQ(error(), 6);
    KV_u02_Blocks().MDFIL.error = 0;
    EXPECT_EQ(OFI_ofi_CloseOfiFile(), 1);
    EXPECT_EQ(error(), 6);
    KV_u02_Blocks().MDFIL.error = 0;
    // An empty name is no file.
    EXPECT_EQ(OFI_ofi_InitialOfiFile(""), 1);
    EXPECT_EQ(error(), 3);
    // The handle is kept as set.
    EXPECT_EQ(OFI_ofi_SetFileHandle(77), 0);
    EXPECT_EQ(OFI_ofi_QueryFileHandle(), 77);
}
