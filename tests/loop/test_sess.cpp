// Session start and end: the work files and the start code they give, the
// session state file as bytes, the end of a session, the main loop at the end
// of input, and the recovery of an interrupted session from its journal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands/construct/opt.h"
#include "commands/edit/lstyle.h"
#include "commands/edit/ltype.h"
#include "commands/edit/width.h"
#include "display/colour.h"
#include "common/le.h"
#include "defaults/record.h"
#include "defaults/status.h"
#include "display/busy.h"
#include "display/seg.h"
#include "files/cmd.h"
#include "files/file.h"
#include "files/path.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "platform/regist.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/jrnl.h"
#include "loop/sess.h"
#include "session/msg.h"
#include "session/sess.h"
#include "session/shell.h"
#include "session/spnl.h"
#include "session/start.h"
#include "store/model.h"
#include "tests/support/temp_dir.h"
#include "toolkit/area.h"
#include "toolkit/keyarea.h"
#include "toolkit/msgarea.h"
#include "toolkit/obj.h"
#include "toolkit/prompt.h"
#include "toolkit/smenu.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

unsigned modeOf(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 0777u : 0u;
}

// Consumes typed text as class 3, so that a wait for text ends.
std::int32_t TakeText(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_TEXT) return -1;
    *eventWord = EV_TEXT;
    return 0;
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = tmp_.path();
        Configure(true);
        ResetAll();
    }
    void TearDown() override {
        ResetAll();
    }

    // configured: KVDRAFT_WORKDIR names the work directory; else it is the
    // per-user default under XDG_STATE_HOME.
    void Configure(bool configured) {
        if (configured) {
            env_.set("KVDRAFT_WORKDIR", (dir_ / "work").c_str());
            env_.set("XDG_STATE_HOME", nullptr);
            work_ = dir_ / "work";
        } else {
            env_.set("KVDRAFT_WORKDIR", nullptr);
            env_.set("XDG_STATE_HOME", (dir_ / "state").c_str());
            work_ = dir_ / "state" / "kvdraft" / "work";
        }
        C_regist_Reset();
    }

    // Everything a process would start with; files of an earlier "process"
    // are closed without ending its session, as a crash would leave them.
    static void ResetAll() {
        SES_msg_Reset();
        SES_jrnl_Reset();
        SES_sess_Reset();
        SES_input_Reset();
        SES_start_Reset();
        SES_cmd_Reset();
        SES_shell_Reset();
        DWF_cmd_Reset();
        DWF_file_CloseAll();
        DSP_busy_Reset();
        CON_opt_Reset();
        EDT_lstyle_Reset();
        EDT_width_Reset();
        EDT_sheet_ResetPalette();
        SES_spnl_Reset();
        DSP_colour_ResetOverride();
        MS_model_ResetTable();
        kvdtrdv_builtin_defaults(&DEFAULTS);
        GW_layer_Reset();
        UIT_smenu_Reset();
        UIT_obj_Reset();
        UIT_msgarea_Reset();
        UIT_area_Reset();
        UIT_prompt_Reset();
        UIT_keyarea_Reset();
        DSP_seg_Reset();
        GW_query_PutSetting("VELDMSG", KV_SOURCE_DIR "/data/sysWIN/veldmsg");
    }

    static HeadlessLayer& Layer() { return dynamic_cast<HeadlessLayer&>(GW_layer_Get()); }

    fs::path Journal() const { return work_ / kJournalName; }
    fs::path State() const { return work_ / kStateName; }

    void MakeWorkFiles(bool journal, bool state) {
        fs::create_directories(work_);
        fs::permissions(work_, fs::perms::owner_all);
        if (journal) writeBytes(Journal(), {3, 1, 0, 'x'});
        if (state) writeBytes(State(), std::vector<std::uint8_t>(kStateBytes, 0));
    }

    TempDir tmp_;
    ScopedEnv env_;
    fs::path dir_, work_;
};

