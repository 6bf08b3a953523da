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

}  // namespace
