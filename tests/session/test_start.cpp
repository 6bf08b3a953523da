// Start-up: run-mode keys, command-line options of every kind, the defaults
// application, the drive globals, the start-up chain and the version line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/construct/opt.h"
#include "defaults/record.h"
#include "defaults/status.h"
#include "display/dlist.h"
#include "platform/path.h"
#include "platform/regist.h"
#include "session/boot.h"
#include "session/input.h"
#include "session/macro.h"
#include "session/services.h"
#include "session/start.h"
#include "session/sys.h"
#include "store/adim.h"
#include "store/tol.h"
#include "tests/support/temp_dir.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;

// A scratch directory as current directory and home, so that no defaults
// file of the machine is read.
class StartTest : public ::testing::Test {
protected:
    // The start options, dimension state, boot state and construction options are globals shared
    // by the tests, so each is put back here. The current directory is saved before it is changed,
    // since TearDown returns to it.
    void SetUp() override {
        old_ = fs::current_path();
        dir_ = tmp_.path();
        fs::current_path(dir_);
        env_.set("HOME", dir_.c_str());
        env_.set("KVDRIVE_CURRENT", nullptr);
        kvdtrdv_status_reset();
        kvdtrdv_builtin_defaults(&DEFAULTS);
        SES_start_Reset();
        ANN_dim_ResetState();
        SES_boot_Reset();
        CON_opt_Reset();
    }
    void TearDown() override {
        // Members are destroyed only after TearDown, so the process has left the scratch directory
        // before tmp_ goes.
        fs::current_path(old_);
        SES_start_Reset();
        ANN_dim_ResetState();
    }

