/*
 * Checks how file paths are built from the settings TVENV, VELDMSG and KVHELP, and when a path is
 * refused with null. Each fixture test starts with the settings cleared and the install module
 * reset, sets what it needs through setKey, and then compares the returned path, the caller's
 * buffer or the problem text. The module keeps state between calls, so a reset stands on both
 * sides of each of these tests. Several length limits are probed with names one character apart,
 * so that a limit moved by one makes a test fail.
 */
#include "defaults/install.h"
#include "defaults/status.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/regist.h"
#include "tests/support/temp_dir.h"
#include "tests/support/scoped_env.h"

namespace fs = std::filesystem;

namespace {


// Takes its argument by value, so the caller's string keeps its slashes while the copy serves as
// the expected text.
std::string backslashed(std::string s) {
    for (auto& c : s)
        if (c == '/') c = '\\';
    return s;
}

class InstallPaths : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing comes before the reset, so nothing the module works out afterwards can rest on
        // settings from the developer's own shell.
        for (const char* k : {"TVENV", "VELDMSG", "KVHELP"}) setKey(k, nullptr);
        kvdtrdv_install_reset();
    }
    // gtest calls TearDown before it destroys the fixture, so this reset runs while env_ still
    // exists. Each test gets a new fixture object and with it a new env_.
    void TearDown() override { kvdtrdv_install_reset(); }
    void setKey(const char* key, const char* value) { env_.set(key, value); }
    ScopedEnv env_;
};

TEST_F(InstallPaths, RootFromSettingWithBackslashes) {
    setKey("TVENV", "/tvr4");
    EXPECT_STREQ(kvdtrdv_install_path("msg/a.txt"), "\\tvr4\\msg\\a.txt");
    // An empty name is accepted and gives the root with its closing separator; a null name gives
    // null.
    EXPECT_STREQ(kvdtrdv_install_path(""), "\\tvr4\\");
    EXPECT_EQ(kvdtrdv_install_path(nullptr), nullptr);
}

TEST_F(InstallPaths, RootWithoutSettingIsTheProgramsDataDirectory) {
    // Test programs live in <build>/bin like the drafting program.
    std::string expected = (fs::path(KV_BINARY_DIR) / "share" / "kvdraft").lexically_normal().string();
    // The root itself is compared with its slashes in place: the change to backslashes belongs to
    // the built paths, not to kvdtrdv_install_root.
    EXPECT_EQ(kvdtrdv_install_root(), expected);
    EXPECT_EQ(kvdtrdv_install_program_dir(), (fs::path(KV_BINARY_DIR) / "bin").string());
    std::string message;
    EXPECT_EQ(kvdtrdv_install_check(message), 0) << message;
    setKey("TVENV", "");  // an empty setting counts as none
    EXPECT_EQ(kvdtrdv_install_root(), expected);
}

TEST_F(InstallPaths, PathsThatDoNotFitGiveNull) {
    setKey("TVENV", "/tvr4");  // 5 characters: 5 + name + 2 must stay below 80
    struct Case { std::size_t nameLength; bool fits; };
    // With 72 characters the sum is 5 + 72 + 2 = 79 and the path fits; with 73 it is 80 and does
    // not. The two larger sizes show that the refusal holds well past the limit too.
    const Case cases[] = {{72, true}, {73, false}, {76, false}, {300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nameLength);
        std::string name(c.nameLength, 'n');
        const char* p = kvdtrdv_install_path(name.c_str());
        if (c.fits) {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(std::string(p), "\\tvr4\\" + name);
        } else {
            EXPECT_EQ(p, nullptr);
        }
    }
    // Here the root alone uses up the limit, so even a name of one character is refused.
    setKey("TVENV", std::string(80, 'r').c_str());
    EXPECT_EQ(kvdtrdv_install_path("a"), nullptr);
}

