// Arcs, chords, dashed arcs and markers.
#include <cmath>
#include <numbers>
#include <sstream>

#include "dispsvc/arc.h"
#include "dispsvc/dash.h"
#include "tests/dispsvc/fixture.h"

using ArcTest = DispsvcTest;

namespace {
constexpr double kPi = std::numbers::pi;
}

// Both arcs start in the same direction, a full turn apart (-90 and 270 degrees), and differ in
// sweep. Equal index and offset show that the place in the dash pattern depends on the direction
// of the start, not on how the angle is written or where the arc ends.
TEST_F(ArcTest, ArcPhaseIsFixedToTheCircle) {
    DISPSET.styles[0].count = 2;
    DISPSET.styles[0].length[0] = 3.0;
    DISPSET.styles[0].length[1] = 2.0;
    DashState a{}, b{};
    const double fromMinus[5] = {200, 150, 40, -kPi / 2, 0.5};
    const double fromThree[5] = {200, 150, 40, 3 * kPi / 2, 3 * kPi / 2 + 1};
    SSR_ssr_SetArcDashState(0, fromMinus, &a);
    SSR_ssr_SetArcDashState(0, fromThree, &b);
    EXPECT_EQ(a.index, b.index);
    EXPECT_NEAR(a.offset, b.offset, 1e-9);
    const double empty[5] = {200, 150, 40, 1.0, 1.0};
    DashState c{};
    // A marker value: an arc with equal start and end must return without touching the state, so
    // the 9 has to survive.
    c.count = 9;
    SSR_ssr_SetArcDashState(0, empty, &c);
    EXPECT_EQ(c.count, 9);
}

// The step of 2 asin(0.125) is about 0.2507 radians; 6.2832 / 0.2507 is 25.07, which rounds up to
// 26. The flush comes first because segments wait in a buffer before they reach the counts.
TEST_F(ArcTest, ChordsOfTheLineArcValue) {
    SSR_scnt_LineArc(4);
    const double arc[5] = {200, 150, 100, 0, 2 * kPi};
    SSR_ssr_DrawScreenArc(arc, 0);
    SSR_lsr_FlushLine();
    // Chords of 25 units: a step of 2 asin(0.125), 26 chords for the circle.
    EXPECT_EQ(UI_dsp_Counts().segments, 26);
}

TEST_F(ArcTest, NativeArcsOnScreenAndMirroredAngles) {
    const double circle[5] = {50, 37.5, 10, 0, kPi / 2};
    EXPECT_EQ(SSR_ssr_OutputArc(circle), 1);
    auto arcs = logged("arc");
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0], "arc 200 150 40 0.0000 1.5708");
    UI_dsp_ClearLog();
    DISPCTX.vs.mirrored = 1;
    // With the view mirrored, model y of -37.5 lands on the same device centre. The angles are
    // reflected and their ends swapped: 0 to pi/2 becomes 2 pi - pi/2 to 2 pi, so the start stays
    // below the end.
    const double mirrored[5] = {50, -37.5, 10, 0, kPi / 2};
    EXPECT_EQ(SSR_ssr_OutputArc(mirrored), 1);
    arcs = logged("arc");
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0], "arc 200 150 40 4.7124 6.2832");
}

TEST_F(ArcTest, HugeCirclesAreDrawnAsChordsNearTheWindow) {
    // Radius 1000 times the window's diagonal, passing through the window.
    const double R = 1000 * 2 * DISPCTX.vs.halfDiagonal;
    // The centre lies R to the left of (50, 37.5), so the circle's rightmost point is the middle
    // of the window.
    const double circle[5] = {50 - R, 37.5, R, 0, 2 * kPi};
    EXPECT_EQ(SSR_ssr_OutputArc(circle), 1);
    EXPECT_TRUE(logged("arc").empty());
    SSR_lsr_FlushLine();
    EXPECT_GT(UI_dsp_Counts().segments, 0);
    EXPECT_LE(UI_dsp_Counts().segments, 20);
    SSR_ssr_SetDrawParm(0, omode::pick, 0);
    EXPECT_EQ(SSR_ssr_OutputArc(circle), 1);
}

// Plot chords of an arc whose chord count would pass the integers (a radius
// near the largest real) are held to 20 before they are counted; its chords
// lie far outside the plot and nothing is written.
TEST_F(ArcTest, PlotChordCountsAreHeldBeforeTheyAreIntegers) {
    plotMode();
    for (const double R : {1e284, 1e300}) {
        SCOPED_TRACE(R);
        OFI_rec_Clear();
        const double piece[5] = {50, 37.5, R, 0.0, 1.0};
        EXPECT_EQ(SSR_ssr_TessellateArc(piece), 0);
        // Ends the run before looking at the records, so that chords still held back would show up
        // as well.
        SSR_ssr_EndCurveRun(nullptr);
        EXPECT_TRUE(ofiCalls("DrawLine").empty());
    }
}

TEST_F(ArcTest, ArcsOutsideTheWindowAreRejected) {
    const double far[5] = {500, 500, 5, 0, 2 * kPi};
    EXPECT_EQ(SSR_ssr_OutputArc(far), 0);
    SSR_ssr_SetDrawParm(0, omode::plot, 0);
    // This arc sits in the middle of the window, so it is refused for its size, not its place:
    // radius 0.04 device units and a sweep of 0.01 radians.
    const double tiny[5] = {50, 37.5, 0.01, 0, 0.01};
    EXPECT_EQ(SSR_ssr_OutputArc(tiny), 0);
    EXPECT_TRUE(OFI_rec_Calls().empty());
}

TEST_F(ArcTest, MarkersBySize) {
    const struct { int size; int segments; int points; } cases[] = {
        {1, 0, 1}, {2, 2, 0}, {3, 2, 0}, {4, 4, 0}, {5, 4, 0}, {6, 6, 0}, {7, 0, 0},
    };
    for (const auto& c : cases) {
        SSR_lsr_Reset();
        SSR_lsr_SystemInitialize();
        const double p[2] = {10.4, 20.6};
        EXPECT_EQ(SSR_ssr_DrawMarker(c.size, p), c.size <= 6 ? 1 : 0);
        // The count goes up by two per segment, hence the halving. It is read without a flush,
        // while the segments are still in the buffer.
        EXPECT_EQ(DEVLAYER.segmentCount / 2, c.segments) << c.size;
        EXPECT_EQ(DEVLAYER.markerCount, c.points) << c.size;
    }
    const double p[2] = {10.4, 20.6};
    // Size 7 came last in the loop and drew nothing after its reset, so this marker's segments
    // stand first in the buffer. The position rounds to (10, 21), and the two lines reach one unit
    // to each side of it.
    SSR_ssr_DrawMarker(3, p);
    EXPECT_EQ(std::vector<int>(DEVLAYER.segments, DEVLAYER.segments + 8), (std::vector<int>{10, 20, 10, 22, 9, 21, 11, 21}));
}
