// tests/session/test_jrnl.cpp — the input journal: records as bytes, the
// replay of a journal left by an interrupted session, the loss report and
// the work-file rules.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "loop/cmd.h"
#include "session/services.h"
#include "session/sess.h"
#include "store/rec.h"
#include "tests/session/input_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/scoped_env.h"

namespace {

using namespace inputtest;
namespace fs = std::filesystem;

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

GwEvent FunctionKey(std::uint8_t group, std::uint8_t number) {
    GwEvent e;
    e.eventClass = GW_CLASS_SELECT;
    e.button = 'v';
    e.value = 1;
    e.device = {-1, -1, -1, 0, 0, 0};
    e.data = {number, group, 0, 0, 0, 0, 0, 0, 0x04, 0, 0, 0x01};
    return e;
}

// What a command reads of one event, and the raw event it came from.
struct Seen {
    std::int32_t cls, model, type, textLength;
    std::string text;
    std::int16_t rawKind;
    std::int32_t subKind, value;
    float x, y;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
    *os << "{class " << s.cls << ", model " << s.model << ", type " << s.type << ", text " << s.textLength
        << " \"" << s.text.substr(0, 20) << "\", raw " << s.rawKind << "/" << s.subKind << "/" << s.value
        << " at " << s.x << "," << s.y << "}";
}

// Only what a command reads for the event's class: the other fields keep
// whatever the events before left in them.
Seen Snapshot() {
    Seen s{INPEVT.cls, 0, 0, 0, "", 0, 0, 0, 0, 0};
    switch (INPEVT.cls) {
    case EV_LOCATOR:
    case EV_PICK:
        s.rawKind = RAWEVT.kind;
        s.subKind = RAWEVT.subKind;
        s.value = RAWEVT.value;
        s.x = RAWEVT.x;
        s.y = RAWEVT.y;
        break;
    case EV_TEXT:
        s.textLength = INPEVT.textLength;
        s.text.assign(reinterpret_cast<const char*>(INPEVT.text), static_cast<std::size_t>(INPEVT.textLength));
        break;
    case EV_FKEY:
        s.model = INPEVT.model;
        s.type = INPEVT.type;
        break;
    case EV_COMMAND: s.type = INPEVT.type; break;
    default: break;
    }
    return s;
}

class JournalTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // The journal makes its work directory itself.
        dir = tmp_.path() / "work";
        env_.set("KVDRAFT_WORKDIR", dir.c_str());
        SES_jrnl_Reset();
        SES_sess_Replaying = 0;
        Listen();
    }
    void TearDown() override {
        SES_jrnl_Reset();
        SES_sess_Replaying = 0;
        InputTest::TearDown();
    }
    // Every start of the input state, as a new process would have it.
    void Restart() {
        InputTest::SetUp();
        Listen();
    }
    static void Listen() {
        SES_input_AddListener(UIT_key_HandleEvent);
        SES_input_AddListener(TakeAll);
    }
    static constexpr std::uint16_t kAll = 0x7C00;  // classes 1 to 5
    static std::vector<Seen> Read(int n) {
        std::vector<Seen> seen;
        for (int i = 0; i < n; ++i) {
            std::int16_t word = 0;
            SES_input_Wait(kAll, word);
            seen.push_back(Snapshot());
        }
        return seen;
    }
    std::string JournalPath() const { return (dir / kJournalName).string(); }

    TempDir tmp_;
    ScopedEnv env_;
    fs::path dir;
};

TEST_F(JournalTest, RecordsAreWrittenAsTheirBytes) {
    Status st = 9;
    SES_jrnl_Create(st);
    ASSERT_EQ(st, 0);
    Queue(Locator(1.5f, -2.0f, '^', 1));
    Queue(Text("AB"));
    Queue(FunctionKey(2, 7));
    Read(3);
    SES_jrnl_RecordMark(0x0102, 0x0304);
    SES_jrnl_Close();
    const std::vector<std::uint8_t> expected = {
        1, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0, 2, 0, 0, 0, 1, 0, 0, 0,  // locator ^ 1
        3, 2, 0, 'A', 'B',                                                          // text
        10, 2, 0, 7, 0,                                                             // function key 2/7
        10, 0x02, 0x01, 0x04, 0x03};                                                // the mark
    EXPECT_EQ(FileBytes(JournalPath()), expected)
        << "the select event of the function key leaves no record of its own";
}

