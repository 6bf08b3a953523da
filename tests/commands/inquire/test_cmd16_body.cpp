// Option 3 of command 16 on queued events: a rectangle 2 x 1 revolved a
// full turn about its long side from a picked point (the density 0.1 left
// as it is), its result table and principal-axes view, a table discarded
// while the drawing is hidden, a section without area, and a prism between
// the faces of a side view.
#include <cmath>
#include <numbers>

#include "commands/inquire/area.h"
#include "commands/inquire/bnd.h"
#include "commands/inquire/cmd16.h"
#include "commands/inquire/show.h"
#include "commands/inquire/sol.h"
#include "store/cont.h"
#include "store/note.h"
#include "store/view.h"
#include "tests/commands/construct/cmd_fixture.h"

using namespace contest;

namespace {

constexpr double kPi = std::numbers::pi;

class BodyOption : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        INQ_show_Reset();
        INQ_area_Reset();
        INQ_sol_Reset();
        MS_note_Reset();
        RESULTTABLE = ResultTable{};
        BODYTABLE = BodyTable{};
        sides[0] = StoreCommitted(2, LineThrough(0, 0, 2, 0));
        sides[1] = StoreCommitted(2, LineThrough(2, 0, 2, 1));
        sides[2] = StoreCommitted(2, LineThrough(2, 1, 0, 1));
        sides[3] = StoreCommitted(2, LineThrough(0, 1, 0, 0));
        axis = StoreCommitted(2, LineThrough(-5, 0, 10, 0));
        corner = StoreCommitted(1, {0, 0});
    }
    void TearDown() override {
        MS_note_Reset();
        CommandTest::TearDown();
    }
    // Command 16 from option 3 over the events, then a command selection.
    std::string Run(std::vector<std::string> events) {
        events.insert(events.begin(), "!fk 4 3");
        events.push_back("!cmd");
        Queue(events);
        const std::size_t from = Echoed().size();
        std::int16_t status = 0;
        INQ_fn16_Command(status, 0);
        EXPECT_EQ(status, 1);
        return Echoed().substr(from);
    }
    std::string Loc(const ElementHandle& h, float x, float y) {
        return "!loc " + Num(h) + " " + std::to_string(x) + " " + std::to_string(y);
    }
    // The revolution up to the result prompt: kind 1, density left at 0.1,
    // the corner point, the axis, a full turn, the four sides, added.
    std::vector<std::string> Revolved() {
        return {"!fk 1 2", "!nd", Loc(corner, 0, 0), Loc(axis, 1, 0), "!fk 4 2", Loc(sides[0], 1, 0),
                Loc(sides[1], 2, 0.5f), Loc(sides[2], 1, 1), Loc(sides[3], 0, 0.5f), "!fk 3 2", "!nd"};
    }
    static int Notes() { return static_cast<int>(AllOf({1000}).size()); }
    ElementHandle sides[4], axis, corner;
};

