// Tests of display/fill: the area-fill record read into loops, the solid
// span fill, and fills written by the store's fill builder drawn with their
// pattern, origin, angle and scales.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "display/fill.h"
#include "display/font.h"
#include "display/hatch.h"
#include "display/prim.h"
#include "display/raster.h"
#include "display/services.h"
#include "files/cmd.h"
#include "files/cur.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/head.h"
#include "platform/render.h"
#include "platform/window.h"
#include "store/geom.h"
#include "store/hatch.h"
#include "store/size.h"
#include "store/file.h"
#include "tests/display/fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/display/window_shot.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct Segment {
    double x0, y0, x1, y1;
};
std::vector<Segment>& recorded() {
    static std::vector<Segment> s;
    return s;
}
void record(double x0, double y0, double x1, double y1) { recorded().push_back({x0, y0, x1, y1}); }

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// A fill record's payload: dword 0 {pattern, loops}, dwords 1-8 (circle,
// settings), then the loops, each {length} and its segments {n, kind, items}.
struct FillRecord {
    std::vector<std::uint32_t> p;
    std::size_t loopAt = 0;
    explicit FillRecord(std::uint16_t pattern, std::uint16_t loops, std::vector<float> settings = {0, 0, 0, 1, 1}) {
        p = {static_cast<std::uint32_t>(pattern) | static_cast<std::uint32_t>(loops) << 16, 0, 0, 0};
        for (float v : settings) p.push_back(bits(v));
    }
    void loop() {
        loopAt = p.size();
        p.push_back(1);
    }
    void segment(std::uint16_t kind, const std::vector<float>& items, std::size_t per) {
        p.push_back(static_cast<std::uint32_t>(items.size() / per) | static_cast<std::uint32_t>(kind) << 16);
        for (float v : items) p.push_back(bits(v));
        p[loopAt] = static_cast<std::uint32_t>(p.size() - loopAt);
    }
    void points(const std::vector<float>& xy) { segment(kFillSegmentPoints, xy, 2); }
};

// Contours of the point buffer: their point counts.
std::vector<int> contourSizes() {
    std::vector<int> n;
    const auto& c = POINTBUFFER.contours;
    for (std::size_t i = 0; i < c.size();) {
        const int k = std::abs(c[i]);
        n.push_back(k);
        i += static_cast<std::size_t>(k) + 1;
    }
    return n;
}

class FillTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        DSP_hatch_Reset();
        MS_hatch_Reset();
        DISPLAYSWITCHES.fills = 1;
        recorded().clear();
        // World coordinates of the root window are device pixels, y up, the
        // origin at the screen's middle: device (512 + x, 384 - y).
        GW_win_Select(GW_ROOT_WINDOW);
        GW_view_SetTarget(0, 0, 0);
        GW_view_SetField(GW_DEVICE_WIDTH, GW_DEVICE_HEIGHT);
    }
    void TearDown() override {
        DSP_hatch_Reset();
        MS_hatch_Reset();
        DisplayTest::TearDown();
    }
    static void storePattern(int kind) {
        ElementHandle h;
        Status err = 9;
        MS_hatch_StoreBuiltinPattern(kind, h, err);
        ASSERT_EQ(err, 0);
        MS_hatch_RegisterPattern(static_cast<std::int16_t>(kind), h, err);
        ASSERT_EQ(err, 0);
    }
    // A fill through the store's builder, of one square loop and an optional hole.
    static ElementHandle buildFill(std::int16_t pattern, std::vector<float> outer, std::vector<float> hole = {}) {
        ElementHandle h;
        Status err = 9;
        MS_hatch_AddBoundaryLoop(1, static_cast<int>(outer.size() / 2), pattern, outer.data(), h, err);
        EXPECT_EQ(err, 0);
        if (!hole.empty()) {
            MS_hatch_AddBoundaryLoop(2, static_cast<int>(hole.size() / 2), pattern, hole.data(), h, err);
            EXPECT_EQ(err, 0);
        }
        return h;
    }
    static int spans(const std::vector<DspPoint>& pts, const std::vector<std::int32_t>& loops) {
        PrimitiveRecord r;
        return DSP_fill_Spans(r, static_cast<std::int32_t>(pts.size()), pts.data(),
                              static_cast<std::int32_t>(loops.size()), loops.data());
    }
};

