// tests/plot/drivers/test_tx.cpp — the four text plotter languages: fixed
// point numbers, records in pieces, pen groups and every point of a run
// (language 1); the header once per plot and a closed output (2); runs of
// hexadecimal cells and arcs in degrees (3); pens with speeds (4).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "plot/drivers/tx1.h"
#include "plot/drivers/tx2.h"
#include "plot/drivers/tx3.h"
#include "plot/drivers/tx4.h"
#include "tests/plot/readers/pens.h"
#include "tests/support/temp_dir.h"

namespace {

// Reads in binary so that expected strings compare byte for byte, line ends included. A file that
// cannot be opened gives an empty string, so a missing plot shows up as a failed comparison.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TextDriver : public ::testing::Test {
protected:
    // Stops short of begin, so a test can still change pens, colours or the native flags before
    // the header is written. The result of install is not checked here.
    DevicePtr make(int (*install)(OutputDevice*), const char* name) {
        DevicePtr d = PLT_dev_Create(nullptr);  // 8.5 x 11 inches, unit factor 1
        d->colourMode = 2;
        d->colourCount = 8;
        d->outputFileName = dir.file(name);
        install(d.get());
        return d;
    }
    // Ends the plot before reading, so the closing text is in the result. The device stays with
    // the caller, which can look at its state afterwards.
    std::string finish(OutputDevice* d) {
        d->methods.end(d);
        return readFile(*d->outputFileName);
    }
    TempDir dir{"kvtx"};
};

