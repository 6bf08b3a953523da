// The display driver: what a plot hands the display layer (recorded by the
// headless layer's request log).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/cmap.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "plot/dev.h"
#include "plot/dsp.h"

namespace {

// Each test starts with an eight-colour device on 10 by 10 paper that has already been through
// begin, and with an empty request log. The driver and the layer keep state outside the fixture,
// so both are reset before and after a test to keep one test's images or palette out of the next.
class PlotDisplayDriver : public ::testing::Test {
protected:
    void SetUp() override {
        GW_layer_Reset();
        PLT_dsp_Reset();
        device_ = PLT_dev_Create(nullptr);
        ASSERT_EQ(PLT_dev_InstallDisplay(device_.get()), 0);
        device_->colourCount = 8;
        // Components run from 0 to 99, so green is full on and red climbs 0, 10, up to 70. Every
        // entry differs, which lets a shifted index show up in the palette test.
        for (int i = 0; i < 8; ++i) device_->colourTable[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i * 10), 99, 0, 0};
        device_->paperWidth = device_->paperHeight = 10;
        ASSERT_EQ(device_->methods.begin(device_.get()), 0);
        // At scale 1 plot coordinates reach the log unchanged, so the tests can compare the logged
        // numbers directly with their input.
        device_->deviceScale = 1;
        layer().ClearLog();
    }
    void TearDown() override {
        PLT_dsp_Reset();
        GW_layer_Reset();
    }
    // The cast is to a reference, so a layer of another type throws std::bad_cast instead of
    // giving a null pointer.
    static HeadlessLayer& layer() { return dynamic_cast<HeadlessLayer&>(GW_layer_Get()); }
    // Returns the requests that begin with head, in the order they were made. Callers end head
    // with a blank so that a longer command word with the same beginning does not match.
    static std::vector<std::string> logged(const std::string& head) {
        std::vector<std::string> out;
        for (const std::string& l : layer().Log())
            if (l.rfind(head, 0) == 0) out.push_back(l);
        return out;
    }
    DevicePtr device_;
};

TEST_F(PlotDisplayDriver, InstallsItsSlotsOverTheDefaults) {
    EXPECT_EQ(PLT_dev_InstallDisplay(nullptr), -1);
    EXPECT_EQ(device_->methods.devicePolyline, PLT_dsp_Polyline);
    EXPECT_EQ(device_->methods.arc, PLT_dsp_Arc);
    EXPECT_EQ(device_->methods.fillArea, PLT_dsp_FillArea);
    EXPECT_EQ(device_->methods.rasterImage, PLT_dsp_RasterImage);
    EXPECT_NE(device_->methods.selectPen, nullptr);  // a default stays
    EXPECT_EQ(std::string(device_->driverName).size(), 12u);
    EXPECT_EQ(PLT_dsp_Polyline(nullptr, 0, nullptr), -1);
}

