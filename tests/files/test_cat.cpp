// The catalogue selection list and the identifier prompt: rows read from a
// directory file or handed over, pages, pattern subsets, marks, and the
// prompt's answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "files/cat.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "session/input.h"
#include "session/msg.h"
#include "tests/files/operator_fixture.h"
#include "toolkit/obj.h"
#include "toolkit/style.h"

namespace {

// Each test drives the process-wide list state behind the DWF_cat calls, readable as CATLIST.
// Tests fill it by handing over a memory table through Adopt or by storing drawings that a list
// mode then reads, change it by mode through DWF_cat_SelectDrawing, and check it through the row,
// count and page calls. Because that state outlives a test, the fixture resets it on both sides of
// the test body.
class Catalogue : public ListedInputTest {
protected:
    // Both row settings are unset before the list is reset, so a value from the surrounding
    // environment cannot change the capacity a test sees.
    void SetUp() override {
        ListedInputTest::SetUp();
        env_.set(kCatalogueRowsSettings[0], nullptr);
        env_.set(kCatalogueRowsSettings[1], nullptr);
        DWF_cat_ResetList();
    }
    // The list is reset while the base fixture's set-up is still in place, so the base tear-down
    // comes last.
    void TearDown() override {
        DWF_cat_ResetList();
        ListedInputTest::TearDown();
    }
    static void Pick(int group, int row) { PickRow(group, row); }
    // Hands n rows "ROW<i>" (plot-frame mark on every third) to the list as its full table.
    static void Adopt(int n) {
        // The order matters: allocate, fill all n rows, hand the table over, then show it with
        // kAdopted. A failed ASSERT leaves this helper but not the calling test, which would go on
        // with whatever list there is.
        std::int16_t table = -1;
        ASSERT_EQ(DWF_dir_Alloc(table, n), 0);
        for (int i = 0; i < n; ++i) {
            std::uint8_t e[kDrawingEntryBytes];
            entryOf(e, "demo", "parts", ("ROW" + std::to_string(i)).c_str());
            dwent::setWord(e, kEntryFrameMarkOffset, i % 3 == 0 ? 1 : 0);
            ASSERT_EQ(DWF_dir_PutEntry(table, i, e), 0);
        }
        DWF_cat_AdoptTable(table, n);
        ASSERT_EQ(DWF_cat_SelectDrawing(catmode::kAdopted, nullptr, nullptr), 0);
    }
    // Cuts the blank padding of the 20-byte identifier: "ROW0" and 16 blanks has its last
    // non-blank at 3, so 4 characters stay. An all-blank field gives npos, and npos + 1 wraps to
    // 0, so the result is empty.
    static std::string idOf(const std::uint8_t* e) {
        std::string s(reinterpret_cast<const char*>(e + kEntryIdentifierOffset), 20);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    static std::int16_t page() {
        std::int16_t p = 0;
        DWF_cat_SelectDrawing(catmode::kPageShown, &p, nullptr);
        return p;
    }
    // The page goes in through a pointer to the by-value parameter, so anything written back to it
    // is lost; page() is the way to learn where the list ended up.
    static std::int16_t toPage(std::int16_t p) { return DWF_cat_SelectDrawing(catmode::kToPage, &p, nullptr); }
};

TEST_F(Catalogue, AFrameMarkShowsAsPAndComesBackInDirectoryFileForm) {
    Adopt(3);
    std::uint8_t e[kDrawingEntryBytes];
    // The return value is the row's mark and the entry comes back through e; -1 stands for a row
    // outside the table, here 3 (one past the last) and -1.
    ASSERT_EQ(DWF_cat_GetRow(0, e), kMarkNone);
    EXPECT_EQ(dwent::word(e, kEntryFrameMarkOffset), 1) << "the plot-frame mark is handed back";
    EXPECT_EQ(dwent::word(e, kEntryStateOffset), 1) << "the state is unchanged";
    const char* text = nullptr;
    ListRowAttributes a;
    ASSERT_EQ(DWF_cat_RowText(0, text, a, 0), 0);
    EXPECT_EQ(text[0], 'P');
    ASSERT_EQ(DWF_cat_RowText(1, text, a, 0), 0);
    EXPECT_EQ(text[0], ' ');
    EXPECT_EQ(DWF_cat_RowText(3, text, a, 0), -1);
    EXPECT_EQ(DWF_cat_GetRow(3, e), -1);
    EXPECT_EQ(DWF_cat_GetRow(-1, e), -1);

    // A picked row: the pick is a locator input, the row taken in file form.
    std::int16_t cls = 0;
    EXPECT_EQ(DWF_cat_RowPicked(0, &cls, 0), 0);
    EXPECT_EQ(cls, EV_LOCATOR);
    // Takes the row remembered by the pick above, so the pick must come first. The same call puts
    // the highlight mark on that row, which the row text then reports.
    ASSERT_EQ(DWF_cat_TakePicked(kMarkHighlighted, 0, e), 0);
    EXPECT_EQ(idOf(e), "ROW0");
    EXPECT_EQ(dwent::word(e, kEntryFrameMarkOffset), 1);
    ASSERT_EQ(DWF_cat_RowText(0, text, a, 0), 0);
    EXPECT_EQ(a.marked, 1) << "bit 1 of the mark highlights the row";
}

TEST_F(Catalogue, PagesOfTheListAndThePageShown) {
    Adopt(45);  // three pages of twenty
    struct Case { int mode; std::int16_t value; std::int16_t page; };
    // The cases are a chain, each starting on the page the one before left: 1, 2, 3, 2, then 9
    // stops at the last page 3, 0 at the first page 1, 2 is taken as it is, and -1 leaves page 2
    // shown. Reordering them changes the expected pages.
    const Case cases[] = {
        {catmode::kNextPage, 0, 2}, {catmode::kNextPage, 0, 3}, {catmode::kPreviousPage, 0, 2},
        {catmode::kToPage, 9, 3},   {catmode::kToPage, 0, 1},   {catmode::kToPage, 2, 2},
        {catmode::kToPage, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " value " << c.value);
        std::int16_t v = c.value;
        EXPECT_EQ(DWF_cat_SelectDrawing(c.mode, &v, nullptr), 0);
        EXPECT_EQ(page(), c.page);
    }
    // Removing rows until page 3 has none shows the page before it.
    ASSERT_EQ(toPage(3), 0);
    // Rows 40 to 44 are all that page 3 holds; the 40 left fill two pages exactly. Removal goes by
    // identifier: ROW42 was adopted with a frame mark, which is not set on the entry built here,
    // and it is still removed.
    for (int i = 40; i < 45; ++i) {
        std::uint8_t e[kDrawingEntryBytes];
        entryOf(e, "demo", "parts", ("ROW" + std::to_string(i)).c_str());
        ASSERT_EQ(DWF_cat_SelectDrawing(catmode::kRemove, nullptr, e), 0);
    }
    EXPECT_EQ(DWF_cat_ShownCount(), 40);
    EXPECT_EQ(page(), 2);
    std::uint8_t none[kDrawingEntryBytes];
    entryOf(none, "demo", "parts", "ROW99");
    ASSERT_EQ(DWF_cat_SelectDrawing(catmode::kRemove, nullptr, none), 0);
    EXPECT_EQ(DWF_cat_ShownCount(), 40) << "an identifier not listed removes nothing";
}

TEST_F(Catalogue, PatternSubsetsToggleAndMarksReachTheFullTable) {
    Adopt(12);
    std::uint8_t pattern[kDrawingEntryBytes];
    // Four letters and sixteen question marks fill the 20-character field. A question mark also
    // matches a padding blank, which is why plain ROW1 is in the subset.
    entryOf(pattern, "demo", "parts", "ROW1????????????????");
    ASSERT_EQ(DWF_cat_SelectDrawing(catmode::kFilter, nullptr, pattern), 0);
    EXPECT_EQ(DWF_cat_ShownCount(), 3) << "ROW1, ROW10, ROW11";
    // A chosen row of the subset is chosen in the full table too.
    DWF_cat_MarkRow(kMarkChosen, 2);
    // Row numbers here count within the subset: row 2 is ROW11, and the range 0 to 0, both ends
    // included, is ROW1. In the full table these are rows 11 and 1, while ROW10 stays unmarked.
    DWF_cat_MarkRange(0, 0);
    ASSERT_EQ(DWF_cat_SelectDrawing(catmode::kToggle, nullptr, pattern), 0);
    EXPECT_EQ(DWF_cat_ShownCount(), 12) << "a second toggle shows the full table";
    std::uint8_t e[kDrawingEntryBytes];
    EXPECT_EQ(DWF_cat_GetRow(1, e), kMarkChosen);
    EXPECT_EQ(idOf(e), "ROW1");
    EXPECT_EQ(DWF_cat_GetRow(11, e), kMarkChosen);
    EXPECT_EQ(DWF_cat_GetRow(10, e), kMarkNone);
    ASSERT_EQ(DWF_cat_SelectDrawing(catmode::kChosen, nullptr, pattern), 0);
    EXPECT_EQ(DWF_cat_ShownCount(), 2);
    DWF_cat_ClearMarks();
    ASSERT_EQ(DWF_cat_SelectDrawing(catmode::kChosen, nullptr, pattern), 0);
    EXPECT_EQ(DWF_cat_ShownCount(), 0) << "none chosen: an empty subset";
    // By identifier, and the special mark that clears the last picked row.
    ASSERT_EQ(DWF_cat_SelectDrawing(catmode::kFullFromTop, nullptr, pattern), 0);
    entryOf(e, "demo", "parts", "ROW5");
    DWF_cat_MarkById(kMarkChosen, e);
    EXPECT_EQ(DWF_cat_GetRow(5, e), kMarkChosen);
    DWF_cat_RowPicked(5, nullptr, 0);
    // The row argument 0 is not the row cleared; the pick of row 5 just before decides that, and
    // its chosen mark goes.
    DWF_cat_MarkRow(kMarkClearPicked, 0);
    EXPECT_EQ(DWF_cat_GetRow(5, e), kMarkNone);
}

TEST_F(Catalogue, ADirectoryListedAgainOpensOnThePageLeft) {
    // 23 drawings make a second page of three rows, so there is a page other than the first to
    // come back to.
    for (int i = 0; i < 23; ++i) {
        std::uint8_t e[kDrawingEntryBytes];
        entryOf(e, "demo", "parts", ("PART" + std::to_string(i)).c_str());
        ASSERT_EQ(newAndStore(e), 0);
    }
    std::uint8_t where[kDrawingEntryBytes];
    entryOf(where, "demo", "parts", "????????????????????");
    ASSERT_EQ(DWF_cat_SelectDrawing(catmode::kList, nullptr, where), 0);
    EXPECT_EQ(DWF_cat_ShownCount(), 23);
    ASSERT_EQ(DWF_cat_SelectDrawing(catmode::kNextPage, nullptr, where), 0);
    ASSERT_EQ(DWF_cat_SelectDrawing(catmode::kClose, nullptr, where), 0);
    EXPECT_EQ(DWF_cat_ShownCount(), 0);
    ASSERT_EQ(DWF_cat_SelectDrawing(catmode::kList, nullptr, where), 0);
    EXPECT_EQ(page(), 2) << "the same directory file reopens on the page left";

    entryOf(where, "demo", "parts", "PART2???????????????");
    ASSERT_EQ(DWF_cat_SelectDrawing(catmode::kListFiltered, nullptr, where), 0);
    EXPECT_EQ(DWF_cat_ShownCount(), 4) << "PART2, PART20..PART22";
    EXPECT_EQ(page(), 1) << "a subset opens on its first page";

    // An empty directory file: no table, no window, status 0.
    std::uint8_t other[kDrawingEntryBytes];
    entryOf(other, "demo", "empty", "X");
    // The directory file is created but gets no entries, so the listing meets an empty file and
    // not a missing one.
    ASSERT_EQ(DWF_dir_CreateDirectoryFile(DWF_path_LocatorOf(other)), 0);
    EXPECT_EQ(DWF_cat_SelectDrawing(catmode::kList, nullptr, other), 0);
    EXPECT_EQ(CATLIST.full, -1);
    EXPECT_EQ(CATLIST.window, -1);
}

TEST_F(Catalogue, TheBackEndAndHostMembersAnswerAsNone) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "X");
    EXPECT_EQ(DWF_cat_SelectDrawing(catmode::kQuery, nullptr, e), 1);
    EXPECT_EQ(CATLIST.full, -1) << "a failure frees the table";
    // The second argument depends on the mode: a page number elsewhere, a text here. The cast is
    // needed because the parameter is not const.
    EXPECT_EQ(DWF_cat_SelectDrawing(catmode::kHostMembers, const_cast<char*>("/nowhere"), e), -200);
    EXPECT_EQ(CATLIST.full, -1);
}

