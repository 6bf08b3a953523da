// Clipping, arc pieces and look-ups by code.
#include <cmath>
#include <numbers>

#include "dispsvc/misc.h"
#include "tests/dispsvc/fixture.h"

using MiscTest = DispsvcTest;

namespace {
constexpr double kPi = std::numbers::pi;
}

TEST_F(MiscTest, SegmentsClipAgainstAnInclusiveRectangle) {
    const double r[4] = {0, 0, 10, 10};
    // The last row worked through: the segment lies on y = x + 9, so it enters at x = 0 with y = 9
    // and leaves at y = 10 with x = 1.
    const struct { double a[2], b[2]; int result; double ea[2], eb[2]; } cases[] = {
        {{-5, 5}, {5, 5}, kClipClipped, {0, 5}, {5, 5}},
        {{-5, -5}, {-1, 20}, kClipOutside, {-5, -5}, {-1, 20}},   // outcodes 9 and 5 share bit 1
        {{0, 0}, {10, 0}, kClipUnchanged, {0, 0}, {10, 0}},       // on the border: inside
        {{-5, 5}, {15, 5}, kClipClipped, {0, 5}, {10, 5}},
        {{5, -10}, {5, 20}, kClipClipped, {5, 0}, {5, 10}},
        {{-10, -10}, {20, 20}, kClipClipped, {0, 0}, {10, 10}},
        {{11, 12}, {20, 20}, kClipOutside, {11, 12}, {20, 20}},
        {{-1, 8}, {3, 12}, kClipClipped, {0, 9}, {1, 10}},
    };
    for (const auto& c : cases) {
        // The clip moves the ends in place, so each case works on copies.
        double a[2] = {c.a[0], c.a[1]}, b[2] = {c.b[0], c.b[1]};
        SCOPED_TRACE(testing::Message() << c.a[0] << "," << c.a[1] << " " << c.b[0] << "," << c.b[1]);
        EXPECT_EQ(SSR_misc_ClipSegment(r, a, b), c.result);
        // The ends are compared only when something is left to draw; the expected ends in the
        // outside rows are not checked.
        if (c.result != kClipOutside) {
            EXPECT_NEAR(a[0], c.ea[0], 1e-12);
            EXPECT_NEAR(a[1], c.ea[1], 1e-12);
            EXPECT_NEAR(b[0], c.eb[0], 1e-12);
            EXPECT_NEAR(b[1], c.eb[1], 1e-12);
        }
    }
}

// Reals near their limits: a segment whose ends are no number, or whose clip
// would divide an overflow (a slope of 1e308 over 1e-308), lies nowhere; a
// device real becomes a pixel held to +-2^30, and no number becomes 0.
TEST_F(MiscTest, SegmentsOfNoNumberLieNowhereAndPixelsStayInRange) {
    const double r[4] = {0, 0, 10, 10};
    const double nan = std::nan("");
    // In the last row both ends are finite and the diagonal does cross the rectangle, but 1e308 -
    // (-1e308) is past the largest double and becomes infinite, so the segment counts as outside.
    const struct { const char* what; double a[2], b[2]; } outside[] = {
        {"an end of no number", {nan, 5}, {5, 5}},
        {"an infinite end", {5, 5}, {HUGE_VAL, 5}},
        {"a slope that overflows", {-1e308, -1e308}, {1e308, 1e308}},
    };
    for (const auto& c : outside) {
        SCOPED_TRACE(c.what);
        double a[2] = {c.a[0], c.a[1]}, b[2] = {c.b[0], c.b[1]};
        EXPECT_EQ(SSR_misc_ClipSegment(r, a, b), kClipOutside);
    }
    // The values fit adding 0.5 and cutting towards zero: 2.5 gives 3, -0.7 becomes -0.2 and gives
    // 0, -1.6 becomes -1.1 and gives -1, where rounding down would give -2.
    const struct { double v; std::int32_t pixel; } pixels[] = {
        {0.0, 0}, {2.4, 2}, {2.5, 3}, {-0.7, 0}, {-1.6, -1}, {1e10, 1 << 30}, {-1e300, -(1 << 30)},
        {HUGE_VAL, 1 << 30}, {nan, 0},
    };
    for (const auto& p : pixels) EXPECT_EQ(SSR_misc_Pixel(p.v), p.pixel) << p.v;
}

