// The catalogue and transfer command: its answers to each input by state,
// file names, and whole runs on queued input.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "display/dlist.h"
#include "files/cat.h"
#include "files/catcmd.h"
#include "files/cur.h"
#include "files/services.h"
#include "platform/path.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/sel.h"
#include "toolkit/list.h"
#include "platform/uidlg.h"
#include "session/start.h"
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

class CatalogueCommandTest : public ListedInputTest, public CatRec {
protected:
    void SetUp() override {
        ListedInputTest::SetUp();
        work_ = tmp_.path() / "work";
        mods_ = tmp_.path() / "mods";
        files_ = tmp_.path() / "files";
        fs::create_directory(mods_);
        fs::create_directory(files_);
        env_.set("KVDRAFT_EXCHANGE_DIR", work_.c_str());
        env_.set("KVDRAFT_CATALOGUE_LIBS", mods_.c_str());
        env_.set("KVDRAFT_CATALOGUE", (tmp_.path() / "tree").c_str());
        CatLink(mods_, 1, "kvcat1");
        DWF_cat_ResetTransfers();
        DWF_cat_ResetCommand();
        DWF_bk_ResetLoader();
        DWF_bk_ResetQueries();
        DWF_xset_ResetSettings();
        SES_input_AddListener(eventWords);
        savedRunMode_ = RunMode;
        RunMode = 0;
        std::int16_t section = 0;
        SES_msg_SelectSection(kCatalogueCommand, section);
        entryOf(entry_, "demo", "parts", "PLATE");
        ASSERT_EQ(newAndStore(entry_), 0);
        ASSERT_EQ(DWF_services().readProfile(EXCHSET), 0);
        ASSERT_EQ(DWF_cat_SetWorkDirectory(), 0);
        std::memcpy(CATCMD.entry, entry_, sizeof entry_);
        CATCMD.workingDirectory = files_.string();
    }
    void TearDown() override {
        RunMode = savedRunMode_;
        DWF_cat_ResetCommand();
        DWF_cat_ResetTransfers();
        DWF_bk_ResetLoader();
        DWF_bk_ResetQueries();
        DWF_xset_ResetForm();
        DWF_xset_ResetSettings();
        DWF_cat_ResetList();
        DWF_cat_ResetManage();
        ListedInputTest::TearDown();
    }
    std::string Echo() const { return echo_.Text(); }

    fs::path work_, mods_, files_;
    std::uint8_t entry_[kDrawingEntryBytes];
    std::uint8_t savedRunMode_ = 0;
};

// Menu rows by state, from the command's option rules.
TEST_F(CatalogueCommandTest, MenuRowsMoveBetweenStates) {
    struct Case {
        std::int16_t state, menu, row;
        std::uint8_t runMode;
        std::int16_t toState, status;
    };
    const Case cases[] = {
        {0, catmenu::kStore, 1, 0, 0, 0},
        {0, catmenu::kStore, 2, 0, 1, 0},
        {2, catmenu::kStore, 3, 0, 4, 0},
        {1, catmenu::kStore, 2, 2, 1, catmsg::kNotInMode},
        {4, catmenu::kStore, 1, 2, 4, catmsg::kNotInMode},
        {5, catmenu::kFiles, 1, 0, 5, 0},
        {5, catmenu::kFiles, 2, 0, 6, 0},
        {6, catmenu::kFiles, 2, 2, 6, catmsg::kNotInMode},
        {5, catmenu::kFiles, 1, 2, 5, 0},
        {20, catmenu::kStore, 1, 0, 0, 0},
        {20, catmenu::kStore, 2, 0, 1, 0},
        {20, catmenu::kStore, 2, 2, 20, catmsg::kNotInMode},
        {6, catmenu::kMain, 1, 0, 1, 0},
        {3, catmenu::kMain, 1, 0, 0, 0},
        {1, catmenu::kMain, 2, 0, 6, 0},
        {0, catmenu::kMain, 2, 0, 5, 0},
        {0, catmenu::kMain, 3, 0, 0, 0},
        {0, catmenu::kList, 1, 0, 21, 0},
        {0, catmenu::kList, 2, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " menu " << c.menu << " row " << c.row << " mode "
                                        << int(c.runMode));
        CATCMD.state = c.state;
        CATCMD.status = 0;
        CATCMD.fileName.clear();
        RunMode = c.runMode;
        DWF_cat_OptionEvent(c.menu, c.row);
        EXPECT_EQ(CATCMD.state, c.toState);
        EXPECT_EQ(CATCMD.status, c.status);
    }
    DWF_xset_ResetForm();
    CATCMD.state = 0;
    DWF_cat_OptionEvent(catmenu::kMain, 3);
    EXPECT_GE(XSETFORM.formId, 0) << "Settings opens the exchange settings form";
    DWF_xset_ResetForm();
    CATCMD.state = 0;
    DWF_cat_OptionEvent(catmenu::kStore, 2);
    EXPECT_EQ(CATCMD.record.storeVariant, 1);
    DWF_cat_OptionEvent(catmenu::kStore, 3);
    EXPECT_EQ(CATCMD.record.storeVariant, 0);
}

