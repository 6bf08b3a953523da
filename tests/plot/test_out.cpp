// Clipping of areas and raster images to the device's window, and raster scaling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plot/dev.h"
#include "plot/out.h"
#include "tests/support/temp_dir.h"

namespace {

// The corner with the smallest x and y comes first, then the one with the largest.
struct Box {
    float x0, y0, x1, y1;
};

// Area (shoelace) and bounding box of each clipped polygon, sorted by area.
struct Piece {
    float area;
    Box box;
    int points;
};

// The counts are running ends, not sizes: ring k covers the points from the previous ring's end up
// to counts[k]. With counts {5, 10}, the second ring is points 5 to 9. Sorting by area spares the
// tests from relying on the order in which the clipper returns its rings.
std::vector<Piece> pieces(int count, const int* counts, const float* p) {
    std::vector<Piece> out;
    int from = 0;
    for (int k = 0; k < count; ++k) {
        // The box starts inside out, so the first point sets all four sides. The number of points
        // includes the repeated closing point, so a rectangle counts 5.
        Piece c{0, {1e9f, 1e9f, -1e9f, -1e9f}, counts[k] - from};
        for (int i = from; i < counts[k]; ++i) {
            // The last point pairs with the ring's first. On a closed ring the two are equal and
            // the term is zero, so the area is the same with or without the closing point.
            const int j = i + 1 < counts[k] ? i + 1 : from;
            c.area += p[2 * i] * p[2 * j + 1] - p[2 * j] * p[2 * i + 1];
            c.box = {std::min(c.box.x0, p[2 * i]), std::min(c.box.y0, p[2 * i + 1]), std::max(c.box.x1, p[2 * i]),
                     std::max(c.box.y1, p[2 * i + 1])};
        }
        c.area = std::fabs(c.area) / 2;
        out.push_back(c);
        from = counts[k];
    }
    std::sort(out.begin(), out.end(), [](const Piece& a, const Piece& b) { return a.area < b.area; });
    return out;
}

// Repeats the first point at the end, so four corners give five points. The list must hold at
// least one x, y pair, because v[0] and v[1] are read unconditionally.
std::vector<float> closedRing(std::initializer_list<float> xy) {
    std::vector<float> v(xy);
    v.push_back(v[0]);
    v.push_back(v[1]);
    return v;
}

// Gives each test a fresh device with clipping on and a 10 by 10 window at the origin. Tests
// change the device's fields directly where they need another setting.
class PlotClip : public ::testing::Test {
protected:
    void SetUp() override {
        device_ = PLT_dev_Create(nullptr);
        device_->clipWindow = {0, 0, 10, 10};
        device_->clipping = 1;
    }
    DevicePtr device_;
};

TEST_F(PlotClip, PolygonsAgainstTheWindow) {
    struct Case {
        const char* what;
        std::vector<float> points;
        int result;
        std::vector<Piece> expected;  // by area; empty with result -1
    };
    // Outline and hole travel as one list of ten points under a single count. The clipper must
    // tell them apart by their closing points and return two rings. Each is measured by itself, so
    // the outer area is 100, not 96.
    std::vector<float> withHole = closedRing({-2, -2, 12, -2, 12, 12, -2, 12});
    const std::vector<float> hole = closedRing({4, 4, 6, 4, 6, 6, 4, 6});
    withHole.insert(withHole.end(), hole.begin(), hole.end());
    // In the arch, cutting at y 10 removes the bar joining the legs. What remains is two separate
    // rectangles, each 2 wide and 8 high, so area 16.
    const Case cases[] = {
        {"inside stays as it is", closedRing({1, 1, 4, 1, 4, 4, 1, 4}), 0, {{9, {1, 1, 4, 4}, 5}}},
        {"over one corner", closedRing({8, 8, 12, 8, 12, 12, 8, 12}), 0, {{4, {8, 8, 10, 10}, 5}}},
        {"wholly outside", closedRing({20, 20, 22, 20, 22, 22, 20, 22}), -1, {}},
        {"covers the window", closedRing({-5, -5, 15, -5, 15, 15, -5, 15}), 0, {{100, {0, 0, 10, 10}, 5}}},
        {"two rings: the window and the hole", withHole, 0, {{4, {4, 4, 6, 6}, 5}, {100, {0, 0, 10, 10}, 5}}},
        {"an arch whose top is cut off falls apart",
         closedRing({2, 2, 4, 2, 4, 12, 6, 12, 6, 2, 8, 2, 8, 14, 2, 14}), 0,
         {{16, {2, 2, 4, 10}, 5}, {16, {6, 2, 8, 10}, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = static_cast<int>(c.points.size() / 2);
        std::vector<float> p = c.points;
        // The result overwrites the input, and clipping can add points. The array therefore gets
        // room for 2n points, two floats each, which matches the capacity of 2 * n passed below.
        p.resize(4 * static_cast<std::size_t>(n));
        // Only the first entry describes the input, ending its one ring at n. The others leave
        // room for the rings a split can produce.
        std::vector<int> counts(static_cast<std::size_t>(n) + 1, n);
        int count = 1;
        ASSERT_EQ(PLT_out_ClipPolygon(device_.get(), &count, counts.data(), p.data(), 2 * n), c.result);
        if (c.result != 0) continue;
        const auto got = pieces(count, counts.data(), p.data());
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].area, c.expected[i].area, 1e-4);
            EXPECT_FLOAT_EQ(got[i].box.x0, c.expected[i].box.x0);
            EXPECT_FLOAT_EQ(got[i].box.y0, c.expected[i].box.y0);
            EXPECT_FLOAT_EQ(got[i].box.x1, c.expected[i].box.x1);
            EXPECT_FLOAT_EQ(got[i].box.y1, c.expected[i].box.y1);
            EXPECT_EQ(got[i].points, c.expected[i].points);
        }
    }
}

// On a window wider than high, each edge cuts along its own axis; a piece
// cut down to three corners is a polygon still.
TEST_F(PlotClip, EachEdgeCutsAlongItsOwnAxis) {
    device_->clipWindow = {0, 0, 20, 10};
    struct Case {
        const char* what;
        std::vector<float> points;
        Piece expected;
    };
    // Each triangle has its tip inside and is cut halfway to its base. Over the right edge, the
    // sides from (18, 5) reach y 4 and 6 at x 20, leaving base 2, height 2 and area 2. Three
    // corners and the closing point make 4 points.
    const Case cases[] = {
        {"over the right edge", closedRing({18, 5, 22, 3, 22, 7}), {2, {18, 4, 20, 6}, 4}},
        {"over the top edge", closedRing({5, 8, 3, 12, 7, 12}), {2, {4, 8, 6, 10}, 4}},
        {"over the left edge", closedRing({2, 5, -2, 3, -2, 7}), {2, {0, 4, 2, 6}, 4}},
        {"over the bottom edge", closedRing({5, 2, 3, -2, 7, -2}), {2, {4, 0, 6, 2}, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = static_cast<int>(c.points.size() / 2);
        std::vector<float> p = c.points;
        p.resize(4 * static_cast<std::size_t>(n));
        std::vector<int> counts(static_cast<std::size_t>(n) + 1, n);
        int count = 1;
        ASSERT_EQ(PLT_out_ClipPolygon(device_.get(), &count, counts.data(), p.data(), 2 * n), 0);
        const auto got = pieces(count, counts.data(), p.data());
        ASSERT_EQ(got.size(), 1u);
        EXPECT_NEAR(got[0].area, c.expected.area, 1e-4);
        EXPECT_FLOAT_EQ(got[0].box.x0, c.expected.box.x0);
        EXPECT_FLOAT_EQ(got[0].box.y0, c.expected.box.y0);
        EXPECT_FLOAT_EQ(got[0].box.x1, c.expected.box.x1);
        EXPECT_FLOAT_EQ(got[0].box.y1, c.expected.box.y1);
        EXPECT_EQ(got[0].points, c.expected.points);
    }
}

TEST_F(PlotClip, BadInputIsRefused) {
    std::vector<float> p = closedRing({8, 8, NAN, 8, 12, 12, 8, 12});
    std::vector<int> counts(6, 5);
    int count = 1;
    EXPECT_EQ(PLT_out_ClipPolygon(device_.get(), &count, counts.data(), p.data(), 10), -1);
    count = 0;
    EXPECT_EQ(PLT_out_ClipPolygon(device_.get(), &count, counts.data(), p.data(), 10), -1);
    count = 1;
    EXPECT_EQ(PLT_out_ClipPolygon(nullptr, &count, counts.data(), p.data(), 10), -1);
}

TEST_F(PlotClip, AClippedPolygonThatDoesNotFitIsRefused) {
    // A triangle over a corner needs five corners: room for its own four points only.
    std::vector<float> p = closedRing({5, 8, 14, 8, 5, 14});
    std::vector<int> counts(5, 4);
    int count = 1;
    // At x 10 the slanted side is still at y 10.67, so the window's corner lies inside the
    // triangle. The result would be the rectangle from (5, 8) to (10, 10), five points with the
    // closing one.
    EXPECT_EQ(PLT_out_ClipPolygon(device_.get(), &count, counts.data(), p.data()), -1);
    // This is the second point's x, which a clipped result could not leave above 10.
    EXPECT_FLOAT_EQ(p[2], 14);  // nothing written
}

TEST_F(PlotClip, RasterRotationsAndMapping) {
    for (int i = 0; i < 256; ++i) device_->colourPenMap[static_cast<std::size_t>(i)] = i;
    device_->colourPenMap[9] = 0;
    device_->colourPenMap[7] = 40;  // what 255 takes with the format's value 6
    device_->paperWidth = 10, device_->paperHeight = 10;
    device_->areaWidth = 10, device_->areaHeight = 10;
    device_->xFactor = device_->yFactor = 1;
    // One unit becomes ten device units. The raster spans x 1 to 4 and y 3 to 5, inside the
    // window, so no pixel is cut and the cases show rotation alone.
    device_->deviceScale = 10;
    const std::uint8_t pixels[6] = {1, 2, 3, 4, 5, 6};
    const float corner[2] = {1, 5}, size[2] = {3, 2};
    const int format[2] = {2, 6};
    struct Case {
        int orientation;
        int width, height;
        std::vector<std::uint8_t> pixels;
    };
    // The source rows are 1 2 3 over 4 5 6. Orientation 1 turns them clockwise, so the left column
    // read upwards, 4 1, becomes the top row. Orientation 2 is a half turn and 3 turns
    // anticlockwise; odd orientations swap width and height.
    const Case cases[] = {
        {0, 3, 2, {1, 2, 3, 4, 5, 6}},
        {1, 2, 3, {4, 1, 5, 2, 6, 3}},
        {2, 3, 2, {6, 5, 4, 3, 2, 1}},
        {3, 2, 3, {3, 6, 2, 5, 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        device_->orientation = c.orientation;
        PreparedRaster r;
        ASSERT_EQ(PLT_out_PrepareRaster(device_.get(), corner, 3, 2, size, format, pixels, r), 0);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        EXPECT_EQ(r.pixels, c.pixels);
    }
    device_->orientation = 0;
    PreparedRaster r;
    ASSERT_EQ(PLT_out_PrepareRaster(device_.get(), corner, 3, 2, size, format, pixels, r), 0);
    EXPECT_FLOAT_EQ(r.corner[0], 10);  // device x of x 1
    EXPECT_FLOAT_EQ(r.corner[1], 50);  // device y of y 5, the top
    EXPECT_FLOAT_EQ(r.size[0], 30);
    EXPECT_FLOAT_EQ(r.size[1], 20);
    // 255 takes the entry after the format's value; an entry 0 takes that value + 1 (kind 1: pen 1).
    const std::uint8_t special[3] = {255, 9, 9};
    // With format value 6, pixel 255 reads entry 7, which is 40. Pixel 9 finds a zero entry and
    // becomes 7 itself, which is not looked up again, or it would be 40 too. The reused r ends
    // with three pixels: old contents are replaced.
    ASSERT_EQ(PLT_out_PrepareRaster(device_.get(), corner, 3, 1, size, format, special, r), 0);
    EXPECT_EQ(r.pixels, (std::vector<std::uint8_t>{40, 7, 7}));
    const int kind1[2] = {1, 6};
    ASSERT_EQ(PLT_out_PrepareRaster(device_.get(), corner, 3, 1, size, kind1, special, r), 0);
    EXPECT_EQ(r.pixels, (std::vector<std::uint8_t>{40, 1, 1}));
}

TEST_F(PlotClip, RasterCutAtTheWindow) {
    // An identity map leaves pixel values unchanged, so the expected lists show purely which
    // pixels survive the cut.
    for (int i = 0; i < 256; ++i) device_->colourPenMap[static_cast<std::size_t>(i)] = i;
    device_->deviceScale = 1, device_->xFactor = device_->yFactor = 1;
    const std::uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};  // 4 x 2, one pixel a unit
    const float size[2] = {4, 2};
    const int format[2] = {2, 0};
    PreparedRaster r;
    const float right[2] = {8, 4};  // the right half is beyond x 10
    ASSERT_EQ(PLT_out_PrepareRaster(device_.get(), right, 4, 2, size, format, pixels, r), 0);
    EXPECT_EQ(r.width, 2);
    EXPECT_EQ(r.height, 2);
    EXPECT_EQ(r.pixels, (std::vector<std::uint8_t>{1, 2, 5, 6}));
    const float top[2] = {2, 11};  // the top row is above y 10
    ASSERT_EQ(PLT_out_PrepareRaster(device_.get(), top, 4, 2, size, format, pixels, r), 0);
    EXPECT_EQ(r.pixels, (std::vector<std::uint8_t>{5, 6, 7, 8}));
    // Each of these only touches an edge of the window: the first starts at x 10, the second ends
    // at x 0, the third has its bottom at y 10 and the last its top at y 0. Sharing an edge
    // without any area counts as outside.
    const float outside[4][2] = {{10, 4}, {-4, 4}, {2, 12}, {2, 0}};
    for (const auto& c : outside) EXPECT_EQ(PLT_out_PrepareRaster(device_.get(), c, 4, 2, size, format, pixels, r), -1);
}

// Going from 2 to 3 columns, target column i takes source column i * 2 / 3 rounded down, giving 0,
// 0, 1. The odd column thus repeats the left pixel. Going from 2 to 4 rows doubles each row.
TEST(PlotRaster, NearestNeighbourScaling) {
    const std::uint8_t src[4] = {1, 2, 3, 4};
    std::uint8_t out[12] = {};
    PLT_out_ScaleRaster(src, 2, 2, out, 3, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 12), (std::vector<std::uint8_t>{1, 1, 2, 1, 1, 2, 3, 3, 4, 3, 3, 4}));
}

}  // namespace

// A plot file opens with the device's start control string and closes with
// its end string, around what the driver wrote.
TEST(PlotStream, ControlStringsFrameTheOutput) {
    PLT_out_StartJob();  // no discarded or failed job of an earlier test is this one's
    TempDir dir;
    DevicePtr d = PLT_dev_Create(nullptr);
    // Control strings are written as pairs of hex digits: 1B45 becomes the escape byte and the
    // letter E, and 0C a form feed.
    d->startControl = "1B45";
    d->endControl = "0C";
    const std::string path = (dir.path() / "page.out").string();
    std::FILE* s = PLT_out_OpenStream(d.get(), path.c_str(), "wb");
    ASSERT_NE(s, nullptr);
    PLT_out_WriteBlock(d.get(), "body", 1, 4, s);
    // Closing appends the end string, so the file is read back only after this call.
    ASSERT_EQ(PLT_out_CloseFile(d.get(), s), 0);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The literal is split after \x1b because a hex escape takes every hex digit that follows, and
    // E and b would be swallowed.
    EXPECT_EQ(bytes, std::string("\x1b" "Ebody\x0c"));
}
