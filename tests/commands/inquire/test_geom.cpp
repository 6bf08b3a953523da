// Inquiry geometry read-outs on curves stored by the construction: the
// length between two positions and the parameters of an elliptic arc.
#include "commands/inquire/geom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "commands/edit/vis.h"
#include "commands/inquire/services.h"
#include "store/cgeom.h"
#include "tests/display/fixture.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"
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
    EXPECT_NEAR(p[14], 2 + 3 * std::sin(2.5), 1e-3);
    // The first axis ends where segment 1 starts, at angle 0: U = (3, 0),
    // psi 0; the polar angles of the ends from it are 0.5 and 2.5, and so
    // are the eccentric ones (k = 1).
    EXPECT_NEAR(p[2], 3, 1e-3);
    EXPECT_NEAR(p[3], 0, 1e-3);
    EXPECT_NEAR(p[4], 0, 1e-3);
    EXPECT_NEAR(std::fabs(p[5]), 3, 1e-3);
    EXPECT_NEAR(p[10], 0, 1e-4);
    EXPECT_NEAR(std::cos(p[8]), std::cos(0.5), 1e-4);
    EXPECT_NEAR(std::sin(p[8]) * (p[5] > 0 ? 1 : -1), std::sin(0.5), 1e-4);
    EXPECT_NEAR(std::cos(p[9]), std::cos(2.5), 1e-4);
    EXPECT_NEAR(std::cos(p[7]), std::cos(2.5), 1e-4);
    // An elliptic arc of semi-axes 4 and 2 turned by 30 degrees, from
    // eccentric angle 0.3 to 2: each end is C + cos(theta) U + sin(theta) V,
    // its direction from C is cos(phi) U/|U| + sin(phi) V/|V|, the ends come
    // counter-clockwise, and psi is the direction of U.
    const float c30 = static_cast<float>(std::cos(kPi / 6)), s30 = 0.5f;
    const float turned[8] = {1, 1, 4 * c30, 4 * s30, -2 * s30, 2 * c30, 0.3f, 2.0f};
    const ElementHandle t = Curve(turned);
    float a[kConicArcReals] = {};
    INQ_geom_ArcParameters(t, 1.0, a, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(a[0], 1, 1e-4);
    EXPECT_NEAR(a[1], 1, 1e-4);
    const double tu = std::hypot(a[2], a[3]), tv = std::hypot(a[4], a[5]);
    EXPECT_NEAR(tu, 4, 1e-3);
    EXPECT_NEAR(tv, 2, 1e-3);
    EXPECT_NEAR(a[2] * a[4] + a[3] * a[5], 0, 1e-3);
    EXPECT_NEAR(std::cos(a[10]), a[2] / tu, 1e-4);
    EXPECT_NEAR(std::sin(a[10]), a[3] / tu, 1e-4);
    EXPECT_GE(a[10], 0);
    EXPECT_LT(a[10], 2 * kPi);
    const double ends[2][2] = {{1 + 4 * c30 * std::cos(0.3) - s30 * 2 * std::sin(0.3), 1 + 4 * s30 * std::cos(0.3) + 2 * c30 * std::sin(0.3)},
                               {1 + 4 * c30 * std::cos(2.0) - s30 * 2 * std::sin(2.0), 1 + 4 * s30 * std::cos(2.0) + 2 * c30 * std::sin(2.0)}};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "start" : "end");
        const float sx = a[11 + 2 * k], sy = a[12 + 2 * k], theta = a[6 + k], phi = a[8 + k];
        EXPECT_NEAR(sx, ends[k][0], 1e-3);
        EXPECT_NEAR(sy, ends[k][1], 1e-3);
        EXPECT_NEAR(a[0] + std::cos(theta) * a[2] + std::sin(theta) * a[4], sx, 1e-3);
        EXPECT_NEAR(a[1] + std::cos(theta) * a[3] + std::sin(theta) * a[5], sy, 1e-3);
        const double r = std::hypot(sx - a[0], sy - a[1]);
        EXPECT_NEAR(std::cos(phi) * a[2] / tu + std::sin(phi) * a[4] / tv, (sx - a[0]) / r, 1e-4);
        EXPECT_NEAR(std::cos(phi) * a[3] / tu + std::sin(phi) * a[5] / tv, (sy - a[1]) / r, 1e-4);
        EXPECT_GE(phi, 0);
        EXPECT_LT(phi, 2 * kPi);
    }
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
    // The same span turned by 30 degrees and moved by (3, -5): its shoulder is
    // the original one turned and moved alike.
    {
        const double c = std::cos(std::numbers::pi / 6), sn = std::sin(std::numbers::pi / 6);
        auto turn = [&](double x, double y, double out[2], bool move) {
            out[0] = c * x - sn * y + (move ? 3 : 0);
            out[1] = sn * x + c * y + (move ? -5 : 0);
        };
        double moved[8], movedDer[8];
        std::copy(pos, pos + 8, moved);
        std::copy(der, der + 8, movedDer);
        turn(pos[0], pos[1], moved, true);
        turn(pos[4], pos[5], moved + 4, true);
        turn(der[0], der[1], movedDer, false);
        turn(der[4], der[5], movedDer + 4, false);
        double want[2], q[2] = {};
        turn(p[0], p[1], want, true);
        INQ_geom_ShoulderOfSpan(moved, movedDer, q, st);
        EXPECT_EQ(st, 0);
        EXPECT_NEAR(q[0], want[0], 1e-12);
        EXPECT_NEAR(q[1], want[1], 1e-12);
    }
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
    // A value that is no number in either row: refused before any point is given.
    for (int k : {0, 1, 3, 4, 5, 7}) {
        for (const bool inPos : {true, false}) {
            SCOPED_TRACE(testing::Message() << k << (inPos ? " in the positions" : " in the derivatives"));
            double bad[8], badDer[8];
            std::copy(pos, pos + 8, bad);
            std::copy(der, der + 8, badDer);
            (inPos ? bad : badDer)[k] = std::nan("");
            double q[2] = {99, 99};
            st = 0;
            INQ_geom_ShoulderOfSpan(bad, badDer, q, st);
            EXPECT_EQ(st, 1);
            EXPECT_EQ(q[0], 99);
            EXPECT_EQ(q[1], 99);
        }
    }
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

