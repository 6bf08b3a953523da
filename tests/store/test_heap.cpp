// The word, byte and dword views of the two areas and the bounds rule of
// every accessor.
#include <cstdlib>

#include "store/dir.h"
#include "store/heap.h"
#include "store/store.h"
#include "tests/store/fixture.h"
#include "tests/support/scoped_env.h"

namespace {

class AccessorTest : public StoreTest {};

TEST_F(AccessorTest, ViewsShareOneLittleEndianStorage) {
    MS_heap_WriteDword(100, 0x44332211u);
    MS_heap_WriteDword(101, 0x88776655u);
    EXPECT_EQ(MS_heap_ReadWord(199), 0x2211);  // low half of dword 100
    EXPECT_EQ(MS_heap_ReadWord(200), 0x4433);  // its high half
    EXPECT_EQ(MS_heap_ReadByte(397), 0x11);    // first byte of dword 100
    EXPECT_EQ(MS_heap_ReadByte(401), 0x55);    // first byte of dword 101
    const std::uint8_t* p = MS_heap_Pointer(100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0x11);
    EXPECT_EQ(p[3], 0x44);

    MS_dir_WriteDword(8 * 20 - 7, 0xA1B2C3D4u);
    EXPECT_EQ(MS_dir_ReadWord(16 * 20 - 15), 0xC3D4);
    EXPECT_EQ(MS_dir_ReadByte(32 * 20 - 31), 0xD4);
}

TEST_F(AccessorTest, ReadsOutsideTheAreaYieldZeroAndChangeNothing) {
    const std::int32_t size = CURMODEL.heapSize;
    MS_heap_WriteDword(size, 0xDEADBEEFu);
    struct Case { const char* what; std::uint32_t value; };
    const Case cases[] = {
        {"dword 0", MS_heap_ReadDword(0)},
        {"dword size+1", MS_heap_ReadDword(size + 1)},
        {"word 0", MS_heap_ReadWord(0)},
        {"word 2*size+1", MS_heap_ReadWord(2 * size + 1)},
        {"byte 4*size+1", MS_heap_ReadByte(4 * size + 1)},
        {"dir dword size+1", MS_dir_ReadDword(CURMODEL.dirSize + 1)},
        {"dir dword -5", MS_dir_ReadDword(-5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value, 0u);
    }
    EXPECT_EQ(MS_heap_ReadDword(size), 0xDEADBEEFu);
    EXPECT_EQ(MS_heap_ReadByte(4 * size), 0xDE);
    EXPECT_EQ(MS_heap_Pointer(size + 1), nullptr);
    EXPECT_EQ(MS_heap_Pointer(0), nullptr);

    MS_heap_WriteDword(size + 1, 1);  // skipped
    MS_heap_WriteDword(0, 1);         // skipped
    EXPECT_EQ(MS_heap_ReadDword(size), 0xDEADBEEFu);
}

// A record offset a damaged directory gives can be any dword: freeing or
// shortening a record that far out changes nothing (its word position
// overflowed).
TEST_F(AccessorTest, RecordsFarOutsideTheAreaAreLeftAlone) {
    const std::int32_t size = CURMODEL.heapSize;
    MS_heap_WriteDword(size, 0xDEADBEEFu);
    for (const std::int32_t r : {size + 1, 0x7FFF0000, 0x7FFFFFFF}) {
        MS_heap_FreeRecord(r);
        MS_heap_DeleteRecordWords(r, 2, 0);
    }
    EXPECT_EQ(MS_heap_ReadDword(size), 0xDEADBEEFu);
}

TEST_F(AccessorTest, CopiesStopAtTheAreaEnd) {
    const std::int32_t size = CURMODEL.heapSize;
    std::uint32_t src[4] = {1, 2, 3, 4};
    MS_heap_WriteDwords(src, size - 3, 4);  // exactly fits
    std::uint32_t dst[4] = {};
    MS_heap_ReadDwords(dst, size - 3, 4);
    EXPECT_EQ(dst[3], 4u);

    // A copy whose first unit is inside but whose end is outside reaches
    // nothing past the block: refused whole.
    std::uint32_t big[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    MS_heap_WriteDwords(big, size - 3, 8);
    MS_heap_ReadDwords(dst, size - 3, 4);
    EXPECT_EQ(dst[0], 1u);
    std::uint32_t out[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    MS_heap_ReadDwords(out, size - 3, 8);
    EXPECT_EQ(out[0], 7u);

    std::uint16_t words[3] = {0x1111, 0x2222, 0x3333};
    MS_dir_WriteWords(words, 2 * CURMODEL.dirSize - 2, 3);
    EXPECT_EQ(MS_dir_ReadWord(2 * CURMODEL.dirSize - 2), 0x1111);
    EXPECT_EQ(MS_dir_ReadWord(2 * CURMODEL.dirSize), 0x3333);
}

TEST_F(AccessorTest, MovesAllowOverlapAndRefuseRangesOutside) {
    std::uint32_t src[5] = {10, 20, 30, 40, 50};
    MS_heap_WriteDwords(src, 500, 5);
    MS_heap_MoveDwords(502, 500, 5);  // overlapping, upwards
    std::uint32_t got[7] = {};
    MS_heap_ReadDwords(got, 500, 7);
    EXPECT_EQ(got[2], 10u);
    EXPECT_EQ(got[6], 50u);
    MS_heap_MoveWords(999, 1003, 2);  // words 1003, 1004 = dword 502 -> dword 500
    EXPECT_EQ(MS_heap_ReadDword(500), 10u);

    const std::int32_t size = CURMODEL.heapSize;
    MS_heap_WriteDword(size, 77);
    MS_heap_MoveDwords(size, 500, 2);  // would end past the area
    EXPECT_EQ(MS_heap_ReadDword(size), 77u);
}

TEST_F(AccessorTest, DirectoryPointerRefusesNegativeFlags) {
    std::uint8_t* p = nullptr;
    MS_dir_Pointer(p, 9, -1);
    EXPECT_EQ(p, nullptr);
    MS_dir_Pointer(p, 9, 0);
    ASSERT_NE(p, nullptr);
    std::uint8_t* q = p;
    MS_dir_Pointer(q, CURMODEL.dirSize + 1, 0);
    EXPECT_EQ(q, p);
}

TEST(AccessorNoModel, EverythingIsRefusedWithoutASelectedModel) {
    MS_model_ResetTable();
    EXPECT_EQ(MS_heap_ReadDword(1), 0u);
    EXPECT_EQ(MS_dir_ReadWord(1), 0u);
    MS_heap_WriteDword(1, 5);
    EXPECT_EQ(MS_heap_Pointer(1), nullptr);
    EXPECT_EQ(CURMODEL.dirSize, 8192);
    EXPECT_EQ(CURMODEL.heapSize, 16384);
}

// The setting is looked up at the first range error and kept: a change
// after it is seen only once the setting is read again.
TEST_F(AccessorTest, TheDiagnosticAppearsOnlyWithTheDebugSetting) {
    MS_store_ResetDebugSetting();
    ::testing::internal::CaptureStderr();
    MS_heap_ReadDword(0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    ScopedEnv env;
    env.set("KVDRAFT_STORE_DEBUG", "1");
    ::testing::internal::CaptureStderr();
    MS_heap_ReadDword(0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the setting was read at the first range error";

    MS_store_ResetDebugSetting();
    ::testing::internal::CaptureStderr();
    MS_heap_ReadDword(0);
    const std::string text = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find("MS_heap_ReadDword"), std::string::npos);
    int lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(lines, 3);
    MS_store_ResetDebugSetting();
}

}  // namespace
