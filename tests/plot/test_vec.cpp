// Plot vector output into a recording device: pen passes, travel-optimised
// segments, measuring, arcs and abort; the element display's pens reaching it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <string>

#include "display/cmap.h"
#include "display/font.h"
#include "display/win.h"
#include "defaults/install.h"
#include "plot/msg.h"
#include "plot/def.h"
#include "plot/job.h"
#include "plot/dev.h"
#include "plot/ovl.h"
#include "plot/vec.h"
#include "display/seg.h"
#include "store/cont.h"
#include "store/scan.h"
#include "tests/store/elements.h"
#include "toolkit/obj.h"
#include "tests/display/fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<std::string> g_calls;

int recPolyline(OutputDevice*, int n, const float* p) {
    std::string s = "line " + std::to_string(n);
    for (int i = 0; i < n; ++i) s += " " + std::to_string(static_cast<int>(p[2 * i])) + "," + std::to_string(static_cast<int>(p[2 * i + 1]));
    g_calls.push_back(s);
    return 0;
}
int recPen(OutputDevice* d, int n) {
    d->currentPen = n;
    g_calls.push_back("pen " + std::to_string(n));
    return 0;
}
int recArc(OutputDevice*, float* arc, int flag) {
    g_calls.push_back("arc " + std::to_string(flag) + " r" + std::to_string(static_cast<int>(arc[2])));
    return 0;
}
int recFill(OutputDevice* d, int n, const float*) {
    g_calls.push_back("fill " + std::to_string(n) + (d->filling ? " filling" : ""));
    return 0;
}

class PlotVector : public ::testing::Test {
protected:
    void SetUp() override {
        PLT_vec_Reset();
        device_ = PLT_dev_Create(nullptr);
        device_->methods.polyline = recPolyline;
        device_->methods.selectPen = recPen;
        device_->methods.arc = recArc;
        device_->methods.fillArea = recFill;
        device_->methods.setClipBox = [](OutputDevice*, const float*) { return 0; };
        device_->methods.setLineWidth = [](OutputDevice*, const float*, int) { return 0; };
        PLT_dev_SetCurrent(device_.get());
        g_calls.clear();
    }
    void TearDown() override {
        PLT_dev_SetCurrent(nullptr);
        PLT_vec_Reset();
    }
    void line(int pen, float x0, float y0, float x1, float y1) {
        const float p[6] = {x0, y0, 0, x1, y1, 0};
        PLT_vec_SetLineAttribute(pen, 1.0f);
        PLT_vec_Polyline(0, 2, p);
    }
    DevicePtr device_;
};

TEST_F(PlotVector, PenPassesDrawOnePenEach) {
    device_->penSortMode = 1;
    std::vector<std::vector<std::string>> passes;
    for (int pass = 0; pass < 3; ++pass) {
        PLOTOUT.currentPass = pass;
        g_calls.clear();
        line(0, 0, 0, 1, 1);
        line(3, 1, 1, 2, 2);
        line(1, 2, 2, 3, 3);
        std::vector<std::string> drawn;
        for (const auto& c : g_calls)
            if (c.rfind("line", 0) == 0) drawn.push_back(c);
        passes.push_back(drawn);
    }
    EXPECT_EQ(PLOTOUT.passCount, 3);
    EXPECT_EQ(passes[0], (std::vector<std::string>{"line 2 0,0 1,1"}));
    EXPECT_EQ(passes[1], (std::vector<std::string>{"line 2 1,1 2,2"}));
    EXPECT_EQ(passes[2], (std::vector<std::string>{"line 2 2,2 3,3"}));
}

TEST_F(PlotVector, ModeTwoJoinsASquareIntoOnePolyline) {
    device_->penSortMode = 2;
    // Scattered and partly reversed: the tour from (0, 0) puts them end to end.
    line(0, 10, 10, 0, 10);
    line(0, 0, 0, 10, 0);
    line(0, 0, 0, 0, 10);
    line(0, 10, 10, 10, 0);
    g_calls.clear();
    PLT_vec_FlushSegments();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pen 0", "line 5 0,0 10,0 10,10 0,10 0,0"}));
}

TEST_F(PlotVector, GridTourEqualsThePlainScan) {
    device_->penSortMode = 2;
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> u(0, 1000);
    std::vector<PlotSegment> input;
    for (int i = 0; i < 3000; ++i) {
        PlotSegment s{u(gen), u(gen), u(gen), u(gen), 0};
        // A few shared end points make ties.
        if (i % 50 == 0) s.x0 = 500, s.y0 = 500;
        input.push_back(s);
        PLT_vec_CollectSegment(s.x0, s.y0, s.x1, s.y1, 1, 1, nullptr);
    }
    // The plain scan: every step looks at every segment left; the earlier one wins a tie.
    std::vector<PlotSegment> expect;
    std::vector<bool> done(input.size());
    float px = 0, py = 0;
    for (std::size_t step = 0; step < input.size(); ++step) {
        double best = 1e23;
        long pick = -1;
        bool rev = false;
        for (std::size_t i = 0; i < input.size(); ++i) {
            if (done[i]) continue;
            const auto& s = input[i];
            const double ds = (s.x0 - px) * double(s.x0 - px) + (s.y0 - py) * double(s.y0 - py);
            const double de = (s.x1 - px) * double(s.x1 - px) + (s.y1 - py) * double(s.y1 - py);
            if (std::min(ds, de) < best) best = std::min(ds, de), pick = static_cast<long>(i), rev = de < ds;
        }
        done[pick] = true;
        PlotSegment s = input[pick];
        if (rev) std::swap(s.x0, s.x1), std::swap(s.y0, s.y1);
        expect.push_back(s);
        px = s.x1, py = s.y1;
    }
    PLT_vec_OrderSegments();
    const auto& got = PLT_vec_Segments();
    ASSERT_EQ(got.size(), expect.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].x0, expect[i].x0) << i;
        ASSERT_EQ(got[i].y1, expect[i].y1) << i;
    }
}

