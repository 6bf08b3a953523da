// The catalogue maintenance command on queued operator input: a drawing
// opened from the list (by a pattern, with an owner text), deleted alone, as
// a chosen subset, a range or a drawing set, pages, the keys of another menu
// and the starts that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "files/bk.h"
#include "files/cat.h"
#include "files/cmd.h"
#include "files/file.h"
#include "session/area.h"
#include "tests/files/catmod_fixture.h"
#include "tests/files/operator_fixture.h"
#include "tests/support/event_words.h"

namespace {

// "!row N" clicks row N of the catalogue list; the other "!" words stand
// for the input classes (tests/support/event_words.h).
std::int32_t eventWords(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_TEXT) return -1;
    std::string t(raw->text, static_cast<std::size_t>(std::max(0, raw->textLength)));
    t = t.substr(0, t.find('\0'));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (t.rfind("!row ", 0) == 0) {
        DWF_cat_RowPicked(std::atoi(t.c_str() + 5), eventWord, 0);
        return 0;
    }
    return TakeEventWord(t, 0, eventWord) ? 0 : -1;
}

class Manage : public ListedInputTest {
protected:
    void SetUp() override {
        ListedInputTest::SetUp();
        env_.set(kCatalogueRowsSettings[0], nullptr);
        env_.set(kCatalogueRowsSettings[1], nullptr);
        DWF_cat_ResetList();
        DWF_cat_ResetManage();
        SES_input_AddListener(eventWords);
        DWF_cmd_SetState(1);
        std::int16_t st = 0;
        SES_msg_SelectSection(kDrawingFileSection, st);  // as the drawing-file command has
    }
    void TearDown() override {
        DWF_cat_ResetManage();
        DWF_cat_ResetList();
        ListedInputTest::TearDown();
    }
    // Stores drawings of the identifiers in demo/parts; e is the last.
    void Store(const std::vector<std::string>& ids, std::uint8_t e[kDrawingEntryBytes]) {
        for (const std::string& id : ids) {
            entryOf(e, "demo", "parts", id.c_str());
            ASSERT_EQ(newAndStore(e), 0) << id;
        }
    }
    // The identifiers of demo/parts in the order the list shows them.
    static std::vector<std::string> Listed() {
        std::uint8_t e[kDrawingEntryBytes];
        entryOf(e, "demo", "parts", "");
        std::vector<std::string> out;
        if (DWF_cat_SelectDrawing(catmode::kList, nullptr, e) == 0)
            for (std::int32_t r = 0; DWF_cat_GetRow(r, e) != -1; ++r) out.push_back(idOf(e));
        DWF_cat_SelectDrawing(catmode::kClose, nullptr, e);
        return out;
    }
    static std::string idOf(const std::uint8_t* e) {
        std::string s(reinterpret_cast<const char*>(e + kEntryIdentifierOffset), 20);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    static int RowOf(const std::vector<std::string>& rows, const std::string& id) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == id) return static_cast<int>(i);
        return -1;
    }
    static void Row(int n) { Type("!row " + std::to_string(n)); }
    static void NoData() { Type("!nd"); }
    static void End() { PickRow(kManageMenu, 7); }
    // Runs the command of the kind on a demo/parts entry; what the lines showed.
    std::string Run(int kind, std::uint8_t entry[kDrawingEntryBytes], std::int16_t& status, std::int16_t& changed) {
        const std::size_t from = echo_.Text().size();
        status = DWF_cat_ManageCommand(kind, entry, changed);
        return echo_.Text().substr(from);
    }
    std::string Run(std::int16_t& status, std::int16_t& changed) {
        std::uint8_t e[kDrawingEntryBytes];
        entryOf(e, "demo", "parts", "");
        return Run(14, e, status, changed);
    }
};

// A pattern typed after the pattern key narrows the list; the one row left
// is opened and handed back; the pattern and the filter outlast the run.
TEST_F(Manage, APickedDrawingOfThePatternIsOpenedAndHandedBack) {
    std::uint8_t e[kDrawingEntryBytes];
    Store({"PLATE           A", "SHAFT           A", "PLATE           B"}, e);
    PickRow(kManagePageMenu, 3);
    Type("SH*,*");
    Row(0);
    std::uint8_t asked[kDrawingEntryBytes];
    entryOf(asked, "demo", "parts", "");
    std::int16_t status = -1, changed = 0;
    const std::string out = Run(14, asked, status, changed);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(idOf(asked), "SHAFT           A");
    std::uint8_t cur[kDrawingEntryBytes];
    DWF_cur_GetEntry(cur);
    EXPECT_EQ(idOf(cur), "SHAFT           A") << "the drawing opened is the current one";
    EXPECT_EQ(CATLIST.window, -1) << "the list is closed at the end";
    EXPECT_EQ(CATMANAGE.filter, 1);
    EXPECT_STREQ(CATMANAGE.pattern, "SH*,*");
    EXPECT_EQ(CATMANAGE.state, 2);
}

