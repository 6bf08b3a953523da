// Command 4 on queued events (circles from typed values, radius changes,
// arcs with their end angles, ellipses) and the circles from conditions.
#include "tests/commands/construct/cmd_fixture.h"

#include <cmath>
#include <numbers>

#include "commands/construct/circ.h"
#include "store/model.h"
#include "tests/support/scoped_value.h"

using namespace contest;

namespace {

class CircleScripts : public CommandTest {
protected:
    // The container's view placement (x, y, cos, sin, scale).
    static void SetPlacement(std::vector<float> p) {
        MS_elem_WriteData({g_row, CURMODEL.header.view}, 5, 0, p.data());
    }
    static std::int16_t Run(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        CON_cmd_F4Circles(status);
        return status;
    }
};

TEST_F(CircleScripts, ThreeValuesAtScaleTwo) {
    SetPlacement({0, 0, 1, 0, 2});
    EXPECT_EQ(Run({"1,2,5", "!cmd"}), 1);
    const auto c = Elements({3});
    ASSERT_EQ(c.size(), 1u);
    ExpectReals(c[0].reals, {2, 4, 10, 0, kFullCircle}, "model radius 10 at (2, 4)", 1e-4f, true);
    EXPECT_FLOAT_EQ(CONCIRCLE.lastRadius, 5);
}

TEST_F(CircleScripts, TheFrameMovesTurnsAndScalesWhatIsTyped) {
    // Moved by (1, 1), a quarter turn, scale 2: the frame's (x, y) is the
    // model's (1 - 2y, 1 + 2x). Centre and radius are shown in the frame.
    SetPlacement({1, 1, 0, 1, 2});
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::vector<float> circle;
        std::vector<std::string> shown;
        float lastRadius;
    };
    const Case cases[] = {
        {"centre and radius typed", {"1,2,3", "!cmd"}, {-3, 3, 6, 0, kFullCircle}, {"Centre 1 2 ", "Radius 3 "}, 3},
        {"a typed point on the circle, (1, 3) in the model", {"1,2", "1,0", "!cmd"}, {-3, 3, 4, 0, kFullCircle},
         {"Radius 2 "}, 2},
        {"a position is a model point", {"1,2", "!pick -3 8", "!cmd"}, {-3, 3, 5, 0, kFullCircle}, {"Radius 2.5 "}, 2.5f},
        {"no data: the last radius times the scale", {"0,0", "!nd", "!cmd"}, {1, 1, 5, 0, kFullCircle},
         {"Centre 0 0 ", "Radius 2.5 "}, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = Echoed().size();
        EXPECT_EQ(Run(c.events), 1);
        ExpectShownSince(before, c.shown);
        const auto all = Elements({3});
        ASSERT_EQ(all.size(), 1u);
        ExpectReals(all[0].reals, c.circle, c.what);
        EXPECT_FLOAT_EQ(CONCIRCLE.lastRadius, c.lastRadius);
        Status st = 0;
        MS_elem_DeleteElement({g_row, all[0].number}, st);
    }
}

TEST_F(CircleScripts, APickedCircleChangesItsRadius) {
    struct Case { const char* what; std::vector<std::string> events; float r; };
    const Case cases[] = {
        {"0 or below: the absolute value", {"-4", "!cmd"}, 4},
        {"no data shows the old circle", {"-4", "!nd", "!cmd"}, 3},
        {"a second no data the new one", {"-4", "!nd", "!nd", "!cmd"}, 4},
        {"0 is refused by the smallest radius", {"0", "!cmd"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle circle = StoreCommitted(3, {1, 1, 3, 0, kFullCircle});
        std::vector<std::string> events = {"!loc " + Num(circle) + " 4 1"};
        events.insert(events.end(), c.events.begin(), c.events.end());
        Run(events);
        const auto all = Elements({3});
        ASSERT_EQ(all.size(), 1u) << "no new circle";
        ExpectReals(all[0].reals, {1, 1, c.r, 0, kFullCircle}, c.what, 1e-4f, true);
        Status st = 0;
        MS_elem_DeleteElement(circle, st);
    }
    // A positive value makes a new circle about the picked one's centre.
    const ElementHandle circle = StoreCommitted(3, {1, 1, 3, 0, kFullCircle});
    Run({"!loc " + Num(circle) + " 4 1", "2", "!cmd"});
    const auto all = Elements({3});
    ASSERT_EQ(all.size(), 2u);
    ExpectReals(all[1].reals, {1, 1, 2, 0, kFullCircle}, "concentric", 1e-4f, true);
}

TEST_F(CircleScripts, ArcsTakeTheirEndAngles) {
    const float deg = static_cast<float>(std::numbers::pi / 180);
    struct Case { const char* what; std::vector<std::string> events; float a0, a1; };
    const Case cases[] = {
        {"the side of a position: clockwise", {"90", "!pick 5 0", "45"}, 45 * deg, 90 * deg},
        {"typed start and end", {"30", "120"}, 30 * deg, 120 * deg},
        {"an end equal to the start: a full turn", {"30", "30"}, 30 * deg, 30 * deg + kFullCircle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CON_circle_Reset();
        std::vector<std::string> events = {"!fk 2 2", "0,0,5"};
        events.insert(events.end(), c.events.begin(), c.events.end());
        events.push_back("!cmd");
        Run(events);
        EXPECT_EQ(CONCIRCLE.arcMode, 1);
        const auto all = Elements({3});
        ASSERT_EQ(all.size(), 1u);
        ExpectReals(all[0].reals, {0, 0, 5, c.a0, c.a1}, c.what, 1e-4f, true);
        Status st = 0;
        MS_elem_DeleteElement({g_row, all[0].number}, st);
    }
    // The next arc starts from the last one's angles: no data keeps them.
    Run({"0,0,2", "!nd", "!nd", "!cmd"});
    const auto all = Elements({3});
    ASSERT_EQ(all.size(), 1u);
    ExpectReals(all[0].reals, {0, 0, 2, 30 * deg, 30 * deg + kFullCircle}, "last angles", 1e-4f, true);
}

TEST_F(CircleScripts, EllipsesFromAPickedCircleAndTypedValues) {
    const ElementHandle circle = StoreCommitted(3, {1, 1, 3, 0, kFullCircle});
    // A line from (0, 0) to (6, 8): its midpoint (3, 4), half its length 5,
    // its direction (0.6, 0.8).
    const ElementHandle slope = StoreCommitted(2, LineThrough(0, 0, 6, 8));
    const std::string C = Num(circle), L = Num(slope);
    const double c30 = std::cos(std::numbers::pi / 6), s30 = std::sin(std::numbers::pi / 6);
    const float h = static_cast<float>(std::sqrt(0.5));
    // The ellipse {centre, u, v}: its quarters start at C + u, C + v, C - u
    // and C - v (counter-clockwise), and the last ends at C + u again.
    struct Case {
        const char* what;
        std::vector<float> placement;
        std::vector<std::string> events;  // after option 2 by its key
        float c[2], u[2], v[2];
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"a picked circle: equal semi-axes and angle 0", {0, 0, 1, 0, 1}, {"!loc " + C + " 4 1", "!nd", "!nd", "!nd"},
         {1, 1}, {3, 0}, {0, 3}, {"a 3 ", "b 3 "}},
        {"a picked circle, typed semi-axes and angle", {0, 0, 1, 0, 1}, {"!loc " + C + " 4 1", "5", "2", "30"}, {1, 1},
         {static_cast<float>(5 * c30), static_cast<float>(5 * s30)},
         {static_cast<float>(-2 * s30), static_cast<float>(2 * c30)}, {"a 5 ", "b 2 "}},
        {"a picked line: its midpoint, half its length and its direction", {0, 0, 1, 0, 1},
         {"!loc " + L + " 3 4", "!nd", "2", "!nd"}, {3, 4}, {3, 4}, {-1.6f, 1.2f}, {"a 5 "}},
        {"a typed centre, the first semi-axis and its direction by a position", {0, 0, 1, 0, 1},
         {"0,0", "!nd", "!pick 0 3", "1", "!nd"}, {0, 0}, {0, 3}, {-1, 0}, {"a 3 ", "b 1 "}},
        {"the angle of a picked line", {0, 0, 1, 0, 1}, {"2,1", "!nd", "4", "1", "!loc " + L + " 3 4"}, {2, 1},
         {2.4f, 3.2f}, {-0.8f, 0.6f}, {}},
        {"the angle of a position from the centre", {0, 0, 1, 0, 1}, {"0,0", "!nd", "2", "1", "!pick -1 1"}, {0, 0},
         {-2 * h, 2 * h}, {-h, -h}, {}},
        // Moved by (1, 1), a quarter turn, scale 2: the frame's (1, 0) is the
        // model's (1, 3), its angle 0 the model's 90 degrees.
        {"typed values in a turned and scaled frame", {1, 1, 0, 1, 2}, {"1,0", "!nd", "2", "1", "0"}, {1, 3}, {0, 4},
         {-2, 0}, {"a 2 ", "b 1 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetPlacement(c.placement);
        const std::size_t before = Echoed().size();
        std::vector<std::string> events = {"!fk 1 2"};
        events.insert(events.end(), c.events.begin(), c.events.end());
        events.push_back("!cmd");
        Run(events);
        ExpectShownSince(before, c.shown);
        const auto curves = Elements({15});
        ASSERT_EQ(curves.size(), 1u);
        const auto& r = curves[0].reals;
        ASSERT_EQ(r.size(), 47u);
        EXPECT_EQ(r[2], 4) << "four quarters";
        const float starts[5][2] = {{c.c[0] + c.u[0], c.c[1] + c.u[1]},
                                    {c.c[0] + c.v[0], c.c[1] + c.v[1]},
                                    {c.c[0] - c.u[0], c.c[1] - c.u[1]},
                                    {c.c[0] - c.v[0], c.c[1] - c.v[1]},
                                    {c.c[0] + c.u[0], c.c[1] + c.u[1]}};
        for (int k = 0; k < 5; ++k)
            ExpectReals({r[4 + 10 * k], r[5 + 10 * k]}, {starts[k][0], starts[k][1]},
                        "quarter " + std::to_string(k + 1), 1e-4f);
        EXPECT_TRUE(Elements({1}).empty()) << "no centre marker left";
        Status st = 0;
        MS_elem_DeleteElement({g_row, curves[0].number}, st);
    }
    // An ellipse from a typed centre: the marker is gone afterwards.
    SetPlacement({0, 0, 1, 0, 1});
    Run({"!fk 1 2", "0,0", "!nd", "4", "1", "0", "!cmd"});
    const auto curves = Elements({15});
    ASSERT_EQ(curves.size(), 1u);
    ExpectReals({curves[0].reals[4], curves[0].reals[5]}, {4, 0}, "typed", 1e-4f, true);
    EXPECT_TRUE(Elements({1}).empty());
}

TEST_F(CircleScripts, CirclesFromConditions) {
    // Through three points: collinear or coincident ones give none.
    struct Three { const char* what; float p[3][2]; Status st; float c[3]; };
    const Three three[] = {
        {"a right angle: the centre halves the hypotenuse", {{0, 0}, {4, 0}, {0, 2}}, 0, {2, 1, std::sqrt(5.0f)}},
        {"collinear", {{0, 0}, {1, 1}, {3, 3}}, 1, {9, 9, 9}},
        {"two coincide", {{0, 0}, {0, 0}, {3, 1}}, 1, {9, 9, 9}},
    };
    for (const Three& t : three) {
        SCOPED_TRACE(t.what);
        float c[5] = {9, 9, 9, 9, 9};
        Status st = 7;
        CON_circ_ThreePoints(0, t.p[0], t.p[1], t.p[2], c, st);
        EXPECT_EQ(st, t.st);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], t.c[i], 1e-4);
    }
    // Touching three lines: the inscribed circle of (0, 0), (4, 0), (0, 4).
    const ElementHandle bottom = StoreCommitted(2, LineThrough(0, 0, 4, 0)), left = StoreCommitted(2, LineThrough(0, 4, 0, 0));
    const ElementHandle slope = StoreCommitted(2, LineThrough(4, 0, 0, 4));
    CircleConditions k;
    k.c[0] = {2, bottom, {2, 0}};
    k.c[1] = {2, left, {0, 2}};
    k.c[2] = {2, slope, {2, 2}};
    k.hint = 1;
    k.work[0] = k.work[1] = 1;
    float c[5] = {};
    std::int16_t stored = 0;
    Status st = 7;
    CON_circ_Tangent(0, k, c, stored, st);
    ASSERT_EQ(st, 0);
    const float r = (8 - 4 * std::sqrt(2.0f)) / 2;
    ExpectReals({c[0], c[1], c[2]}, {r, r, r}, "incircle", 1e-3f, true);
    // A radius through a point and touching a line: the centre on the
    // point's side of the line.
    const ElementHandle high = StoreCommitted(2, LineThrough(-10, 5, 10, 5));
    CircleConditions w;
    w.c[0] = {0, ElementHandle{}, {0, 0}};
    w.c[1] = {2, high, {0, 5}};
    CON_circ_WithRadius(0, w, 3, c, stored, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(std::fabs(c[0]), std::sqrt(5.0f), 1e-4);
    EXPECT_NEAR(c[1], 2, 1e-4);
    EXPECT_NEAR(c[2], 3, 1e-5);
    // Radius 0: centred on the point, touching the line.
    CON_circ_WithRadius(0, w, 0, c, stored, st);
    ASSERT_EQ(st, 0);
    ExpectReals({c[0], c[1], c[2]}, {0, 0, 5}, "centred", 1e-4f, true);
    EXPECT_TRUE(Elements({1}).empty()) << "no temporary left";
    EXPECT_EQ(Elements({2, 3}).size(), 4u) << "no temporary left";
    // Between parallels, through a keyed point: centred halfway.
    const ElementHandle top = StoreCommitted(2, LineThrough(10, 4, -10, 4));
    CircleConditions p;
    p.c[0] = {2, bottom, {1, 0}};
    p.c[1] = {2, top, {1, 4}};
    Queue({"!pick 3 1"});
    CON_circ_BetweenParallels(p, c, st);
    ASSERT_EQ(st, 0);
    ExpectReals({c[0], c[1], c[2]}, {3, 2, 2}, "between parallels", 1e-4f, true);
}

// The same figures at drawing units 1, 25.4 and 1000, every length scaled
// by the unit: the circle of the construction, scaled.
TEST_F(CircleScripts, TheSameFigureGivesTheSameCircleAtEveryUnit) {
    const double kPi = std::numbers::pi;
    for (const float u : {1.0f, 25.4f, 1000.0f}) {
        SCOPED_TRACE(testing::Message() << "unit " << u);
        const ScopedDrawingUnit unit(u);
        // Three points of the circle about (2, -1) of radius 5.
        const double cx = 2.0 * u, cy = -1.0 * u, r = 5.0 * u;
        const auto on = [&](double a, float* p) {
            p[0] = static_cast<float>(cx + r * std::cos(a));
            p[1] = static_cast<float>(cy + r * std::sin(a));
        };
        const double triples[][3] = {{0.2, 2.3, 4.4}, {0.1, 1.0, 3.0}, {5.9, 0.5, 2.5}, {1.0, 1.2, 1.4}};
        for (const auto& t : triples) {
            float p[3][2];
            for (int i = 0; i < 3; ++i) on(t[i], p[i]);
            float c[5] = {};
            Status st = 9;
            CON_circ_ThreePoints(0, p[0], p[1], p[2], c, st);
            ASSERT_EQ(st, 0);
            EXPECT_NEAR(c[0], cx, 1e-5 * u);
            EXPECT_NEAR(c[1], cy, 1e-5 * u);
            EXPECT_NEAR(c[2], r, 1e-5 * u);
        }
        // On a line (also a small figure far from the origin, whose 32-bit
        // points the rounding bends by up to 1e-5 rad), or two of them
        // within the tolerance: no circle.
        const float line[3][2] = {{0, 0}, {1 * u, 2 * u}, {3 * u, 6 * u}};
        const float close[3][2] = {{0, 0}, {0.0004f * u, 0}, {3 * u, 1 * u}};
        const auto at = [&](double t) { return static_cast<float>((0.6 + 0.008 * t) * u); };
        const auto down = [&](double t) { return static_cast<float>((0.8 + 0.006 * t) * u); };
        const float far[3][2] = {{at(0), down(0)}, {at(1), down(1)}, {at(2.5), down(2.5)}};
        for (const auto* q : {line, close, far}) {
            float c[5] = {9, 9, 9, 9, 9};
            Status st = 7;
            CON_circ_ThreePoints(0, q[0], q[1], q[2], c, st);
            EXPECT_EQ(st, 1);
            EXPECT_EQ(c[0], 9);
        }
        // An arc through three points, given in every order, runs from the
        // first to the second the way round that passes the third.
        const double angles[3] = {0.3, 2.0, 4.0};
        const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (const auto& o : orders) {
            SCOPED_TRACE(testing::Message() << "order " << o[0] << o[1] << o[2]);
            float p[3][2];
            for (int i = 0; i < 3; ++i) on(angles[o[i]], p[i]);
            float c[5] = {};
            Status st = 9;
            CON_circ_ThreePoints(1, p[0], p[1], p[2], c, st);
            ASSERT_EQ(st, 0);
            const auto turn = [&](double a) { return std::remainder(a, 2 * kPi); };
            const double a1 = angles[o[0]], a2 = angles[o[1]], a3 = angles[o[2]];
            // The ends are the first two points, in one order or the other.
            const bool forward = std::fabs(turn(c[3] - a1)) < 1e-5;
            EXPECT_NEAR(turn(c[3] - (forward ? a1 : a2)), 0, 1e-5);
            EXPECT_NEAR(turn(c[4] - (forward ? a2 : a1)), 0, 1e-5);
            // The third lies between them, counter-clockwise.
            const double span = c[4] - c[3];
            double to3 = std::fmod(a3 - c[3], 2 * kPi);
            if (to3 < 0) to3 += 2 * kPi;
            EXPECT_GT(span, 0);
            EXPECT_LT(to3, span);
        }
        // (1, 0), (-1, 0), (0, -1): the lower half, from (-1, 0) to (1, 0).
        const float a[2] = {u, 0}, b[2] = {-u, 0}, m[2] = {0, -u};
        float c[5] = {};
        Status st = 9;
        CON_circ_ThreePoints(1, a, b, m, c, st);
        ASSERT_EQ(st, 0);
        EXPECT_NEAR(c[3], kPi, 1e-5);
        EXPECT_NEAR(c[4], 2 * kPi, 1e-5);
        // A radius of half a unit touching two lines that cross at the origin
        // at 60 degrees: centred on the bisector, a unit from the crossing.
        const ElementHandle low = StoreCommitted(2, LineThrough(-10 * u, 0, 10 * u, 0));
        const float s60 = static_cast<float>(std::sin(kPi / 3)), c60 = 0.5f;
        const ElementHandle steep = StoreCommitted(2, LineThrough(-10 * u * c60, -10 * u * s60, 10 * u * c60, 10 * u * s60));
        CircleConditions k;
        k.c[0] = {2, low, {2 * u, 0.1f * u}};
        k.c[1] = {2, steep, {1.5f * u, 1.0f * u}};
        std::int16_t stored = 0;
        CON_circ_WithRadius(0, k, 0.5f * u, c, stored, st);
        ASSERT_EQ(st, 0);
        EXPECT_NEAR(c[0], std::cos(kPi / 6) * u, 1e-5 * u);
        EXPECT_NEAR(c[1], 0.5 * u, 1e-5 * u);
        EXPECT_NEAR(c[2], 0.5 * u, 1e-6 * u);
        for (const ElementHandle& h : {low, steep}) {
            Status ds = 0;
            MS_elem_DeleteElement(h, ds);
        }
    }
    // Three points close together on a large circle, the angle at the first
    // small: the circle through the points as 32-bit reals, computed exactly
    // by hand in rational arithmetic.
    MS_tol_Reset();
    const float p1[2] = {113.305f, 187.5095f}, p2[2] = {113.1854f, 187.5761f}, p3[2] = {111.3461f, 188.5868f};
    float c[5] = {};
    Status st = 9;
    CON_circ_ThreePoints(0, p1, p2, p3, c, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(c[0], 15.5171055, 2e-4);
    EXPECT_NEAR(c[1], 12.0174082, 2e-4);
    EXPECT_NEAR(c[2], 200.8978567, 2e-4);
}

// Another command's listener, ahead of the construction's, that takes every
// typed text as text.
std::int32_t TextOnly(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_TEXT) return -1;
    *eventWord = EV_TEXT;
    return 0;
}

TEST_F(CircleScripts, NoDataTypedAfterAnotherCommandsTextListener) {
    struct Case { std::vector<std::string> events; std::size_t circles; };
    const Case cases[] = {{{"1,2,3", "!nd"}, 0}, {{"1,2,3", "!nd", "!nd"}, 1}};
    for (const Case& c : cases) {
        SES_input_Reset();
        SES_input_AddListener(TextOnly);
        CON_cmd_EnableInput();
        Run(c.events);
        const auto all = Elements({3});
        EXPECT_EQ(all.size(), c.circles) << c.events.size() << " events: hidden at the end is deleted";
        for (const auto& e : all) {
            ExpectReals(e.reals, {1, 2, 3, 0, kFullCircle}, "shown again");
            Status st = 0;
            MS_elem_DeleteElement({g_row, e.number}, st);
        }
    }
}

TEST_F(CircleScripts, TangentCirclesFromPickedLines) {
    const ElementHandle axis = StoreCommitted(2, LineThrough(-10, 0, 10, 0)), upright = StoreCommitted(2, LineThrough(0, -10, 0, 10));
    const ElementHandle high = StoreCommitted(2, LineThrough(-10, 4, 10, 4));
    const std::string A = Num(axis), U = Num(upright), H = Num(high);
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::vector<float> circle;
        std::vector<std::string> shown = {};
    };
    const Case cases[] = {
        {"two crossing lines and a radius: in the quarter of the picks", {"!loc " + A + " 3 0", "!loc " + U + " 0 3", "1"},
         {1, 1, 1}},
        {"two parallels and a position: halfway", {"!loc " + A + " 0 0", "!loc " + H + " 0 4", "!pick 2 1"}, {2, 2, 2}},
        {"a line and a position, a radius", {"!loc " + A + " 0 0", "!pick 0 4", "2"}, {0, 2, 2}},
        {"a line and a typed point, a radius", {"!loc " + A + " 0 0", "3,4", "2"}, {3, 2, 2}, {"Radius 2 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> events = c.events;
        events.push_back("!cmd");
        const std::size_t before = Echoed().size();
        Run(events);
        ExpectShownSince(before, c.shown);
        const auto all = Elements({3});
        ASSERT_EQ(all.size(), 1u);
        std::vector<float> full = c.circle;
        full.insert(full.end(), {0, kFullCircle});
        ExpectReals(all[0].reals, full, c.what, 1e-3f);
        Status st = 0;
        MS_elem_DeleteElement({g_row, all[0].number}, st);
    }
}

}  // namespace
