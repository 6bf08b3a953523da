// The copy, move and rename form and the state form, entered from the
// catalogue maintenance command on queued operator input: copies asked
// about before they replace, a move onto the drawing itself, batches with
// their answers, renames of one drawing and of a set, and the state changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "files/cat.h"
#include "files/cmd.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/path.h"
#include "files/rec.h"
#include "platform/path.h"
#include "tests/files/operator_fixture.h"
#include "tests/support/event_words.h"

namespace {

std::string idText(const std::uint8_t* e) {
    std::string s(reinterpret_cast<const char*>(e + kEntryIdentifierOffset), 20);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// A drawing made to appear at the target while the operator answers: the
// source and target of "!appear" (set by the test).
std::uint8_t g_appearFrom[kDrawingEntryBytes], g_appearAt[kDrawingEntryBytes];

// "!id X" clicks the shown row of the drawing X; "!appear" copies the
// drawing set by the test to its target and stands for a no-data entry;
// the other "!" words stand for the input classes.
std::int32_t eventWords(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_TEXT) return -1;
    std::string t(raw->text, static_cast<std::size_t>(std::max(0, raw->textLength)));
    t = t.substr(0, t.find('\0'));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (t.rfind("!id ", 0) == 0) {
        std::uint8_t e[kDrawingEntryBytes];
        for (std::int32_t r = 0; DWF_cat_GetRow(r, e) != -1; ++r)
            if (idText(e) == t.substr(4)) {
                DWF_cat_RowPicked(r, eventWord, 0);
                return 0;
            }
        return -1;
    }
    if (t == "!appear") {
        std::uint8_t at[kDrawingEntryBytes];
        std::memcpy(at, g_appearAt, sizeof at);
        if (DWF_cat_CopyDrawing(g_appearFrom, at) != 0) return -1;
        *eventWord = EV_NODATA;
        return 0;
    }
    return TakeEventWord(t, 0, eventWord) ? 0 : -1;
}

class Forms : public ListedInputTest {
protected:
    void SetUp() override {
        ListedInputTest::SetUp();
        env_.set(kCatalogueRowsSettings[0], nullptr);
        env_.set(kCatalogueRowsSettings[1], nullptr);
        DWF_cat_ResetList();
        DWF_cat_ResetManage();
        DWF_cat_ResetForms();
        SES_input_AddListener(eventWords);
        DWF_cmd_SetState(1);
        std::int16_t st = 0;
        SES_msg_SelectSection(kDrawingFileSection, st);
    }
    void TearDown() override {
        DWF_cat_ResetForms();
        DWF_cat_ResetManage();
        DWF_cat_ResetList();
        ListedInputTest::TearDown();
    }
    static void Store(const char* dfile, const std::vector<std::string>& ids) {
        std::uint8_t e[kDrawingEntryBytes];
        for (const std::string& id : ids) {
            entryOf(e, "demo", dfile, id.c_str());
            ASSERT_EQ(newAndStore(e), 0) << id;
        }
    }
    // The identifiers of demo/<dfile>, with the state of each.
    static std::set<std::string> Ids(const char* dfile) {
        std::set<std::string> out;
        for (const auto& [id, state] : States(dfile)) out.insert(id);
        return out;
    }
    static std::vector<std::pair<std::string, int>> States(const char* dfile) {
        std::uint8_t e[kDrawingEntryBytes];
        entryOf(e, "demo", dfile, "");
        std::vector<std::pair<std::string, int>> out;
        if (DWF_cat_SelectDrawing(catmode::kList, nullptr, e) == 0)
            for (std::int32_t r = 0; DWF_cat_GetRow(r, e) != -1; ++r)
                out.emplace_back(idText(e), dwent::word(e, kEntryStateOffset));
        DWF_cat_SelectDrawing(catmode::kClose, nullptr, e);
        std::sort(out.begin(), out.end());
        return out;
    }
    static int StateOf(const char* dfile, const std::string& id) {
        for (const auto& [i, s] : States(dfile))
            if (i == id) return s;
        return -1;
    }
    // Sets a stored drawing's state word (1 or 3), as a marker a copy carries.
    static void SetState(const char* dfile, const char* id, int state) {
        std::uint8_t e[kDrawingEntryBytes], found[kDrawingEntryBytes];
        entryOf(e, "demo", dfile, id);
        ASSERT_EQ(DWF_dir_FindDrawing(DWF_path_LocatorOf(e), reinterpret_cast<const char*>(e + kEntryIdentifierOffset), found), 0);
        std::uint8_t marks[kDrawingEntryBytes];
        std::memcpy(marks, found, sizeof marks);
        dwent::setWord(marks, kEntryStateOffset, static_cast<std::uint16_t>(state));
        ASSERT_EQ(DWF_file_SetMarks(found, marks), 0);
    }
    static void Pick(const std::string& id) { Type("!id " + id); }
    static void NoData() { Type("!nd"); }
    static void CopyKey(int k) { PickRow(kFormCopyMenu, k); }
    // Enters the copy form from the maintenance command; ends both at the end.
    static void OpenCopyForm() { PickRow(kManageMenu, 5); }
    static void EndAll() {
        PickRow(23, 1);  // a key of another menu ends the forms and the command
    }
    // Runs the maintenance command on demo/parts; what the lines showed.
    std::string Run(const char* dfile = "parts") {
        const std::size_t from = echo_.Text().size();
        std::uint8_t e[kDrawingEntryBytes];
        entryOf(e, "demo", dfile, "");
        std::int16_t changed = 0;
        status_ = DWF_cat_ManageCommand(14, e, changed);
        return echo_.Text().substr(from);
    }
    static bool Shows(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }
    std::int16_t status_ = -1;
};

// A copy to a typed directory file: an absent drawing is copied on Enter;
// one that exists there is asked about first and replaced on Enter, the
// copy taking its source's state; the source directory file is unchanged.
TEST_F(Forms, ACopyReplacesADrawingAtTheTargetOnlyAfterAsking) {
    Store("parts", {"PLATE           A", "SHAFT           A"});
    Store("other", {"SHAFT           A"});
    SetState("parts", "SHAFT           A", 3);
    OpenCopyForm();
    CopyKey(4);
    Type("D:demo,other");
    Pick("PLATE           A");
    NoData();
    Pick("SHAFT           A");
    NoData();
    EndAll();
    const std::string out = Run();
    EXPECT_EQ(status_, 0) << out;
    EXPECT_TRUE(Shows(out, "line 2: Enter copies it under this identifier; or type another one.")) << out;
    EXPECT_TRUE(Shows(out, "line 2: A drawing of this identifier is there: Enter replaces it")) << out;
    EXPECT_TRUE(Shows(out, "line 1: Drawing copied.")) << out;
    EXPECT_EQ(Ids("other"), (std::set<std::string>{"PLATE           A", "SHAFT           A"}));
    EXPECT_EQ(StateOf("other", "SHAFT           A"), 3) << "replaced by the copy";
    EXPECT_EQ(Ids("parts"), (std::set<std::string>{"PLATE           A", "SHAFT           A"}));
}

// A typed identifier at the target: an absent one is copied at once; one
// that exists leads to the question and is not replaced by the typing; a
// target directory file that does not exist yet (its drawings picked at
// once) is made by the copy.
TEST_F(Forms, ATypedIdentifierThatExistsAtTheTargetIsAskedAbout) {
    Store("parts", {"PLATE           A"});
    OpenCopyForm();
    CopyKey(4);
    Type("D:demo,spare");
    Pick("PLATE           A");
    Type("BASE");            // absent: copied as BASE A
    Pick("PLATE           A");
    Type("BASE");            // exists now: asked, not replaced
    Type("RING");
    EndAll();
    const std::string out = Run();
    EXPECT_TRUE(Shows(out, "line 2: Not there yet: a copy makes the directory file.")) << out;
    EXPECT_TRUE(Shows(out, "line 2: A drawing of this identifier is there: Enter replaces it")) << out;
    EXPECT_EQ(Ids("spare"), (std::set<std::string>{"BASE            A", "RING            A"})) << out;
    EXPECT_EQ(Ids("parts"), (std::set<std::string>{"PLATE           A"}));
}

// Confirming a copy asked as absent checks the target again under the
// locks: a drawing that has appeared there meanwhile is asked about, never
// replaced unasked.
TEST_F(Forms, AConfirmedCopyAsksWhenTheTargetHasAppearedMeanwhile) {
    Store("parts", {"PLATE           A", "OTHER           A"});
    Store("other", {"KEEP            A"});
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "OTHER           A");
    ASSERT_EQ(DWF_dir_FindDrawing(DWF_path_LocatorOf(e), reinterpret_cast<const char*>(e + kEntryIdentifierOffset),
                                  g_appearFrom),
              0);
    entryOf(g_appearAt, "demo", "other", "PLATE           A");
    SetState("parts", "PLATE           A", 3);
    OpenCopyForm();
    CopyKey(4);
    Type("D:demo,other");
    Pick("PLATE           A");
    Type("!appear");  // OTHER lands there as PLATE; then Enter
    EndAll();
    const std::string out = Run();
    EXPECT_TRUE(Shows(out, "line 1: A drawing with this identifier exists already.")) << out;
    EXPECT_EQ(StateOf("other", "PLATE           A"), 1) << "the drawing that appeared is kept";
}