TEST_F(PlotDisplayDriver, PaletteTakesTheDeviceColoursAndBlackBeyond) {
    const float p[4] = {1, 1, 2, 2};
    ASSERT_EQ(PLT_dsp_Polyline(device_.get(), 2, p), 0);
    const std::int32_t black = DSP_cmap_FindOrAdd(0, 0, 0, nullptr, nullptr, nullptr);
    // The table counts from 0 and colours from 1, hence i + 1 in the message: index 8 is colour 9,
    // the first one past the device's eight.
    for (int i = 8; i < 256; ++i) EXPECT_EQ(DISPLAYDRIVER.displayColours[static_cast<std::size_t>(i)], black) << i + 1;
    EXPECT_EQ(DISPLAYDRIVER.colourIndex[0], black);  // pen 0 takes colour 256
    // Pen i takes table entry i - 1, rescaled from 0..99 to 0..255 by integer division: pen 3 has
    // red 20, and 20 * 255 / 99 gives 51.
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(DISPLAYDRIVER.colourIndex[static_cast<std::size_t>(i)],
                  DSP_cmap_FindOrAdd((i - 1) * 10 * 255 / 99, 255, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(PLT_dsp_End(device_.get()), 0);
    EXPECT_EQ(DISPLAYDRIVER.paletteLoaded, 0);
}

TEST_F(PlotDisplayDriver, LongPolylinesGoInPiecesThatJoin) {
    std::vector<float> p;
    for (int i = 0; i < 5000; ++i) p.insert(p.end(), {static_cast<float>(i % 10), static_cast<float>(i / 1000)});
    ASSERT_EQ(PLT_dsp_Polyline(device_.get(), 5000, p.data()), 0);
    const auto lines = logged("polyline ");
    // The joining point is sent twice, so the pieces add up to 4096 + 905 = 5001 points for 5000
    // given.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("polyline 4096 ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("polyline 905 ", 0), 0u);
    // Point 4096 (5, 4) ends the first piece and starts the second.
    EXPECT_NE(lines[0].find(" 5 4", lines[0].size() - 5), std::string::npos);
    EXPECT_EQ(lines[1].rfind("polyline 905 5 4 ", 0), 0u);
}

TEST_F(PlotDisplayDriver, ArcsAreThreePointArcsAndACircleTwoHalves) {
    device_->nativeArcs = 1;
    // Centre, radius, start and end angle come first, then the start, middle and end points. Here
    // start and end coincide at (7, 5), and three points of which two are equal fix no circle,
    // which is why two halves are expected.
    float circle[12] = {5, 5, 2, 0, 6.2831853f, 7, 5, 3, 5, 7, 5, 0};
    ASSERT_EQ(PLT_dsp_Arc(device_.get(), circle, 0), 0);
    auto arcs = logged("arc3 ");
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_EQ(arcs[0], "arc3 5 7 7 5 5 3");
    EXPECT_EQ(arcs[1], "arc3 5 3 3 5 5 7");
    layer().ClearLog();
    float half[12] = {5, 5, 2, 0, 3.14159265f, 7, 5, 5, 7, 3, 5, 0};
    ASSERT_EQ(PLT_dsp_Arc(device_.get(), half, 1), 0);
    arcs = logged("arc3 ");
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0], "arc3 7 5 5 7 3 5");
    // Without arcs of its own the device gets chords.
    layer().ClearLog();
    device_->nativeArcs = 0;
    ASSERT_EQ(PLT_dsp_Arc(device_.get(), circle, 0), 0);
    EXPECT_TRUE(logged("arc3 ").empty());
    EXPECT_FALSE(logged("polyline ").empty());
}

TEST_F(PlotDisplayDriver, FillsAreClippedPolygons) {
    device_->nativeFill = 1;
    const float square[10] = {8, 8, 12, 8, 12, 12, 8, 12, 8, 8};
    ASSERT_EQ(PLT_dsp_FillArea(device_.get(), 5, square), 0);
    const auto polygons = logged("polygon ");
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].rfind("polygon 5 ", 0), 0u);
    // The square reaches from 8 to 12 on paper that ends at 10, so a 12 in the request would be an
    // unclipped corner.
    EXPECT_EQ(polygons[0].find("12"), std::string::npos);  // nothing beyond the paper
    const float outside[10] = {20, 20, 22, 20, 22, 22, 20, 22, 20, 20};
    layer().ClearLog();
    // A polygon wholly off the paper still counts as success; it just sends no request.
    ASSERT_EQ(PLT_dsp_FillArea(device_.get(), 5, outside), 0);
    EXPECT_TRUE(logged("polygon ").empty());
}

