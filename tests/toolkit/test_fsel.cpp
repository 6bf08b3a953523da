// File selection: the lists of a directory behind a drive letter, absolute
// directories, and a choice through the dialog layer's chooser (answered by
// a scripted step) handed back as a system path, with the filter shown and
// the answers that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "platform/path.h"
#include "platform/uidlg.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/panel_press.h"
#include "toolkit/desc.h"
#include "toolkit/fsel.h"
#include "toolkit/list.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/services.h"
#include "toolkit/widg.h"

namespace fs = std::filesystem;

namespace {

// Each test maps drive D to a fresh temporary directory and calls the selection functions on it.
// The first fixture answers the dialog layer's chooser with a queued step. The second builds the
// toolkit's own forms and drives them with picks, clicks and typed text. Callbacks, the
// double-click answer and the operator's steps have no object to belong to, so they go through
// file-level globals that the second fixture clears before each test. Whether a choice returns at
// once or waits depends on whether a callback is passed.
const char* const kNames[] = {"All files", "TIFF files", "GIF files"};
const char* const kPatterns[] = {"*.*", "*.tif", "*.gif"};

// Gives every test the same tree: three files, a plain directory and a dot directory. The
// upper-case letters in a.TIF and Sub are deliberate, because the tests check where case is folded
// and where it is kept.
class FselTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* f : {"a.TIF", "b.tif", "c.gif"}) std::ofstream(dir_.file(f)) << "x";
        fs::create_directory(dir_.path() / "Sub");
        fs::create_directory(dir_.path() / ".hidden");
        env_.set("KVDRIVE_D", dir_.str().c_str());
        env_.set("KVDRIVE_Z", "");
        // Comes after both variables are set, and again in TearDown, so that drive state from one
        // test does not reach the next.
        PF_drive_Reset();
    }
    void TearDown() override { PF_drive_Reset(); }
    // Runs one choice from the root of D with all three filters. A null answer queues no step,
    // which is how a test plays a cancel. The callback is null, so the result is in the return
    // value and the two outputs.
    static std::int32_t Choose(const char* answer, const char* initial, FileListing& listing, std::string& name) {
        if (answer) {
            UiStep step;
            step.kind = UiStep::Kind::choose;
            step.text = answer;
            // The step must be queued before the call below, since the chooser is answered while
            // that call runs.
            UI_oper_Step(step);
        }
        return UIT_fsel_ChooseFile("D:\\", kNames, kPatterns, initial, 3, nullptr, &listing, &name);
    }
    TempDir dir_{"fsel"};
    // Declared after dir_ and therefore destroyed before it.
    ScopedEnv env_;
};

TEST_F(FselTest, ListsOfADirectoryOnADrive) {
    FileListing l;
    l.directory = "D:\\";
    // The expected lists are compared element by element, so their order matters and not just
    // their contents.
    l.sort = 1;
    l.pattern = "*.tif";
    EXPECT_EQ(UIT_fsel_ListFiles(l), 2);
    // "*.tif" also matches a.TIF, and the entry comes back in lower case; c.gif is left out.
    EXPECT_EQ(l.files, (std::vector<std::string>{"a.tif", "b.tif"}));
    // The count includes "." and "..", so Sub makes three; .hidden is not listed.
    EXPECT_EQ(UIT_fsel_ListDirs(l), 3);
    EXPECT_EQ(l.directories, (std::vector<std::string>{".", "..", "sub"}));
    // A directory below the drive's, with and without its closing separator.
    fs::create_directory(dir_.path() / "Sub" / "Deeper");
    std::ofstream(dir_.path() / "Sub" / "d.tif") << "x";
    for (const char* below : {"D:\\Sub", "D:\\Sub\\"}) {
        SCOPED_TRACE(below);
        l.directory = below;
        EXPECT_EQ(UIT_fsel_ListDirs(l), 3);
        EXPECT_EQ(l.directories, (std::vector<std::string>{".", "..", "deeper"}));
        EXPECT_EQ(UIT_fsel_ListFiles(l), 1);
        EXPECT_EQ(l.files, (std::vector<std::string>{"d.tif"}));
    }
    l.directory = "D:\\";
    // A pattern that reaches out of the directory lists nothing.
    for (const char* p : {"..\\*", "Sub/*", "C:*"}) {
        l.pattern = p;
        // A refused pattern gives -1, not a count of 0. The list still held d.tif from the loop
        // above, so finding it empty shows that a refusal also clears old entries.
        EXPECT_EQ(UIT_fsel_ListFiles(l), -1) << p;
        EXPECT_TRUE(l.files.empty());
    }
    UIT_fsel_ListDrives(l);
    bool d = false;
    // An entry is a kind character followed by the letter. Other drives depend on the machine, so
    // the test looks only for D's entry.
    for (int i = 0; i < l.driveCount; ++i) d |= l.drives[static_cast<std::size_t>(i)] == std::array<char, 2>{'H', 'D'};
    EXPECT_TRUE(d);
}