// A move onto the drawing itself (its own directory file and identifier)
// says so and changes no file.
TEST_F(Forms, AMoveOntoItselfChangesNothing) {
    Store("parts", {"PLATE           A"});
    const auto before = snapshot();
    OpenCopyForm();
    CopyKey(3);
    Type("D:demo,parts");
    Pick("PLATE           A");
    NoData();
    EndAll();
    const std::string out = Run();
    EXPECT_TRUE(Shows(out, "line 1: The target is the drawing itself: nothing is copied.")) << out;
    EXPECT_EQ(snapshot(), before);
}

// A chosen subset moved as a batch: a drawing that exists at the target is
// asked about; "Skip all" keeps it and its source, every other drawing is
// moved and the batch reports a move.
TEST_F(Forms, ABatchMoveSkipsEveryDrawingThatExistsWithSkipAll) {
    Store("parts", {"A1", "A2", "A3"});
    Store("other", {"A2"});
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "other", "A2");
    std::uint8_t found[kDrawingEntryBytes];
    ASSERT_EQ(DWF_dir_FindDrawing(DWF_path_LocatorOf(e), reinterpret_cast<const char*>(e + kEntryIdentifierOffset), found), 0);
    std::string path, native;
    DWF_path_FormatDrawingPath(found, path);
    ASSERT_EQ(PF_path_ToNative(path, native), 0);
    const std::vector<std::uint8_t> before = slurp(native);
    ASSERT_FALSE(before.empty());
    OpenCopyForm();
    CopyKey(3);
    Type("D:demo,other");
    CopyKey(5);  // several
    Pick("A1");
    Pick("A2");
    Pick("A3");
    NoData();   // the chosen ones shown
    NoData();   // moved in turn
    PickRow(kFormAnswerMenu, 4);  // skip all
    EndAll();
    const std::string out = Run();
    EXPECT_TRUE(Shows(out, "line 2: A drawing of this identifier is at the target: choose from the menu.")) << out;
    EXPECT_TRUE(Shows(out, "line 1: Drawing moved.")) << out;
    EXPECT_EQ(Ids("parts"), (std::set<std::string>{"A2"}));
    EXPECT_EQ(Ids("other"), (std::set<std::string>{"A1", "A2", "A3"}));
    EXPECT_EQ(slurp(native), before) << "the target's own A2, byte for byte";
}