TEST_F(PlotVector, MeasuringDrawsNothingButWidensTheExtent) {
    PLOTOUT.extentMode = 1;
    line(1, 2, 3, 40, 50);
    const float arc[kPlotArcFloats] = {0, 0, 5, 0, 6.2831853f, 5, 0, -5, 0, 5, 0, 0};
    PLT_vec_Arc(0, arc, 0);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FLOAT_EQ(PLOTOUT.extent[0], -5);
    EXPECT_FLOAT_EQ(PLOTOUT.extent[1], 40);
    EXPECT_FLOAT_EQ(PLOTOUT.extent[3], 50);
    PLOTOUT.extentMode = 0;
    PLOTOUT.xScale = PLOTOUT.yScale = 2;
    PLT_vec_Arc(0, arc, 0);
    const float half[kPlotArcFloats] = {0, 0, 5, 0, 3.14159f, 5, 0, 0, 5, -5, 0, 0};
    PLT_vec_Arc(0, half, 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pen 1", "arc 0 r10", "pen 1", "arc 1 r10"}));
}

TEST_F(PlotVector, FilledPolygonRingsAndTheFillingFlag) {
    // Two rings; the repeated closing point of the first is dropped.
    const float p[] = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 2, 1, 0, 2, 2, 0, 1, 1, 0};
    PLT_vec_SetFillPen(5);
    PLT_vec_FillPolygon(0, 9, p);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pen 5", "fill 8 filling"}));
    EXPECT_EQ(device_->filling, 0);
}

// Faces go out as the rings of one area, each closed by its first point
// unless it is closed already; a list that runs past its end or names a
// point that is not there sends nothing.
TEST_F(PlotVector, FacesFillAsOneArea) {
    static std::vector<float> filled;
    filled.clear();
    device_->methods.fillArea = [](OutputDevice*, int n, const float* p) {
        filled.assign(p, p + 2 * n);
        return 0;
    };
    const float points[] = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0,      // a square, open
                            10, 10, 0, 14, 10, 0, 12, 14, 0};        // a triangle
    const std::int32_t list[] = {4, 0, 1, 2, 3, 0, -4, 4, 5, 6, 4, std::numeric_limits<std::int32_t>::min()};
    PLT_vec_SetFillPen(7);
    EXPECT_EQ(PLT_vec_FillFaces(0, 7, points, 12, list), 0);
    EXPECT_EQ(filled, (std::vector<float>{0, 0, 4, 0, 4, 4, 0, 4, 0, 0, 10, 10, 14, 10, 12, 14, 10, 10}));
    EXPECT_EQ(device_->currentPen, 7);

    struct Case {
        std::vector<std::int32_t> list;
        const char* what;
    };
    const Case bad[] = {{{3, 0, 1, 7}, "point 7 of 7"},
                        {{3, 0, -1, 2}, "a negative index"},
                        {{4, 0, 1, 2}, "a count past the list's end"},
                        {{-5, 0, 1, 2}, "a negative count past the end"}};
    for (const Case& c : bad) {
        filled.clear();
        EXPECT_EQ(PLT_vec_FillFaces(0, 7, points, static_cast<int>(c.list.size()), c.list.data()), -1) << c.what;
        EXPECT_TRUE(filled.empty()) << c.what;
    }
}

// A raster image goes out once (pass 0) at its upper left corner, its rows
// going down from there, with its size in device units; while measuring
// only the extent grows.
TEST_F(PlotVector, ARasterImageGoesOutOnceAtItsUpperLeftCorner) {
    static std::vector<std::string> images;
    images.clear();
    device_->methods.rasterImage = [](OutputDevice*, const float* at, int w, int h, const float* size, const int* format,
                                      const std::uint8_t* pixels) {
        images.push_back(std::to_string(static_cast<int>(at[0])) + "," + std::to_string(static_cast<int>(at[1])) + " " +
                         std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(static_cast<int>(size[0])) +
                         "," + std::to_string(static_cast<int>(size[1])) + " " + std::to_string(format[0]) + "/" +
                         std::to_string(format[1]) + " " + std::to_string(pixels[5]));
        return 0;
    };
    const std::uint8_t pixels[6] = {0, 1, 2, 3, 4, 5};
    const int format[2] = {8, 0};
    const float upper[2] = {30, 20}, lower[2] = {10, 5};
    PLOTOUT.xScale = PLOTOUT.yScale = 2;
    EXPECT_EQ(PLT_vec_RasterImage(0, upper, lower, 3, 2, format, pixels), 0);
    EXPECT_EQ(images, (std::vector<std::string>{"20,40 3x2 40,30 8/0 5"}));
    PLOTOUT.currentPass = 1;
    PLT_vec_RasterImage(0, lower, upper, 3, 2, format, pixels);
    EXPECT_EQ(images.size(), 1u) << "not again in a later pass";
    PLOTOUT.currentPass = 0;
    PLOTOUT.extentMode = 1;
    const float far[2] = {100, 100};
    PLT_vec_RasterImage(0, lower, far, 3, 2, format, pixels);
    EXPECT_EQ(images.size(), 1u) << "measured, not sent";
    EXPECT_FLOAT_EQ(PLOTOUT.extent[1], 200);
    EXPECT_FLOAT_EQ(PLOTOUT.extent[2], 10);
}

