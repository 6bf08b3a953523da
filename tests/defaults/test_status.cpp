/*
 * Checks where status text ends up: in the view of a status window, in a log file and, without a
 * window, on standard error. The code under test keeps its state between calls, so the fixture
 * resets it before and after each test and points the log into a temporary directory. A text sent
 * in gets its line ends turned into "\r\n" for the window, while the log keeps the bare "\n". The
 * last test installs a presenter to record what a front end receives for two texts and a close.
 */
#include "defaults/status.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/regist.h"
#include "platform/uitext.h"
#include "tests/support/temp_dir.h"
#include "tests/support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends as stored, so a stray '\r' would show. A file that can't be opened
// gives "", the same as an empty one.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds the text expected in the window: "x\ny\n" is 4 characters and comes out as 6. A '\r' is
// put before each '\n' without looking at what precedes it.
std::string converted(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

class StatusWindow : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = tmp_.path();
        log_ = dir_ / "status.log";
        env_.set("KVDRAFT_STATUS_LOG", log_.c_str());
        kvdtrdv_status_set_window_present(true);  // keeps the test output clean
        // Comes after the log path is set, so that the fresh state starts with this test's own log
        // file.
        kvdtrdv_status_reset();
    }
    void TearDown() override {
        kvdtrdv_status_reset();
        kvdtrdv_status_set_window_present(false);
    }
    // Declared before env_ and so destroyed after it; both outlive the reset in TearDown.
    TempDir tmp_;
    ScopedEnv env_;
    fs::path dir_, log_;
};

TEST_F(StatusWindow, FirstTextOpensCentredDefaultWindow) {
    // Held by reference across the calls below, so the view must stay one object that is updated
    // in place.
    const auto& v = kvdtrdv_status_view();
    EXPECT_FALSE(v.open);
    kvdtrdv_status_printf("value %d\n", 42);
    EXPECT_TRUE(v.open);
    EXPECT_EQ(v.caption, "KV Status Window");
    EXPECT_EQ(v.width, 700);
    EXPECT_EQ(v.height, 300);
    // (1024 - 700) / 2 = 162 and, below, (768 - 300) / 2 = 234: equal margins on both sides.
    EXPECT_EQ(v.x, (1024 - 700) / 2);
    EXPECT_EQ(v.y, (768 - 300) / 2);
    EXPECT_EQ(v.text, "value 42\r\n");
    kvdtrdv_status_printf("second");
    EXPECT_EQ(v.openings, 1);
    EXPECT_EQ(v.text, "value 42\r\nsecond");
}

