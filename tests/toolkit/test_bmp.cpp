// Bitmap files: the picture's rows bottom-up into top-down palette entries,
// the colour table through the colour map, 1-bit pictures in the two given
// colours, run-length rows cut at their end, the greyed checkerboard, and
// damaged headers refused with nothing allocated.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/le.h"
#include "toolkit/bmp.h"
#include "toolkit/services.h"

namespace {

constexpr std::int32_t kBack = 1, kSecond = 2;

struct Bmp {
    int bits = 8, width = 0, height = 0;
    std::uint32_t compression = 0, coloursUsed = 0;
    std::vector<std::array<std::uint8_t, 3>> table;  // r, g, b
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> f(54, 0);
        f[0] = 'B', f[1] = 'M';
        const std::uint32_t offset = static_cast<std::uint32_t>(54 + 4 * table.size());
        le::put32(&f[2], static_cast<std::uint32_t>(offset + pixels.size()));
        le::put32(&f[10], offset);
        le::put32(&f[14], 40);
        le::put32(&f[18], static_cast<std::uint32_t>(width));
        le::put32(&f[22], static_cast<std::uint32_t>(height));
        f[26] = 1;
        f[28] = static_cast<std::uint8_t>(bits);
        le::put32(&f[30], compression);
        le::put32(&f[46], coloursUsed);
        for (const auto& c : table) f.insert(f.end(), {c[2], c[1], c[0], 0});
        f.insert(f.end(), pixels.begin(), pixels.end());
        return f;
    }
};

class BitmapTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = UIT_services();
        // The colour map's entry of a colour: 100 + its red value's last digit.
        UIT_services().findOrAddColour = [](int r, int, int) -> std::int32_t { return 100 + r % 10; };
    }
    void TearDown() override { UIT_services() = saved_; }
    static std::int32_t Read(const Bmp& b, std::int32_t& w, std::int32_t& h, std::vector<std::uint8_t>& image) {
        std::string why;
        return UIT_bmp_ReadBytes(b.Bytes(), kBack, kSecond, w, h, image, why);
    }
    ToolkitServices saved_{};
};

std::vector<std::array<std::uint8_t, 3>> Grey(int n) {
    std::vector<std::array<std::uint8_t, 3>> t;
    for (int i = 0; i < n; ++i) t.push_back({static_cast<std::uint8_t>(i), 0, 0});
    return t;
}

TEST_F(BitmapTest, AnUncompressedPictureIsReadBottomUpWithItsPadding) {
    Bmp b;
    b.width = 10;
    b.height = 3;
    b.table = Grey(256);
    b.table[7] = {255, 255, 251};  // bright: the background
    b.table[8] = {255, 255, 250};  // the nearest map colour
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 12; ++x) b.pixels.push_back(static_cast<std::uint8_t>(row == 0 ? (x < 6 ? 7 : 8) : row + 3));
    std::int32_t w = 0, h = 0;
    std::vector<std::uint8_t> image;
    ASSERT_EQ(Read(b, w, h, image), 0);
    EXPECT_EQ(w, 12) << "the padded row length";
    EXPECT_EQ(h, 3);
    ASSERT_EQ(image.size(), 7u * 12u);
    // The file's first row is the picture's bottom row.
    EXPECT_EQ(image[2 * 12 + 0], kBack);
    EXPECT_EQ(image[2 * 12 + 11], 105);
    EXPECT_EQ(image[0], 105) << "file row 2 (colour 5) on top";
    EXPECT_EQ(image[12], 104);
    // The greyed copy after a spare row: the second colour where row and
    // column are both even or both odd.
    const std::size_t grey = 4 * 12;
    EXPECT_EQ(image[grey + 0], kSecond);
    EXPECT_EQ(image[grey + 1], image[1]);
    EXPECT_EQ(image[grey + 12 + 1], kSecond);
    EXPECT_EQ(image[3 * 12 + 5], kBack) << "the spare row";
}

