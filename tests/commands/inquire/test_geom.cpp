// Inquiry geometry read-outs on curves stored by the construction: the
// length between two positions and the parameters of an elliptic arc.
#include "commands/inquire/geom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "store/cgeom.h"
#include "tests/store/fixture.h"
#include "tests/store/geom_elements.h"

namespace {

constexpr double kPi = std::numbers::pi;

class InquiryGeom : public StoreTest {
protected:
    ElementHandle Curve(const float* def) {
        ElementHandle h;
        Status st = 9;
        CON_geom_StoreCurve(def, h, st);
        EXPECT_EQ(st, 0);
        return h;
    }
};

TEST_F(InquiryGeom, CurveLengthsAlongAndPastTheEnd) {
    const float circle[8] = {0, 0, 2, 0, 0, 2, 0, static_cast<float>(2 * kPi)};
    const ElementHandle h = Curve(circle);
    struct Case { const char* what; std::int16_t sa; double ta; std::int16_t sb; double tb; double length; };
    const Case cases[] = {
        {"nothing", 2, 0.5, 2, 0.5, 0},
        {"one quarter", 1, 0, 1, 1, kPi},
        {"the whole curve", 1, 0, 4, 1, 4 * kPi},
        {"past the end: from the fourth quarter on into the first", 4, 0, 1, 1, 2 * kPi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(INQ_geom_CurveLength(h, c.sa, c.ta, c.sb, c.tb), c.length, 1e-3);
    }
    const ElementHandle line = storeReals(2, 0, {0, 1, 0, 0, 5});
    EXPECT_EQ(INQ_geom_CurveLength(line, 1, 0, 1, 1), 0);
}

TEST_F(InquiryGeom, ArcParametersOfCirclesAndEllipses) {
    // A circle: both axes of its radius, eccentric and polar angles equal.
    const float arc[5] = {1, 2, 3, 0.5f, 2.5f};
    ElementHandle h;
    Status st = 9;
    CON_geom_StoreCurveFromRecord(arc, h, st);
    ASSERT_EQ(st, 0);
    float p[kConicArcReals] = {};
    INQ_geom_ArcParameters(h, 1.0, p, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(p[0], 1, 1e-4);
    EXPECT_NEAR(p[1], 2, 1e-4);
    EXPECT_NEAR(std::hypot(p[2], p[3]), 3, 1e-3);
    EXPECT_NEAR(std::hypot(p[4], p[5]), 3, 1e-3);
    EXPECT_NEAR(p[6] - p[8] + (p[8] - p[6] > kPi ? 2 * kPi : 0), 0, 1e-3);
    EXPECT_NEAR(p[11], 1 + 3 * std::cos(0.5), 1e-3);
    EXPECT_NEAR(p[12], 2 + 3 * std::sin(0.5), 1e-3);
    EXPECT_NEAR(p[13], 1 + 3 * std::cos(2.5), 1e-3);
    // Conjugate semi-diameters (4, 1) and (-1, 2): the axes found are the
    // principal ones, at right angles, of lengths sqrt(11 +- sqrt(40)).
    const float ellipse[8] = {3, -2, 4, 1, -1, 2, 0, static_cast<float>(2 * kPi)};
    const ElementHandle e = Curve(ellipse);
    float q[kConicArcReals];
    for (float& v : q) v = 99;
    INQ_geom_ArcParameters(e, 0.0, q, st);
    ASSERT_EQ(st, 0);
    const double big = std::sqrt(11 + std::sqrt(40.0)), small = std::sqrt(11 - std::sqrt(40.0));
    const double lu = std::hypot(q[2], q[3]), lv = std::hypot(q[4], q[5]);
    EXPECT_NEAR(std::max(lu, lv), big, 1e-3);
    EXPECT_NEAR(std::min(lu, lv), small, 1e-3);
    EXPECT_NEAR((q[2] * q[4] + q[3] * q[5]) / (lu * lv), 0, 1e-3);
    EXPECT_EQ(q[6], 99) << "no angles with the flag 0";
    // Another element: status 1.
    const ElementHandle line = storeReals(2, 0, {0, 1, 0, 0, 5});
    INQ_geom_ArcParameters(line, 1.0, q, st);
    EXPECT_EQ(st, 1);
}

}  // namespace

namespace {

// The shoulder of a conic span from its end rows: the crossing with the
// line from the chord midpoint to the apex, at the t where w0 (1 - t)^2 =
// w2 t^2.
TEST(ShoulderOfSpan, TheCrossingWithTheLineFromTheMidpointToTheApex) {
    // P0 (0, 0), P1 (2, 0), apex (1, 1); weights w0 = 1/9, w1 = 1/4, w2 = 4/9:
    // t = 1/3 and the point (w0 (1-t)^2 P0 + 2 w1 t (1-t) A + w2 t^2 P1) / W.
    const double w0 = 1.0 / 9, w1 = 0.25, w2 = 4.0 / 9;
    const double pos[8] = {0, 0, 0, w0, 2, 0, 0, w2};
    const double der[8] = {2 * w1 / w0, 2 * w1 / w0, 0, 2 * (w1 - w0), 2 * w1 / w2, -2 * w1 / w2, 0, 2 * (w2 - w1)};
    double p[2] = {};
    Status st = 9;
    INQ_geom_ShoulderOfSpan(pos, der, p, st);
    EXPECT_EQ(st, 0);
    const double t = 1.0 / 3, b0 = w0 * (1 - t) * (1 - t), b1 = 2 * w1 * t * (1 - t), b2 = w2 * t * t;
    const double w = b0 + b1 + b2;
    EXPECT_NEAR(p[0], (b1 * 1 + b2 * 2) / w, 1e-12);
    EXPECT_NEAR(p[1], b1 / w, 1e-12);
    EXPECT_NEAR(p[0], 1.0, 1e-12) << "on the line x = 1 through M and the apex";
    // Equal end weights: the shoulder is the middle already.
    const double even[8] = {0, 0, 0, 0.25, 2, 0, 0, 0.25};
    const double evenDer[8] = {2, 2, 0, 0, 2, -2, 0, 0};
    INQ_geom_ShoulderOfSpan(even, evenDer, p, st);
    EXPECT_EQ(st, 1);
    EXPECT_NEAR(p[0], 1.0, 1e-12);
    EXPECT_NEAR(p[1], 0.5, 1e-12);
    // Parallel end tangents: no apex.
    const double parallel[8] = {0, 1, 0, 0, 0, 1, 0, 0};
    INQ_geom_ShoulderOfSpan(pos, parallel, p, st);
    EXPECT_EQ(st, 1);
    // End weights of opposite signs: no crossing.
    const double mixed[8] = {0, 0, 0, -0.2, 2, 0, 0, 0.4};
    INQ_geom_ShoulderOfSpan(mixed, der, p, st);
    EXPECT_EQ(st, 1);
}

}  // namespace

namespace {

TEST_F(InquiryGeom, RadiusOfCurvature) {
    // A circle of radius 2 has it everywhere; an ellipse of semi-axes 4
    // and 2 has b^2/a = 1 at the end of its long axis (where its first
    // segment starts) and a^2/b = 8 at the end of its short one.
    const float circle[8] = {0, 0, 2, 0, 0, 2, 0, static_cast<float>(2 * kPi)};
    const float ellipse[8] = {1, 1, 4, 0, 0, 2, 0, static_cast<float>(2 * kPi)};
    const ElementHandle c = Curve(circle), e = Curve(ellipse);
    const float ref[2] = {0, 0};
    struct Case { const char* what; ElementHandle h; std::int16_t seg; double t; double radius; };
    const Case cases[] = {
        {"circle, inside a quarter", c, 1, 0.3, 2},
        {"circle, another quarter", c, 3, 0.9, 2},
        {"ellipse, end of the long axis", e, 1, 0, 1},
        {"ellipse, end of the short axis", e, 2, 0, 8},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        float r = 0;
        Status st = 9;
        INQ_geom_CurveMeasure(k.h, k.seg, k.t, ref, ref, ref, r, st);
        EXPECT_EQ(st, 0);
        EXPECT_NEAR(r, k.radius, 1e-3 * k.radius);
    }
    // A straight piece (a type-16 chain from (0, 0) to (4, 3)) and an
    // element that is no curve: status 1, the radius left alone.
    const ElementHandle straight = storeReals(16, 0, {1, 0, 1, 1, 0, 0, 4, 3});
    const ElementHandle line = storeReals(2, 0, {0, 1, 0, 0, 5});
    for (const ElementHandle& h : {straight, line}) {
        float r = -7;
        Status st = 9;
        INQ_geom_CurveMeasure(h, 1, 0.5, ref, ref, ref, r, st);
        EXPECT_EQ(st, 1);
        EXPECT_EQ(r, -7);
    }
}

}  // namespace
