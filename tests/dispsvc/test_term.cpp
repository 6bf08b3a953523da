// Line-end terminators: their shapes, the slim-arrow rewrite, the allowances
// by kind and owner, the turn on arcs, dots by device kind, filled arrowheads
// in pick mode, the plot pen of arrowheads and the filled triangle.
#include <cmath>
#include <numbers>

#include "dispsvc/circle.h"
#include "dispsvc/draw.h"
#include "dispsvc/term.h"
#include "tests/dispsvc/fixture.h"

using TermTest = DispsvcTest;

namespace {

// Device point of a model point in the fixture's viewport.
std::vector<int> dev(double x, double y) {
    return {static_cast<int>(std::lround(4 * (x - 50) + 200)), static_cast<int>(std::lround(4 * (37.5 - y) + 150))};
}

std::vector<int> seg(double x1, double y1, double x2, double y2) {
    std::vector<int> a = dev(x1, y1), b = dev(x2, y2);
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(TermTest, ShapesByKindAtOneUnitPerMillimetre) {
    DISPSET.dimDot = 0.5;
    struct Case { int kind; bool slim; double p[4]; };
    const Case cases[] = {
        {1, false, {3, 1, 3, -1}},           {7, false, {3, 1, 3, -1}},           {80, false, {3, 1, 3, -1}},
        {1, true, {3.114, 0.549, 3.114, -0.549}}, {80, true, {3.114, 0.549, 3.114, -0.549}},
        {2, false, {-3, -1, -3, 1}},         {81, true, {-3.114, -0.549, -3.114, 0.549}},
        {3, false, {0.5, 0, 0.5, 0}},        {14, false, {0.5, 0, 0.5, 0}},
        {9, false, {2.236, 2.236, 2.236, -2.236}},   {10, false, {-2.236, 2.236, -2.236, -2.236}},
        {11, false, {1.581, 2.738, 1.581, -2.738}},  {12, false, {-1.581, -2.738, -1.581, 2.738}},
        {13, false, {2.236, 2.236, -2.236, -2.236}}, {15, false, {2.236, 2.236, -2.236, -2.236}},
        {17, false, {3.175, 3.175 / 6, 3.175, -3.175 / 6}}, {18, false, {-3.175, 3.175 / 6, -3.175, -3.175 / 6}},
        {31, true, {3.114, 0.549, 3.114, -0.549}}, {32, false, {-3.114, -0.549, -3.114, 0.549}},
        {9, true, {2.236, 2.236, 2.236, -2.236}},  // the slim switch leaves other kinds alone
        {0, false, {0, 0, 0, 0}}, {4, false, {0, 0, 0, 0}}, {5, false, {0, 0, 0, 0}}, {99, false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        DISPSET.sw[23] = c.slim;
        double s[4];
        SSR_ssr_TerminatorShape(c.kind, s);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(s[i], c.p[i], 1e-12);
    }
}

TEST_F(TermTest, SwitchFiveDrawsSlimArrowsAndTheKindStaysRewritten) {
    struct Case { int kind, sw5, after; };
    const Case cases[] = {{1, 1, 31}, {7, 1, 31}, {2, 1, 32}, {9, 1, 9}, {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        DISPSET.sw[5] = c.sw5;
        DISPCTX.terminator[0] = c.kind;
        DISPCTX.terminator[1] = 0;
        double l[5] = {0, 1, 37.5, 40, 60};
        SSR_ssr_DrawLine(l);
        EXPECT_EQ(DISPCTX.terminator[0], c.after);
    }
    // The slim arrowhead at the start of y = 37.5 from x = 40: 3.114 by 0.549.
    SSR_lsr_FlushLine();
    UI_dsp_ClearLog();
    DISPSET.sw[5] = 1;
    DISPCTX.terminator[0] = 1;
    double l[5] = {0, 1, 37.5, 40, 60};
    SSR_ssr_DrawLine(l);
    const auto s = segments();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0], seg(40, 37.5, 43.114, 38.049));
    EXPECT_EQ(s[1], seg(40, 37.5, 43.114, 36.951));
}

TEST_F(TermTest, AllowancesMoveTheEndsByKindAndOwner) {
    DISPSET.dimTaillen = 2;
    DISPSET.dimGap = 1;
    DISPSET.dimOverShoot = 3;
    // The line y = 37.5 from 40 to 60 with a start kind: where its drawn
    // stretch begins.
    struct Case { int kind, owner; double start; };
    const Case cases[] = {
        {2, 0, 38}, {10, 0, 38}, {12, 0, 38}, {18, 0, 38}, {32, 0, 38},   // the tail
        {5, 0, 41}, {6, 0, 39},                                          // minus and plus the gap
        {13, 3015, 37}, {13, 3021, 37}, {13, 0, 39}, {14, 3016, 37},      // overshoot or gap
        {1, 0, 40}, {9, 3015, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.owner);
        SSR_lsr_FlushLine();
        UI_dsp_ClearLog();
        DISPCTX.ownerType = c.owner;
        DISPCTX.terminator[0] = c.kind;
        DISPCTX.terminator[1] = 0;
        DISPSET.dimDot = 0;   // dots of kind 14 draw nothing here
        double l[5] = {0, 1, 37.5, 40, 60};
        EXPECT_EQ(SSR_ssr_DrawLine(l), 1);
        const auto s = segments();
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s.back(), seg(c.start, 37.5, 60, 37.5));
    }
}

TEST_F(TermTest, ArrowheadsFollowAnArcUpToTheirLimit) {
    // Kind 9 at the end of an arc at angle 0 (clockwise tangent (0, -1)):
    // turned towards the arc by theta = min(45 degrees, 2.236 u / (2 r)).
    struct Case { double r, theta; };
    const Case cases[] = {{1000, 2.236 / 2000}, {2, 2.236 / 4}, {1, std::numbers::pi / 4}};
    double shape[4];
    SSR_ssr_TerminatorShape(9, shape);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        double dir[4] = {0.0, -1.0, -c.r, 0.0};
        const double o[2] = {50, 37.5};
        SSR_ssr_DrawTerminator(9, o, dir, shape);
        EXPECT_NEAR(dir[0], -std::sin(c.theta), 1e-12);
        EXPECT_NEAR(dir[1], -std::cos(c.theta), 1e-12);
    }
    // The start of an arc turns the other way round the centre; kinds 80
    // and 81 and lines never turn.
    double dir[4] = {0.0, 1.0, 1.0, 0.0};
    const double o[2] = {50, 37.5};
    SSR_ssr_DrawTerminator(1, o, dir, shape);
    EXPECT_NEAR(dir[0], -std::sin(std::numbers::pi / 6), 1e-12);
    EXPECT_NEAR(dir[1], std::cos(std::numbers::pi / 6), 1e-12);
    SSR_ssr_TerminatorShape(80, shape);
    double straight[4] = {0.0, 1.0, 1.0, 0.0};
    SSR_ssr_DrawTerminator(80, o, straight, shape);
    EXPECT_EQ(straight[0], 0.0);
    EXPECT_EQ(straight[1], 1.0);
}

