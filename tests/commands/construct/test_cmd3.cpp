// Command 3 as the line command reaches it: its state words at each start,
// the switch to the display of the working polylines and back, the ways out
// (option 7 back to the line command, a command selection ending both), and
// a polyline drawn in a whole session.
#include "commands/construct/cmd3.h"
#include "commands/construct/poly.h"
#include "defaults/record.h"
#include "store/attr.h"

#include "tests/commands/construct/cmd_fixture.h"
#include "tests/store/geom_elements.h"

using namespace contest;

namespace {

class PolylineCommand : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        CON_poly_Reset();
    }
    // Runs the line command with option 7 (command 3) current.
    std::int16_t Run(const std::vector<std::string>& events) {
        CONOPTIONS.words[3] = 7;
        Queue(events);
        std::int16_t status = 0;
        CON_cmd_F2LineConstruct(status);
        return status;
    }
};

TEST_F(PolylineCommand, StartNormalisesItsWords) {
    auto& s = CONPOLY;
    s.menu = 5;
    s.mode = 9;
    s.savedSteps[0] = 0;
    s.savedSteps[1] = 2.5f;
    // The default step is the settings' grid step, not the point command's.
    const float spacing = DEFAULTS.grid_spacing;
    DEFAULTS.grid_spacing = 0.25f;
    CONOPTIONS.gridSpacing = 0.5f;
    EXPECT_EQ(Run({"!cmd"}), 1);
    DEFAULTS.grid_spacing = spacing;
    EXPECT_EQ(s.menu, 1);
    EXPECT_EQ(s.mode, 1);
    EXPECT_EQ(s.modeReset, 1);
    EXPECT_EQ(s.option, 1);
    EXPECT_FLOAT_EQ(s.savedSteps[0], 0.25f) << "a step of 0 takes the default";
    EXPECT_FLOAT_EQ(s.savedSteps[1], 2.5f);
    EXPECT_FLOAT_EQ(s.steps[0], s.savedSteps[0]);
    EXPECT_EQ(s.gridActive, 0) << "no grid element";
    EXPECT_EQ(s.gridMode, 2);
    EXPECT_EQ(s.grid.number, 0);
    // The mode chosen on menu 3 stays for the next run.
    EXPECT_EQ(Run({"!fk 3 2", "!cmd"}), 1);
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(Run({"!cmd"}), 1);
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(s.modeReset, 1) << "the flag stays once set";
}

TEST_F(PolylineCommand, AShownGridMakesTheGridActive) {
    for (std::int16_t shown : {1, 0}) {
        SCOPED_TRACE(shown);
        GridHeader header;
        header.words[0] = shown;
        header.words[3] = header.words[4] = 1;
        float origin[2] = {0, 0}, xs[kGridMaxSpacings] = {2}, ys[kGridMaxSpacings] = {2};
        ElementHandle g;
        Status err = 0;
        MS_grid_Access(2, g, header, origin, xs, ys, err);
        ASSERT_EQ(err, 0);
        MS_cont_CommitOrRollback(1);
        EXPECT_EQ(Run({"!cmd"}), 1);
        EXPECT_EQ(CONPOLY.grid, g);
        EXPECT_EQ(CONPOLY.gridActive, shown);
        EXPECT_EQ(CONPOLY.gridMode, shown ? 1 : 2);
    }
}

TEST_F(PolylineCommand, OptionSevenGoesBackAndTheNextStartIsAtRowOne) {
    auto& s = CONPOLY;
    // Option 4, then option 7: back in the line command, whose option 1
    // builds a line through a typed y; its option 7 enters command 3 again.
    EXPECT_EQ(Run({"!fk 1 4", "!fk 1 7", "5", "!fk 1 7", "!cmd"}), 1);
    EXPECT_TRUE(Shown("Back to line construction"));
    EXPECT_EQ(s.option, 1) << "row 1, not the 4 of the last run";
    const auto lines = Elements({2});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].reals[2], 5);
}

TEST_F(PolylineCommand, RowSixSwitchesTheDisplayAndACommandSwitchesItBack) {
    auto& s = CONPOLY;
    EXPECT_EQ(Run({"!fk 1 6", "!cmd"}), 1);
    EXPECT_EQ(s.menu, 1) << "the full display is back before the line command ends";
    EXPECT_EQ(s.option, 1) << "the toggle keeps the option";
    EXPECT_EQ(Run({"!fk 1 6", "!fk 2 6", "!fk 2 7", "!cmd"}), 1);
    EXPECT_EQ(s.menu, 1);
    EXPECT_TRUE(Shown("Back to line construction"));
}

TEST_F(PolylineCommand, TheToggleShowsOnlyTheWorkingPolylines) {
    const ElementHandle poly = storeReals(21, 0, polylinePayload({0, 0, 4, 0, 4, 3}));
    const ElementHandle line = storeReals(2, 0, lineXY(0, 1, 5, 1));
    // The polyline being drawn is marked: it is shown too.
    const ElementHandle marked = storeReals(21, 0, polylinePayload({0, 5, 2, 5}));
    MS_cont_CommitOrRollback(1);
    MS_elem_SetMarkFlag(4, marked);
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, ElementHandle{}, drawn);
    ASSERT_FALSE(primitivesOf(line).empty());
    CONPOLY.menu = 1;
    CON_poly_ToggleDisplay();
    EXPECT_EQ(CONPOLY.menu, 2);
    EXPECT_FALSE(primitivesOf(poly).empty());
    EXPECT_FALSE(primitivesOf(marked).empty());
    EXPECT_TRUE(primitivesOf(line).empty());
    CON_poly_ToggleDisplay();
    EXPECT_EQ(CONPOLY.menu, 1);
    EXPECT_FALSE(primitivesOf(poly).empty());
    EXPECT_FALSE(primitivesOf(line).empty());
}

// A whole session: command 3 from the line command, steps of 1, a polyline
// through three indicated positions, its last point moved by a typed offset
// of whole steps, and option 7 back to the line command.
TEST_F(PolylineCommand, ASessionDrawsAPolylineAndLeaves) {
    EXPECT_EQ(Run({"1,1", "!pick 0.2 0.1", "!pick 3.9 0", "!pick 4 3.2", "0,1", "!fk 1 7", "!cmd"}), 1);
    EXPECT_TRUE(Shown("Steps of the grid"));
    EXPECT_TRUE(Shown("Next point"));
    EXPECT_TRUE(Shown("Back to line construction"));
    const auto polys = Elements({21});
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].reals, (std::vector<float>{3, 0, 0, 4, 0, 4, 4}));
    std::int16_t rec[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(ElementHandle{static_cast<std::uint16_t>(mainRow), polys[0].number}, rec, len);
    EXPECT_EQ(rec[2], 1) << "one of the command's working polylines";
    EXPECT_EQ(len, 7);
    EXPECT_TRUE(Elements({1}).empty()) << "the start marker is gone";
    EXPECT_EQ(CONPOLY.option, 0);
    EXPECT_EQ(CONPOLY.mode, 0) << "option 7 clears the mode";
    EXPECT_FLOAT_EQ(CONPOLY.savedSteps[0], 1);
    // The next start takes snap mode again and keeps the steps.
    EXPECT_EQ(Run({"!cmd"}), 1);
    EXPECT_EQ(CONPOLY.mode, 1);
    EXPECT_FLOAT_EQ(CONPOLY.steps[1], 1);
}

}  // namespace
