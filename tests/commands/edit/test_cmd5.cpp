// Command 5 on queued events: the option menu, curves through points,
// point chains and conics as the operator gives them.
#include "tests/commands/edit/curve_fixture.h"

#include <numbers>

#include "commands/edit/view.h"
#include "store/elem.h"
#include "store/model.h"

using namespace curvetest;

namespace {

const std::string kFinish = "!fk 2 1";

class CurveCommand : public CurveTest {
protected:
    // The points of a curve through points (subtype 0) or a point chain (3).
    static std::vector<std::pair<float, float>> PointsOf(const Stored& c) {
        std::vector<std::pair<float, float>> out;
        if (c.subtype == 3) {
            for (std::size_t i = 4; i + 1 < c.reals.size(); i += 2) out.emplace_back(c.reals[i], c.reals[i + 1]);
            return out;
        }
        const std::size_t spans = (c.reals.size() - 7) / 10;
        for (std::size_t i = 0; i <= spans; ++i) out.emplace_back(c.reals[4 + 10 * i], c.reals[5 + 10 * i]);
        return out;
    }
    static void ExpectPoints(const Stored& c, std::vector<std::pair<float, float>> want) {
        const auto got = PointsOf(c);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i].first, want[i].first, 1e-4) << "point " << i;
            EXPECT_NEAR(got[i].second, want[i].second, 1e-4) << "point " << i;
        }
    }
    // The unit direction of a stored derivative at payload dword at.
    static std::pair<double, double> Unit(const Stored& c, std::size_t at) {
        const double x = c.reals[at], y = c.reals[at + 1], l = std::hypot(x, y);
        return {x / l, y / l};
    }
    static void SetViewRotation(double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        const float p[5] = {0, 0, static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 1};
        MS_elem_WriteData({g_row, CURMODEL.header.view}, 5, 0, p);
    }
};

// --- The top --------------------------------------------------------------------

TEST_F(CurveCommand, TheTopRunsOptionOneAtOnceAndKeysChooseTheNext) {
    EXPECT_EQ(RunCommand({"0,0", "10,5", "20,0", "30,5", kFinish, "!cmd"}), 1);
    auto c = Curves(0);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].reals.size(), 37u);
    EXPECT_TRUE(Elements({1, 993, 2}).empty()) << "the point elements and the marker are gone";

    struct Case { const char* what; std::vector<std::string> events; std::int16_t subtype; };
    const Case cases[] = {
        {"group 1 key 4: the point chain", {"!fk 1 4", "0,0", "5,0", kFinish, "!cmd"}, 3},
        {"a group-1 key naming no option runs option 1", {"!fk 1 7", "0,0", "5,0", kFinish, "!cmd"}, 0},
        {"a key of group 2 in option 2 ends it: option 1", {"!fk 1 2", kFinish, "0,0", "5,0", kFinish, "!cmd"}, 0},
        {"the editing menu left by option 4's key", {"!fk 1 3", "!fk 1 4", "0,0", "5,0", kFinish, "!cmd"}, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (const auto& s : Curves()) {
            Status st = 0;
            MS_elem_DeleteElement({g_row, s.number}, st);
        }
        EXPECT_EQ(RunCommand(k.events), 1);
        c = Curves();
        ASSERT_EQ(c.size(), 1u);
        EXPECT_EQ(c[0].subtype, k.subtype);
    }
    // Key 6 shows the curvature graph, which asks for a curve.
    const std::string graphPrompt = "Indicate a curve, or press a key";
    const int before = CountShown(graphPrompt);
    EXPECT_EQ(RunCommand({"!fk 1 6", "!cmd"}), 1);
    EXPECT_EQ(CountShown(graphPrompt), before + 1);
    // A command selection ends the command in any option.
    for (int option = 1; option <= 6; ++option) {
        SCOPED_TRACE(option);
        EXPECT_EQ(RunCommand({"!fk 1 " + std::to_string(option), "!cmd"}), 1);
        for (int line = 0; line < kMessageLines; ++line)
            EXPECT_EQ(MSGLINE.shownNumber[line], 0) << "the option menu is taken off line " << line + 1;
    }
}

