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
