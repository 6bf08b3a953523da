// Section properties of plane figures against their closed forms: polygons
// fed vertex by vertex, arcs walked as chords, strips, holes and composite
// sections, at several drawing scales and far from the origin; degenerate
// figures give no result.
#include "commands/inquire/area.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "store/model.h"
#include "store/tol.h"
#include "tests/store/fixture.h"
#include "tests/store/geom_elements.h"

namespace {

constexpr double kPi = std::numbers::pi;
const float kIdentity[5] = {0, 0, 1, 0, 1};

struct Expect {
    double area, xc, yc, jx, jy, jxy, angle, i1, i2, outline;
};

class SectionArea : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        INQ_area_Reset();
    }
    void TearDown() override {
        MS_tol_SetScale(1);
        StoreTest::TearDown();
    }
    // One figure fed as a polygon (closed back to its first vertex for a
    // region; a strip ends at its last vertex), added to the composite
    // with factor. False when no result came out.
    static bool Figure(const std::vector<std::vector<double>>& pts, double width = 0, double factor = 1) {
        REGION.width = static_cast<float>(width);
        REGION.factor = static_cast<float>(factor);
        REGION.sign = factor < 0 ? kSignSubtract : kSignAdd;
        INQ_area_ClearAccumulator();
        REGION.n = width > 0 ? kVertexStrip : kVertexFeed;
        const std::size_t fed = width > 0 ? pts.size() - 1 : pts.size();
        for (std::size_t i = 0; i < fed; ++i) {
            REGION.vertex[0] = static_cast<float>(pts[i][0]);
            REGION.vertex[1] = static_cast<float>(pts[i][1]);
            REGION.n = kVertexFeed;
            INQ_area_CombineSections();
        }
        const auto& end = width > 0 ? pts.back() : pts.front();
        REGION.vertex[0] = static_cast<float>(end[0]);
        REGION.vertex[1] = static_cast<float>(end[1]);
        REGION.factorCopy = static_cast<float>(std::fabs(factor));
        REGION.n = kFigureResults;
        INQ_area_CombineSections();
        return REGION.n != -1;
    }
    // A stored circle walked as the one copy of a boundary.
    bool Circle(double cx, double cy, double r, double factor) {
        const ElementHandle h = storeReals(3, 0, {static_cast<float>(cx), static_cast<float>(cy),
                                                   static_cast<float>(r), 0, static_cast<float>(2 * kPi)});
        EXPECT_EQ(h.model, MS_model_GetCurrentRow());
        REGION.count = 1;
        REGION.copy[0] = h.number;
        REGION.width = 0;
        REGION.factor = static_cast<float>(factor);
        REGION.sign = factor < 0 ? kSignSubtract : kSignAdd;
        return INQ_area_WalkBoundary(kIdentity);
    }
    static void Check(const Expect& e, double rel, const char* what) {
        SCOPED_TRACE(what);
        const float* r = REGION.result;
        const auto near = [rel](double got, double want, double scale, const char* name) {
            EXPECT_NEAR(got, want, rel * std::max(std::fabs(scale), 1.0)) << name;
        };
        const double j = std::max({std::fabs(e.jx), std::fabs(e.jy), 1.0});
        near(r[kResArea], e.area, e.area, "area");
        near(r[kResXc], e.xc, std::hypot(e.xc, e.yc) + std::sqrt(e.area), "xc");
        near(r[kResYc], e.yc, std::hypot(e.xc, e.yc) + std::sqrt(e.area), "yc");
        near(r[kResJx], e.jx, j, "Jx");
        near(r[kResJy], e.jy, j, "Jy");
        near(r[kResJxy], e.jxy, j, "Jxy");
        near(r[kResI1], e.i1, j, "I1");
        near(r[kResI2], e.i2, j, "I2");
        EXPECT_NEAR(r[kResAngle], e.angle, 1e-3) << "angle";
        if (e.outline > 0) near(r[kResOutline], e.outline, e.outline, "outline");
        if (e.area > 0) {
            EXPECT_NEAR(r[kResRx], std::sqrt(e.jx / e.area), rel * 10 + 1e-5) << "radius x";
            EXPECT_NEAR(r[kResRy], std::sqrt(e.jy / e.area), rel * 10 + 1e-5) << "radius y";
            EXPECT_NEAR(r[kResR1], std::sqrt(std::max(e.i1, 0.0) / e.area), rel * 10 + 1e-5) << "radius 1";
            EXPECT_NEAR(r[kResR2], std::sqrt(std::max(e.i2, 0.0) / e.area), rel * 10 + 1e-5) << "radius 2";
        }
    }
};