TEST(Text1Numbers, FixedPointTable) {
    // The formatter is called without a plot, so the state it works under is set up by hand here
    // and dropped again at the end of the test.
    TX1STATE = std::make_unique<Text1State>();
    // With this width, 123456 at three decimals would need nine digits and is refused, while
    // 99999.9994 comes to eight and passes.
    TX1STATE->maximumWidth = 9;
    // Mode 1 keeps the decimal point and mode 2 leaves it out. The length has its own column
    // because it can differ from the text's: zero is "0000" with a length of 3.
    struct Case { int mode; int decimals; double value; int status; const char* text; int length; };
    const Case cases[] = {
        {2, 3, 25.4, 0, "25400", 5},       {1, 3, 25.4, 0, "25.400", 6},   {2, 3, -1.5, 0, "-1500", 5},
        {2, 3, 0.0, 0, "0000", 3},         {1, 4, 1.0, 0, "1.0000", 6},    {2, 3, 123456.0, -1, "", 0},
        {2, 3, 99999.9994, 0, "99999999", 8}, {2, 0, 5.0, -1, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::string text;
        int length = 0;
        EXPECT_EQ(PLT_tx1_FormatNumber(c.mode, text, c.decimals, c.value, length), c.status);
        if (c.status == 0) {
            EXPECT_EQ(text, c.text);
            EXPECT_EQ(length, c.length);
        }
    }
    TX1STATE.reset();
}

TEST_F(TextDriver, Text1EveryPointOfARun) {
    DevicePtr d = make(PLT_drv_InstallText1, "a.pl1");
    d->methods.begin(d.get());
    EXPECT_FLOAT_EQ(d->secondUnitFactor, 1000.0f);
    // 1 inch = 25.4 mm, written without the decimal point.
    const float pts[8] = {1, 1, 2, 1, 2, 3, 2, 3};
    d->methods.devicePolyline(d.get(), 4, pts);
    d->currentPen = 20;  // group 2, the name of pen 4; the opening text follows again
    const float more[4] = {1, 1, 1, 2};
    d->methods.devicePolyline(d.get(), 2, more);
    EXPECT_EQ(finish(d.get()), "HD1.0000,1.0000*ADECSP01*LINE:M25400,25400*D50800,25400*50800,76200*"
                               "G2***SP04*LINE:M25400,25400*D25400,50800*E0000,0000***END\n");
    EXPECT_FALSE(TX1STATE);
    EXPECT_EQ(PLT_tx1_DevicePolyline(d.get(), 2, more), -1);  // no state outside a plot
}

// Relative points go out as the running sums of their steps, both axes.
TEST_F(TextDriver, Text1RelativePointsAreRunningSums) {
    DevicePtr d = make(PLT_drv_InstallText1, "r.pl1");
    d->methods.begin(d.get());
    // These calls take no device: they work on the state that begin set up. The values are scaled
    // by 1000 alone, without the 25.4, so the second point is 1.0 + 0.5 = 1500 and 2.0 + 0.25 =
    // 2250.
    EXPECT_EQ(PLT_tx1_Point(1.0, 2.0, -1), 0);
    EXPECT_EQ(PLT_tx1_Point(0.5, 0.25, -1), 0);
    EXPECT_NE(finish(d.get()).find("R1000,2000*R1500,2250*"), std::string::npos);
}

TEST_F(TextDriver, Text1RecordsInPieces) {
    DevicePtr d = make(PLT_drv_InstallText1, "b.pl1");
    d->methods.begin(d.get());
    std::vector<float> pts;
    // Both coordinates change at each step, so no point repeats its neighbour. At some twelve
    // characters a point the run outgrows a single 800-character record.
    for (int i = 0; i < 100; ++i) pts.insert(pts.end(), {1.0f + (i % 2), 1.0f + i * 0.05f});
    d->methods.devicePolyline(d.get(), 100, pts.data());
    const std::string out = finish(d.get());
    // Read back across the pieces: one line through every point, 25400 steps an inch.
    const auto lines100 = plotrun::readLanguage1(out);
    ASSERT_EQ(lines100.size(), 1u);
    ASSERT_EQ(lines100[0].size(), 100u);
    for (std::size_t i = 0; i < 100; ++i) {
        EXPECT_EQ(lines100[0][i].first, i % 2 ? 50800 : 25400) << i;
        // 0.05 inch is 1270 steps. The tolerance of one step allows for y having been computed in
        // float.
        EXPECT_NEAR(lines100[0][i].second, 25400 + 1270.0 * static_cast<double>(i), 1.0) << i;
    }
    std::istringstream lines(out);
    std::vector<std::size_t> sizes;
    for (std::string l; std::getline(lines, l);) sizes.push_back(l.size());
    // Guards the begin() + 4 below and asks for at least one piece after the first record. The
    // sizes leave out the line end, which getline removes.
    ASSERT_GE(sizes.size(), 5u);
    // An 800-character record: three pieces of 255 and one of 35.
    EXPECT_EQ((std::vector<std::size_t>(sizes.begin(), sizes.begin() + 4)), (std::vector<std::size_t>{255, 255, 255, 35}));
    EXPECT_LT(sizes.back(), 256u);
}

TEST_F(TextDriver, Text2HeaderOnceAndClosedOutput) {
    DevicePtr d = make(PLT_drv_InstallText2, "c.pl2");
    d->colourCount = 2;
    // Colour components are not bytes: 99 is expected as 255 and 50 as 128.
    d->colourTable[0] = {99, 99, 99, 1};
    d->colourTable[1] = {0, 50, 0, 1};
    d->methods.begin(d.get());
    const float pts[4] = {1, 1, 2, 2};
    d->methods.devicePolyline(d.get(), 2, pts);
    // Only the width changes for the second line, so "W 20" is expected without a second pen
    // selection. The third line changes pen and width together, and the pen comes first.
    d->currentWidth = 0.02f;
    d->methods.devicePolyline(d.get(), 2, pts);
    d->currentWidth = 0;
    d->currentPen = 2;
    d->methods.devicePolyline(d.get(), 2, pts);
    // 8.5 x 11 inches at 200 steps; the colours once; pens twice on a change.
    EXPECT_EQ(finish(d.get()), "PAGE 1700 2200\nCOLOURS\nC 255 255 255\nC 0 128 0\n"
                               "PEN 1\nSELECT 1\nW 20\nPEN 2\nSELECT 2\nWD 2\n");
    EXPECT_EQ(d->output, nullptr);
}

TEST_F(TextDriver, Text3RunsAndArcs) {
    std::vector<std::uint8_t> cells(300, 5);
    cells.push_back(7);
    // A run is a count byte, one less than its length, then the value. The longest run is thus 256
    // cells: 300 fives split into FF (256) and 2B (44), and the single 7 has the count 00.
    EXPECT_EQ(PLT_tx3_Runs(cells), "FF052B050007\n");
    // 40 runs: 160 digits in lines of 72.
    std::vector<std::uint8_t> alternating;
    for (int i = 0; i < 40; ++i) alternating.push_back(static_cast<std::uint8_t>(i % 2));
    const std::string runs = PLT_tx3_Runs(alternating);
    // The three extra characters are line ends, after 72, 72 and 16 digits.
    EXPECT_EQ(runs.size(), 160u + 3u);
    EXPECT_EQ(runs.find('\n'), 72u);
    EXPECT_EQ(runs.substr(0, 8), "00000001");

    DevicePtr d = make(PLT_drv_InstallText3, "d.ps");
    d->nativeArcs = 1;
    d->lastColour = 1;
    d->methods.begin(d.get());
    // Centre and radius come first; from index 5 follow three points on the curve: start, a point
    // between, and end. The last argument of arc is 0 for the full circle and 1 for the open arc.
    float circle[12] = {2, 2, 1, 0, 0, 3, 2, 2, 3, 1, 2, 0};
    d->methods.arc(d.get(), circle, 0);
    float quarter[12] = {2, 2, 1, 0, 0, 3, 2, 2.7071f, 2.7071f, 2, 3, 0};
    d->methods.arc(d.get(), quarter, 1);
    const std::string out = finish(d.get());
    EXPECT_EQ(out.rfind("%!PS-Adobe-3.0\n", 0), 0u);
    EXPECT_NE(out.find("%%BoundingBox: 0 0 612 792\n"), std::string::npos);  // the letter page in points
    EXPECT_NE(out.find("0.360000 0.360000 scale\n"), std::string::npos);  // 72 / 200
    // Full circle: 0 to trunc(6.28318 x degrees) = 359; a quarter 0 to 90.
    EXPECT_NE(out.find("n 400 400 200 0 359 a s\nn 400 400 200 0 90 a s\n"), std::string::npos);
}

TEST_F(TextDriver, Text3RasterImage) {
    DevicePtr d = make(PLT_drv_InstallText3, "e.ps");
    d->nativeRaster = 1;
    d->methods.begin(d.get());
    // The corner is the image's upper left, while the page counts from the bottom: y is 2 x 200
    // less the height of 0.5 x 200, which gives the 300 in the translate.
    const float corner[2] = {1, 2}, size[2] = {1, 0.5f};
    const std::uint8_t cells[4] = {3, 3, 3, 4};
    const int format[2] = {0, 0};
    d->methods.rasterImage(d.get(), corner, 4, 1, size, format, cells);
    const std::string out = finish(d.get());
    EXPECT_NE(out.find("0 0 translate\n200 300 translate\n200 100 scale\n4 1 8\n[/Indexed /DeviceRGB 256 1 sub <\n"),
              std::string::npos);
    // The runs follow the operator that reads them.
    EXPECT_NE(out.find(">] runimage\n02030004\ngrestore\n"), std::string::npos);
}

TEST_F(TextDriver, Text4SpeedsAndRelativeDraws) {
    DevicePtr d = make(PLT_drv_InstallText4, "f.pl4");
    // Speeds are set before begin. pens counts from 0 and currentPen from 1, so this entry belongs
    // to SP1 and the next one to SP2, which gets no VS.
    d->pens[0].p2 = 40;  // limited to 32
    d->pens[1].p2 = 0;   // no speed
    d->methods.begin(d.get());
    EXPECT_FLOAT_EQ(d->secondUnitFactor, 400.0f);
    // Each run starts with an absolute move to its first point and then draws by differences: from
    // (1,1) to (2,1) is 400,0 at 400 steps an inch.
    const float pts[6] = {1, 1, 2, 1, 2, 2};
    d->methods.devicePolyline(d.get(), 3, pts);
    d->currentPen = 2;
    d->methods.devicePolyline(d.get(), 3, pts);
    EXPECT_EQ(finish(d.get()), "IN;\nSP1;VS32;PA;PU400,400;PR;PD400,0;PD0,400;PU;\n"
                               "SP2;PA;PU400,400;PR;PD400,0;PD0,400;PU;\nSP0;\n");
}

TEST_F(TextDriver, NoDeviceRefused) {
    EXPECT_EQ(PLT_drv_InstallText1(nullptr), -1);
    EXPECT_EQ(PLT_drv_InstallText2(nullptr), -1);
    EXPECT_EQ(PLT_drv_InstallText3(nullptr), -1);
    EXPECT_EQ(PLT_drv_InstallText4(nullptr), -1);
    // The driver functions are also called directly, without an installed device, and must return
    // -1 instead of reading through the null pointer.
    EXPECT_EQ(PLT_tx2_End(nullptr), -1);
    EXPECT_EQ(PLT_tx3_Begin(nullptr), -1);
    EXPECT_EQ(PLT_tx4_Arc(nullptr, nullptr, 0), -1);
}

}  // namespace
