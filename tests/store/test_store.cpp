// Whole-area transfers through the single-file channel.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "store/heap.h"
#include "store/io.h"
#include "store/store.h"
#include "tests/store/fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// The channel handle is global, with 0 standing for no file. Teardown closes the descriptor and
// sets the handle back to 0, so no later test uses a closed one. tmp_ has to be declared before
// path, because members are initialised in that order and path is built from it.
class TransferTest : public StoreTest {
protected:
    TempDir tmp_;
    std::string path = tmp_.file("transfer.bin");
    void TearDown() override {
        if (MS_io_GetHandle() > 0) ::close(MS_io_GetHandle());
        MS_io_SetHandle(0);
        StoreTest::TearDown();
    }
    void openFile(int flags) {
        const int fd = ::open(path.c_str(), flags, 0600);
        ASSERT_GT(fd, 0);
        MS_io_SetHandle(fd);
    }
};

// A piece is 16384 bytes, or 4096 dwords, so 40000 bytes go as two full pieces and one of 7232.
// Dword 4097 is the first of the second piece, and 10000 ends the third.
TEST_F(TransferTest, WriteThenReadAreaInPieces) {
    for (int d = 1; d <= 10000; ++d) MS_heap_WriteDword(d, 0x01000000u + static_cast<std::uint32_t>(d));
    openFile(O_RDWR | O_CREAT | O_TRUNC);
    EXPECT_EQ(MS_store_WriteArea(kAreaData, 40000), 0);
    EXPECT_EQ(::lseek(MS_io_GetHandle(), 0, SEEK_END), 40000);

    // Zeroing the area first means the values checked below must have come from the file.
    for (int d = 1; d <= 10000; ++d) MS_heap_WriteDword(d, 0);
    ::lseek(MS_io_GetHandle(), 0, SEEK_SET);
    EXPECT_EQ(MS_store_ReadArea(kAreaData, 40000), 0);
    EXPECT_EQ(MS_heap_ReadDword(1), 0x01000001u);
    EXPECT_EQ(MS_heap_ReadDword(4097), 0x01000000u + 4097);  // second piece
    EXPECT_EQ(MS_heap_ReadDword(10000), 0x01000000u + 10000);
}

TEST_F(TransferTest, AFailingSecondPieceEndsTheTransferWithItsStatus) {
    // 20000 bytes: the first piece of 16384 reads whole, the second of 16384
    // gets 3616 bytes and the third is never asked for.
    std::vector<std::uint8_t> bytes(20000, 0xAB);
    openFile(O_RDWR | O_CREAT | O_TRUNC);
    ASSERT_EQ(::write(MS_io_GetHandle(), bytes.data(), bytes.size()), 20000);
    ::lseek(MS_io_GetHandle(), 0, SEEK_SET);
    MS_heap_WriteDword(8193, 0x12345678u);  // first dword of the third piece
    // A short read gives 100 plus the bytes it got, 20000 - 16384 = 3616 here.
    EXPECT_EQ(MS_store_ReadArea(kAreaData, 40000), 100 + 3616);
    EXPECT_EQ(MS_heap_ReadDword(1), 0xABABABABu);
    EXPECT_EQ(MS_heap_ReadDword(8193), 0x12345678u);
}

TEST_F(TransferTest, RefusedModesAndSizes) {
    openFile(O_RDWR | O_CREAT | O_TRUNC);
    EXPECT_EQ(MS_store_TransferArea(2, kAreaData, 100), 1);
    EXPECT_EQ(MS_store_TransferArea(0, kAreaData, 4 * CURMODEL.heapSize + 1), 1);
    // The size limit is inclusive: exactly four bytes per directory unit pass, while one byte over
    // the heap's limit is refused above.
    EXPECT_EQ(MS_store_TransferArea(1, 0, 4 * CURMODEL.dirSize), 0);  // the whole directory
}

}  // namespace