// --- Option 1: curves through points --------------------------------------------------

TEST_F(CurveCommand, ThroughPointsEdgeCases) {
    const double r2 = std::sqrt(0.5);
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::vector<std::pair<float, float>> points;
        double d0[2];  // the unit start derivative, {0, 0}: not checked
    };
    const Case cases[] = {
        {"two points: a straight span", {"0,0", "4,3", kFinish, "!cmd"}, {{0, 0}, {4, 3}}, {0.8, 0.6}},
        {"a typed angle at the first point is its tangent", {"0,0", "90", "5,0", kFinish, "!cmd"}, {{0, 0}, {5, 0}},
         {0, 1}},
        {"the first point again turns the start tangent round", {"0,0", "45", "0,0", "5,0", kFinish, "!cmd"},
         {{0, 0}, {5, 0}}, {-r2, -r2}},
        {"no data takes the start tangent back", {"0,0", "90", "!nd", "4,3", kFinish, "!cmd"}, {{0, 0}, {4, 3}},
         {0.8, 0.6}},
        {"the last point again asks for a tangent", {"0,0", "5,0", "5,0", "5,5", "10,0", kFinish, "!cmd"},
         {{0, 0}, {5, 0}}, {0, 0}},
        {"no data hides the last point, again shows it", {"0,0", "5,5", "10,0", "!nd", "!nd", kFinish, "!cmd"},
         {{0, 0}, {5, 5}, {10, 0}}, {0, 0}},
        {"a hidden point goes with the next point", {"0,0", "5,5", "10,0", "!nd", "20,20", kFinish, "!cmd"},
         {{0, 0}, {5, 5}, {20, 20}}, {0, 0}},
        {"a typed value that is no number is refused", {"0,0", "1/0,2", "4,3", kFinish, "!cmd"}, {{0, 0}, {4, 3}},
         {0.8, 0.6}},
        {"the finish key with one point asks for more", {"0,0", kFinish, "4,3", kFinish, "!cmd"}, {{0, 0}, {4, 3}},
         {0.8, 0.6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& s : Curves()) {
            Status st = 0;
            MS_elem_DeleteElement({g_row, s.number}, st);
        }
        EXPECT_EQ(RunOption(EDT_curve_ThroughPoints, c.events), EV_COMMAND);
        const auto curves = Curves(0);
        ASSERT_EQ(curves.size(), 1u);
        ExpectPoints(curves[0], c.points);
        if (c.d0[0] != 0 || c.d0[1] != 0) {
            const auto u = Unit(curves[0], 6);
            EXPECT_NEAR(u.first, c.d0[0], 1e-5);
            EXPECT_NEAR(u.second, c.d0[1], 1e-5);
        }
        EXPECT_TRUE(Elements({1, 2, 993}).empty()) << "no temporary element is left";
    }
    // The tangent request of a repeated point is message 4.
    EXPECT_TRUE(Shown("Tangent: type an angle"));
}

