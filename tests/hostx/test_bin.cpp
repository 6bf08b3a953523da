// Binary drawing transfer: library members and image counts bounded by the
// file, a member the conversion refuses, and a model sent to a host library
// and brought back from it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/le.h"
#include "files/verconv.h"
#include "files/wr.h"
#include "hostx/bin.h"
#include "files/file.h"
#include "files/head.h"
#include "store/elem.h"
#include "store/model.h"
#include "tests/hostx/reset.h"
#include "tests/store/fixture.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<std::uint8_t> member(std::uint32_t length, std::size_t bytes) {
    std::vector<std::uint8_t> lib(16, 0xAA);  // something before the member
    std::vector<std::uint8_t> header(128, 0);
    le::store<std::uint32_t>(header.data(), length);  // the length from the low byte, as library files hold it
    lib.insert(lib.end(), header.begin(), header.end());
    lib.insert(lib.end(), bytes, 0x5A);
    return lib;
}

TEST(LibraryMember, LengthIsBoundedByTheFile) {
    struct Case { std::uint32_t length; std::size_t bytes; std::uint64_t offset; int result; std::size_t got; };
    const Case cases[] = {
        {10, 10, 16, 0, 10}, {10, 20, 16, 0, 10}, {11, 10, 16, 1, 0}, {0xFFFFFFFFu, 10, 16, 1, 0},
        {10, 10, 100000, 1, 0}, {10, 10, 140, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<std::uint8_t> image;
        EXPECT_EQ(HX_bin_ReadLibraryMember(member(c.length, c.bytes), c.offset, image), c.result);
        EXPECT_EQ(image.size(), c.got);
    }
}

TEST(LibraryMember, ImageCountsFitTheImage) {
    EXPECT_EQ(HX_bin_ImageBytes(1, 1), 244 + 4 * 9);
    struct Case { std::int32_t N, H; std::size_t size; int result; };
    const Case cases[] = {{1, 1, 280, 0}, {2, 1, 280, 1}, {2, 1, 244 + 4 * 17, 0},
                          {0, 1, 300, 1}, {-5, 1, 300, 1}, {1, 0x7FFFFFFF, 300, 1}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> img(c.size, 0);
        le::store<std::int32_t>(&img[264], c.N);
        le::store<std::int32_t>(&img[268], c.H);
        EXPECT_EQ(HX_bin_CheckImage(img), c.result) << c.N << " " << c.H;
    }
}

using BinaryTransferOfAModel = StoreTest;

// A new model packed: the layout of new_model.hex (element limit 9, 67 data
// words) behind the version block and the header.
TEST_F(BinaryTransferOfAModel, PackedImageOfANewModel) {
    std::vector<std::uint8_t> img;
    ASSERT_EQ(HX_bin_PackImage(img), 0);
    ASSERT_EQ(img.size(), 244u + 4 * (8 * 9 + 67));
    EXPECT_EQ(std::string(img.begin(), img.begin() + 8), std::string("ver \3\0\3\0", 8));
    EXPECT_EQ(le::load<std::int32_t>(&img[264]), 9);
    EXPECT_EQ(le::load<std::int32_t>(&img[268]), 67);
    EXPECT_EQ(le::load<std::int32_t>(&img[272]), 9);
    EXPECT_EQ(le::load<std::int32_t>(&img[276]), 0);
    // Directory entry 8, the display-list element: flags 0xC0, type 3200.
    const std::vector<std::uint8_t> entry8 = {0x00, 0xC0, 0x80, 0x0C};
    EXPECT_EQ(std::vector<std::uint8_t>(img.begin() + 280 + 32 * 7, img.begin() + 280 + 32 * 7 + 4), entry8);
    // Data word 1, the model root: length 24, element 1.
    const std::vector<std::uint8_t> root = {0x18, 0x00, 0x01, 0x00};
    EXPECT_EQ(std::vector<std::uint8_t>(img.begin() + 280 + 32 * 8, img.begin() + 280 + 32 * 8 + 4), root);
    EXPECT_EQ(HX_bin_CheckImage(img), 0);
}

TEST_F(BinaryTransferOfAModel, WithoutALibraryNothingIsWritten) {
    HxListEntry e;
    HxDrawingSwitch = 1;
    EXPECT_EQ(HX_bin_TransferDrawing(1, e, 1, 1), kWrCannotOpen);
    EXPECT_EQ(HX_bin_TransferDrawing(2, e, 1, 1), kHxBadLibrary) << "no library file named";
    HxDrawingSwitch = 0;
    HX_bin_ResetLibrary();
}

}  // namespace