TEST_F(BodyOption, FullTurnAboutTheLongSideIsTabledWithItsAxesView) {
    // A cylinder of radius 1 and length 2: V 2 pi, mass 0.1 V, centroid
    // (1, 0, 0) on the axis, moment about the axis m r^2 / 2.
    auto events = Revolved();
    for (const char* e : {"!pick 20 20", "!pick 20 20", "!fk 3 5"}) events.emplace_back(e);
    const std::string shown = Run(events);
    EXPECT_NE(shown.find("Density 0.1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("V 6.28"), std::string::npos) << shown;
    EXPECT_NEAR(BODYTABLE.values[12], 2 * kPi, 1e-4);
    EXPECT_NEAR(BODYTABLE.values[1], 0.2 * kPi, 1e-5);
    EXPECT_NEAR(BODYTABLE.values[11], 0.1, 1e-6);
    EXPECT_FLOAT_EQ(BODYTABLE.values[0], 1);
    EXPECT_NEAR(BODY.centroid[0], 1, 1e-5);
    EXPECT_NEAR(BODY.centroid[1], 0, 1e-5);
    EXPECT_NEAR(BODY.centroid[2], 0, 1e-5);
    bool axial = false;
    for (int i = 14; i < 17; ++i) axial |= std::fabs(BODYTABLE.values[i] - 0.2 * kPi / 2) < 1e-4;
    EXPECT_TRUE(axial) << "m r^2 / 2 among the principal moments";
    // The 17 notes stay, the boundary copies are gone, and the view E1 is there.
    EXPECT_EQ(Notes(), 17);
    EXPECT_EQ(AllOf({2}).size(), 5u);
    char name[2] = {'E', '1'};
    ElementHandle view;
    Status st = 1;
    MS_cont_FindByName(1, name, view, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(INQ_res_BodyTableText(12).substr(0, 8), "Vol.  = ");
}

TEST_F(BodyOption, ATableDiscardedWhileHiddenLowersTheBodyCounter) {
    // Three columns, the drawing hidden, then key 5: the table goes and the
    // body no longer counts.
    auto events = Revolved();
    for (const char* e : {"!pick 20 20", "!pick 20 20", "!nd", "!nd", "!fk 3 5"}) events.emplace_back(e);
    Run(events);
    EXPECT_EQ(Notes(), 0);
    EXPECT_EQ(BODY.counter, 0);
    EXPECT_EQ(AllOf({2}).size(), 5u);
}

TEST_F(BodyOption, ASectionWithoutAreaIsRefused) {
    // The axis line itself as a there-and-back strip of no width: closing
    // the two copies of one line leaves no area, message and no body.
    const std::string shown = Run({"!fk 1 2", "!nd", Loc(corner, 0, 0), Loc(axis, 1, 0), "!fk 4 2",
                                   Loc(sides[0], 1, 0), "!fk 3 2", "!nd", "!fk 3 5"});
    EXPECT_NE(shown.find("No body"), std::string::npos) << shown;
    EXPECT_EQ(BODY.counter, 0);
    EXPECT_EQ(Notes(), 0);
    EXPECT_EQ(AllOf({2}).size(), 5u);
}

TEST_F(BodyOption, PrismBetweenFacesOfASideViewSwapsANearerSecondFace) {
    // A side view looking along -x: its x is the depth z, its y the
    // section's y. Faces at depth 3, then 0 (nearer: the two are swapped):
    // the 2 x 1 rectangle between them, V 2 * 3, centroid half way deep.
    std::int16_t isSub = 0;
    ElementHandle root;
    MS_cont_GetCurrent(isSub, root);
    const float frame[12] = {0, 0, 1, 0, 1, 0, -1, 0, 0, 0, 0, 0};
    const float placement[5] = {0, 0, 1, 0, 1};
    ElementHandle side;
    Status err = 1;
    MS_view_StoreViewRecords(root, "S1", frame, placement, side, err);
    ASSERT_EQ(err, 0);
    MS_cont_CommitOrRollback(1);
    const ElementHandle far = StoreCommitted(2, LineThrough(3, -5, 3, 5));
    const ElementHandle near = StoreCommitted(2, LineThrough(0, -5, 0, 5));
    MS_cont_SetCurrent(root);
    const std::string shown = Run({"!nd", Loc(corner, 0, 0), Loc(far, 3, 0), Loc(near, 0, 0), Loc(sides[0], 1, 0), Loc(sides[1], 2, 0.5f),
         Loc(sides[2], 1, 1), Loc(sides[3], 0, 0.5f), "!fk 3 2", "!nd", "!pick 20 20", "!pick 20 20", "!fk 3 5"});
    EXPECT_FLOAT_EQ(BODY.faces[1], 0) << shown;
    EXPECT_FLOAT_EQ(BODY.faces[3], 3) << shown;
    EXPECT_NEAR(BODYTABLE.values[12], 6, 1e-5);
    EXPECT_NEAR(BODYTABLE.values[1], 0.6, 1e-6);
    EXPECT_NEAR(BODY.centroid[0], 1, 1e-5);
    EXPECT_NEAR(BODY.centroid[1], 0.5, 1e-5);
    EXPECT_NEAR(std::fabs(BODY.centroid[2]), 1.5, 1e-5);
}

// The end view looking along -x (its x the depth, its y the section's y),
// and a line of it through the axis: half turns and sectors are measured
// against it.
class EndView : public BodyOption {
protected:
    void SetUp() override {
        BodyOption::SetUp();
        std::int16_t isSub = 0;
        MS_cont_GetCurrent(isSub, root);
        const float frame[12] = {0, 0, 1, 0, 1, 0, -1, 0, 0, 0, 0, 0};
        const float placement[5] = {0, 0, 1, 0, 1};
        ElementHandle view;
        Status err = 1;
        MS_view_StoreViewRecords(root, "E1", frame, placement, view, err);
        ASSERT_EQ(err, 0);
        MS_cont_CommitOrRollback(1);
        divider = StoreCommitted(2, LineThrough(-5, 0, 5, 0));   // y = 0 of the end view
        upright = StoreCommitted(2, LineThrough(0, -5, 0, 5));   // x = 0 of the end view
        MS_cont_SetCurrent(root);
    }
    std::vector<std::string> Sides() {
        return {Loc(sides[0], 1, 0), Loc(sides[1], 2, 0.5f), Loc(sides[2], 1, 1), Loc(sides[3], 0, 0.5f), "!fk 3 2",
                "!nd", "!pick 20 20", "!pick 20 20", "!fk 3 5"};
    }
    ElementHandle root, divider, upright;
};

TEST_F(EndView, AHalfTurnOnThePickedSideOfTheDividingLine) {
    // Radius 1, length 2: half the cylinder, V = pi, its centroid on the axis
    // line's middle, 4 r / (3 pi) from the axis; the other side of the
    // dividing line gives the other half, its centroid mirrored.
    double off[2][2] = {};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        std::vector<std::string> events = {"!fk 1 2", "!nd", Loc(corner, 0, 0), Loc(axis, 1, 0), "!fk 4 1",
                                           Loc(divider, 1, 0), side == 0 ? "!pick 0 3" : "!pick 0 -3"};
        const auto rest = Sides();
        events.insert(events.end(), rest.begin(), rest.end());
        const std::string shown = Run(events);
        EXPECT_NEAR(BODYTABLE.values[12], kPi, 1e-4) << shown;
        EXPECT_NEAR(BODYTABLE.values[1], 0.1 * kPi, 1e-5);
        EXPECT_NEAR(BODY.sweep, kPi, 1e-6);
        EXPECT_NEAR(BODY.centroid[0], 1, 1e-4);
        EXPECT_NEAR(std::hypot(BODY.centroid[1], BODY.centroid[2]), 4 / (3 * kPi), 1e-3);
        off[side][0] = BODY.centroid[1];
        off[side][1] = BODY.centroid[2];
    }
    EXPECT_NEAR(off[1][0], -off[0][0], 1e-4);
    EXPECT_NEAR(off[1][1], -off[0][1], 1e-4);
}

TEST_F(EndView, ASectorBetweenTwoLinesOfTheEndView) {
    // Between the end view's y = 0 and x = 0 lines, on the side of (2, 2): a
    // quarter turn, V = pi / 2 (the sweep times the section's first moment
    // 1), the centroid 4 sqrt(2) r / (3 pi) from the axis.
    std::vector<std::string> events = {"!fk 1 2", "!nd", Loc(corner, 0, 0), Loc(axis, 1, 0), Loc(divider, 1, 0),
                                       "!pick 2 2", Loc(upright, 0, 1), "!pick 2 2", "!pick 2 2"};
    const auto rest = Sides();
    events.insert(events.end(), rest.begin(), rest.end());
    const std::string shown = Run(events);
    EXPECT_NEAR(BODY.sweep, kPi / 2, 1e-5) << shown;
    EXPECT_NEAR(BODYTABLE.values[12], kPi / 2, 1e-4);
    EXPECT_NEAR(BODYTABLE.values[1], 0.05 * kPi, 1e-5);
    EXPECT_NEAR(BODY.centroid[0], 1, 1e-4);
    EXPECT_NEAR(std::hypot(BODY.centroid[1], BODY.centroid[2]), 4 * std::sqrt(2.0) / (3 * kPi), 1e-3);
}

}  // namespace
