// Detail files of command 12's option 1 in a scratch drawing directory: the
// detail file to start from, a detail file asked for by name, and the
// browser that shows a detail file and takes the sheet indicated or typed.
#include "tests/commands/edit/curve_fixture.h"

#include <filesystem>
#include <map>

#include "commands/edit/comp.h"
#include "commands/edit/detail.h"
#include "commands/edit/detail_file.h"
#include "commands/edit/detail_ref.h"
#include "files/cur.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/head.h"
#include "store/file.h"
#include "store/model.h"
#include "store/tol.h"
#include "display/draw.h"
#include "display/view.h"
#include "session/cmd.h"
#include "store/xfer.h"
#include "tests/support/scoped_env.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"
#include "tests/support/temp_dir.h"

using namespace curvetest;

namespace {

class DetailFiles : public CurveTest {
protected:
    void SetUp() override {
        CurveTest::SetUp();
        std::filesystem::create_directories(tmp_.path() / "d");
        env_.set("KVDRIVE_D", (tmp_.path() / "d").c_str());
        DWF_cur_Reset();
        DWF_dir_Reset();
        EDT_comp_Reset();
        EDT_detail_ResetSelection();
        // Detail 7 from sheet 10 (three sheets), detail 5 (one sheet), and
        // a drawing that is no detail file, stored in that order.
        StoreFile("DETL-007-DETAIL  10 ", 3);
        StoreFile("DETL-005-DETAIL     ", 1);
        StoreFile("BRACKET", 1);
        Work("ASSEMBLY");
        std::int16_t old = 0;
        SES_msg_SelectSection(12, old);
    }
    void TearDown() override {
        MS_model_ReleaseDetailDrawings();
        // The store's detail location goes back to the setting.
        EDT_detail_ResetSelection();
        CurveTest::TearDown();
    }

    static void Entry(std::uint8_t e[kDrawingEntryBytes], const char* dir, const char* id) {
        dwent::clear(e);
        e[kEntryDriveOffset] = 'D';
        dwent::setText(e, kEntryDirectoryOffset, kEntryDirectoryChars, dir);
        dwent::setText(e, kEntryDirFileOffset, kEntryDirFileChars, "parts");
        std::memset(e + kEntryIdentifierOffset, ' ', 20);
        std::memcpy(e + kEntryIdentifierOffset, id, std::min<std::size_t>(std::strlen(id), 20));
        dwent::setWord(e, kEntryStateOffset, 1);
    }
    // A drawing of `sheets` details (a point each at x = its place), an
    // instance of each in the drawing container at x = 10 * its place.
    void StoreFile(const char* id, int sheets, const char* dir = "demo") {
        std::uint8_t e[kDrawingEntryBytes];
        Entry(e, dir, id);
        ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
        g_row = static_cast<std::uint16_t>(MS_model_GetWorkRow());
        std::vector<std::uint16_t> details;
        for (int i = 1; i <= sheets; ++i) {
            ElementHandle d;
            std::int16_t slot = 0;
            Status st = 9;
            MS_elem_CreateNamedContainer(d, slot, st);
            ASSERT_EQ(st, 0);
            Store(1, 0, {static_cast<float>(i), 0});
            MS_cont_SetOpenSub(0, {g_row, 0});
            details.push_back(d.number);
        }
        for (std::size_t i = 0; i < details.size(); ++i) {
            const ElementHandle inst = Store(
                2001, 0, {10.0f * static_cast<float>(i + 1), 0, 1, 0, 1, std::bit_cast<float>(std::uint32_t{details[i]} << 16)});
            MS_elem_AdjustUseCount(inst, 1);
            instances_[id].push_back(inst.number);
        }
        char owner[8];
        std::memset(owner, ' ', 8);
        ASSERT_EQ(DWF_file_OpenStore(1, 2, owner, e), 0);
    }
    void Work(const char* id) {
        std::uint8_t e[kDrawingEntryBytes];
        Entry(e, "demo", id);
        ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
        g_row = static_cast<std::uint16_t>(MS_model_GetWorkRow());
        Status st = 9;
        MS_model_LoadContainerTable(1, st);
        ASSERT_EQ(st, 0);
    }
    static std::string Id() { return std::string(DETAILSEL.detailId, 20); }
    static bool Loaded(std::int16_t detail, std::int16_t sheet) {
        std::int16_t row = 0, uses = 0;
        std::uint16_t container = 0;
        Status st = 1;
        MS_model_SelectWork();
        MS_xfer_OpenDetail(3, row, container, detail, sheet, uses, st);
        return st == 0;
    }
    struct Result {
        std::int16_t event, detail, sheet, row;
        Status status;
    };
    static Result Browse(const std::vector<std::string>& events, std::int16_t detail, std::int16_t sheet) {
        Queue(events);
        Result r{-1, detail, sheet, 0, -1};
        EDT_detail_Browse(r.row, r.detail, r.sheet, r.event, r.status);
        return r;
    }