TEST_F(StatusWindow, LongTextsAreAppendedInBlocksWithoutLoss) {
    struct Case {
        const char* what;
        std::string text;
        // Sizes after the line ends are converted, not lengths of the input text.
        std::vector<std::size_t> blocks;
    };
    // A block holds at most 8192 converted characters, so 4096 newlines fill one exactly. With
    // 8191 letters and a newline, the "\r\n" would straddle the limit; the first block therefore
    // stops at 8191 and the pair goes whole into the second. 20000 is 2 * 8192 + 3616.
    const Case cases[] = {
        {"exactly one block", std::string(8192, 'a'), {8192}},
        {"one byte more", std::string(8193, 'b'), {8192, 1}},
        {"newlines fill one block exactly", std::string(4096, '\n'), {8192}},
        {"line end is not split", std::string(8191, 'c') + "\n", {8191, 2}},
        {"several blocks", std::string(20000, 'd'), {8192, 8192, 3616}},
        {"mixed", "x\ny\n", {6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Text and block sizes pile up over calls, so each case needs an empty view.
        kvdtrdv_status_reset();
        // Hands the text over whole; the printf entry would cut the 20000 character case at 8191.
        kvdtrdv_status_window(1, c.text.c_str());
        const auto& v = kvdtrdv_status_view();
        EXPECT_EQ(v.blocks, c.blocks);
        EXPECT_EQ(v.text, converted(c.text));
    }
}

TEST_F(StatusWindow, FormattedTextIsCutAt8191Characters) {
    // The last 809 characters are dropped. With no newline in the text, the size in the window
    // equals the size after formatting.
    std::string big(9000, 'z');
    kvdtrdv_status_printf("%s", big.c_str());
    EXPECT_EQ(kvdtrdv_status_view().text.size(), 8191u);
}

TEST_F(StatusWindow, LogPrintfDivertsOnlyTheStandardStreams) {
    fs::path other = dir_ / "other.txt";
    std::FILE* f = std::fopen(other.c_str(), "w");
    ASSERT_NE(f, nullptr);
    kvdtrdv_log_printf(f, "to the file %d\n", 1);
    // Closing flushes the stream; before that the text may still sit in its buffer and the file
    // read back short.
    std::fclose(f);
    EXPECT_EQ(readFile(other), "to the file 1\n");
    EXPECT_EQ(kvdtrdv_status_view().text, "");

    kvdtrdv_log_printf(stderr, "err\n");
    kvdtrdv_log_printf(stdout, "out\n");
    EXPECT_EQ(kvdtrdv_status_view().text, "err\r\nout\r\n");
}

TEST_F(StatusWindow, SetupTakesEffectAtTheNextOpening) {
    kvdtrdv_status_printf("first");
    kvdtrdv_status_setup("Diagnostics", 10, 20, 0, 30, 400);
    const auto& v = kvdtrdv_status_view();
    EXPECT_EQ(v.caption, "KV Status Window");  // an open window keeps its own
    // The new setup is only used by the next opening, so the window must close before the
    // following text.
    kvdtrdv_status_close();
    EXPECT_FALSE(v.open);
    kvdtrdv_status_printf("again");
    EXPECT_EQ(v.openings, 2);
    EXPECT_EQ(v.caption, "Diagnostics");
    EXPECT_EQ(v.x, 10);
    EXPECT_EQ(v.y, 20);
    EXPECT_EQ(v.width, 50);  // raised to the smallest size
    EXPECT_EQ(v.height, 400);
    // Closing keeps the text: the reopened window goes on after "first".
    EXPECT_EQ(v.text, "firstagain");

    kvdtrdv_status_close();
    // A null caption leaves the earlier one in force, and the 1 asks for centring, so the position
    // 0, 0 is ignored and x becomes 162.
    kvdtrdv_status_setup(nullptr, 0, 0, 1, 700, 300);
    kvdtrdv_status_printf("third");
    EXPECT_EQ(v.caption, "Diagnostics");
    EXPECT_EQ(v.x, (1024 - 700) / 2);
}

TEST_F(StatusWindow, LogFileGetsEveryTextAndIsOwnerOnly) {
    kvdtrdv_status_printf("one\n");
    kvdtrdv_log_printf(stderr, "two %s\n", "x");
    EXPECT_EQ(readFile(log_), "one\ntwo x\n");
    struct stat st {};
    ASSERT_EQ(::stat(log_.c_str(), &st), 0);
    // The mask drops the file type bits, leaving read and write for the owner and nothing for
    // group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Appended, not replaced, by a later run.
    kvdtrdv_status_reset();
    kvdtrdv_status_printf("three\n");
    EXPECT_EQ(readFile(log_), "one\ntwo x\nthree\n");
}

TEST_F(StatusWindow, LogIsCreatedInMissingDirectories) {
    fs::path deep = dir_ / "a" / "b" / "status.log";
    env_.set("KVDRAFT_STATUS_LOG", deep.c_str());
    // Starts the state afresh under the new path, in the same order as SetUp.
    kvdtrdv_status_reset();
    kvdtrdv_status_printf("deep\n");
    EXPECT_EQ(readFile(deep), "deep\n");
}

TEST_F(StatusWindow, SymlinkAtTheLogIsNotFollowedAndReportedOnce) {
    fs::path target = dir_ / "precious.txt";
    { std::ofstream(target) << "keep"; }
    fs::create_symlink(target, log_);
    // SetUp declared a window present, so the texts themselves stay off standard error and only
    // the report about the log is captured.
    testing::internal::CaptureStderr();
    kvdtrdv_status_printf("a\n");
    kvdtrdv_status_printf("b\n");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(target), "keep");
    EXPECT_EQ(kvdtrdv_status_view().text, "a\r\nb\r\n");  // the window still has them
    std::size_t first = err.find("status log");
    ASSERT_NE(first, std::string::npos);
    // The search resumes one past the first match, so a second report, from the text "b", would be
    // found.
    EXPECT_EQ(err.find("status log", first + 1), std::string::npos) << err;
}

TEST_F(StatusWindow, WithoutWindowTextsAlsoGoToStandardError) {
    kvdtrdv_status_set_window_present(false);
    testing::internal::CaptureStderr();
    kvdtrdv_status_printf("headless %d\n", 7);
    // Standard error gets the bare "\n", as the log does, not the window's "\r\n".
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "headless 7\n");
    kvdtrdv_status_set_window_present(true);
    testing::internal::CaptureStderr();
    kvdtrdv_status_printf("shown\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(StatusWindow, LogPathFollowsSettingThenStateDirectory) {
    EXPECT_EQ(kvdtrdv_status_log_path(), log_.string());
    // Only the paths are asked for: nothing is written outside the test's directory.
    env_.set("KVDRAFT_STATUS_LOG", nullptr);
    env_.set("XDG_STATE_HOME", "/var/tmp/state");
    // No reset comes between these steps, so the path has to follow the environment at each call.
    // The log setting wins, then XDG_STATE_HOME, then .local/state under HOME.
    EXPECT_EQ(kvdtrdv_status_log_path(), "/var/tmp/state/kvdraft/status.log");
    env_.set("XDG_STATE_HOME", nullptr);
    env_.set("HOME", "/home/tester");
    EXPECT_EQ(kvdtrdv_status_log_path(), "/home/tester/.local/state/kvdraft/status.log");
}

}  // namespace