// The point buffer only grows, and a primitive longer than it grows it.
TEST_F(PlotVector, ThePointBufferGrowsOnly) {
    EXPECT_EQ(PLT_vec_ReservePoints(128), 0);
    EXPECT_EQ(PLT_vec_PointCapacity(), 128);
    EXPECT_EQ(PLT_vec_ReservePoints(5), 0);
    EXPECT_EQ(PLT_vec_PointCapacity(), 128);
    std::vector<float> p;
    for (int i = 0; i < 300; ++i) p.insert(p.end(), {static_cast<float>(i), 0, 0});
    PLT_vec_SetLineAttribute(1, 1.0f);
    PLT_vec_Polyline(0, 300, p.data());
    EXPECT_EQ(PLT_vec_PointCapacity(), 300);
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls.back().substr(0, 16), "line 300 0,0 1,0");
}

// ---- what the primitives hand the device, by value ----

std::vector<std::string> g_records;

std::string num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return b;
}
std::string pointsText(int n, const float* p) {
    std::string s = std::to_string(n);
    for (int i = 0; i < n; ++i) s += " " + num(p[2 * i]) + "," + num(p[2 * i + 1]);
    return s;
}

// A device that records every call it gets, with its values.
class PlotRecords : public ::testing::Test {
protected:
    void SetUp() override {
        PLT_vec_Reset();
        device_ = PLT_dev_Create(nullptr);
        auto& m = device_->methods;
        m.setClipBox = [](OutputDevice*, const float* b) {
            g_records.push_back("box " + num(b[0]) + " " + num(b[1]) + " " + num(b[2]) + " " + num(b[3]));
            return 0;
        };
        m.selectPen = [](OutputDevice* d, int n) {
            d->currentPen = n;
            g_records.push_back("pen " + std::to_string(n));
            return 0;
        };
        m.setLineWidth = [](OutputDevice*, const float* w, int mode) {
            g_records.push_back("width " + num(*w) + " " + std::to_string(mode));
            return 0;
        };
        m.polyline = [](OutputDevice*, int n, const float* p) {
            g_records.push_back("line " + pointsText(n, p));
            return 0;
        };
        m.fillArea = [](OutputDevice*, int n, const float* p) {
            g_records.push_back("fill " + pointsText(n, p));
            return 0;
        };
        m.rasterImage = [](OutputDevice*, const float* at, int w, int h, const float* size, const int* format,
                           const std::uint8_t* px) {
            std::string s = "image " + num(at[0]) + "," + num(at[1]) + " " + std::to_string(w) + "x" +
                            std::to_string(h) + " " + num(size[0]) + "," + num(size[1]) + " " +
                            std::to_string(format[0]) + "/" + std::to_string(format[1]);
            for (int i = 0; i < w * h; ++i) s += " " + std::to_string(px[i]);
            g_records.push_back(s);
            return 0;
        };
        device_->areaWidth = device_->areaHeight = 0;  // no sheet frame to cut at
        // Drawing units to device units: x 2 + 1 and y 2 - 1.
        PLOTOUT.xScale = PLOTOUT.yScale = 2;
        PLOTOUT.xOffset = 1, PLOTOUT.yOffset = -1;
        device_->paperOriginX = device_->paperOriginY = 0;
        PLT_dev_SetCurrent(device_.get());
        g_records.clear();
    }
    void TearDown() override {
        DisplayTarget = 0;
        PLT_dev_SetCurrent(nullptr);
        PLT_vec_Reset();
    }
    DevicePtr device_;
};

// The first and the second polyline form and the display layer's polyline
// callback hand the device the same records: the element box, the line
// record's pen and width, the points in device units. The two-attribute
// polyline takes the third record's pen and sends its width before the line
// record's; collected, its segments carry the line record's width.
TEST_F(PlotRecords, PolylineFormsAndTheirCallbacks) {
    const float xyz[9] = {0, 0, 0, 3, 1, 0, 1, 4, 0};
    const float xy[6] = {0, 0, 3, 1, 1, 4};
    PLT_vec_SetLineAttribute(3, kSpecialWidth1);
    PLT_vec_SetPenAttribute(7, -0.02f);
    const std::vector<std::string> plain = {"box 1 -1 7 7", "pen 3", "width 0.5 0", "line 3 1,-1 7,1 3,7"};
    PLT_vec_Polyline(0, 3, xyz);
    EXPECT_EQ(g_records, plain);
    g_records.clear();
    PLT_vec_Polyline2(0, 3, xy);
    EXPECT_EQ(g_records, plain) << "the second form";
    g_records.clear();
    PLT_vec_PolylineCallback(0, 3, xyz);
    EXPECT_EQ(g_records, plain) << "the callback";

    const std::vector<std::string> withPen = {"box 1 -1 7 7", "pen 7", "width 0.02 1", "width 0.5 0",
                                              "line 3 1,-1 7,1 3,7"};
    for (auto draw : {PLT_vec_PolylineWithPen, PLT_vec_PolylineWithPenCallback}) {
        g_records.clear();
        draw(0, 3, xyz);
        EXPECT_EQ(g_records, withPen);
    }
    // A width outside the classes goes as 2.0.
    g_records.clear();
    EXPECT_EQ(PLT_vec_DrawPolylineWithPen(4, 0.3f, 20.0f, 2, xyz), 0);
    EXPECT_EQ(g_records, (std::vector<std::string>{"box 1 -1 7 1", "pen 4", "width 2 0", "width 2 0", "line 2 1,-1 7,1"}));

    // Collected: the tour sends the line record's width with the third
    // record's pen (pass 0 learns pen 7, pass 1 draws it).
    device_->penSortMode = 2;
    PLT_vec_PolylineWithPen(0, 3, xyz);
    EXPECT_TRUE(PLT_vec_Segments().empty());
    PLOTOUT.currentPass = 1;
    PLT_vec_PolylineWithPen(0, 3, xyz);
    ASSERT_EQ(PLT_vec_Segments().size(), 2u);
    g_records.clear();
    PLT_vec_FlushSegments();
    EXPECT_EQ(g_records, (std::vector<std::string>{"box 1 -1 7 7", "pen 7", "width 0.5 0", "line 3 1,-1 7,1 3,7"}));

    g_records.clear();
    EXPECT_EQ(PLT_vec_NoOp(), 0);
    EXPECT_EQ(PLT_vec_Polyline2(0, 1, xy), 0) << "one point is no line";
    EXPECT_TRUE(g_records.empty());
}

