// The outside store's geometry: crossings of bounded lines, arcs and circles
// by value, checked against the lines' and circles' equations, and vectors
// carried between axis systems.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/kv410geo.h"
#include "platform/kv410u01.h"

namespace {

constexpr double kPi = std::numbers::pi;

void expectPoint(const double p[2], double x, double y) {
    EXPECT_NEAR(p[0], x, 1e-12);
    EXPECT_NEAR(p[1], y, 1e-12);
}

}  // namespace

TEST(Kv410geo, CrossingOfTwoBoundedLines) {
    // x = 2 over y in [-5, 5] (the point of t is (2, -t)); y = 1 (the point of t is (t, 1)).
    struct Case { const char* what; double first[5], second[5]; int status; double x, y; };
    const Case cases[] = {
        {"across", {1, 0, 2, -5, 5}, {0, 1, 1, 0, 4}, 0, 2, 1},
        {"second line short of the first", {1, 0, 2, -5, 5}, {0, 1, 1, 3, 4}, 1, 0, 0},
        {"first line short of the crossing", {1, 0, 2, 2, 5}, {0, 1, 1, 0, 4}, 1, 0, 0},
        {"parameters either way", {1, 0, 2, 5, -5}, {0, 1, 1, 4, 0}, 0, 2, 1},
        {"parallel", {1, 0, 2, -5, 5}, {1, 0, 3, 0, 1}, 2, 0, 0},
        // An end of the second line on the first counts when its other end is on the positive side.
        {"end on it, other end positive", {1, 0, 2, -5, 5}, {0, 1, 1, 2, 4}, 0, 2, 1},
        {"end on it, other end negative", {1, 0, 2, -5, 5}, {0, 1, 1, 0, 2}, 1, 0, 0},
        // 0.6 x + 0.8 y = 5 against x = 1 (the point of t is (1, -t)): y = 5.5.
        {"slanted", {0.6, 0.8, 5, -10, 10}, {1, 0, 1, -10, 10}, 0, 1, 5.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double p[2] = {-99, -99};
        ASSERT_EQ(C_intsc_lnxln2(c.first, c.second, p), c.status);
        if (c.status != 0) continue;
        expectPoint(p, c.x, c.y);
        EXPECT_NEAR(c.first[0] * p[0] + c.first[1] * p[1], c.first[2], 1e-12);
        EXPECT_NEAR(c.second[0] * p[0] + c.second[1] * p[1], c.second[2], 1e-12);
    }
}

TEST(Kv410geo, CrossingsOfALineWithArcs) {
    // y = 0 runs along x (the point of t is (t, 0)): the circle of radius 2
    // round the origin is met at (-2, 0) first, then (2, 0).
    const double axis[5] = {0, 1, 0, -10, 10};
    struct Case { const char* what; double arc[5]; int status; };
    const Case cases[] = {
        {"whole circle", {0, 0, 2, 0, 2 * kPi}, 0},
        {"right half", {0, 0, 2, -kPi / 2, kPi / 2}, -2},
        {"left half", {0, 0, 2, kPi / 2, 3 * kPi / 2}, -1},
        {"top quarter", {0, 0, 2, kPi / 4, 3 * kPi / 4}, 2},
        {"through angle 0 from 3/2 pi", {0, 0, 2, 3 * kPi / 2, kPi / 2}, -2},
        {"more than a turn given", {0, 0, 2, 1, 1 + 2 * kPi}, 0},
        {"ending on the second point", {0, 0, 2, -1, 0}, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double p1[2], p2[2];
        ASSERT_EQ(C_intsc_lnxcr3(axis, c.arc, p1, p2), c.status);
        expectPoint(p1, -2, 0);
        expectPoint(p2, 2, 0);
    }
    double p1[2], p2[2];
    const double whole[5] = {0, 0, 2, 0, 2 * kPi};
    const double above[5] = {0, 1, 3, -10, 10};
    EXPECT_EQ(C_intsc_lnxcr3(above, whole, p1, p2), 2);
    // A tangent gives the touching point twice.
    const double tangent[5] = {0, 1, 2, -10, 10};
    ASSERT_EQ(C_intsc_lnxcr3(tangent, whole, p1, p2), 0);
    expectPoint(p1, 0, 2);
    expectPoint(p2, 0, 2);
}

TEST(Kv410geo, CrossingsOfAnUnboundedLineWithACircle) {
    struct Case { const char* what; double line[3], circle[5]; int status; double p1[2], p2[2]; };
    const Case cases[] = {
        // x = 0 (the point of t is (0, -t)) through the circle round (3, 4) of radius 5.
        {"off centre", {1, 0, 0}, {3, 4, 5, 0, 0}, 0, {0, 8}, {0, 0}},
        // 2 y = 2 (a normal of length 2): y = 1 against radius 2 round the origin.
        {"normal not of unit length", {0, 2, 2}, {0, 0, 2, 0, 0}, 0, {-std::sqrt(3.0), 1}, {std::sqrt(3.0), 1}},
        {"missing", {1, 0, 9}, {3, 4, 5, 0, 0}, 2, {0, 0}, {0, 0}},
        {"no normal", {0, 0, 1}, {0, 0, 2, 0, 0}, 2, {0, 0}, {0, 0}},
        {"negative radius", {1, 0, 0}, {0, 0, -1, 0, 0}, 2, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double p1[2], p2[2];
        ASSERT_EQ(C_intsc_lnxcr2(c.line, c.circle, p1, p2), c.status);
        if (c.status != 0) continue;
        expectPoint(p1, c.p1[0], c.p1[1]);
        expectPoint(p2, c.p2[0], c.p2[1]);
        for (const double* p : {p1, p2})
            EXPECT_NEAR(std::hypot(p[0] - c.circle[0], p[1] - c.circle[1]), c.circle[2], 1e-12);
    }
}

TEST(Kv410geo, VectorsAndAxisSystems) {
    double out[2] = {9, 9};
    const double a[2] = {1.5, -2}, b[2] = {0.25, 7};
    C_geom_v2add(a, b, out);
    expectPoint(out, 1.75, 5);
    const double v[2] = {3, -4};
    EXPECT_EQ(C_geom_v2norm(v, out), 0);
    expectPoint(out, 0.6, -0.8);
    const double zero[2] = {0, 0};
    out[0] = out[1] = 9;
    EXPECT_EQ(C_geom_v2norm(zero, out), 1);
    expectPoint(out, 0, 0);

    // A vector turned by an axis direction; origin and scale play no part.
    struct Turn { double axis[5], in[2], out[2]; };
    const Turn turns[] = {{{5, 5, 0, 1, 3}, {1, 0}, {0, 1}},
                          {{5, 5, 0, 1, 3}, {0, 1}, {-1, 0}},
                          {{0, 0, 0.6, 0.8, 1}, {1, 2}, {-1, 2}}};
    for (const Turn& t : turns) {
        C_geom_t2dvc(t.axis, t.in, out);
        expectPoint(out, t.out[0], t.out[1]);
    }

    // A point of A (origin (10, 20), turned a quarter, scale 2) is the model
    // point (10, 22); in B (origin (4, 6), direction (0.6, 0.8), scale 2) that
    // is (3, 8) turned back: (8.2, 2.4).
    const double A[5] = {10, 20, 0, 1, 2}, B[5] = {4, 6, 0.6, 0.8, 2};
    const double model[5] = {0, 0, 1, 0, 1};
    double p[2] = {1, 0};
    C_geom_dtabc(A, model, p);
    expectPoint(p, 10, 22);
    p[0] = 1;
    p[1] = 0;
    C_geom_dtabc(A, B, p);
    expectPoint(p, 8.2, 2.4);
    C_geom_dtabc(B, A, p);
    expectPoint(p, 1, 0);
    // A scale of 0 counts as 1.
    const double unscaled[5] = {10, 20, 0, 1, 0};
    p[0] = 1;
    p[1] = 0;
    C_geom_dtabc(unscaled, model, p);
    expectPoint(p, 10, 21);
    // Directions turn only: (1, 0) of A is (0, 1) in the model, (0.8, 0.6) in B.
    double d[2] = {1, 0};
    C_geom_dabc(A, B, d);
    expectPoint(d, 0.8, 0.6);
    C_geom_dabc(B, model, d);
    expectPoint(d, 0, 1);
}

TEST(Kv410geo, ConicCrossingsWithoutACurve) {
    const double line[5] = {0, 1, 0, -10, 10};
    const std::int32_t none[2] = {0, 0};
    double p[20] = {};
    int n = 7;
    EXPECT_EQ(C_intsc_lnxrp3(line, none, 0, p, &n), 0);
    EXPECT_EQ(n, 0);
    n = 7;
    EXPECT_EQ(C_intsc_lnxrp3(line, none, -1, p, &n), 0);
    EXPECT_EQ(n, 0);
}

namespace {

// A conic element of the stand-in store: header reals {first segment, start
// parameter, last segment, end parameter}, then the list of reals.
std::int32_t addConic(int subtype, const std::vector<double>& head, const std::vector<double>& list) {
    std::int32_t h[20] = {};
    h[0] = 15;
    h[1] = subtype;
    h[2] = 1;
    h[8] = 1;
    std::vector<std::int32_t> data;
    for (const double r : head) KV_u01_PutReal(data, r);
    for (const double r : list) KV_u01_PutReal(data, r);
    return KV_u01_AddElement(1, h, data.data(), static_cast<int>(data.size()));
}

// The closed square (0, 0) (10, 0) (10, 10) (0, 10) as four straight cubic
// records {P0, T0, weights 0, 0, -, -, T1}, the chain's end point last.
std::vector<double> square() {
    return {0, 0, 10, 0, 0, 0, 0, 0, 10, 0,     10, 0, 0, 10, 0, 0, 0, 0, 0, 10,
            10, 10, -10, 0, 0, 0, 0, 0, -10, 0, 0, 10, 0, -10, 0, 0, 0, 0, 0, -10, 0, 0};
}

}  // namespace

// Crossings with a conic, in the curve's order, against the straight sides
// they run along: a closed chain from its third segment's middle round to
// its first segment's middle, the same chain the other way, a point list
// bounded by its header, a cubic whose middle lies on the Hermite curve.
TEST(Kv410geo, ConicCrossingsInTheCurvesOrder) {
    KV_u01_Reset();
    KV_u01_AddModel(1);
    struct Case {
        const char* what;
        int subtype;
        std::vector<double> head, list;
        double line[5];
        std::vector<double> points;
    };
    std::vector<double> zig;   // (0, 0) (1, 2) (2, 0) (3, 2) (4, 0)
    for (int i = 0; i <= 4; ++i) zig.insert(zig.end(), {static_cast<double>(i), i % 2 == 0 ? 0.0 : 2.0});
    const Case cases[] = {
        // Segment 3 from its middle (5, 10) to (0, 10), segment 4 down x = 0, segment 1 to (5, 0).
        {"closed, wrapping round", 1, {3, 0.5, 1, 0.5}, square(), {1, 0, 2, -1e100, 1e100}, {2, 10, 2, 0}},
        {"closed, wrapping, line bounded", 1, {3, 0.5, 1, 0.5}, square(), {1, 0, 2, -15, -5}, {2, 10}},
        {"closed, not wrapping", 1, {1, 0.5, 3, 0.5}, square(), {1, 0, 7, -1e100, 1e100}, {7, 0, 7, 10}},
        {"closed, not wrapping, missing", 1, {1, 0.5, 3, 0.5}, square(), {1, 0, 2, -1e100, 1e100}, {}},
        // Segment 0 stands for the last; segment 5 past the last for the first.
        {"closed, first segment 0", 1, {0, 0, 4, 1}, square(), {0, 1, 4, -1e100, 1e100}, {0, 4}},
        {"closed, last segment past the end", 1, {1, 0, 5, 1}, square(), {1, 0, 4, -1e100, 1e100}, {4, 0}},
        // Stretches 2 from its middle to 3 at its middle: (1.5, 1) .. (2, 0) .. (2.5, 1).
        {"point list", 3, {2, 0.5, 3, 0.5}, zig, {0, 1, 0.5, -1e100, 1e100}, {1.75, 0.5, 2.25, 0.5}},
        {"point list, whole", 3, {1, 0, 4, 1}, zig, {0, 1, 1, -1e100, 1e100}, {0.5, 1, 1.5, 1, 2.5, 1, 3.5, 1}},
        {"point list, stretch past the end", 3, {1, 0, 5, 1}, zig, {0, 1, 1, -1e100, 1e100}, {}},
        // P0 (0, 0), T0 (0, 30), T1 (0, -30), P1 (10, 0): at t = 1/2 the Hermite
        // curve is (5, 30/8 + 30/8).
        {"cubic", 0, {1, 0, 1, 1}, {0, 0, 0, 30, 0, 0, 0, 0, 0, -30, 10, 0}, {1, 0, 5, -1e100, 1e100}, {5, 7.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int32_t h[2] = {1, addConic(c.subtype, c.head, c.list)};
        ASSERT_GT(h[1], 0);
        double p[20];
        int n = -1;
        EXPECT_EQ(C_intsc_lnxrp3(c.line, h, 0, p, &n), 0);
        ASSERT_EQ(n, static_cast<int>(c.points.size() / 2));
        for (int i = 0; i < 2 * n; ++i) EXPECT_NEAR(p[i], c.points[static_cast<std::size_t>(i)], 1e-9) << i;
    }
    // Not a conic, or a header whose segments are not whole numbers: nothing.
    std::int32_t lineHead[20] = {};
    lineHead[0] = 2;
    const std::vector<double> none = {1, 0, 1, 1};
    std::vector<std::int32_t> words;
    for (double r : none) KV_u01_PutReal(words, r);
    const std::int32_t notConic[2] = {1, KV_u01_AddElement(1, lineHead, words.data(), static_cast<int>(words.size()))};
    const std::int32_t halfSegment[2] = {1, addConic(1, {1.5, 0, 3, 1}, square())};
    const double x2[5] = {1, 0, 2, -1e100, 1e100};
    for (const std::int32_t* h : {notConic, halfSegment}) {
        double p[20];
        int n = -1;
        EXPECT_EQ(C_intsc_lnxrp3(x2, h, 0, p, &n), 0);
        EXPECT_EQ(n, 0);
    }
    KV_u01_Reset();
}
