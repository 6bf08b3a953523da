// Function libraries loaded by name: loading once, refused names, a library
// without entry names, the argument vector, the results and their messages,
// and library commands refused while recording.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/loop/test_shell_fixture.h"

#include "loop/ext.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace shelltest {
namespace {

// Sends command texts through SES_ext_RunLibraryCommand and judges each by the message number it
// leaves, the load counter and a call log on disk. The log's path is handed over in
// KV_TESTLIB_OUT, and Calls reads the same file back. LIBRARIES, InputMode and the message state
// are shared by the whole process, so the library table is reset on both sides of each test and
// the input mode is put back to 0 afterwards.
class ExtTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        SES_ext_Reset();
        env_.set("KV_TESTLIB_OUT", out_.file("calls").c_str());
    }
    void TearDown() override {
        SES_ext_Reset();
        InputMode = 0;
        ShellTest::TearDown();
    }
    // A log that was never written reads as an empty string, so "" means that no call was logged.
    std::string Calls() const {
        std::ifstream f(out_.file("calls"));
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // The number is cleared first, so a result of 0 means that this run showed no message. Status
    // is 1 even when the command is refused or fails.
    static std::int16_t Run(const char* text) {
        MSGCAT.shownNumber = 0;
        std::int16_t status = 0;
        SES_ext_RunLibraryCommand(status, text);
        EXPECT_EQ(status, 1);
        return MSGCAT.shownNumber;
    }
    TempDir out_;
    ScopedEnv env_;
};

TEST_F(ExtTest, LibraryIsLoadedOnceAndGetsItsArguments) {
    EXPECT_EQ(Run("kvtestlib 0 a  b"), 0);
    // Modules stay loaded for the process: one an earlier test loaded is taken as it is.
    const std::int32_t loads = LIBRARIES.loads;
    EXPECT_LE(loads, 1);
    EXPECT_EQ(Run("kvtestlib 3"), 0);
    EXPECT_EQ(LIBRARIES.loads, loads);
    ASSERT_EQ(LIBRARIES.rows.size(), 1u);
    EXPECT_EQ(LIBRARIES.rows[0].name, "kvtestlib");
    EXPECT_NE(LIBRARIES.rows[0].module, nullptr);
    // The name itself is the first argument, and a semicolon closes each call.
    EXPECT_EQ(Calls(), "kvtestlib\n[0]\n[a]\n[]\n[b];kvtestlib\n[3];") << "consecutive blanks give empty arguments";
    EXPECT_EQ(LIBCALL.inLibrary, 0);
    EXPECT_EQ(LIBWORK.ready, 1);
    EXPECT_EQ(std::string(LIBWORK.lines[9], kWorkLineChars + 2), std::string(kWorkLineChars + 2, ' '));
}

TEST_F(ExtTest, TwentyWordsGiveSixteenArgumentsTheLastWithTheRest) {
    std::string text = "kvtestlib";
    // With the name this makes 20 words: the name and w1 to w14 fill fifteen arguments, and the
    // sixteenth takes w15 to w19 unsplit.
    for (int i = 1; i < 20; ++i) text += " w" + std::to_string(i);
    Run(text.c_str());
    const std::string calls = Calls();
    EXPECT_NE(calls.find("[w14]\n[w15 w16 w17 w18 w19];"), std::string::npos) << calls;
}

TEST_F(ExtTest, ResultsSelectTheirMessages) {
    struct Case { const char* text; std::int16_t message; };
    const Case cases[] = {
        {"kvtestlib -1", 72}, {"kvtestlib -2", 73}, {"kvtestlib -3", 74}, {"kvtestlib -4", 75},
        {"kvtestlib -5", 96}, {"kvtestlib -7", 97}, {"kvtestlib -6", 0},  {"kvtestlib 3", 0},
        {"kvtestlib 0", 0},
    };
    // A negative number alone does not bring a message: -5 gives 96 and -7 gives 97, but -6 gives
    // none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Run(c.text), c.message);
    }
    EXPECT_EQ(MSGCAT.section, kLibrarySection);
}

TEST_F(ExtTest, FailuresAreMessage72AndAreNotTriedAgain) {
    EXPECT_EQ(Run("kvtestlib_noentry x"), 72);
    const std::int32_t loads = LIBRARIES.loads;   // 0 when loaded earlier in the process
    EXPECT_LE(loads, 1);
    EXPECT_EQ(Run("kvtestlib_noentry x"), 72);
    EXPECT_EQ(LIBRARIES.loads, loads) << "no new load";
    EXPECT_EQ(SES_ext_LoadLibrary("kvtestlib_noentry"), -2);
    // Names that could leave the library directory or use the loader's search.
    for (const char* name : {"../lib/kvdraft/kvtestlib", "/usr/lib/libc.so.6", "a\\b", "..", "libc.so.6"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SES_ext_LoadLibrary(name), -2);
    }
    EXPECT_EQ(Run("no-such-library"), 72);
    EXPECT_EQ(Calls(), "");
}

TEST_F(ExtTest, RecordingRefusesLibraryCommands) {
    InputMode = 1;
    EXPECT_EQ(Run("kvtestlib 0"), 26);
    EXPECT_EQ(Calls(), "");
    // No row was added either, so the refusal comes before the library is entered in the table.
    EXPECT_TRUE(LIBRARIES.rows.empty());
}

}  // namespace
}  // namespace shelltest
