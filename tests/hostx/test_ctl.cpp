// Control files: a table of files and the results of the run they start,
// the record limit and the line limit.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "hostx/ctl.h"
#include "hostx/job.h"
#include "tests/support/temp_dir.h"

namespace {

// Fixture for tests that work on the process-wide EXCHCTL and ExchangeRunMode. A test writes a
// control file into its own directory and then takes one of two ways: run() goes through the whole
// job as a command line would, while readSettings() does the two readings alone. Nothing in
// EXCHCTL is private to a test, so state has to be cleared between cases as well as between tests.
class ControlFile : public ::testing::Test {
protected:
    void SetUp() override {
        HX_job_Reset();
        ExchangeRunMode = 2;  // nothing to the console
    }
    void TearDown() override {
        HX_job_Reset();
        // Put back by hand because the variable is global and tests run later in the same process
        // would inherit mode 2.
        ExchangeRunMode = 0;
    }
    std::string write(const std::string& name, const std::string& text) {
        const std::string p = dir_.file(name);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned. An earlier file of the same name is replaced, and binary mode
        // keeps each "\n" as one byte.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // The full reading alone, after the first pass.
    int readSettings(const std::string& text) {
        const std::string p = write("read.ctl", text);
        HX_job_Reset();  // also the options an earlier run leaves
        // Emptied so that drawings of the case before cannot count for this one; "export without
        // drawings" depends on it.
        EXCHCTL.list.clear();
        std::int32_t lines = 0, found = 0, count = 0;
        // The result of the first pass is dropped on purpose: several readings have no %ECHOFLAG,
        // which run() would report before the full reading's own code could be seen.
        HX_ctl_ReadControlFile(p.c_str(), lines, found);
        return HX_ctl_ReadSettings(p.c_str(), count);
    }
    std::int16_t run(const std::string& text) {
        const std::string p = write("run.ctl", text);
        // The second entry points into p, so p has to live until the run returns.
        char* argv[] = {const_cast<char*>("hxt"), const_cast<char*>(p.c_str())};
        return HX_job_Run(2, argv);
    }
    TempDir dir_;
};

TEST_F(ControlFile, ResultsOfARun) {
    const std::string log = "%LOGFILE " + dir_.file("x.log") + "\n";
    const std::string xfr = "%TRANSFER " + dir_.file("x.xfr") + "\n";
    // Both base texts are incomplete: list lacks the transfer file, exp lacks the directory and
    // the drawings. Cases append to them, and a repeated keyword takes its last value, so exp +
    // "%CARD 0" overrides the 2 and list + "%RUNMODE 1" turns mode 99 into an import.
    const std::string list = log + "%ECHOFLAG N\n%RUNMODE 99\n%DRIVE C\n";
    const std::string exp = log + "%ECHOFLAG N\n%RUNMODE 5\n" + xfr +
                            "%DRIVE C\n%CARD 2\n%NOTEFORM 1\n%RELEASE 21\n%RECLIMIT 4000\n%EXPFLAG 1\n";
    struct Case { const char* what; std::string text; std::int16_t result; };
    // The codes -21 to -27 are -20 less a sum: 1 for no log file, 2 for no echo flag, 4 for a bad
    // mode. A bad mode without a log file gives -(20 + 4 + 1) = -25, and an empty text gives -(20
    // + 7) = -27.
    const Case cases[] = {
        {"no log file name", "%ECHOFLAG Y\n%RUNMODE 5\n", -21},
        {"no echo flag", log + "%RUNMODE 5\n", -22},
        {"neither", "%RUNMODE 5\n", -23},
        {"bad mode", log + "%ECHOFLAG N\n%RUNMODE 7\n", -24},
        {"bad mode, no log", "%ECHOFLAG N\n%RUNMODE 7\n", -25},
        {"bad mode, no echo", log + "%RUNMODE 0\n", -26},
        {"nothing at all", "", -27},
        {"a statement missing", list, -5},
        {"list of a missing transfer file", list + xfr, -9},
        {"export of a drawing not found", exp + "%DIRECTORY DEMO SHEETS\n%DWGID: PLAN\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.text), c.result);
    }
    struct Reading { const char* what; std::string text; int result; };
    // These codes are a separate set: -21 here is a missing record limit, not a missing log file.
    // One code is returned even when several statements are absent, so the order of the checks
    // matters: the case without note form also lacks the release and the record limit, yet gives
    // -19. The order is not that of the numbers, since %EXPAND -1 gives -28 although directory and
    // drawings (-25, -27) are missing too.
    const Reading readings[] = {
        {"no transfer file", list, -5},
        {"no drive", log + "%ECHOFLAG N\n%RUNMODE 99\n" + xfr, -7},
        {"list mode needs no more", list + xfr, 0},
        {"export with card value 0", exp + "%CARD 0\n%DIRECTORY DEMO SHEETS\nPLAN\n", -18},
        {"export without note form", log + "%RUNMODE 5\n" + xfr + "%DRIVE C\n%CARD 2\n", -19},
        {"export without release", log + "%RUNMODE 5\n" + xfr + "%DRIVE C\n%NOTEFORM 0\n", -20},
        {"export without record limit", log + "%RUNMODE 5\n" + xfr + "%DRIVE C\n%NOTEFORM 0\n%RELEASE 21\n", -21},
        {"export without export flag",
         log + "%RUNMODE 5\n" + xfr + "%DRIVE C\n%NOTEFORM 0\n%RELEASE 21\n%RECLIMIT 300\n", -22},
        {"export with expand -1", exp + "%EXPAND -1\n", -28},
        {"mode 4 without text A", exp + "%RUNMODE 4\n", -23},
        {"mode 4 without text B", exp + "%RUNMODE 4\n%TEXTA AB\n", -24},
        {"export without drawing directory", exp + "PLAN\n", -25},
        {"export without a field", exp + "%DIRECTORY DEMO\nPLAN\n", -26},
        {"export without drawings", exp + "%DIRECTORY DEMO SHEETS\n", -27},
        {"export complete", exp + "%DIRECTORY DEMO SHEETS\nPLAN\n", 0},
        {"import without target directory", list + xfr + "%RUNMODE 1\n", -8},
        {"import without reading flag", list + xfr + "%RUNMODE 1\n%TODIR DEMO\n", -10},
        {"import without check text", list + xfr + "%RUNMODE 1\n%TODIR DEMO\n%READFLAG 0\n", -11},
        {"import without scale", list + xfr + "%RUNMODE 1\n%TODIR DEMO\n%READFLAG 0\n%CHECKTEXT X\n", -12},
        {"import without text size 3",
         list + xfr + "%RUNMODE 1\n%TODIR DEMO\n%READFLAG 0\n%CHECKTEXT X\n%IMPSCALE 1\n%TSIZE1 1\n%TSIZE2 1\n",
         -15},
        {"mode 3 without drawings",
         list + xfr + "%RUNMODE 3\n%TODIR DEMO\n%READFLAG 0\n%CHECKTEXT X\n%IMPSCALE 1\n%TSIZE1 1\n%TSIZE2 1\n"
                      "%TSIZE3 1\n%TSIZE4 1\n",
         -17},
    };
    for (const Reading& c : readings) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readSettings(c.text), c.result);
    }
    // With a count of 1 the argument array is null, so the count must be tested before the array
    // is read.
    EXPECT_EQ(HX_job_Run(1, nullptr), -1);
    char* argv[] = {const_cast<char*>("hxt"), const_cast<char*>("/nonexistent/run.ctl")};
    EXPECT_EQ(HX_job_Run(2, argv), -2);
}

TEST_F(ControlFile, RecordLimitAndLines) {
    struct Case { const char* value; std::int32_t limit; };
    // Values from 256 to 65535 are taken as they are. Anything else falls back to 32000 and is not
    // clamped to the nearer bound: 65536 gives 32000, not 65535.
    const Case cases[] = {{"65535", 65535}, {"65536", 32000}, {"256", 256}, {"255", 32000}, {"lots", 32000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        HX_ctl_ClearSettings();
        EXCHCTL.list.clear();
        // Set directly because no first pass runs here to take the mode from the file.
        EXCHCTL.mode = 1;
        const std::string p = write("r.ctl", std::string("%RECLIMIT ") + c.value + "\n");
        std::int32_t count = 0;
        HX_ctl_ReadSettings(p.c_str(), count);
        EXPECT_EQ(HX_ctl_RecordLimit(), c.limit);
    }
    // A 100-character line counts 79; a keyword line names its drawing from
    // column 9; a drawing line before any directory is refused in export
    // modes and taken in import modes.
    const std::string longName(100, 'N');
    for (std::int16_t mode : {1, 5}) {
        SCOPED_TRACE(mode);
        HX_ctl_ClearSettings();
        EXCHCTL.list.clear();
        EXCHCTL.mode = mode;
        const std::string p = write("l.ctl", "%DRIVE C\nEARLY\n%DIRECTORY DEMO SHEETS\n" + longName +
                                                 "\n%DWGID: KEYWORD-NAME\n%SOMETHING ELSE\n");
        std::int32_t count = 0;
        HX_ctl_ReadSettings(p.c_str(), count);
        // EARLY stands before the directory, so import mode 1 holds three drawings and export mode
        // 5 two; at then skips EARLY. The counts also show that the cut-off end of the long line
        // is not read as another drawing and that the unknown keyword adds none.
        ASSERT_EQ(EXCHCTL.list.size(), mode == 1 ? 3u : 2u);
        const std::size_t at = mode == 1 ? 1 : 0;
        // Two cuts apply in turn: the line of 100 characters to 79, then the name to the 20 an id
        // holds.
        EXPECT_EQ(std::string(EXCHCTL.list[at].id), std::string(20, 'N'));
        EXPECT_EQ(std::string(EXCHCTL.list[at].directory), "DEMO");
        EXPECT_EQ(std::string(EXCHCTL.list[at + 1].id), "KEYWORD-NAME");
        EXPECT_EQ(EXCHCTL.list[at + 1].drive, 'C');
    }
    std::int32_t lines = 0, found = 0;
    const std::string p = write("f.ctl", "%RUNMODE 5\n%EXPAND 1\n" + longName + "\n%DWGID: X\n");
    ASSERT_EQ(HX_ctl_ReadControlFile(p.c_str(), lines, found), 0);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(EXCHCTL.mode, 5);
    EXPECT_EQ(EXCHCTL.expand, 1);
}

// HX_ctl_ClearSettings leaves expand and export_option_b alone, which is why readSettings() calls
// HX_job_Reset between its cases. The cleared value is -1 and not 0 because 0 can be a real
// setting: "%NOTEFORM 0" passes the note form check in the readings above.
TEST_F(ControlFile, SomeOptionsOutliveTheRun) {
    EXCHCTL.expand = 1;
    EXCHCTL.export_option_b = 3;
    EXCHCTL.note_form = 1;
    HX_ctl_ClearSettings();
    EXPECT_EQ(EXCHCTL.expand, 1);
    EXPECT_EQ(EXCHCTL.export_option_b, 3);
    EXPECT_EQ(EXCHCTL.note_form, -1);
    EXPECT_EQ(EXCHCTL.card_image, -1);
    EXPECT_EQ(EXCHCTL.field_defaulted, 1);
}

// Reals of the control file's texts, and the default text size from the
// four sizes: height, then width, gap and line gap measured from it.
TEST_F(ControlFile, RealsAndTextSizes) {
    struct Real { const char* text; bool ok; double value; };
    // Leading blanks and exponents are accepted and text after the number is ignored. When no
    // number is found, or the pointer is null, the variable keeps its old value, here the 9 set
    // before each call.
    const Real reals[] = {{"2.5", true, 2.5}, {" -1e2", true, -100}, {"0.75mm", true, 0.75},
                          {"", false, 9}, {"mm", false, 9}, {nullptr, false, 9}};
    for (const Real& r : reals) {
        SCOPED_TRACE(r.text ? r.text : "(none)");
        double v = 9;
        EXPECT_EQ(HX_text_ReadReal(r.text, v), r.ok);
        EXPECT_DOUBLE_EQ(v, r.value);
    }
    struct Size { int source; const char* t[4]; float expected[4]; };
    // With texts a, b, c, d the result is a, b / a, (c - b) / a and (d - a) / a. For 2, 1, 1.5, 5
    // that is 2, 1 / 2 = 0.5, 0.5 / 2 = 0.25 and 3 / 2 = 1.5. A height of 0 cannot be divided by,
    // and one unreadable text leaves all four sizes as they were, never a part of them.
    const Size sizes[] = {
        {0, {"4", "3", "4", "10"}, {4.0f, 0.75f, 0.25f, 1.5f}},
        {0, {"2", "1", "1.5", "5"}, {2.0f, 0.5f, 0.25f, 1.5f}},
        {0, {"0", "1", "2", "3"}, {9, 9, 9, 9}},      // no height: kept
        {0, {"4", "x", "4", "10"}, {9, 9, 9, 9}},     // a size that is no number
        {1, {"4", "3", "4", "10"}, {9, 9, 9, 9}},     // from the settings: kept
    };
    for (const Size& c : sizes) {
        SCOPED_TRACE(std::string(c.t[0]) + " " + c.t[1] + " " + c.t[2] + " " + c.t[3]);
        EXCHCTL.text_size_from_settings = static_cast<std::int16_t>(c.source);
        for (int i = 0; i < 4; ++i) std::snprintf(EXCHCTL.text_size[i], sizeof EXCHCTL.text_size[i], "%s", c.t[i]);
        // The 9s mark untouched entries; none of the computed sizes expected above is 9.
        float size[4] = {9, 9, 9, 9};
        HX_job_ReadTextSize(size);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(size[i], c.expected[i]) << i;
    }
}

}  // namespace