// A session that did not end leaves its journal; the next start replays it
// to the same events and then goes on journaling in the same file.
TEST_F(JournalTest, InterruptedSessionIsRecoveredFromItsJournal) {
    Status st = 9;
    SES_jrnl_Create(st);
    ASSERT_EQ(st, 0);
    SES_jrnl_RecordText("C:PART1,SHEET01", 15);  // the drawing of the session start
    Queue(Locator(100, 200, '^', 1));
    Queue(Text("12.5"));
    Queue(FunctionKey(1, 3));
    Queue(Text(std::string(512, 'w')));
    Queue(Locator(30, 40, 'v', 3));  // a release: held until the next event
    Queue(Text("last"));
    const std::vector<Seen> original = Read(6);
    SES_jrnl_Sync();
    SES_jrnl_Reset();  // the process ends here without a session end

    Restart();
    ASSERT_EQ(SES_jrnl_Exists(), 1);
    SES_jrnl_OpenReplay(st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(SES_sess_Replaying, 1);
    EXPECT_EQ(SES_jrnl_IsRecording(), 0);
    const std::vector<Seen> replayed = Read(7);
    EXPECT_EQ(replayed[0].text, "C:PART1,SHEET01 ") << "typed as the answer to the drawing selection";
    for (std::size_t i = 0; i < original.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(replayed[i + 1], original[i]);
    }
    EXPECT_EQ(original[3].textLength, kEventTextChars + 1) << "a text event keeps 256 characters";
    EXPECT_EQ(original[2].cls, EV_FKEY);
    EXPECT_EQ(original[2].type, 3);

    // The journal is used up at the next read: from then on the operator's
    // input is appended to it.
    Queue(Text("after"));
    Read(1);
    EXPECT_EQ(SES_sess_Replaying, 0);
    EXPECT_EQ(SES_jrnl_IsRecording(), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(INPEVT.text), 5), "after");
    SES_jrnl_Close();

    Restart();
    SES_jrnl_OpenReplay(st);
    ASSERT_EQ(st, 0);
    const std::vector<Seen> again = Read(8);
    EXPECT_EQ(again[1], original[0]);
    EXPECT_EQ(again[6], original[5]);
    EXPECT_EQ(again[7].text.substr(0, 5), "after");
}

TEST_F(JournalTest, PointingThatChoseAMenuEntryIsNotJournaled) {
    // A handler that turns a locator press into a command selection.
    SES_input_Reset();
    SES_input_AddListener([](RawEvent* raw, std::int16_t* word) -> std::int32_t {
        if (raw->kind != RAW_DEVICE) return -1;
        *word = EV_COMMAND;
        return 0;
    });
    Status st = 9;
    SES_jrnl_Create(st);
    Queue(Locator(5, 5, 'v', 3));
    std::int16_t word = 0;
    SES_input_Wait(SES_input_ClassBit(EV_COMMAND), word);
    ASSERT_EQ(word, EV_COMMAND);
    SES_jrnl_Close();
    const std::vector<std::uint8_t> bytes = FileBytes(JournalPath());
    ASSERT_EQ(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], JRNL_COMMAND) << "only the command selection";
}

std::vector<std::int32_t> g_selected;

// A replayed command record selects its command by number: a selection that
// takes gives the command event, one that the command table refuses gives a
// count of -1 and no event.
TEST_F(JournalTest, ReplayedCommandRecordsSelectTheirCommands) {
    struct Restore {
        SessionServices saved = SES_services();
        ~Restore() { SES_services() = saved; }
    } restore;
    g_selected.clear();
    SES_services().selectCommand = [](std::int32_t function, std::int16_t* word) -> std::int32_t {
        g_selected.push_back(function);
        if (function != 300) return -1;
        *word = EV_COMMAND;
        return 0;
    };
    Status st = 9;
    SES_jrnl_Create(st);
    SES_jrnl_Close();
    {
        std::ofstream out(JournalPath(), std::ios::binary | std::ios::app);
        const char records[] = {static_cast<char>(JRNL_COMMAND), 0x2C, 0x01,   // 300
                                static_cast<char>(JRNL_COMMAND), 0x63, 0x00};  // 99
        out.write(records, sizeof records);
    }
    Restart();
    SES_jrnl_OpenReplay(st);
    ASSERT_EQ(SES_sess_Replaying, 1);
    std::int16_t count = 5, code = 0, eventWord = -7;
    std::int32_t value = 0;
    SES_jrnl_ReadEvent(count, code, value, eventWord);
    EXPECT_EQ(code, JRNL_COMMAND);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(eventWord, EV_COMMAND);
    eventWord = -7;
    SES_jrnl_ReadEvent(count, code, value, eventWord);
    EXPECT_EQ(code, JRNL_COMMAND);
    EXPECT_EQ(count, -1) << "the table refused the command";
    EXPECT_EQ(eventWord, -7);
    EXPECT_EQ(g_selected, (std::vector<std::int32_t>{300, 99}));
}

