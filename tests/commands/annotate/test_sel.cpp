// Key group 8's display operations: only one composite group left on the
// screen, and the whole container drawn again.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "commands/annotate/sel.h"
#include "commands/edit/comp.h"
#include "display/draw.h"
#include "display/win.h"
#include "store/cont.h"
#include "store/elem.h"
#include "tests/display/fixture.h"

namespace {

// Starts the display for each test and tells from an element's segment whether it is on the
// screen.
class SelGroupTest : public DisplayTest {
protected:
    // COMPSTATE is global and the test below sets its attribute to 2, so it goes back to 0 before
    // each test.
    void SetUp() override {
        DisplayTest::SetUp();
        std::int16_t st = 0;
        DSP_win_StartGraphics(st);
        COMPSTATE.attribute = 0;
    }
    // The reals are stored as their 32-bit patterns, and the group goes both into the fourth entry
    // of the spec and into attribute 3.
    ElementHandle store(std::int16_t type, std::int16_t subtype, std::int16_t group, std::vector<float> reals) {
        std::vector<std::uint32_t> d;
        for (float f : reals) d.push_back(std::bit_cast<std::uint32_t>(f));
        std::int16_t spec[8] = {type, subtype, 1, group, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(d.size()), d.data(), serial, h, st);
        EXPECT_EQ(st, 0);
        setAttr(h, 3, group);
        return h;
    }
    bool drawn(const ElementHandle& h) { return Headless().FindSegment(elementKey(h)) != nullptr; }
};

TEST_F(SelGroupTest, OnlyTheGroupsPlacedElementsStayOnTheScreen) {
    const ElementHandle mine = store(2002, 4, 3, {1, 1, 1, 0, 2, 0});
    const ElementHandle other = store(2002, 4, 2, {5, 5, 1, 0, 2, 0});
    const ElementHandle circle = store(2002, 5, 3, {0, 0, 2, 0, 6.28f});
    // The line shares group 3 with mine and circle, so only its type, 2 instead of 2002, can keep
    // it off the screen later.
    const ElementHandle line = store(2, 0, 3, {0, 1, 0, 0, 10});
    MS_cont_CommitOrRollback(1);
    std::int16_t d = 0;
    DSP_draw_Element(1, 0, ElementHandle{}, d);
    ASSERT_TRUE(drawn(mine) && drawn(other) && drawn(line));

    ANN_sel_HighlightGroup(3);
    EXPECT_TRUE(drawn(mine));
    EXPECT_TRUE(drawn(circle));
    EXPECT_FALSE(drawn(other)) << "another group";
    EXPECT_FALSE(drawn(line)) << "not a placed element";

    // op 1 takes the group of the composite elements command's attribute
    // menu; op 2 draws everything again.
    COMPSTATE.attribute = 2;
    // The call for group 3 took other off the screen, so showing group 2 has to draw it again as
    // well as remove mine.
    ANN_sel_ShowOrRefresh(1);
    EXPECT_TRUE(drawn(other));
    EXPECT_FALSE(drawn(mine));
    ANN_sel_ShowOrRefresh(2);
    EXPECT_TRUE(drawn(mine) && drawn(other) && drawn(line) && drawn(circle));
}

}  // namespace
