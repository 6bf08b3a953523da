// tests/plot/drivers/test_esc.cpp — the escape-sequence print job: encoded
// numbers, the job header and name, pens sent once per plot, encoded
// polylines and raster runs.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "plot/drivers/esc.h"
#include "tests/support/temp_dir.h"

namespace {

// The job header ends its lines with a carriage return and line feed, so the bytes must be read
// untranslated.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(EncodedNumbers, Table) {
    struct Case { std::int32_t n; std::string text; };
    // The magnitude is doubled and 1 added for a negative number, then written in base 32, lowest
    // digit first. The last digit is offset by 95, the others by 63. 1000 becomes 2000 = 16 + 30 x
    // 32 + 1 x 1024, giving 79, 93, 96; -1 becomes 3, giving 98.
    const Case cases[] = {{0, {char(95)}}, {-1, {char(98)}}, {16, {char(63), char(96)}},
                          {1000, {char(79), char(93), char(96)}}, {15, {char(125)}}, {-16, {char(64), char(96)}}};
    for (const auto& c : cases) EXPECT_EQ(PLT_esc_Encode(c.n), c.text) << c.n;
}

class EscJob : public ::testing::Test {
protected:
    void SetUp() override {
        PLT_esc_ResetState();
        device = PLT_dev_Create(nullptr);  // 8.5 x 11 inches, 200 steps per inch, pen device
        device->colourMode = 2;
        device->colourCount = 8;
        // Limits the PC commands to two pens although the device has eight colours.
        device->colourCountDefined = 2;
        // Components are per cent with 99 as full: 99 goes out as 255 and 50 as 128.
        device->colourTable[0] = {99, 0, 0, 1};
        device->colourTable[1] = {0, 50, 99, 1};
        device->pens[0].p2 = 200;
        device->outputFileName = dir.file("out.prn");
        PLT_drv_InstallEscStream(device.get());
    }
    std::string finish() {
        device->methods.end(device.get());
        return readFile(dir.file("out.prn"));
    }
    TempDir dir{"kvesc"};
    DevicePtr device;
};

const std::string kHeader = "\x1b%-12345X@PJL\r\n";
// Follows the job name line. The page size is in steps: 8.5 x 200 = 1700 and 11 x 200 = 2200.
const std::string kPage =
    "@PJL COMMENT PAGE KIND=3 WIDTH=1700 HEIGHT=2200\r\n@PJL ENTER LANGUAGE=PCL\r\n\x1b%1BIN;PA;SP1;\n";
const std::string kPens = "NP256;PC1,255,0,0;VS120,1;PC2,0,128,255;";
// Back to the page language, the end of the job the job language opened.
const std::string kTrailer = "PU;SP0;PA;PU0,1700;\nPG;\x1b%0A\x1b%-12345X@PJL EOJ\r\n\x1b%-12345X";

TEST_F(EscJob, HeaderPensOnceAndEncodedPolylines) {
    PlotDrawingKey key;
    // The first twelve characters are left out of the job name, and what is neither letter nor
    // digit turns into an underscore: A-1.B gives A_1_B.
    std::strcpy(key.id, "ABCDEFGHIJKLA-1.B");
    // The device holds only a pointer to this local, so the key has to live through both begins.
    device->jobNode = &key;
    device->methods.begin(device.get());
    // (1,1) (2,1) inches: 200,200 absolute (the "=" flag), then 200,0.
    const float pts[4] = {1, 1, 2, 1};
    device->methods.devicePolyline(device.get(), 2, pts);
    device->methods.devicePolyline(device.get(), 2, pts);
    // 200 encodes as "Ok" and 0 as "_", so "=OkOk" is the absolute start and "Ok_" the step 200,0.
    // The second polyline repeats neither the pens nor SP1.
    EXPECT_EQ(finish(), kHeader + "@PJL JOB NAME=\"A_1_B\"\r\n" + kPage + kPens + "SP1;PE7<=OkOkOk_;\nPE7<=OkOkOk_;\n" + kTrailer);
    // The next plot sends its pens again.
    device->methods.begin(device.get());
    device->methods.devicePolyline(device.get(), 2, pts);
    EXPECT_NE(finish().find(kPens), std::string::npos);
}

