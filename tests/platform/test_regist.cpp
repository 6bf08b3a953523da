/*
 * Checks the settings lookup: C_regist_GetKey answers from the environment first and then from a
 * settings file. The fixture points KVDRAFT_SETTINGS at a file of its own. The file's contents are
 * kept after they are read, so a test that changes the file or its location must call
 * C_regist_Reset before the change shows, while environment changes show at once.
 */
#include "platform/regist.h"
#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own settings file path; the file does not exist until a test calls write.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = tmp_.path();
        file_ = dir_ / "settings";
        env_.set("KVDRAFT_SETTINGS", file_.c_str());
        C_regist_Reset();
    }
    // Replaces the whole file and drops what was read before. The stream is a temporary, closed
    // before the reset, so the next lookup sees the complete text.
    void write(const std::string& text) {
        std::ofstream(file_, std::ios::binary) << text;
        C_regist_Reset();
    }
    // Turns a null result into a visible text, so the tables can tell an absent key from one set
    // to an empty value, and no std::string is made from a null pointer.
    static std::string value(const char* key) {
        const char* v = C_regist_GetKey(key);
        return v ? v : "<null>";
    }
    TempDir tmp_;
    ScopedEnv env_{false};
    fs::path dir_, file_;
};

TEST_F(Settings, FileFormat) {
    using namespace std::string_literals;
    // The byte-order mark is a separate literal because the B of BOM_KEY would otherwise be read
    // as one more hex digit. The s suffix makes the joined literals a std::string with its full
    // length; as a plain C string the text would end at the zero byte in the NUL line and LAST
    // would be lost.
    write("\xEF\xBB\xBF" "BOM_KEY = first line after a byte-order mark\n"
          "PLAIN=value\n"
          "  SPACED \t=   a b  c \t \n"
          "QUOTED = \"  kept blanks  \"\n"
          "HALF = \"open only\n"
          "lower_key = mixed\n"
          "EMPTY =\n"
          "EQUALS = a=b\n"
          "HASH = C:\\dir #1\n"
          "DOS = crlf\r\n"
          "DUP = first\n"
          "DUP = second\n"
          "# COMMENT = 1\n"
          "   ; SEMI = 1\n"
          "\n"
          "   \n"
          "NOEQUALS\n"
          "BAD KEY = 1\n"
          " = no key\n"
          "NUL = a\0b\n"s
          "LAST = no newline");
    struct Case { const char* key; const char* value; };
    // Blanks around a value go, but a pair of quotes keeps those inside; a lone opening quote is
    // part of the value. Only the first '=' separates, and of two equal keys the last wins. A line
    // with a zero byte, a blank inside its key or no key at all is dropped whole.
    const Case cases[] = {
        {"BOM_KEY", "first line after a byte-order mark"},
        {"PLAIN", "value"},
        {"SPACED", "a b  c"},
        {"QUOTED", "  kept blanks  "},
        {"HALF", "\"open only"},
        {"LOWER_KEY", "mixed"},
        {"Lower_Key", "mixed"},
        {"lower_key", "mixed"},
        {"empty", ""},
        {"EQUALS", "a=b"},
        {"HASH", "C:\\dir #1"},  // no comments after a value: paths may hold '#'
        {"DOS", "crlf"},
        {"DUP", "second"},
        {"COMMENT", "<null>"},
        {"# COMMENT", "<null>"},
        {"SEMI", "<null>"},
        {"NOEQUALS", "<null>"},
        {"BAD", "<null>"},
        {"BAD KEY", "<null>"},
        {"NUL", "<null>"},
        {"LAST", "no newline"},
        {"ABSENT", "<null>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(value(c.key), c.value);
    }
}

TEST_F(Settings, EnvironmentWinsOverFileAndMatchesExactly) {
    write("KV_T_ORDER = from file\n");
    // Clears the variable first, since one inherited from the caller's environment would hide the
    // file's value.
    env_.set("KV_T_ORDER", nullptr);
    EXPECT_EQ(value("KV_T_ORDER"), "from file");
    env_.set("KV_T_ORDER", "from env");
    EXPECT_EQ(value("KV_T_ORDER"), "from env");  // no reset needed: the environment is live
    env_.set("KV_T_ORDER", "");
    EXPECT_EQ(value("KV_T_ORDER"), "");  // set but empty still counts as set
    env_.set("KV_T_ORDER", nullptr);
    EXPECT_EQ(value("KV_T_ORDER"), "from file");
    env_.set("kv_t_order", "lower env");  // environment names keep their case
    EXPECT_EQ(value("KV_T_ORDER"), "from file");
    // The same spelling finds the variable, while the capital form above still gets the file's
    // value: only keys from the file ignore case.
    EXPECT_EQ(value("kv_t_order"), "lower env");
}

TEST_F(Settings, MissingOrUnreadableFileAndNullKeys) {
    EXPECT_EQ(C_regist_GetKey(nullptr), nullptr);
    EXPECT_EQ(C_regist_GetKey(""), nullptr);
    // A missing file, and below a directory in its place, count as an empty set of settings:
    // opening still succeeds and lookups give null.
    env_.set("KVDRAFT_SETTINGS", (dir_ / "none").c_str());
    C_regist_Reset();
    EXPECT_EQ(C_regist_Open("kvdraft"), 0);
    EXPECT_EQ(C_regist_GetKey("PLAIN"), nullptr);
    env_.set("KVDRAFT_SETTINGS", dir_.c_str());  // a directory, not a file
    C_regist_Reset();
    EXPECT_EQ(C_regist_Open("kvdraft"), 0);
    EXPECT_EQ(C_regist_GetKey("PLAIN"), nullptr);
}

TEST_F(Settings, ValuesStayValidUntilResetAndFileIsReadOnce) {
    EXPECT_EQ(C_regist_Init("kvdraft"), 0);
    EXPECT_EQ(C_regist_Program(), "kvdraft");
    write("KV_T_FILE = one\n");
    EXPECT_EQ(C_regist_Open("kvdraft"), 0);
    const char* fromFile = C_regist_GetKey("KV_T_FILE");
    env_.set("KV_T_ENV", "first");
    const char* fromEnv = C_regist_GetKey("KV_T_ENV");
    ASSERT_NE(fromFile, nullptr);
    ASSERT_NE(fromEnv, nullptr);

    // Written directly and not through write(), which would reset and so hide whether the old
    // contents are kept.
    std::ofstream(file_, std::ios::binary) << "KV_T_FILE = two\n";
    env_.set("KV_T_ENV", "second");
    EXPECT_EQ(value("KV_T_FILE"), "one");  // the file is not read again before a reset
    EXPECT_EQ(value("KV_T_ENV"), "second");
    EXPECT_STREQ(fromFile, "one");  // earlier pointers still hold their texts
    EXPECT_STREQ(fromEnv, "first");
    // Asking again for an unchanged file key gives the very same pointer, not a new copy.
    EXPECT_EQ(C_regist_GetKey("KV_T_FILE"), fromFile);

    C_regist_Reset();
    EXPECT_EQ(value("KV_T_FILE"), "two");
}

TEST_F(Settings, SettingsFileLocation) {
    struct Case { const char* settings; const char* config; const char* home; std::string path; };
    // KVDRAFT_SETTINGS names the file itself, while the other two name directories below which it
    // lies. An empty variable counts as unset, and a relative XDG_CONFIG_HOME is passed over in
    // favour of $HOME/.config.
    const Case cases[] = {
        {"/etc/kv.conf", "/cfg", "/home/u", "/etc/kv.conf"},
        {nullptr, "/cfg", "/home/u", "/cfg/kvdraft/settings"},
        {"", "", "/home/u", "/home/u/.config/kvdraft/settings"},
        {nullptr, "relative/cfg", "/home/u", "/home/u/.config/kvdraft/settings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        env_.set("KVDRAFT_SETTINGS", c.settings);
        env_.set("XDG_CONFIG_HOME", c.config);
        env_.set("HOME", c.home);
        EXPECT_EQ(C_regist_SettingsPath(), c.path);
    }

    // The default location is really read.
    fs::create_directories(dir_ / "kvdraft");
    std::ofstream(dir_ / "kvdraft" / "settings") << "KV_T_XDG = found\n";
    // The fixture's own setting has to go, or it would win over the default location.
    env_.set("KVDRAFT_SETTINGS", nullptr);
    env_.set("XDG_CONFIG_HOME", dir_.c_str());
    C_regist_Reset();
    EXPECT_EQ(value("kv_t_xdg"), "found");
}

}  // namespace