// A path that does not fit says why: the setting it came from, the path and
// the limit, on the status window.
TEST_F(InstallPaths, APathThatDoesNotFitNamesItsSettingAndTheLimit) {
    // The status text is emptied first, and again before the KVHELP part, so that each search can
    // find only what the call just before it reported.
    kvdtrdv_status_reset();
    setKey("TVENV", "/tvr4");
    EXPECT_EQ(kvdtrdv_install_path(std::string(73, 'n').c_str()), nullptr);
    const std::string text = kvdtrdv_status_view().text;
    EXPECT_NE(text.find("TVENV"), std::string::npos) << text;
    // The report shows the path with the slashes of the setting, 5 + 1 + 73 = 79 characters, not
    // the backslash form that a successful call returns.
    EXPECT_NE(text.find("/tvr4/" + std::string(73, 'n')), std::string::npos) << text;
    EXPECT_NE(text.find("has 79 characters, at most 78 fit"), std::string::npos) << text;
    kvdtrdv_status_reset();
    const TempDir tmp;
    // The last directory name and the file name alone make 70 + 1 + 11 = 82 characters, so the
    // path is too long whatever the temporary directory is called.
    const std::string longDir = tmp.str() + "/" + std::string(70, 'h');
    setKey("KVHELP", longDir.c_str());
    EXPECT_EQ(kvdtrdv_help_path(nullptr, "kvdraft.hlp"), nullptr);
    EXPECT_NE(kvdtrdv_status_view().text.find("KVHELP"), std::string::npos) << kvdtrdv_status_view().text;
    kvdtrdv_status_reset();
}

TEST_F(InstallPaths, PlatformPath) {
    setKey("TVENV", "/tvr4");
    EXPECT_STREQ(kvdtrdv_platform_path("sys", "x.dat"), "\\tvr4\\sysWIN\\x.dat");
    // "sixsixWIN/x.dat" has only 15 characters, well inside the limit of 31 tested below, so this
    // refusal comes from the length of the first part.
    EXPECT_EQ(kvdtrdv_platform_path("sixsix", "x.dat"), nullptr);
    EXPECT_EQ(kvdtrdv_platform_path(nullptr, "x"), nullptr);
    EXPECT_EQ(kvdtrdv_platform_path("sys", nullptr), nullptr);
    // "sysWIN/" is 7 characters: the name may add 24 to stay within 31.
    EXPECT_NE(kvdtrdv_platform_path("sys", std::string(24, 'n').c_str()), nullptr);
    EXPECT_EQ(kvdtrdv_platform_path("sys", std::string(25, 'n').c_str()), nullptr);
}

TEST_F(InstallPaths, MessagePathFromSettingIsBounded) {
    setKey("VELDMSG", "/msgs");
    char buffer[kvdtrdv_path_size];
    EXPECT_EQ(kvdtrdv_message_path(buffer, "m.txt"), buffer);
    EXPECT_STREQ(buffer, "/msgs/m.txt");
    // With VELDMSG set a buffer is required. Without it, as the next test shows, a null buffer is
    // accepted and the path comes back through the return value.
    EXPECT_EQ(kvdtrdv_message_path(nullptr, "m.txt"), nullptr);
    // A path written here would start with the slash of /msgs, so a first byte that is still 'q'
    // shows that the length was checked before copying.
    std::memset(buffer, 'q', sizeof buffer);
    EXPECT_EQ(kvdtrdv_message_path(buffer, std::string(200, 'n').c_str()), nullptr);
    EXPECT_EQ(buffer[0], 'q');  // nothing partial was written
}

TEST_F(InstallPaths, MessagePathUnderTheRoot) {
    setKey("TVENV", "/tvr4");
    char buffer[kvdtrdv_path_size];
    // With VELDMSG unset the path goes below the root and gets backslashes, whereas a path from
    // VELDMSG keeps its slashes.
    EXPECT_STREQ(kvdtrdv_message_path(nullptr, "abc.msg"), "\\tvr4\\sysWIN\\veldmsg\\abc.msg");
    EXPECT_EQ(kvdtrdv_message_path(buffer, "abc.msg"), buffer);
    EXPECT_STREQ(buffer, "\\tvr4\\sysWIN\\veldmsg\\abc.msg");
    EXPECT_NE(kvdtrdv_message_path(nullptr, std::string(16, 'n').c_str()), nullptr);
    EXPECT_EQ(kvdtrdv_message_path(nullptr, std::string(17, 'n').c_str()), nullptr);
    EXPECT_EQ(kvdtrdv_message_path(buffer, nullptr), nullptr);
}

