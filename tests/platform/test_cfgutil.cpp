// The host side of the defaults editor: closing an editor window on each
// answer, the drive list as bytes, the error dialog, versioned resource names.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cfgutil.h"
#include "platform/uifrm.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

// The callback reaches this through its context pointer. Each table row builds a fresh one, so
// asked starts empty and holds only that row's calls.
struct Editor {
    int changes = 0;       // the answer to type 5
    int saveResult = 0;    // the answer to type 4
    // Kept in call order: {5, 4} means changes were asked about before saving.
    std::vector<int> asked;
};

// A type other than 5 or 4 is answered with 0 but still recorded, so an unexpected request fails
// the comparison of asked.
int editorCallback(int type, void* context) {
    auto* e = static_cast<Editor*>(context);
    e->asked.push_back(type);
    return type == 5 ? e->changes : type == 4 ? e->saveResult : 0;
}

class DefaultsHost : public ::testing::Test {
protected:
    // The ofstream is a temporary that closes at the end of its statement, so the text is on disk
    // before the resource is loaded from it.
    void SetUp() override {
        UI_uifrm_Reset();
        std::ofstream(dir_.file("e.uir")) << "window 1 System Defaults\n";
        resource_ = UI_uiapi_LoadResourceFile(dir_.file("e.uir").c_str());
        ASSERT_GT(resource_, 0) << UI_uifrm_LoadError();
        window_ = UI_uiapi_FindWinById(resource_, 1);
        ASSERT_GT(window_, 0);
    }
    void TearDown() override { UI_uifrm_Reset(); }
    TempDir dir_;
    int resource_ = 0;
    int window_ = 0;
};

}  // namespace

TEST_F(DefaultsHost, ClosingAnEditorOnEachAnswer) {
    constexpr int kNone = 0;   // no answer queued: the operator cancels
    struct Case {
        const char* what;
        int changes, answer, saveResult;
        int status;
        std::vector<int> asked;
        // asks: one message is shown; stays: the window still exists after the call.
        bool asks, stays;
    };
    // Only a changes answer of exactly 1 leads to the question; 2 closes silently, as 0 does. In
    // the last row changes is 1, the operator says yes and type 4 answers 3, so the status is
    // CFU_SAVE_FAILED and the window stays open with its edits.
    const Case cases[] = {
        {"no changes", 0, kNone, 0, CFU_CLOSED, {5}, false, false},
        {"changes answer other than yes", 2, kNone, 0, CFU_CLOSED, {5}, false, false},
        {"cancel", 1, UI_BUTTON_CANCEL, 0, CFU_CANCELLED, {5}, true, true},
        {"no answer queued", 1, kNone, 0, CFU_CANCELLED, {5}, true, true},
        {"no: closed unsaved", 1, UI_BUTTON_NO, 0, CFU_CLOSED, {5}, true, false},
        {"yes, saved", 1, UI_BUTTON_YES, 0, CFU_CLOSED, {5, 4}, true, false},
        {"yes, saving fails", 1, UI_BUTTON_YES, 3, CFU_SAVE_FAILED, {5, 4}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The message count below is per row, so nothing recorded or queued by the row before may
        // remain.
        UI_oper_Forget();
        // Looked up afresh because a row may have closed its window: the first row does, and the
        // second still needs a live one.
        const int window = UI_uiapi_FindWinById(resource_, 1);
        ASSERT_GT(window, 0);
        // Queued before the call, which asks and acts on the answer before it returns.
        if (c.answer != kNone) UI_oper_Answer(c.answer);
        Editor e;
        e.changes = c.changes;
        e.saveResult = c.saveResult;
        // Preset so that a call which never writes the status word is noticed.
        int status = -7;
        EXPECT_EQ(defclose_close_file(editorCallback, &e, resource_, window, "Editor", 0, &status), c.status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(e.asked, c.asked);
        EXPECT_EQ(UI_oper_Window(window).exists, c.stays);
        const auto& shown = UI_oper_Messages();
        // An assertion, not an expectation: shown[0] is read next and must exist.
        ASSERT_EQ(shown.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(shown[0].window, window);
            EXPECT_EQ(shown[0].title, "Editor");
            EXPECT_EQ(shown[0].text, "Save the changes to the system defaults?");
            EXPECT_EQ(shown[0].buttons, UI_BUTTONS_YES_NO_CANCEL);
        }
        // Cancelled and failed closes leave the window open; it is removed here so that the next
        // row starts alike.
        if (c.stays) UI_uiapi_DestroyWindow(window);
    }
    // Without a status word or a callback: closed.
    const int window = UI_uiapi_FindWinById(resource_, 1);
    EXPECT_EQ(defclose_close_file(nullptr, nullptr, resource_, window, "Editor", 0, nullptr), CFU_CLOSED);
    EXPECT_FALSE(UI_oper_Window(window).exists);
}

TEST_F(DefaultsHost, ErrorDialogShowsTheCodeInItsTitle) {
    UI_oper_Forget();
    EXPECT_EQ(DEFERROR_error_dialog("The file cannot be read.", resource_, window_, 12), 0);
    // A null text is shown as an empty one, and a negative code keeps its sign in the title.
    EXPECT_EQ(DEFERROR_error_dialog(nullptr, resource_, window_, -3), 0);
    const auto& shown = UI_oper_Messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].window, window_);
    EXPECT_EQ(shown[0].title, "Error 12");
    EXPECT_EQ(shown[0].text, "The file cannot be read.");
    EXPECT_EQ(shown[0].buttons, UI_BUTTONS_OK);
    EXPECT_EQ(shown[1].title, "Error -3");
    EXPECT_EQ(shown[1].text, "");
}

// HOME alone makes C a drive, while Z, set to an empty path, is left out: C, D and M give 3.
TEST(DefaultsDrives, TheDrivesWithADirectoryAsBytes) {
    ScopedEnv env;
    env.clearDrives();
    env.set("HOME", "/home/tester");   // drive C
    env.set("KVDRIVE_Z", "");          // no whole file system
    env.set("KVDRIVE_D", "/srv/d");
    env.set("KVDRIVE_M", "/srv/m");
    DriveList list;
    // A non-zero fill shows up any byte the call leaves unwritten.
    std::memset(&list, 0x5A, sizeof list);
    EXPECT_EQ(defdrive_get_drives(&list), 3);
    std::uint8_t bytes[32];
    std::memcpy(bytes, &list, sizeof bytes);
    // The initializer zeroes the rest, so the unused letter places and the upper count bytes must
    // be zero too.
    std::uint8_t expected[32] = {'C', 'D', 'M'};
    expected[28] = 3;   // the count, little-endian at offset 28
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
    EXPECT_EQ(defdrive_get_drives(nullptr), 0);
}

TEST(DefaultsNames, VersionedResourceNames) {
    struct Case { const char* base; const char* name; };
    const Case cases[] = {{"kvdtr??", "kvdtr01"}, {"a?b", "a0b"}, {"???", "011"},
                          {"plain", "plain"}, {"", ""}, {nullptr, ""}};
    for (const Case& c : cases) EXPECT_STREQ(CFU_init_setverstr(c.base), c.name) << (c.base ? c.base : "null");
}