TEST_F(Catalogue, TheCapacityComesFromTheSettingsClamped) {
    struct Case { const char* setting; std::int32_t capacity; };
    const Case cases[] = {{nullptr, kCatalogueMinRows}, {"20000", 20000}, {"99999", kCatalogueMaxRows}, {"5", kCatalogueMinRows}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "none");
        // Both resets come before the new value is set, so a case does not start with the list or
        // settings of the one before.
        DWF_cat_ResetList();
        C_regist_Reset();
        env_.set(kCatalogueRowsSettings[1], c.setting);
        std::uint8_t e[kDrawingEntryBytes];
        entryOf(e, "demo", "parts", "X");
        // The status is ignored, since the call is made for its side effect of fixing the
        // capacity.
        DWF_cat_SelectDrawing(catmode::kRedraw, nullptr, e);
        EXPECT_EQ(CATLIST.capacity, c.capacity);
    }
    C_regist_Reset();
}

// The prompt: a cancel gives 55 and keeps the entry and the prompt-mode
// word; a directory that does not exist is answered at once.
TEST_F(Catalogue, ThePromptCancelsAndRefusesAMissingDirectory) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET");
    ASSERT_EQ(newAndStore(e), 0);
    std::uint8_t asked[kDrawingEntryBytes];
    // An untouched copy is handed to the prompt, so the comparison after the cancel covers the
    // whole entry, not just its identifier.
    std::memcpy(asked, e, sizeof asked);
    DWF_cmd_SetPromptMode(0);
    // Queued before the call, because the prompt takes its input while it runs.
    Pick(44, 2);  // Cancel of the directory menu
    EXPECT_EQ(DWF_cmd_AskDrawing(1, asked), 55);
    EXPECT_EQ(std::memcmp(asked, e, sizeof asked), 0);
    EXPECT_EQ(DWF_cmd_GetPromptMode(), 0) << "the prompt-mode word is given back";
    EXPECT_EQ(CATLIST.full, -1) << "the list is closed";

    entryOf(asked, "nope", "parts", "BRACKET");
    // No input is queued for this call, so status 5 has to come from the directory check and not
    // from an answer.
    EXPECT_EQ(DWF_cmd_AskDrawing(0, asked), 5);
    EXPECT_EQ(DWF_cmd_GetPromptMode(), 0);
}

}  // namespace