namespace {

// A library file of version -102 with one member: the head {length from
// the low byte, the marker at 16}, then the image, whose bytes 40..59 (file
// bytes 168..187) hold the drawing identifier.
std::vector<std::uint8_t> hostLibrary(const char* id) {
    std::vector<std::uint8_t> f(128 + 200, 0);
    le::store<std::uint32_t>(f.data(), 200);
    std::memcpy(&f[16], "KVHOSTLIB-102 ", 14);
    std::memset(&f[168], ' ', 20);
    std::memcpy(&f[168], id, std::strlen(id));
    return f;
}

class LibraryForm : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        rt::resetDrawingState();
        HX_bin_ResetLibrary();
    }
    void TearDown() override {
        HxDrawingSwitch = 0;
        HxDrawingSwitchPath.clear();
        HX_bin_ResetLibrary();
        rt::resetDrawingState();
        StoreTest::TearDown();
    }
    std::string write(const std::vector<std::uint8_t>& bytes) {
        const std::string path = dir_.file("lib.xfr");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    TempDir dir_;
};

// The member is found by its identifier and read; the conversion refuses
// a member too short for a host image and the store keeps its model. A
// name the library lacks gives -1.
TEST_F(LibraryForm, MemberFoundThenTheConversionRefuses) {
    HxDrawingSwitch = 1;
    HxDrawingSwitchPath = write(hostLibrary("PLAN"));
    const std::uint16_t limit = CURMODEL.header.elementLimit;
    HxListEntry e;
    std::strcpy(e.id, "PLAN");
    EXPECT_EQ(HX_bin_TransferDrawing(2, e, kWorkModelNumber, 1), kConvRefused);
    EXPECT_NE(MS_model_FindRow(kWorkModelNumber), 0);
    EXPECT_EQ(CURMODEL.header.elementLimit, limit);
    std::strcpy(e.id, "OTHER");
    EXPECT_EQ(static_cast<std::uint16_t>(HX_bin_TransferDrawing(2, e, kWorkModelNumber, 1)), 0xFFFFu);
    // Read once per process: the file going away changes nothing.
    std::filesystem::remove(HxDrawingSwitchPath);
    std::strcpy(e.id, "PLAN");
    EXPECT_EQ(HX_bin_TransferDrawing(2, e, kWorkModelNumber, 1), kConvRefused);
}

TEST_F(LibraryForm, DamagedLibraryIsRefused) {
    auto bytes = hostLibrary("PLAN");
    bytes.resize(bytes.size() - 1);  // the member passes the file
    HxDrawingSwitch = 1;
    HxDrawingSwitchPath = write(bytes);
    HxListEntry e;
    std::strcpy(e.id, "PLAN");
    const std::int16_t s = HX_bin_TransferDrawing(2, e, kWorkModelNumber, 1);
    EXPECT_EQ(s, kHxBadLibrary);
    EXPECT_NE(MS_model_FindRow(kWorkModelNumber), 0);
}

// The work model written as a host member (mode 1) and read back into
// another model by its identifier (mode 2): the same elements and data.
TEST_F(LibraryForm, AModelSentToAHostLibraryComesBack) {
    std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    const std::uint32_t line[5] = {0x00000000u, 0x3F800000u, 0x40200000u, 0x00000000u, 0x3F800000u};
    std::uint16_t serial = 0;
    ElementHandle h{};
    Status st = 0;
    MS_elem_StoreElement(spec, 5, line, serial, h, st);
    ASSERT_EQ(st, 0);
    std::memcpy(DWF_head_StateBlock() + hdr::kIdentifier, "SHAFT               ", 20);
    std::vector<std::uint8_t> before;
    ASSERT_EQ(HX_bin_PackImage(before), 0);
    HxDrawingSwitch = 1;
    HxDrawingSwitchPath = dir_.file("host.lib");
    HxListEntry e;
    std::strcpy(e.id, "SHAFT");
    ASSERT_EQ(HX_bin_TransferDrawing(1, e, kWorkModelNumber, 1), 0);
    ASSERT_EQ(HX_bin_TransferDrawing(1, e, kWorkModelNumber, 1), 0) << "a second member appends";
    EXPECT_EQ(std::memcmp(DWF_head_StateBlock() + hdr::kIdentifier, "SHAFT", 5), 0);
    ASSERT_EQ(HX_bin_TransferDrawing(2, e, 77, 2), 0);
    EXPECT_EQ(MS_model_RowNumber(MS_model_GetCurrentRow()), 77);
    std::vector<std::uint8_t> after;
    ASSERT_EQ(HX_bin_PackImage(after), 0);
    // Counts, directory and data as they were (the model was compact), but
    // for the creation serials, which the host form does not carry.
    const std::uint32_t n = le::u32(&before[264]);
    for (std::uint32_t k = 1; k < n; ++k) le::store<std::uint16_t>(&before[280 + 32 * (k - 1) + 10], 0);
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + 264, after.begin() + 276),
              std::vector<std::uint8_t>(before.begin() + 264, before.begin() + 276));
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + 280, after.end()),
              std::vector<std::uint8_t>(before.begin() + 280, before.end()));
    std::strcpy(e.id, "OTHER");
    EXPECT_EQ(HX_bin_TransferDrawing(2, e, 77, 2), -1);
}