// A reserved drawing asks for its owner text; a wrong one is its second
// refusal (back to choosing), the right one after a second pick opens it.
TEST_F(Manage, AReservedDrawingAsksForItsOwnerAndRefusesTwice) {
    std::uint8_t e[kDrawingEntryBytes];
    Store({"BRACKET         A"}, e);
    ASSERT_EQ(DWF_file_ReserveChecked(e, "        ", "smith"), 0);
    Row(0);          // asks for the owner text
    Type("jones");   // the second refusal: back to choosing
    Row(0);
    Type("smith");
    std::uint8_t asked[kDrawingEntryBytes];
    entryOf(asked, "demo", "parts", "");
    std::int16_t status = -1, changed = 0;
    const std::string out = Run(93, asked, status, changed);
    EXPECT_NE(out.find("line 2: The drawing is reserved: type its owner text."), std::string::npos) << out;
    EXPECT_NE(out.find("The owner text is wrong a second time"), std::string::npos) << out;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(changed, 1) << out;
    EXPECT_EQ(idOf(asked), "BRACKET         A");
    EXPECT_EQ(CATMANAGE.state, 2);
}

// One drawing picked and deleted with Enter; the list is read again and
// the end key ends with nothing handed back.
TEST_F(Manage, OnePickedDrawingIsDeleted) {
    std::uint8_t e[kDrawingEntryBytes];
    Store({"PLATE           A", "SHAFT           A", "PLATE           B"}, e);
    const std::vector<std::string> rows = Listed();
    ASSERT_EQ(rows.size(), 3u);
    PickRow(kManageMenu, 2);
    Row(RowOf(rows, "PLATE           B"));
    Row(RowOf(rows, "SHAFT           A"));  // a second pick moves the highlight
    NoData();
    End();
    std::int16_t status = -1, changed = 7;
    const std::string out = Run(status, changed);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(changed, 7) << "nothing opened: changed is not touched";
    EXPECT_EQ(Listed(), (std::vector<std::string>{"PLATE           A", "PLATE           B"}));
}

// A chosen subset (a row picked twice stays chosen), one row taken out of
// it, then Enter: deletions run in order and stop at the drawing that
// cannot be deleted (reserved for another owner); the ones before it stay
// deleted, the ones after and the one taken out are kept.
TEST_F(Manage, AChosenSubsetIsDeletedInOrderUpToTheFirstFailure) {
    std::uint8_t e[kDrawingEntryBytes];
    Store({"A1", "A2", "A3", "A4", "A5"}, e);
    std::uint8_t reserved[kDrawingEntryBytes];
    entryOf(reserved, "demo", "parts", "A4");
    ASSERT_EQ(DWF_file_ReserveChecked(reserved, "        ", "smith"), 0);
    const std::vector<std::string> rows = Listed();
    ASSERT_EQ(rows.size(), 5u);
    // Chosen in list order: A1, A2, A4, A5 (A1 twice); A2 is taken out again.
    std::vector<int> chosen = {RowOf(rows, "A1"), RowOf(rows, "A2"), RowOf(rows, "A4"), RowOf(rows, "A5")};
    std::sort(chosen.begin(), chosen.end());
    PickRow(kManageMenu, 3);
    for (int r : chosen) Row(r);
    Row(RowOf(rows, "A1"));
    NoData();  // the chosen subset, in list order
    int a2 = 0;
    for (std::size_t i = 0; i < chosen.size(); ++i)
        if (rows[static_cast<std::size_t>(chosen[i])] == "A2") a2 = static_cast<int>(i);
    Row(a2);
    NoData();
    End();
    std::int16_t status = -1, changed = 0;
    const std::string out = Run(status, changed);
    EXPECT_NE(out.find("The drawing is reserved for another owner."), std::string::npos) << out;
    std::vector<std::string> left = Listed();
    std::sort(left.begin(), left.end());
    // A4 fails; whatever of A1 and A5 comes before it in list order is gone.
    const int p1 = RowOf(rows, "A1"), p4 = RowOf(rows, "A4"), p5 = RowOf(rows, "A5");
    std::vector<std::string> expected = {"A2", "A3", "A4"};
    if (p1 > p4) expected.push_back("A1");
    if (p5 > p4) expected.push_back("A5");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected) << out;
}