TEST_F(BitmapTest, OneBitAndFourBitPictures) {
    Bmp one;
    one.bits = 1;
    one.height = 1;
    one.table = Grey(2);
    one.pixels = {0xA0, 0, 0, 0};
    std::int32_t w = 0, h = 0;
    std::vector<std::uint8_t> image;
    ASSERT_EQ(Read(one, w, h, image), 0);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(image[0], kBack) << "a set bit";
    EXPECT_EQ(image[1], kSecond);
    EXPECT_EQ(image[2], kBack);
    for (int i = 0; i < 32; ++i) EXPECT_TRUE(image[static_cast<std::size_t>(i)] == kBack || image[static_cast<std::size_t>(i)] == kSecond);

    Bmp four;
    four.bits = 4;
    four.height = 1;
    four.table = Grey(16);  // colours used 0: all 16 entries are read
    four.pixels = {0xF3, 0, 0, 0};
    ASSERT_EQ(Read(four, w, h, image), 0);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(image[0], 105) << "entry 15, the high nibble first";
    EXPECT_EQ(image[1], 103);
}

TEST_F(BitmapTest, RunLengthRowsAreCutAtTheirEnd) {
    Bmp b;
    b.width = 4;
    b.height = 2;
    b.compression = 1;
    b.table = Grey(10);
    b.coloursUsed = 10;
    // A run of 6 pixels of colour 3 (cut at 4), a literal run of 5 pixels
    // (2 of them pass the row end and are dropped, padded to even), an end pair.
    b.pixels = {6, 3, 0, 5, 4, 5, 6, 7, 8, 0, 0, 0};
    std::int32_t w = 0, h = 0;
    std::vector<std::uint8_t> image;
    ASSERT_EQ(Read(b, w, h, image), 0);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 4, image.begin() + 8),
              (std::vector<std::uint8_t>{103, 103, 103, 103}))
        << "the bottom row";
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.begin() + 4), (std::vector<std::uint8_t>{104, 105, 106, 107}));
}

TEST_F(BitmapTest, DamagedHeadersAreRefused) {
    auto good = [] {
        Bmp b;
        b.width = 4;
        b.height = 2;
        b.table = Grey(4);
        b.coloursUsed = 4;
        b.pixels.assign(8, 1);
        return b.Bytes();
    };
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        int width;  // 1, 2 or 4 bytes written
    };
    const Case cases[] = {
        {"magic", 0, 'X', 1},        {"bits 3", 28, 3, 2},         {"bits 16", 28, 16, 2},
        {"height 0", 22, 0, 4},      {"height over 4096", 22, 5000, 4}, {"negative height", 22, 0xFFFFFFFF, 4},
        {"colours past 2^bits", 46, 300, 4}, {"table past the file", 46, 200, 4},
        {"file size past the file", 2, 100000, 4}, {"offset past the size", 10, 0xFFFFFF00, 4},
        {"offset inside the header", 10, 10, 4},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> f = good();
        if (c.width == 1) f[c.at] = static_cast<std::uint8_t>(c.value);
        else if (c.width == 2) le::put16(&f[c.at], static_cast<std::uint16_t>(c.value));
        else le::put32(&f[c.at], c.value);
        std::int32_t w = 7, h = 7;
        std::vector<std::uint8_t> image{1};
        std::string why;
        EXPECT_EQ(UIT_bmp_ReadBytes(f, kBack, kSecond, w, h, image, why), -1) << c.what;
        EXPECT_TRUE(image.empty()) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    std::vector<std::uint8_t> image;
    std::int32_t w = 0, h = 0;
    EXPECT_EQ(UIT_bmp_Read("..\\x.bmp", kBack, kSecond, w, h, image), -1) << "not a bare name";
    EXPECT_EQ(UIT_bmp_Read(nullptr, kBack, kSecond, w, h, image), -1);
}

}  // namespace
