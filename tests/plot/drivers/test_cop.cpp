// tests/plot/drivers/test_cop.cpp — the framed plotter stream: the set-up
// with pen force, acceleration and velocity, relative and absolute points,
// widths, rings of areas, and frames repeated through a temporary file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "plot/drivers/cop.h"
#include "tests/support/temp_dir.h"

namespace {

// Binary mode keeps line ends as written, so the exact comparisons below hold on every platform. A
// file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The search resumes one character after each hit, so overlapping matches count too.
std::size_t count(const std::string& s, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
    return n;
}

// Expected at the head of the stream when startControl is unset. Tests that set it to "X" expect
// neither this text nor the X.
const std::string kStart = "\x1b.(;\x1b.I81;;17:\x1b.N;19:IN;";

class FramedStream : public ::testing::Test {
protected:
    // The driver keeps its state in the global COPSTATE, which outlives a device, so it is reset
    // before each test.
    void SetUp() override {
        PLT_cop_ResetState();
        device = PLT_dev_Create(nullptr);  // 8.5 x 11 inches, 200 steps per inch, pen device
        device->copiesSwitch = 0;
        device->colourCountDefined = 0;
        device->outputDirectory = dir.file("kv");
        device->outputFileName = dir.file("out.hgl");
        PLT_drv_InstallCopies(device.get());
    }
    // The end has to run before the file is read, as it writes the closing commands that the tests
    // compare.
    std::string finish() {
        device->methods.end(device.get());
        return readFile(dir.file("out.hgl"));
    }
    // Declared before the device so that it is destroyed after it; the directory outlasts the
    // device that writes there.
    TempDir dir{"kvcop"};
    DevicePtr device;
};

TEST_F(FramedStream, PenSetupTable) {
    // p4 30: force class 3 and acceleration 4; p2 200 / 2 / 0: velocity 120 / 5 / none.
    device->colourCountDefined = 3;
    // The third value is p4 and the fourth p2. A zero drops its command: pen 2 gets no FS or AS,
    // pen 3 no VS.
    device->pens[0] = {0, 0, 30, 200};
    device->pens[1] = {0, 0, 0, 2};
    device->pens[2] = {0, 0, 63, 0};
    device->methods.begin(device.get());
    EXPECT_EQ(finish(), kStart + "FS3,1;AS4,1;VS120,1;VS5,2;FS8,3;AS4,3;PU;\nPA;PU0,2200;SP0;\nPG;\n");
    struct Case { float p4; int force; };
    // The pairs 14/15, 22/23 and 62/63 straddle class changes. Class 8 is the ceiling, so 500
    // stays there, while a negative value comes back unchanged.
    const Case cases[] = {{0, 0}, {1, 1}, {14, 1}, {15, 2}, {22, 2}, {23, 3}, {62, 7}, {63, 8}, {500, 8}, {-3, -3}};
    for (const auto& c : cases) EXPECT_EQ(PLT_cop_ForceClass(c.p4), c.force) << c.p4;
}

TEST_F(FramedStream, RelativeAndAbsolutePoints) {
    device->copiesMode = 1;
    device->startControl = "X";
    device->methods.begin(device.get());
    device->currentPen = 2;
    // Points are in inches. At 200 steps per inch they become 200,200, then the relative sides
    // 200,0 and 0,400.
    const float pts[6] = {1, 1, 2, 1, 2, 3};
    device->methods.devicePolyline(device.get(), 3, pts);
    // Scaling points about the centre, the window twice the half page.
    EXPECT_EQ(finish(), "IP-850,-1100,850,1100;IW-1700,-2200,1700,2200;PU;\n"
                        "SP2;PA;PU200,200;PR;PD200,0,0,400;\n"
                        "PA;PU0,2200;SP0;\nPG;\n");
    // The second plot reuses the device and the output name. The comparison is with the whole
    // file, so begin must start it afresh rather than append.
    PLT_cop_ResetState();
    // With the switch on, the same points come out as absolute coordinates: PD400,200,400,600 and
    // no PR.
    device->copiesSwitch = 1;
    device->copiesMode = 0;
    device->mediaCode = 1;
    // Equal to the pen selected below, so no SP2 is expected this time; begin must leave this
    // value alone.
    device->lastColour = 2;
    device->methods.begin(device.get());
    device->currentPen = 2;
    device->methods.devicePolyline(device.get(), 3, pts);
    EXPECT_EQ(finish(), "PU;\nPA;PU200,200;PD400,200,400,600;\nPA;PU0,2200;SP0;\nPG1;\n");
}

TEST_F(FramedStream, WidthsOnlyOffPenDevices) {
    device->startControl = "X";
    // Kind 0 is not a pen device, so line widths are sent. 0.01 inch times 25.4 gives PW0.254, in
    // millimetres.
    device->deviceKind = 0;
    device->methods.begin(device.get());
    const float pts[4] = {1, 1, 2, 1};
    device->currentPen = 1;
    device->currentWidth = 0.01f;
    device->methods.devicePolyline(device.get(), 2, pts);
    // Pen and width are unchanged here, so only the points are expected, without SP or PW.
    device->methods.devicePolyline(device.get(), 2, pts);
    // Going back to zero writes a bare PW, which drops the earlier width instead of leaving it in
    // force.
    device->currentWidth = 0;
    device->methods.devicePolyline(device.get(), 2, pts);
    EXPECT_EQ(finish(), "PU;\nSP1;PW0.254;PA;PU200,200;PR;PD200,0;\nPA;PU200,200;PR;PD200,0;\n"
                        "PW;PA;PU200,200;PR;PD200,0;\nPA;PU0,2200;SP0;\nPG;\n");
}

TEST_F(FramedStream, AreaRingsStartAbsolute) {
    device->startControl = "X";
    device->nativeFill = 1;
    device->lastColour = 1;
    device->methods.begin(device.get());
    // Two rings, each closed by its first point; the second starts absolute.
    const float area[16] = {1, 1, 2, 1, 2, 2, 1, 1, 3, 3, 4, 3, 4, 4, 3, 3};
    device->methods.fillArea(device.get(), 8, area);
    // A ring ends where a point equals its first one. PM1 separates the rings, PM2 closes the
    // polygon, and the second ring starts at 3 x 200 = 600.
    EXPECT_EQ(finish(), "PU;\nPA;PU200,200;PM0;PR;PD200,0,0,200,-200,-200;\n"
                        "PM1;PA;PU600,600;PR;PD200,0,0,200,-200,-200;\nPM2;FP;\n"
                        "PA;PU0,2200;SP0;\nPG;\n");
    // 512 points go to the default fill, which strokes through the device polyline.
    PLT_cop_ResetState();
    device->methods.begin(device.get());
    std::vector<float> big;
    // A zigzag: x alternates between 1 and 2 while y climbs from 1 to just under 3. nativeFill is
    // still on, so the point count alone rules out the native fill.
    for (int i = 0; i < 512; ++i) big.insert(big.end(), {1.0f + (i % 2), 1.0f + i / 256.0f});
    device->methods.fillArea(device.get(), 512, big.data());
    EXPECT_EQ(count(finish(), "PM0;"), 0u);
}

TEST_F(FramedStream, LongPlotRepeatsItsFrames) {
    // 100 inches: two further frames of 44 inches; the scale becomes 44 steps per inch.
    device->copiesSwitch = 1;
    device->startControl = "X";
    device->paperWidth = 100;
    device->methods.begin(device.get());
    // Counts the further frames only, so the body is written frames + 1 = 3 times, with FR between
    // the copies.
    EXPECT_EQ(COPSTATE.frames, 2);
    EXPECT_FLOAT_EQ(device->secondUnitFactor, 44.0f);
    device->currentPen = 1;
    const float pts[4] = {1, 1, 90, 1};
    device->methods.devicePolyline(device.get(), 2, pts);
    // 90 inches x 44 steps gives 3960. The coordinates are absolute and the same in each frame.
    const std::string body = "SP1;PA;PU44,44;PD3960,44;\n";
    EXPECT_EQ(finish(), "PU;\n" + body + "FR;\n" + body + "FR;\n" + body + "PU;\n");
    // Only the output is left: the temporary file is gone.
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
    // Although the plot goes through a temporary file, the device must show its own output name
    // again after the end.
    EXPECT_EQ(device->outputFileName.value_or(""), dir.file("out.hgl"));

    // Drawn no further than 44 inches: copied once, not repeated.
    PLT_cop_ResetState();
    // The previous begin lowered the scale to 44, so it is put back before the next one. The paper
    // stays 100 inches wide, which leaves the drawn extent of 40 inches to decide against
    // repeating.
    device->secondUnitFactor = 200;
    device->methods.begin(device.get());
    const float shortLine[4] = {1, 1, 40, 1};
    device->methods.devicePolyline(device.get(), 2, shortLine);
    const std::string out = finish();
    EXPECT_EQ(count(out, "FR;"), 0u);
    EXPECT_EQ(count(out, "PD1760,44"), 1u);
}

TEST_F(FramedStream, CopyBodyInPieces) {
    const std::string path = dir.file("body");
    // Opened for reading and writing, because the body is read from and appended to the same
    // stream.
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    std::string data(70000, 'a');
    // The running alphabet shows up a piece that is lost, doubled or out of order, which a single
    // repeated letter would hide.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
    std::fwrite(data.data(), 1, data.size(), f);
    // Takes a length and then an offset: 69990 bytes from offset 10 reach exactly to the end of
    // the 70000 and are appended after them.
    EXPECT_EQ(PLT_cop_CopyBody(f, 69990, 10), 0);
    EXPECT_EQ(PLT_cop_CopyBody(f, 100, 200000), -1);  // nothing to read there
    std::fclose(f);
    const std::string out = readFile(path);
    // Also shows that the failed call added nothing. It is an ASSERT because substr below throws
    // if the file is shorter than 70000 bytes.
    ASSERT_EQ(out.size(), 70000u + 69990u);
    EXPECT_EQ(out.substr(70000), data.substr(10));
}

// Each entry point must test the device before touching it and report -1.
TEST_F(FramedStream, NoDeviceRefused) {
    EXPECT_EQ(PLT_drv_InstallCopies(nullptr), -1);
    EXPECT_EQ(PLT_cop_Begin(nullptr), -1);
    EXPECT_EQ(PLT_cop_DevicePolyline(nullptr, 0, nullptr), -1);
    EXPECT_EQ(PLT_cop_End(nullptr), -1);
}

}  // namespace