// Typed file names: made absolute, trailing blanks cut but inner ones kept,
// 1 to 259 characters; what exists and what can be written decide the state.
TEST_F(CatalogueCommandTest, TypedFileNamesByState) {
    const std::string there = (files_ / "there.tra").string();
    std::ofstream(there) << "old";
    const std::string locked = (files_ / "locked.tra").string();
    std::ofstream(locked) << "old";
    ::chmod(locked.c_str(), 0400);
    const bool root = ::geteuid() == 0;
    struct Case {
        std::int16_t state;
        std::string text;
        std::int16_t toState, status;
        std::string file;
    };
    const std::string n259 = std::string(255, 'n') + ".tra";
    const std::string n260 = std::string(256, 'n') + ".tra";
    const Case cases[] = {
        {3, "there.tra", 22, 0, there},
        {6, "there.tra", 7, 0, there},
        {7, "there.tra  ", 7, 0, there},
        {5, "there.tra", 9, 0, there},
        {5, "missing.tra", 5, catmsg::kNoFile, (files_ / "missing.tra").string()},
        {5, "", 5, catmsg::kBadName, ""},
        {6, n260, 6, catmsg::kBadName, ""},
        {3, " anything", 6, 0, ""},
        {5, n259, 5, catmsg::kNoFile, (files_ / n259).string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " '" << c.text.substr(0, 20) << "'");
        CATCMD.state = c.state;
        CATCMD.status = 0;
        CATCMD.fileName = "before";
        DWF_cat_TextEvent(c.text);
        EXPECT_EQ(CATCMD.state, c.toState);
        EXPECT_EQ(CATCMD.status, c.status);
        EXPECT_EQ(CATCMD.fileName, c.file);
    }
    if (!root) {
        CATCMD.state = 3;
        CATCMD.status = 0;
        DWF_cat_TextEvent("locked.tra");
        EXPECT_EQ(CATCMD.status, catmsg::kUnwritable);
        EXPECT_EQ(CATCMD.state, 3);
    }
}

// A new name is written at once, blanks inside it kept; an existing one
// asks first, and a confirmed write over it replaces it only once written.
TEST_F(CatalogueCommandTest, WritingTransferFiles) {
    CATCMD.state = 6;
    DWF_cat_TextEvent("old plans.tra ");
    const fs::path written = files_ / "old plans.tra";
    EXPECT_TRUE(fs::exists(written));
    EXPECT_FALSE(fs::exists(files_ / "old"));
    EXPECT_EQ(CATCMD.state, 5);
    EXPECT_EQ(CATCMD.status, catmsg::kWritten);
    const auto first = slurp(written);

    CATCMD.state = 3;
    CATCMD.status = 0;
    DWF_cat_TextEvent("old plans.tra");
    EXPECT_EQ(CATCMD.state, 22) << "an existing file asks for confirmation";
    DWF_cat_ConfirmEvent();
    EXPECT_EQ(CATCMD.state, 5);
    EXPECT_EQ(CATCMD.status, catmsg::kWrittenOver);
    EXPECT_EQ(slurp(written), first);

    // State 7 confirms once more (23), then goes back to naming (6).
    CATCMD.state = 7;
    DWF_cat_ConfirmEvent();
    EXPECT_EQ(CATCMD.state, 23);
    EXPECT_EQ(CATCMD.status, catmsg::kConfirmOverwrite);
    DWF_cat_ConfirmEvent();
    EXPECT_EQ(CATCMD.state, 6);
}