// The arc record: its centre and its three points as the element display
// gave them go through the plot's mapping (the middle point need not lie
// half way), the radius is scaled along x, the angles and the last word are
// kept; the default arc method's vectors then lie on the arc, from its start
// point to its end point.
TEST_F(PlotRecords, ArcVectorsLieOnTheArcBetweenItsPoints) {
    static std::vector<float> rec;
    static int fullFlag = -1;
    device_->methods.arc = [](OutputDevice* d, float* a, int flag) {
        rec.assign(a, a + kPlotArcFloats);
        fullFlag = flag;
        return PLT_def_Arc(d, a, flag);
    };
    device_->methods.polyline = PLT_def_Polyline;
    static std::vector<std::array<float, 2>> vectors;
    vectors.clear();
    device_->methods.devicePolyline = [](OutputDevice*, int n, const float* p) {
        for (int i = 0; i < n; ++i) vectors.push_back({p[2 * i], p[2 * i + 1]});
        return 0;
    };
    device_->methods.setClipBox = PLT_def_SetClipBox;
    device_->paperWidth = device_->paperHeight = 100;
    device_->curveTolerance = 0.01f;
    const double pi = 3.14159265358979323846;
    const double a0 = pi / 6, a1 = 2 * pi / 3, am = 5 * pi / 18;  // 30, 120 and 50 degrees
    const double cx = 10, cy = 20, r = 5;
    auto at = [&](double a, int k) { return static_cast<float>(k == 0 ? cx + r * std::cos(a) : cy + r * std::sin(a)); };
    const float arc[kPlotArcFloats] = {10, 20, 5, static_cast<float>(a0), static_cast<float>(a1),
                                       at(a0, 0), at(a0, 1), at(am, 0), at(am, 1), at(a1, 0), at(a1, 1), 0};
    PLT_vec_SetLineAttribute(2, 1.0f);
    PLT_vec_Arc(0, arc, 0);
    ASSERT_EQ(rec.size(), static_cast<std::size_t>(kPlotArcFloats));
    EXPECT_EQ(fullFlag, 1) << "a part of a circle";
    // Device units: (x 2 + 1, y 2 - 1); the centre (21, 39), radius 10.
    EXPECT_FLOAT_EQ(rec[0], 21);
    EXPECT_FLOAT_EQ(rec[1], 39);
    EXPECT_FLOAT_EQ(rec[2], 10);
    EXPECT_FLOAT_EQ(rec[3], static_cast<float>(a0));
    EXPECT_FLOAT_EQ(rec[4], static_cast<float>(a1));
    const double angles[3] = {a0, am, a1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(rec[5 + 2 * i], 21 + 10 * std::cos(angles[i]), 2e-5) << i;
        EXPECT_NEAR(rec[6 + 2 * i], 39 + 10 * std::sin(angles[i]), 2e-5) << i;
    }
    EXPECT_EQ(rec[11], 0);
    ASSERT_GE(vectors.size(), 16u);
    double last = a0 - 1e-9;
    for (const auto& v : vectors) {
        const double dx = v[0] - 21.0, dy = v[1] - 39.0;
        EXPECT_NEAR(std::hypot(dx, dy), 10, 1e-4) << v[0] << "," << v[1];
        const double a = std::atan2(dy, dx);
        EXPECT_GE(a, last - 1e-6) << "the points go round one way";
        EXPECT_LE(a, a1 + 1e-5);
        last = a;
    }
    EXPECT_NEAR(vectors.front()[0], 21 + 10 * std::cos(a0), 1e-4);
    EXPECT_NEAR(vectors.front()[1], 39 + 10 * std::sin(a0), 1e-4);
    EXPECT_NEAR(vectors.back()[0], 21 + 10 * std::cos(a1), 1e-4);
    EXPECT_NEAR(vectors.back()[1], 39 + 10 * std::sin(a1), 1e-4);

    // The last word is handed on as the display gave it.
    float marked[kPlotArcFloats];
    std::copy(arc, arc + kPlotArcFloats, marked);
    marked[11] = 7;
    device_->methods.arc = [](OutputDevice*, float* a, int) {
        rec.assign(a, a + kPlotArcFloats);
        return 0;
    };
    PLT_vec_Arc(0, marked, 0);
    EXPECT_EQ(rec[11], 7);
}

