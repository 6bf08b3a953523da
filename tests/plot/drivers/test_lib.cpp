// tests/plot/drivers/test_lib.cpp — the driver-library records as the test
// library receives them: begin record, colours once before the first
// primitive, pen and width on change, points, areas, end; a variant that is
// not a bare name, or names no library, gives a silent plot.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plot/drivers/lib.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Rec { std::int32_t op; Bytes data; };

std::int32_t i32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}
float f32(const std::uint8_t* p) {
    const std::int32_t v = i32(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

std::vector<Rec> readRecords(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const Bytes b(std::istreambuf_iterator<char>(in), {});
    std::vector<Rec> out;
    for (std::size_t at = 0; at + 8 <= b.size();) {
        const std::int32_t op = i32(&b[at]), len = i32(&b[at + 4]);
        out.push_back({op, Bytes(b.begin() + at + 8, b.begin() + at + 8 + len)});
        at += 8 + static_cast<std::size_t>(len);
    }
    return out;
}

class LibraryDriver : public ::testing::Test {
protected:
    void SetUp() override {
        PLT_lib_ResetState();
        d = PLT_dev_Create(nullptr);
        d->colourCountDefined = 3;
        d->colourTable[0] = {99, 0, 0, 0};
        d->colourTable[1] = {0, 50, 0, 0};
        d->colourTable[2] = {0, 0, 1, 0};
        d->nativeFill = 1;
        d->variant = "KVPLOTLIB";
        d->outputFileName = dir.file("records.out");
        PLT_drv_InstallLibrary(d.get());
    }
    TempDir dir{"kvlib"};
    DevicePtr d;
};

TEST_F(LibraryDriver, RecordsOfAPlot) {
    d->secondUnitFactor = 300;
    d->methods.begin(d.get());
    const float line[4] = {1, 2, 3, 4};
    d->currentPen = 2;
    d->currentWidth = 0.02f;
    d->methods.devicePolyline(d.get(), 2, line);
    d->methods.devicePolyline(d.get(), 2, line);  // same pen and width: points only
    const float one[2] = {0.5f, 0.5f};
    d->methods.devicePolyline(d.get(), 1, one);
    std::vector<float> area(200);
    for (int i = 0; i < 100; ++i) { area[2 * i] = i * 0.01f; area[2 * i + 1] = 1; }
    d->methods.fillArea(d.get(), 100, area.data());
    d->methods.end(d.get());
    const auto recs = readRecords(dir.file("records.out"));
    std::vector<std::int32_t> ops;
    for (const auto& r : recs) ops.push_back(r.op);
    namespace o = libop;
    EXPECT_EQ(ops, (std::vector<std::int32_t>{o::begin, o::colour, o::colour, o::colour, o::pen, o::width,
                                              o::move, o::draw, o::move, o::draw, o::move, o::area, o::end}));
    ASSERT_EQ(recs.size(), 13u);
    // The begin record: paper, steps, kind, the output's name at 16, zeros after it.
    ASSERT_EQ(recs[0].data.size(), 512u);
    EXPECT_FLOAT_EQ(f32(&recs[0].data[0]), 8.5f);
    EXPECT_FLOAT_EQ(f32(&recs[0].data[4]), 11.0f);
    EXPECT_FLOAT_EQ(f32(&recs[0].data[8]), 300.0f);  // steps per inch before the begin
    EXPECT_FLOAT_EQ(f32(&recs[0].data[12]), static_cast<float>(d->deviceKind));
    const std::string out = dir.file("records.out");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&recs[0].data[16])), out);
    EXPECT_EQ(Bytes(recs[0].data.begin() + 16 + static_cast<std::ptrdiff_t>(out.size()), recs[0].data.end()),
              Bytes(512 - 16 - out.size(), 0));
    // Colours 1..3 in per cent become 0..255: 99 -> 255, 50 -> 128, 1 -> 2.
    EXPECT_EQ(recs[1].data, (Bytes{1, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(recs[2].data, (Bytes{2, 0, 0, 0, 0, 0, 0, 0, 128, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(recs[3].data, (Bytes{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(recs[4].data, (Bytes{2, 0, 0, 0}));
    ASSERT_EQ(recs[5].data.size(), 4u);
    EXPECT_FLOAT_EQ(f32(recs[5].data.data()), 0.02f);
    // Moves and draws in inches again, each record one point.
    const float points[][2] = {{1, 2}, {3, 4}, {1, 2}, {3, 4}, {0.5f, 0.5f}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Bytes& r = recs[static_cast<std::size_t>(6 + i)].data;
        ASSERT_EQ(r.size(), 8u);
        EXPECT_NEAR(f32(&r[0]), points[i][0], 1e-5);
        EXPECT_NEAR(f32(&r[4]), points[i][1], 1e-5);
    }
    // The area: its count, then every point, to the device's step (1/1000 inch).
    ASSERT_EQ(recs[11].data.size(), 804u);  // 100 points
    EXPECT_EQ(i32(recs[11].data.data()), 100);
    for (int i = 0; i < 100; ++i) {
        EXPECT_NEAR(f32(&recs[11].data[static_cast<std::size_t>(4 + 8 * i)]), i * 0.01f, 1.001e-3) << i;
        EXPECT_NEAR(f32(&recs[11].data[static_cast<std::size_t>(8 + 8 * i)]), 1.0f, 1.001e-3) << i;
    }
    EXPECT_EQ(recs[12].data, Bytes(8, 0));
}

TEST_F(LibraryDriver, NoLibraryIsASilentPlot) {
    for (const char* variant : {"../lib/kvdraft/kvplotlib", "KV/PLOTLIB", "NO_SUCH_LIBRARY", ""}) {
        SCOPED_TRACE(variant);
        PLT_lib_ResetState();
        d->variant = variant;
        d->methods.begin(d.get());
        EXPECT_EQ(LIBSTATE.entry, nullptr);
        const float line[4] = {1, 2, 3, 4};
        EXPECT_EQ(d->methods.devicePolyline(d.get(), 2, line), 0);
        EXPECT_EQ(d->methods.end(d.get()), 0);
        EXPECT_FALSE(std::ifstream(dir.file("records.out")).good());
    }
    // An output name that does not fit the begin record silences the driver.
    d->variant = "KVPLOTLIB";
    d->outputFileName = dir.file(std::string(600, 'n'));
    DRVMSGLOG.clear();
    d->methods.begin(d.get());
    EXPECT_EQ(LIBSTATE.entry, nullptr);
    EXPECT_EQ(DRVMSGLOG, std::vector<int>{1000});
}

TEST_F(LibraryDriver, RasterRecord) {
    d->nativeRaster = 1;
    d->methods.begin(d.get());  // 1000 steps an inch
    // Three cells by two over 0.3 x 0.1 inches at (1, 2).
    const float corner[2] = {1, 2}, size[2] = {0.3f, 0.1f};
    const std::uint8_t cells[6] = {1, 2, 3, 4, 5, 6};
    const int format[2] = {0, 0};
    EXPECT_EQ(d->methods.rasterImage(d.get(), corner, 3, 2, size, format, cells), 0);
    const float away[2] = {50, 50};
    EXPECT_EQ(d->methods.rasterImage(d.get(), away, 3, 2, size, format, cells), -1);
    d->methods.end(d.get());
    const auto recs = readRecords(dir.file("records.out"));
    ASSERT_EQ(recs.size(), 1u + 3u + 1u + 1u);  // begin, colours, raster, end
    const Rec& r = recs[4];
    EXPECT_EQ(r.op, libop::raster);
    ASSERT_EQ(r.data.size(), 28u + 6u);
    EXPECT_EQ(i32(&r.data[0]), 3);
    EXPECT_EQ(i32(&r.data[4]), 2);
    EXPECT_EQ(i32(&r.data[8]), 8);
    EXPECT_FLOAT_EQ(f32(&r.data[12]), 1.0f);   // corner in inches
    EXPECT_FLOAT_EQ(f32(&r.data[16]), 2.0f);
    EXPECT_FLOAT_EQ(f32(&r.data[20]), 0.1f);   // 300 steps / (3 cells x 1000)
    EXPECT_FLOAT_EQ(f32(&r.data[24]), 0.05f);  // 100 steps / (2 cells x 1000)
    EXPECT_EQ(Bytes(r.data.begin() + 28, r.data.end()), (Bytes{1, 2, 3, 4, 5, 6}));
}

}  // namespace