TEST_F(MiscTest, ArcPiecesOfACircleInsideAndOnAnEdge) {
    double pieces[5][2];
    const double big[4] = {0, 0, 100, 100};
    // An arc is its centre, radius, start and end angle in radians; each piece comes back as a
    // start and end angle.
    const double inside[5] = {50, 50, 10, 0, 2 * kPi};
    ASSERT_EQ(SSR_ssr_ClipArcPieces(inside, big, pieces), 1);
    EXPECT_DOUBLE_EQ(pieces[0][0], 0.0);
    EXPECT_DOUBLE_EQ(pieces[0][1], 2 * kPi);

    // With the centre on the left edge only the right half shows. The arc itself starts at 0 and
    // ends at 2π, so that half comes back as two pieces, in order of angle, and is not joined
    // across the turn.
    const double onLeft[5] = {0, 50, 10, 0, 2 * kPi};
    ASSERT_EQ(SSR_ssr_ClipArcPieces(onLeft, big, pieces), 2);
    EXPECT_NEAR(pieces[0][0], 0.0, 1e-12);
    EXPECT_NEAR(pieces[0][1], kPi / 2, 1e-12);
    EXPECT_NEAR(pieces[1][0], 3 * kPi / 2, 1e-12);
    EXPECT_NEAR(pieces[1][1], 2 * kPi, 1e-12);

    const double away[5] = {200, 50, 10, 0, 2 * kPi};
    EXPECT_EQ(SSR_ssr_ClipArcPieces(away, big, pieces), 0);

    // An arc over the turn at 2π is cut in two passes and joined again.
    const double wrap[5] = {50, 50, 10, 3 * kPi / 2, 5 * kPi / 2};
    ASSERT_EQ(SSR_ssr_ClipArcPieces(wrap, big, pieces), 1);
    EXPECT_DOUBLE_EQ(pieces[0][0], 3 * kPi / 2);
    // The joined piece keeps running past 2π to the arc's own end instead of being brought back to
    // π/2.
    EXPECT_DOUBLE_EQ(pieces[0][1], 5 * kPi / 2);
    // Cut by the left edge it stays two pieces.
    const double cut[5] = {5, 50, 10, kPi / 2, 2 * kPi + kPi / 4};
    EXPECT_EQ(SSR_ssr_ClipArcPieces(cut, big, pieces), 2);
}

TEST_F(MiscTest, LineWidthsByCode) {
    double w = 7.0;
    EXPECT_EQ(SSR_misc_LineWidthByCode(9, &w), 0);
    EXPECT_DOUBLE_EQ(w, 1.0);
    EXPECT_EQ(SSR_misc_LineWidthByCode(1, &w), 0);
    EXPECT_DOUBLE_EQ(w, 0.18);
    // An unknown code fails and also sets the width to 0, so the 0.18 of the call before does not
    // survive.
    EXPECT_EQ(SSR_misc_LineWidthByCode(13, &w), -1);
    EXPECT_EQ(w, 0.0);
    double box[4] = {1, 2, 3, 4};
    EXPECT_EQ(SSR_misc_GetBoxAll(box), 0);
    EXPECT_EQ(box[0] + box[1] + box[2] + box[3], 0.0);
}

TEST_F(MiscTest, WideSegmentsKeepTheStretchWhereBothSidesShow) {
    // No rectangle is passed: the clip area comes from the fixture's state and ends at x = 400.
    // The segment is horizontal, so both its sides reach that edge at the same x and the centre
    // line is cut there too.
    double a[2] = {300, 150}, b[2] = {500, 150};
    EXPECT_EQ(SSR_misc_ClipWideSegment(a, b, 10.0), kClipClipped);
    EXPECT_NEAR(a[0], 300.0, 1e-9);
    EXPECT_NEAR(b[0], 400.0, 1e-9);
    EXPECT_NEAR(b[1], 150.0, 1e-9);
    double c[2] = {100, 150}, d[2] = {200, 150};
    EXPECT_EQ(SSR_misc_ClipWideSegment(c, d, 10.0), kClipUnchanged);
    double e[2] = {100, 400}, f[2] = {200, 400};
    EXPECT_EQ(SSR_misc_ClipWideSegment(e, f, 10.0), kClipOutside);
}

TEST_F(MiscTest, QuadrilateralTests) {
    const double q[4][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    // A point on an edge, such as (0, 5), counts as inside.
    const struct { double p[2]; int inside; } cases[] = {{{5, 5}, 1}, {{0, 5}, 1}, {{11, 5}, 0}, {{5, -1}, 0}};
    for (const auto& c : cases) EXPECT_EQ(SSR_misc_PointInQuad(q, c.p), c.inside) << c.p[0] << "," << c.p[1];
    // The corners coincide in pairs, so the quadrilateral shrinks to a diagonal. The point (5, 5)
    // lies on it, yet a shape without area holds no point.
    const double degenerate[4][2] = {{0, 0}, {0, 0}, {10, 10}, {10, 10}};
    const double mid[2] = {5, 5};
    EXPECT_EQ(SSR_misc_PointInQuad(degenerate, mid), 0);
    // Starts at x = 500, wholly to the right of the clip area.
    const double outside[4][2] = {{500, 0}, {500, 10}, {510, 10}, {510, 0}};
    EXPECT_EQ(SSR_misc_QuadOverlapsClip(q), 1);
    EXPECT_EQ(SSR_misc_QuadOverlapsClip(outside), 0);
}