TEST_F(JournalTest, RecordCutShortByTheInterruptionEndsTheReplay) {
    Status st = 9;
    SES_jrnl_Create(st);
    Queue(Text("whole"));
    Read(1);
    SES_jrnl_Close();
    {
        std::ofstream out(JournalPath(), std::ios::binary | std::ios::app);
        out.write("\x03\x09\x00par", 6);  // nine bytes announced, three written
    }
    Restart();
    SES_jrnl_OpenReplay(st);
    Read(1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(INPEVT.text), 5), "whole");
    Queue(Text("next"));
    Read(1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(INPEVT.text), 4), "next");
    EXPECT_EQ(SES_sess_Replaying, 0);
    SES_jrnl_Close();

    // The damaged tail was cut off: what came after it replays too.
    Restart();
    SES_jrnl_OpenReplay(st);
    const std::vector<Seen> again = Read(2);
    EXPECT_EQ(again[0].text, "whole ");
    EXPECT_EQ(again[1].text, "next ");
}

TEST_F(JournalTest, UnwritableRecordsAreReportedOnceAndTheSessionGoesOn) {
    Status st = 9;
    SES_jrnl_Create(st);
    ASSERT_EQ(st, 0);
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    ASSERT_GE(::dup2(full, JOURNAL.fd), 0);
    ::close(full);
    for (const char* t : {"one", "two", "three"}) Queue(Text(t));
    Read(3);
    SES_jrnl_WritePending();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(INPEVT.text), 5), "three");
    EXPECT_EQ(JOURNAL.lost, 3);
    const std::string& shown = kvdtrdv_status_view().text;
    const auto first = shown.find("records cannot be written");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(shown.find("records cannot be written", first + 1), std::string::npos) << "said once";
}

