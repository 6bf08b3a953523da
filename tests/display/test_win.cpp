// The graphics start: window geometry, the colour table, the shipped screen
// colour map and the busy window's shipped picture.
#include "tests/display/fixture.h"

#include <array>
#include <cmath>
#include <vector>

#include "defaults/install.h"
#include "display/busy.h"
#include "tests/support/scoped_env.h"

namespace {

class WinTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        env.set("TVENV", KV_SOURCE_DIR "/data");
        kvdtrdv_install_reset();
        DSP_cmap_Reset();
        DSP_busy_Reset();
        DEFAULTS.display_width = 0;
        DEFAULTS.display_height = 0;
    }
    ScopedEnv env{true};
};

TEST_F(WinTest, GraphicsStartReadsGeometryAndTheShippedColourMap) {
    std::int16_t status = 9;
    DSP_win_StartGraphics(status);
    EXPECT_EQ(status, 0);
    // The device scale is the layer's physical size: 1024 pixels over 270.9 mm.
    EXPECT_NEAR(WINGEOM.scaleX, 1024 / (270.9 / 25.4), 0.01);
    EXPECT_EQ(WINGEOM.world[0], -9000);
    EXPECT_EQ(WINGEOM.world[3], 9000);
    EXPECT_EQ(COLOURMAPS[0].loaded, 1);
    EXPECT_EQ(COLOURMAPS[0].size, 256);
    EXPECT_EQ(COLOURMAPS[0].threshold, 3u * 12 * 12);
    EXPECT_GE(COLOURMAPS[0].count, 12);  // the file's entries, then the colours the table added
    EXPECT_EQ(COLOURMAPS[0].entries[2][0], 255);
    EXPECT_EQ(COLOURMAPS[0].option, 27);
    EXPECT_EQ(DISPLAYSWITCHES.lineWeights, 1);
    EXPECT_NE(DSP_draw_FindPattern(1), nullptr);
    // The drawing colour (white) maps to the file's white entry.
    EXPECT_EQ(DSP_cmap_PenOf(COLOURTABLE.drawing), 1);
}

TEST_F(WinTest, TheBusyWindowShowsItsPictureUntilClosed) {
    DSP_busy_Create();
    EXPECT_EQ(BUSY.created, 1);
    EXPECT_EQ(BUSY.missing, 0);
    EXPECT_EQ(BUSY.strokes.size(), 2u);
    ASSERT_NE(Headless().FindSegment(BUSY.segment), nullptr);
    EXPECT_EQ(Headless().FindSegment(BUSY.segment)->primitives.size(), 2u);
    // Stopped, it steps no more.
    BUSY.animate = 1;
    DSP_busy_Step();
    EXPECT_EQ(BUSY.angle, 2);
    DSP_busy_Stop();
    DSP_busy_Step();
    EXPECT_EQ(BUSY.angle, 2);
    EXPECT_EQ(BUSY.turned, 0);  // back at rest
    DSP_busy_Close();
    EXPECT_EQ(Headless().FindSegment(0x0c000001), nullptr);
    DSP_busy_Create();
    EXPECT_EQ(BUSY.created, 0);  // closed for good
    std::vector<std::vector<float>> strokes;
    EXPECT_EQ(DSP_busy_ParsePicture("a picture\nnot the marker\nmove 0 0\ndraw 1 1\n", strokes), 0);
    EXPECT_EQ(strokes.size(), 1u);
}

