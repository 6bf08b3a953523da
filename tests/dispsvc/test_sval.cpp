// The display context: viewport slots, clip rectangle and the model-to-device
// transform.
#include <cmath>
#include <numbers>

#include "tests/dispsvc/fixture.h"

using SvalTest = DispsvcTest;

// The rectangle is given as x, y, width and height, while clip[2] and clip[3] hold the far corner:
// 10 + 101 = 111 and 20 + 50 = 70. The centre is stored as integers, so the odd width matters: (10
// + 111) / 2 = 60.5 becomes 61.
TEST_F(SvalTest, ClipRectangleGivesCornersAndRoundedCentre) {
    const double r[4] = {10, 20, 101, 50};
    SSR_sval_ClipRect(r);
    EXPECT_EQ(DISPCTX.vs.clip[2], 111.0);
    EXPECT_EQ(DISPCTX.vs.clip[3], 70.0);
    EXPECT_EQ(DISPCTX.vs.cx, 61);
    EXPECT_EQ(DISPCTX.vs.cy, 45);
}

TEST_F(SvalTest, ViewportNumbersOutsideTheSlotsAreRefused) {
    const ViewportState before = VIEWSLOTS[1];
    const std::int32_t rect[4] = {0, 0, 10, 10};
    // The last element is the scale. It is 2 here, so a refused call that still stored its window
    // would show up against the 1.0 expected below.
    const double window[4] = {0, 0, 0, 2};
    for (int vp : {-1, 5}) {
        SCOPED_TRACE(vp);
        EXPECT_EQ(SSR_sval_ViewportWindow(vp), -3);
        EXPECT_EQ(SSR_qval_ViewportWindow(), 1);
        EXPECT_EQ(SSR_sval_WindowInfo(vp, 25.4, rect, window), -3);
        EXPECT_EQ(SSR_sval_WindowArea(vp, 99), -3);
    }
    EXPECT_EQ(DISPCTX.vs.window[3], 1.0);
    EXPECT_EQ(VIEWSLOTS[1].area, before.area);
    // A zero scale is refused even with the current viewport valid, and the old scale stays.
    const double zero[4] = {0, 0, 0, 0};
    EXPECT_EQ(SSR_sval_Window(zero), -3);
    EXPECT_EQ(DISPCTX.vs.window[3], 1.0);
}

TEST_F(SvalTest, DrawModesOutsideTheirRangesStoreZero) {
    // The accepted modes have a gap: 7 and 10 are kept, but 8 and 9 between them become 0, as do
    // -1 and 14.
    const struct { int in, stored; } cases[] = {{3, 3}, {7, 7}, {8, 0}, {9, 0}, {10, 10}, {13, 13}, {14, 0}, {-1, 0}};
    for (const auto& c : cases) {
        SSR_sval_DrawMode(c.in);
        EXPECT_EQ(SSR_qval_DrawMode(), c.stored) << c.in;
    }
}

TEST_F(SvalTest, TransformMapsModelPointsToDevicePoints) {
    // k = 4 * 25.4 / (1 * 25.4) = 4; centre (200, 150) shows (50, 37.5).
    EXPECT_DOUBLE_EQ(SSR_qval_UnitsPixel(), 4.0);
    // x = 4 * (60 - 50) + 200 = 240; y = 4 * (37.5 - 40) + 150 = 140, because device y grows
    // downwards.
    double p[2] = {60.0, 40.0};
    SSR_misc_ConvertPapDev(p);
    EXPECT_DOUBLE_EQ(p[0], 240.0);
    EXPECT_DOUBLE_EQ(p[1], 140.0);
    EXPECT_EQ(DISPCTX.vs.cos, 1.0);
    EXPECT_EQ(DISPCTX.vs.sin, 0.0);
    // A quarter turn: the model x axis runs up the device.
    setViewport(2, 400, 300, 50.0, 37.5, std::numbers::pi / 2);
    // Ten model units along x become 40 device units towards smaller y: 150 - 40 = 110.
    double q[2] = {60.0, 37.5};
    SSR_misc_ConvertPapDev(q);
    EXPECT_NEAR(q[0], 200.0, 1e-9);
    EXPECT_NEAR(q[1], 110.0, 1e-9);
    SSR_misc_ConvertDevPap(q);
    EXPECT_NEAR(q[0], 60.0, 1e-9);
    EXPECT_NEAR(q[1], 37.5, 1e-9);
    // Mirrored: the model y is not negated.
    DISPCTX.vs = VIEWSLOTS[1];
    DISPCTX.vs.mirrored = 1;
    // Without the mirror flag this point would land at 4 * (37.5 + 37.5) + 150 = 450.
    double m[2] = {50.0, -37.5};
    SSR_misc_ConvertPapDev(m);
    EXPECT_DOUBLE_EQ(m[1], 150.0);
}

TEST_F(SvalTest, SetDrawParmResetsInstanceState) {
    // Each field starts away from its reset value, so a reset that is skipped fails the test.
    KV_u02_Blocks().DITSV.instanceCounter = 3;
    DISPCTX.instanceDepth = 2;
    DISPCTX.vs.mirrored = 1;
    DISPCTX.vs.instanceScale = 0.5;
    EXPECT_EQ(SSR_ssr_SetDrawParm(0, omode::plot, 1), 0);
    EXPECT_EQ(DISPCTX.outputMode, omode::plot);
    EXPECT_EQ(DISPCTX.displayedOnly, 1);
    EXPECT_EQ(KV_u02_Blocks().DITSV.instanceCounter, 0);
    EXPECT_EQ(DISPCTX.instanceDepth, 0);
    EXPECT_EQ(DISPCTX.vs.mirrored, 0);
    EXPECT_EQ(DISPCTX.vs.instanceScale, 1.0);
}

// Reals that are no finite number are refused where they enter the context:
// the transform keeps what it held.
TEST_F(SvalTest, RealsOfNoFiniteValueAreRefusedAndTheTransformKept) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    const DisplayContext before = DISPCTX;
    EXPECT_EQ(SSR_sval_Upi(nan), -3);
    EXPECT_EQ(SSR_sval_MMPixel(inf), -3);
    // The scale of 1 is valid, so the refusal can come only from the NaN.
    const double window[4] = {nan, 0, 0, 1};
    EXPECT_EQ(SSR_sval_Window(window), -3);
    const double clip[4] = {0, 0, inf, 10};
    EXPECT_EQ(SSR_sval_ClipRect(clip), -3);
    const std::int32_t rect[4] = {0, 0, 10, 10};
    EXPECT_EQ(SSR_sval_WindowInfo(2, -inf, rect, window), -3);
    const double good[4] = {1, 2, 0, 1};
    // With a finite window, the NaN scale argument alone must cause the refusal.
    EXPECT_EQ(SSR_sval_WindowInfo(2, nan, rect, good), -3);
    EXPECT_EQ(DISPCTX.upi, before.upi);
    EXPECT_EQ(DISPCTX.mmPixel, before.mmPixel);
    // NaN compares unequal to everything, so a stored one would fail here too.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(DISPCTX.vs.window[i], before.vs.window[i]) << i;
        EXPECT_EQ(DISPCTX.vs.clip[i], before.vs.clip[i]) << i;
    }
    double X = 0, Y = 0;
    SSR_sval_ToDevice(50.0, 37.5, X, Y);
    EXPECT_EQ(X, 200.0);
    EXPECT_EQ(Y, 150.0);
}