TEST_F(InstallPaths, AMessagePathThatDoesNotFitSaysWhichLimitItPasses) {
    setKey("TVENV", "/tvr4");
    EXPECT_EQ(kvdtrdv_message_path_problem("abc.msg"), "") << "a path that fits has no problem";
    EXPECT_EQ(kvdtrdv_message_path_problem(nullptr), "");
    // "sysWIN/veldmsg/" leaves 16 characters of the 31 for the name.
    EXPECT_EQ(kvdtrdv_message_path_problem(std::string(16, 'n').c_str()), "");
    EXPECT_EQ(kvdtrdv_message_path_problem(std::string(17, 'n').c_str()),
              "the message file name " + std::string(17, 'n') + " has 17 characters, at most 16 fit");
    // A root of 64 characters and a name of 16: the path has 96 characters.
    const std::string root = "/" + std::string(63, 'r');
    setKey("TVENV", root.c_str());
    // A name of 16 characters just passes the name limit, so the problem reported is the whole
    // path: 64 for the root, 16 for the two directories with their separators, and 16 for the
    // name.
    const std::string name(16, 'm');
    const std::string path = root + "\\sysWIN\\veldmsg\\" + name;
    ASSERT_EQ(path.size(), 96u);
    EXPECT_EQ(kvdtrdv_message_path_problem(name.c_str()), "the installation directory (setting TVENV) " + root +
                                                              ": the message file path " + path +
                                                              " has 96 characters, at most 78 fit");
    // A message directory of its own: its path and the limit of 87.
    setKey("VELDMSG", "/msgs");
    EXPECT_EQ(kvdtrdv_message_path_problem("m.txt"), "");
    // The limit of 16 for the name does not apply below VELDMSG; only the whole path counts. 5 + 1
    // + 83 = 89 is refused, 5 + 1 + 81 = 87 is accepted. TVENV still holds the long root, so
    // VELDMSG takes precedence.
    const std::string longName(83, 'q');
    EXPECT_EQ(kvdtrdv_message_path_problem(longName.c_str()),
              "the setting VELDMSG names the directory /msgs: the message file path /msgs/" + longName +
                  " has 89 characters, at most 87 fit");
    EXPECT_EQ(kvdtrdv_message_path_problem(std::string(81, 'q').c_str()), "") << "87 characters fit";
}

TEST_F(InstallPaths, HelpPathNeedsSettingAndExistingFile) {
    const TempDir tmp;
    const fs::path dir = tmp.path();
    { std::ofstream(dir / "h.hlp") << "x"; }
    char buffer[kvdtrdv_short_path_size] = {};
    // The file exists already, so null can only be due to the missing setting.
    EXPECT_EQ(kvdtrdv_help_path(buffer, "h.hlp"), nullptr);  // no setting
    setKey("KVHELP", dir.c_str());
    const char* p = kvdtrdv_help_path(buffer, "h.hlp");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p), backslashed(dir.string() + "/h.hlp"));
    EXPECT_STREQ(buffer, p);
    EXPECT_EQ(kvdtrdv_help_path(nullptr, "missing.hlp"), nullptr);
    EXPECT_EQ(kvdtrdv_help_path(nullptr, std::string(100, 'n').c_str()), nullptr);
}

TEST_F(InstallPaths, DrivePath) {
    setKey("TVENV", "/tvr4");
    char buffer[kvdtrdv_short_path_size];
    EXPECT_STREQ(kvdtrdv_drive_path('D', "x.tbl", buffer), "D:\\tvr4\\x.tbl");
    EXPECT_STREQ(kvdtrdv_drive_path(0, "dir/x.tbl", buffer), "\\tvr4\\dir\\x.tbl");
    // "D:" + "\tvr4\" (6) + name must stay below 80.
    EXPECT_NE(kvdtrdv_drive_path('D', std::string(71, 'n').c_str(), buffer), nullptr);
    EXPECT_EQ(kvdtrdv_drive_path('D', std::string(72, 'n').c_str(), buffer), nullptr);
}

