// The outside model store's maths that the display service relies on: the
// common tangent of two circles, spline pieces and tangents, the spline
// break-out data within the caller's tables, and the text helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/kv410u01.h"

namespace {

// The point of parameter t on a line payload {nx, ny, c, t0, t1}.
void at(const double l[5], double t, double p[2]) {
    p[0] = l[2] * l[0] + t * l[1];
    p[1] = l[2] * l[1] - t * l[0];
}

double distance(const double p[2], const double c[3]) { return std::hypot(p[0] - c[0], p[1] - c[1]); }

// The line's two ends, the one on circle a first (they run in either order).
void ends(const double l[5], const double a[3], double pa[2], double pb[2]) {
    at(l, l[3], pa);
    at(l, l[4], pb);
    if (std::fabs(distance(pa, a) - a[2]) > std::fabs(distance(pb, a) - a[2]))
        for (int i = 0; i < 2; ++i) std::swap(pa[i], pb[i]);
}

}  // namespace

TEST(Kv410u01, TheCommonTangentNearestAPoint) {
    const double a[3] = {0, 0, 1}, b[3] = {4, 0, 1};
    struct Case { double near[2]; double y0, y1; };   // the touching points' y
    const Case cases[] = {{{2, 1}, 1, 1}, {{2, -1.5}, -1, -1}};
    for (const Case& c : cases) {
        double l[5];
        ASSERT_EQ(C_geom_crlcr(a, b, c.near, l), 0);
        EXPECT_LE(l[3], l[4]);
        double p[2], q[2];
        ends(l, a, p, q);
        EXPECT_NEAR(distance(p, a), 1, 1e-12);
        EXPECT_NEAR(distance(q, b), 1, 1e-12);
        EXPECT_NEAR(p[1], c.y0, 1e-12);
        EXPECT_NEAR(q[1], c.y1, 1e-12);
    }
    // Near the middle: a tangent between the circles, through (2, 0).
    const double middle[2] = {2, 0.1};
    double l[5], p[2], q[2];
    ASSERT_EQ(C_geom_crlcr(a, b, middle, l), 0);
    ends(l, a, p, q);
    EXPECT_NEAR(distance(p, a), 1, 1e-12);
    EXPECT_NEAR(distance(q, b), 1, 1e-12);
    EXPECT_NEAR(l[0] * 2 + l[1] * 0 - l[2], 0, 1e-12);
    // Circles with no common tangent.
    const double inner[3] = {0.5, 0, 0.2}, same[3] = {0, 0, 3};
    EXPECT_EQ(C_geom_crlcr(a, inner, middle, l), 1);
    EXPECT_EQ(C_geom_crlcr(a, same, middle, l), 1);
}

TEST(Kv410u01, SplinePiecesMeetTheirBlockAtBothEnds) {
    // P0 (1, 2), D0 (3, 0), D1 (0, -4), P1 (5, 6).
    const double block[12] = {1, 2, 3, 0, 1, 0, 1, 0, 0, -4, 5, 6};
    double piece[8], p[2], v[2];
    C_splin_blnbay(block, piece);
    C_splin_baypt(0, piece, 0, 0, p, v);
    EXPECT_EQ(std::vector<double>({p[0], p[1], v[0], v[1]}), std::vector<double>({1, 2, 3, 0}));
    C_splin_baypt(1, piece, 0, 0, p, v);
    EXPECT_NEAR(p[0], 5, 1e-12);
    EXPECT_NEAR(p[1], 6, 1e-12);
    EXPECT_NEAR(v[0], 0, 1e-12);
    EXPECT_NEAR(v[1], -4, 1e-12);
    // Tangents of a chain: unit vectors, chord lengths per span.
    const double pts[6] = {0, 0, 3, 4, 6, 8};
    double t[6], f[2];
    std::int32_t status = -1;
    C_fksp1_dspl3d(2, 3, 0, pts, nullptr, nullptr, nullptr, t, f, &status);
    ASSERT_EQ(status, 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(t[2 * k], 0.6, 1e-12);
        EXPECT_NEAR(t[2 * k + 1], 0.8, 1e-12);
    }
    EXPECT_NEAR(f[0], 5, 1e-12);
    EXPECT_NEAR(f[1], 5, 1e-12);
    C_fksp1_dspl3d(2, 1, 0, pts, nullptr, nullptr, nullptr, t, f, &status);
    EXPECT_EQ(status, 1);
}

TEST(Kv410u01, BreakOutDataStaysWithinTheCallersTables) {
    KV_u01_Reset();
    KV_u01_AddModel(1);
    const std::int32_t head[20] = {25, 0, 1};
    const int n = KV_u01_AddElement(1, head, nullptr, 0);
    KV_u01_SetSpline(1, n, KvSplineData{{0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0}, {1, 2, 3, 4, 5}, {0, 0, 0, 0, 0}});
    double points[12];
    for (double& v : points) v = -1;
    std::int32_t count = 0, counts[5] = {-1, -1, -1, -1, -1}, extra = -1;
    double amps[5];
    const std::int32_t h[2] = {1, n};
    ASSERT_EQ(C_meqry_brkotdat(h, 5, points, &count, counts, amps, &extra), 0);
    EXPECT_EQ(count, 6);           // the true count
    EXPECT_EQ(points[8], 4);       // the fifth point
    EXPECT_EQ(points[10], -1);     // nothing beyond the table
    EXPECT_EQ(counts[3], 4);
    EXPECT_EQ(counts[4], -1);
    const std::int32_t none[2] = {1, 99};
    EXPECT_EQ(C_meqry_brkotdat(none, 5, points, &count, counts, amps, &extra), 1);
}

TEST(Kv410u01, TextHelpers) {
    char t[8] = {'A', 'B', 'C'};
    std::int32_t n = 3;
    C_func1_kjchng(2, t, &n, 8);
    EXPECT_EQ(std::string(t, static_cast<std::size_t>(n)), std::string({0, 'A', 0, 'B', 0, 'C'}));
    char u[8] = {'A', 'B', 'C'};
    n = 3;
    C_func1_kjchng(2, u, &n, 5);   // room for two characters
    EXPECT_EQ(std::string(u, static_cast<std::size_t>(n)), std::string({0, 'A', 0, 'B'}));
    char d[12];
    C_func1_i2chr(45, d);
    EXPECT_EQ(std::string(d, 12), "45          ");
    EXPECT_EQ(C_func1_lstchr(d, 12), 2);
    EXPECT_EQ(C_func1_lstchr("   ", 3), 0);
    C_func1_i2chr(-2147483647 - 1, d);
    EXPECT_EQ(std::string(d, 11), "-2147483648");
}