// A filled area starts with its first point absolute, both coordinates, then
// moves there in the page language and runs its sides relative to it.
TEST_F(EscJob, AFilledAreaStartsAtItsFirstPoint) {
    device->nativeFill = 1;
    device->methods.begin(device.get());
    const float tri[8] = {1, 1, 2, 1, 2, 2, 1, 1};  // 200 steps an inch
    device->methods.fillArea(device.get(), 4, tri);
    // The expected text uses the driver's own encoder, so this test checks structure and order;
    // the table test above pins the characters.
    const auto E = [](int n) { return PLT_esc_Encode(n); };
    const std::string area = "PE7<=" + E(200) + E(200) + ";PA;PU200,200;PM0;PE7" + E(200) + E(0) + E(0) + E(200) +
                             E(-200) + E(-200) + ";PM2;FP;\n";
    const std::string out = finish();
    EXPECT_NE(out.find(area), std::string::npos) << out;
}

TEST_F(EscJob, JobNameWithoutJobAndPaperVariant) {
    device->variant = "PAPER";
    device->outputFileName = dir.file("out.prn");
    device->methods.begin(device.get());
    const std::string out = finish();
    // The literal is split after \x1b because E is a hex digit and would otherwise join the
    // escape. rfind from position 0 matches only at the start of the output.
    EXPECT_EQ(out.rfind("\x1b" "E\x1b&l8W\x1b&l11H" + kHeader, 0), 0u);
    // With no job the name comes from the whole output path, directories included, with the same
    // underscore rule. The cast matters, since isalnum is undefined for negative values.
    std::string name = dir.file("out.prn");
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    EXPECT_NE(out.find("@PJL JOB NAME=\"" + name + "\""), std::string::npos);
    // A start control string replaces the header.
    device->startControl = "\\027E";
    device->methods.begin(device.get());
    EXPECT_EQ(finish().find("JOB NAME"), std::string::npos);
}

TEST_F(EscJob, WidthsAndDefaultWidth) {
    device->methods.begin(device.get());
    const float pts[4] = {1, 1, 2, 1};
    device->currentWidth = 0.01f;
    device->methods.devicePolyline(device.get(), 2, pts);
    device->currentWidth = 0;
    device->methods.devicePolyline(device.get(), 2, pts);
    const std::string out = finish();
    EXPECT_NE(out.find("SP1;PW0.254;PE7<"), std::string::npos);
    // The leading line end ties the bare PW to the start of the second polyline, where width 0
    // must cancel 0.254.
    EXPECT_NE(out.find(";\nPW;PE7<"), std::string::npos);
}

TEST_F(EscJob, RasterRunsPerColour) {
    device->nativeRaster = 1;
    device->methods.begin(device.get());
    // Four cells 1 1 2 1, two device steps each, at (200, 400).
    const float corner[2] = {1, 2}, size[2] = {0.04f, 0.01f};
    const std::uint8_t cells[4] = {1, 1, 2, 1};
    const int format[2] = {0, 0};
    device->methods.rasterImage(device.get(), corner, 4, 1, size, format, cells);
    // Drawing the runs of pen 2 must not leave it as the current pen.
    EXPECT_EQ(device->currentPen, 1);
    // One record per colour, not per run, so pen 1 finishes its row before pen 2 starts. In the
    // second record "g_" skips 4 steps over the first two cells and "c_" draws the 2 steps of the
    // third.
    const std::string runs = "PW0.254;LA1,1;"
                             "PE7:a<=Ok]w<__i_<c_a_;\n"
                             "PE7:c<=Ok]w<g_c_;\n"
                             "PW0.000;";
    EXPECT_EQ(finish(), kHeader + "@PJL JOB NAME=\"" + [&] {
                  std::string n = dir.file("out.prn");
                  for (char& c : n)
                      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                  return n;
              }() + "\"\r\n" + kPage + kPens + runs + kTrailer);
}

}  // namespace
