// The text fits of compact dimensions against hand-worked boxes: a line
// fitted around a text box between its ends, beyond an end, away from it,
// and an arc fitted around a box that crosses it at known angles.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "hostx/imp.h"
#include "store/geom.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The four edges of the box [x1, x2] x [y1, y2]: bottom, top, left, right.
struct Box {
    float e[4][5];
    Box(float x1, float y1, float x2, float y2) {
        const float c[4][2][2] = {{{x1, y1}, {x2, y1}}, {{x1, y2}, {x2, y2}}, {{x1, y1}, {x1, y2}}, {{x2, y1}, {x2, y2}}};
        for (int i = 0; i < 4; ++i) {
            Status st = 0;
            MS_geom_LineFromPoints(c[i][0], c[i][1], e[i], st);
        }
    }
};

struct Fit {
    int result;
    FitCodes c1, c2;
    float a0, a1, b0, b1;   // the ranges of the two halves
};

Fit line(const Box& box, float tx, float ty, float T, float t0 = 0, float t1 = 40) {
    // y = 10 from x t0 to t1: its parameter is x.
    float L[5] = {0, 1, 10, t0, t1}, L2[5] = {0, 1, 10, t0, t1};
    const float p[2] = {tx, ty};
    Fit f{};
    f.result = HX_imp_FitTextLine(box.e, p, T, L, L2, f.c1, f.c2);
    EXPECT_EQ(L[2], 10);
    EXPECT_EQ(L2[2], 10);
    f.a0 = L[3], f.a1 = L[4], f.b0 = L2[3], f.b1 = L2[4];
    return f;
}

void expectCodes(const FitCodes& c, std::int16_t start, std::int16_t end, std::int16_t form) {
    EXPECT_EQ(c.start, start);
    EXPECT_EQ(c.end, end);
    EXPECT_EQ(c.form, form);
}

TEST(TextFits, ALineAroundItsTextBox) {
    // Room on both sides (18 from each end, twice T = 6 needed): terminators inside.
    Fit f = line(Box(18, 9, 22, 11), 20, 10, 3);
    EXPECT_EQ(f.result, 0);
    expectCodes(f.c1, 1, 0, 1);
    expectCodes(f.c2, 0, 1, 1);
    EXPECT_FLOAT_EQ(f.a0, 0);
    EXPECT_FLOAT_EQ(f.a1, 18);
    EXPECT_FLOAT_EQ(f.b0, 22);
    EXPECT_FLOAT_EQ(f.b1, 40);
    // Too little room (T = 10): outside, placement form 9.
    f = line(Box(18, 9, 22, 11), 20, 10, 10);
    expectCodes(f.c1, 2, 0, 9);
    expectCodes(f.c2, 0, 2, 9);
    EXPECT_FLOAT_EQ(f.a1, 18);
    EXPECT_FLOAT_EQ(f.b0, 22);
    // A dimension no longer than T: outside whatever the room.
    f = line(Box(4, 9, 6, 11), 5, 10, 10, 0, 10);
    expectCodes(f.c1, 2, 0, 9);
    EXPECT_FLOAT_EQ(f.a1, 4);
    EXPECT_FLOAT_EQ(f.b0, 6);
    // The box over the start: the first half mirrored outwards about it
    // (2 t0 - h0 = 2), the second from the box on.
    f = line(Box(-2, 9, 3, 11), 1, 10, 3);
    expectCodes(f.c1, 2, 0, 9);
    EXPECT_FLOAT_EQ(f.a0, 0);
    EXPECT_FLOAT_EQ(f.a1, 2);
    EXPECT_FLOAT_EQ(f.b0, 3);
    EXPECT_FLOAT_EQ(f.b1, 40);
    // The box over the end: the second half mirrored about it (2 t1 - h1 = 38).
    f = line(Box(37, 9, 42, 11), 39, 10, 3);
    expectCodes(f.c2, 0, 2, 9);
    EXPECT_FLOAT_EQ(f.a1, 37);
    EXPECT_FLOAT_EQ(f.b0, 38);
    EXPECT_FLOAT_EQ(f.b1, 40);
}

TEST(TextFits, ALineWhoseTextLiesBeyondAnEnd) {
    // Text beyond the end: the first half keeps the whole line with both
    // terminators, the second joins the end to the box.
    Fit f = line(Box(48, 9, 52, 11), 50, 10, 3);
    EXPECT_EQ(f.result, 0);
    expectCodes(f.c1, 1, 1, 1);
    expectCodes(f.c2, 0, 0, 1);
    EXPECT_FLOAT_EQ(f.a0, 0);
    EXPECT_FLOAT_EQ(f.a1, 40);
    EXPECT_FLOAT_EQ(f.b0, 40);
    EXPECT_FLOAT_EQ(f.b1, 48);
    // Before the start: the second half from the box to the start.
    f = line(Box(-12, 9, -8, 11), -10, 10, 3);
    EXPECT_FLOAT_EQ(f.b0, -8);
    EXPECT_FLOAT_EQ(f.b1, 0);
    // A short dimension: terminators outside, form 9.
    f = line(Box(48, 9, 52, 11), 50, 10, 45);
    expectCodes(f.c1, 2, 2, 9);
    expectCodes(f.c2, 0, 0, 9);
    // A line that misses the box keeps its range in both halves.
    f = line(Box(18, 20, 22, 22), 20, 21, 3);
    EXPECT_EQ(f.result, 1);
    expectCodes(f.c1, 1, 0, 1);
    expectCodes(f.c2, 0, 1, 1);
    EXPECT_FLOAT_EQ(f.a1, 40);
    EXPECT_FLOAT_EQ(f.b0, 0);
}