TEST_F(FillTest, TheLoopsOfARecordAreReadUpToWhatItHolds) {
    struct Case {
        const char* what;
        FillRecord record;
        std::vector<int> contours;  // point counts, each with its closing point
    };
    FillRecord two(1, 2);
    two.loop();
    two.points({0, 0, 10, 0, 10, 10, 0, 10});
    two.loop();
    two.points({2, 2, 4, 2, 4, 4});
    FillRecord kind2(1, 2);
    kind2.loop();
    kind2.points({0, 0, 10, 0, 10, 10});
    kind2.loop();
    kind2.points({2, 2, 4, 2});
    kind2.segment(2, {4, 4, 2, 4}, 2);  // a kind the reader does not know
    FillRecord zero(1, 2);
    zero.loop();
    zero.points({0, 0, 10, 0, 10, 10});
    zero.p.push_back(0);  // a loop of length 0
    FillRecord past(1, 2);
    past.loop();
    past.points({0, 0, 10, 0, 10, 10});
    past.loop();
    past.points({2, 2, 4, 2, 4, 4});
    past.p[past.loopAt] = 500;  // a loop running past the record
    FillRecord items(1, 1);
    items.loop();
    items.points({0, 0, 10, 0, 10, 10});
    items.p[items.loopAt + 1] = 9000u | 1u << 16;  // more points than the loop holds
    FillRecord fewer(1, 1);  // one loop counted, two stored
    fewer.loop();
    fewer.points({0, 0, 10, 0, 10, 10});
    fewer.loop();
    fewer.points({2, 2, 4, 2, 4, 4});
    const Case cases[] = {
        {"two loops", two, {5, 4}},
        {"a segment of kind 2 ends the reading; the loops before it stay", kind2, {4}},
        {"a loop of length 0 ends it", zero, {4}},
        {"a loop past the record ends it", past, {4}},
        {"a segment with more items than its loop", items, {}},
        {"loops past the count are not read", fewer, {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DSP_fill_ReadLoops(c.record.p);
        EXPECT_EQ(contourSizes(), c.contours);
    }
    DSP_pbuf_Free();
}

TEST_F(FillTest, ArcsOfKindThreeAreDividedIntoChords) {
    FillRecord f(1, 1);
    f.loop();
    f.segment(kFillSegmentArcs, {0, 0, 10, 0, static_cast<float>(kPi)}, 5);  // the upper half circle
    ASSERT_EQ(DSP_fill_ReadLoops(f.p), 1);
    const auto& pts = POINTBUFFER.points;
    ASSERT_GE(pts.size(), 8u);
    for (const auto& q : pts) EXPECT_NEAR(std::hypot(q.x, q.y), 10, 1e-4);
    EXPECT_NEAR(pts.front().x, 10, 1e-4);
    EXPECT_NEAR(pts[pts.size() - 2].x, -10, 1e-3);
    EXPECT_NEAR(pts.back().x, 10, 1e-4) << "closed by the first point";
    DSP_pbuf_Free();
}

TEST_F(FillTest, SpansRunAlongTheShorterSide) {
    HATCHSTATE.sink = record;
    DeviceFrame f;
    f.valid = 1;
    DSP_hatch_SetFrame(f);
    auto rect = [](float w, float h) {
        return std::vector<DspPoint>{{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}, {0, 0, 0}};
    };
    const std::vector<std::int32_t> loop = {5, 0, 1, 2, 3, 4};
    // Wider than high: rows through the pixels' centres, 0.5 .. 4.5.
    ASSERT_EQ(spans(rect(20, 5), loop), 1);
    ASSERT_EQ(recorded().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(recorded()[i].y0, i + 0.5);
        EXPECT_DOUBLE_EQ(recorded()[i].y1, i + 0.5);
        EXPECT_DOUBLE_EQ(recorded()[i].x0, 0);
        EXPECT_DOUBLE_EQ(recorded()[i].x1, 20);
    }
    // Higher than wide: columns.
    recorded().clear();
    ASSERT_EQ(spans(rect(5, 20), loop), 1);
    ASSERT_EQ(recorded().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(recorded()[i].x0, i + 0.5);
        EXPECT_DOUBLE_EQ(recorded()[i].x1, i + 0.5);
        EXPECT_DOUBLE_EQ(std::min(recorded()[i].y0, recorded()[i].y1), 0);
        EXPECT_DOUBLE_EQ(std::max(recorded()[i].y0, recorded()[i].y1), 20);
    }
    // Not on the plot device.
    recorded().clear();
    f.plot = 1;
    DSP_hatch_SetFrame(f);
    EXPECT_EQ(spans(rect(20, 5), loop), 0);
    EXPECT_TRUE(recorded().empty());
}

// The segments of a hatch in world coordinates (device (512 + x, 384 - y)).
std::vector<Segment> inWorld() {
    std::vector<Segment> w;
    for (const auto& g : recorded()) w.push_back({g.x0 - 512, 384 - g.y0, g.x1 - 512, 384 - g.y1});
    return w;
}

// Every segment runs at `degrees` and lies a whole number of spacings from
// the origin (within the rounding to whole device units).
void expectLines(const std::vector<Segment>& segs, double degrees, double ox, double oy, double spacing) {
    ASSERT_FALSE(segs.empty());
    const double a = degrees * kPi / 180, nx = -std::sin(a), ny = std::cos(a);
    for (const auto& g : segs) {
        const double d = std::atan2(g.y1 - g.y0, g.x1 - g.x0);
        EXPECT_NEAR(std::sin(d - a), 0, 0.03) << "direction";
        const double k = ((g.x0 - ox) * nx + (g.y0 - oy) * ny) / spacing;
        EXPECT_NEAR(k, std::round(k), 0.12) << "offset " << k;
    }
}

TEST_F(FillTest, AFillIsHatchedWithItsPatternAtItsOriginAngleAndScales) {
    storePattern(1);  // HATCH: one family at the pattern angle of 45 degrees, 3.175 mm apart
    // Scales of 80: 3.175 mm x 80 = 10 drawing units (one unit an inch, a pixel here).
    FILLSETTINGS = {5, 7, 30, 80, 80};
    const ElementHandle h = buildFill(1, {-100, -100, 100, -100, 100, 100, -100, 100});
    HATCHSTATE.sink = record;
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 0, h, drawn);
    ASSERT_EQ(drawn, 1);
    expectLines(inWorld(), 45 + 30, 5, 7, 10);
    // Moved into a placement turned by 20 degrees and shifted: the origin and
    // the loops move with it, the angle turns.
    const double from[5] = {0, 0, 1, 0, 1};
    const double c = std::cos(20 * kPi / 180), s = std::sin(20 * kPi / 180);
    const double to[5] = {30, -40, c, s, 1};
    MS_geom_TransformElement(from, to, h);
    recorded().clear();
    DSP_draw_Element(5, 0, h, drawn);
    const double ox = 30 + c * 5 - s * 7, oy = -40 + s * 5 + c * 7;
    expectLines(inWorld(), 45 + 30 + 20, ox, oy, 10);
    // The hatch still fills the moved square: its lines reach near its corners.
    double reach = 0;
    for (const auto& g : inWorld()) reach = std::max({reach, std::hypot(g.x0 - 30, g.y0 + 40), std::hypot(g.x1 - 30, g.y1 + 40)});
    EXPECT_GT(reach, 125);
    EXPECT_LT(reach, 100 * std::sqrt(2.0) + 1.5);
}

TEST_F(FillTest, AFillStaysOnTheDrawingInATurnedAndZoomedWindow) {
    // The window turned by 30 degrees (up vector (sin 30, cos 30)) and zoomed
    // by 2 (half the field): the drawing shows turned by +30 degrees and twice
    // the size, so the hatch of 75 degrees at spacing 10 runs at 105 degrees,
    // 20 pixels apart, through the origin (5, 7) turned and doubled.
    storePattern(1);
    FILLSETTINGS = {5, 7, 30, 80, 80};
    const ElementHandle h = buildFill(1, {-100, -100, 100, -100, 100, 100, -100, 100});
    const double a = 30 * kPi / 180;
    GW_win_SelectByName(GW_ROOT_NAME);
    GW_view_SetUp(static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a)), 0);
    GW_view_SetField(512, 384);
    HATCHSTATE.sink = record;
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 0, h, drawn);
    ASSERT_EQ(drawn, 1);
    const double ox = 2 * (std::cos(a) * 5 - std::sin(a) * 7), oy = 2 * (std::sin(a) * 5 + std::cos(a) * 7);
    expectLines(inWorld(), 45 + 30 + 30, ox, oy, 20);
}