TEST_F(FselTest, DirectoriesAreMadeAbsoluteWithoutLeavingTheWorkingDirectory) {
    const fs::path before = fs::current_path();
    char buffer[512];
    struct Case {
        const char* path;
        std::string result;
    };
    // The second case drops trailing blanks and takes its case from the disk: "d:\sub  " gives
    // "D:\Sub". A root keeps its separator while "D:\Sub\" loses it. A directory that does not
    // exist gives the root of the current drive.
    const Case cases[] = {
        {"D:\\Sub\\", "D:\\Sub"}, {"d:\\sub  ", "D:\\Sub"}, {"D:\\", "D:\\"},
        {"D:\\missing", std::string(1, PF_drive_Current()) + ":\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(UIT_fsel_FullPath(c.path, buffer, sizeof buffer)), c.result) << c.path;
    // One byte holds only the terminator, while "D:\" needs four, so the result is null.
    EXPECT_EQ(UIT_fsel_FullPath("D:\\", buffer, 1), nullptr);
    // Zero means yes here and -1 means no, so the result must not be used as a boolean.
    EXPECT_EQ(UIT_fsel_IsDirectory("D:\\Sub"), 0);
    EXPECT_EQ(UIT_fsel_IsDirectory("D:\\b.tif"), -1);
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(FselTest, AChoiceComesBackAsASystemPath) {
    const fs::path before = fs::current_path();
    FileListing l;
    std::string name;
    ASSERT_EQ(Choose("b.tif", "*.gif", l, name), 0);
    EXPECT_EQ(name, "D:\\b.tif");
    EXPECT_EQ(l.directory, "D:\\");
    EXPECT_EQ(l.fileName, "b.tif");
    EXPECT_EQ(l.pattern, "*.gif") << "the third filter is shown when its pattern is the initial one";
    // A host path under the mapped directory is turned back into a drive path. No x.tif was
    // created in Sub, so the chosen file need not exist.
    ASSERT_EQ(Choose((dir_.str() + "/Sub/x.tif").c_str(), "*.xyz", l, name), 0);
    EXPECT_EQ(name, "D:\\Sub\\x.tif");
    EXPECT_EQ(l.directory, "D:\\Sub");
    EXPECT_EQ(l.pattern, "*.*") << "no filter matches: the first";
    EXPECT_EQ(UIT_fsel_LastStatus(), 0);
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(FselTest, CancelsAndAnswersNoDriveHoldsAreRefused) {
    FileListing l;
    std::string name = "kept";
    EXPECT_EQ(Choose(nullptr, "*.*", l, name), -1) << "no answer: cancelled";
    // One path outside the drive's directory, one that climbs out of it, and one name of 300
    // characters. After each refusal the caller's name must be unchanged.
    for (const std::string& answer : {std::string("/proc/version"), std::string("../b.tif"), std::string(300, 'n')}) {
        EXPECT_EQ(Choose(answer.c_str(), "*.*", l, name), -1) << answer;
        EXPECT_EQ(name, "kept");
    }
    EXPECT_EQ(UIT_fsel_LastStatus(), -1);
    EXPECT_EQ(UIT_fsel_ChooseFile("D:\\", kNames, kPatterns, "*.*", 3, nullptr, nullptr, &name), -1)
        << "the toolkit's own form without its description: nothing chosen";
    EXPECT_EQ(FILECHOOSER, nullptr);
}

// --- the toolkit's own forms ---------------------------------------------------------------

struct Outcome {
    int calls = 0;
    // Starts at -1 so that a callback that never ran differs from a cancel, which reports 0.
    std::int32_t chosen = -1;
    std::string path;
    std::string directory;
    char letter = 0;
};
Outcome g_out;
int g_doubleClick = 0;
// What the fake wait does each time it is called: the steps of the operator.
std::vector<std::function<void()>> g_steps;

void Chosen(std::int32_t chosen, const FileListing& l, const std::string& path) {
    ++g_out.calls;
    g_out.chosen = chosen;
    g_out.path = path;
    // Copies the directory's text, since the listing is only borrowed for the call and the form is
    // gone when the tests look.
    g_out.directory = l.directory;
}
void DriveChosen(std::int32_t chosen, char letter) {
    ++g_out.calls;
    g_out.chosen = chosen;
    g_out.letter = letter;
}

// Adds a root object, the form descriptions found through TVENV, and replaced services, so that
// forms can be opened and waited on without an operator.
class FselFormTest : public FselTest {
protected:
    void SetUp() override {
        FselTest::SetUp();
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_desc_Reset();
        UIT_widg_Reset();
        UIT_list_Reset();
        env_.set("TVENV", KV_SOURCE_DIR "/data");
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        // Must be taken before the two services below are replaced, because TearDown puts this
        // copy back.
        saved_ = UIT_services();
        g_out = Outcome{};
        g_doubleClick = 0;
        g_steps.clear();
        UIT_services().doubleClick = [] { return g_doubleClick; };
        // Each wait plays one step. With two steps queued, the first two waits run them and a
        // third reports that input has ended, so a form left open cannot wait forever.
        UIT_services().waitForClass = [](std::int16_t, std::int16_t& word) {
            word = SES_EVENT_ENDED;
            if (g_steps.empty()) return;
            // A copy, not a reference: the erase below would destroy the function before it is
            // called.
            const auto step = g_steps.front();
            g_steps.erase(g_steps.begin());
            word = 0;
            step();
        };
    }
    void TearDown() override {
        // The chooser goes first, while the lists and objects its forms use still exist.
        UIT_fsel_Reset();
        UIT_services() = saved_;
        UIT_list_Reset();
        UIT_desc_Reset();
        UIT_obj_Reset();
        GW_layer_Reset();
        FselTest::TearDown();
    }
    static Panel& FormPanel() { return *FILECHOOSER->panel; }
    // Builds the press for one panel item and hands it straight to the given handler. A failed
    // assertion leaves only this helper, not the calling test.
    static void Click(std::int32_t key, InputHandler handler, Panel& panel) {
        RawEvent raw;
        ASSERT_TRUE(PressPanelItem(panel, key, raw)) << key;
        std::int16_t word = 0;
        handler(&raw, &word);
    }
    static std::string Field(std::int32_t key) {
        std::string text;
        UIT_panel_GetItemValue(FILECHOOSER->panel.get(), key, text);
        return text;
    }
    // Sends the text and then the completion key, both to the item being edited. To type into the
    // directory item, a test must call UIT_panel_EditItem first; otherwise the text serves as the
    // name or pattern.
    static void Type(const char* text) {
        RawEvent t = TextEvent(text);
        std::int16_t word = 0;
        UIT_fsel_Event(&t, &word);
        RawEvent enter = KeyEvent(kPanelCompletionKey);
        UIT_fsel_Event(&enter, &word);
    }
    // Gives -1 for an unknown list, which keeps it apart from a list of no rows.
    static std::int32_t Rows(std::int32_t list) {
        ListWindow* l = nullptr;
        return UIT_list_Find(list, l) == 0 ? l->rowCount : -1;
    }
    // Asks the row callback for rows from 0 until it refuses one, so the result does not depend on
    // the page shown. Each text is copied before the next call can change it.
    static std::vector<std::string> RowTexts(std::int32_t list) {
        std::vector<std::string> rows;
        ListRowAttributes a;
        const char* text = nullptr;
        for (std::int32_t r = 0; UIT_fsel_RowText(r, text, a, list) == 0; ++r) rows.emplace_back(text);
        return rows;
    }
    // Also set here so that TearDown restores valid services even if SetUp stops before its own
    // copy.
    ToolkitServices saved_ = UIT_services();
};

TEST_F(FselFormTest, TheFormListsTheDirectoryAndAPickedFileIsChosen) {
    FileListing given;
    given.sort = 1;
    // With a callback the call returns 0 as soon as the form is open; the choice arrives later
    // through Chosen.
    ASSERT_EQ(UIT_fsel_ChooseFile("D:\\", kNames, kPatterns, "*.tif", 3, Chosen, &given, nullptr), 0);
    ASSERT_NE(FILECHOOSER, nullptr);
    ASSERT_TRUE(FILECHOOSER->panel);
    const std::int32_t files = FILECHOOSER->fileList, dirs = FILECHOOSER->dirList;
    EXPECT_EQ(RowTexts(files), (std::vector<std::string>{"a.tif", "b.tif"}));
    EXPECT_EQ(RowTexts(dirs), (std::vector<std::string>{".", "..", "sub"}));
    EXPECT_EQ(Field(FSEL_KEY_DIRECTORY), "D:\\");
    EXPECT_EQ(Field(FSEL_KEY_NAME), "*.tif");
    char choice[64] = {};
    UIT_panel_GetChoice(&FormPanel(), FSEL_KEY_FILTER, choice, sizeof choice, nullptr);
    EXPECT_EQ(std::string(choice), "TIFF files (*.tif)");

    // A pattern typed and completed re-lists the files; the directory list stays as it was paged.
    UIT_list_Scroll(dirs, LIST_TO_PAGE, 1);
    Type("*.gif");
    EXPECT_EQ(RowTexts(files), (std::vector<std::string>{"c.gif"}));
    EXPECT_EQ(Rows(files), 1);
    EXPECT_EQ(Rows(dirs), 3);
    // A single click shows the name; a double click chooses it.
    UIT_fsel_Pick(0, nullptr, files);
    EXPECT_EQ(Field(FSEL_KEY_NAME), "c.gif");
    EXPECT_EQ(g_out.calls, 0);
    g_doubleClick = 1;
    UIT_fsel_Pick(0, nullptr, files);
    EXPECT_EQ(g_out.calls, 1);
    // The callback gets 1 for a choice and 0 for a cancel, whereas the status functions use 0 and
    // -1.
    EXPECT_EQ(g_out.chosen, 1);
    EXPECT_EQ(g_out.path, "D:\\c.gif");
    EXPECT_EQ(FILECHOOSER, nullptr) << "choosing closes the form";
    EXPECT_EQ(UIT_fsel_LastStatus(), 0);
}

TEST_F(FselFormTest, DirectoryPicksStayOnTheDriveAndNamesStayInTheDirectory) {
    ASSERT_EQ(UIT_fsel_ChooseFile("D:\\", kNames, kPatterns, "*.*", 3, Chosen, nullptr, nullptr), 0);
    ASSERT_NE(FILECHOOSER, nullptr);
    const std::int32_t dirs = FILECHOOSER->dirList;
    // Looks the row up afresh for each pick, because every directory change replaces the rows. A
    // missing entry gives the row count, one past the last row.
    auto rowOf = [&](const std::string& entry) {
        const auto rows = RowTexts(dirs);
        return static_cast<std::int32_t>(std::find(rows.begin(), rows.end(), entry) - rows.begin());
    };
    UIT_fsel_Pick(rowOf(".."), nullptr, dirs);
    EXPECT_EQ(FILECHOOSER->listing.directory, "D:\\") << "the parent of a drive root is the root";
    UIT_fsel_Pick(rowOf("sub"), nullptr, dirs);
    EXPECT_EQ(FILECHOOSER->listing.directory, "D:\\sub");
    EXPECT_EQ(Field(FSEL_KEY_DIRECTORY), "D:\\sub");
    EXPECT_EQ(UIT_fsel_IsDirectory("D:\\sub"), 0) << "the lower-case entry still names the directory";
    UIT_fsel_Pick(rowOf("."), nullptr, dirs);
    EXPECT_EQ(FILECHOOSER->listing.directory, "D:\\sub");
    // The list is not blank: a single placeholder row stands in for the files.
    EXPECT_EQ(RowTexts(FILECHOOSER->fileList), (std::vector<std::string>{kFselNoFiles})) << "an empty directory";
    UIT_fsel_Pick(rowOf(".."), nullptr, dirs);
    EXPECT_EQ(FILECHOOSER->listing.directory, "D:\\");
    EXPECT_EQ(Rows(FILECHOOSER->fileList), 3);

    // Names that would leave the directory, or a path too long, are refused.
    for (const std::string& name : {std::string("..\\b.tif"), std::string("sub/x"), std::string("C:x"),
                                    std::string(300, 'n')}) {
        SCOPED_TRACE(name);
        UIT_panel_SetItemText(&FormPanel(), FSEL_KEY_NAME, name.c_str());
        Click(FSEL_KEY_OPEN, UIT_fsel_Event, FormPanel());
        // Fatal, because the next pass dereferences the chooser again.
        ASSERT_NE(FILECHOOSER, nullptr) << "the form stays open";
        EXPECT_EQ(g_out.calls, 0);
    }
    // A typed directory that is none is ignored; one that is, is entered.
    UIT_panel_EditItem(&FormPanel(), FSEL_KEY_DIRECTORY);
    Type("D:\\missing");
    EXPECT_EQ(FILECHOOSER->listing.directory, "D:\\");
    UIT_panel_EditItem(&FormPanel(), FSEL_KEY_DIRECTORY);
    Type("D:\\Sub");
    // Typed text keeps its case, unlike the picked entry above, which gave "D:\sub".
    EXPECT_EQ(FILECHOOSER->listing.directory, "D:\\Sub");
    Click(FSEL_KEY_CANCEL, UIT_fsel_Event, FormPanel());
    EXPECT_EQ(g_out.calls, 1);
    EXPECT_EQ(g_out.chosen, 0);
    EXPECT_EQ(FILECHOOSER, nullptr);
    EXPECT_EQ(UIT_fsel_LastStatus(), -1);
}

TEST_F(FselFormTest, AWaitingChoiceEndsWhenTheFormCloses) {
    const fs::path before = fs::current_path();
    // The operator picks b.tif and presses Open.
    g_steps = {[] { UIT_fsel_Pick(1, nullptr, FILECHOOSER->fileList); },
               [] { Click(FSEL_KEY_OPEN, UIT_fsel_Event, FormPanel()); }};
    // No callback, so the call waits and runs both steps before it returns. Row 1 under "*.tif" is
    // b.tif, after a.tif.
    EXPECT_EQ(UIT_fsel_ChooseFile("D:\\", kNames, kPatterns, "*.tif", 3, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(FILECHOOSER, nullptr);
    EXPECT_TRUE(g_steps.empty());
    // Input that ends closes the form: nothing chosen.
    EXPECT_EQ(UIT_fsel_ChooseFile("D:\\", kNames, kPatterns, "*.tif", 3, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(FILECHOOSER, nullptr);
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(FselFormTest, TheDriveFormChoosesALetter) {
    // The letter is passed by reference to a heap character that is freed when this statement
    // ends. The form stays open longer, so it has to work from its own copy.
    ASSERT_EQ(UIT_fsel_ChooseDrive(*std::make_unique<char>('D'), DriveChosen), 0);
    ASSERT_NE(DRIVECHOOSER, nullptr);
    const std::int32_t list = DRIVECHOOSER->fileList;
    // Each drive's text; the given letter's row marked.
    std::int32_t rowD = -1;
    ListRowAttributes a;
    const char* text = nullptr;
    for (std::int32_t r = 0; UIT_fsel_DriveRowText(r, text, a, list) == 0; ++r)
        if (std::string(text) == "Drive D:") {
            rowD = r;
            EXPECT_EQ(a.marked, 1);
        } else {
            EXPECT_EQ(a.marked, 0) << text;
        }
    ASSERT_GE(rowD, 0);
    // Any row but D's; it may not exist if D is the only drive, hence the check below.
    const std::int32_t other = rowD == 0 ? 1 : 0;
    if (UIT_fsel_DriveRowText(other, text, a, list) == 0) {
        UIT_fsel_DrivePick(other, nullptr, list);
        // A single click changes the form's letter but does not close it.
        EXPECT_NE(DRIVECHOOSER->letter, 'D');
    }
    g_doubleClick = 1;
    UIT_fsel_DrivePick(rowD, nullptr, list);
    EXPECT_EQ(g_out.calls, 1);
    EXPECT_EQ(g_out.chosen, 1);
    EXPECT_EQ(g_out.letter, 'D');
    EXPECT_EQ(DRIVECHOOSER, nullptr);
    EXPECT_EQ(UIT_fsel_DriveText({'F', 'A'}), "Floppy A:");

    // Waiting: a cancel keeps the letter given.
    g_doubleClick = 0;
    char letter = 'D';
    g_steps = {[] { UIT_fsel_DrivePick(0, nullptr, DRIVECHOOSER->fileList); },
               [] { Click(FSEL_KEY_CANCEL, UIT_fsel_DriveEvent, *DRIVECHOOSER->panel); }};
    // A cancelled drive choice still returns 0, unlike a cancelled file choice, so the unchanged
    // letter is what shows the cancel.
    EXPECT_EQ(UIT_fsel_ChooseDrive(letter, nullptr), 0);
    EXPECT_EQ(letter, 'D');
    EXPECT_EQ(DRIVECHOOSER, nullptr);
}

}  // namespace