    TempDir tmp_{"kvdetfile"};
    ScopedEnv env_;
    std::map<std::string, std::vector<std::uint16_t>> instances_;
};

TEST_F(DetailFiles, TheStartingFileComesFromTheIdentifierOrTheDirectory) {
    struct Case {
        const char* what;
        const char* id;
        std::int16_t detail, sheet;  // in
        std::int16_t outDetail, outSheet, base;
        const char* outId;
    };
    const Case cases[] = {
        {"same detail: the higher sheet stays", "DETL-007-DETAIL  10 ", 7, 15, 7, 15, 9, "DETL-007-DETAIL  10 "},
        {"same detail, lower sheet", "DETL-007-DETAIL  10 ", 7, 3, 7, 10, 9, "DETL-007-DETAIL  10 "},
        {"another detail takes the file's", "DETL-005-DETAIL     ", 7, 12, 5, 1, 0, "DETL-005-DETAIL     "},
        {"no detail file name: the directory's first", "                    ", 3, 1, 7, 10, 9,
         "DETL-007-DETAIL  10 "},
        {"a drawing that is no detail file", "BRACKET             ", 3, 1, 7, 10, 9, "DETL-007-DETAIL  10 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EDT_detail_ResetSelection();
        char id[20];
        std::memcpy(id, c.id, 20);
        std::int16_t detail = c.detail, sheet = c.sheet;
        Status st = 9;
        EDT_detail_FindFile(detail, sheet, id, st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(detail, c.outDetail);
        EXPECT_EQ(sheet, c.outSheet);
        EXPECT_EQ(std::string(id, 20), c.outId);
        EXPECT_EQ(DETAILSEL.detailNumber, c.outDetail);
        EXPECT_EQ(DETAILSEL.sheetNumber, c.outSheet);
        EXPECT_EQ(DETAILSEL.sheetBase, c.base);
        EXPECT_EQ(Id(), c.outId);
    }
}

TEST_F(DetailFiles, NoDirectoryOrNoDetailFileFailsTheSearch) {
    // A directory of drawings, none a detail file.
    std::uint8_t e[kDrawingEntryBytes];
    Entry(e, "misc", "PLATE");
    ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
    char owner[8];
    std::memset(owner, ' ', 8);
    ASSERT_EQ(DWF_file_OpenStore(1, 2, owner, e), 0);
    struct Case { const char* what; char drive; const char* directory; };
    const Case cases[] = {{"no detail file", 'D', "misc"}, {"no such directory", 'D', "none"},
                          {"an unmapped drive", 'Q', "demo"}, {"not a letter", '/', "none"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EDT_detail_ResetSelection();
        DETAILSEL.drive = c.drive;
        std::memcpy(DETAILSEL.directory, c.directory, 4);
        char id[20];
        std::memset(id, ' ', 20);
        std::int16_t detail = 3, sheet = 4;
        Status st = 0;
        EDT_detail_FindFile(detail, sheet, id, st);
        EXPECT_EQ(st, 1);
        EXPECT_EQ(detail, 3);
        EXPECT_EQ(sheet, 4);
        EXPECT_EQ(Id(), std::string(20, ' '));
    }
}

// The option's start searches the detail directory once: the file found
// becomes the selection's, and later starts at the same location take the
// selection as it is. A directory without a detail file is said, the
// identifier blanked, and what is typed during the wait is not read.
TEST_F(DetailFiles, TheOptionsStartFindsTheDetailFileOnce) {
    const std::string noDirectory = "No detail files on that drive";
    DETAILSEL.drive = 'D';
    Queue({"!cmd"});
    std::int16_t event = 0;
    EDT_cmd_F12Option1(event);
    EXPECT_EQ(event, EV_COMMAND);
    EXPECT_EQ(Id(), "DETL-007-DETAIL  10 ");
    EXPECT_EQ(DETAILSEL.detailNumber, 7);
    EXPECT_EQ(DETAILSEL.sheetNumber, 10);
    EXPECT_EQ(DETAILSEL.sheetBase, 9);
    EXPECT_FALSE(Shown(noDirectory));
    EXPECT_TRUE(MS_file_DetailLocated());
    // Found: the next start does not search again (the identifier set by
    // hand would give detail 5).
    std::memcpy(DETAILSEL.detailId, "DETL-005-DETAIL     ", 20);
    Queue({"!cmd"});
    EDT_cmd_F12Option1(event);
    EXPECT_EQ(DETAILSEL.detailNumber, 7);
    // Another location clears the flag: a directory of drawings, none a
    // detail file, is not found.
    std::uint8_t e[kDrawingEntryBytes];
    Entry(e, "misc", "PLATE");
    ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
    char owner[8];
    std::memset(owner, ' ', 8);
    ASSERT_EQ(DWF_file_OpenStore(1, 2, owner, e), 0);
    Work("ASSEMBLY");
    std::memcpy(DETAILSEL.directory, "misc", 5);
    std::memset(DETAILSEL.detailId, ' ', 20);
    Queue({"5", "!cmd"});
    EDT_cmd_F12Option1(event);
    EXPECT_EQ(event, EV_COMMAND);
    EXPECT_TRUE(Shown(noDirectory));
    EXPECT_EQ(Id(), std::string(20, ' '));
    EXPECT_EQ(DETAILSEL.sheetNumber, 10) << "the sheet typed during the wait is not read";
    EXPECT_FALSE(MS_file_DetailLocated());
    // Back in the directory of detail files the search runs again and finds
    // the first one.
    std::memcpy(DETAILSEL.directory, "demo", 5);
    Queue({"!cmd"});
    EDT_cmd_F12Option1(event);
    EXPECT_EQ(Id(), "DETL-007-DETAIL  10 ");
    EXPECT_TRUE(MS_file_DetailLocated());
    // A drive letter taken clears it too.
    env_.set("KVDRIVE_E", (tmp_.path() / "d").c_str());
    ASSERT_EQ(EDT_detail_TakeDriveLetter("e", 1), 0);
    EXPECT_FALSE(MS_file_DetailLocated());
}

// With the browse flag set the option starts in the browser over the file
// found: a typed sheet is a sheet of that file, loaded at once; without it
// the same text only makes the sheet current.
TEST_F(DetailFiles, TheBrowseFlagStartsTheOptionInTheBrowser) {
    struct Case { const char* what; std::int16_t flag; bool loaded; };
    const Case cases[] = {{"browse flag on", 1, true}, {"browse flag off", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MS_model_ReleaseDetailDrawings();
        Work("ASSEMBLY");
        EDT_detail_ResetSelection();
        DETAILSEL.drive = 'D';
        DETAILSEL.browseFlag = c.flag;
        EDT_detail_ResetPlacement();
        Queue({"11", "!cmd"});
        std::int16_t event = 0;
        EDT_cmd_F12Option1(event);
        EXPECT_EQ(event, EV_COMMAND);
        EXPECT_EQ(DETAILSEL.sheetNumber, 11);
        EXPECT_EQ(Loaded(7, 11), c.loaded);
    }
}

std::uint8_t g_chosen[kDrawingEntryBytes];
std::int16_t g_askMode = 0;
std::int16_t ChooseDrawing(std::int16_t mode, std::uint8_t* entry) {
    g_askMode = mode;
    if (g_chosen[kEntryIdentifierOffset] == 0) return 55;
    std::memcpy(entry + kEntryIdentifierOffset, g_chosen + kEntryIdentifierOffset, 21);
    return 0;
}

TEST_F(DetailFiles, AskingForADetailFileByName) {
    const EditServices saved = EDT_services();
    EDT_services().askDrawing = ChooseDrawing;
    struct Case { const char* chosen; std::int16_t event, detail, sheet; const char* id; };
    const Case cases[] = {
        {"DETL-007-DETAIL  10 ", 0, 7, 10, "DETL-007-DETAIL  10 "},
        {"BRACKET             ", 1, 0, 0, "                    "},
        {"", EV_COMMAND, 0, 0, "                    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        std::memset(g_chosen, 0, sizeof g_chosen);
        std::memcpy(g_chosen + kEntryIdentifierOffset, c.chosen, std::strlen(c.chosen));
        char id[20];
        std::memset(id, ' ', 20);
        std::int16_t detail = 0, sheet = 0, event = -1;
        EDT_detail_AskName('D', "demo", 4, "parts ", 6, id, detail, sheet, event);
        EXPECT_EQ(g_askMode, 2);
        EXPECT_EQ(event, c.event);
        EXPECT_EQ(detail, c.detail);
        EXPECT_EQ(sheet, c.sheet);
        EXPECT_EQ(std::string(id, 20), c.id);
    }
    EXPECT_TRUE(Shown("That drawing is not a detail file"));
    EDT_services() = saved;
}

// The browser over detail 7's file (sheets 10 to 12): a typed sheet of the
// file is taken and loaded into the work model; sheets outside it are not.
TEST_F(DetailFiles, ATypedSheetOfTheShownFileIsTaken) {
    Result r = Browse({"200.5", "9", "13", "11"}, 7, 10);
    EXPECT_EQ(r.event, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.detail, 7);
    EXPECT_EQ(r.sheet, 11);
    EXPECT_GE(r.row, 1);
    EXPECT_EQ(CountShown("No such sheet"), 3);
    EXPECT_TRUE(Loaded(7, 11));
    EXPECT_FALSE(Loaded(7, 10));
    EXPECT_EQ(Id(), "DETL-007-DETAIL  10 ");
    EXPECT_EQ(MS_model_GetCurrentRow(), g_row) << "the work model is selected again";

    // After no data a detail and no sheet: sheet 1 of detail 5 (the browse
    // flag off ends the browse with it).
    r = Browse({"!nd", "1000", "5, 201", "5"}, 7, 10);
    EXPECT_EQ(r.event, 0);
    EXPECT_EQ(r.detail, 5);
    EXPECT_EQ(r.sheet, 1);
    EXPECT_TRUE(Loaded(5, 1));
    EXPECT_TRUE(Shown("No detail files on that drive"));

    // A key of menu 12 or a command ends it, nothing taken.
    r = Browse({"!fk 12 1"}, 7, 10);
    EXPECT_EQ(r.event, EV_FKEY);
    EXPECT_EQ(r.sheet, 10);
    r = Browse({"!cmd"}, 7, 10);
    EXPECT_EQ(r.event, EV_COMMAND);
    // A detail without a file is refused before anything is shown.
    r = Browse({}, 9, 1);
    EXPECT_EQ(r.status, 1);
}

// An indicated instance of the shown file stands for the sheet of its
// detail's place in the file; an instance of another model is not taken.
TEST_F(DetailFiles, AnIndicatedInstanceGivesItsSheet) {
    std::uint16_t fileRow = 0;
    std::int16_t slot = 0;
    char name[20];
    ASSERT_TRUE(MS_xfer_LoadDetailDrawing(7, 10, fileRow, slot, name));
    MS_model_SelectWork();
    const std::uint16_t work = g_row;
    const std::vector<std::uint16_t>& inst = instances_["DETL-007-DETAIL  10 "];
    ASSERT_EQ(inst.size(), 3u);
    Queue({Loc({fileRow, inst[2]}, 30, 0)});
    std::int16_t row = 0, detail = 7, sheet = 10, event = -1;
    Status st = -1;
    // The listener reads g_row when the event is taken: keep it on the file.
    g_row = fileRow;
    EDT_detail_Browse(row, detail, sheet, event, st);
    g_row = work;
    EXPECT_EQ(event, 0);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(sheet, 12);
    EXPECT_TRUE(Loaded(7, 12));
}

// Option 1's file rows: row 3 browses from the directory's first detail
// file, row 4 with nothing chosen changes nothing.
TEST_F(DetailFiles, TheOptionsFileRowsBrowseAndAsk) {
    DETAILSEL.drive = 'D';
    EDT_detail_ResetPlacement();
    const EditServices saved = EDT_services();
    EDT_services().askDrawing = ChooseDrawing;
    std::memset(g_chosen, 0, sizeof g_chosen);
    Queue({"!fk 4 4", "!fk 4 3", "12", "!cmd"});
    std::int16_t event = 0;
    EDT_cmd_F12Option1(event);
    EDT_services() = saved;
    EXPECT_EQ(event, EV_COMMAND);
    EXPECT_EQ(DETAILSEL.detailNumber, 7);
    EXPECT_EQ(DETAILSEL.sheetNumber, 12);
    EXPECT_TRUE(Loaded(7, 12));
    // A key of the option menu in the browser ends the option too.
    Queue({"!fk 4 3", "!fk 1 2"});
    EDT_cmd_F12Option1(event);
    EXPECT_EQ(event, EV_FKEY);
}

// KVDRAFT_DETAIL_DIR names the detail files' location; without it (or with
// a value not of its form) they are the current drawing's directory's. The
// file of detail 9 lies only in directory "dtl".
TEST_F(DetailFiles, TheSettingNamesTheDetailDirectory) {
    StoreFile("DETL-009-DETAIL     ", 2, "dtl");
    Work("ASSEMBLY");
    struct Case {
        const char* what;
        const char* setting;  // null: not set
        std::int16_t detail;  // the detail of the directory's first detail file
    };
    const Case cases[] = {
        {"no setting: the drawing's directory", nullptr, 7},
        {"drive, directory and directory file", "D:dtl,parts", 9},
        {"the directory alone, blanks around", "  dtl ", 9},
        {"a name leaving the directory is ignored", "D:../dtl", 7},
        {"a directory name too long is ignored", "D:dtlxx", 7},
        {"no letter before the colon is ignored", "1:dtl", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env_.set("KVDRAFT_DETAIL_DIR", c.setting);
        EDT_detail_ResetSelection();
        char id[20];
        std::memset(id, ' ', 20);
        std::int16_t detail = 0, sheet = 1;
        Status st = 9;
        EDT_detail_FindFile(detail, sheet, id, st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(detail, c.detail);
        // The store's look-up reads the same directory.
        std::int16_t d = 9, sh = 2, first = -1;
        char name[20];
        Status found = 9;
        MS_file_OpenDetailFile(1, d, sh, name, first, found);
        EXPECT_EQ(found, c.detail == 9 ? 0 : 1);
    }
    env_.set("KVDRAFT_DETAIL_DIR", "D:dtl");
    EDT_detail_ResetSelection();
    // The selection takes the setting's fields; the browser shows the file of
    // that directory and takes a typed sheet of it.
    Result r = Browse({"2"}, 9, 1);
    EXPECT_EQ(std::string(DETAILSEL.directory), "dtl");
    EXPECT_EQ(DETAILSEL.drive, 'D');
    EXPECT_EQ(r.event, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.sheet, 2);
    EXPECT_TRUE(Loaded(9, 2));
    // Option 1 places sheet 1 from there: the reference names its row.
    DETAILSEL.detailNumber = 9;
    DETAILSEL.sheetNumber = 1;
    EDT_detail_ResetPlacement();
    Queue({"5, 5", "!cmd"});
    std::int16_t event = 0;
    EDT_cmd_F12Option1(event);
    EXPECT_EQ(event, EV_COMMAND);
    EXPECT_TRUE(Loaded(9, 1));
    EXPECT_EQ(Elements({2002}, 0).size(), 1u);
    // A drive letter typed in the option moves the look-ups with it.
    env_.set("KVDRIVE_E", (tmp_.path() / "d").c_str());
    EDT_detail_ResetSelection();
    DETAILSEL.drive = 'D';
    ASSERT_EQ(EDT_detail_TakeDriveLetter("e", 1), 0);
    EXPECT_EQ(MS_file_DetailLocation().drive[0], 'E');
}

// The window the browser shows the file in: while it runs, unturned at
// scale 1 about the origin, the extra window hidden; afterwards as before,
// whether a sheet was taken, the browse was left or the file could not be
// loaded.
std::int32_t g_window = 0;
std::vector<float> g_seen;  // rotation, zoom, centre x, y and the extra window's shown flag, per event
// The session's settings the browser sets aside: the mode toggle allowed,
// the command layer active, the view's busy flag, the drawing unit and the
// screen menu's model scale.
struct SessionSeen {
    int toggle = -1, active = -1, busy = -1;
    float unit = 0, menuScale = 0;
};
SessionSeen g_session;
std::int32_t WindowListener(RawEvent*, std::int16_t*) {
    if (UIT_smenu_GetCurrentButton(g_window) != 0) return -1;
    ObjectAttribute a[3];
    a[0].code = objattr::rotation;
    a[1].code = objattr::zoom;
    a[2].code = objattr::centre;
    if (UIT_obj_GetAttributes(g_window, 3, a) != 0) return 0;
    std::int32_t item = -1, extra = 0;
    UIT_smenu_GetSelection(item, extra);
    g_seen = {UIT_obj_AttrFloat(a[0], 0), UIT_obj_AttrFloat(a[1], 0), UIT_obj_AttrFloat(a[2], 0),
              UIT_obj_AttrFloat(a[2], 1), static_cast<float>(extra)};
    g_session = {CMDSTATE.toggleAllowed, CMDSTATE.active, DSP_view_GetBusyFlag(), DrawingScale, SMENU.modelScale};
    return -1;
}

TEST_F(DetailFiles, TheBrowserSetsTheWindowAsideAndGivesItBack) {
    UIT_obj_Reset();
    UIT_smenu_Reset();
    ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    ASSERT_EQ(UIT_smenu_Create(0), 0);
    ASSERT_EQ(UIT_smenu_SelectItem(0), 0);
    ASSERT_EQ(UIT_smenu_GetCurrentButton(g_window), 0);
    ASSERT_GT(g_window, 0);
    // The window is read as each event is taken, before the fixture's
    // listener turns it into the event.
    SES_input_Reset();
    SES_input_AddListener(WindowListener);
    SES_input_AddListener(Listener);
    // The file of detail 5 cannot be loaded once its drawing file is gone.
    // (the drawings are numbered in the order they were stored).
    std::filesystem::remove(tmp_.path() / "d" / "demo" / "000002");
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::int16_t detail, sheet, event;
        bool waited;  // the browse waited for an event
    };
    const Case cases[] = {
        {"a sheet taken", {"11"}, 7, 10, 0, true},
        {"left by a command", {"!cmd"}, 7, 10, EV_COMMAND, true},
        {"a file that cannot be loaded", {}, 5, 1, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The work drawing at half the detail files' unit (applying the scale
        // gives the windows zoom 1, no turn and the origin at the centre);
        // the arrangement's window, with the extra window over it; the mode
        // toggle, the command layer and the busy flag off.
        MS_model_SelectWork();
        MS_model_SetScale(0.5f);
        MS_tol_SetScale(0.5f);
        ASSERT_EQ(UIT_smenu_ApplyScale(), 0);
        std::int32_t id = 0;
        ASSERT_EQ(UIT_smenu_GetCurrentButton(id), 0);
        const ObjectAttribute before[3] = {UIT_obj_AttrFloats(objattr::rotation, 0.25f),
                                           UIT_obj_AttrFloats(objattr::zoom, 4),
                                           UIT_obj_AttrFloats(objattr::centre, 5, 7, 0)};
        ASSERT_EQ(UIT_obj_SetAttributes(id, 3, before), 0);
        ASSERT_EQ(UIT_smenu_SetItemSelected(1, kSmenuExtraItem), 0);
        const float distance = DistanceTolerance;
        SES_cmd_AllowModeToggle(0);
        SES_cmd_SetActiveFlag(0);
        DSP_view_SetBusyFlag(0);
        g_window = 0;
        g_seen.clear();
        g_session = SessionSeen{};
        const int backShown = CountShown("Scale 4 angle -14.3239 degrees");
        const Result r = Browse(c.events, c.detail, c.sheet);
        EXPECT_EQ(r.event, c.event);
        EXPECT_EQ(CMDSTATE.toggleAllowed, 0);
        EXPECT_EQ(CMDSTATE.active, 0);
        EXPECT_EQ(DSP_view_GetBusyFlag(), 0);
        EXPECT_FLOAT_EQ(DrawingScale, 0.5f);
        EXPECT_FLOAT_EQ(DistanceTolerance, distance);
        EXPECT_FLOAT_EQ(SMENU.modelScale, 0.5f);
        // The screen menus say it too whenever they repaint their frames.
        if (c.waited) {
            EXPECT_GE(CountShown("Scale 4 angle -14.3239 degrees") - backShown, 1)
                << "the window's scale is said once it is given back";
        }
        if (c.waited) {
            EXPECT_EQ(g_session.toggle, 1);
            EXPECT_EQ(g_session.active, 1);
            EXPECT_EQ(g_session.busy, 1);
            EXPECT_FLOAT_EQ(g_session.unit, 1.0f) << "the file is shown at its own unit";
            EXPECT_FLOAT_EQ(g_session.menuScale, 1.0f);
        }
        if (c.waited) {
            ASSERT_EQ(g_seen.size(), 5u);
            EXPECT_FLOAT_EQ(g_seen[0], 0);
            EXPECT_FLOAT_EQ(g_seen[1], 1);
            EXPECT_FLOAT_EQ(g_seen[2], 0);
            EXPECT_FLOAT_EQ(g_seen[3], 0);
            EXPECT_EQ(g_seen[4], 0) << "the extra window is hidden";
            EXPECT_EQ(g_window, id) << "the file is shown in the arrangement's window";
        }
        ObjectAttribute a[3];
        a[0].code = objattr::rotation;
        a[1].code = objattr::zoom;
        a[2].code = objattr::centre;
        ASSERT_EQ(UIT_obj_GetAttributes(id, 3, a), 0);
        EXPECT_FLOAT_EQ(UIT_obj_AttrFloat(a[0], 0), 0.25f);
        EXPECT_FLOAT_EQ(UIT_obj_AttrFloat(a[1], 0), 4);
        EXPECT_FLOAT_EQ(UIT_obj_AttrFloat(a[2], 0), 5);
        EXPECT_FLOAT_EQ(UIT_obj_AttrFloat(a[2], 1), 7);
        std::int32_t item = -1, shown = 0;
        UIT_smenu_GetSelection(item, shown);
        EXPECT_NE(shown, 0) << "the extra window is shown again";
        UIT_smenu_SetItemSelected(0, kSmenuExtraItem);
    }
}

}  // namespace
