// Binary drawing transfer: library members and image counts bounded by the
// file, and the refusal of the conversion.
#include <gtest/gtest.h>

#include <vector>

#include "common/le.h"
#include "files/verconv.h"
#include "hostx/bin.h"

namespace {

std::vector<std::uint8_t> member(std::uint32_t length, std::size_t bytes) {
    std::vector<std::uint8_t> lib(16, 0xAA);  // something before the member
    std::vector<std::uint8_t> header(128, 0);
    header[0] = static_cast<std::uint8_t>(length >> 24);
    header[1] = static_cast<std::uint8_t>(length >> 16);
    header[2] = static_cast<std::uint8_t>(length >> 8);
    header[3] = static_cast<std::uint8_t>(length);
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

TEST(BinaryTransfer, ConversionRefusesBothWays) {
    HxListEntry e;
    HxDrawingSwitch = 1;
    EXPECT_EQ(HX_bin_TransferDrawing(1, e, 1, 1), kDwfNotBuilt);
    EXPECT_EQ(HX_bin_TransferDrawing(2, e, 1, 1), kDwfNotBuilt);
    HxDrawingSwitch = 0;
}

}  // namespace
