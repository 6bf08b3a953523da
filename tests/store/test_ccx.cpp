// Crossings of two curve elements: closed forms of circles at several drawing
// units, a wavy cubic against dense sampling, joints, shared segments, the
// room for results, parameter ranges, offsets and touching curves.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "store/ccx.h"
#include "store/cgeom.h"
#include "store/geom.h"
#include "store/payload.h"
#include "store/tol.h"
#include "tests/store/fixture.h"
#include "tests/store/geom_elements.h"
#include "tests/support/scoped_value.h"

namespace {

constexpr float kTwoPi = static_cast<float>(2 * std::numbers::pi);

ElementHandle Circle(float cx, float cy, float r) {
    const float def[8] = {cx, cy, r, 0, 0, r, 0, kTwoPi};
    ElementHandle h;
    Status st = 9;
    CON_geom_StoreCurve(def, h, st);
    EXPECT_EQ(st, 0);
    return h;
}

// The payload with the closing dword the curve store writes after the
// last point.
std::vector<float> Stored(std::vector<float> p) {
    p.push_back(0);
    return p;
}

// A plain curve through the points given, straight between them.
ElementHandle Straight(const std::vector<float>& xy) {
    std::vector<std::vector<float>> spans;
    for (std::size_t i = 0; i + 3 < xy.size(); i += 2) {
        const float dx = xy[i + 2] - xy[i], dy = xy[i + 3] - xy[i + 1];
        spans.push_back({xy[i], xy[i + 1], dx, dy, dx, dy, xy[i + 2], xy[i + 3]});
    }
    return storeReals(15, 0, Stored(curvePayload(spans)));
}

// The point of segment s (from 1) of h at t.
std::vector<double> At(const ElementHandle& h, int s, double t, double offset = 0) {
    float seg[12], coef[12];
    EXPECT_TRUE(ms::geom::segment(h, s, seg));
    MS_geom_CurveToCubic(seg, coef);
    double p[2] = {NAN, NAN}, d[2];
    ms::geom::evalCubic(t, coef, offset, p, d);
    return {p[0], p[1]};
}

struct Found {
    std::vector<float> r;
    std::int16_t found = 0;
    Status status = 9;
};

Found Cross(const ElementHandle& a, int na, const ElementHandle& b, int nb, std::int16_t room = 10, float start1 = 0,
            float end1 = 1, float off1 = 0) {
    Found f;
    f.r.assign(static_cast<std::size_t>(room) * kCrossingReals, 0);
    float end2 = 1, off2 = 0;
    CON_ccx_Intersect(a, 1, static_cast<std::int16_t>(na), start1, end1, off1, b, 1, static_cast<std::int16_t>(nb),
                      0, end2, off2, room, f.found, f.r.data(), f.status);
    return f;
}

class CcxTest : public StoreTest {};

TEST_F(CcxTest, CirclesCrossWhereTheClosedFormSaysAtEveryDrawingUnit) {
    for (const float unit : {1.0f, 25.4f, 1000.0f}) {
        SCOPED_TRACE(unit);
        ScopedDrawingUnit du(unit);
        // Radius 10 about (0, 0) and (12, 0): they cross at (6, +-8).
        const ElementHandle a = Circle(0, 0, 10 * unit), b = Circle(12 * unit, 0, 10 * unit);
        const Found f = Cross(a, 4, b, 4);
        EXPECT_EQ(f.status, 0);
        ASSERT_EQ(f.found, 2);
        for (int i = 0; i < 2; ++i) {
            const float* r = f.r.data() + i * kCrossingReals;
            EXPECT_NEAR(r[0], 6 * unit, 1e-5 * unit);
            EXPECT_NEAR(std::fabs(r[1]), 8 * unit, 1e-5 * unit);
            // The parameters and segments name the point on both curves.
            const auto p = At(a, static_cast<int>(r[4]), r[2]), q = At(b, static_cast<int>(r[5]), r[3]);
            EXPECT_NEAR(p[0], r[0], 1e-4 * unit);
            EXPECT_NEAR(p[1], r[1], 1e-4 * unit);
            EXPECT_NEAR(q[0], r[0], 1e-4 * unit);
            EXPECT_NEAR(q[1], r[1], 1e-4 * unit);
        }
        EXPECT_LT(f.r[1] * f.r[7], 0) << "the two crossings are distinct";
        const float hint[2] = {6 * unit, -9 * unit};
        float p[2] = {77, 77};
        Status st = 9;
        CON_geom_CurveCurveNear(a, b, hint, p, st);
        EXPECT_EQ(st, 0);
        EXPECT_NEAR(p[1], -8 * unit, 1e-5 * unit);
    }
}

TEST_F(CcxTest, AWavyCubicCrossesALineAsOftenAsDenseSamplingSays) {
    // One span from (0, 0) to (30, 0) with steep end tangents: an S that
    // a gently falling line crosses where sampling shows.
    const ElementHandle wave = storeReals(15, 0, Stored(curvePayload({{0, 0, 20, 120, 20, 120, 30, 0}})));
    const ElementHandle line = Straight({-5, 0.5f, 35, -0.5f});
    auto lineY = [](double x) { return 0.5 - (x + 5) / 40; };
    auto above = [&](double t) {
        const auto p = At(wave, 1, t);
        return p[1] - lineY(p[0]);
    };
    int signChanges = 0;
    double prev = above(0);
    for (int i = 1; i <= 20000; ++i) {
        const double y = above(i / 20000.0);
        if ((y < 0) != (prev < 0)) ++signChanges;
        prev = y;
    }
    ASSERT_GE(signChanges, 3);
    const Found f = Cross(wave, 1, line, 1);
    EXPECT_EQ(f.status, 0);
    ASSERT_EQ(f.found, signChanges);
    for (int i = 0; i < f.found; ++i) {
        const float* r = f.r.data() + i * kCrossingReals;
        EXPECT_NEAR(r[1], lineY(r[0]), 1e-5);
        const auto p = At(wave, 1, r[2]);
        EXPECT_NEAR(p[0], r[0], 1e-4);
    }
}

TEST_F(CcxTest, JointsSharedSegmentsRoomAndRanges) {
    // A bent line through its joint at (0, 0), crossed there by a straight
    // curve and by one with its own joint there: one crossing each.
    const ElementHandle bent = Straight({-10, -10, 0, 0, 10, 5});
    const ElementHandle across = Straight({-10, 10, 10, -10});
    const ElementHandle jointed = Straight({-10, 10, 0, 0, 10, -5});
    for (const auto& [other, n] : {std::pair{across, 1}, std::pair{jointed, 2}}) {
        const Found f = Cross(bent, 2, other, n);
        EXPECT_EQ(f.status, 0);
        ASSERT_EQ(f.found, 1);
        EXPECT_NEAR(f.r[0], 0, 1e-5);
        EXPECT_NEAR(f.r[1], 0, 1e-5);
    }
    // A curve that repeats the bent line's second span shares it: no crossing.
    const ElementHandle sharing = Straight({0, 0, 10, 5, 20, -5});
    std::int16_t shared = 9;
    CON_ccx_SharedSegment(bent, sharing, shared);
    EXPECT_EQ(shared, 1);
    CON_ccx_SharedSegment(bent, across, shared);
    EXPECT_EQ(shared, 0);
    float p[2] = {77, 77};
    const float hint[2] = {0, 0};
    Status st = 9;
    CON_geom_CurveCurveNear(bent, sharing, hint, p, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(p[0], 77);

    // Two crossings and room for one: the search stops with status 1.
    const ElementHandle a = Circle(0, 0, 10), b = Circle(12, 0, 10);
    const Found full = Cross(a, 4, b, 4, 1);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.found, 1);

    // The straight curve crosses the bent line's second span at its middle
    // (5, 2.5): an end parameter before it leaves it out.
    const ElementHandle late = Straight({5, -10, 5, 10});
    EXPECT_EQ(Cross(bent, 2, late, 1, 10, 0, 0.4f).found, 0);
    const Found in = Cross(bent, 2, late, 1, 10, 0, 0.6f);
    ASSERT_EQ(in.found, 1);
    EXPECT_NEAR(in.r[2], 0.5, 1e-5) << "the parameter is the whole segment's";
    EXPECT_EQ(in.r[4], 2);
    EXPECT_EQ(in.r[5], 1);
    // It lies at 0.625 along the straight curve: a start parameter past it
    // on a single segment leaves it out too.
    EXPECT_EQ(Cross(late, 1, bent, 2, 10, 0.7f, 1).found, 0);
    EXPECT_EQ(Cross(late, 1, bent, 2, 10, 0.6f, 1).found, 1);
}

TEST_F(CcxTest, OffsetCurvesAndTouchingCircles) {
    // Taken 2 to the left of its counter-clockwise way, the circle of radius
    // 10 is the one of radius 8: with radius 10 about (12, 0) it crosses at
    // (4.5, +-sqrt(64 - 4.5^2)).
    const ElementHandle a = Circle(0, 0, 10), b = Circle(12, 0, 10);
    const Found f = Cross(a, 4, b, 4, 10, 0, 1, 2);
    EXPECT_EQ(f.status, 0);
    ASSERT_EQ(f.found, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(f.r[i * kCrossingReals], 4.5, 1e-4);
        EXPECT_NEAR(std::fabs(f.r[i * kCrossingReals + 1]), std::sqrt(64 - 4.5 * 4.5), 1e-4);
    }
    // Circles that touch at (10, 0): whatever is found is that point, finite.
    const ElementHandle c = Circle(20, 0, 10);
    const Found t = Cross(a, 4, c, 4);
    for (int i = 0; i < t.found; ++i) {
        EXPECT_NEAR(t.r[i * kCrossingReals], 10, 1e-2);
        EXPECT_NEAR(t.r[i * kCrossingReals + 1], 0, 0.5);
    }
    // Circles apart and bad arguments give nothing.
    EXPECT_EQ(Cross(a, 4, Circle(50, 0, 10), 4).found, 0);
    EXPECT_EQ(Cross(a, 0, b, 4).found, 0);
    EXPECT_EQ(Cross(a, 4, b, 4, 10, NAN).found, 0);
}

}  // namespace