TEST_F(JournalTest, JournalIsOwnerOnlyAndNeverWrittenThroughALink) {
    Status st = 9;
    SES_jrnl_Create(st);
    ASSERT_EQ(st, 0);
    struct stat s {};
    ASSERT_EQ(::lstat(JournalPath().c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(dir.c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0700u);
    SES_jrnl_Remove();
    EXPECT_EQ(SES_jrnl_Exists(), 0);

    // A link planted under the journal's name: its target stays untouched
    // and the journal goes under the other name.
    const fs::path victim = dir / "victim";
    { std::ofstream(victim) << "keep"; }
    fs::create_symlink(victim, dir / kJournalName);
    SES_jrnl_Create(st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(JOURNAL.path, (dir / kJournalFallbackName).string());
    SES_jrnl_RecordText("x", 1);
    SES_jrnl_Close();
    std::ifstream in(victim);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");

    // A work directory that is a link is refused altogether.
    SES_jrnl_Reset();
    const fs::path real = dir / "real";
    fs::create_directory(real);
    fs::create_directory_symlink(real, dir / "linked");
    env_.set("KVDRAFT_WORKDIR", (dir / "linked").c_str());
    SES_jrnl_Create(st);
    EXPECT_NE(st, 0);
    EXPECT_EQ(JOURNAL.fd, -1);
    EXPECT_TRUE(fs::is_empty(real));
}

// The state reset drops the record waiting to be written and every count; the
// journal stays open and the records after it are written as they come.
TEST_F(JournalTest, StateResetDropsThePendingRecordAndTheCounts) {
    Status st = 9;
    SES_jrnl_Create(st);
    ASSERT_EQ(st, 0);
    Queue(Locator(30, 40, 'v', 3));  // a release: held until the next event
    Read(1);
    ASSERT_EQ(JOURNAL.pending, 1);
    ASSERT_EQ(JOURNAL.held, 1);
    ASSERT_GT(JOURNAL.pendingLength, 0);
    ASSERT_GT(JOURNAL.records, 0);
    ASSERT_GT(JOURNAL.withRaw, 0);
    ASSERT_NE(JOURNAL.lastRawKind, 0);
    JOURNAL.lastEventWord = EV_FKEY;
    JOURNAL.written = 4;
    SES_jrnl_ResetState();
    EXPECT_EQ(JOURNAL.pending, 0);
    EXPECT_EQ(JOURNAL.held, 0);
    EXPECT_EQ(JOURNAL.pendingLength, 0);
    EXPECT_EQ(JOURNAL.records, 0);
    EXPECT_EQ(JOURNAL.withRaw, 0);
    EXPECT_EQ(JOURNAL.written, 0);
    EXPECT_EQ(JOURNAL.lastEventWord, 0);
    EXPECT_EQ(JOURNAL.lastRawKind, 0);
    EXPECT_EQ(SES_jrnl_IsRecording(), 1);
    EXPECT_GE(JOURNAL.fd, 0);
    SES_jrnl_RecordText("x", 1);
    EXPECT_EQ(JOURNAL.written, 1);
    SES_jrnl_Close();
    EXPECT_EQ(FileBytes(JournalPath()), (std::vector<std::uint8_t>{3, 1, 0, 'x'}))
        << "the dropped release is not written";
}

// A journal that went under the other name (its own name taken by a link) is
// the one found, replayed and removed by the next start.
TEST_F(JournalTest, AJournalUnderTheOtherNameIsRecoveredAndRemoved) {
    Status st = 9;
    SES_jrnl_Create(st);
    ASSERT_EQ(st, 0);
    SES_jrnl_Remove();
    const fs::path victim = dir / "victim";
    { std::ofstream(victim) << "keep"; }
    fs::create_symlink(victim, dir / kJournalName);
    EXPECT_EQ(SES_jrnl_Exists(), 0) << "a link under the journal's name is no journal";
    SES_jrnl_Create(st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(JOURNAL.path, (dir / kJournalFallbackName).string());
    Queue(Text("12.5"));
    Queue(Text("last"));
    Read(2);
    SES_jrnl_Sync();
    SES_jrnl_Reset();  // the process ends here without a session end

    Restart();
    ASSERT_EQ(SES_jrnl_Exists(), 1);
    SES_jrnl_OpenReplay(st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(JOURNAL.path, (dir / kJournalFallbackName).string());
    EXPECT_EQ(SES_sess_Replaying, 1);
    const std::vector<Seen> replayed = Read(2);
    EXPECT_EQ(replayed[0].text, "12.5 ");
    EXPECT_EQ(replayed[1].text, "last ");

    SES_jrnl_Remove();
    SES_sess_Replaying = 0;
    EXPECT_FALSE(fs::exists(dir / kJournalFallbackName));
    EXPECT_FALSE(fs::is_symlink(dir / kJournalName));
    EXPECT_EQ(FileBytes(victim.string()), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(SES_jrnl_Exists(), 0);
    SES_jrnl_OpenReplay(st);
    EXPECT_EQ(st, 2) << "no journal under either name";
    EXPECT_EQ(SES_sess_Replaying, 0);
    EXPECT_EQ(JOURNAL.fd, -1);
}

TEST_F(JournalTest, CommandSelectionsReplayToTheSameCommand) {
    const CommandRecord* chosen = nullptr;
    for (const CommandRecord* r = SES_cmd_Table(); r && r->valid; ++r)
        if (r->function > 0 && !chosen) chosen = r;
    ASSERT_NE(chosen, nullptr);
    Status st = 9;
    SES_jrnl_Create(st);
    std::int16_t word = 0;
    ASSERT_EQ(SES_cmd_Select(chosen->function, &word), 0);
    Queue(Named(GW_CLASS_SPECIAL, "choice"));  // the command chosen from a menu
    SES_input_Wait(0x7E00, word);
    ASSERT_EQ(word, EV_COMMAND);
    SES_jrnl_Close();

    Restart();
    SES_cmd_Reset();
    SES_jrnl_OpenReplay(st);
    word = 0;
    SES_input_Wait(0x7E00, word);
    EXPECT_EQ(word, EV_COMMAND);
    EXPECT_EQ(INPEVT.type, chosen->function);
}

// The journal's end comes while a command recording plays back: the
// operator takes over, and the rest of the recording is not played.
TEST_F(JournalTest, EndOfTheJournalEndsAPlaybackInProgress) {
    fs::create_directories(dir);
    const std::string rec = (dir / "steps.rec").string();
    Status st = 9;
    SES_macro_CreateFile(rec, st);
    ASSERT_EQ(st, 0);
    SES_macro_Control(1);
    const std::uint8_t text[] = {'r', 'e', 'c'};
    SES_macro_RecordEvent(2, 13, 3, 0, text, 3, st);
    SES_macro_Control(3);
    SES_jrnl_Create(st);
    SES_jrnl_Close();

    SES_jrnl_OpenReplay(st);
    ASSERT_EQ(st, 0);
    SES_macro_SetFile(rec, st);
    SES_macro_Control(-3);
    ASSERT_EQ(InputMode, -3);
    Queue(Text("own"));
    Read(1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(INPEVT.text), 3), "own");
    EXPECT_EQ(InputMode, 0);
    EXPECT_EQ(RECORDER.fileHandle, 0);
    EXPECT_EQ(SES_jrnl_IsRecording(), 1);
}

TEST_F(JournalTest, CopyFileTakesTheRecordsAnOperatorMeant) {
    Layer().SetJournalCopyName("cp");  // three characters or fewer: the fixed name
    Status st = 9;
    SES_jrnl_Create(st);
    SES_jrnl_OpenCopy();
    ASSERT_GE(JOURNAL.copyFd, 0);
    Queue(Locator(1, 1, '^', 1));  // a press: journal only
    Queue(Text("AB"));
    Queue(FunctionKey(1, 2));
    Read(3);
    SES_jrnl_Close();
    const std::vector<std::uint8_t> copy = FileBytes((dir / kJournalCopyName).string());
    ASSERT_EQ(copy.size(), 2u * 10 + 5 + 5);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_TRUE(std::isdigit(copy[i])) << "the stamp";
    EXPECT_EQ(std::vector<std::uint8_t>(copy.begin() + 10, copy.begin() + 15),
              (std::vector<std::uint8_t>{3, 2, 0, 'A', 'B'}));
    EXPECT_EQ(std::vector<std::uint8_t>(copy.begin() + 25, copy.end()),
              (std::vector<std::uint8_t>{10, 1, 0, 2, 0}));
    struct stat s {};
    ASSERT_EQ(::stat((dir / kJournalCopyName).c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0600u);
}

// The record kinds the input loop does not write in the test above, each as
// its bytes: a select (held until the next record), a key string, and a
// command selection's function number, low byte first.
TEST_F(JournalTest, SelectKeyAndCommandRecordsAsTheirBytes) {
    const CommandRecord* chosen = nullptr;
    for (const CommandRecord* r = SES_cmd_Table(); r && r->valid; ++r)
        if (r->function > 0 && (!chosen || r->function > chosen->function)) chosen = r;
    ASSERT_NE(chosen, nullptr);
    Status st = 9;
    SES_jrnl_Create(st);
    ASSERT_EQ(st, 0);
    RawEvent select;
    select.kind = RAW_DEVICE;
    select.subKind = SUB_PICK;
    select.x = 2.0f;
    select.y = -1.0f;
    select.value = 7;
    SES_jrnl_Record(&select, EV_PICK);
    RawEvent key;
    key.kind = RAW_KEY;
    std::strcpy(key.key, "f12");
    SES_jrnl_Record(&key, 0);
    std::int16_t word = 0;
    ASSERT_EQ(SES_cmd_Select(chosen->function, &word), 0);
    SES_jrnl_Record(nullptr, EV_COMMAND);
    SES_jrnl_Close();
    const auto fn = static_cast<std::uint16_t>(chosen->function);
    const std::vector<std::uint8_t> expected = {
        2, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0xBF, SUB_PICK, 0, 0, 0, 7, 0, 0, 0,  // select 2, -1
        4, 3, 0, 'f', '1', '2',                                                          // key "f12"
        5, static_cast<std::uint8_t>(fn & 0xFF), static_cast<std::uint8_t>(fn >> 8)};    // command
    EXPECT_EQ(FileBytes(JournalPath()), expected);
}

// A key record replays as the key string sent to the layer, as typed.
TEST_F(JournalTest, KeyRecordsReplayAsTheKeyString) {
    fs::create_directories(dir);
    {
        std::ofstream out(JournalPath(), std::ios::binary);
        out.write("\x04\x03\x00" "f12" "\x03\x02\x00" "ok", 11);
    }
    Status st = 9;
    SES_jrnl_OpenReplay(st);
    ASSERT_EQ(st, 0);
    Layer().ClearLog();
    const std::vector<Seen> seen = Read(1);
    EXPECT_EQ(seen[0].text, "ok ");
    EXPECT_EQ(std::string(RAWEVT.key), "f12");
    const auto& log = Layer().Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "command f12"), log.end());
}

// A journal whose last record was cut short, of every kind, replays what is
// whole, drops the damaged tail and goes on recording behind what was whole.
// A record of an unknown kind is skipped and the replay goes on.
TEST_F(JournalTest, DamagedEndingsOfEveryRecordKind) {
    const std::string whole("\x03\x05\x00whole", 8);
    struct Case {
        const char* what;
        std::string tail;
    };
    const Case cases[] = {
        {"locator", std::string("\x01\x00\x00\x80\x3F\x00\x00", 7)},
        {"select", std::string("\x02\x00\x00\x80\x3F\x00\x00\x80\x3F\x03\x00\x00\x00\x01", 14)},
        {"text length", std::string("\x03\x05", 2)},
        {"text", std::string("\x03\x05\x00par", 6)},
        {"key", std::string("\x04\x04\x00kp", 5)},
        {"command", std::string("\x05\x01", 2)},
        {"function key", std::string("\x0A\x01\x00\x02", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SES_jrnl_Reset();
        fs::create_directories(dir);
        {
            std::ofstream out(JournalPath(), std::ios::binary | std::ios::trunc);
            out << whole << c.tail;
        }
        Restart();
        Status st = 9;
        SES_jrnl_OpenReplay(st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(Read(1)[0].text, "whole ");
        Queue(Text("next"));
        EXPECT_EQ(Read(1)[0].text, "next ");
        EXPECT_EQ(SES_sess_Replaying, 0);
        SES_jrnl_Close();
        EXPECT_EQ(FileBytes(JournalPath()), std::vector<std::uint8_t>(
                                                {3, 5, 0, 'w', 'h', 'o', 'l', 'e', 3, 4, 0, 'n', 'e', 'x', 't'}));
    }

    SES_jrnl_Reset();
    {
        std::ofstream out(JournalPath(), std::ios::binary | std::ios::trunc);
        out << std::string("\x07", 1) << whole;  // kind 7 never occurs
    }
    Restart();
    Status st = 9;
    SES_jrnl_OpenReplay(st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(Read(1)[0].text, "whole ");
}

std::time_t FifthOfJanuary() {
    std::tm t{};
    t.tm_year = 125;  // 2025
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 7;
    t.tm_sec = 3;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// The copy file's stamp: year, month counted from 00 for January, day, hour
// and minute, two digits each.
TEST_F(JournalTest, CopyFileStampsCountMonthsFromZero) {
    SES_jrnl_SetClock(FifthOfJanuary);
    Layer().SetJournalCopyName("cp");
    Status st = 9;
    SES_jrnl_Create(st);
    SES_jrnl_OpenCopy();
    ASSERT_GE(JOURNAL.copyFd, 0);
    Queue(Text("AB"));
    Read(1);
    SES_jrnl_Close();
    SES_jrnl_SetClock(nullptr);
    const std::string expected = std::string("2500050907") + std::string("\x03\x02\x00" "AB", 5);
    const std::vector<std::uint8_t> copy = FileBytes((dir / kJournalCopyName).string());
    EXPECT_EQ(std::string(copy.begin(), copy.end()), expected);
}

}  // namespace
