// Command 4's ellipse rows 2 to 5 on queued events: a scaled copy, the
// ellipse from conjugate semi-diameters and from four lines, an inclined
// circle at 90 degrees, isometric circles on a cube's faces.
#include "tests/commands/construct/cmd_fixture.h"

#include <cmath>
#include <numbers>

#include "commands/construct/circle.h"
#include "commands/construct/ell.h"
#include "commands/inquire/geom.h"
#include "store/cgeom.h"

using namespace contest;

namespace {

class EllipseRows : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        std::int16_t st = 0;
        SES_msg_SelectSection(4, st);
    }
    static std::int16_t Run(std::int16_t (*worker)(), const std::vector<std::string>& events) {
        Queue(events);
        return worker();
    }
    // The centre and semi-axes of every stored ellipse, in number order.
    static std::vector<std::vector<double>> Ellipses() {
        std::vector<std::vector<double>> out;
        for (const auto& s : Elements({15})) {
            float p[kConicArcReals];
            Status st = 1;
            INQ_geom_ArcParameters({g_row, s.number}, 0, p, st);
            if (st != 0) continue;
            const double a = std::hypot(p[2], p[3]), b = std::hypot(p[4], p[5]);
            out.push_back({p[0], p[1], std::max(a, b), std::min(a, b)});
        }
        return out;
    }
    static std::string Pick(float x, float y) { return "!pick " + std::to_string(x) + " " + std::to_string(y); }
};

TEST_F(EllipseRows, ConjugatesAndFourLines) {
    EXPECT_EQ(Run(CON_ell_FromConjugates, {Pick(1, 1), Pick(4, 1), Pick(1, 3), "!cmd"}), 1);
    auto e = Ellipses();
    ASSERT_EQ(e.size(), 1u);
    ExpectReals({static_cast<float>(e[0][0]), static_cast<float>(e[0][1]), static_cast<float>(e[0][2]),
                 static_cast<float>(e[0][3])},
                {1, 1, 3, 2}, "perpendicular semi-diameters");
    // A square of side 4: the circle of radius 2 in it.
    const ElementHandle l1 = StoreCommitted(2, LineThrough(10, 0, 10, 4));
    const ElementHandle l2 = StoreCommitted(2, LineThrough(10, 0, 14, 0));
    const ElementHandle l3 = StoreCommitted(2, LineThrough(14, 0, 14, 4));
    const ElementHandle l4 = StoreCommitted(2, LineThrough(10, 4, 14, 4));
    const ElementHandle odd = StoreCommitted(2, LineThrough(10, 0, 14, 4));
    auto loc = [](const ElementHandle& h, float x, float y) {
        return "!loc " + Num(h) + " " + std::to_string(x) + " " + std::to_string(y);
    };
    // A fourth line that does not complete the second pair is refused; the
    // one that does follows.
    EXPECT_EQ(Run(CON_ell_FromConjugates, {loc(l1, 10, 2), loc(l3, 14, 2), loc(l2, 12, 0), loc(odd, 12, 2), loc(l4, 12, 4),
                                "!cmd"}),
              1);
    EXPECT_TRUE(Shown("Not usable for this ellipse"));
    e = Ellipses();
    ASSERT_EQ(e.size(), 2u);
    ExpectReals({static_cast<float>(e[1][0]), static_cast<float>(e[1][1]), static_cast<float>(e[1][2]),
                 static_cast<float>(e[1][3])},
                {12, 2, 2, 2}, "the circle in the square");
}

TEST_F(EllipseRows, AScaledCopyAndAnInclinedCircle) {
    const float def[8] = {0, 0, 4, 0, 0, 2, 0, 6.2831855f};
    ElementHandle ellipse;
    Status st = 9;
    CON_geom_StoreCurve(def, ellipse, st);
    ASSERT_EQ(st, 0);
    MS_cont_CommitOrRollback(1);
    const std::string loc = "!loc " + Num(ellipse) + " 4 0";
    // A typed first semi-axis of 6: factor 1.5; then no data: a copy at 1.
    EXPECT_EQ(Run(CON_f4_Sub2, {loc, "6", "!cmd"}), 1);
    auto e = Ellipses();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_NEAR(e[1][2], 6, 1e-4);
    EXPECT_NEAR(e[1][3], 3, 1e-4);
    // A point the copy passes through: (0, 5) on the minor axis, factor 2.5.
    EXPECT_EQ(Run(CON_f4_Sub2, {loc, Pick(0, 5), "!cmd"}), 1);
    e = Ellipses();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_NEAR(e[2][2], 10, 1e-4);
    // No data: the factor as it stands, 1, a copy of the same size.
    EXPECT_EQ(Run(CON_f4_Sub2, {loc, "!nd", "!cmd"}), 1);
    e = Ellipses();
    ASSERT_EQ(e.size(), 4u);
    ExpectReals({static_cast<float>(e[3][0]), static_cast<float>(e[3][1]), static_cast<float>(e[3][2]),
                 static_cast<float>(e[3][3])},
                {0, 0, 4, 2}, "factor 1");
    // A line y = 3 the copy touches: factor 1.5.
    const ElementHandle touch = StoreCommitted(2, LineThrough(-10, 3, 10, 3));
    EXPECT_EQ(Run(CON_f4_Sub2, {loc, "!loc " + Num(touch) + " 0 3", "!cmd"}), 1);
    e = Ellipses();
    ASSERT_EQ(e.size(), 5u);
    ExpectReals({static_cast<float>(e[4][0]), static_cast<float>(e[4][1]), static_cast<float>(e[4][2]),
                 static_cast<float>(e[4][3])},
                {0, 0, 6, 3}, "touching y = 3", 1e-3f);

    // Second mode (no data at the centre switches it), inclination 90: a
    // circle of the size.
    EXPECT_EQ(Run(CON_ell_Inclined, {"!nd", Pick(20, 20), "5", "90", "0", "!cmd"}), 1);
    e = Ellipses();
    ASSERT_EQ(e.size(), 6u);
    ExpectReals({static_cast<float>(e[5][0]), static_cast<float>(e[5][1]), static_cast<float>(e[5][2]),
                 static_cast<float>(e[5][3])},
                {20, 20, 5, 5}, "a circle");
}