// Confirming in state 5 opens the file chooser in the working directory: a
// chosen transfer file becomes the file name and is read (this one is no
// transfer file: said so) and its directory is remembered; a cancelled
// choice changes nothing.
TEST_F(CatalogueCommandTest, TheFileChooserOfTheReadState) {
    env_.set("KVDRIVE_E", files_.c_str());
    PF_drive_Reset();
    std::ofstream(files_ / "plan.tra") << "x";
    UiStep step;
    step.kind = UiStep::Kind::choose;
    step.text = "plan.tra";
    UI_oper_Step(step);
    CATCMD.state = 5;
    CATCMD.fileName = "kept.tra";
    DWF_cat_ConfirmEvent();
    EXPECT_EQ(CATCMD.fileName, (files_ / "plan.tra").string());
    EXPECT_EQ(CATCMD.status, catmsg::kNoMember);
    EXPECT_EQ(CATCMD.state, 5);
    EXPECT_EQ(CATCMD.selectionDirectory, "E:\\");

    CATCMD.status = 0;
    DWF_cat_ConfirmEvent();  // no answer: the chooser is cancelled
    EXPECT_EQ(CATCMD.fileName, (files_ / "plan.tra").string());
    EXPECT_EQ(CATCMD.status, 0);
    PF_drive_Reset();
}

// The exchange's report as list rows: one line a row, cut to 80 characters,
// line ends and tabs as blanks, at most 1,000 rows; a report that cannot be
// read is said so.
TEST_F(CatalogueCommandTest, TheReportListShowsTheReportsLines) {
    const fs::path report = work_ / "report.log";
    std::ofstream(report, std::ios::binary) << "first line\r\n\tsecond\n" << std::string(100, 'x') << "\nlast";
    ASSERT_EQ(DWF_cat_OpenReportList(report.string()), 0);
    const char* text = nullptr;
    ListRowAttributes a;
    const std::string expected[] = {"first line ", " second", std::string(80, 'x'), "last"};
    for (int row = 0; row < 4; ++row) {
        ASSERT_EQ(DWF_cat_ReportRowText(row, text, a, 0), 0) << row;
        EXPECT_EQ(std::string(text), expected[row]) << row;
        EXPECT_EQ(a.selectable, 0);
    }
    EXPECT_NE(DWF_cat_ReportRowText(4, text, a, 0), 0) << "nothing past the last line";
    {
        std::ofstream many(report, std::ios::binary);
        for (int i = 0; i < 1200; ++i) many << "line " << i << "\n";
    }
    ASSERT_EQ(DWF_cat_OpenReportList(report.string()), 0);
    EXPECT_EQ(CATCMD.reportLines.size(), 1000u);
    DWF_cat_CloseReportList();
    EXPECT_TRUE(CATCMD.reportLines.empty());
    EXPECT_EQ(DWF_cat_OpenReportList((work_ / "none.log").string()), catmsg::kUnreadable);
}

// Storing through the shipped back end: confirmed under the current
// identifier, typed under a composed one.
TEST_F(CatalogueCommandTest, StoringInTheCatalogue) {
    ASSERT_EQ(DWF_bk_Select(1), 1);
    CATCMD.state = 1;
    DWF_cat_ConfirmEvent();
    EXPECT_EQ(CATCMD.state, 0);
    EXPECT_EQ(CATCMD.status, catmsg::kStored);
    EXPECT_TRUE(fs::exists(tmp_.path() / "tree" / "demo" / "parts" / "PLATE.xfr"));
    CATCMD.state = 4;
    DWF_cat_TextEvent("BRACKET");
    EXPECT_EQ(CATCMD.status, catmsg::kStored);
    EXPECT_TRUE(fs::exists(tmp_.path() / "tree" / "demo" / "parts" / "BRACKET.xfr"));
    EXPECT_FALSE(fs::exists(work_ / kXfrStoreFile)) << "the work transfer file is deleted";
}