// "Replace" replaces the one drawing asked about and asks again at the
// next; "Stop" ends the batch there, the rows after it not copied.
TEST_F(Forms, ReplaceAnswersForOneDrawingAndStopEndsTheBatch) {
    Store("parts", {"B1", "B2", "B3"});
    Store("other", {"B1", "B2"});
    for (const char* id : {"B1", "B2", "B3"}) SetState("parts", id, 3);
    OpenCopyForm();
    CopyKey(4);
    Type("D:demo,other");
    CopyKey(5);
    Pick("B1");
    Pick("B2");
    Pick("B3");
    NoData();
    NoData();
    PickRow(kFormAnswerMenu, 1);  // replace this one
    PickRow(kFormAnswerMenu, 5);  // stop at the next question
    EndAll();
    const std::string out = Run();
    EXPECT_EQ(States("other"), (std::vector<std::pair<std::string, int>>{{"B1", 3}, {"B2", 1}})) << out;
}

// A drawing renamed by its new fields; a set renamed by a template whose
// identifier one row would share with another drawing renames none of the
// set; a free one renames the whole set, each keeping its sheet.
TEST_F(Forms, RenamesOfADrawingAndOfASet) {
    Store("parts", {"PLATE           A", "PLATE           B", "SHAFT           A"});
    OpenCopyForm();           // starts at the rename
    Pick("SHAFT           A");
    Type("AXLE");
    CopyKey(2);
    Pick("PLATE           B");
    Type("AXLE");             // PLATE A would become AXLE A: none renamed
    CopyKey(2);
    Pick("PLATE           A");
    Type("DISC");
    EndAll();
    const std::string out = Run();
    EXPECT_TRUE(Shows(out, "line 1: A drawing with this identifier exists already.")) << out;
    EXPECT_EQ(Ids("parts"), (std::set<std::string>{"AXLE            A", "DISC            A", "DISC            B"}))
        << out;
}