TEST_F(FillTest, PatternSeventeenIsFilledSolidAndAHoleStaysOpen) {
    storePattern(17);
    const ElementHandle h = buildFill(17, {0, 0, 40, 0, 40, 20, 0, 20}, {10, 5, 20, 5, 20, 15, 10, 15});
    HATCHSTATE.sink = record;
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 0, h, drawn);
    ASSERT_EQ(drawn, 1);
    // Rows (wider than high) through the pixel centres; the rows through the
    // hole have two spans, with the hole between them.
    int holed = 0;
    for (const auto& g : inWorld()) {
        EXPECT_DOUBLE_EQ(g.y0, g.y1);
        const double lo = std::min(g.x0, g.x1), hi = std::max(g.x0, g.x1);
        if (g.y0 > 5 && g.y0 < 15) {
            EXPECT_TRUE(hi <= 10 + 1e-9 || lo >= 20 - 1e-9) << "inside the hole at " << g.y0;
            ++holed;
        }
    }
    EXPECT_EQ(holed, 2 * 10);
    // On the plot device the fill goes to the plot's filled polygon, all its
    // loops closed rings of one area.
    static std::vector<float> plotted;
    plotted.clear();
    DisplayServices& sv = DSP_services();
    const auto keep = sv.plotFillPolygon;
    sv.plotFillPolygon = [](std::int32_t, int count, const float* p) {
        plotted.assign(p, p + 3 * count);
        return 0;
    };
    DisplayTarget = 1;
    EXPECT_EQ(DSP_draw_ElementByType(1, h, 1), 1);
    DisplayTarget = 0;
    sv.plotFillPolygon = keep;
    ASSERT_EQ(plotted.size(), 3u * 10);
    EXPECT_EQ(plotted[0], plotted[3 * 4]);
    EXPECT_EQ(plotted[3 * 5], 10);
    EXPECT_EQ(plotted[3 * 9 + 1], 5);
}

