// Command 10's top on queued events: the no-data reset at the option menu,
// command 11 keeping the command active, a menu choice that ends an option,
// and the fence deleted at the end.
#include <gtest/gtest.h>

#include "tests/commands/annotate/cmd10_fixture.h"

namespace {

using cmd10::Command10;

constexpr const char* kChooseOnly = "Nothing to choose: choose from the menu or another command";
constexpr const char* kFirstVertex = "Fence: indicate the first vertex";

TEST_F(Command10, NoDataAtTheMenuDropsTheSelectionAndTheEndList) {
    const ElementHandle line = Line(0, 0, 10, 0);
    MS_cont_CommitOrRollback(1);
    ASSERT_EQ(MS_sel_AddElement(line), 0);
    FENCESELECTION.entries[0] = {line, 1};
    FENCESELECTION.count = 1;
    // The second no data is not awaited after the first: only a menu choice
    // or a command selection ends that wait.
    EXPECT_EQ(Run({"!nd", "!nd", "!cmd 2"}), 1);
    EXPECT_FALSE(Selected(line));
    EXPECT_EQ(FENCESELECTION.count, 0);
    EXPECT_EQ(FENCE.endSelection, 0);
    EXPECT_EQ(Count(Echoed(), kChooseOnly), 1);
}

TEST_F(Command10, CommandElevenKeepsTheCommandActive) {
    // The fence option after command 11 shows that command 10 went on.
    EXPECT_EQ(Run({"!cmd 11", Key(1, 3), Key(6, 1), "!cmd 5"}), 1);
    EXPECT_EQ(Count(Echoed(), kFirstVertex), 1);
}

TEST_F(Command10, AMenuChoiceThatEndsAnOptionIsNotTheNextOption) {
    // The fence option ends on its End key (menu 6, item 1): that choice is
    // not taken as option 1 (the mirror); the menu waits again and the next
    // choice of option 3 opens the fence again; its end deletes the fence.
    EXPECT_EQ(Run({Key(1, 3), Key(6, 1), Key(1, 3), Key(6, 1), "!cmd 2"}), 1);
    const std::string echoed = Echoed();
    EXPECT_EQ(Count(echoed, kFirstVertex), 2);
    EXPECT_EQ(Count(echoed, "Mirror axis"), 0);
    EXPECT_EQ(FENCE.element.number, 0);
}

TEST_F(Command10, EndingTheCommandDeletesAFenceLeftBehind) {
    std::int16_t spec[8] = {-15, 3, 1, 0, 0, 0, 0, 0};
    std::vector<std::uint32_t> zeros(kFencePolygonReals, 0);
    std::uint16_t serial = 0;
    Status st = 9;
    MS_elem_StoreElementQuiet(spec, kFencePolygonReals, zeros.data(), serial, FENCE.element, st);
    ASSERT_EQ(st, 0);
    const ElementHandle fence = FENCE.element;
    EXPECT_EQ(Run({"!cmd 2"}), 1);
    EXPECT_EQ(FENCE.element.number, 0);
    Status err = 0;
    MS_elem_CheckHandle(fence, err);
    EXPECT_NE(err, 0) << "the fence element is gone";
}

TEST_F(Command10, EndedInputEndsTheCommandAndStaysEnded) {
    // Read as a command selection, ended input made the session run the
    // command again for ever.
    EXPECT_EQ(Run({"!nd"}), 1);
    EXPECT_EQ(INPEVT.cls, SES_EVENT_ENDED);
}

}  // namespace
