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
        const std::string line = std::string("Display-list restart test    ") + (b ? "off (%IMPOPB 1)" : "on") + "\n";
        EXPECT_NE(printed.find(line), std::string::npos) << printed;
        EXPECT_EQ(printed.find("Import option"), std::string::npos);
    }
    EXCHCTL.mode = 0;
    EXCHCTL.import_option_a = EXCHCTL.import_option_b = 0;
}

// Each kind of message as the log gets it: errors and warnings (below 1000)
// between two lines of stars with the exchange's name, report lines alone,
// the argument put in, two-line texts, a listed drawing by its drive,
// directory, field and identifier at their widths, the control-file help
// block, and a number without a text named.
TEST_F(Messages, EachKindAsTheLogGetsIt) {
    ExchangeRunMode = 2;
    const std::string stars(60, '*');
    auto framed = [&](const std::string& body) { return stars + "\n* host exchange\n" + body + stars + "\n"; };
    HxListEntry e{};
    e.drive = 'D';
    std::snprintf(e.directory, sizeof e.directory, "IMPT");
    std::snprintf(e.field, sizeof e.field, "PRT");
    std::snprintf(e.id, sizeof e.id, "BRACKET");
    const std::string entry = "Drawing D:IMPT PRT    BRACKET" + std::string(13, ' ') + "\n";
    const struct { int number; const void* argument; std::string want; } cases[] = {
        {4, "job.xfr", framed("The transfer file job.xfr cannot be opened.\n")},
        {4, nullptr, framed("The transfer file  cannot be opened.\n")},
        {7, nullptr, framed("The drawing is locked by another user.\nIt is left out of this run.\n")},
        {10, nullptr, framed("The code tables cannot be loaded.\n")},
        {26, &e, framed(entry + "is not in its directory and is left out.\n")},
        {35, nullptr, framed("The exchange run needs a control file:\n  kvdraft -hxt CONTROLFILE\n"
                             "Its statements begin with '%';\nother lines name drawings.\n"
                             "The statements %LOGFILE, %ECHOFLAG and %RUNMODE\nare always needed.\n"
                             "See the demo control files\nin the data/hostx directory.\n")},
        {36, nullptr, framed("Message 36.\n")},
        {1006, &e, entry},
        {1009, nullptr, "Translation started.\n"},
        {1010, nullptr, "Loading the code tables.\n"},
        {1011, "any line", "any line\n"},
        {1018, "a curve", "Element not translated: a curve\n"},
        {1024, nullptr, "Listed twice: written once.\n"},
        {1012, nullptr, "Message 1012.\n"},
        {4711, nullptr, "Message 4711.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string before = log();
        HX_msg_Print(kSevLog, c.number, c.argument);
        EXPECT_EQ(log().substr(before.size()), c.want);
    }
}

}  // namespace