TEST_F(TermTest, DotsAreFilledByRingsAsTheDeviceKindSays) {
    DISPSET.dimDot = 2;   // r = 2 model units, 8 device units
    double shape[4];
    SSR_ssr_TerminatorShape(3, shape);
    // At window scale 2.5 the rings are 0.25 apart for device kind 0 (2,
    // 1.75, ... 0.25), 0.5 for device kind 2; device kind 1 has none; a
    // scale that is not a positive number draws the outline alone.
    struct Case { int deviceKind; double scale; int circles; };
    const double nan = std::nan("");
    const Case cases[] = {{0, 2.5, 8}, {2, 2.5, 4}, {1, 2.5, 1},
                          {0, 0.0, 1}, {0, nan, 1}, {0, INFINITY, 1}, {0, -1.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.deviceKind << " " << c.scale);
        KV_u02_Blocks().HCPRM.deviceKind = c.deviceKind;
        DISPCTX.vs.window[3] = c.scale;
        UI_dsp_ClearLog();
        double dir[4] = {1, 0, 0, 0};
        const double o[2] = {50, 37.5};
        EXPECT_EQ(SSR_ssr_DrawTerminator(3, o, dir, shape), 1);
        const auto arcs = logged("arc");
        ASSERT_EQ(static_cast<int>(arcs.size()), c.circles);
        EXPECT_EQ(arcs.front(), "arc 200 150 8 0.0000 6.2832");
        if (c.circles == 8) {
            EXPECT_EQ(arcs.back(), "arc 200 150 1 0.0000 6.2832");
        }
    }
    // In plot output the step is a tenth: 32 rings 0.0625 apart at scale 6.25.
    plotMode();
    DISPCTX.vs.window[3] = 6.25;
    KV_u02_Blocks().HCPRM.deviceKind = 0;
    double dir[4] = {1, 0, 0, 0};
    const double o[2] = {50, 37.5};
    SSR_ssr_DrawTerminator(3, o, dir, shape);
    EXPECT_EQ(ofiCalls("DrawCircle").size(), 32u);
}