// The points of the work model, in element number order.
std::vector<std::pair<float, float>> WorkPoints() {
    std::vector<std::pair<float, float>> out;
    const int row = MS_model_FindRow(kWorkModelNumber);
    MS_model_Select(row);
    for (std::uint16_t n = 1; n < CURMODEL.header.elementLimit; ++n) {
        const ElementHandle h{static_cast<std::uint16_t>(row), n};
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(h, type, sub, flag, len);
        if (type != 1) continue;
        std::uint32_t w[2] = {};
        MS_elem_ReadData(h, 2, 0, w);
        out.emplace_back(std::bit_cast<float>(w[0]), std::bit_cast<float>(w[1]));
    }
    return out;
}

void AddPoint(float x, float y) {
    std::int16_t spec[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    const std::uint32_t w[2] = {std::bit_cast<std::uint32_t>(x), std::bit_cast<std::uint32_t>(y)};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, 2, w, serial, h, st);
    ASSERT_EQ(st, 0);
    MS_cont_CommitOrRollback(1);
}

std::string CurrentId() {
    std::uint8_t e[kDrawingEntryBytes];
    DWF_cur_GetEntry(e);
    std::string id(reinterpret_cast<const char*>(e + kEntryIdentifierOffset), 20);
    return id.substr(0, id.find_last_not_of(' ') + 1);
}

// PLATE, a point at (2, 3), is in the catalogue and in the transfer file
// plate.tra; the work model holds OTHER, a point at (7, 7).
class IncomingCommandTest : public CatalogueCommandTest {
protected:
    void SetUp() override {
        CatalogueCommandTest::SetUp();
        ASSERT_EQ(DWF_bk_Select(1), 1);
        AddPoint(2, 3);
        CATCMD.state = 1;
        DWF_cat_ConfirmEvent();
        ASSERT_EQ(CATCMD.status, catmsg::kStored);
        CATCMD.fileName = (files_ / "plate.tra").string();
        CATCMD.state = 6;
        DWF_cat_TextEvent("plate.tra");
        ASSERT_EQ(CATCMD.status, catmsg::kWritten);
        entryOf(other_, "demo", "parts", "OTHER");
        ASSERT_EQ(newAndStore(other_), 0);
        AddPoint(7, 7);
        CATCMD.state = 0;
        CATCMD.status = 0;
        CATCMD.fileName.clear();
    }
    // Runs the command loop from the state on the queued input.
    std::string Run(std::int16_t state, const std::vector<std::string>& input) {
        for (const std::string& t : input) Type(t);
        Type("!cmd");
        std::uint8_t e[kDrawingEntryBytes];
        DWF_cur_GetEntry(e);
        EXPECT_EQ(DWF_cat_CommandLoop(state, e), 2);
        return Echo();
    }
    void ExpectOther() {
        EXPECT_EQ(WorkPoints(), (std::vector<std::pair<float, float>>{{7, 7}}));
        EXPECT_EQ(CurrentId(), "OTHER");
        EXPECT_FALSE(CATCMD.selectionDropped);
    }
    void ExpectPlate() {
        EXPECT_EQ(WorkPoints(), (std::vector<std::pair<float, float>>{{2, 3}}));
        EXPECT_EQ(CurrentId(), "PLATE");
        EXPECT_TRUE(CATCMD.selectionDropped) << "the kept selection named OTHER's elements";
    }
    std::uint8_t other_[kDrawingEntryBytes];
};

// A typed identifier in state 0 fetches that drawing into the work model;
// one the catalogue does not hold is said, confirmed, and changes nothing.
TEST_F(IncomingCommandTest, ATypedIdentifierFetchesTheDrawing) {
    std::string out = Run(0, {"MISSING", "!nd"});
    EXPECT_NE(out.find("The drawing is not in the catalogue."), std::string::npos) << out;
    ExpectOther();
    out = Run(0, {"PLATE"});
    EXPECT_NE(out.find("The drawing was fetched from the catalogue into the work model."), std::string::npos) << out;
    ExpectPlate();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CATCMD.entry + kEntryIdentifierOffset), 5), "PLATE");
    EXPECT_FALSE(fs::exists(work_ / kXfrFetchFile));
}

// Confirming in state 0 lists the catalogue's drawings: the row picked is
// fetched.
TEST_F(IncomingCommandTest, ConfirmingFetchesADrawingPickedFromTheCatalogue) {
    const std::string out = Run(0, {"!nd", "!row 0"});
    EXPECT_NE(out.find("The drawing was fetched from the catalogue into the work model."), std::string::npos) << out;
    ExpectPlate();
}