// An image element the display layer hands over: one whose display mode is
// not '.' goes back to it; an image of kind 1 goes out once, its rows one
// buffer, at the upper left corner of its extent box, with the format pair
// {8, 0}.
TEST_F(PlotRecords, TheImageCallbackSendsKindOneImagesInPassZero) {
    const std::uint8_t top[3] = {1, 2, 3}, bottom[3] = {4, 5, 6};
    const std::uint8_t* rows[2] = {top, bottom};
    PlotImageElement e;
    e.width = 3, e.height = 2, e.rows = rows;
    e.extent[0] = 1, e.extent[1] = 4, e.extent[2] = 2, e.extent[3] = 3;  // x 1..4, y 2..3
    e.displayMode = 'x';
    EXPECT_EQ(PLT_vec_DrawImageCallback(e), 1);
    EXPECT_TRUE(g_records.empty());
    e.displayMode = '.';
    EXPECT_EQ(PLT_vec_DrawImageCallback(e), 0);
    // Device corners (3, 3) and (9, 5).
    EXPECT_EQ(g_records, (std::vector<std::string>{"box 3 3 9 5", "image 3,5 3x2 6,2 8/0 1 2 3 4 5 6"}));
    g_records.clear();
    e.kind = 2;
    EXPECT_EQ(PLT_vec_DrawImageCallback(e), 0);
    e.kind = 1;
    PLOTOUT.currentPass = 1;
    EXPECT_EQ(PLT_vec_DrawImageCallback(e), 0);
    EXPECT_TRUE(g_records.empty()) << "another kind, a later pass";
}

// A cell becomes a closed five-point polygon filled in the pen of its colour
// in the plot's colour map: a cell's own colour, a grey level, a palette
// entry; a colour the map lacks is added when it has room.
TEST_F(PlotRecords, CellFillsTakeThePenOfTheirColour) {
    DisplayTarget = 1;
    ColourMap& m = COLOURMAPS[1];
    m = ColourMap{};
    const std::uint8_t entries[3][3] = {{0, 0, 0}, {255, 255, 255}, {200, 0, 0}};
    std::memcpy(m.entries, entries, sizeof entries);
    m.count = 3, m.size = 8, m.threshold = 100;
    const std::uint8_t palette[2][3] = {{10, 10, 10}, {250, 250, 250}};
    PlotCell cell;
    cell.rect[0] = 0, cell.rect[1] = 1, cell.rect[2] = 2, cell.rect[3] = 3;  // device (1, 1) .. (5, 5)
    const std::string ring = "fill 5 1,1 5,1 5,5 1,5 1,1";
    struct Case {
        std::int32_t kind, levels, value;
        std::uint8_t rgb[3];
        int pen;
        const char* what;
    };
    const Case cases[] = {
        {1, 0, 0, {198, 2, 0}, 2, "the cell's colour near entry 2"},
        {2, 5, 2, {0, 0, 0}, 3, "grey 2 of 5 levels: 127, added as entry 3"},
        {2, 5, 4, {0, 0, 0}, 1, "grey 4 of 5: white"},
        {0, 0, 1, {0, 0, 0}, 1, "palette entry 1, near white"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_records.clear();
        PlotCellImage image;
        image.colourKind = c.kind, image.levels = c.levels, image.palette = palette, image.paletteCount = 2;
        cell.value = c.value;
        std::memcpy(cell.rgb, c.rgb, 3);
        EXPECT_EQ(PLT_vec_FillCellCallback(image, cell), 0);
        EXPECT_EQ(g_records, (std::vector<std::string>{"box 1 1 5 5", "pen " + std::to_string(c.pen), ring}));
    }
    EXPECT_EQ(m.count, 4);
    EXPECT_EQ(m.entries[3][0], 127);
    EXPECT_EQ(m.entries[3][2], 127);

    PlotCellImage image;
    image.palette = palette, image.paletteCount = 2;
    cell.value = 2;
    g_records.clear();
    EXPECT_EQ(PLT_vec_FillCellCallback(image, cell), -1) << "no palette entry 2";
    cell.value = 0;
    EXPECT_EQ(PLT_vec_FillCellCallback2(image, cell), 0);
    EXPECT_TRUE(g_records.empty()) << "the second form with an image of no cells";
    image.cellCount = 1;
    EXPECT_EQ(PLT_vec_FillCellCallback2(image, cell), 0);
    EXPECT_EQ(g_records, (std::vector<std::string>{"box 1 1 5 5", "pen 4", ring}))
        << "(10, 10, 10) is too far from black: a new entry";
    EXPECT_EQ(m.count, 5);
}

// The device colours go into the plot's colour map too: from entry 0 (the
// map then holds just them) or from the first entry given.
TEST_F(PlotRecords, DeviceColoursUpdateThePlotColourMap) {
    static std::vector<std::string> colours;
    colours.clear();
    device_->methods.setColour = [](OutputDevice*, int n, int r, int g, int b) {
        colours.push_back(std::to_string(n) + ":" + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b));
        return 0;
    };
    ColourMap& m = COLOURMAPS[1];
    m = ColourMap{};
    m.count = 9;
    const float two[2][3] = {{1.0f, 0.5f, 0.0f}, {0.2f, 0.4f, 0.6f}};
    EXPECT_EQ(PLT_dev_SetColours(0, "palette", 2, two), 0);
    EXPECT_EQ(colours, (std::vector<std::string>{"0:255,127,0", "1:51,102,153"}));
    EXPECT_EQ(m.count, 2);
    const std::uint8_t first[2][3] = {{255, 127, 0}, {51, 102, 153}};
    EXPECT_EQ(std::memcmp(m.entries, first, sizeof first), 0);
    const float one[1][3] = {{0.0f, 0.0f, 1.0f}};
    colours.clear();
    PLT_dev_SetColours(5, "palette", 1, one);
    EXPECT_EQ(colours, (std::vector<std::string>{"5:0,0,255"}));
    EXPECT_EQ(m.count, 6);
    EXPECT_EQ(m.entries[5][2], 255);
    EXPECT_EQ(m.entries[1][1], 102) << "the entries before it stay";
    PLT_dev_SetColours(255, "palette", 2, two);
    EXPECT_EQ(m.count, 256) << "nothing beyond the map's 256 entries";
    EXPECT_EQ(m.entries[255][0], 255);
}

