// Command 3 as the line command reaches it: its state words at each start,
// the switch to the display of the working polylines and back, and the ways
// out (option 7 back to the line command, a command selection ending both).
#include "commands/construct/f3.h"

#include "tests/commands/construct/cmd_fixture.h"
#include "tests/store/geom_elements.h"

using namespace contest;

namespace {

class PolylineCommand : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        CON_f3_Reset();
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
    auto& s = CONPOLYLINE;
    s.menu = 5;
    s.mode = 9;
    s.savedSteps[0] = 0;
    s.savedSteps[1] = 2.5f;
    EXPECT_EQ(Run({"!cmd"}), 1);
    EXPECT_EQ(s.menu, 1);
    EXPECT_EQ(s.mode, 1);
    EXPECT_EQ(s.modeReset, 1);
    EXPECT_EQ(s.option, 1);
    EXPECT_FLOAT_EQ(s.savedSteps[0], CONOPTIONS.gridSpacing) << "a step of 0 takes the default";
    EXPECT_FLOAT_EQ(s.savedSteps[1], 2.5f);
    EXPECT_FLOAT_EQ(s.steps[0], s.savedSteps[0]);
    EXPECT_EQ(s.gridActive, 0) << "no grid element";
    EXPECT_EQ(s.gridMode, 2);
    // The mode chosen on menu 3 stays for the next run.
    EXPECT_EQ(Run({"!fk 3 2", "!cmd"}), 1);
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(Run({"!cmd"}), 1);
    EXPECT_EQ(s.mode, 2);
}

TEST_F(PolylineCommand, OptionSevenGoesBackAndTheNextStartIsAtRowOne) {
    auto& s = CONPOLYLINE;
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
    auto& s = CONPOLYLINE;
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
    MS_cont_CommitOrRollback(1);
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, ElementHandle{}, drawn);
    ASSERT_FALSE(primitivesOf(line).empty());
    CONPOLYLINE.menu = 1;
    CON_f3_ToggleChainView();
    EXPECT_EQ(CONPOLYLINE.menu, 2);
    EXPECT_FALSE(primitivesOf(poly).empty());
    EXPECT_TRUE(primitivesOf(line).empty());
    CON_f3_ToggleChainView();
    EXPECT_EQ(CONPOLYLINE.menu, 1);
    EXPECT_FALSE(primitivesOf(poly).empty());
    EXPECT_FALSE(primitivesOf(line).empty());
}

}  // namespace