// A typed transfer file is read on confirmation (state 9): its members are
// listed and the one picked comes into the work model; a damaged file is
// said and changes nothing.
TEST_F(IncomingCommandTest, ADrawingIsReadFromATypedTransferFile) {
    std::ofstream(files_ / "damaged.tra") << std::string(300, 'x');
    std::string out = Run(5, {(files_ / "damaged.tra").string(), "!nd"});
    EXPECT_NE(out.find("No drawing can be read from the transfer file: it is damaged."), std::string::npos) << out;
    ExpectOther();
    out = Run(5, {(files_ / "plate.tra").string(), "!nd", "!row 0"});
    EXPECT_NE(out.find("The drawing was read from the transfer file into the work model."), std::string::npos) << out;
    ExpectPlate();
    EXPECT_EQ(CATCMD.fileName, (files_ / "plate.tra").string());
    EXPECT_FALSE(fs::exists(work_ / kXfrReport)) << "a good read's report is deleted";
}

// A failed transfer: a catalogue status from 39 to 52 in a catalogue state
// becomes its message and a state to confirm; any other failure offers the
// exchange's report, which a typed name keeps.
TEST_F(CatalogueCommandTest, FailedTransfersAreReported) {
    Type("!nd");
    CATCMD.state = 1;
    DWF_cat_ReportTransfer(43);
    EXPECT_EQ(CATCMD.state, 0);
    EXPECT_EQ(CATCMD.previous, 1);
    EXPECT_NE(Echo().find("The drawing is not in the catalogue."), std::string::npos) << Echo();

    const fs::path report = work_ / kXfrReport;
    std::ofstream(report) << "the exchange's report\n";
    CATCMD.record.report = report.string();
    Type("kept.log");
    CATCMD.state = 3;
    DWF_cat_ReportTransfer(kXfrExchangeFailed);
    EXPECT_EQ(CATCMD.state, 5);
    EXPECT_EQ(slurp(files_ / "kept.log"), slurp(report));
    // Confirmed without a name: the report is left where it is.
    Type("!nd");
    CATCMD.state = 0;
    DWF_cat_ReportTransfer(46);
    EXPECT_EQ(CATCMD.state, 0);
    // A report that cannot be read is said so, and the report state is
    // entered all the same (its confirmation ends it).
    CATCMD.record.report = (work_ / "missing.log").string();
    Type("!nd");
    CATCMD.state = 0;
    DWF_cat_ReportTransfer(46);
    EXPECT_EQ(CATCMD.state, 0);
    EXPECT_EQ(CATCMD.previous, 0);
    EXPECT_NE(Echo().find("That file cannot be read."), std::string::npos) << Echo();
    EXPECT_EQ(CATCMD.reportWindow, -1);
}

TEST_F(CatalogueCommandTest, ACommandSelectionEndsTheCommandAtOnce) {
    std::ofstream(work_ / kXfrStoreFile) << "left over";
    Type("!cmd");
    EXPECT_EQ(DWF_cat_CommandLoop(0, entry_), 2);
    EXPECT_EQ(CATCMD.state, -1);
    EXPECT_FALSE(fs::exists(work_ / kXfrStoreFile)) << "the temporary files are deleted";
    // Without a back end the catalogue states show no toggle menu.
    DWF_bk_ResetLoader();
    // The selection is given back as the command found it.
    MS_sel_ClearSelection();
    const ElementHandle a{3, 11}, b{5, 22}, c{3, 33};
    for (const ElementHandle& h : {a, b, c}) ASSERT_EQ(MS_sel_AddElement(h), 0);
    Type("!cmd");
    std::int16_t status = 0;
    DWF_cat_CommandEntry(status, 0);
    std::vector<ElementHandle> walked;
    ElementHandle at{}, h;
    for (MS_sel_NextSelected(at, h); h.number != 0; MS_sel_NextSelected(at, h)) {
        walked.push_back(h);
        at = h;
    }
    EXPECT_EQ(walked, (std::vector<ElementHandle>{a, c, b}));
    EXPECT_TRUE(CATCMD.savedSelection.empty());
    MS_sel_ClearSelection();
    EXPECT_EQ(CATCMD.available, 1) << "the shipped back end 1 says it is there";
    EXPECT_EQ(CATCMD.rows[0].menus[3], catmenu::kChanged);
    CatLink(mods_, 2, "noentry");
    DWF_bk_ResetLoader();
    std::strcpy(EXCHSET.host_name, "HOST");
    EXCHSET.backend = 2;
    Type("!cmd");
    DWF_cat_CommandEntry(status, 0);
    EXPECT_EQ(CATCMD.available, 0);
    EXPECT_EQ(CATCMD.rows[0].menus[3], 0);
    EXPECT_EQ(status, 2);
}