// A range: Enter in the first pick, then the first and the last row; every
// row between is deleted, the rows outside are kept.
TEST_F(Manage, ARangeOfRowsIsDeleted) {
    std::uint8_t e[kDrawingEntryBytes];
    Store({"R1", "R2", "R3", "R4", "R5"}, e);
    const std::vector<std::string> rows = Listed();
    ASSERT_EQ(rows.size(), 5u);
    PickRow(kManageMenu, 3);
    NoData();
    Row(3);
    Row(1);
    NoData();
    End();
    std::int16_t status = -1, changed = 0;
    const std::string out = Run(status, changed);
    EXPECT_NE(out.find("line 2: Pick the first drawing of the range."), std::string::npos) << out;
    EXPECT_NE(out.find("line 2: Pick the last drawing of the range."), std::string::npos) << out;
    EXPECT_EQ(Listed(), (std::vector<std::string>{rows[0], rows[4]})) << out;
}

// The set of a picked drawing (its set field, any sheet) is shown and
// deleted with Enter; drawings of other sets stay.
TEST_F(Manage, ADrawingSetIsShownAndDeleted) {
    std::uint8_t e[kDrawingEntryBytes];
    Store({"PLATE           A", "SHAFT           A", "PLATE           B"}, e);
    const std::vector<std::string> rows = Listed();
    PickRow(kManageMenu, 4);
    Row(RowOf(rows, "PLATE           B"));
    NoData();
    End();
    std::int16_t status = -1, changed = 0;
    const std::string out = Run(status, changed);
    EXPECT_NE(out.find("line 2: Enter deletes every drawing of the set shown."), std::string::npos) << out;
    EXPECT_EQ(Listed(), (std::vector<std::string>{"SHAFT           A"})) << out;
}

// A typed page past the last shows the last page, and the page is kept for
// the next run; a text that is no number is refused; keys of another menu
// end the command.
TEST_F(Manage, PagesAndKeysOfAnotherMenu) {
    std::uint8_t e[kDrawingEntryBytes];
    std::vector<std::string> ids;
    for (int i = 0; i < kListWindowPageRows + 5; ++i) ids.push_back("P" + std::to_string(100 + i));
    Store(ids, e);
    Type("99");
    Type("x7");
    PickRow(23, 1);
    std::int16_t status = -1, changed = 0;
    const std::string out = Run(status, changed);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(CATMANAGE.page, 2) << "the last of two pages";
    EXPECT_NE(out.find("line 1: Not possible: check what was typed."), std::string::npos) << out;
    EXPECT_EQ(CATMANAGE.state, 2);
}

// Enter in the drawing-file command's open state lists its directory file;
// the drawing picked there is opened and becomes the current one.
TEST_F(Manage, TheDrawingFileCommandOpensADrawingPickedFromTheList) {
    std::uint8_t e[kDrawingEntryBytes];
    Store({"PLATE           A"}, e);
    entryOf(e, "demo", "parts", "OTHER");
    DWF_cur_SetEntry(e);
    NoData();
    Row(0);
    Type("!cmd");
    const std::size_t from = echo_.Text().size();
    std::int16_t status = -1;
    DWF_cmd_DrawingFileCommand(status, 2);
    const std::string out = echo_.Text().substr(from);
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(out.find("line 1: Drawing opened."), std::string::npos) << out;
    std::uint8_t cur[kDrawingEntryBytes];
    DWF_cur_GetEntry(cur);
    EXPECT_EQ(idOf(cur), "PLATE           A");
    EXPECT_GT(out.rfind("prompt 1: /New/Open/Store/"), out.rfind("prompt 1: /Next page/"))
        << "the command's menu is shown again after the list's\n" << out;
}

// Starts that fail: a directory that does not exist is answered at once
// (nothing listed, the open dialogue's kind ends in 88 too after a failed
// listing); the back end, which knows no drawings, answers 1.
TEST_F(Manage, StartsThatFailEndAtOnce) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "nope", "parts", "");
    std::int16_t status = -1, changed = 0;
    Run(14, e, status, changed);
    EXPECT_EQ(status, 5);
    EXPECT_EQ(CATMANAGE.state, 2);
    EXPECT_EQ(CATLIST.window, -1);

    Store({"A1"}, e);
    entryOf(e, "demo", "parts", "");
    Run(33, e, status, changed);
    EXPECT_EQ(status, kBackEndNone);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(CATLIST.window, -1);
}