namespace {

// The visible part of an arc: the graphics window (the current screen
// menu's button) centred on (cx, cy), 20 by 10 at zoom 1, so half extents
// W = 10, H = 5 and Rw = 10. A stand-in for the chord walk records every
// interval it is handed and marks its start in VISIBLEPART.
struct Handed {
    float arc[5];
    int mode;
};
std::vector<Handed> g_handed;
int g_seen = 1;

void RecordInterval(const float* arc, Status& visible, int mode) {
    Handed h{{arc[0], arc[1], arc[2], arc[3], arc[4]}, mode};
    g_handed.push_back(h);
    VISIBLEPART[0] = 100.0f + static_cast<float>(g_handed.size());
    VISIBLEPART[1] = 200.0f + static_cast<float>(g_handed.size());
    if (g_seen) visible = 1;
}

class VisibleArc : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        UIT_obj_Reset();
        UIT_smenu_Reset();
        saved = INQ_services();
        INQ_services().sampleInterval = RecordInterval;
        g_handed.clear();
        g_seen = 1;
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        ASSERT_EQ(UIT_smenu_Create(0), 0);
        ASSERT_EQ(UIT_smenu_SelectItem(0), 0);
        Window(0, 0);
    }
    void TearDown() override {
        INQ_services() = saved;
        UIT_obj_Reset();
        UIT_smenu_Reset();
        DisplayTest::TearDown();
    }
    static void Window(float cx, float cy) {
        std::int32_t id = 0;
        ASSERT_EQ(UIT_smenu_GetCurrentButton(id), 0);
        const ObjectAttribute list[3] = {UIT_obj_AttrFloats(objattr::centre, cx, cy, 0),
                                         UIT_obj_AttrFloats(objattr::field, 20, 10),
                                         UIT_obj_AttrFloats(objattr::zoom, 1)};
        ASSERT_EQ(UIT_obj_SetAttributes(id, 3, list), 0);
    }
    InquireServices saved{};
};

TEST_F(VisibleArc, WholeArcsAndThePartsFacingTheWindow) {
    const float pi = static_cast<float>(kPi);
    const double phi = kPi / 2, delta = 0.2;  // the window seen from (0, -1000)
    struct Case {
        const char* what;
        float window[2];
        float arc[5];
        std::vector<Handed> handed;
        Status status;
    };
    const Case cases[] = {
        {"inside: the whole arc, inside mode", {0, 0}, {0, 0, 2, 0, pi}, {{{0, 0, 2, 0, pi}, -1}}, 1},
        {"inside a window moved away", {100, 50}, {103, 48, 2, 1, 2}, {{{103, 48, 2, 1, 2}, -1}}, 1},
        {"cut by the window, its centre inside: the whole arc", {0, 0}, {0, 0, 8, 0, 2 * pi},
         {{{0, 0, 8, 0, 2 * pi}, 0}}, 1},
        {"a small arc far away: the whole arc", {0, 0}, {500, 500, 3, 0, 1.5f}, {{{500, 500, 3, 0, 1.5f}, 0}}, 1},
        {"a large arc through the window: the part facing it", {0, 0}, {0, -1000, 1000, 1, 2.1f},
         {{{0, -1000, 1000, static_cast<float>(phi - delta), static_cast<float>(phi + delta)}, 0}}, 1},
        {"facing part across the end of a turn: two pieces", {0, 0}, {0, -1000, 1000, 1.6f, 1.5f + 2 * pi},
         {{{0, -1000, 1000, 1.6f, static_cast<float>(phi + delta)}, 0},
          {{0, -1000, 1000, static_cast<float>(phi - delta + 2 * kPi), 1.5f + 2 * pi}, 0}},
         1},
        {"a large arc turned away from the window: nothing handed", {0, 0}, {0, -1000, 1000, 3, 4}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window(c.window[0], c.window[1]);
        g_handed.clear();
        Status st = 7;
        INQ_geom_CircleVisible(c.arc, st);
        EXPECT_EQ(st, c.status);
        ASSERT_EQ(g_handed.size(), c.handed.size());
        for (std::size_t i = 0; i < c.handed.size(); ++i) {
            for (int k = 0; k < 5; ++k) EXPECT_NEAR(g_handed[i].arc[k], c.handed[i].arc[k], 1e-5) << i << " " << k;
            EXPECT_EQ(g_handed[i].mode, c.handed[i].mode) << i;
        }
    }
    // Of two pieces the start saved after the first is the one kept.
    EXPECT_EQ(VISIBLEPART[0], 101.0f);
    EXPECT_EQ(VISIBLEPART[1], 201.0f);
    // Nothing seen: status 0.
    g_seen = 0;
    g_handed.clear();
    const float facing[5] = {0, -1000, 1000, 1, 2.1f};
    Status st = 7;
    INQ_geom_CircleVisible(facing, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(g_handed.size(), 1u);
    // A radius of 0 leaves the status alone and hands nothing.
    g_handed.clear();
    const float zero[5] = {0, 0, 0, 0, 1};
    st = 7;
    INQ_geom_CircleVisible(zero, st);
    EXPECT_EQ(st, 7);
    EXPECT_TRUE(g_handed.empty());
}

}  // namespace