TEST_F(SectionArea, PolygonsAndStripsAgainstClosedForms) {
    // Right triangle with legs 6 (x) and 3 (y): A 9, centroid (2, 1),
    // int (x - xc)^2 = 3 * 6^3 / 36, int (y - yc)^2 = 6 * 3^3 / 36, product
    // -6^2 3^2 / 72; principal moments the mean -+ the radius of Mohr's circle.
    const double tjx = 18, tjy = 4.5, tjxy = -4.5;
    const double mean = (tjx + tjy) / 2, mohr = std::hypot((tjx - tjy) / 2, tjxy);
    const double tangle = std::atan(2 * tjxy / (tjx - tjy)) / 2 * 180 / kPi;
    const double rjx = 20.0 * 20 * 20 * 10 / 12, rjy = 10.0 * 10 * 10 * 20 / 12;
    struct Case {
        const char* what;
        std::vector<std::vector<double>> pts;
        double width;
        Expect e;
    };
    const Case cases[] = {
        {"rectangle 20 x 10 at the origin", {{0, 0}, {20, 0}, {20, 10}, {0, 10}}, 0,
         {200, 10, 5, rjx, rjy, 0, 0, rjx, rjy, 60}},
        {"the same far out", {{1e5, 1e5}, {1e5 + 20, 1e5}, {1e5 + 20, 1e5 + 10}, {1e5, 1e5 + 10}}, 0,
         {200, 1e5 + 10, 1e5 + 5, rjx, rjy, 0, 0, rjx, rjy, 60}},
        {"clockwise", {{0, 0}, {0, 10}, {20, 10}, {20, 0}}, 0, {200, 10, 5, rjx, rjy, 0, 0, rjx, rjy, 60}},
        {"triangle", {{0, 0}, {6, 0}, {0, 3}}, 0,
         {9, 2, 1, tjx, tjy, tjxy, tangle, mean + mohr, mean - mohr, 9 + std::sqrt(45.0)}},
        {"strip 50 x 2 along x", {{0, 0}, {50, 0}}, 2,
         {100, 25, 0, 2.0 * 50 * 50 * 50 / 12, 0, 0, 0, 2.0 * 50 * 50 * 50 / 12, 0, 50}},
    };
    for (const float units : {1.0f, 25.4f, 1000.0f}) {
        MS_tol_SetScale(units);
        for (const Case& c : cases) {
            INQ_area_Reset();
            SCOPED_TRACE(units);
            ASSERT_TRUE(Figure(c.pts, c.width)) << c.what;
            Check(c.e, 1e-6, c.what);
        }
    }
}

TEST_F(SectionArea, BentStripKeepsItsCentreLine) {
    // Two legs of 10, width 1: each leg's centroid at its middle, so the
    // centroid is (7.5, 2.5); about it the legs give w L^3 / 12 + offsets.
    ASSERT_TRUE(Figure({{0, 0}, {10, 0}, {10, 10}}, 1));
    const float* r = REGION.result;
    EXPECT_NEAR(r[kResArea], 20, 1e-5);
    EXPECT_NEAR(r[kResXc], 7.5, 1e-5);
    EXPECT_NEAR(r[kResYc], 2.5, 1e-5);
    // int (x - 7.5)^2: leg 1 (x 0..10) 10 * (1000 / 12 + 2.5^2), leg 2 (x = 10) 10 * 2.5^2.
    EXPECT_NEAR(r[kResJx], 10 * (100.0 / 12 + 6.25) + 10 * 6.25, 1e-3);
}

TEST_F(SectionArea, DegenerateFiguresGiveNoResult) {
    struct Case { const char* what; std::vector<std::vector<double>> pts; };
    const Case cases[] = {
        {"there and back", {{0, 0}, {10, 0}}},
        {"collinear", {{0, 0}, {5, 5}, {10, 10}}},
        {"below the area threshold", {{0, 0}, {1e-4, 0}, {1e-4, 1e-4}, {0, 1e-4}}},
        {"a single point", {{3, 4}}},
    };
    for (const Case& c : cases) {
        INQ_area_Reset();
        EXPECT_FALSE(Figure(c.pts)) << c.what;
        EXPECT_EQ(REGION.resultState, kStateNone) << c.what;
        for (const float v : REGION.result) EXPECT_TRUE(std::isfinite(v)) << c.what;
    }
}