// The inclined circle's questions: centre, size, inclination, rotation.
// Mode 1 takes the size as the first semi-axis and the second as size /
// |tan a|; mode 2 the size as the second and the first as size / |sin a|;
// the rotation turns the first axis. An inclination whose cosine is 1 is
// refused in both modes, one whose sine is 1 in mode 1 only.
TEST_F(EllipseRows, AnInclinedCircleFromItsFourQuestions) {
    const double t30 = std::tan(std::numbers::pi / 6);
    struct Case {
        const char* what;
        std::vector<std::string> events;
        double a, b, turn;  // semi-axes along the turned first axis, and the turn in degrees
    };
    const Case cases[] = {
        {"mode 1 at 30 degrees turned 20", {Pick(5, 5), "6", "30", "20", "!cmd"}, 6, 6 / t30, 20},
        {"mode 2 at 30 degrees", {"!nd", Pick(5, 5), "6", "30", "0", "!cmd"}, 12, 6, 0},
        {"0 degrees refused, then 60", {Pick(5, 5), "6", "0", "60", "0", "!cmd"}, 6, 6 / std::sqrt(3.0), 0},
        {"90 degrees refused in mode 1", {Pick(5, 5), "6", "90", "45", "0", "!cmd"}, 6, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        INCLINED = InclinedCircleState{};
        for (const auto& s : Elements({15})) {
            Status st = 0;
            MS_elem_DeleteElement({g_row, s.number}, st);
        }
        EXPECT_EQ(Run(CON_ell_Inclined, c.events), 1);
        const auto all = Elements({15});
        ASSERT_EQ(all.size(), 1u);
        float p[kConicArcReals];
        Status st = 1;
        INQ_geom_ArcParameters({g_row, all[0].number}, 0, p, st);
        ASSERT_EQ(st, 0);
        EXPECT_NEAR(p[0], 5, 1e-4);
        EXPECT_NEAR(p[1], 5, 1e-4);
        const double r = c.turn * std::numbers::pi / 180;
        // The first axis along the turn, the second across it.
        EXPECT_NEAR(p[2] * std::cos(r) + p[3] * std::sin(r), c.a, 1e-3);
        EXPECT_NEAR(-p[2] * std::sin(r) + p[3] * std::cos(r), 0, 1e-3);
        EXPECT_NEAR(std::hypot(p[4], p[5]), c.b, 1e-3);
    }
}

TEST_F(EllipseRows, IsometricCirclesOnTheCubesFaces) {
    const double L = 8;
    // No data: 30 and 30 degrees; size 8; an ellipse at (10, 10); then the
    // top face for it, and no other cube element is left behind.
    EXPECT_EQ(Run(CON_axo_Circles, {"!nd", "8", Pick(10, 10), "!fk 4 3", "!cmd"}), 1);
    const auto e = Ellipses();
    ASSERT_EQ(e.size(), 1u) << "the last ellipse redrawn for the new face";
    ExpectReals({static_cast<float>(e[0][0]), static_cast<float>(e[0][1]), static_cast<float>(e[0][2]),
                 static_cast<float>(e[0][3])},
                {10, 10, static_cast<float>(std::sqrt(6.0) / 4 * L), static_cast<float>(std::sqrt(2.0) / 4 * L)},
                "an isometric circle");
    EXPECT_TRUE(Elements({2}).empty()) << "no cube lines stored";
    // An angle of 0 and a sum at the limit are refused.
    EXPECT_EQ(Run(CON_axo_Circles, {"0 30", "45 45", "!cmd"}), 1);
    EXPECT_TRUE(Shown("This angle cannot be used"));
}

}  // namespace
