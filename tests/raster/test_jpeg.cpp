// The JPEG reader: colour pictures through the median-cut reduction, grey
// pictures with their samples, and the answers when memory for the pixels
// or the reduction fails (described, no pixels, 0; the placement refuses).
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "raster/drop.h"
#include "raster/img.h"
#include "raster/jpeg.h"
#include "tests/raster/raster_fixture.h"
#include "tests/store/fixture.h"
#include "tests/support/temp_dir.h"

using namespace rastertest;

namespace {

// Writes a baseline JPEG of quality 100 with every component at full
// resolution, so that a flat 8 x 8 block decodes to its own colour.
bool writeJpeg(const std::string& path, int width, int height, int components, const std::vector<std::uint8_t>& pixels) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(components);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + c.next_scanline * stride);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::fclose(f) == 0;
}

// 16 x 8 pixels: the left 8 x 8 block one colour, the right block another.
std::vector<std::uint8_t> twoBlocks(int components, const std::uint8_t* left, const std::uint8_t* right) {
    std::vector<std::uint8_t> p;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            for (int k = 0; k < components; ++k) p.push_back(x < 8 ? left[k] : right[k]);
    return p;
}

struct Reduction {
    int calls = 0;
    std::int32_t count = -1, mode = -1;
};
Reduction g_reduction;

std::int32_t recordingReduction(const std::uint8_t* pixels, std::int32_t width, std::int32_t height, std::uint8_t red[256],
                                std::uint8_t green[256], std::uint8_t blue[256], std::int32_t count,
                                std::vector<std::uint8_t>& out, std::int32_t mode) {
    ++g_reduction.calls;
    g_reduction.count = count;
    g_reduction.mode = mode;
    return RAS_img_Quantize(pixels, width, height, red, green, blue, count, out, mode);
}

int g_allocations = 0;

class JpegTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_reduction = Reduction{};
        g_allocations = 0;
    }
    void TearDown() override {
        RAS_jpeg_SetAllocator(nullptr);
        RAS_jpeg_SetReduction(nullptr);
    }
    std::string colourFile() {
        const std::uint8_t a[3] = {200, 40, 90}, b[3] = {30, 160, 220};
        const std::string path = dir.file("colour.jpg");
        EXPECT_TRUE(writeJpeg(path, 16, 8, 3, twoBlocks(3, a, b)));
        return path;
    }
    std::string greyFile() {
        const std::uint8_t a[1] = {50}, b[1] = {200};
        const std::string path = dir.file("grey.jpg");
        EXPECT_TRUE(writeJpeg(path, 16, 8, 1, twoBlocks(1, a, b)));
        return path;
    }
    TempDir dir;
};

// Two flat colours: the reduction is asked for 256 colours by median cut;
// each block's pixels take one index whose palette entry is its colour
// (within the coding's rounding).
TEST_F(JpegTest, AColourPictureGoesThroughTheMedianCut) {
    RAS_jpeg_SetReduction(recordingReduction);
    const ReadResult r = readImage(colourFile());
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.drv.read, RAS_jpeg_Read);
    EXPECT_EQ(g_reduction.calls, 1);
    EXPECT_EQ(g_reduction.count, 256);
    EXPECT_EQ(g_reduction.mode, kQuantMedianCut);
    EXPECT_STREQ(r.d.colourKind, "colour");
    EXPECT_EQ(r.d.width, 16);
    EXPECT_EQ(r.d.height, 8);
    EXPECT_EQ(r.d.bitsPerPixel, 8);
    EXPECT_EQ(r.d.samplesPerPixel, 1);
    EXPECT_EQ(r.d.paletteCount, 256);
    EXPECT_FLOAT_EQ(r.d.xResolution, 72.0f);
    ASSERT_EQ(r.rows.size(), 8u);
    const std::uint8_t left = r.rows[0][0], right = r.rows[0][8];
    EXPECT_NE(left, right);
    for (const Bytes& row : r.rows) {
        ASSERT_EQ(row.size(), 16u);
        for (int x = 0; x < 16; ++x) EXPECT_EQ(row[static_cast<std::size_t>(x)], x < 8 ? left : right) << x;
    }
    const int want[2][3] = {{200, 40, 90}, {30, 160, 220}};
    const std::uint8_t index[2] = {left, right};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(r.d.red[index[i]], want[i][0], 2);
        EXPECT_NEAR(r.d.green[index[i]], want[i][1], 2);
        EXPECT_NEAR(r.d.blue[index[i]], want[i][2], 2);
    }
}