// A whole run on queued input: store, switch to transfer files, write one,
// and leave by a command selection.
TEST_F(CatalogueCommandTest, ARunStoresAndWrites) {
    CatLink(mods_, 1, "kvcat1");
    EXCHSET.backend = 1;
    ::chdir(files_.c_str());
    PickRow(catmenu::kStore, 2);
    GwEvent confirm;
    confirm.eventClass = GW_CLASS_STRING;
    confirm.text = "!nd";
    Layer().QueueEvent(confirm);
    PickRow(catmenu::kMain, 2);
    PickRow(catmenu::kFiles, 2);
    Type("run.tra");
    std::int16_t status = -1;
    DWF_cat_CommandEntry(status, 0);
    ::chdir(KV_BINARY_DIR);
    const std::string out = Echo();
    EXPECT_TRUE(fs::exists(files_ / "run.tra")) << out;
    EXPECT_TRUE(fs::exists(tmp_.path() / "tree" / "demo" / "parts" / "PLATE.xfr")) << out;
    EXPECT_NE(out.find("The drawing was stored in the catalogue."), std::string::npos) << out;
    EXPECT_NE(out.find("The drawing was written to the transfer file."), std::string::npos) << out;
}

// Storing the drawings of a display list: a base drawing and three rows,
// A and C loaded (models 3001, 3002), B not loaded; C is the active row.
class ListedStoreTest : public CatalogueCommandTest {
protected:
    void SetUp() override {
        CatalogueCommandTest::SetUp();
        DISPLIST = DisplayListBlock{};
        const int base = MS_model_FindRow(kWorkModelNumber);
        DISPLIST.listModelNumber = static_cast<std::int16_t>(kWorkModelNumber);
        DISPLIST.listModelRow = static_cast<std::int16_t>(base);
        std::memcpy(DISPLIST.listId, "BASE                ", 20);
        row(0, 3001, "A");
        row(1, 0, "B");
        row(2, 3002, "C");
        DISPLIST.used = 3;
        DISPLIST.active = 3;
        DISPLIST.mode = 1;
        MS_model_Select(base);
        CATCMD.listMode = 1;
        CATCMD.state = 0;
    }
    void TearDown() override {
        DISPLIST = DisplayListBlock{};
        CatalogueCommandTest::TearDown();
    }
    void row(int i, std::uint16_t number, const char* id) {
        std::uint8_t* e = DISPLIST.entries[i];
        const int r = number ? addFreshModel(number, 0) : 0;
        e[dlrow::number] = static_cast<std::uint8_t>(number & 0xFF);
        e[dlrow::number + 1] = static_cast<std::uint8_t>(number >> 8);
        e[dlrow::row] = static_cast<std::uint8_t>(r);
        std::memset(e + dlrow::id, ' ', 20);
        std::memcpy(e + dlrow::id, id, std::strlen(id));
    }
    static void Confirm() {
        GwEvent e;
        e.eventClass = GW_CLASS_STRING;
        e.text = "!nd";
        Layer().QueueEvent(e);
    }
    // The identifiers the shipped back end holds in the demo folder.
    std::vector<std::string> Stored() const {
        std::vector<std::string> ids;
        const fs::path folder = tmp_.path() / "tree" / "demo" / "parts";
        if (fs::exists(folder))
            for (const auto& f : fs::directory_iterator(folder))
                if (f.path().extension() == ".xfr") ids.push_back(f.path().stem().string());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    static std::string Current() {
        std::string id(reinterpret_cast<const char*>(CURDRAWING + kEntryIdentifierOffset), 20);
        return id.substr(0, id.find_last_not_of(' ') + 1);
    }
};

// "Every drawing" stores the base drawing and each loaded row under its own
// identifier without asking again; the base drawing is current afterwards.
TEST_F(ListedStoreTest, EveryListedDrawingIsStoredUnderItsOwnIdentifier) {
    ASSERT_EQ(DWF_bk_Select(1), 1);
    PickRow(catmenu::kListed, 3);
    Confirm();
    DWF_cat_OptionEvent(catmenu::kStore, 2);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"A", "BASE", "C"})) << Echo();
    EXPECT_EQ(CATCMD.state, 0);
    EXPECT_EQ(CATCMD.status, catmsg::kStored);
    EXPECT_EQ(Current(), "BASE");
    EXPECT_FALSE(fs::exists(work_ / kXfrStoreFile)) << "the work transfer file is deleted";
}