namespace {

TEST(FramedStreamArcs, CircleAndArcWidthClass) {
    TempDir dir{"kvcoparc"};
    PLT_cop_ResetState();
    DevicePtr d = PLT_dev_Create(nullptr);
    d->secondUnitFactor = 40;
    d->nativeArcs = 1;
    d->copiesSwitch = 0;
    d->colourCountDefined = 0;
    d->startControl = "X";
    d->lastColour = 1;
    d->outputFileName = dir.file("arc.hgl");
    PLT_drv_InstallCopies(d.get());
    d->methods.begin(d.get());
    d->currentWidth = 0.01f;  // 0.4 steps: width class 1
    // Centre, radius, two zeros, then three points on the curve. At 40 steps per inch the centre
    // is 80,80 and the radius 40, hence CI40.
    float circle[12] = {2, 2, 1, 0, 0, 3, 2, 2, 3, 1, 2, 0};
    d->methods.arc(d.get(), circle, 0);
    d->currentWidth = 0.05f;  // 2 steps: width class 2
    // The points run from (3, 2) through 45 degrees to (2, 3), a quarter turn. The pen goes to the
    // start at 120,80 and AA sweeps 90 degrees about 80,80.
    float quarter[12] = {2, 2, 1, 0, 0, 3, 2, 2.7071f, 2.7071f, 2, 3, 0};
    d->methods.arc(d.get(), quarter, 1);
    d->methods.end(d.get());
    std::ifstream in(dir.file("arc.hgl"), std::ios::binary);
    const std::string out(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(out, "PU;\nPA;PU80,80;CI40,1;\nPA;PU120,80;PD;AA80,80,90.00,2;PU;\nPA;PU0,440;SP0;\nPG;\n");
}

}  // namespace
