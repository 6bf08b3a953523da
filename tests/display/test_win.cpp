// The graphics start: window geometry, the colour table, the shipped screen
// colour map and the busy window's shipped picture.
#include "tests/display/fixture.h"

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