// A packed image loaded into another model number gives the same store.
TEST_F(LibraryForm, PackedImageLoadsBack) {
    std::int16_t spec[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    const std::uint32_t xy[2] = {0x3F800000u, 0x40000000u};
    std::uint16_t serial = 0;
    ElementHandle point{};
    Status st = 0;
    MS_elem_StoreElement(spec, 2, xy, serial, point, st);
    ASSERT_EQ(st, 0);
    DWF_head_StateBlock()[hdr::kFrameMark] = 'P';
    DWF_head_StateBlock()[hdr::kLevel] = '3';
    std::vector<std::uint8_t> image;
    ASSERT_EQ(HX_bin_PackImage(image), 0);
    const std::uint16_t limit = CURMODEL.header.elementLimit;
    const std::uint32_t top = CURMODEL.header.heapTop;
    std::uint8_t entry[kDrawingEntryBytes] = {};
    ASSERT_EQ(HX_bin_LoadImage(image, 77, 2, entry), 0);
    EXPECT_EQ(MS_model_RowNumber(MS_model_GetCurrentRow()), 77);
    EXPECT_EQ(CURMODEL.header.elementLimit, limit);
    EXPECT_EQ(CURMODEL.header.heapTop, top);
    std::uint32_t got[2] = {};
    MS_elem_ReadData({static_cast<std::uint16_t>(MS_model_GetCurrentRow()), point.number}, 2, 0, got);
    EXPECT_EQ(got[1], xy[1]);
    EXPECT_EQ(dwent::word(entry, kEntryFrameMarkOffset), 1);
    EXPECT_EQ(dwent::word(entry, kEntryStateOffset), 3);
    std::vector<std::uint8_t> again;
    ASSERT_EQ(HX_bin_PackImage(again), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(again.begin() + 264, again.end()),
              std::vector<std::uint8_t>(image.begin() + 264, image.end()));
    image.resize(image.size() - 4);
    EXPECT_EQ(HX_bin_LoadImage(image, 77, 2, entry), 1) << "a short image";
}

// The import's target model stays until the new one has its place: when no
// model can be made for the image (here: the model table is full and nothing
// may be purged), the import is refused and the target keeps its drawing.
TEST_F(LibraryForm, ATargetModelStaysWhenTheNewOneCannotBeMade) {
    std::int16_t spec[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    const std::uint32_t xy[2] = {0x3F800000u, 0x40000000u};
    std::uint16_t serial = 0;
    ElementHandle point{};
    Status st = 0;
    MS_elem_StoreElement(spec, 2, xy, serial, point, st);
    ASSERT_EQ(st, 0);
    std::vector<std::uint8_t> image;
    ASSERT_EQ(HX_bin_PackImage(image), 0);
    std::uint8_t entry[kDrawingEntryBytes] = {};
    ASSERT_EQ(HX_bin_LoadImage(image, 77, 2, entry), 0);
    const int target = MS_model_FindRow(77);
    ASSERT_NE(target, 0);
    for (std::uint16_t n = 100; n < 100 + kModelTableSize; ++n) {
        std::uint16_t row = 0;
        if (MS_model_AddRow(n, 2, 0, 0, 64, 64, 0, row) != 0) break;
    }
    EXPECT_EQ(HX_bin_LoadImage(image, 77, 2, entry), 1);
    EXPECT_EQ(MS_model_FindRow(77), target);
    EXPECT_EQ(MS_model_FindRow(kSpareModel), 0);
    ASSERT_EQ(MS_model_Select(target), 0);
    std::uint32_t got[2] = {};
    MS_elem_ReadData({static_cast<std::uint16_t>(target), point.number}, 2, 0, got);
    EXPECT_EQ(got[1], xy[1]) << "the target model keeps its drawing";
}

}  // namespace