// A drawing with a plot frame copied into a directory file the copy makes,
// and the copy renamed there: each keeps the frame mark, as its catalogue
// row shows it ('P' first), as its record in the directory file and as its
// own header hold it.
TEST_F(Forms, ACopyAndItsRenameKeepThePlotFrameMark) {
    Store("parts", {"BRACKET         A"});
    {
        std::uint8_t e[kDrawingEntryBytes], found[kDrawingEntryBytes];
        entryOf(e, "demo", "parts", "BRACKET         A");
        ASSERT_EQ(DWF_dir_FindDrawing(DWF_path_LocatorOf(e), reinterpret_cast<const char*>(e + kEntryIdentifierOffset), found), 0);
        std::uint8_t marks[kDrawingEntryBytes];
        std::memcpy(marks, found, sizeof marks);
        dwent::setWord(marks, kEntryFrameMarkOffset, 1);
        ASSERT_EQ(DWF_file_SetMarks(found, marks), 0);
    }
    const auto framed = [](const char* dfile, const char* id) {
        std::uint8_t e[kDrawingEntryBytes], found[kDrawingEntryBytes];
        entryOf(e, "demo", dfile, id);
        const DirectoryLocator where = DWF_path_LocatorOf(e);
        std::string out;
        if (DWF_dir_FindDrawing(where, reinterpret_cast<const char*>(e + kEntryIdentifierOffset), found) != 0)
            return std::string("absent");
        out += dwent::word(found, kEntryFrameMarkOffset) == 1 ? "record P" : "record N";
        std::string path;
        DWF_path_FormatDrawingPath(found, path);
        std::uint8_t head[kDrawingEntryBytes];
        if (DWF_head_ReadEntry(path.c_str(), where, head) != 0) return out + ", no header";
        out += dwent::word(head, kEntryFrameMarkOffset) == 1 ? ", header P" : ", header N";
        // The row the catalogue list shows for it.
        if (DWF_cat_SelectDrawing(catmode::kList, nullptr, e) == 0) {
            std::uint8_t row[kDrawingEntryBytes];
            for (std::int32_t r = 0; DWF_cat_GetRow(r, row) != -1; ++r) {
                if (std::memcmp(row + kEntryIdentifierOffset, e + kEntryIdentifierOffset, kIdChars) != 0) continue;
                const char* text = nullptr;
                ListRowAttributes flags{};
                DWF_cat_RowText(r, text, flags, 0);
                out += text && text[0] == 'P' ? ", row P" : ", row N";
            }
        }
        DWF_cat_SelectDrawing(catmode::kClose, nullptr, e);
        return out;
    };
    ASSERT_EQ(framed("parts", "BRACKET         A"), "record P, header P, row P");
    OpenCopyForm();
    CopyKey(4);
    Type("D:demo,copies");
    Pick("BRACKET         A");
    NoData();
    EndAll();
    std::string out = Run();
    EXPECT_TRUE(Shows(out, "line 1: Drawing copied.")) << out;
    EXPECT_EQ(framed("copies", "BRACKET         A"), "record P, header P, row P");
    OpenCopyForm();  // starts at the rename
    Pick("BRACKET         A");
    Type("HOLDER");
    EndAll();
    out = Run("copies");
    EXPECT_EQ(Ids("copies"), (std::set<std::string>{"HOLDER          A"})) << out;
    EXPECT_EQ(framed("copies", "HOLDER          A"), "record P, header P, row P");
    EXPECT_EQ(framed("parts", "BRACKET         A"), "record P, header P, row P");
}