namespace {

// What a front end is handed: each piece appended, with the window's place,
// caption and whole text as they stand; closing hands over a closed window.
struct Shown {
    bool open;
    std::string caption;
    int x, y, width, height;
    // "(none)" stands for a null pointer, which keeps it apart from an empty string.
    std::string text, appended;
};
// Static storage, because the presenter is a lambda without captures and can't reach a test's
// local variables.
std::vector<Shown>& shownWindows() {
    static std::vector<Shown> v;
    return v;
}

TEST_F(StatusWindow, TheFrontEndIsHandedEveryPieceWithTheWindow) {
    // The list outlives the test, so a repeated run in one process would otherwise find old
    // entries.
    shownWindows().clear();
    UI_text_SetPresenter([](const UiTextWindow& w) {
        shownWindows().push_back({w.open, w.caption, w.x, w.y, w.width, w.height, w.text ? *w.text : "(none)",
                                  w.appended ? std::string(w.appended, w.appendedLength) : "(none)"});
    });
    kvdtrdv_status_printf("one\n");
    kvdtrdv_status_printf("two");
    kvdtrdv_status_close();
    // Removed before the assertions, since a failing ASSERT leaves the test at once, and before
    // TearDown resets the window.
    UI_text_SetPresenter(nullptr);
    const auto& s = shownWindows();
    ASSERT_EQ(s.size(), 3u);
    const int x = (1024 - 700) / 2, y = (768 - 300) / 2;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Entries 0 and 1 are the two texts, entry 2 the close.
        EXPECT_EQ(s[i].open, i < 2);
        EXPECT_EQ(s[i].caption, "KV Status Window");
        EXPECT_EQ(s[i].x, x);
        EXPECT_EQ(s[i].y, y);
        EXPECT_EQ(s[i].width, 700);
        EXPECT_EQ(s[i].height, 300);
    }
    EXPECT_EQ(s[0].text, "one\r\n");
    EXPECT_EQ(s[0].appended, "one\r\n");
    EXPECT_EQ(s[1].text, "one\r\ntwo");
    EXPECT_EQ(s[1].appended, "two");
    EXPECT_EQ(s[2].text, "one\r\ntwo");
    // The close carries the whole text but no new piece.
    EXPECT_EQ(s[2].appended, "(none)");
}

}  // namespace