TEST_F(TermTest, AFilledArrowheadAroundThePickPointIsHitWithoutAnEdge) {
    SSR_ssr_SetDrawParm(0, omode::pick, 0);
    // The aperture: half a model unit round the window centre (50, 37.5).
    DISPCTX.vs.clip[0] = 198;
    DISPCTX.vs.clip[1] = 148;
    DISPCTX.vs.clip[2] = 202;
    DISPCTX.vs.clip[3] = 152;
    KV_u02_Blocks().HCPRM.penWidth = 10;   // the terminator scale: 31.75 long, 10.6 wide
    double shape[4];
    SSR_ssr_TerminatorShape(17, shape);
    struct Case { double ox; int hit; };
    const Case cases[] = {{35, 1}, {52, 0}, {10, 0}};   // centre inside, behind the tip, beyond the base
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ox);
        double dir[4] = {1, 0, 0, 0};
        const double o[2] = {c.ox, 37.5};
        EXPECT_EQ(SSR_ssr_DrawTerminator(17, o, dir, shape), c.hit);
    }
}

TEST_F(TermTest, PlottedArrowheadsTakeThePenLetterAndGiveTheLineTypeBack) {
    plotMode();
    KV_u02_Blocks().MDFIL.lineType = 5;
    KV_u02_Blocks().MDFIL.penLetter = 'H';
    double shape[4];
    SSR_ssr_TerminatorShape(2, shape);
    double dir[4] = {1, 0, 0, 0};
    const double o[2] = {50, 37.5};
    EXPECT_EQ(SSR_ssr_DrawTerminator(2, o, dir, shape), 1);
    std::vector<std::vector<int>> styles;
    for (const OfiCall& c : OFI_rec_Calls())
        if (c.name == "SetLineStyle") styles.push_back(c.args);
    EXPECT_EQ(styles, (std::vector<std::vector<int>>{{1}, {2}, {5}}));
    EXPECT_EQ(ofiCalls("DrawLine").size(), 2u);
    // Line type 8 is made solid; a dot takes no pen letter.
    KV_u02_Blocks().MDFIL.lineType = 8;
    OFI_rec_Clear();
    DISPSET.dimDot = 1;
    KV_u02_Blocks().HCPRM.deviceKind = 1;
    SSR_ssr_TerminatorShape(3, shape);
    SSR_ssr_DrawTerminator(3, o, dir, shape);
    styles.clear();
    for (const OfiCall& c : OFI_rec_Calls())
        if (c.name == "SetLineStyle") styles.push_back(c.args);
    EXPECT_EQ(styles, (std::vector<std::vector<int>>{{0}, {8}}));
}

TEST_F(TermTest, ATerminatorIsThinAndLeavesTheWidthAsItWas) {
    DISPCTX.lineWidth = 6.0;
    double shape[4];
    SSR_ssr_TerminatorShape(1, shape);
    double dir[4] = {1, 0, 0, 0};
    const double o[2] = {50, 37.5};
    SSR_ssr_DrawTerminator(1, o, dir, shape);
    EXPECT_EQ(DISPCTX.lineWidth, 6.0);
    EXPECT_EQ(segments(), (std::vector<std::vector<int>>{seg(50, 37.5, 53, 38.5), seg(50, 37.5, 53, 36.5)}));
}

TEST_F(TermTest, TheFilledTriangleRefusesValuesWithoutAnInteger) {
    const double fine[6] = {50, 37.5, 53, 38, 53, 37};
    EXPECT_EQ(SSR_ssr_FillTriangle(fine), 0);
    const double nan = std::nan("");
    const double far[6] = {50, 37.5, 1e9, 38, 53, 37};   // 4e11 hundredths of a device unit
    const double lost[6] = {50, 37.5, nan, 38, 53, 37};
    const double endless[6] = {50, 37.5, 53, INFINITY, 53, 37};
    EXPECT_EQ(SSR_ssr_FillTriangle(far), -1);
    EXPECT_EQ(SSR_ssr_FillTriangle(lost), -1);
    EXPECT_EQ(SSR_ssr_FillTriangle(endless), -1);
    plotMode();   // no hundredfold scale: 4e9 device units are still too many
    EXPECT_EQ(SSR_ssr_FillTriangle(far), -1);
    const double near[6] = {50, 37.5, 1e6, 38, 53, 37};
    EXPECT_EQ(SSR_ssr_FillTriangle(near), 0);
}