    // Parses the arguments after a program name.
    static int parse(const std::vector<std::string>& args) {
        // Owns the strings argv points into, so it must be complete before the pointers are taken
        // and must outlive the call. The closing null is not counted: for {"-n=AB"} the count is 2
        // and argv holds three pointers.
        std::vector<std::string> all{"kvdraft"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        return SES_start_ParseOptions(static_cast<int>(all.size()), argv.data());
    }
    // Builds the same argument vector as parse but runs only the run-mode step, so the two can be
    // tested apart.
    static RunKey select(const std::vector<std::string>& args) {
        std::vector<std::string> all{"kvdraft"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        return SES_start_SelectRunMode(static_cast<int>(all.size()), argv.data());
    }

    TempDir tmp_;
    ScopedEnv env_;
    fs::path old_, dir_;
};

// Takes the stored length as the text's end, so a field filled to its last character needs no
// terminator.
std::string field(const char* f, int n) { return std::string(f, static_cast<std::size_t>(n)); }

TEST_F(StartTest, RunModeKeys) {
    struct Case {
        std::vector<std::string> args;
        RunKey key;
        int runMode;
        int hostTranslation;
        const char* modeName;
    };
    // The key is the second to fourth characters, compared without regard to case, and the first
    // character may be anything: "xdefault" is read as DEF. Text after the key does not matter,
    // and "-de" is too short to hold one. The plot key is reported only through the returned
    // value, while the host translation key also sets its flag; neither changes RunMode.
    const Case cases[] = {
        {{}, RunKey::none, 0, 0, ""},
        {{"-def"}, RunKey::defaultsEditor, 1, 0, "Defaults editor"},
        {{"/DEF", "-n=AB"}, RunKey::defaultsEditor, 1, 0, "Defaults editor"},
        {{"-Def"}, RunKey::defaultsEditor, 1, 0, "Defaults editor"},  // upper-cased copy
        {{"xdefault"}, RunKey::defaultsEditor, 1, 0, "Defaults editor"},  // any switch character
        {{"-plt", "a.job"}, RunKey::batchPlot, 0, 0, ""},
        {{"-hxt", "ctl"}, RunKey::hostTranslation, 0, 1, ""},
        {{"-SES"}, RunKey::namedSession, 2, 0, "Named session"},
        {{"-de"}, RunKey::none, 0, 0, ""},  // fewer than four characters
        {{"-abc"}, RunKey::none, 0, 0, ""},
        {{"drawing.dwg"}, RunKey::none, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        // Each row starts from the reset state, so RunMode 2 left by "-SES" cannot reach the rows
        // after it, which expect 0.
        SES_start_Reset();
        EXPECT_EQ(select(c.args), c.key);
        EXPECT_EQ(RunMode, c.runMode);
        EXPECT_EQ(HostTranslation, c.hostTranslation);
        EXPECT_STREQ(RunModeName, c.modeName);
    }
}

TEST_F(StartTest, ClassifiesByKeyInTableOrder) {
    // An argument without a key is classed by whether it names an existing file. This one exists
    // and becomes a library; missing.dwg becomes a path.
    std::ofstream("present.dwg") << "x";
    struct Case {
        const char* arg;
        int kind;
        const char* value;
    };
    // The value is the rest of the argument after its key, so "-dirC:\P" gives "C:\P". Keys that
    // begin alike must stay apart: "-d=E" is a drive, "-dir" a path, and "-d" without the equals
    // sign matches no key. An argument that matches none comes back whole, as "--bogus" does.
    const Case cases[] = {
        {"-n=AB", OPT_NAME, "AB"},          {"/q=R1", OPT_QUALIFIER, "R1"},
        {"-d=E", OPT_DRIVE, "E"},           {"-opnX", OPT_OPEN2, "X"},
        {"/view", OPT_OPEN1, ""},           {"-gD:A,B", OPT_COMBINED, "D:A,B"},
        {"-LIBx", OPT_LIBRARY, "x"},        {"/xfer=T", OPT_TRANSFER, "T"},
        {"-dirC:\\P", OPT_PATH, "C:\\P"},   {"/P=Q", OPT_PATH, "Q"},
        {"-b=_", OPT_BLANKOUT, "_"},        {"-o=out", OPT_OUTPUT, "out"},
        {"-v=7", OPT_VALUE, "7"},           {"/k=z", OPT_IGNORED, "z"},
        {"-skp", OPT_SKIP, ""},             {"-ver", OPT_VERSION, ""},
        {"/VER", OPT_VERSION, ""},          {"present.dwg", OPT_LIBRARY, "present.dwg"},
        {"missing.dwg", OPT_PATH, "missing.dwg"},
        {"--bogus", OPT_PATH, "--bogus"},   {"-d", OPT_PATH, "-d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        int kind = 0;
        const char* v = SES_start_ClassifyOption(c.arg, kind);
        EXPECT_EQ(kind, c.kind);
        EXPECT_STREQ(v, c.value);
    }
}

TEST_F(StartTest, OptionsOfEveryKind) {
    // Must exist in the current directory, or the bare "part.lib" row would be taken as a path.
    std::ofstream("part.lib") << "x";
    // A path of 27 characters is refused whole, not cut: its row expects an empty path and length
    // 0.
    const std::string tooLong(27, 'p');
    // The expected state of STARTOPT after one command line. The values of the first, empty row
    // are the start values, so each later row shows which fields its options touch and that the
    // others stay.
    struct Case {
        std::vector<std::string> args;
        std::string name, qualifier;
        char drive;
        std::string path;
        int openMode, startupDrawing, suppressed;
        std::string library, transfer;
        int transferKind, value;
    };
    // Some fields follow from several options. A name and a qualifier together set both
    // startupDrawing and recoverySuppressed, whether given apart or by "-g"; a library sets only
    // the first, and also becomes the transfer file with kind 2, where "-xfer" gives kind 1.
    // "-gd:\PART,REV1" splits into drive D, name PART and qualifier REV1. In "-gPARTX,Q" the name
    // of five characters is dropped but Q is kept, so no drawing starts. "-skp" passes over the
    // next argument: "-n=AB" is lost and "-q=CD" still counts.
    const Case cases[] = {
        {{}, "", "", 0, "", 2, 0, 0, "", "", 0, 0},
        {{"-n=AB12"}, "AB12", "", 0, "", 2, 0, 0, "", "", 0, 0},
        {{"-n=AB", "-n=ABCDE"}, "AB", "", 0, "", 2, 0, 0, "", "", 0, 0},  // 5 characters ignored
        {{"-n="}, "", "", 0, "", 2, 0, 0, "", "", 0, 0},
        {{"-q=QUAL01"}, "", "QUAL01", 0, "", 2, 0, 0, "", "", 0, 0},
        {{"-q=QUAL012"}, "", "", 0, "", 2, 0, 0, "", "", 0, 0},
        {{"-n=AB", "-q=CD"}, "AB", "CD", 0, "", 2, 1, 1, "", "", 0, 0},
        {{"-d=e"}, "", "", 'E', "", 2, 0, 0, "", "", 0, 0},
        {{"-d=ef"}, "", "", 0, "", 2, 0, 0, "", "", 0, 0},
        {{"-p=C:\\A B  "}, "", "", 0, "C:\\A B", 2, 0, 0, "", "", 0, 0},
        {{"-p=" + tooLong}, "", "", 0, "", 2, 0, 0, "", "", 0, 0},
        {{"-dirD:\\X"}, "", "", 0, "D:\\X", 2, 0, 0, "", "", 0, 0},
        {{"-b=_", "-p=c_d"}, "", "", 0, "c d", 2, 0, 0, "", "", 0, 0},
        {{"-p=c_d", "-b=_"}, "", "", 0, "c_d", 2, 0, 0, "", "", 0, 0},  // only later paths
        {{"-b=__", "-p=c_d"}, "", "", 0, "c_d", 2, 0, 0, "", "", 0, 0},
        {{"-gd:\\PART,REV1"}, "PART", "REV1", 'D', "", 2, 1, 1, "", "", 0, 0},
        {{"-gE:/\\ABCD,QUAL01"}, "ABCD", "QUAL01", 'E', "", 2, 1, 1, "", "", 0, 0},
        {{"-gPARTX,Q"}, "", "Q", 0, "", 2, 0, 0, "", "", 0, 0},
        {{"-gAB"}, "AB", "", 0, "", 2, 0, 0, "", "", 0, 0},
        {{"-view"}, "", "", 0, "", 1, 0, 0, "", "", 0, 0},
        {{"-view", "/opn"}, "", "", 0, "", 2, 0, 0, "", "", 0, 0},
        {{"-lib/tmp/x.lib  "}, "", "", 0, "", 2, 1, 0, "/tmp/x.lib", "/tmp/x.lib", 2, 0},
        {{"part.lib"}, "", "", 0, "", 2, 1, 0, "part.lib", "part.lib", 2, 0},
        {{"-xfer=T.XFR "}, "", "", 0, "", 2, 0, 0, "", "T.XFR", 1, 0},
        {{"-v=42"}, "", "", 0, "", 2, 0, 0, "", "", 0, 42},
        {{"-v=abc"}, "", "", 0, "", 2, 0, 0, "", "", 0, 0},
        {{"-k=anything"}, "", "", 0, "", 2, 0, 0, "", "", 0, 0},
        {{"-skp", "-n=AB", "-q=CD"}, "", "CD", 0, "", 2, 0, 0, "", "", 0, 0},
        {{"drawing1"}, "", "", 0, "drawing1", 2, 0, 0, "", "", 0, 0},
        {{"-ses", "-n=AB"}, "AB", "", 0, "", 2, 0, 0, "", "", 0, 0},  // the run-mode key is no path
        {{"-n=AB", "-ses"}, "AB", "", 0, "-ses", 2, 0, 0, "", "", 0, 0},  // only as argv[1]
        {{"--bogus"}, "", "", 0, "--bogus", 2, 0, 0, "", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        SES_start_Reset();
        EXPECT_EQ(parse(c.args), 0);
        EXPECT_EQ(field(STARTOPT.name, STARTOPT.nameLength), c.name);
        EXPECT_EQ(field(STARTOPT.qualifier, STARTOPT.qualifierLength), c.qualifier);
        EXPECT_EQ(STARTOPT.drive, c.drive);
        // The flag tells a drive that was given from none; "-d=ef" is refused and leaves both at
        // 0.
        EXPECT_EQ(STARTOPT.driveGiven, c.drive ? 1 : 0);
        EXPECT_EQ(std::string(STARTOPT.path), c.path);
        // Counted after trailing blanks are cut: "C:\A B  " is stored with length 6.
        EXPECT_EQ(STARTOPT.pathLength, static_cast<int>(c.path.size()));
        EXPECT_EQ(STARTOPT.openMode, c.openMode);
        EXPECT_EQ(STARTOPT.startupDrawing, c.startupDrawing);
        EXPECT_EQ(STARTOPT.recoverySuppressed, c.suppressed);
        EXPECT_EQ(STARTOPT.libraryPath, c.library);
        EXPECT_EQ(STARTOPT.transferFile, c.transfer);
        EXPECT_EQ(STARTOPT.transferKind, c.transferKind);
        EXPECT_EQ(STARTOPT.optionValue, c.value);
    }
}

// A combined value of the longest name and qualifier fills both fields
// exactly and leaves the drive given before it.
TEST_F(StartTest, CombinedValueFillsItsFieldsExactly) {
    ASSERT_EQ(parse({"-d=X", "-gABCD,QUAL01"}), 0);
    EXPECT_EQ(field(STARTOPT.name, 4), "ABCD");
    EXPECT_EQ(STARTOPT.nameLength, 4);
    EXPECT_EQ(field(STARTOPT.qualifier, 6), "QUAL01");
    EXPECT_EQ(STARTOPT.qualifierLength, 6);
    EXPECT_EQ(STARTOPT.drive, 'X');
}

TEST_F(StartTest, OutputOptionAndVersionKey) {
    ASSERT_EQ(parse({"-o=con"}), 0);
    EXPECT_EQ(STARTOPT.outputNamed, 1);
    EXPECT_EQ(STARTOPT.outputFile, "");  // the console key keeps standard output

    SES_start_Reset();
    ASSERT_EQ(parse({"-plt"}), 0);  // the batch plot key writes its own output
    EXPECT_EQ(STARTOPT.outputNamed, 1);

    SES_start_Reset();
    // The version key ends the parse and is itself the result, where the other command lines give
    // 0. The name before it has already been applied.
    EXPECT_EQ(parse({"-n=AB", "/VER", "-q=CD"}), OPT_VERSION);
    EXPECT_EQ(STARTOPT.nameLength, 2);
    EXPECT_EQ(STARTOPT.qualifierLength, 0);  // nothing after the version key is applied
}

TEST_F(StartTest, BlankOutChar) {
    // Each match becomes one blank and runs are not joined, so the text keeps its length: "b__c"
    // becomes "b  c".
    char text[] = "a_b__c";
    SES_start_BlankOutChar(text, '_');
    EXPECT_STREQ(text, "a b  c");
    // A null text is accepted and nothing is done.
    SES_start_BlankOutChar(nullptr, '_');
}

TEST_F(StartTest, ApplySettingsWithoutDefaultsFileTakesInches) {
    // These three start with values other than the expected ones, so the checks below show that
    // the call wrote them: upi goes from 25.4 to 1, mainframe_compat from 1 to 0.
    DEFAULTS.upi = 25.4f;
    DEFAULTS.mainframe_compat = 1;
    CONOPTIONS.words[2] = 7;
    std::int16_t status = 0;
    SES_start_ApplySettings(3, &status);
    EXPECT_EQ(status, -1);
    EXPECT_FLOAT_EQ(DEFAULTS.upi, 1.0f);
    EXPECT_FLOAT_EQ(DRAFTSET.unitFactor, 1.0f);
    EXPECT_FLOAT_EQ(DRAFTSET.rectangleWidth, 0.394f);
    // Texts a screen shows at the start-up scale: 12 units (pixels) high,
    // the note's gaps in the inch values' proportions (0.08203125 / 0.1640625).
    EXPECT_FLOAT_EQ(DRAFTSET.noteHeight, 12.0f);
    // The ratio is about 0.714, which makes the width about 8.57. The vertical gap is half the
    // height, 6, and the line pitch is height plus gap: 12 + 6 = 18.
    EXPECT_FLOAT_EQ(DRAFTSET.noteWidth, 12.0f * (0.117188f / 0.1640625f));
    EXPECT_FLOAT_EQ(DRAFTSET.noteVerticalGap, 6.0f);
    EXPECT_FLOAT_EQ(DRAFTSET.noteLinePitch, 18.0f);
    EXPECT_EQ(DIMSETTINGS.anglePrecision, 3);
    EXPECT_EQ(DIMSETTINGS.kind, 2);
    EXPECT_FLOAT_EQ(DIMSETTINGS.textHeight, 12.0f);
    EXPECT_FLOAT_EQ(DIMSETTINGS.flipTolerance, 0.39f);
    EXPECT_EQ(DIMSETTINGS.endCondition, 1);
    EXPECT_EQ(DRAFTSET.detailLimit, 999);
    EXPECT_EQ(DEFAULTS.mainframe_compat, 0);  // a start value before the read
    EXPECT_FLOAT_EQ(DEFAULTS.dim_base_space, 0.31496f);
    EXPECT_EQ(DEFAULTS.drawing_drive, '0');
    // The third word was set to 7 above and must come back as 0, so the whole row is written and
    // not only the ones.
    const std::int16_t words[9] = {1, 1, 0, 1, 0, 0, 0, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(CONOPTIONS.words[i], words[i]) << i;

    SES_start_Reset();
    // Set after the reset, so the reset cannot undo it, and before the settings are applied, since
    // the angle precision is chosen then.
    HostTranslation = 1;
    SES_start_ApplySettings(1, &status);
    EXPECT_EQ(DIMSETTINGS.anglePrecision, -3);  // the host translation's precision
    EXPECT_EQ(DIMSETTINGS.startAnglePrecision, -3);
}

TEST_F(StartTest, ApplySettingsCopiesTheDefaultsFile) {
    // Goes into the scratch directory, which is both the current directory and the home, so this
    // is the defaults file the call reads.
    std::ofstream("kvdtr.sys") << "[kv_defaults]\nupi=25.4\nnote_height=4.0\nnote_width=3.0\n"
                                  "note_horizontal_spacing=0\nnote_vertical_spacing=6.5\n"
                                  "grid_spacing=10\nmainframe_compat=YES\ndim_standard=3\n";
    // Neither 0 nor -1, so the check cannot pass on a status the call never wrote.
    std::int16_t status = -9;
    SES_start_ApplySettings(3, &status);
    EXPECT_EQ(status, 0);
    EXPECT_FLOAT_EQ(DRAFTSET.unitFactor, 25.4f);
    EXPECT_FLOAT_EQ(DRAFTSET.gridSpacing, 10.0f);
    // Goes with mainframe_compat=YES; the file with NO further down gives 999.
    EXPECT_EQ(DRAFTSET.detailLimit, 64);
    EXPECT_EQ(DIMSETTINGS.kind, 3) << "the start-up sets the dimension kind";
    // A horizontal spacing of 0 is unset: the height stands in for it.
    EXPECT_FLOAT_EQ(DRAFTSET.noteHorizontalGap, 4.0f - 3.0f);
    // The file's vertical spacing is the whole line pitch, 6.5, and the gap is what the note
    // height leaves of it: 6.5 - 4 = 2.5.
    EXPECT_FLOAT_EQ(DRAFTSET.noteVerticalGap, 2.5f);
    EXPECT_FLOAT_EQ(DRAFTSET.noteLinePitch, 6.5f);

    // The text defaults' reset saved the dimension settings as they came.
    EXPECT_FLOAT_EQ(DIMSAVED.textHeight, DEFAULTS.dim_text_height);
    // Set by hand to values the file does not give, and checked again after the rescaling to show
    // that they survive it.
    DIMSETTINGS.symbolIndex = 5;
    DIMSETTINGS.lengthPrecision = 4;

    // Another kind rescales by unit factor / upi, the dimension lengths by
    // the drawing unit / upi, and leaves the other dimension settings.
    DRAFTSET.unitFactor = 1.0f;
    // Keeps the two ratios apart: the drafting lengths scale by 1 / 25.4, the dimension lengths by
    // 2.54 / 25.4 = 0.1. With equal units, a length scaled by the wrong one would still pass.
    MS_tol_SetScale(2.54f);
    SES_start_ApplySettings(2, &status);
    // The scale is shared state, so it is put back straight after the one call that needs it.
    MS_tol_Reset();
    EXPECT_EQ(status, 0);
    // The grid spacing of 10 becomes about 0.394. The file's values were already in DRAFTSET, and
    // this call rescales them.
    EXPECT_FLOAT_EQ(DRAFTSET.gridSpacing, 10.0f / 25.4f);
    EXPECT_FLOAT_EQ(DRAFTSET.noteHeight, 4.0f / 25.4f);
    EXPECT_FLOAT_EQ(DIMSETTINGS.textHeight, DEFAULTS.dim_text_height * 0.1f);
    EXPECT_EQ(DIMSETTINGS.symbolIndex, 5);
    EXPECT_EQ(DIMSETTINGS.lengthPrecision, 4);
    // Both the read and the rescaling count; the reset in SetUp starts the count anew.
    EXPECT_EQ(SES_start_AppliedCount(), 2);
}

TEST_F(StartTest, DriveLetterFromTheDriveTable) {
    struct Case {
        const char* current;
        char letter;
        int number;
    };
    // The number is the letter's place counted from A as 0, so C is 2 and D is 3. Without a
    // setting the drive is C. A lower-case letter with a colon is accepted: "a:" gives A and 0.
    const Case cases[] = {{nullptr, 'C', 2}, {"D", 'D', 3}, {"a:", 'A', 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current ? c.current : "(default)");
        env_.set("KVDRIVE_CURRENT", c.current);
        SES_start_SetDriveLetter();
        EXPECT_EQ(DRIVE.letter, c.letter);
        EXPECT_EQ(DRIVE.letter2, c.letter);
        EXPECT_EQ(DRIVE.letterWord, c.letter);
        EXPECT_EQ(DRIVE.number, c.number);
        // Does not follow the current drive: it is 2 for D and A as well.
        EXPECT_EQ(DRIVE.listWord, 2);  // C: and Z: have directories by default
    }
}

// Runs four start-up steps one after the other on the same globals and samples a few elements
// after each. Some values are spoiled before a step to show that the step itself sets them.
TEST_F(StartTest, StartupChain) {
    SES_boot_InitGlobals();
    EXPECT_EQ(BOOT.flags[0], 1);
    EXPECT_EQ(BOOT.attributeSlots[6], 7);
    EXPECT_EQ(BOOT.rangeFirst[2][3], 61);
    EXPECT_EQ(BOOT.rangeLast[0][3], 100);
    EXPECT_EQ(BOOT.records12[3][0], 1);
    // Text fields start filled with blanks, not zero bytes, so code that reads them must not look
    // for a terminator.
    EXPECT_EQ(BOOT.texts72[3][71], ' ');
    EXPECT_EQ(BOOT.fields8[1][3][7], ' ');
    EXPECT_DOUBLE_EQ(BOOT.tolerances[1], 0.003);

    // Leftovers of an earlier session: the input mode, the pending text length and the scale must
    // all be back at their start values after the next call.
    InputMode = 5;
    INPEVT.textLength = 12;
    MS_tol_SetScale(3.0f);
    SES_start_SetGlobalDefaults();
    EXPECT_EQ(InputMode, 0);
    EXPECT_EQ(INPEVT.textLength, 0);
    EXPECT_FLOAT_EQ(DrawingScale, 1.0f);
    // Only a first value: SES_start_ApplySettings writes the pitch again, to 18 when there is no
    // defaults file.
    EXPECT_FLOAT_EQ(DRAFTSET.noteLinePitch, 0.5f);
    EXPECT_EQ(BOOT.createdCapacity, 1000);
    EXPECT_EQ(BOOT.handleWord, -1);
    EXPECT_EQ(BOOT.names12[14][11], ' ');

    // Too small on purpose; InitState must set the full capacity and not keep what it finds.
    DISPLIST.capacity = 3;
    EXPECT_EQ(SES_boot_InitState(), 0);
    EXPECT_EQ(DISPLIST.capacity, kDisplayListRows);
    EXPECT_EQ(BOOT.sizeCode, 64);
    EXPECT_EQ(BOOT.dataDwords, 524288);

    SES_boot_InitDefaultText();
    // Compared by count because the text is padded with blanks up to its last byte.
    EXPECT_EQ(std::string(DefaultText, 7), "KVDRAFT");
    EXPECT_EQ(DefaultText[kDefaultTextBytes - 1], ' ');
}

TEST_F(StartTest, VersionLine) {
    char buf[kVersionTextBytes];
    // The date comes in the form of the compiler's __DATE__, month first, and is turned round to
    // day, month, year.
    EXPECT_STREQ(SES_sys_FormatVersionTextFor("kvdraft", "Dec 21 2026", buf), "kvdraft 0.1.0 (21 Dec 2026)");
    // __DATE__ pads a one-digit day with a blank, which must not show in the result. A null
    // program name drops the name and the blank after it.
    EXPECT_STREQ(SES_sys_FormatVersionTextFor(nullptr, "Feb  3 2025", buf), "0.1.0 (3 Feb 2025)");
    EXPECT_STREQ(SES_sys_FormatVersionTextFor("kvdraft", "bad", buf), "kvdraft 0.1.0 (0 ??? 0)");
    // With a null date the line carries a date the test cannot know, so only its beginning is
    // compared. A reverse search from position 0 can match only at the start of the text.
    const char* own = SES_sys_FormatVersionText("kvdraft", nullptr);
    EXPECT_EQ(std::string(own).rfind("kvdraft 0.1.0 (", 0), 0u);
}

}  // namespace

namespace {

// What the two service calls received. The expected sizes are all positive, so -1 shows a value
// that was not handed over.
struct Handed {
    float grid = -1;
    float sizes[4] = {-1, -1, -1, -1};
};
// At namespace scope because the lambdas that fill it capture nothing.
Handed g_handed;

// Every drafting setting from a defaults file whose fields all differ, then
// the same rescaled by the drawing's unit over upi; what is handed to the
// construction commands each time.
TEST_F(StartTest, EveryDraftingSettingFromTheFileAndRescaled) {
    // An upi of 2 makes the later rescaling an exact halving. As the fields differ, a value copied
    // into the wrong setting fails its check.
    std::ofstream("kvdtr.sys") << "[kv_defaults]\nupi=2\nrectangle_width=1.5\nrectangle_height=2.5\n"
                                  "triangle_width=3.5\ndot_radius=0.25\ngrid_spacing=7\nnote_height=4\n"
                                  "note_width=3\nnote_horizontal_spacing=5.5\nnote_vertical_spacing=6.5\n"
                                  "note_line_width=0.75\ndim_base_space=9\nmainframe_compat=NO\n";
    // Puts the shared service table back however the test body is left; otherwise later tests
    // would go on calling the lambdas set below.
    struct Restore {
        SessionServices saved = SES_services();
        ~Restore() { SES_services() = saved; }
    } restore;
    g_handed = {};
    SES_services().setConstructGridSpacing = [](float s) { g_handed.grid = s; };
    SES_services().setCompositeSizes = [](float a, float b, float c, float d) {
        g_handed.sizes[0] = a, g_handed.sizes[1] = b, g_handed.sizes[2] = c, g_handed.sizes[3] = d;
    };
    // Mind the order in the pairs: rect is width then height, but note is height then width, and
    // gap is horizontal then vertical.
    struct Want {
        float unit, rect[2], tri, dot, grid, note[2], gap[2], lineWidth, pitch, base;
    };
    // Compares the settings and also the sizes last handed over, so it has to run after one
    // ApplySettings call and before the next.
    const auto expect = [](const Want& w) {
        const DraftingSettings& s = DRAFTSET;
        EXPECT_FLOAT_EQ(s.unitFactor, w.unit);
        EXPECT_FLOAT_EQ(s.rectangleWidth, w.rect[0]);
        EXPECT_FLOAT_EQ(s.rectangleHeight, w.rect[1]);
        EXPECT_FLOAT_EQ(s.triangleWidth, w.tri);
        EXPECT_FLOAT_EQ(s.dotRadius, w.dot);
        EXPECT_EQ(s.detailLimit, 999);
        EXPECT_FLOAT_EQ(s.gridSpacing, w.grid);
        EXPECT_FLOAT_EQ(s.noteHeight, w.note[0]);
        EXPECT_FLOAT_EQ(s.noteWidth, w.note[1]);
        EXPECT_FLOAT_EQ(s.noteHorizontalGap, w.gap[0]);
        EXPECT_FLOAT_EQ(s.noteVerticalGap, w.gap[1]);
        EXPECT_FLOAT_EQ(s.noteLineWidth, w.lineWidth);
        EXPECT_FLOAT_EQ(s.noteLinePitch, w.pitch);
        EXPECT_FLOAT_EQ(s.dimBaseSpace, w.base);
        // The order in which setCompositeSizes takes them: rectangle width and height, triangle
        // width, dot radius.
        const float sizes[4] = {w.rect[0], w.rect[1], w.tri, w.dot};
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(g_handed.sizes[i], sizes[i]) << i;
    };
    std::int16_t status = -9;
    SES_start_ApplySettings(3, &status);
    EXPECT_EQ(status, 0);
    {
        SCOPED_TRACE("read");
        // The gaps are the file's spacings less the note's size: 5.5 - 3 = 2.5 across and 6.5 - 4
        // = 2.5 down. The pitch stays the full 6.5.
        expect({2, {1.5f, 2.5f}, 3.5f, 0.25f, 7, {4, 3}, {2.5f, 2.5f}, 0.75f, 6.5f, 9});
    }
    EXPECT_FLOAT_EQ(g_handed.grid, 7);
    // A drawing unit of 1 against upi 2: every length by one half; the unit
    // and the line width stay.
    DRAFTSET.unitFactor = 1.0f;
    // Set back to -9, so the 0 left by the first call cannot pass for the second one's result.
    status = -9;
    SES_start_ApplySettings(2, &status);
    EXPECT_EQ(status, 0);
    {
        SCOPED_TRACE("rescaled");
        // The gaps are halved as lengths too, 2.5 to 1.25, so the pitch is still note height plus
        // vertical gap: 2 + 1.25 = 3.25. The sizes handed over must be the halved ones.
        expect({1, {0.75f, 1.25f}, 1.75f, 0.125f, 3.5f, {2, 1.5f}, {1.25f, 1.25f}, 0.75f, 3.25f, 4.5f});
    }
}

}  // namespace
