// Command 22 on queued events: new view elements from an angle or from a
// line and a side point, their scales held within limits, stepping to the
// next one with the visible flag moving along, and deletions.
#include <string>

#include "commands/construct/viewel.h"
#include "tests/commands/construct/view_fixture.h"

namespace contest {
namespace {

class ViewElements : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        CON_viewel_Reset();
        MS_cont_SetCurrent(first);
        MS_cont_GetViewElement(first, byDefault);
        Snapshot();
    }
    static std::int16_t Run(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        CON_cmd_F22ViewElements(status);
        return status;
    }
    // The view elements made since the last snapshot.
    void Snapshot() {
        known.clear();
        for (const auto& s : Elements({etype::view})) known.push_back(s.number);
    }
    std::vector<Stored> Added() {
        std::vector<Stored> out;
        for (const auto& s : Elements({etype::view}))
            if (std::find(known.begin(), known.end(), s.number) == known.end()) out.push_back(s);
        return out;
    }
    std::vector<std::uint16_t> known;
    static ElementHandle CurrentView() {
        ElementHandle v{g_row, 0};
        MS_cont_ViewOp(1, v);
        return v;
    }
    ElementHandle byDefault;
};

TEST_F(ViewElements, ScalesAreHeldWithinTheirLimits) {
    struct Case {
        std::vector<std::string> scale;
        float want;
    } cases[] = {{{"0"}, 0.001f}, {{"5000"}, 1000.0f}, {{"nan", "2.5"}, 2.5f}, {{"!nd"}, 1.0f}};
    for (const auto& c : cases) {
        std::vector<std::string> events = {"!fk 1 1", "!nd", "10,20"};
        events.insert(events.end(), c.scale.begin(), c.scale.end());
        events.push_back("!cmd");
        EXPECT_EQ(Run(events), 1);
        const auto added = Added();
        ASSERT_EQ(added.size(), 1u) << c.want;
        ExpectReals(added[0].reals, {10, 20, 1, 0, c.want}, "scale " + std::to_string(c.want), 1e-6f);
        EXPECT_EQ(CurrentView().number, added[0].number) << "the new one is current";
        Status st = 0;
        MS_elem_DeleteElement({g_row, added[0].number}, st);
        ElementHandle def = byDefault;
        MS_cont_ViewOp(3, def);
    }
}

TEST_F(ViewElements, TypedAngleAndOriginInTheViewsFrame) {
    // The view sits at (100, 0) turned a quarter, scale 2: typed (1, 0) is
    // sheet (100, 2); a typed angle of 90 degrees adds to the view's turn.
    const ElementHandle v = MakeView("VB", kTop, {100, 0, 0, 1, 2}, first);
    MS_cont_GetViewElement(v, byDefault);
    Snapshot();
    EXPECT_EQ(Run({"!fk 1 1", "90", "1", "!nd", "3", "!cmd"}), 1);
    const auto added = Added();
    ASSERT_EQ(added.size(), 1u);
    ExpectReals(added[0].reals, {100, 2, -1, 0, 3}, "typed");
}

TEST_F(ViewElements, DirectionAlongALineOrientedByTheSidePoint) {
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 10, 0));
    struct Case {
        std::string side;
        float cos;
    } cases[] = {{"!pick 8 -3", 1.0f}, {"!pick 2 -3", -1.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(Run({"!fk 1 1", "!loc " + Num(line) + " 5 0", c.side, "!pick 5 0", "!nd", "!cmd"}), 1);
        const auto added = Added();
        ASSERT_EQ(added.size(), 1u);
        ExpectReals(added[0].reals, {5, 0, c.cos, 0, 1}, c.side);
        Status st = 0;
        MS_elem_DeleteElement({g_row, added[0].number}, st);
        ElementHandle def = byDefault;
        MS_cont_ViewOp(3, def);
    }
}

TEST_F(ViewElements, StepDeleteAndTheDefaultOne) {
    // A single view element: stepping shows 10 and 11, deleting it 13.
    const std::size_t from = Echoed().size();
    EXPECT_EQ(Run({"!fk 1 3", "!fk 1 6", "!cmd"}), 1);
    ExpectShownSince(from, {"The default view element", "no other view element", "cannot be deleted"});
    EXPECT_TRUE(Live(byDefault));

    // A second one: stepping moves the visible flag from the default to it.
    const ElementHandle other = StoreCommitted(etype::view, {40, 0, 1, 0, 2});
    ASSERT_EQ(CurrentView().number, byDefault.number);
    const std::size_t stepped = Echoed().size();
    EXPECT_EQ(Run({"!fk 1 3", "!cmd"}), 1);
    ExpectShownSince(stepped, {"The next view element"});
    EXPECT_EQ(Echoed().find("The default view element", stepped), std::string::npos);
    EXPECT_EQ(CurrentView().number, other.number);
    EXPECT_EQ(Visible(byDefault), 0);
    EXPECT_NE(Visible(other), 0);
    // Deleting the current one asks first; the default one is current after.
    EXPECT_EQ(Run({"!fk 1 6", "!pick 0 0", "!nd", "!cmd"}), 1);
    EXPECT_FALSE(Live(other));
    EXPECT_EQ(CurrentView().number, byDefault.number);
}

TEST_F(ViewElements, SelectingByPointingMakesTheViewCurrent) {
    const ElementHandle b = MakeView("VB", kTop, {50, 0, 1, 0, 4}, first);
    const ElementHandle inB = StoreCommitted(1, {51, 1});
    ElementHandle viewOfB;
    MS_cont_GetViewElement(b, viewOfB);
    MS_cont_SetCurrent(first);
    const std::size_t from = Echoed().size();
    EXPECT_EQ(Run({"!fk 1 2", "!loc " + Num(inB) + " 51 1", "!cmd"}), 1);
    EXPECT_EQ(CurrentContainer().number, b.number);
    EXPECT_EQ(CurrentView().number, viewOfB.number);
    ExpectShownSince(from, {"Container VB"});
}

}  // namespace
}  // namespace contest
