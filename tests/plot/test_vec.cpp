// Plot vector output into a recording device: pen passes, travel-optimised
// segments, measuring, arcs and abort; the element display's pens reaching it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <random>
#include <string>

#include "display/font.h"
#include "plot/def.h"
#include "plot/job.h"
#include "plot/dev.h"
#include "plot/vec.h"
#include "tests/display/fixture.h"
#include "tests/support/scoped_env.h"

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
    const float arc[5] = {0, 0, 5, 0, 6.2831853f};
    PLT_vec_Arc(0, arc, 0);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FLOAT_EQ(PLOTOUT.extent[0], -5);
    EXPECT_FLOAT_EQ(PLOTOUT.extent[1], 40);
    EXPECT_FLOAT_EQ(PLOTOUT.extent[3], 50);
    PLOTOUT.extentMode = 0;
    PLOTOUT.xScale = PLOTOUT.yScale = 2;
    PLT_vec_Arc(0, arc, 0);
    const float half[5] = {0, 0, 5, 0, 3.14159f};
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

// A raster image goes out once (pass 0) at its lower left corner, with its
// size in device units; while measuring only the extent grows.
TEST_F(PlotVector, ARasterImageGoesOutOnceAtItsLowerCorner) {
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
    EXPECT_EQ(images, (std::vector<std::string>{"20,10 3x2 40,30 8/0 5"}));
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