// Once segment memory has run out the pass's later segments are dropped;
// the flush still sends what was collected and clears the flag.
TEST_F(PlotRecords, SegmentsAfterMemoryRanOutAreDropped) {
    device_->penSortMode = 2;
    const float a[6] = {0, 0, 0, 1, 0, 0}, b[6] = {1, 0, 0, 1, 1, 0};
    PLT_vec_SetLineAttribute(0, 1.0f);  // pen 0: drawn in pass 0
    PLT_vec_Polyline(0, 2, a);
    PLOTOUT.segmentsOutOfMemory = 1;
    PLT_vec_Polyline(0, 2, b);
    EXPECT_EQ(PLT_vec_Segments().size(), 1u);
    g_records.clear();
    PLT_vec_FlushSegments();
    EXPECT_EQ(g_records, (std::vector<std::string>{"box 1 -1 3 -1", "pen 0", "width 1 0", "line 2 1,-1 3,-1"}));
    EXPECT_EQ(PLOTOUT.segmentsOutOfMemory, 0);
    PLT_vec_Polyline(0, 2, b);
    EXPECT_EQ(PLT_vec_Segments().size(), 1u) << "the next pass collects again";
}

// A flush shows the count of the collected segments and the tour its
// statistics: the greedy tour measures, at each step, every segment not yet
// taken (4 + 3 + 2 + 1 for a square), in the lines of the running job.
TEST(PlotTourLines, TheFlushAndTheTourShowTheirCounts) {
    TempDir dir;
    ScopedEnv env;
    env.set("TVENV", KV_SOURCE_DIR "/data");
    env.set("KVDRAFT_PLOT_JOBS", (dir.path() / "jobs").c_str());
    env.set("KVDRAFT_PLOT_LOG", (dir.path() / "log").c_str());
    env.set("KVDRAFT_PRINTER_PAGES", (dir.path() / "page").c_str());
    kvdtrdv_install_reset();
    PLT_msg_SetOutput(2);
    PlotRequest request;
    request.deviceName = std::string(KV_SOURCE_DIR) + "/data/plot/default0.dev";
    std::vector<PlotListNode> list(1);
    JobOptions o;
    int copies = 1;
    PlotJob job;
    ASSERT_EQ(PLT_job_Setup(job, request, o, copies, list, 0, 1), 0);
    job.device->penSortMode = 2;
    static int runs = 0;
    runs = 0;
    job.device->methods.polyline = [](OutputDevice*, int n, const float*) {
        runs += n == 5;
        return 0;
    };
    const float sides[4][6] = {{1, 1, 0, 0, 1, 0}, {0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 1, 0}, {1, 1, 0, 1, 0, 0}};
    PLT_vec_SetLineAttribute(0, 1.0f);
    for (const auto& side : sides) PLT_vec_Polyline(0, 2, side);
    PLT_vec_FlushSegments();
    EXPECT_EQ(runs, 1) << "one closed run of five points";
    const std::string jobFile = job.jobFile;
    PLT_job_Finish(job);
    std::ifstream in(jobFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const auto count = std::find(lines.begin(), lines.end(), "Plotting 4 collected segments");
    ASSERT_NE(count, lines.end());
    ASSERT_NE(count + 1, lines.end());
    EXPECT_EQ(*(count + 1), "Segment tour: 10 distances, 4 steps");
    PLT_msg_Reset();
    kvdtrdv_install_reset();
}

TEST_F(PlotVector, AnAbortStopsEveryLaterPrimitive) {
    static int polls = 0;
    polls = 0;
    PLT_job_SetCallbacks([](int kind) { return kind == 2 && ++polls >= 2 ? 1 : 0; }, nullptr);
    line(1, 0, 0, 1, 1);
    line(1, 1, 1, 2, 2);
    line(1, 2, 2, 3, 3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pen 1", "line 2 0,0 1,1"}));
    EXPECT_EQ(PLT_vec_Finish(), 1);
    PLT_job_SetCallbacks(nullptr, nullptr);
}

// A line width goes to the device as given when it is a width class (1 up to
// 16), 1.0 or one of the two special widths, any other as 2.0, a negative one
// as its size with mode 1; after an abort nothing is sent.
TEST_F(PlotVector, LineWidthsSentByTheirKind) {
    static std::vector<std::pair<float, int>> sent;
    sent.clear();
    device_->methods.setLineWidth = [](OutputDevice*, const float* w, int mode) {
        sent.emplace_back(*w, mode);
        return 0;
    };
    const float given[] = {-0.3f, 1.0f, 5.0f, 15.5f, 16.0f, 0.5f, 0.25f, 0.7f, 0.99f, 40.0f};
    for (float w : given) PLT_vec_SetLineWidth(w);
    EXPECT_EQ(sent, (std::vector<std::pair<float, int>>{{0.3f, 1}, {1.0f, 0}, {5.0f, 0}, {15.5f, 0}, {2.0f, 0},
                                                        {0.5f, 0}, {0.25f, 0}, {2.0f, 0}, {2.0f, 0}, {2.0f, 0}}));
    sent.clear();
    PLT_job_SetCallbacks([](int kind) { return kind == 2 ? 1 : 0; }, nullptr);
    PLT_vec_SetLineWidth(5.0f);
    PLT_vec_SetLineWidth(-1.0f);
    EXPECT_TRUE(sent.empty());
    PLT_job_SetCallbacks(nullptr, nullptr);
}

TEST(PlotQuery, MarginsAndDefaultsWithoutADevice) {
    PLT_dev_SetCurrent(nullptr);
    float m[4];
    ASSERT_EQ(PLT_dev_Query(7, m), 0);
    EXPECT_FLOAT_EQ(m[0], 0.15f);
    EXPECT_FLOAT_EQ(m[3], 0.03937f);
    std::uint8_t b = 9;
    PLT_dev_Query(6, &b);
    EXPECT_EQ(b, 1);
    DevicePtr d = PLT_dev_Create(nullptr);
    d->margins = {0, 0.5f, 0, 0};
    PLT_dev_SetCurrent(d.get());
    PLT_dev_Query(7, m);
    EXPECT_FLOAT_EQ(m[0], 0.15f);
    EXPECT_FLOAT_EQ(m[1], 0.5f);
    EXPECT_EQ(PLT_dev_LineWidthMode(1), 0);  // no code for the width 1.0
    PLT_dev_SetCurrent(nullptr);
}

}  // namespace

// ---- the element display drawing into the plot ----

namespace {

class PlotFromDisplay : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        PLT_vec_Reset();
        device_ = PLT_dev_Create(nullptr);
        device_->colourMode = 2;  // pens are the colour numbers themselves
        device_->colourCount = 256;
        device_->methods.selectPen = [](OutputDevice* d, int n) {
            d->currentPen = n;
            pens.push_back(n);
            return 0;
        };
        device_->methods.polyline = [](OutputDevice*, int, const float*) { return 0; };
        device_->methods.setClipBox = [](OutputDevice*, const float*) { return 0; };
        device_->methods.setLineWidth = [](OutputDevice*, const float*, int) { return 0; };
        PLT_dev_SetCurrent(device_.get());
        pens.clear();
    }
    void TearDown() override {
        DisplayTarget = 0;
        PLT_dev_SetCurrent(nullptr);
        PLT_vec_Reset();
        DisplayTest::TearDown();
    }
    static inline std::vector<int> pens;
    DevicePtr device_;
};