// The command on the back end's answer (kind 33): the recording module
// answers the query with the rows the test sets and logs what it is asked.
class ManageBackEnd : public Manage, public CatRec {
protected:
    void SetUp() override {
        Manage::SetUp();
        env_.set("KVDRAFT_CATALOGUE_LIBS", mods_.str().c_str());
        env_.set("KVDRAFT_CATALOGUE", (mods_.path() / "tree").string().c_str());
        CatLink(mods_.path(), 1, "rec");
        DWF_bk_ResetLoader();
        DWF_bk_ResetQueries();
        DWF_xset_ResetSettings();
        ASSERT_EQ(DWF_bk_Select(1), 1);
        Set("ok", 1);
        Clear();
    }
    // The log cleared; the query's answer two drawings, "PLATE,,A" and
    // "BRACKET", in rows of 28 characters.
    static void Clear() {
        CatRec::Clear();
        std::string rows = "PLATE,,A";
        rows.resize(28, ' ');
        rows += "BRACKET";
        rows.resize(56, ' ');
        Answer(rows);
    }
    void TearDown() override {
        Set("ok", 1);
        DWF_bk_ResetLoader();
        DWF_bk_ResetQueries();
        DWF_xset_ResetSettings();
        Manage::TearDown();
    }
    static void Key(int n) { PickRow(kManageBackEndMenu, n); }
    std::string Run33(std::int16_t& status, std::int16_t& changed, std::uint8_t e[kDrawingEntryBytes]) {
        entryOf(e, "demo", "parts", "");
        return Run(33, e, status, changed);
    }
    TempDir mods_{"kvcatman"};
};

TEST_F(ManageBackEnd, APickedDrawingOfTheAnswerIsTakenAndHandedBack) {
    Row(1);
    std::uint8_t e[kDrawingEntryBytes];
    std::int16_t status = -1, changed = 0;
    const std::string out = Run33(status, changed, e);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(idOf(e), "BRACKET");
    EXPECT_EQ(Count(Log(), "drawings "), 1) << Log();
}

// "!nd-refused": the back end refuses from now on, then a no-data entry.
std::int32_t refusingNoData(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_TEXT || std::strncmp(raw->text, "!nd-refused", 11) != 0) return -1;
    CatRec::Set("ok", 0);
    *eventWord = EV_NODATA;
    return 0;
}

TEST_F(ManageBackEnd, APickedDrawingIsDeletedThroughTheBackEndAndTheListAskedAgain) {
    // Delete, pick the first row (highlighted: no delete yet), Enter deletes
    // it through the back end, which is then told its drawings changed and
    // asked again; a back end that refuses is not told, and its failure is
    // said on the message line.
    SES_input_AddListener(refusingNoData);
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        DWF_cat_ResetManage();
        Set("ok", 1);
        Clear();
        Key(2);
        Row(0);
        Type(refused ? "!nd-refused" : "!nd");
        Key(4);  // end
        std::uint8_t e[kDrawingEntryBytes];
        std::int16_t status = -1, changed = 0;
        const std::string out = Run33(status, changed, e);
        const std::string log = Log();
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(Count(log, "drawings "), refused ? 1 : 2) << "asked again after a delete only\n" << log;
        EXPECT_EQ(Count(log, "changed 1"), refused ? 0 : 1) << log;
        if (refused) {
            EXPECT_NE(out.find("line 1: ", out.find("Enter deletes")), std::string::npos) << out;
            EXPECT_EQ(AREAFORM.last.rfind("The catalogue refused the operation: status ", 0), 0u) << AREAFORM.last;
            SES_area_Close();
            continue;
        }
        const std::size_t del = log.find("delete ");
        ASSERT_NE(del, std::string::npos) << log << out;
        std::string row = "PLATEA";
        row.resize(28, ' ');
        EXPECT_EQ(log.substr(del, log.find('\n', del) - del), "delete 7 'DEMO' 'PARTS' 1 [" + row + "]")
            << "one row: the picked one";
        EXPECT_GT(log.find("drawings ", del), del) << log;
    }
}

TEST_F(ManageBackEnd, APickedDrawingIsRenamedByItsTypedFieldsThroughTheBackEndsCopy) {
    Key(3);
    Row(0);
    Type(",B");  // the second field (of 16 and 4 characters) becomes B, the first kept
    Key(4);
    std::uint8_t e[kDrawingEntryBytes];
    std::int16_t status = -1, changed = 0;
    const std::string out = Run33(status, changed, e);
    const std::string log = Log();
    const std::size_t copy = log.find("copy ");
    ASSERT_NE(copy, std::string::npos) << log << out;
    const std::string line = log.substr(copy, log.find('\n', copy) - copy);
    // Two rows: the picked drawing as it is, then under its new identifier.
    std::string from = "PLATEA", to = "PLATEA          B";
    from.resize(28, ' ');
    to.resize(28, ' ');
    EXPECT_EQ(line, "copy 7 'DEMO' 'PARTS' 2 [" + from + to + "]");
    EXPECT_EQ(Count(log, "changed 1"), 1) << log;
    EXPECT_GT(log.find("drawings ", copy), copy) << "asked again after the rename\n" << log;
}

}  // namespace