TEST(TextFits, ALineCrossingTheTopAndBottomOfItsBox) {
    // The vertical line x = 20 (normal (-1, 0), parameter y) from y 0 to 40
    // crosses the bottom and top edges at y 9 and 11.
    const Box box(18, 9, 22, 11);
    float L[5] = {-1, 0, -20, 0, 40}, L2[5] = {-1, 0, -20, 0, 40};
    const float p[2] = {20, 10};
    FitCodes c1, c2;
    EXPECT_EQ(HX_imp_FitTextLine(box.e, p, 3, L, L2, c1, c2), 0);
    EXPECT_FLOAT_EQ(L[4], 9);
    EXPECT_FLOAT_EQ(L2[3], 11);
}

Fit arc(int mode, float a0, float a1, float T, float tx = 7.5f, float ty = 7.5f) {
    // The box [6, 9] x [6, 9] crosses the circle of radius 10 about the
    // origin at (8, 6) and (6, 8): the angles asin 0.6 and asin 0.8.
    const Box box(6, 6, 9, 9);
    float A[5] = {0, 0, 10, a0, a1}, A2[5] = {0, 0, 10, a0, a1};
    const float p[2] = {tx, ty};
    Fit f{};
    f.result = HX_imp_FitTextArc(mode, box.e, p, T, A, A2, f.c1, f.c2);
    f.a0 = A[3], f.a1 = A[4], f.b0 = A2[3], f.b1 = A2[4];
    return f;
}

TEST(TextFits, AnArcAroundItsTextBox) {
    const float h0 = static_cast<float>(std::asin(0.6)), h1 = static_cast<float>(std::asin(0.8));
    const float quarter = static_cast<float>(kPi / 2);
    // r A = 10 x 0.6435 = 6.4 against 2 T = 6: inside.
    Fit f = arc(2, 0, quarter, 3);
    EXPECT_EQ(f.result, 0);
    expectCodes(f.c1, 1, 0, 1);
    expectCodes(f.c2, 0, 1, 1);
    EXPECT_NEAR(f.a0, 0, 1e-6);
    EXPECT_NEAR(f.a1, h0, 1e-5);
    EXPECT_NEAR(f.b0, h1, 1e-5);
    EXPECT_NEAR(f.b1, quarter, 1e-6);
    // 2 T = 8: outside.
    f = arc(2, 0, quarter, 4);
    expectCodes(f.c1, 2, 0, 9);
    expectCodes(f.c2, 0, 2, 9);
    EXPECT_NEAR(f.a1, h0, 1e-5);
    EXPECT_NEAR(f.b0, h1, 1e-5);
    // The arc given a turn later comes to the same angles.
    f = arc(2, static_cast<float>(2 * kPi), static_cast<float>(2 * kPi + kPi / 2), 3);
    EXPECT_NEAR(f.a0, 0, 1e-5);
    EXPECT_NEAR(f.a1, h0, 1e-5);
    EXPECT_NEAR(f.b1, quarter, 1e-5);
}

TEST(TextFits, AnArcWhoseTextLiesBeyondAnEnd) {
    const float h0 = static_cast<float>(std::asin(0.6)), h1 = static_cast<float>(std::asin(0.8));
    // The arc from 0 to 0.5 (length 5 > T): the text beyond its end. u = h0 -
    // 0.5 is the smaller gap: the second arc from 0.5 to h0.
    Fit f = arc(2, 0, 0.5f, 3);
    EXPECT_EQ(f.result, 0);
    expectCodes(f.c1, 1, 1, 1);
    expectCodes(f.c2, 0, 0, 1);
    EXPECT_NEAR(f.a0, 0, 1e-6);
    EXPECT_NEAR(f.a1, 0.5f, 1e-6);
    EXPECT_NEAR(f.b0, 0.5f, 1e-6);
    EXPECT_NEAR(f.b1, h0, 1e-5);
    // The arc from 1.2 to 1.5: the text before its start, v = 1.2 - h1 the
    // smaller gap: the second arc from 1.2 - v = h1 to 1.2.
    f = arc(2, 1.2f, 1.5f, 2);
    expectCodes(f.c1, 1, 1, 1);
    EXPECT_NEAR(f.b0, h1, 1e-5);
    EXPECT_NEAR(f.b1, 1.2f, 1e-6);
    // Length 2 not above T = 3: angular (mode 2) by the nearer gap, arc length (mode 1) apart.
    f = arc(2, 0, 0.2f, 3);
    expectCodes(f.c1, 2, 0, 9);
    expectCodes(f.c2, 1, 0, 1);
    EXPECT_NEAR(f.b0, 0.2f, 1e-6);
    EXPECT_NEAR(f.b1, h0, 1e-5);
    f = arc(2, 1.3f, 1.5f, 3);
    expectCodes(f.c1, 0, 2, 9);
    expectCodes(f.c2, 0, 1, 1);
    f = arc(1, 0, 0.2f, 3);
    expectCodes(f.c1, 2, 2, 1);
    expectCodes(f.c2, 0, 0, 1);
    // A circle that misses the box.
    const Box far(50, 50, 52, 52);
    float A[5] = {0, 0, 10, 0, 1}, A2[5] = {0, 0, 10, 0, 1};
    const float p[2] = {51, 51};
    FitCodes c1, c2;
    EXPECT_EQ(HX_imp_FitTextArc(2, far.e, p, 3, A, A2, c1, c2), 1);
    expectCodes(c1, 1, 0, 1);
    expectCodes(c2, 0, 1, 1);
    EXPECT_EQ(A[4], 1);
}

}  // namespace
