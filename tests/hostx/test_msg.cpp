// Messages: framing by number, severities by run mode, and numbers without
// a text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "hostx/ctl.h"
#include "hostx/job.h"
#include "hostx/msg.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test logs to a real file in its own temporary directory and reads it back as text. EXCHCTL
// and ExchangeRunMode are globals that outlive a test, so TearDown clears the echo flag and run
// mode; each test sets the run mode it needs.
class Messages : public ::testing::Test {
protected:
    void SetUp() override {
        EXCHCTL.log = std::fopen(dir_.file("log.txt").c_str(), "w");
        ASSERT_NE(EXCHCTL.log, nullptr);
        EXCHCTL.echo[0] = 'Y';
    }
    void TearDown() override {
        HX_log_Close(EXCHCTL.log);
        EXCHCTL.echo[0] = 0;
        ExchangeRunMode = 0;
    }
    std::string log() {
        // The stream is buffered and the file is read through a second handle, so without the
        // flush the latest messages could be missing. The whole log comes back, so callers cut off
        // what was there before.
        std::fflush(EXCHCTL.log);
        std::ifstream in(dir_.file("log.txt"));
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }
    TempDir dir_;
};

TEST_F(Messages, FramingAndUnknownNumbers) {
    ExchangeRunMode = 2;
    HX_msg_Print(kSevLog, 6, "ctl.txt");
    const std::string framed = log();
    EXPECT_GE(lines(framed), 4);
    EXPECT_NE(framed.find("ctl.txt"), std::string::npos);
    HX_msg_Print(kSevLog, 1020, nullptr);
    EXPECT_EQ(lines(log()) - lines(framed), 1);
    const std::string before = log();
    HX_msg_Print(kSevLog, 1012, nullptr);
    HX_msg_Print(kSevLog, 4711, nullptr);
    // Only the new text is searched, so earlier output cannot satisfy the two number checks.
    const std::string after = log().substr(before.size());
    EXPECT_NE(after.find("1012"), std::string::npos);
    EXPECT_NE(after.find("4711"), std::string::npos);
}

TEST_F(Messages, ConsoleOnlyInTheBatchRunWithEcho) {
    struct Case { std::int16_t runMode; char echo; std::int16_t severity; bool toLog; };
    const Case cases[] = {{2, 'Y', kSevBoth, true}, {1, 'Y', kSevConsole, false}, {1, 'N', kSevLog, true}};
    for (const Case& c : cases) {
        ExchangeRunMode = c.runMode;
        EXCHCTL.echo[0] = c.echo;
        const std::string before = log();
        testing::internal::CaptureStderr();
        HX_msg_Print(c.severity, 1025, "a settings line");
        const std::string err = testing::internal::GetCapturedStderr();
        // Of the three cases only {1, 'Y', kSevConsole} gives true: the first fails on run mode 2,
        // the last on echo 'N' and on its severity.
        const bool console = c.runMode == 1 && c.echo == 'Y' && c.severity != kSevLog;
        EXPECT_EQ(err.find("a settings line") != std::string::npos, console) << c.runMode << c.echo;
        EXPECT_EQ(log().size() > before.size(), c.toLog);
    }
}

// The settings printout of an import names the option it shows: the
// display-list restart test (%IMPOPB), on unless the option is set.
TEST_F(Messages, ImportPrintoutNamesTheRestartTest) {
    ExchangeRunMode = 2;
    EXCHCTL.mode = 1;
    EXCHCTL.import_option_a = 1;
    for (std::int16_t b : {0, 1}) {
        EXCHCTL.import_option_b = b;
        const std::string before = log();
        HX_job_PrintSettings();
        const std::string printed = log().substr(before.size());
        // The line end is part of the expected text, so nothing may follow "on" or "off (%IMPOPB
        // 1)" on that line.
        const std::string line = std::string("Display-list restart test    ") + (b ? "off (%IMPOPB 1)" : "on") + "\n";
        EXPECT_NE(printed.find(line), std::string::npos) << printed;
        EXPECT_EQ(printed.find("Import option"), std::string::npos);
    }
    // TearDown leaves these fields alone, so they are cleared here; a failed EXPECT above does not
    // end the test and still gets here.
    EXCHCTL.mode = 0;
    EXCHCTL.import_option_a = EXCHCTL.import_option_b = 0;
}

}  // namespace