// The active drawing first (C, the last row: Next ends the store), then the
// base drawing under a typed identifier, the rows after it under their own,
// until another menu ends the store.
TEST_F(ListedStoreTest, OneByOneWithTypedIdentifiers) {
    ASSERT_EQ(DWF_bk_Select(1), 1);
    Confirm();                         // state 14: the active row C
    PickRow(catmenu::kNext, 1);        // no row after C: the store ends
    DWF_cat_OptionEvent(catmenu::kStore, 3);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"C"})) << Echo();
    EXPECT_EQ(CATCMD.state, 0);
    EXPECT_EQ(Current(), "BASE");

    PickRow(catmenu::kListed, 4);      // the base drawing
    Type("BASE2");                     // stored as BASE2, then on to A
    Confirm();                         // A under its own identifier, then on to C
    PickRow(catmenu::kMain, 1);        // another menu ends it: C is not stored again
    fs::remove(tmp_.path() / "tree" / "demo" / "parts" / "C.xfr");
    DWF_cat_OptionEvent(catmenu::kStore, 2);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"A", "BASE2"})) << Echo();
    EXPECT_EQ(CATCMD.state, 0);
    EXPECT_EQ(Current(), "BASE");
}

// A back end that fails the second store: the failure is reported (its
// report offered, confirmed here) and nothing after it is tried.
TEST_F(ListedStoreTest, AFailurePartWayStopsTheStore) {
    CatLink(mods_, 1, "rec");
    DWF_bk_ResetLoader();
    Clear();
    Set("failimport", 2);
    Set("error", 60);
    ASSERT_EQ(DWF_bk_Select(1), 1);
    PickRow(catmenu::kListed, 3);
    Confirm();                         // every drawing: BASE stored, A fails
    Confirm();                         // the report is confirmed
    DWF_cat_OptionEvent(catmenu::kStore, 2);
    const std::string log = Log();
    EXPECT_EQ(Count(log, "import "), 2) << log;
    EXPECT_EQ(Count(log, "disconnect"), Count(log, "connect '")) << log;
    EXPECT_EQ(CATCMD.state, 0);
    EXPECT_EQ(CATCMD.status, 0);
    EXPECT_EQ(Current(), "BASE");
}

// Refusals: run mode 2 stores nothing (147); without a work directory the
// first store gives "no control file" (20) and ends the store; a command
// selection in the store ends the whole command (2).
TEST_F(ListedStoreTest, RefusalsAndACommandSelection) {
    ASSERT_EQ(DWF_bk_Select(1), 1);
    RunMode = 2;
    DWF_cat_OptionEvent(catmenu::kStore, 2);
    EXPECT_EQ(CATCMD.status, catmsg::kNotInMode);
    EXPECT_EQ(CATCMD.state, 0);
    RunMode = 0;

    DWF_cat_ResetTransfers();
    CATCMD.status = 0;
    PickRow(catmenu::kListed, 3);
    Confirm();
    DWF_cat_OptionEvent(catmenu::kStore, 2);
    EXPECT_EQ(CATCMD.status, catmsg::kNoControl);
    EXPECT_EQ(CATCMD.state, 0);
    EXPECT_TRUE(Stored().empty());
    ASSERT_EQ(DWF_cat_SetWorkDirectory(), 0);

    PickRow(catmenu::kStore, 2);
    Type("!cmd");
    EXPECT_EQ(DWF_cat_CommandLoop(0, entry_), 2);
    EXPECT_EQ(CATCMD.state, -1);
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(Current(), "BASE");
}

}  // namespace