TEST_F(PlotDisplayDriver, RasterImagesAreKeptAndPaintedInBands) {
    device_->nativeRaster = 1;
    // With pen i for value i, the pixel values 1 to 4 can be read as pen numbers in the expected
    // rows below.
    for (int i = 0; i < 256; ++i) device_->colourPenMap[static_cast<std::size_t>(i)] = i;
    const std::uint8_t pixels[4] = {1, 2, 3, 4};
    const float corner[2] = {2, 6}, size[2] = {2, 2};
    const int format[2] = {2, 0};
    ASSERT_EQ(PLT_dsp_RasterImage(device_.get(), corner, 2, 2, size, format, pixels), 0);
    ASSERT_EQ(DISPLAYDRIVER.images.size(), 1u);
    EXPECT_EQ(DISPLAYDRIVER.images[0].pixels, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    const auto outline = logged("polyline 5 ");
    ASSERT_EQ(outline.size(), 1u);
    // The window is told the number the image is kept under, before its outline.
    const auto& log = layer().Log();
    const auto told = std::find(log.begin(), log.end(), "command plot_preview image 0");
    ASSERT_NE(told, log.end());
    EXPECT_LT(told - log.begin(), std::find(log.begin(), log.end(), outline[0]) - log.begin());
    // Painted 4 x 4: nearest neighbour through the colour index table.
    layer().ClearLog();
    const float box[4] = {10, 20, 14, 24};
    // The pair is the image number and the transfer limit. A limit of 1000 allows 1000 / 4 * 4 / 5
    // = 200 rows, so all four go in one band.
    ASSERT_EQ(PLT_dsp_PaintImage({0, 1000}, 2, box), 0);
    auto rows = logged("image_rows ");
    ASSERT_EQ(rows.size(), 1u);
    const auto c = [](int pen) { return std::to_string(DISPLAYDRIVER.colourIndex[static_cast<std::size_t>(pen)] & 0xff); };
    // After position and size the log holds only the first row of the band. Each source pixel
    // covers 2 x 2 painted ones, so that row reads 1 1 2 2.
    EXPECT_EQ(rows[0], "image_rows 10 20 4 4 " + c(1) + " " + c(1) + " " + c(2) + " " + c(2));
    // A transfer limit of 10 bytes: bands of 10 / 4 * 4 / 5 = 1 row.
    layer().ClearLog();
    ASSERT_EQ(PLT_dsp_PaintImage({0, 10}, 2, box), 0);
    rows = logged("image_rows ");
    ASSERT_EQ(rows.size(), 4u);
    // The fourth band starts at y 20 + 3 = 23 and falls in the lower source row, pixels 3 and 4.
    EXPECT_EQ(rows[3], "image_rows 10 23 4 1 " + c(3) + " " + c(3) + " " + c(4) + " " + c(4));
    // Only image 0 is kept, so number 1 is refused.
    EXPECT_EQ(PLT_dsp_PaintImage({1, 10}, 2, box), -1);
    // The next plot starts without the images of the last.
    ASSERT_EQ(PLT_dsp_Begin(device_.get()), 0);
    EXPECT_TRUE(DISPLAYDRIVER.images.empty());
}

TEST(PlotWindowLayer, ThreePointArcAndWindowSize) {
    GW_layer_Reset();
    std::string size;
    ASSERT_EQ(GW_win_GetSizeText(size), GW_OK);
    EXPECT_EQ(size, "1024,768");
    auto& l = dynamic_cast<HeadlessLayer&>(GW_layer_Get());
    l.ClearLog();
    // A quarter circle of radius 1 about the origin: every chord point on the circle.
    ASSERT_EQ(GW_draw_Arc3({1, 0}, {0.70710678f, 0.70710678f}, {0, 1}), GW_OK);
    const std::string& line = l.Log().back();
    ASSERT_EQ(line.rfind("polyline 65 ", 0), 0u);
    std::vector<float> v;
    // stof reports how many characters it read, and the extra 1 steps over the blank. After the
    // last number the position passes the end of the line and the loop stops.
    for (std::size_t at = std::string("polyline 65 ").size(); at < line.size();) {
        std::size_t used = 0;
        v.push_back(std::stof(line.substr(at), &used));
        at += used + 1;
    }
    ASSERT_EQ(v.size(), 130u);
    for (std::size_t i = 0; i < v.size(); i += 2) {
        EXPECT_NEAR(std::hypot(v[i], v[i + 1]), 1.0, 1e-3);
        // The rest of the same circle would pass the radius check too; the signs prove that the
        // arc runs through the middle point, within the first quadrant. The small negative bound
        // allows for rounding at the two ends.
        EXPECT_GE(v[i], -1e-4);
        EXPECT_GE(v[i + 1], -1e-4);
    }
    EXPECT_EQ(GW_draw_ImageRows(0, 0, 0, 1, nullptr), GW_BAD_ARG);
    GW_layer_Reset();
}

}  // namespace