TEST_F(SessionTest, FreshStartWritesOwnerOnlyWorkFiles) {
    std::FILE* echo = std::tmpfile();
    ASSERT_NE(echo, nullptr);
    SES_msg_SetEcho(echo);
    std::int16_t status = 0;
    EXPECT_EQ(SES_sess_Start(status), 0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(SESSION.startCode, DWF_START_PLAIN);
    EXPECT_EQ(SESSION.running, 1);
    EXPECT_EQ(SES_sess_Replaying, 0);
    EXPECT_EQ(DWF_cmd_LastMode(), 2);
    EXPECT_NE(MS_model_GetWorkRow(), 0);

    EXPECT_EQ(modeOf(work_), 0700u);
    EXPECT_EQ(modeOf(State()), 0600u);
    EXPECT_EQ(bytesOf(State()).size(), static_cast<std::size_t>(kStateBytes));
    EXPECT_EQ(modeOf(Journal()), 0600u);
    EXPECT_EQ(JOURNAL.recording, 1);
    // The journal begins with the current drawing as a text record.
    SES_jrnl_Sync();
    const auto j = bytesOf(Journal());
    ASSERT_GE(j.size(), 3u);
    EXPECT_EQ(j[0], JRNL_TEXT);
    EXPECT_EQ(le::u16(&j[1]), j.size() - 3);

    // The operator reads the opening message on the echo of the message lines
    // (after the view's scale, which the screen menus show as they are set up).
    std::rewind(echo);
    char line[128] = {};
    ASSERT_NE(std::fgets(line, sizeof line, echo), nullptr);
    EXPECT_EQ(std::string(line), "line 3: " + std::string(77, ' ') + "Scale 1 angle 0 degrees\n");
    ASSERT_NE(std::fgets(line, sizeof line, echo), nullptr);
    EXPECT_STREQ(line, "line 3: Session started.\n");
    SES_msg_SetEcho(nullptr);
    std::fclose(echo);
}

// The start sets the input devices up from the layer's pointer settings: a
// three-button mouse makes the middle button the no-data button.
TEST_F(SessionTest, StartTakesThePointerSettingsOfTheLayer) {
    GW_query_PutSetting("pointer", "user");
    GW_query_PutSetting("pointer_type", "mouse");
    GW_query_PutSetting("pointer_buttons", "3");
    std::int16_t status = 0;
    ASSERT_EQ(SES_sess_Start(status), 0);
    std::string buttons;
    ASSERT_EQ(GW_query_Setting("buttons", buttons), GW_OK);
    EXPECT_EQ(buttons, "3");
}

// Without a screen the operator reads the message lines on the echo: each
// change once, blanks cut, field lines and prompt lines apart.
TEST_F(SessionTest, MessageLineEchoPrintsEachChange) {
    std::FILE* echo = std::tmpfile();
    ASSERT_NE(echo, nullptr);
    SES_msg_SetEcho(echo);
    SES_msg_Show(137);
    SES_msg_Show(137);  // no change: nothing printed
    SES_msg_ShowOnLine(101, 0);
    SES_msg_ClearLine(3);
    SES_msg_Erase(0);
    SES_msg_SetEcho(nullptr);
    SES_msg_Show(137);  // the echo is off again
    std::rewind(echo);
    std::string text;
    char buf[128];
    while (std::fgets(buf, sizeof buf, echo)) text += buf;
    std::fclose(echo);
    EXPECT_EQ(text, "line 3: Session started.\nprompt 4: /Yes/No/\nline 3: \nprompt 4: \n");
}

TEST_F(SessionTest, StartCodeFollowsTheWorkFilesFound) {
    struct Case {
        const char* what;
        bool configured, journal, state, ended, startupDrawing;
        std::int16_t code;
        bool recovered;
    };
    const Case cases[] = {
        {"none", true, false, false, false, false, DWF_START_PLAIN, false},
        {"journal only", false, true, false, false, false, DWF_START_INTERRUPTED, true},
        {"state only", false, false, true, false, false, DWF_START_PLAIN, false},
        {"both, per-user directory", false, true, true, false, false, DWF_START_INTERRUPTED, true},
        // A configured directory keeps the work files of a session that
        // ended, which says so; a journal without that mark is a session that
        // did not end, recovered as anywhere else.
        {"both, configured directory, ended", true, true, true, true, false, DWF_START_CONFIGURED, false},
        {"both, configured directory, not ended", true, true, true, false, false, DWF_START_INTERRUPTED, true},
        {"start-up drawing", true, false, false, false, true, DWF_START_NAMED, false},
        {"start-up drawing suppresses recovery", false, true, true, false, true, DWF_START_NAMED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetAll();
        std::error_code ec;
        fs::remove_all(dir_ / "work", ec);
        fs::remove_all(dir_ / "state", ec);
        Configure(c.configured);
        MakeWorkFiles(c.journal, c.state);
        if (c.ended) writeBytes(work_ / kJournalEndedName, {});
        if (c.startupDrawing) {
            std::vector<std::string> args{"kvdraft", "-n=PART", "-q=REV1"};
            std::vector<char*> argv{args[0].data(), args[1].data(), args[2].data(), nullptr};
            SES_start_ParseOptions(3, argv.data());
        }
        kvdtrdv_status_reset();
        std::int16_t status = 0;
        EXPECT_EQ(SES_sess_Start(status), 0);
        EXPECT_EQ(SESSION.startCode, c.code);
        // A recovered session replays its journal (here a single record, which
        // the start-up question takes) and says so on the status window.
        const std::string shown = kvdtrdv_status_view().text;
        EXPECT_EQ(shown.find("it is recovered from its journal") != std::string::npos, c.recovered) << shown;
        // Only a fresh session rewrites the state file: neither a recovered
        // one nor one that starts on a named drawing.
        const bool rewritten = !c.recovered && !c.startupDrawing;
        EXPECT_EQ(fs::exists(State()), c.state || rewritten);
        if (c.state && !rewritten) {
            EXPECT_EQ(bytesOf(State()), std::vector<std::uint8_t>(kStateBytes, 0));
        }
        // The journal of the session that ended is started afresh; the mark
        // goes with it, so that this session is recovered should it not end.
        if (c.ended) {
            EXPECT_FALSE(fs::exists(work_ / kJournalEndedName));
        }
    }
}

// A journal without its state file is a session that did not end: it is
// replayed from its start, the status window says the settings are not
// restored, and the journal keeps what it held.
TEST_F(SessionTest, LoneJournalIsRecoveredWithAStatusLine) {
    Configure(false);
    MakeWorkFiles(true, false);
    kvdtrdv_status_reset();
    std::int16_t status = 0;
    ASSERT_EQ(SES_sess_Start(status), 0);
    EXPECT_EQ(SESSION.startCode, DWF_START_INTERRUPTED);
    const std::string shown = kvdtrdv_status_view().text;
    EXPECT_NE(shown.find("left its journal " + Journal().string() + " without its state file"), std::string::npos)
        << shown;
    // Its one record answered the start-up question: the replay has reached
    // the end and says where the work goes on.
    EXPECT_EQ(SES_sess_Replaying, 0);
    EXPECT_NE(shown.find("replayed to the end of its journal " + Journal().string()), std::string::npos) << shown;
    EXPECT_NE(shown.find("its settings are not restored"), std::string::npos) << shown;
    const std::vector<std::uint8_t> journal = bytesOf(Journal());
    ASSERT_GE(journal.size(), 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(journal.begin(), journal.begin() + 4),
              (std::vector<std::uint8_t>{3, 1, 0, 'x'}));
    EXPECT_FALSE(fs::exists(State())) << "a recovered session does not write a state file";
}

// A state file that cannot be written is reported; the journal is written all
// the same, and a crash after that is recovered from it at the next start.
TEST_F(SessionTest, UnwritableStateFileKeepsTheJournal) {
    Configure(false);
    fs::create_directories(work_ / kStateName);  // a directory where each state file would go
    fs::create_directories(work_ / kStateFallbackName);
    fs::permissions(work_, fs::perms::owner_all);
    kvdtrdv_status_reset();
    std::int16_t status = 0;
    ASSERT_EQ(SES_sess_Start(status), 0);
    EXPECT_EQ(SES_sess_Replaying, 0);
    const std::string shown = kvdtrdv_status_view().text;
    EXPECT_NE(shown.find("The session state file " + (work_ / kStateName).string() + " cannot be written"),
              std::string::npos)
        << shown;
    ASSERT_TRUE(fs::exists(Journal()));

    ResetAll();  // the process ends here without a session end
    kvdtrdv_status_reset();
    ASSERT_EQ(SES_sess_Start(status), 0);
    EXPECT_EQ(SESSION.startCode, DWF_START_INTERRUPTED);
    EXPECT_NE(kvdtrdv_status_view().text.find("it is recovered from its journal"), std::string::npos);
}

// A clean end removes the journal and the state file in a configured work
// directory as in the per-user one, so the next start there begins afresh
// with no recovery question.
TEST_F(SessionTest, EndRemovesWorkFilesInEveryWorkDirectory) {
    for (const bool configured : {true, false}) {
        SCOPED_TRACE(configured ? "configured" : "per-user");
        ResetAll();
        Configure(configured);
        std::int16_t status = 0;
        ASSERT_EQ(SES_sess_Start(status), 0);
        ASSERT_TRUE(fs::exists(Journal()));
        ASSERT_TRUE(fs::exists(State()));
        SES_sess_End();
        EXPECT_EQ(SESSION.running, 0);
        EXPECT_TRUE(Layer().Finished());
        EXPECT_FALSE(fs::exists(Journal()));
        EXPECT_FALSE(fs::exists(State()));
        EXPECT_FALSE(fs::exists(work_ / kJournalEndedName));
        SES_sess_End();  // a second end does nothing

        ResetAll();
        Configure(configured);
        kvdtrdv_status_reset();
        ASSERT_EQ(SES_sess_Start(status), 0);
        EXPECT_EQ(SESSION.startCode, DWF_START_PLAIN);
        EXPECT_EQ(kvdtrdv_status_view().text.find("recovered"), std::string::npos);
    }
}

TEST_F(SessionTest, StateFileIsWrittenAsItsBytes) {
    for (int i = 0; i < kStateWords; ++i) SESSION.words[i] = static_cast<std::int16_t>(0x100 + i);
    SESSION.words[STW_COUNTERS] = -5;  // clamped to 0
    CONOPTIONS.words[3] = 7;           // the line options come from their owner
    CONOPTIONS.words[8] = -2;
    EDT_width_Current() = 1.5f;  // the two values are the widths option's
    WIDTHSET.newValue = -2.0f;
    SESSION.view[0] = 1.5f;
    SESSION.view[3] = -0.25f;
    std::uint8_t b[kStateBytes] = {};
    SES_sess_PackState(b);
    EXPECT_EQ(b[0], 0x00);
    EXPECT_EQ(b[1], 0x01);
    EXPECT_EQ(le::s16(b + 2 * STW_LINE_OPTIONS), 7);
    EXPECT_EQ(le::s16(b + 2 * (STW_FURTHER + 2)), -2);
    EXPECT_EQ(le::s16(b + 2 * STW_UNWRITTEN), 0);
    EXPECT_EQ(le::s16(b + 2 * STW_COUNTERS), 0);
    EXPECT_EQ(le::s16(b + 66), 0x100 + 33);
    const std::uint8_t values[8] = {0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0};
    EXPECT_EQ(std::vector<std::uint8_t>(b + 68, b + 76), std::vector<std::uint8_t>(values, values + 8));
    const std::uint8_t view0[4] = {0x00, 0x00, 0xC0, 0x3F};  // 1.5f
    EXPECT_EQ(std::vector<std::uint8_t>(b + 76, b + 80), std::vector<std::uint8_t>(view0, view0 + 4));

    // Read back: the unwritten word keeps its value, the counters reach their mirrors.
    std::uint8_t in[kStateBytes] = {};
    le::put16(in + 2 * STW_UNWRITTEN, 99);
    le::put16(in + 2 * (STW_LINE_OPTIONS + 1), 3);
    le::put16(in + 2 * STW_COUNTERS, 12);
    le::put16(in + 2 * (STW_COUNTERS + 1), 100);
    le::put32(in + 72, 77);
    le::putf32(in + 84, 2.0f);
    SESSION = SessionState{};
    SESSION.words[STW_UNWRITTEN] = 42;
    SES_sess_UnpackState(in);
    EXPECT_EQ(SESSION.words[STW_UNWRITTEN], 42);
    EXPECT_EQ(CONOPTIONS.words[4], 3);
    EXPECT_EQ(SESSION.mirrorCounter, 12);
    EXPECT_EQ(SESSION.mirrorHundred, 100);
    EXPECT_EQ(SESSION.mirrorOther, 0);
    EXPECT_EQ(SESSION.mirrorValues[1], 77);
    EXPECT_FLOAT_EQ(SESSION.view[2], 2.0f);
}

// Every word, value and view number read from a state file is written back
// to its own place: a file of distinct words (the unwritten word aside, which
// is written as 0) comes out of a read and a write byte for byte.
TEST_F(SessionTest, StateFileReadAndWrittenBackByteForByte) {
    std::uint8_t in[kStateBytes] = {};
    for (int i = 0; i < kStateWords; ++i) le::put16(in + 2 * i, static_cast<std::uint16_t>(0x0100 * (i + 1) + i + 3));
    le::put16(in + 2 * STW_UNWRITTEN, 0);
    // The appearance command takes only words within their ranges: colour 5,
    // panel shown, mode 3, command state 2, new elements in colour 7; the
    // palette shown, styles 104 and 105, widths 3 and 8, step 4, line type 2
    // with its pattern 6.
    const std::int16_t appearance[][2] = {{STW_COLOUR, 5}, {STW_COLOUR + 1, 1}, {STW_COLOUR + 2, 3},
                                          {STW_COLOUR + 3, 2}, {STW_COLOUR2, 1}, {STW_COLOUR2 + 1, 7},
                                          {STW_PALETTE, 1}, {STW_PALETTE + 1, 104}, {STW_PALETTE + 2, 3},
                                          {STW_PALETTE + 3, 4}, {STW_PALETTE + 4, 2}, {STW_PALETTE + 5, 6},
                                          {STW_PALETTE + 6, 105}, {STW_PALETTE + 7, 8}};
    for (const auto& a : appearance) le::put16(in + 2 * a[0], static_cast<std::uint16_t>(a[1]));
    le::put32(in + 68, 0x11223344u);
    le::put32(in + 72, 0x55667788u);
    const float view[4] = {120.5f, -64.25f, 2.5f, 0.75f};
    for (int i = 0; i < 4; ++i) le::putf32(in + 76 + 4 * i, view[i]);
    SES_sess_UnpackState(in);
    // The words that have an owner went to it.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(CONOPTIONS.words[3 + i], 0x0100 * (STW_LINE_OPTIONS + i + 1) + STW_LINE_OPTIONS + i + 3);
        EXPECT_EQ(CONOPTIONS.words[6 + i], 0x0100 * (STW_FURTHER + i + 1) + STW_FURTHER + i + 3);
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(SESSION.view[i], view[i]);
    EXPECT_EQ(SESSION.values[0], 0x11223344);
    EXPECT_EQ(SESSION.values[1], 0x55667788);
    EXPECT_EQ(SESSION.mirrorValues[0], 0x11223344);
    EXPECT_EQ(SESSION.mirrorValues[1], 0x55667788);
    EXPECT_EQ(SESSION.mirrorCounter, 0x0100 * (STW_COUNTERS + 1) + STW_COUNTERS + 3);
    EXPECT_EQ(SESSION.mirrorOther, 0x0100 * (STW_COUNTERS + 2) + STW_COUNTERS + 4);
    EXPECT_EQ(SESSION.mirrorHundred, 0);
    SESSION.words[STW_UNWRITTEN] = 0x7777;
    std::uint8_t out[kStateBytes];
    std::memset(out, 0xEE, sizeof out);
    SES_sess_PackState(out);
    for (int i = 0; i < kStateBytes; ++i) EXPECT_EQ(out[i], in[i]) << "byte " << i;
}

// The appearance command's state goes into the state file and comes back
// into a fresh session: the style palette's place, the width palette's
// page and the colour panel's words as they were.
TEST_F(SessionTest, AppearanceStateSurvivesTheStateFile) {
    Configure(false);
    std::int16_t status = 0;
    ASSERT_EQ(SES_sess_Start(status), 0);
    COLOURWORDS.current = 37;
    COLOURWORDS.panelShown = 1;
    COLOURWORDS.mode = 5;
    COLOURWORDS.commandState = 2;
    COLOUROVERRIDE.mode = 1;
    COLOUROVERRIDE.colour = 12;
    STYLEPAL.shown = 1;
    STYLEPAL.styleCode = 112;
    STYLEPAL.widthCode = 100;  // widths by value were used last
    SHEETPALETTE.step = 5;
    SHEETPALETTE.selectedType = 2;
    SHEETPALETTE.currentPattern[1] = 3;
    STYLEPAL.newStyleCode = 104;
    STYLEPAL.newWidthCode = 7;
    WIDTHSET.paletteShown = 1;
    WIDTHSET.kind = 2;
    WIDTHSET.newSet = 100;
    WIDTHSET.newKind = 1;
    WIDTHSET.newIndex = 4;
    EDT_width_Current() = 0.35f;
    WIDTHSET.newValue = 0.5f;
    SES_sess_SaveState();
    std::ifstream in(State(), std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(file.size(), static_cast<std::size_t>(kStateBytes));
    auto word = [&file](int i) { return le::s16(file.data() + 2 * i); };
    const std::vector<std::int16_t> colour = {word(9), word(10), word(11), word(12), word(14), word(15)};
    EXPECT_EQ(colour, (std::vector<std::int16_t>{37, 1, 5, 2, 1, 12}));
    std::vector<std::int16_t> palette, pages;
    for (int i = 16; i < 24; ++i) palette.push_back(word(i));
    for (int i = 24; i < 29; ++i) pages.push_back(word(i));
    EXPECT_EQ(palette, (std::vector<std::int16_t>{1, 112, 100, 5, 2, 3, 104, 7}));
    EXPECT_EQ(pages, (std::vector<std::int16_t>{1, 2, 100, 1, 4}));
    EXPECT_FLOAT_EQ(le::f32(file.data() + 68), 0.35f);
    EXPECT_FLOAT_EQ(le::f32(file.data() + 72), 0.5f);

    ResetAll();
    Configure(false);
    ASSERT_EQ(SES_sess_RestoreState(), 0);
    EXPECT_EQ(COLOURWORDS.current, 37);
    EXPECT_EQ(COLOURWORDS.panelShown, 1);
    EXPECT_EQ(COLOURWORDS.mode, 5);
    EXPECT_EQ(COLOUROVERRIDE.mode, 1);
    EXPECT_EQ(COLOUROVERRIDE.colour, 12);
    EXPECT_EQ(COLOURWORDS.altSwitch, 1);  // the panel marks the colour for new elements
    EXPECT_EQ(COLOURWORDS.altColour, 11);
    EXPECT_EQ(STYLEPAL.styleCode, 112);
    EXPECT_EQ(STYLEPAL.keptWidthCode, 4);  // the palette's row 5 is width code 4
    EXPECT_EQ(SHEETPALETTE.selectedType, 2);
    EXPECT_EQ(SHEETPALETTE.currentPattern[1], 3);
    EXPECT_EQ(WIDTHSET.newIndex, 4);
    EXPECT_FLOAT_EQ(EDT_width_Current(), 0.35f);
    std::uint8_t again[kStateBytes] = {};
    SES_sess_PackState(again);
    for (int i : {9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28})
        EXPECT_EQ(le::s16(again + 2 * i), word(i)) << "word " << i;
    EXPECT_EQ(std::vector<std::uint8_t>(again + 68, again + 76), std::vector<std::uint8_t>(file.begin() + 68, file.begin() + 76));
}

// Colour words that name no colour take their start values as they are read
// back (the colour panel reads them outside the appearance command).
TEST_F(SessionTest, ColourWordsOutOfRangeAreResetWhenRead) {
    struct Case {
        std::int16_t current, panel, mode, newOn, newColour;
        std::int16_t wantCurrent, wantPanel, wantMode, wantNewOn;
    };
    const Case cases[] = {
        {0, 2, 9, 1, 121, 1, 0, 0, 0},     // all outside
        {121, -1, -3, 1, 0, 1, 0, 0, 0},   // a colour for new elements of 0 is none
        {120, 0, 3, 3, 5, 120, 0, 3, 0},   // an on-word other than 1 is off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        std::uint8_t in[kStateBytes] = {};
        le::put16(in + 2 * STW_COLOUR, static_cast<std::uint16_t>(c.current));
        le::put16(in + 2 * (STW_COLOUR + 1), static_cast<std::uint16_t>(c.panel));
        le::put16(in + 2 * (STW_COLOUR + 2), static_cast<std::uint16_t>(c.mode));
        le::put16(in + 2 * STW_COLOUR2, static_cast<std::uint16_t>(c.newOn));
        le::put16(in + 2 * (STW_COLOUR2 + 1), static_cast<std::uint16_t>(c.newColour));
        SES_sess_UnpackState(in);
        EXPECT_EQ(COLOURWORDS.current, c.wantCurrent);
        EXPECT_EQ(COLOURWORDS.panelShown, c.wantPanel);
        EXPECT_EQ(COLOURWORDS.mode, c.wantMode);
        EXPECT_EQ(COLOUROVERRIDE.mode, c.wantNewOn);
        EXPECT_EQ(COLOURWORDS.altSwitch, c.wantNewOn);
    }
}

TEST_F(SessionTest, MainLoopEndsTheSessionWhenInputEnds) {
    SES_sess_RunMainLoop();  // no input at all: start, one step, end
    EXPECT_EQ(SESSION.running, 0);
    EXPECT_TRUE(Layer().Finished());
    // Nobody ended the session: its journal stays for the next start.
    EXPECT_TRUE(fs::exists(Journal()));
    EXPECT_EQ(JOURNAL.fd, -1);
}

TEST_F(SessionTest, InterruptedSessionIsRecoveredFromItsJournal) {
    Configure(false);
    std::int16_t status = 0;
    ASSERT_EQ(SES_sess_Start(status), 0);
    CONOPTIONS.words[4] = 9;  // a setting of the interrupted session, kept in its state file
    SES_sess_SaveState();
    GwEvent typed;
    typed.eventClass = GW_CLASS_STRING;
    typed.text = "hello";
    Layer().QueueEvent(typed);
    SES_input_AddHandler(1, 0, TakeText);
    std::int16_t eventWord = 0;
    SES_input_Wait(SES_input_ClassBit(EV_TEXT), eventWord);
    ASSERT_EQ(eventWord, EV_TEXT);
    SES_jrnl_Sync();  // the main loop puts the journal on disk before every step
    ASSERT_TRUE(fs::exists(Journal()));

    // The process dies here: no session end. The next start finds both files.
    ResetAll();
    Configure(false);
    EXPECT_EQ(CONOPTIONS.words[4], 0);
    ASSERT_EQ(SES_sess_Start(status), 0);
    EXPECT_EQ(SESSION.startCode, DWF_START_INTERRUPTED);
    EXPECT_EQ(SES_sess_Replaying, 1);
    EXPECT_EQ(CONOPTIONS.words[4], 9);  // restored from the state file

    // The journal's records come back as input: the drawing text went to the
    // start-up question, where the interrupted session gave it; then what the
    // operator typed.
    SES_input_AddHandler(1, 0, TakeText);
    SES_input_Wait(SES_input_ClassBit(EV_TEXT), eventWord);
    ASSERT_EQ(eventWord, EV_TEXT);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(INPEVT.text), 5), "hello");

    // At the end of the journal the session goes on recording into it.
    typed.text = "after";
    Layer().QueueEvent(typed);
    SES_input_Wait(SES_input_ClassBit(EV_TEXT), eventWord);
    ASSERT_EQ(eventWord, EV_TEXT);
    EXPECT_EQ(SES_sess_Replaying, 0);
    EXPECT_EQ(JOURNAL.recording, 1);
    SES_jrnl_Sync();
    const auto j = bytesOf(Journal());
    const std::string text(j.begin(), j.end());
    EXPECT_NE(text.find("hello"), std::string::npos);
    EXPECT_NE(text.find("after"), std::string::npos);

    SES_sess_End();  // an ended session leaves nothing to recover
    EXPECT_FALSE(fs::exists(Journal()));
    EXPECT_FALSE(fs::exists(State()));
}

}  // namespace