TEST_F(CurveCommand, ThroughPointsFromTheEndOfACurveAndClosed) {
    // The end of an existing curve as the first point: the new curve leaves
    // it along its end tangent.
    const ElementHandle old = StoreCurve({-10, 0, 0, 0});
    RunOption(EDT_curve_ThroughPoints, {Loc(old, -0.5, 0.2), "10,10", kFinish, "!cmd"});
    auto curves = Curves(0);
    ASSERT_EQ(curves.size(), 2u);
    ExpectPoints(curves[1], {{0, 0}, {10, 10}});
    auto u = Unit(curves[1], 6);
    EXPECT_NEAR(u.first, 1, 1e-6);
    EXPECT_NEAR(u.second, 0, 1e-6);
    // A last point on the first asks message 7: no data closes the curve.
    RunOption(EDT_curve_ThroughPoints, {"0,0", "4,0", "4,4", "0,4", "0,0", kFinish, "!nd", "!cmd"});
    EXPECT_TRUE(Shown("ends where it began"));
    curves = Curves(0);
    ASSERT_EQ(curves.size(), 3u);
    const Stored& closed = curves[2];
    ExpectPoints(closed, {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
    const auto a = Unit(closed, 6), b = Unit(closed, closed.reals.size() - 5);
    EXPECT_NEAR(a.first, b.first, 1e-6);
    EXPECT_NEAR(a.second, b.second, 1e-6);
    // After the build no data hides the curve, and the next event drops it.
    RunOption(EDT_curve_ThroughPoints, {"0,0", "1,1", kFinish, "!nd", "!cmd"});
    EXPECT_EQ(Curves(0).size(), 3u);
}

TEST_F(CurveCommand, TheTwoHundredthPointFinishesTheCurve) {
    std::vector<std::string> events;
    for (int i = 0; i < kCurveMaxPoints; ++i) events.push_back(Typed(i, (i % 2) * 3));
    events.push_back("!cmd");
    RunOption(EDT_curve_ThroughPoints, events);
    EXPECT_TRUE(Shown("200 points"));
    const auto c = Curves(0);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].reals.size(), static_cast<std::size_t>(EDT_curve_PayloadDwords(kCurveMaxPoints - 1)));
}

TEST_F(CurveCommand, TypedAnglesOfOptionOneTurnWithThePlacement) {
    SetViewRotation(90);
    RunOption(EDT_curve_ThroughPoints, {"0,0", "0", "5,5", kFinish, "!cmd"});
    const auto c = Curves(0);
    ASSERT_EQ(c.size(), 1u);
    const auto u = Unit(c[0], 6);
    EXPECT_NEAR(u.first, 0, 1e-6);
    EXPECT_NEAR(u.second, 1, 1e-6);
}

// --- Option 4: point chains ------------------------------------------------------------