// The state form: read-only set, refused again without a change; released
// again; reserved for an owner text; a reserved drawing released only with
// its owner text.
TEST_F(Forms, TheStateFormSetsReadOnlyReleasesAndReserves) {
    Store("parts", {"PLATE           A"});
    PickRow(kManageMenu, 6);
    PickRow(kFormStateMenu, 2);  // read-only
    Pick("PLATE           A");
    NoData();                    // state 3
    Pick("PLATE           A");   // already state 3: stays, no change
    PickRow(kFormStateMenu, 3);  // reserve
    Pick("PLATE           A");
    NoData();                    // released first
    Type("smith");               // reserved for smith
    PickRow(kFormStateMenu, 1);  // release
    Pick("PLATE           A");
    NoData();                    // asks for the owner text
    Type("jones");               // wrong: stays reserved
    Pick("PLATE           A");
    NoData();
    Type("smith");
    EndAll();
    const std::string out = Run();
    EXPECT_TRUE(Shows(out, "line 2: Enter makes the marked drawing read-only")) << out;
    EXPECT_TRUE(Shows(out, "line 2: Type the owner text to reserve the drawing for.")) << out;
    EXPECT_TRUE(Shows(out, "line 2: The drawing is reserved: type its owner text.")) << out;
    EXPECT_TRUE(Shows(out, "line 1: The drawing is reserved for another owner.")) << out;
    EXPECT_EQ(StateOf("parts", "PLATE           A"), 1) << out;
}

// Each step of the state form, checked between runs.
TEST_F(Forms, TheStateFormLeavesEachStateItSets) {
    Store("parts", {"PLATE           A"});
    struct Step {
        std::vector<std::pair<int, int>> keys;  // menu rows before the pick
        const char* text;                       // typed after Enter, or null
        int state;
    };
    const Step steps[] = {
        {{{kManageMenu, 6}, {kFormStateMenu, 2}}, nullptr, 3},
        {{{kManageMenu, 6}, {kFormStateMenu, 3}}, "smith", 2},
        {{{kManageMenu, 6}, {kFormStateMenu, 2}}, "SMITH", 3},  // owner text in any case
        {{{kManageMenu, 6}, {kFormStateMenu, 1}}, nullptr, 1},
    };
    for (const Step& s : steps) {
        for (const auto& [g, k] : s.keys) PickRow(g, k);
        Pick("PLATE           A");
        NoData();
        if (s.text) Type(s.text);
        EndAll();
        const std::string out = Run();
        EXPECT_EQ(StateOf("parts", "PLATE           A"), s.state) << out;
    }
}

}  // namespace
