// Option 6 of command 21 on queued events: lines, circles and points of the
// front view carried into the top view through a straight reference of the
// side view, or at a typed depth; views that do not fit.
#include <cmath>
#include <numbers>
#include <string>

#include "commands/construct/projref.h"
#include "tests/commands/construct/view_fixture.h"

namespace contest {
namespace {

using ThroughReference = SideAndTopViews;

TEST_F(ThroughReference, ALineAndAnEdgeOnCircleThroughAStraightReference) {
    // The space line (0, 0, 0)-(4, 2, 0): (0, 0)-(4, 2) in the front view,
    // (0, 100)-(2, 100) in the side view, (100, 0)-(104, 0) in the top view.
    MS_cont_SetCurrent(first);
    const ElementHandle e = StoreCommitted(2, LineThrough(0, 0, 4, 2));
    const ElementHandle circle = StoreCommitted(3, {0, 0, 2, 0, kFullCircle});
    MS_cont_SetCurrent(side);
    const ElementHandle r = StoreCommitted(2, LineThrough(-3, 100, 3, 100));
    MS_cont_SetCurrent(top);
    EXPECT_EQ(Run({"!fk 1 6", "!loc " + Num(r) + " 1 100", "!loc " + Num(e) + " 2 1", "!loc " + Num(circle) + " 2 0",
                   "!cmd"}),
              1);
    const auto lines = In(top, {etype::line});
    ASSERT_EQ(lines.size(), 2u);
    const auto want = LineThrough(100, 0, 104, 0);
    ExpectReals({lines[0].reals[0], lines[0].reals[1], lines[0].reals[2]}, {want[0], want[1], want[2]}, "line");
    EXPECT_NEAR(std::fabs(lines[0].reals[4] - lines[0].reals[3]), 4, 1e-4f);
    // The front view's circle lies in the plane z = 0: seen edge-on from above, a line of its extent.
    EXPECT_NEAR(std::fabs(lines[1].reals[1]), 1, 1e-5f);
    EXPECT_NEAR(std::fabs(lines[1].reals[4] - lines[1].reals[3]), 4, 1e-3f);
    EXPECT_EQ(CurrentContainer().number, top.number);
}

TEST_F(ThroughReference, ATypedDepthCarriesPointsAndCirclesUnchangedInShape) {
    MS_cont_SetCurrent(first);
    const ElementHandle p = StoreCommitted(1, {1, 2});
    const ElementHandle circle = StoreCommitted(3, {0, 0, 2, 0, kFullCircle});
    // A view turned 60 degrees about x: the circle's image is an ellipse.
    const double a = std::numbers::pi / 3;
    const Frame tilted = {1, 0, 0, 0, static_cast<float>(std::cos(a)), static_cast<float>(-std::sin(a)),
                          0, static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a)), 0, 0, 0};
    const ElementHandle t = MakeView("VO", tilted, {0, -100, 1, 0, 1}, first);
    MS_cont_SetCurrent(top);
    EXPECT_EQ(Run({"!fk 1 6", "5", "!loc " + Num(p) + " 1 2", "!cmd"}), 1);
    const auto points = In(top, {etype::point});
    ASSERT_EQ(points.size(), 1u);
    ExpectReals(points[0].reals, {101, -5}, "the point (1, 2, 5) seen from above");

    MS_cont_SetCurrent(t);
    EXPECT_EQ(Run({"!fk 1 6", "!nd", "!loc " + Num(circle) + " 2 0", "!cmd"}), 1);
    EXPECT_EQ(In(t, {etype::conic}).size(), 1u) << "an elliptic arc";
}

TEST_F(ThroughReference, ViewsThatDoNotFitAndHiddenResults) {
    MS_cont_SetCurrent(top);
    const ElementHandle own = StoreCommitted(1, {101, 1});
    MS_cont_SetCurrent(first);
    const ElementHandle p = StoreCommitted(1, {1, 2});
    MS_cont_SetCurrent(top);
    const std::size_t from = Echoed().size();
    // An element of the current view itself does not fit; a result hidden at
    // the accept step is dropped.
    EXPECT_EQ(Run({"!fk 1 6", "!nd", "!loc " + Num(own) + " 101 1", "!loc " + Num(p) + " 1 2", "!nd", "!cmd"}),
              1);
    ExpectShownSince(from, {"do not fit"});
    EXPECT_EQ(In(top, {etype::point}).size(), 1u) << "only the view's own point";
    // A reference in a view looking the same way as the current one does not fit.
    const ElementHandle r = StoreCommitted(2, LineThrough(90, 5, 110, 5));
    const std::size_t again = Echoed().size();
    EXPECT_EQ(Run({"!fk 1 6", "!loc " + Num(r) + " 100 5", "!cmd"}), 1);
    ExpectShownSince(again, {"do not fit"});
}

}  // namespace
}  // namespace contest