TEST_F(CurveCommand, PointChainEdgeCases) {
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::vector<std::pair<float, float>> points;
    };
    const Case cases[] = {
        {"points one after the other", {"0,0", "5,0", "5,5", kFinish, "!cmd"}, {{0, 0}, {5, 0}, {5, 5}}},
        {"a point at the last position is ignored", {"0,0", "5,0", "5,0", "5,5", kFinish, "!cmd"},
         {{0, 0}, {5, 0}, {5, 5}}},
        {"no data hides the last point, the next point drops it", {"0,0", "5,0", "9,9", "!nd", "5,5", kFinish, "!cmd"},
         {{0, 0}, {5, 0}, {5, 5}}},
        {"a second no data shows it again", {"0,0", "5,0", "9,9", "!nd", "!nd", kFinish, "!cmd"},
         {{0, 0}, {5, 0}, {9, 9}}},
        {"undoing the second point hides the chain", {"0,0", "5,0", "!nd", "3,3", kFinish, "!cmd"}, {{0, 0}, {3, 3}}},
        {"undoing the first point starts again", {"0,0", "!nd", "1,1", "2,2", kFinish, "!cmd"}, {{1, 1}, {2, 2}}},
        // A typed angle gives the direction, a typed distance the step, and an
        // indicated position the side.
        {"a typed distance along a typed angle", {"0,0", "0", "5", Pick(3, 1), "90", "!nd", Pick(0, -1), kFinish, "!cmd"},
         {{0, 0}, {5, 0}, {5, -5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& s : Curves()) {
            Status st = 0;
            MS_elem_DeleteElement({g_row, s.number}, st);
        }
        EXPECT_EQ(RunOption(EDT_curve_PointChain, c.events), EV_COMMAND);
        const auto chains = Curves(3);
        ASSERT_EQ(chains.size(), 1u);
        ExpectPoints(chains[0], c.points);
        EXPECT_EQ(chains[0].reals[2], static_cast<float>(c.points.size() - 1)) << "span count";
        EXPECT_TRUE(Elements({3, 2}).empty()) << "no marker or direction line is left";
    }
}

TEST_F(CurveCommand, PointChainMeetsElementsAlongADirection) {
    const ElementHandle wall = Store(2, 0, {1, 0, 10, -50, 50});  // x = 10
    SetViewRotation(90);
    // The angle 0 is the model's x axis, not turned by the placement.
    RunOption(EDT_curve_PointChain, {"0,0", "0", Loc(wall, 10, 3), kFinish, "!cmd"});
    auto chains = Curves(3);
    ASSERT_EQ(chains.size(), 1u);
    ExpectPoints(chains[0], {{0, 0}, {10, 0}});
    // A direction that does not meet the element says so.
    RunOption(EDT_curve_PointChain, {"0,20", "90", Loc(wall, 10, 3), "!cmd"});
    EXPECT_TRUE(Shown("That cannot be built"));
    // The curve element exists from the second point on.
    RunOption(EDT_curve_PointChain, {"0,30", "!cmd"});
    EXPECT_EQ(Curves(3).size(), 1u);
}

// --- Option 2: conics --------------------------------------------------------------------

TEST_F(CurveCommand, ConicFromTypedEndsAnglesAndShapes) {
    struct Case {
        const char* what;
        std::vector<std::string> shape;
        double w0, y;  // the stored end weight and the arc's height at t = 1/2
    };
    const Case cases[] = {
        {"no data: rho 0.5", {"!nd"}, 0.25, 0.5},
        {"a typed rho", {"0.7"}, 0.15, 0.7},
        {"rho outside its range is refused", {"1.5", "0", "!nd"}, 0.25, 0.5},
        {"a point on the line from M to T", {"1,0.2"}, 0.4, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& s : Curves()) {
            Status st = 0;
            MS_elem_DeleteElement({g_row, s.number}, st);
        }
        std::vector<std::string> events = {"0,0", "45", "2,0", "-45"};
        events.insert(events.end(), c.shape.begin(), c.shape.end());
        events.push_back("!cmd");
        EXPECT_EQ(RunOption(EDT_curve_Conic, events), EV_COMMAND);
        const auto conics = Curves(4);
        ASSERT_EQ(conics.size(), 1u);
        ASSERT_EQ(conics[0].reals.size(), 17u);
        EXPECT_NEAR(conics[0].reals[8], c.w0, 1e-6);
        EXPECT_NEAR(conics[0].reals[10], c.w0, 1e-6);
        double p[2], d[2];
        EvalSpan(conics[0].reals, 1, 0.5, p, d);
        EXPECT_NEAR(p[0], 1, 1e-5);
        EXPECT_NEAR(p[1], c.y, 1e-5);
        EXPECT_TRUE(Elements({1, 2}).empty()) << "no point element or tangent marker is left";
    }
    EXPECT_TRUE(Shown("Outside the tangent triangle"));
}

TEST_F(CurveCommand, ConicChangesAndTheNextConic) {
    // A through-point off the line from M to T: equal end weights; then a
    // point at the change prompt keeps the arc and starts the next conic.
    RunOption(EDT_curve_Conic, {"0,0", "45", "2,0", "-45", "0.6,0.45", "2,0", "45", "4,0", "-45", "!nd", "!cmd"});
    const auto conics = Curves(4);
    ASSERT_EQ(conics.size(), 2u);
    EXPECT_NEAR(conics[0].reals[8], conics[0].reals[10], 1e-6);
    EXPECT_NEAR(conics[1].reals[4], 2, 1e-6);
    EXPECT_NEAR(conics[1].reals[14], 4, 1e-6);
    // At the change prompt a rho changes the arc shown, no data hides it and
    // the key then drops the hidden arc.
    RunOption(EDT_curve_Conic, {"0,5", "45", "2,5", "-45", "!nd", "0.3", "!fk 2 1"});
    auto now = Curves(4);
    ASSERT_EQ(now.size(), 3u);
    EXPECT_NEAR(now[2].reals[8], 0.35, 1e-6);
    RunOption(EDT_curve_Conic, {"0,9", "45", "2,9", "-45", "!nd", "!nd", "!fk 2 1"});
    EXPECT_EQ(Curves(4).size(), 3u);
    // Parallel tangents: message 11, no conic.
    RunOption(EDT_curve_Conic, {"0,20", "90", "2,20", "90", "!nd", "!cmd"});
    EXPECT_TRUE(Shown("That cannot be built"));
    EXPECT_EQ(Curves(4).size(), 3u);
}

TEST_F(CurveCommand, ConicTakesBackItsLastStep) {
    // No data at the second point takes the first tangent back; the tangent
    // typed next replaces it.
    RunOption(EDT_curve_Conic, {"0,0", "90", "!nd", "45", "2,0", "-45", "!nd", "!cmd"});
    const auto conics = Curves(4);
    ASSERT_EQ(conics.size(), 1u);
    double p[2], d[2];
    EvalSpan(conics[0].reals, 1, 0.5, p, d);
    EXPECT_NEAR(p[1], 0.5, 1e-5);
    EXPECT_TRUE(Elements({1, 2}).empty());
}

// --- Option 6: the curvature graph ------------------------------------------------------

TEST_F(CurveCommand, TheGraphIsBuiltInTheOverviewModelAndGoesWithIt) {
    const ElementHandle curve = StoreCurve({0, 0, 10, 5, 20, 0, 30, 5});
    const ElementHandle line = Store(2, 0, {0, 1, 0, -5, 5});
    const ElementHandle pointForm = Store(12, 0, {0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1});
    STOREDEFAULTS.style = 3;
    const auto before = Elements({}).size();
    // Built directly: the overview model holds the graph while it is open.
    bool open = false;
    ASSERT_EQ(EDT_curve_GraphInOverview(curve, open), 1);
    EXPECT_TRUE(open);
    const int overview = MS_model_FindRow(kOverviewModelNumber);
    ASSERT_NE(overview, 0);
    EXPECT_EQ(MS_model_GetWorkRow(), static_cast<int>(g_row)) << "the work model is the work model again";
    int circles = 0, fitted = 0;
    for (std::uint16_t n = 1; n < 2000; ++n) {
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType({static_cast<std::uint16_t>(overview), n}, type, sub, flag, len);
        circles += type == 2002 && sub == 5;
        fitted += type == 15 && sub == 0;
    }
    // Three spans of at most 12 samples, and the first: 37 samples a graph.
    EXPECT_EQ(circles, 2 * 37) << "a circle at every sample of both graphs";
    EXPECT_EQ(fitted, 2) << "a curve through the samples of each graph";
    std::uint16_t work = kWorkModelNumber, row = 0;
    EDT_view_OverviewClose(work, row);
    EXPECT_EQ(MS_model_FindRow(kOverviewModelNumber), 0);
    // Through the option: a line is refused, a curve of type 12 has no
    // spans, the curve is graphed; the end closes everything.
    RunOption(EDT_curve_ShowGraph, {Loc(line, 0, 0), Loc(pointForm, 0, 0), Loc(curve, 10, 5), "!cmd"});
    EXPECT_TRUE(Shown("This option does not take that curve"));
    EXPECT_TRUE(Shown("no spans that can be graphed"));
    EXPECT_TRUE(OVERVIEWCURVE == curve);
    EXPECT_EQ(OVERVIEWWINDOW.open, 0);
    EXPECT_GE(OVERVIEWWINDOW.opened, 2);
    EXPECT_EQ(MS_model_FindRow(kOverviewModelNumber), 0);
    EXPECT_EQ(MS_model_GetWorkRow(), static_cast<int>(g_row));
    EXPECT_EQ(Elements({}).size(), before) << "nothing was added to the work drawing";
    EXPECT_EQ(STOREDEFAULTS.style, 3) << "the style for new elements is kept";
}

}  // namespace