TEST_F(PlotFromDisplay, EachElementGoesOutWithItsOwnPen) {
    const ElementHandle red = storeReals(2, 0, lineXY(0, 0, 10, 10));
    const ElementHandle plain = storeReals(2, 0, lineXY(0, 5, 10, 5));
    setAttr(red, 5, 7);    // colour 7
    setAttr(plain, 5, 0);  // no colour of its own: the drawing colour
    DisplayTarget = 1;
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, {}, drawn);
    DisplayTarget = 0;
    ASSERT_FALSE(pens.empty());
    EXPECT_NE(std::find(pens.begin(), pens.end(), 7), pens.end());
    EXPECT_NE(std::find(pens.begin(), pens.end(), COLOURTABLE.drawing + 1), pens.end());
    EXPECT_EQ(std::find(pens.begin(), pens.end(), 1), pens.end()) << "no element is left at the default pen";
}

// The model's current container is drawn whatever the caller's scan state
// says (here: go on through every container), and that state comes back;
// the model's picture is attached to the plot window object, and taken off
// it after a pass of a pen-sorted plot.
TEST_F(PlotFromDisplay, TheModelIsDrawnWithItsScanStateKeptAndThePlotWindowAsItsRoot) {
    static std::vector<std::string> lines;
    lines.clear();
    // The two-point polylines (the lines; the container's origin mark has more points).
    device_->methods.polyline = [](OutputDevice*, int n, const float* p) {
        if (n == 2)
            lines.push_back(std::to_string(static_cast<int>(p[0])) + "," + std::to_string(static_cast<int>(p[1])) + " " +
                            std::to_string(static_cast<int>(p[2])) + "," + std::to_string(static_cast<int>(p[3])));
        return 0;
    };
    storeReals(2, 0, lineXY(0, 0, 10, 0));
    ElementHandle first{};
    std::int16_t sub = 0;
    MS_cont_GetCurrent(sub, first);
    const ElementHandle second = addContainer(nameWord("SB"));
    MS_cont_CommitOrRollback(1);
    MS_cont_SetCurrent(second);
    storeReals(2, 0, lineXY(0, 5, 10, 5));
    MS_cont_CommitOrRollback(1);
    MS_cont_SetCurrent(first);
    MS_scan_SetClasses(2, 0, 0, 0, 0, 0, 0, 0, 1);
    UIT_obj_InitRoot(-1, -1, 1, 1);
    ASSERT_EQ(PLT_job_CreateWindowObject(), 0);
    SEGCONTEXT.root = 0;
    PLT_job_DrawModel();
    EXPECT_EQ(lines, (std::vector<std::string>{"0,0 10,0"})) << "the line of the current container only";
    std::uint16_t classes[8] = {}, flag = 9, position = 0;
    MS_scan_GetState(classes, flag, position);
    EXPECT_EQ(classes[0], 2);
    EXPECT_EQ(classes[1], 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(SEGCONTEXT.root, 0);
    EXPECT_EQ(DisplayTarget, 0);
    std::int32_t keys[8] = {}, count = 0;
    UIT_obj_ListModels(kPlotWindowObject, 1, 8, keys, count);
    EXPECT_EQ(count, 1) << "the model's level";
    PLOTOUT.passCount = 2;
    PLT_job_DrawModel();
    UIT_obj_ListModels(kPlotWindowObject, 1, 8, keys, count);
    EXPECT_EQ(count, 0);
    UIT_obj_Destroy(kPlotWindowObject);
}

}  // namespace

// ---- the title block: its lines stroked through the note output ----