TEST_F(WinTest, TheBusyPictureIsDrawnAsReadAndSwingsBetweenRedAndBlue) {
    // The parser: "move" starts a stroke, "draw" adds to it; a draw before
    // any move, a word it does not know and a number that is not finite are
    // passed over; the second line's marker makes it a recognised picture.
    std::vector<std::vector<float>> strokes;
    EXPECT_EQ(DSP_busy_ParsePicture("title\nkvdraft busy picture\ndraw 9 9\nmove 1 2\ndraw 3 4\nturn 1 1\n"
                                    "draw inf 1\ndraw 5 -6\nmove 7 8\ndraw 9 10\n",
                                    strokes),
              1);
    EXPECT_EQ(strokes, (std::vector<std::vector<float>>{{1, 2, 3, 4, 5, -6}, {7, 8, 9, 10}}));
    // The shipped picture is recognised: its strokes drawn as they stand.
    DSP_busy_Create();
    ASSERT_EQ(BUSY.created, 1);
    const auto* seg = Headless().FindSegment(BUSY.segment);
    ASSERT_NE(seg, nullptr);
    ASSERT_EQ(seg->primitives.size(), BUSY.strokes.size());
    for (std::size_t i = 0; i < BUSY.strokes.size(); ++i) {
        const auto& want = BUSY.strokes[i];
        const auto& got = seg->primitives[i].points;
        ASSERT_EQ(got.size() * 2, want.size()) << i;
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_FLOAT_EQ(got[k].x, want[2 * k]) << i << "/" << k;
            EXPECT_FLOAT_EQ(got[k].y, want[2 * k + 1]) << i << "/" << k;
        }
    }
    EXPECT_FLOAT_EQ(BUSY.strokes[0][0], -0.5f);
    EXPECT_FLOAT_EQ(BUSY.strokes[0][1], 0.8f);
    // Two degrees a tick up to 90, turning red there and swinging back down
    // to -90 where it turns blue, and up again; the counter wraps at 360.
    BUSY.animate = 1;
    struct Check {
        int ticks;  // in all
        int angle;
        float turned;
        int colour;  // 0 none yet, 1 red, 2 blue
    };
    int done = 0;
    for (const Check& c : {Check{45, 90, 90, 0}, Check{46, 92, 88, 1}, Check{135, 270, -90, 1}, Check{136, 272, -88, 2},
                           Check{180, 360, 0, 2}, Check{181, 2, 2, 2}}) {
        SCOPED_TRACE(c.ticks);
        for (; done < c.ticks; ++done) DSP_busy_Step();
        EXPECT_EQ(BUSY.angle, c.angle);
        EXPECT_FLOAT_EQ(BUSY.turned, c.turned);
        EXPECT_EQ(BUSY.steps, c.ticks);
        const auto* now = Headless().FindSegment(BUSY.segment);
        ASSERT_NE(now, nullptr);
        const double t = c.turned * M_PI / 180;
        const float want[6] = {static_cast<float>(std::cos(t)), static_cast<float>(std::sin(t)),
                               static_cast<float>(-std::sin(t)), static_cast<float>(std::cos(t)), 0, 0};
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(now->transform[static_cast<std::size_t>(i)], want[i], 1e-6) << i;
        std::array<float, 3> rgb{};
        if (c.colour == 0) {
            EXPECT_EQ(now->pen, -1);
        } else {
            EXPECT_EQ(now->pen, 255);
            ASSERT_TRUE(Headless().PenColour(255, rgb));
            EXPECT_EQ(rgb, (c.colour == 1 ? std::array<float, 3>{1, 0, 0} : std::array<float, 3>{0, 0, 1}));
        }
    }
    // Stopped off its rest: upright again.
    DSP_busy_Step();
    DSP_busy_Stop();
    EXPECT_EQ(BUSY.stopped, 1);
    EXPECT_FLOAT_EQ(BUSY.turned, 0);
    EXPECT_NEAR(Headless().FindSegment(BUSY.segment)->transform[1], 0, 1e-7);
    DSP_busy_Close();
}

TEST_F(WinTest, TheScreensDeviceFrameIsThePixelMapOfTheWindow) {
    // The root window shows a field of 2 x 2 about the origin on 1024 x 768
    // pixels: world (x, y) lies at pixel (512 + 512 x, 384 - 384 y).
    GW_win_Select(GW_ROOT_WINDOW);
    GW_view_SetTarget(0, 0, 0);
    GW_view_SetField(2, 2);
    const DeviceFrame f = DSP_win_DeviceFrame();
    EXPECT_EQ(f.valid, 1);
    EXPECT_EQ(f.plot, 0);
    const double want[6] = {512, 0, 0, -384, 512, 384};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(f.m[i], want[i], 1e-3) << i;
    EXPECT_NEAR(f.perWorld, std::sqrt(512.0 * 384), 1e-3);
    const double clip[4] = {0, 0, 1024, 768};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(f.clip[i], clip[i], 1e-3) << i;
    // The inverse takes the pixels back to the world.
    double x = 0, y = 0;
    DSP_win_Apply(f.inv, 768, 192, x, y);
    EXPECT_NEAR(x, 0.5, 1e-6);
    EXPECT_NEAR(y, 0.5, 1e-6);
    double inv[6];
    EXPECT_TRUE(DSP_win_InvertFrame(want, inv));
    const double singular[6] = {1, 2, 2, 4, 0, 0};
    EXPECT_FALSE(DSP_win_InvertFrame(singular, inv));
    // Looking at (10, 20) with a field four times as wide: a quarter the pixels.
    GW_view_SetTarget(10, 20, 0);
    GW_view_SetField(8, 8);
    const DeviceFrame g = DSP_win_DeviceFrame();
    EXPECT_NEAR(g.m[0], 128, 1e-3);
    EXPECT_NEAR(g.m[3], -96, 1e-3);
    EXPECT_NEAR(g.m[4], 512 - 128 * 10, 1e-2);
    EXPECT_NEAR(g.m[5], 384 + 96 * 20, 1e-2);
    GW_view_SetTarget(0, 0, 0);
    GW_view_SetField(2, 2);
}
}  // namespace
