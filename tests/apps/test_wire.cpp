// The store's services set to the program's routines (apps/kvdraft/wire.cpp):
// what the store asks for reaches the display, the toolkit and the session.
#include "apps/kvdraft/wire.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "display/dlist.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/sel.h"
#include "store/view.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "tests/store/model_check.h"
#include "toolkit/loc.h"

namespace {

using StoreWired = StoreTest;

// Resetting the store's state forgets the toolkit's last locator pick.
TEST_F(StoreWired, ResetSomeStateForgetsThePreviousPick) {
    const float position[3] = {1, 2, 3}, data[3] = {4, 5, 6};
    UIT_loc_SetEvent(501, ElementHandle{1, 40}, position, data);
    MS_model_ResetSomeState();
    EXPECT_EQ(LOCEVT.state, LOC_NONE);
    EXPECT_EQ(LOCEVT.elementKey, 0);
    EXPECT_EQ(LOCEVT.windowId, 0);
    EXPECT_EQ(LOCEVT.position[1], 2.0f) << "the position is not the drawing's";
    std::int32_t window = 9;
    ElementHandle h;
    float p[3], d[3];
    EXPECT_EQ(UIT_loc_TakeEvent(window, h, p, d), -1);
    UIT_loc_Reset();
}

// With a display list in use, the active entry's model is shown for the
// moment: its container name (133) and placement scale (134); the work model
// is the work model again afterwards.
TEST_F(StoreWired, RefreshShowsTheActiveDisplayListModel) {
    const int other = addFreshModel(40, 2);
    ASSERT_NE(other, 0);
    ASSERT_EQ(MS_model_Select(other), 0);
    ElementHandle view;
    MS_cont_ViewOp(0, view);
    const std::uint32_t two = std::bit_cast<std::uint32_t>(2.0f);
    MS_elem_WriteData(view, 1, 4, &two);
    DSP_dlist_Init();
    DISPLIST.mode = 1;
    ASSERT_EQ(DSP_dlist_SetEntry(1, 40, static_cast<std::int16_t>(other), 1, 1, 1, 1, 1, "OTHER"), 0);
    MSGCAT.shownNumber = 0;
    MS_view_RefreshWorkModel();
    EXPECT_EQ(MSGCAT.shownNumber, 134);
    // The scale as the decimal text a person reads, ended by ')'.
    const auto shown = [] { return std::string(reinterpret_cast<const char*>(MSGCAT.parameters), 2); };
    EXPECT_EQ(shown(), "2)");
    EXPECT_EQ(MSGCAT.shownKind, 3);
    EXPECT_EQ(MS_model_GetWorkRow(), workRow);

    DISPLIST.mode = 0;  // no display list: the work model's own scale 1
    MS_view_RefreshWorkModel();
    EXPECT_EQ(shown(), "1)");
    EXPECT_EQ(MS_model_GetCurrentRow(), workRow);
    DSP_dlist_Init();
}

// Showing a composite's members (op 6) sets their visible flags: the display
// does it for the store.
TEST_F(StoreWired, ShowingACompositeMakesItsMembersVisible) {
    DSP_dlist_Init();
    DISPLIST.mode = 0;
    std::vector<ElementHandle> members;
    for (int i = 0; i < 10; ++i) members.push_back(storeOf(etype::line, 5));
    const ElementHandle comp = annotate(3013, members);
    MS_memb_ApplyToComposite(comp, 11);
    for (const ElementHandle& m : members) EXPECT_EQ(MS_dir_ReadByte(dirent::firstByte(m.number) + 1) & 0x80, 0);
    MS_memb_ApplyToComposite(comp, 6);
    for (const ElementHandle& m : members) EXPECT_NE(MS_dir_ReadByte(dirent::firstByte(m.number) + 1) & 0x80, 0);
}

}  // namespace