// A grey picture keeps its samples and the identity palette, without a
// reduction.
TEST_F(JpegTest, AGreyPictureKeepsItsSamples) {
    RAS_jpeg_SetReduction(recordingReduction);
    const ReadResult r = readImage(greyFile());
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(g_reduction.calls, 0);
    EXPECT_STREQ(r.d.colourKind, "grey scale");
    for (int i : {0, 77, 255}) {
        EXPECT_EQ(r.d.red[i], i);
        EXPECT_EQ(r.d.blue[i], i);
    }
    ASSERT_EQ(r.rows.size(), 8u);
    for (const Bytes& row : r.rows)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(row[static_cast<std::size_t>(x)], x < 8 ? 50 : 200) << x;
}

// No memory for the pixels (grey or colour), or a reduction that fails:
// the image is described, has no pixels, and the answer is 0. A describe-only
// read allocates nothing; a file that is no JPEG answers -1.
TEST_F(JpegTest, FailuresOfMemoryAndOfTheReductionLeaveADescriptionWithoutPixels) {
    RAS_jpeg_SetAllocator([](std::size_t) -> void* {
        ++g_allocations;
        return nullptr;
    });
    for (const std::string& path : {colourFile(), greyFile()}) {
        SCOPED_TRACE(path);
        ImageDescriptor d;
        EXPECT_EQ(RAS_jpeg_Read(path.c_str(), 1, d), 0);
        EXPECT_EQ(d.width, 16);
        EXPECT_EQ(d.height, 8);
        EXPECT_EQ(d.bitsPerPixel, 8);
        EXPECT_TRUE(d.pixels.empty());
        std::uint8_t row[16];
        EXPECT_EQ(RAS_buf_GetRow(d, row, 0), -1) << "no row to give";
    }
    EXPECT_EQ(g_allocations, 2);

    g_allocations = 0;
    ImageDescriptor d;
    EXPECT_EQ(RAS_jpeg_Read(colourFile().c_str(), 0, d), 0);
    EXPECT_EQ(d.width, 16);
    EXPECT_EQ(g_allocations, 0) << "a describe-only read";

    RAS_jpeg_SetAllocator(nullptr);
    RAS_jpeg_SetReduction([](const std::uint8_t*, std::int32_t width, std::int32_t height, std::uint8_t*, std::uint8_t*,
                             std::uint8_t*, std::int32_t, std::vector<std::uint8_t>& out, std::int32_t) -> std::int32_t {
        out.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 7);  // what a failure leaves
        return 1;
    });
    ImageDescriptor c;
    EXPECT_EQ(RAS_jpeg_Read(colourFile().c_str(), 1, c), 0);
    EXPECT_EQ(c.width, 16);
    EXPECT_TRUE(c.pixels.empty());

    const std::string text = dir.file("text.jpg");
    ASSERT_TRUE(writeFile(text, Bytes{'n', 'o', 't', ' ', 'J', 'P', 'E', 'G'}));
    EXPECT_EQ(RAS_jpeg_Read(text.c_str(), 1, c), -1);
}

class JpegPlacement : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        RAS_drop_Reset();
    }
    void TearDown() override {
        RAS_jpeg_SetAllocator(nullptr);
        RAS_drop_Reset();
        StoreTest::TearDown();
    }
    TempDir dir;
};

// A picture whose pixels could not be had is not placed as a blank image.
TEST_F(JpegPlacement, NoMemoryForThePixelsPlacesNothing) {
    const std::string path = dir.file("grey.jpg");
    const std::uint8_t a[1] = {50}, b[1] = {200};
    ASSERT_TRUE(writeJpeg(path, 16, 8, 1, twoBlocks(1, a, b)));
    RAS_jpeg_SetAllocator([](std::size_t) -> void* { return nullptr; });
    const float point[2] = {0, 0};
    ElementHandle h;
    std::int16_t status = 99;
    RAS_drop_PlaceFile(2, point, path.c_str(), h, status);
    EXPECT_EQ(status, RAS_DROP_FAILED);
    EXPECT_EQ(h.number, 0);
    EXPECT_EQ(PLACEMENT.failure, "there is no memory for its pixels");

    RAS_jpeg_SetAllocator(nullptr);
    RAS_drop_PlaceFile(2, point, path.c_str(), h, status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(h.number, 0);
}

}  // namespace