TEST_F(FillTest, FacesOffOrNoLoopsDrawNothing) {
    storePattern(1);
    const ElementHandle h = buildFill(1, {0, 0, 40, 0, 40, 20});
    DISPLAYSWITCHES.fills = 0;
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 0, h, drawn);
    EXPECT_EQ(drawn, 0);
    EXPECT_TRUE(primitivesOf(h).empty());
    DISPLAYSWITCHES.fills = 1;
    EXPECT_EQ(DSP_fill_Draw(0, h, nullptr, {1u | 1u << 16}), 0) << "a record without loops";
}

// The demo's fill sampler (data/demo/fills.kvd), opened as the session opens
// a dropped drawing and drawn whole: fills of HATCH, GRID, BRICK, DASHES
// (with a hole), HERRNG and FILL, a group with its outline filled, an image
// turned 30 degrees, and their names.
class FillSamplerTest : public FillTest {
protected:
    void SetUp() override {
        FillTest::SetUp();
        env_.set("TVENV", KV_SOURCE_DIR "/data");  // the stroke font of the names
        DSP_font_CloseGlyphs();
        DSP_raster_Reset();
        MS_file_ResetImageBlocks();
    }
    void TearDown() override {
        MS_file_FreeImageBlocks(MS_model_GetWorkRow(), 0);
        DSP_font_CloseGlyphs();
        FillTest::TearDown();
    }
    static void drawSampler() {
        DWF_head_ResetState();
        DWF_cur_Reset();
        DWF_dir_Reset();
        DWF_cmd_Reset();
        ASSERT_EQ(DWF_file_LoadByPath(KV_SOURCE_DIR "/data/demo/fills.kvd", 0, nullptr, 0, kWorkModelNumber, 1), 0);
        MS_model_SelectWork();
        std::int16_t drawn = 0;
        DSP_draw_Element(1, 0, {}, drawn);
        ASSERT_EQ(drawn, 1);
    }
    ScopedEnv env_;
};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
struct Pixel {
    int r, g, b;
};
Pixel At(cairo_surface_t* s, int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    std::uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
}

// Antialiased edges may differ a little between library versions: a pixel
// counts as different when a channel is off by more than 24, and a few
// hundred such pixels are allowed.
void expectGolden(cairo_surface_t* got) {
    Surface want(cairo_image_surface_create_from_png(KV_TEST_DATA "/display/fills.png"), cairo_surface_destroy);
    ASSERT_EQ(cairo_surface_status(want.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(want.get()), GW_DEVICE_WIDTH);
    ASSERT_EQ(cairo_image_surface_get_height(want.get()), GW_DEVICE_HEIGHT);
    int differing = 0;
    for (int y = 0; y < GW_DEVICE_HEIGHT; ++y)
        for (int x = 0; x < GW_DEVICE_WIDTH; ++x) {
            const Pixel a = At(got, x, y), b = At(want.get(), x, y);
            if (std::abs(a.r - b.r) > 24 || std::abs(a.g - b.g) > 24 || std::abs(a.b - b.b) > 24) ++differing;
        }
    EXPECT_LE(differing, 200);
}

TEST_F(FillSamplerTest, MatchesItsGoldenPicture) {
    drawSampler();
    // The image came with the drawing and shows its pixels, turned.
    EXPECT_EQ(RASTERSTATE.placeholder, 0);
    EXPECT_GT(RASTERSTATE.pixels, 64 * 64);
    Surface got(PF_render_Image(Headless()), cairo_surface_destroy);
    // Set KV_WRITE_GOLDEN to a file name to write the picture for review.
    if (const char* out = std::getenv("KV_WRITE_GOLDEN")) {
        ASSERT_EQ(PF_render_WritePng(got.get(), out), GW_OK);
    }
    expectGolden(got.get());
}

TEST_F(FillSamplerTest, InTheWindowUnderXvfb) {
    // The same drawing drawn through the window layer on a virtual display,
    // read back from the screen.
    WindowShot shot(nullptr, cairo_surface_destroy);
    std::string skip;
    ShotInWindow(env_, [&] { drawSampler(); }, "fills.png", shot, skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_FALSE(HasFatalFailure());
    expectGolden(shot.get());
}

}  // namespace
