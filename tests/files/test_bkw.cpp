// Loading, choosing and calling the catalogue back ends through test modules.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/files/catmod_fixture.h"

namespace {

using Loader = CatModules;

// Every slot of back end n through the wrappers, as the number each answers.
int CallSlot(int s) {
    // The buffer has room for the two 28-character blocks, 56 bytes, that slot 16 is told about;
    // the other calls pass a count of 0 or 1, or none.
    char buf[64] = {};
    int bytes = 0;
    switch (s) {
    case 0: return DWF_bkw_Reset(0);
    case 1: return DWF_bkw_Connect(nullptr, "", "", 0);
    case 2: return DWF_bkw_Disconnect(7);
    case 3: return DWF_bkw_IsAvailable();
    case 4: return DWF_bkw_ErrorNumber();
    case 5: return DWF_bkw_ExportDrawings(7, "D", "F", buf, 0, &bytes, "/nonexistent/x");
    case 6: return DWF_bkw_ListDrawings(7, "D", "F", &bytes, buf);
    case 7: return DWF_bkw_ListDirectories(7, &bytes, buf);
    case 8: return DWF_bkw_ErrorDetail(7);
    case 9: return DWF_bkw_ListFolders(7, "D", &bytes, buf);
    case 10: return DWF_bkw_SetParameters(7, "", "", "", "", "", "");
    case 11: return DWF_bkw_ImportFile(7, "D", "F", "/nonexistent/x", 0);
    case 12: return DWF_bkw_MarkChanged(0);
    case 13: return DWF_bkw_SetOption(7, 0);
    case 14: return DWF_bkw_Slot14(0);
    case 15: return DWF_bkw_SetMode(0);
    case 16: return DWF_bkw_CopyEntry(7, "D", "F", 2, buf);
    case 17: return DWF_bkw_DeleteEntry(7, "D", "F", 1, buf);
    case 18: return DWF_bkw_GetInfo(7, buf);
    case 19: return DWF_bkw_Slot19(0, 0);
    case 20: return DWF_bkw_Slot20(0, 0);
    case 21:
    case 22:
    case 23: return DWF_bkw_Slot2123(s, 0, 0, 0, 0);
    // The shared wrappers take the slot number itself as first argument. Any number without a case
    // of its own ends up here, so callers keep s below kCatSlots.
    default: return DWF_bkw_Slot2434(s, 0, 0, 0, 0);
    }
}

TEST_F(Loader, EveryWrapperAnswersZeroWithNoBackEndChosen) {
    Use(1, "rec");
    // Putting a module in place does not load it; that waits for a select, so the wrappers find no
    // function and answer 0.
    for (int s = 0; s < kCatSlots; ++s) EXPECT_EQ(CallSlot(s), 0) << "slot " << s;
    EXPECT_EQ(Log(), "") << "nothing was loaded or called";
}

// Back end 1 takes words 19-22 into slots 20-23; back end 2 leaves those
// slots empty even from a module that fills the words; both take words
// 23-33 into slots 24-34, and slot 19 is never filled.
TEST_F(Loader, TheTwoBackEndsMapTheBlockTheirOwnWay) {
    Use(1, "rec");
    Use(2, "rec");
    ASSERT_EQ(DWF_bk_Select(1), 1);
    // The recording module answers 100 plus the number of the word called. Up to slot 18 the slot
    // and word numbers agree, so slot 14 gives 114; from slot 20 on the word is one lower, so slot
    // 20 gives 119 and slot 34 gives 133.
    EXPECT_EQ(CallSlot(14), 114);
    EXPECT_EQ(CallSlot(19), 0);
    for (int s = 20; s <= 23; ++s) EXPECT_EQ(CallSlot(s), 100 + s - 1) << "slot " << s;
    for (int s = 24; s <= 34; ++s) EXPECT_EQ(CallSlot(s), 100 + s - 1) << "slot " << s;
    ASSERT_EQ(DWF_bk_Select(2), 1);
    EXPECT_EQ(CallSlot(19), 0);
    // The module is the same one as for back end 1, so these zeros come from the back end's own
    // mapping.
    for (int s = 20; s <= 23; ++s) EXPECT_EQ(CallSlot(s), 0) << "slot " << s;
    for (int s = 24; s <= 34; ++s) EXPECT_EQ(CallSlot(s), 100 + s - 1) << "slot " << s;
    // The table is looked at directly, because an answer of 0 could also come from a function.
    EXPECT_EQ(DWF_bk_Slot(2, 19), nullptr);
}

TEST_F(Loader, SwitchingBackAndForthLoadsEachOnce) {
    Use(1, "rec");
    Use(2, "noentry");
    ASSERT_EQ(DWF_bk_Select(1), 1);
    // The recording module answers 1 here and an empty slot answers 0, which tells the two back
    // ends apart after each switch.
    EXPECT_EQ(DWF_bkw_IsAvailable(), 1);
    // A module without the entry point still counts as loaded: the select succeeds, with an empty
    // table and one message.
    ASSERT_EQ(DWF_bk_Select(2), 1);
    EXPECT_EQ(DWF_bk_Current(), 2);
    EXPECT_EQ(DWF_bkw_IsAvailable(), 0) << "the call follows the current back end";
    ASSERT_EQ(UI_oper_Messages().size(), 1u) << "the missing entry point is told once";
    ASSERT_EQ(DWF_bk_Select(1), 1);
    EXPECT_EQ(DWF_bkw_IsAvailable(), 1);
    ASSERT_EQ(DWF_bk_Select(2), 1);
    // Only the recording module can log its entry, so a single entry means that it was not loaded
    // again on the way back.
    EXPECT_EQ(Count(Log(), "entry"), 1) << Log();
    EXPECT_EQ(UI_oper_Messages().size(), 1u) << "no reload, no second notice";
}

// The block is shared by both loads: a module without the entry point,
// loaded after one that filled it, must not inherit its functions.
TEST_F(Loader, AModuleWithoutTheEntryPointHasAnEmptyTable) {
    Use(1, "rec");
    Use(2, "noentry");
    ASSERT_EQ(DWF_bk_Select(1), 1);
    ASSERT_EQ(DWF_bk_Select(2), 1);
    for (int s = 0; s < kCatSlots; ++s) EXPECT_EQ(DWF_bk_Slot(2, s), nullptr) << "slot " << s;
    ASSERT_FALSE(UI_oper_Messages().empty());
    EXPECT_NE(UI_oper_Messages().back().text.find(kCatEntryName), std::string::npos);
    EXPECT_EQ(DWF_bkw_Reset(0), 0);
}

TEST_F(Loader, AFailedLoadIsToldAndTriedAgainOnTheNextSelect) {
    Use(1, "rec");
    Use(2, "fail");
    // Back end 1 is selected first so that the failed switch has a current back end to leave in
    // place.
    ASSERT_EQ(DWF_bk_Select(1), 1);
    EXPECT_EQ(DWF_bk_Select(2), 0);
    EXPECT_EQ(DWF_bk_Current(), 1) << "the current back end stays";
    const std::string path = DWF_bk_ModulePath(2);
    EXPECT_EQ(path, dir_.file("kvcat2.so"));
    ASSERT_FALSE(UI_oper_Messages().empty());
    const std::string told = UI_oper_Messages().back().text;
    EXPECT_NE(told.find(path), std::string::npos) << told;
    EXPECT_NE(told.find("catmod_symbol_nobody_defines"), std::string::npos) << "the loader's error: " << told;
    // A failed load is reported as -2 here, where the select answers 0.
    EXPECT_EQ(DWF_bk_Load(2), -2);

    // A working module now replaces the broken one under the same number, and the next select
    // picks it up without a reset.
    Use(2, "rec");
    EXPECT_EQ(DWF_bk_Select(2), 1) << "a failed load leaves the back end unloaded";
    EXPECT_EQ(DWF_bk_Current(), 2);
}

TEST_F(Loader, OnlyBackEndsOneAndTwoExist) {
    Use(1, "rec");
    // These lie on both sides of the valid range, and none of them yields a module path.
    for (int n : {-1, 0, 3}) {
        EXPECT_EQ(DWF_bk_Select(n), 0) << n;
        EXPECT_EQ(DWF_bk_Load(n), -2) << n;
        EXPECT_EQ(DWF_bk_ModulePath(n), "") << n;
    }
    EXPECT_EQ(DWF_bk_Current(), 0);
    // The number is valid this time but the file is missing, so the failure is told with the path
    // that was tried.
    EXPECT_EQ(DWF_bk_Select(2), 0) << "no module file for back end 2";
    EXPECT_TRUE(UI_oper_Messages().back().text.find(DWF_bk_ModulePath(2)) != std::string::npos);
}

TEST_F(Loader, TheModuleDirectoryDefaultsToTheLibDirectoryBesideTheProgram) {
    // With the variable unset, the directory is worked out from where the program itself lies.
    env_.set("KVDRAFT_CATALOGUE_LIBS", nullptr);
    const std::string path = DWF_bk_ModulePath(1);
    EXPECT_EQ(path.front(), '/');
    EXPECT_NE(path.find("/lib/kvcat1.so"), std::string::npos) << path;
    // For a program in /x/bin the path is /x/lib/kvcat1.so; a form such as /x/bin/../lib would
    // fail this check.
    EXPECT_EQ(path.find("/bin/"), std::string::npos) << path;
}

}  // namespace