TEST_F(SectionArea, HolesAndCompositeSections) {
    // A square 10 with a centred square hole 4: the difference of areas and
    // moments, the centroid unchanged, equal moments at 45 degrees.
    const double j = (10000.0 - 256.0) / 12;
    ASSERT_TRUE(Figure({{100, 200}, {110, 200}, {110, 210}, {100, 210}}));
    ASSERT_TRUE(Figure({{103, 203}, {107, 203}, {107, 207}, {103, 207}}, 0, -1));
    Check({84, 105, 205, j, j, 0, 45, j, j, 0}, 1e-6, "square minus hole");
    // The last section's own values are kept beside the composite's: the
    // hole, 16 about (105, 205).
    EXPECT_NEAR(REGION.last[kResArea], 16, 1e-4);
    EXPECT_NEAR(REGION.last[kResXc], 105, 1e-4);
    EXPECT_NEAR(REGION.last[kResYc], 205, 1e-4);
    EXPECT_EQ(REGION.resultState, kStateAdded);
    // Two rectangles side by side make one of double width.
    INQ_area_Reset();
    ASSERT_TRUE(Figure({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    ASSERT_TRUE(Figure({{10, 0}, {20, 0}, {20, 10}, {10, 10}}));
    Check({200, 10, 5, 20.0 * 20 * 20 * 10 / 12, 10.0 * 10 * 10 * 20 / 12, 0, 0, 20.0 * 20 * 20 * 10 / 12,
           10.0 * 10 * 10 * 20 / 12, 0},
          1e-6, "two halves");
    // The totals alone (sign selector 5) show the composite without adding.
    REGION.sign = kSignTotals;
    REGION.n = kVertexFeed;
    INQ_area_CombineSections();
    EXPECT_EQ(REGION.resultState, kStateTotals);
    EXPECT_NEAR(REGION.result[kResArea], 200, 1e-4);
    // A hole larger than what it is cut from leaves no area: no result.
    INQ_area_Reset();
    ASSERT_TRUE(Figure({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    EXPECT_FALSE(Figure({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 0, -1));
    EXPECT_EQ(REGION.resultState, kStateNone);
}

TEST_F(SectionArea, ArcsWalkedAsAreaKeepingChords) {
    // A circle of radius 10 and an annulus 10 / 5 (the inner circle a hole):
    // the chords keep each sector's area, so the areas are exact; the
    // moments are within the chord count's bound; the axes stand at 45.
    for (const float units : {1.0f, 25.4f, 1000.0f}) {
        SCOPED_TRACE(units);
        MS_tol_SetScale(units);
        INQ_area_Reset();
        const double jc = kPi * 1e4 / 4, ja = kPi * (1e4 - 625) / 4;
        // The chords' step at this scale bounds the error of the moments.
        const double h = std::min(units * 1e-3, 10.0);
        const double step = std::min(2 * std::atan2(std::sqrt((20 - h) * h), 10 - h), kPi / 2);
        const double rel = step * step;
        ASSERT_TRUE(Circle(50, -20, 10, 1));
        EXPECT_NEAR(REGION.result[kResArea], kPi * 100, 1e-5 * kPi * 100);
        EXPECT_NEAR(REGION.result[kResXc], 50, 1e-4);
        EXPECT_NEAR(REGION.result[kResYc], -20, 1e-4);
        EXPECT_NEAR(REGION.result[kResJx], jc, rel * jc);
        EXPECT_NEAR(REGION.result[kResJy], jc, rel * jc);
        EXPECT_NEAR(REGION.result[kResAngle], 45, 1e-3);
        ASSERT_TRUE(Circle(50, -20, 5, -1));
        EXPECT_NEAR(REGION.result[kResArea], kPi * 75, 1e-5 * kPi * 100);
        EXPECT_NEAR(REGION.result[kResJx], ja, rel * ja);
        EXPECT_NEAR(REGION.result[kResXc], 50, 1e-4);
    }
}

}  // namespace

namespace {

TEST_F(SectionArea, BoundaryOfStoredCopiesInListOrder) {
    // Copies stored each way round: the walk takes every copy from the end
    // where the one before stopped. A rectangle of four lines, and a half
    // disc of radius 10 (a diameter and an arc: centroid 4 r / (3 pi) up).
    const auto line = [](float ax, float ay, float bx, float by) {
        const float dx = bx - ax, dy = by - ay, l = std::hypot(dx, dy), nx = -dy / l, ny = dx / l;
        return storeReals(2, 0, {nx, ny, nx * ax + ny * ay, ny * ax - nx * ay, ny * bx - nx * by});
    };
    struct Case { const char* what; std::vector<ElementHandle> copies; double area, xc, yc, rel; float width = 0; };
    const std::vector<ElementHandle> rect = {line(0, 0, 20, 0), line(20, 10, 20, 0), line(20, 10, 0, 10),
                                             line(0, 0, 0, 10)};
    const ElementHandle arc = storeReals(3, 0, {0, 0, 10, 0, static_cast<float>(kPi)});
    const Case cases[] = {
        {"rectangle", rect, 200, 10, 5, 1e-6},
        {"half disc, arc first", {arc, line(-10, 0, 10, 0)}, 50 * kPi, 0, 40 / (3 * kPi), 1e-4},
        {"half disc, diameter first", {line(10, 0, -10, 0), arc}, 50 * kPi, 0, 40 / (3 * kPi), 1e-4},
        // A profile of two legs of 10 joined at (90, 100), the end nearer the
        // origin: the walk starts at the first leg's other end, so both legs
        // count (the centroid half way along each).
        {"a bent profile of two copies", {line(100, 100, 90, 100), line(90, 100, 90, 110)}, 20, 92.5, 102.5, 1e-5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        INQ_area_Reset();
        REGION.count = static_cast<std::int16_t>(c.copies.size());
        for (std::size_t k = 0; k < c.copies.size(); ++k) REGION.copy[k] = c.copies[k].number;
        REGION.width = c.width;
        REGION.factor = 1;
        ASSERT_TRUE(INQ_area_WalkBoundary(kIdentity));
        EXPECT_NEAR(REGION.result[kResArea], c.area, 1e-5 * c.area);
        EXPECT_NEAR(REGION.result[kResXc], c.xc, c.rel * 10);
        EXPECT_NEAR(REGION.result[kResYc], c.yc, c.rel * 10);
    }
}

}  // namespace