TEST_F(InstallPaths, PlatformName) {
    struct Case { int kind; const char* text; const char* expected; };
    // Kind 0 gives the platform name alone, 1 puts the text behind it and 2 in front. A missing
    // text for kind 1, or the unknown kind 3, leaves the buffer as it was but still returns it, so
    // a non-null result does not prove that a name was written.
    const Case cases[] = {
        {0, nullptr, "WIN"}, {1, "abc", "WINabc"}, {2, "abc", "abcWIN"},
        {1, nullptr, "old"}, {3, "abc", "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        char buffer[kvdtrdv_short_path_size] = "old";
        EXPECT_EQ(kvdtrdv_platform_name(c.kind, c.text, buffer), buffer);
        EXPECT_STREQ(buffer, c.expected);
    }
    char buffer[kvdtrdv_short_path_size] = "old";
    // A text that is too long is the case that returns null, and the buffer keeps its old content.
    EXPECT_EQ(kvdtrdv_platform_name(1, std::string(90, 't').c_str(), buffer), nullptr);
    EXPECT_STREQ(buffer, "old");
    EXPECT_EQ(kvdtrdv_platform_name(0, nullptr, nullptr), nullptr);
}

TEST(InstallText, CutTrimAndBackslashes) {
    struct Case { const char* in; int cutResult; const char* cut; int trimResult; const char* trimmed; };
    // Both functions return 0 when they shortened the text and 1 when they left it alone. They
    // differ inside a text: "a b c " is cut to "a" but trimmed to "a b c". A text of blanks only
    // is cut to nothing, yet trimming leaves it whole.
    const Case cases[] = {
        {"ab  ", 0, "ab", 0, "ab"},
        {"ab", 1, "ab", 1, "ab"},
        {"   ", 0, "", 1, "   "},
        {"", 1, "", 1, ""},
        {"a b c ", 0, "a", 0, "a b c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // Both calls edit in place, so each gets its own copy. They end the text with a null
        // character without changing the std::string's size, which is why the results are read
        // through c_str.
        std::string a = c.in, b = c.in;
        EXPECT_EQ(kvdtrdv_cut_at_blank(a.data()), c.cutResult);
        EXPECT_STREQ(a.c_str(), c.cut);
        EXPECT_EQ(kvdtrdv_trim_blanks(b.data()), c.trimResult);
        EXPECT_STREQ(b.c_str(), c.trimmed);
    }
    char p[] = "a/b/c";
    EXPECT_STREQ(kvdtrdv_to_backslashes(p), "a\\b\\c");
}

TEST_F(InstallPaths, MissingRootIsAFatalStartUpError) {
    // The failing checks must come before the passing one, because a pass is remembered until the
    // next reset.
    setKey("TVENV", "/nonexistent/kvdraft-root");
    std::string message;
    EXPECT_EQ(kvdtrdv_install_check(message), 1);
    EXPECT_NE(message.find("/nonexistent/kvdraft-root"), std::string::npos) << message;
    // gtest runs this statement in a child process and matches the text against its standard
    // error, so the exit does not end the test program.
    EXPECT_EXIT(kvdtrdv_install_require(), ::testing::ExitedWithCode(1), "Error accessing: /nonexistent/kvdraft-root");

    setKey("TVENV", std::string(90, 'r').c_str());
    EXPECT_EQ(kvdtrdv_install_check(message), 2);

    // Once a check has passed, it is not made again.
    setKey("TVENV", "/");
    EXPECT_EQ(kvdtrdv_install_check(message), 0);
    setKey("TVENV", "/nonexistent/kvdraft-root");
    EXPECT_EQ(kvdtrdv_install_check(message), 0);
}

}  // namespace