namespace {

std::vector<std::array<float, 2>> g_titlePoints;
int recTitle(OutputDevice*, int n, const float* p) {
    for (int i = 0; i < n; ++i) g_titlePoints.push_back({p[2 * i], p[2 * i + 1]});
    return 0;
}

class PlotTitle : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        env_.set("TVENV", KV_SOURCE_DIR "/data");
        DSP_font_CloseGlyphs();
        PLT_vec_Reset();
        device_ = PLT_dev_Create(nullptr);
        device_->methods.polyline = recTitle;
        device_->methods.setClipBox = [](OutputDevice*, const float*) { return 0; };
        device_->methods.setLineWidth = [](OutputDevice*, const float*, int) { return 0; };
        device_->paperWidth = 8.5f;
        device_->paperHeight = 11;
        device_->paperOriginX = device_->paperOriginY = 0;
        device_->orientation = 0;
        PLT_dev_SetCurrent(device_.get());
        g_titlePoints.clear();
    }
    void TearDown() override {
        PLT_dev_SetCurrent(nullptr);
        PLT_vec_Reset();
        DSP_font_CloseGlyphs();
        DisplayTest::TearDown();
    }
    ScopedEnv env_;
    DevicePtr device_;
};

TEST_F(PlotTitle, TheJobTextIsStrokedBelowOrBesideWhatWasPlotted) {
    // What was plotted spans (1, 2) .. (5, 6) inches. Only the title switch:
    // one line, the job text "HI", the block 0.25 inch off. Along the bottom
    // the characters are 0.132 inch high on the baseline 1.5 heights below
    // the distance, from the picture's left edge; along the side (turned by
    // -90 degrees) they are 0.256 high, their feet 0.1263 + 0.25 right of
    // the picture, reading down from its top.
    struct Case {
        int mode;
        float xMin, xMax, yMin, yMax;  // where every stroke point must lie
        float reach;                   // how far the strokes run along the line at least
    };
    const float h0 = 0.132f, base0 = 2 - 0.25f - 1.5f * h0;
    const float h1 = 0.256f, foot1 = 5 + 0.1263f + 0.25f;
    // (The shipped stroke font's capitals rise a little above the cell's
    // height: a band of 1.3 heights is allowed above the baseline.)
    const Case cases[] = {
        {0, 1, 1 + 2 * 1.15f * h0, base0 - 0.01f, base0 + 1.3f * h0, 1.15f * h0},
        {1, foot1 - 0.01f, foot1 + 1.3f * h1, 6 - 2 * 1.15f * h1, 6.01f, 1.15f * h1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        g_titlePoints.clear();
        PLT_vec_Reset();
        PLOTOUT.extent[0] = 1, PLOTOUT.extent[1] = 5, PLOTOUT.extent[2] = 2, PLOTOUT.extent[3] = 6;
        PLOTOUT.outputScale = 0.02f;  // the sheet's scale does not size the block
        PLOTOUT.xOffset = 3;
        device_->titleSwitches = {1, 0, 0, 0, 0, 0};
        device_->titleBlockMode = c.mode;
        device_->titleBlockDistance = 0.25f;
        EXPECT_EQ(PLT_job_DrawTitleBlock("HI", {}, *device_), 0);
        ASSERT_GE(g_titlePoints.size(), 8u) << "H three strokes and I one";
        float lo = 1e9f, hi = -1e9f;
        for (const auto& p : g_titlePoints) {
            EXPECT_TRUE(p[0] >= c.xMin && p[0] <= c.xMax && p[1] >= c.yMin && p[1] <= c.yMax)
                << p[0] << ", " << p[1];
            const float along = c.mode == 0 ? p[0] : -p[1];
            lo = std::min(lo, along), hi = std::max(hi, along);
        }
        EXPECT_GE(hi - lo, c.reach) << "both characters drawn";
        // The plot's own placement comes back.
        EXPECT_FLOAT_EQ(PLOTOUT.outputScale, 0.02f);
        EXPECT_FLOAT_EQ(PLOTOUT.xOffset, 3);
        EXPECT_EQ(PLOTOUT.extentMode, 0);
    }
}

TEST_F(PlotTitle, NoSwitchOrAMeasuringRunDrawsNothing) {
    PLOTOUT.extent[0] = 1, PLOTOUT.extent[1] = 5, PLOTOUT.extent[2] = 2, PLOTOUT.extent[3] = 6;
    device_->titleSwitches = {0, 0, 0, 0, 0, 0};
    PLT_job_DrawTitleBlock("HI", {}, *device_);
    EXPECT_TRUE(g_titlePoints.empty());
    device_->titleSwitches = {1, 0, 0, 0, 0, 0};
    PLOTOUT.extentMode = 1;
    PLT_job_DrawTitleBlock("HI", {}, *device_);
    EXPECT_TRUE(g_titlePoints.empty());
}

TEST_F(PlotTitle, PenPassesAndCollectedToursDoNotHoldTheBlockBack) {
    // After the passes of a pen-sorted plot the current pass is some other
    // pen's: the block still goes straight to the device.
    for (int sort : {1, 2}) {
        SCOPED_TRACE(sort);
        g_titlePoints.clear();
        PLT_vec_Reset();
        device_->penSortMode = sort;
        PLOTOUT.passCount = 2;
        PLOTOUT.penOrder[0] = 0, PLOTOUT.penOrder[1] = 7;
        PLOTOUT.currentPass = 1;
        PLOTOUT.extent[0] = 1, PLOTOUT.extent[1] = 5, PLOTOUT.extent[2] = 2, PLOTOUT.extent[3] = 6;
        device_->titleSwitches = {1, 0, 0, 0, 0, 0};
        device_->titleBlockMode = 0;
        PLT_job_DrawTitleBlock("HI", {}, *device_);
        EXPECT_FALSE(g_titlePoints.empty());
        EXPECT_TRUE(PLT_vec_Segments().empty());
    }
}

}  // namespace
