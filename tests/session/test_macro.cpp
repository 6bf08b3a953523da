// tests/session/test_macro.cpp — the command recorder: a recording written
// and played back (texts of the longest length), the file's lines, asking
// the operator for marked texts, and damaged recordings.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include <bit>

#include "session/file.h"
#include "session/msg.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/rec.h"
#include "store/scan.h"
#include "store/tol.h"
#include "tests/store/fixture.h"
#include "session/pick.h"
#include "session/area.h"
#include "tests/session/input_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace inputtest;
namespace fs = std::filesystem;

// Binary mode keeps newlines and the end byte 0x1A unchanged. A file that cannot be opened gives
// an empty string, so tests that use back() or cut the last byte assert that the text is not empty
// first.
std::string FileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A newline at the very end adds no empty line, but an end byte after it counts as a line of its
// own. Tests that cut the last byte therefore expect one line fewer than those that pass the whole
// text.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The number goes into data[0] and the group into data[1]. FunctionKey(2, 9) is recorded with 2
// and 9 in the last two columns and comes back as INPEVT.model 2 and INPEVT.type 9.
GwEvent FunctionKey(std::uint8_t group, std::uint8_t number) {
    GwEvent e;
    e.eventClass = GW_CLASS_SELECT;
    e.button = 'v';
    e.value = 1;
    e.device = {-1, -1, -1, 0, 0, 0};
    e.data = {number, group, 0, 0, 0, 0, 0, 0, 0x04, 0, 0, 0x01};
    return e;
}

// textLength is one more than the number of characters. The max keeps a length of 0 from becoming
// -1 and then, through the cast, a huge size.
std::string EventText() {
    return std::string(reinterpret_cast<const char*>(INPEVT.text),
                       static_cast<std::size_t>(std::max(INPEVT.textLength - 1, 0)));
}

// Gives each test an empty directory and one recording path. A test usually records with
// StartRecording, Queue, Wait and SES_macro_Control(3), then plays the same path back with
// StartPlayback and further waits.
class MacroTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        SES_pick_Reset();
        file = tmp_.path() / "kvrec.rec";
        Listen();
    }
    // The recorder is reset before the base fixture goes down. tmp_ is a member and is destroyed
    // only after TearDown, so the directory still exists during the reset.
    void TearDown() override {
        SES_macro_Reset();
        InputTest::TearDown();
    }
    static void Listen() {
        SES_input_AddListener(UIT_key_HandleEvent);
        SES_input_AddListener(TakeAll);
    }
    static constexpr std::uint16_t kAll = 0x7800;  // classes 1 to 4
    // The returned word tells which kind of event ended the wait. It starts at 0, so a wait that
    // sets nothing cannot be taken for one of the EV_ values the tests compare with.
    static std::int16_t Wait(std::uint16_t mask = 0x7C00) {
        std::int16_t word = 0;
        SES_input_Wait(mask, word);
        return word;
    }
    // The status starts at 9 so that a call which leaves it untouched fails the check. A failed
    // ASSERT in this helper or in StartPlayback leaves only the helper; the test that called it
    // runs on.
    void StartRecording() {
        Status st = 9;
        SES_macro_CreateFile(file.string(), st);
        ASSERT_EQ(st, 0);
        SES_macro_Control(1);
        ASSERT_EQ(InputMode, 1);
    }
    // Input is reset here, so anything the operator is to type during the playback has to be
    // queued after this call. The reset is also why the listeners are registered again.
    void StartPlayback(std::int16_t mode) {
        SES_input_Reset();
        Listen();
        Status st = 9;
        SES_macro_SetFile(file.string(), st);
        ASSERT_EQ(st, 0);
        SES_macro_Control(mode);
        // Mode -6 shows up as InputMode -3; what sets it apart from a plain playback is
        // RECORDER.step, which the step tests check for themselves.
        ASSERT_EQ(InputMode, mode == -6 ? -3 : mode);  // -6: a step playback
        ASSERT_GT(RECORDER.fileHandle, 0);
    }

    TempDir tmp_;
    // Recording and playback share this path, so StartPlayback plays whatever was written last, by
    // the recorder or by a test that writes the lines by hand.
    fs::path file;
};

// The line of a two-byte text: sequence, 7 blanks, kind 2, code 13, the byte
// count and the two-byte flag 1 in columns of five, then a blank and each
// byte as two hexadecimal digits.
TEST_F(MacroTest, ATwoByteTextLineAsItsText) {
    StartRecording();
    // The bytes 0x0A and 0x5C are a newline and a backslash. Written as digits they can neither
    // end the line early nor be read as an escape.
    const std::uint8_t wide[4] = {0x41, 0x30, 0x0A, 0x5C};
    Status st = 9;
    SES_macro_RecordEvent(2, 13, 4, 1, wide, 4, st);
    ASSERT_EQ(st, 0);
    SES_macro_Control(3);
    const std::string text = FileText(file);
    ASSERT_FALSE(text.empty());
    // With the end byte cut off, five lines remain: three of header, the text and the end event.
    // The first event of a recording is thus lines[3].
    const std::vector<std::string> lines = Lines(text.substr(0, text.size() - 1));
    ASSERT_GE(lines.size(), 5u);
    // The numbers end in column 32 and the keyword fills the next sixteen columns, so the digits
    // begin in column 49. Four bytes give eight digits, while the count column still says 4.
    EXPECT_EQ(lines[3], "00001           2   13    4    1TEXT            41300A5C");
}

TEST_F(MacroTest, RecordingWithTheLongestTextsPlaysBack) {
    // Every byte a line could trip over, up to the 256 characters a text event keeps.
    std::string longest;
    // The test for 7 comes first: i = 0 and 77 give a backslash, 11 a newline, 13 the end byte
    // 0x1A and 1 the letter b. A newline or end byte written as it is would break the line or end
    // the file, so this text plays back only if both are escaped.
    for (int i = 0; longest.size() < kRecordTextChars; ++i)
        longest += static_cast<char>(i % 7 == 0 ? '\\' : i % 11 == 0 ? '\n' : i % 13 == 0 ? '\x1a' : 'a' + i % 26);
    StartRecording();
    Queue(Text(longest + "tail beyond 256"));
    Queue(FunctionKey(2, 9));
    // The ask key gives no event of its own. It marks the next text, which is then recorded with a
    // question mark in front: "asked" becomes "?asked" and its count 6.
    Queue(Named(GW_CLASS_KEY, kRecorderAskKey));
    Queue(Text("asked"));
    Queue(Text("x@pt1 named"));
    Queue(Text("y@PT1 again"));  // an entry of that name exists: not recorded
    Queue(Text("12.5"));
    // Seven items are queued but six waits are enough, because the ask key is used up along the
    // way. The second text named pt1 still reaches the caller; it is only left out of the file,
    // and the names match although their case differs.
    for (int i = 0; i < 6; ++i) Wait();
    // A two-byte text of 512 bytes: 256 codes.
    std::vector<std::uint8_t> wide(kRecordTextBytes);
    // Even positions count up and odd ones hold 0x30, so the codes start 00 30, 01 30, 02 30 and
    // end with FF 30. Each possible byte value occurs, the newline, the backslash and the end byte
    // among them.
    for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<std::uint8_t>(i % 2 ? 0x30 : i / 2);
    Status st = 9;
    SES_macro_RecordEvent(2, 13, kRecordTextBytes, 1, wide.data(), kRecordTextBytes, st);
    EXPECT_EQ(st, 0);
    SES_macro_Control(3);
    EXPECT_EQ(InputMode, 0);
    EXPECT_EQ(RECORDER.fileHandle, 0);

    const std::string text = FileText(file);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\x1a') << "the end byte";
    const std::vector<std::string> lines = Lines(text.substr(0, text.size() - 1));
    // Six entries are the long text, the function key, "asked", "x@pt1 named", "12.5" and the
    // two-byte text. Three header lines come before them and the end event after.
    ASSERT_EQ(lines.size(), 3u + 6u + 1u) << "y@PT1 names an entry that exists: not recorded";
    EXPECT_EQ(lines[0].substr(0, 17), "COMMAND RECORDING");
    // The first two header lines are 30 bytes each with their newline, so the count always starts
    // at byte 60 and can be overwritten in place. The size check keeps substr from throwing on a
    // short file.
    EXPECT_EQ(text.size() > 60 ? text.substr(60, 13) : "", "00006 entries") << "the count, rewritten at the end";
    EXPECT_EQ(lines[4], "00002           3    0    2    9KEYMACRO        ") << "the function key";
    EXPECT_EQ(lines[5], "00003           2   13    6    0TEXT            ?asked");
    EXPECT_EQ(lines[6].substr(0, 59), "00004           2   13   11    0TEXT            x@pt1 named");
    EXPECT_EQ(lines[9], "00007        9999    1    0    0END             ") << "the end event and the entry count";
    // The bound includes the newline that getline removed, hence the added 1. The long text full
    // of escapes and the 512 bytes written as digits are the lines that come closest to it.
    for (const std::string& l : lines) EXPECT_LE(l.size() + 1, static_cast<std::size_t>(kRecordLineBytes));

    // Mode -3 plays marked texts without asking: "asked" comes back as recorded, without its
    // question mark, and nothing is queued for the operator. Mode -2 would ask for it.
    StartPlayback(-3);
    struct Expect {
        std::int16_t word;
        std::string text;
    };
    const Expect expected[] = {
        {EV_TEXT, longest}, {EV_FKEY, ""}, {EV_TEXT, "asked"}, {EV_TEXT, "x@pt1 named"}, {EV_TEXT, "12.5"},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.text.substr(0, 12));
        ASSERT_EQ(Wait(), e.word);
        if (e.word == EV_TEXT) {
            EXPECT_EQ(EventText(), e.text);
            EXPECT_EQ(INPEVT.textKind, 1);
        } else {
            EXPECT_EQ(INPEVT.model, 2);
            EXPECT_EQ(INPEVT.type, 9);
        }
    }
    ASSERT_EQ(Wait(), EV_TEXT);
    // A two-byte text is told apart by kind 6, where ordinary texts have kind 1. Its length counts
    // codes and not bytes, again with one added, and the byte after the last code is a blank.
    EXPECT_EQ(INPEVT.textKind, 6);
    EXPECT_EQ(INPEVT.textLength, kEventTextChars + 1);
    EXPECT_EQ(std::vector<std::uint8_t>(INPEVT.text, INPEVT.text + kRecordTextBytes), wide);
    EXPECT_EQ(INPEVT.text[kRecordTextBytes], ' ');

    // The end of the recording: back to the operator's own input.
    Queue(Text("mine"));
    ASSERT_EQ(Wait(), EV_TEXT);
    EXPECT_EQ(EventText(), "mine");
    EXPECT_EQ(InputMode, 0);
    EXPECT_EQ(RECORDER.fileHandle, 0);
    EXPECT_EQ(RECORDER.indicator, 0);
}

TEST_F(MacroTest, MarkedTextsAreAskedAgain) {
    StartRecording();
    Queue(Named(GW_CLASS_KEY, kRecorderAskKey));
    Queue(Text("recorded answer"));
    Queue(Text("kept"));
    // Two waits serve three queued items, since the ask key only marks "recorded answer". The text
    // "kept" follows without a mark.
    Wait();
    Wait();
    SES_macro_Control(3);

    StartPlayback(-2);
    // In mode -2 the marked text is not typed from the file. The wait takes the operator's text in
    // its place, and the next wait reads on in the recording.
    Queue(Text("new answer"));  // what the operator types when asked
    ASSERT_EQ(Wait(), EV_TEXT);
    EXPECT_EQ(EventText(), "new answer");
    EXPECT_EQ(InputMode, -2) << "playback goes on after the answer";
    ASSERT_EQ(Wait(), EV_TEXT);
    EXPECT_EQ(EventText(), "kept") << "a text without the mark is typed without asking";
}

TEST_F(MacroTest, LocatorsAreRecordedOnlyOnElementsOfTheRecording) {
    StartRecording();
    // A refused locator does not end the wait, so the single Wait below returns the text queued
    // after it.
    Queue(Locator(10, 10, '^', 1));  // over nothing: refused, input goes on
    Queue(Text("after"));
    EXPECT_EQ(Wait(), EV_TEXT);
    SES_macro_Control(3);
    const std::vector<std::string> lines = Lines(FileText(file));
    ASSERT_EQ(lines.size(), 6u) << "header, the text, the end event and the end byte";
    // Columns 13 to 22 hold the kind and the code, five characters each. Kind 2 with code 13 is
    // the text, so the locator left no line before it.
    EXPECT_EQ(lines[3].substr(12, 10), "    2   13");
    EXPECT_EQ(lines[4].substr(12, 5), " 9999");
}

TEST_F(MacroTest, DamagedRecordingEndsThePlaybackWithAMessage) {
    struct Case {
        const char* what;
        std::string body;
    };
    const std::string header = std::string("COMMAND RECORDING            \n") +
                               "2026-01-01 10:00:00          \n" + "00002 entries\n";
    // Each body breaks one rule under a valid header: a count of 9 for five characters, a letter
    // in a number, a line that is too long, and an escape with one digit. The last text is five
    // characters long as it stands, so its count matches and the escape alone is wrong.
    const Case cases[] = {
        {"a length that does not match", "00001           2   13    9    0 short\n"},
        {"a bad number", "00001           2   1x    5    0 short\n"},
        {"a line over the bound", "00001           2   13    5    0 " + std::string(4000, 'z') + "\n"},
        {"an escape cut short", "00001           2   13    5    0 ab\\x4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Recorder and status are cleared for each case. Otherwise the message of the case before
        // would satisfy the search for "cannot be read" even if this one reported nothing.
        SES_macro_Reset();
        kvdtrdv_status_reset();
        { std::ofstream(file, std::ios::binary) << header << c.body; }
        // The braces above close the stream, so the whole file is on disk before it is opened
        // here. The start succeeds for each body, because the damage is noticed only when a wait
        // reads the line.
        StartPlayback(-3);
        Queue(Text("operator"));
        ASSERT_EQ(Wait(), EV_TEXT);
        EXPECT_EQ(EventText(), "operator");
        EXPECT_EQ(InputMode, 0);
        EXPECT_EQ(RECORDER.fileHandle, 0);
        EXPECT_NE(kvdtrdv_status_view().text.find("cannot be read"), std::string::npos);
    }
    { std::ofstream(file, std::ios::binary) << "not a recording at all, no header\n"; }
    // With no header there is nothing to index: the status after both calls is 1 and no handle
    // stays open. No wait is needed to find this out.
    SES_macro_Reset();
    Status st = 9;
    SES_macro_SetFile(file.string(), st);
    SES_macro_LoadIndex(st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(RECORDER.fileHandle, 0);
}

// Each recorded event is held until the resume key lets it through, and InputMode is 12 when the
// operator's own input is given during such a hold. The test goes through all three outcomes:
// resume, type something else, end the playback.
TEST_F(MacroTest, StepPlaybackGivesOneEventPerResume) {
    StartRecording();
    for (const char* t : {"first", "second", "third"}) Queue(Text(t));
    for (int i = 0; i < 3; ++i) Wait();
    SES_macro_Control(3);

    StartPlayback(-6);
    EXPECT_EQ(InputMode, -3);
    EXPECT_EQ(RECORDER.step, -1);
    Queue(Named(GW_CLASS_KEY, kRecorderResumeKey));
    ASSERT_EQ(Wait(), EV_TEXT);
    EXPECT_EQ(EventText(), "first") << "given after the operator resumed";
    // This text is returned instead of "second", which stays held. The next resume key then gives
    // "second", so the operator's input neither uses up nor skips a recorded event.
    Queue(Text("typed meanwhile"));  // the operator's own input while paused
    ASSERT_EQ(Wait(), EV_TEXT);
    EXPECT_EQ(EventText(), "typed meanwhile");
    EXPECT_EQ(InputMode, 12);
    Queue(Named(GW_CLASS_KEY, kRecorderResumeKey));
    ASSERT_EQ(Wait(), EV_TEXT);
    EXPECT_EQ(EventText(), "second");
    // "third" is held at this point. Ending the step playback drops it, and the same wait goes on
    // to the operator's text.
    Queue(Named(GW_CLASS_KEY, kRecorderStepEndKey));
    Queue(Text("own"));
    ASSERT_EQ(Wait(), EV_TEXT);
    EXPECT_EQ(EventText(), "own") << "the step playback was ended";
    EXPECT_EQ(InputMode, 0);
    EXPECT_EQ(RECORDER.fileHandle, 0);
}

TEST_F(MacroTest, StepPlaybackShowsTheHeldEventInTheMessageArea) {
    StartRecording();
    for (const char* t : {"first", "second"}) Queue(Text(t));
    for (int i = 0; i < 2; ++i) Wait();
    SES_macro_Control(3);

    // The area is emptied before the playback, so that text left in it from earlier cannot be
    // mistaken for a held event.
    SES_area_Reset();
    StartPlayback(-6);
    Queue(Named(GW_CLASS_KEY, kRecorderResumeKey));
    ASSERT_EQ(Wait(), EV_TEXT);
    EXPECT_EQ(EventText(), "first");
    EXPECT_EQ(SES_area_Text(), "") << "resuming clears the held event";
    Queue(Text("meanwhile"));
    ASSERT_EQ(Wait(), EV_TEXT);
    EXPECT_EQ(InputMode, 12);
    // The held event is shown as its sequence number in five columns, a blank and its text. Ending
    // the step playback empties the area again, as resuming does.
    EXPECT_EQ(SES_area_Text(), "    2 second") << "the event held for the next resume";
    Queue(Named(GW_CLASS_KEY, kRecorderStepEndKey));
    Queue(Text("own"));
    ASSERT_EQ(Wait(), EV_TEXT);
    EXPECT_EQ(InputMode, 0);
    EXPECT_EQ(SES_area_Text(), "");
}

// A step playback that records: the events the operator lets through are
// written into the second file, the played file is left as it was, and
// after the step playback ends the operator's own input is recorded on.
TEST_F(MacroTest, StepPlaybackRecordsIntoItsOwnFile) {
    StartRecording();
    for (const char* t : {"first", "second", "third"}) Queue(Text(t));
    for (int i = 0; i < 3; ++i) Wait();
    SES_macro_Control(3);
    // The bytes are kept to show at the end that playing with a second file being written leaves
    // this one unchanged.
    const std::string played = FileText(file);

    const fs::path steps = tmp_.path() / "steps.rec";
    Status st = 9;
    // The second file is named before the playback starts. That is what makes RECORDER.step -2
    // here, where a step playback without recording has -1.
    SES_macro_RecordSteps(steps.string(), st);
    ASSERT_EQ(st, 0);
    StartPlayback(-6);
    EXPECT_EQ(RECORDER.step, -2);
    for (const char* t : {"first", "second"}) {
        Queue(Named(GW_CLASS_KEY, kRecorderResumeKey));
        ASSERT_EQ(Wait(), EV_TEXT);
        EXPECT_EQ(EventText(), t);
    }
    // "third" is held when the operator ends the step playback: not given,
    // not recorded.
    Queue(Named(GW_CLASS_KEY, kRecorderStepEndKey));
    Queue(Text("own"));
    ASSERT_EQ(Wait(), EV_TEXT);
    EXPECT_EQ(EventText(), "own");
    EXPECT_EQ(InputMode, 1) << "recording goes on";
    SES_macro_Control(3);
    EXPECT_EQ(InputMode, 0);
    EXPECT_EQ(RECORDER.fileHandle, 0);

    EXPECT_EQ(FileText(file), played) << "the played file is not written";
    const std::vector<std::string> a = Lines(played), b = Lines(FileText(steps));
    // Eight lines are the three of the header, "first", "second", "own", the end event and the end
    // byte, which is not cut off here. "third" has no line, so "own" takes sequence number 3.
    ASSERT_EQ(b.size(), 8u) << FileText(steps);
    EXPECT_EQ(b[0], a[0]);
    EXPECT_EQ(b[2], "00003 entries");
    EXPECT_EQ(b[3], a[3]) << "the played events as they were recorded";
    EXPECT_EQ(b[4], a[4]);
    EXPECT_EQ(b[5].substr(0, 32), "00003           2   13    3    0");
    EXPECT_EQ(b[5].substr(b[5].size() - 3), "own");
    EXPECT_EQ(b[6].substr(0, 32), "00004        9999    0    0    0");
    EXPECT_EQ(b[7], "\x1a");

    // Nothing to play: the recording goes on as a plain one.
    SES_macro_RecordSteps(steps.string(), st);
    ASSERT_EQ(st, 0);
    // This path does not exist, so step playback cannot begin and Control(-6) ends in plain
    // recording with step 0. Six lines afterwards show that the second RecordSteps began the file
    // anew instead of adding to it.
    SES_macro_SetFile((tmp_.path() / "none.rec").string(), st);
    SES_macro_Control(-6);
    EXPECT_EQ(InputMode, 1);
    EXPECT_EQ(RECORDER.step, 0);
    Queue(Text("kept"));
    ASSERT_EQ(Wait(), EV_TEXT);
    SES_macro_Control(3);
    const std::vector<std::string> c = Lines(FileText(steps));
    ASSERT_EQ(c.size(), 6u) << FileText(steps);
    EXPECT_EQ(c[3].substr(c[3].size() - 4), "kept");
}

TEST_F(MacroTest, SubstitutionRowsReplaceRecordedTexts) {
    const std::string header = std::string("COMMAND RECORDING            \n") +
                               "2026-01-01 10:00:00          \n" + "00003 entries\n";
    // A row is 71 characters and a newline: a sequence number of five digits, a name of 6 columns
    // and two texts of 30. The widths pad short values but do not cut long ones, which would shift
    // the columns after them.
    auto row = [](int seq, const char* name, const char* text1) {
        char b[128];
        std::snprintf(b, sizeof b, "%05d%-6s%-30s%-30s\n", seq, name, text1, "");
        return std::string(b);
    };
    { std::ofstream(file, std::ios::binary)
          << header << "00000        8888    0    1    0\n" << row(1, "LEN", "25")
          << "00001           2   13    5    0 A=\"L\"\n"
          << "00002           2   13    5    0 B=\"L\"\n"
          << "00003        9999    0    0    0\n\x1a"; }
    StartPlayback(-3);
    // The row carries sequence number 1, so only the first text changes: A="L" is given with =25
    // added. The second line holds the same kind of text but has no row and comes back as
    // recorded.
    ASSERT_EQ(Wait(), EV_TEXT);
    EXPECT_EQ(EventText(), "A=\"L\"=25") << "the row of line 1";
    ASSERT_EQ(Wait(), EV_TEXT);
    EXPECT_EQ(EventText(), "B=\"L\"") << "no row for line 2";
    Queue(Text("own"));
    ASSERT_EQ(Wait(), EV_TEXT);
    EXPECT_EQ(EventText(), "own");
    EXPECT_EQ(InputMode, 0);

    // The rows belong to that recording: another one played next keeps its texts.
    { std::ofstream(file, std::ios::binary)
          << header << "00001           2   13    5    0 A=\"L\"\n" << "00002        9999    0    0    0\n\x1a"; }
    // The path is the same as before, so the rows have to be dropped when a recording is started
    // anew, not when the file name changes.
    StartPlayback(-3);
    ASSERT_EQ(Wait(), EV_TEXT);
    EXPECT_EQ(EventText(), "A=\"L\"");
}

TEST_F(MacroTest, RecordingsOfBothLayoutsPlayBack) {
    // The earlier layout has a blank and the text after the numbers; the
    // present one the keyword column and the text from column 49, where
    // leading blanks of the text are kept.
    const std::string header = std::string("COMMAND RECORDING            \n") +
                               "2026-01-01 10:00:00          \n" + "00002 entries\n";
    // Both texts are five characters long. The older line has one blank between the numbers and
    // the text; in the present one the thirteenth blank after TEXT belongs to the text, so " 2,34"
    // must keep it.
    const std::string older = "00001           2   13    5    0 12,34\n";
    const std::string present = "00001           2   13    5    0TEXT             2,34\n";
    for (const auto& [line, text] : {std::pair{older, "12,34"}, std::pair{present, " 2,34"}}) {
        SCOPED_TRACE(line);
        { std::ofstream(file, std::ios::binary) << header << line << "00002        9999    0    0    0END\n\x1a"; }
        StartPlayback(-3);
        ASSERT_EQ(Wait(), EV_TEXT);
        EXPECT_EQ(EventText(), text);
        Queue(Text("own"));
        ASSERT_EQ(Wait(), EV_TEXT);
        EXPECT_EQ(InputMode, 0);
    }
}

// Goes through the operations by their effect: 1 records, 2 pauses, 9 resumes, 3 ends and 10
// cancels. The message numbers tell apart steps that leave InputMode at the same value.
TEST_F(MacroTest, OperationsChangeTheMode) {
    StartRecording();
    EXPECT_EQ(MSGCAT.shownNumber, 303) << "recording";
    SES_macro_Control(2);
    EXPECT_EQ(InputMode, 2);
    EXPECT_EQ(RECORDER.indicator, 0);
    EXPECT_EQ(MSGCAT.shownNumber, 305) << "paused";
    SES_macro_Control(5);
    EXPECT_EQ(InputMode, 2) << "already paused";
    // The count is taken after the pause that changed nothing, so the two messages counted below
    // belong to the resume alone.
    int shown = MSGCAT.shown;
    SES_macro_Control(9);
    EXPECT_EQ(InputMode, 1);
    EXPECT_EQ(RECORDER.indicator, kIndicatorRecording);
    EXPECT_EQ(MSGCAT.shown, shown + 2) << "resumed, then recording";
    EXPECT_EQ(MSGCAT.shownNumber, 303);
    SES_macro_Control(3);
    EXPECT_EQ(MSGCAT.shownNumber, 300) << "ended";

    // A paused playback resumes as a playback: the resume message alone.
    StartPlayback(-3);
    // The pause has the same mode 2 as in a recording, so the recorder must remember what was
    // paused: 9 leads back to -3 here and to 1 above.
    SES_macro_Control(2);
    EXPECT_EQ(InputMode, 2);
    shown = MSGCAT.shown;
    SES_macro_Control(9);
    EXPECT_EQ(InputMode, -3);
    EXPECT_EQ(MSGCAT.shown, shown + 1);
    EXPECT_EQ(MSGCAT.shownNumber, 304);
    SES_macro_Control(10);
    EXPECT_EQ(InputMode, 0);

    StartRecording();
    SES_macro_Control(2);
    SES_macro_Control(9);
    SES_macro_Control(10);
    EXPECT_EQ(InputMode, 0) << "cancelled";
    EXPECT_EQ(RECORDER.fileHandle, 0);

    // The mode is set directly to follow the countdown: the first poll gives kind 3 and code 0 and
    // moves to -8, the second moves to 0. The code starts at 7 to show that the 0 was really
    // written.
    InputMode = -9;
    std::int16_t kind = 0, code = 7, v1 = 1, v2 = 1, op = 0, more = 0;
    SES_input_PollQueuedEvent(kind, code, v1, v2, op, more);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(InputMode, -8);
    SES_input_PollQueuedEvent(kind, code, v1, v2, op, more);
    EXPECT_EQ(InputMode, 0);
}

TEST_F(MacroTest, FileCallsReportTheirStatus) {
    std::int16_t handle = 0;
    Status st = 9;
    const std::string missing = (tmp_.path() / "none/none").string();
    SES_file_OpenExisting(missing.c_str(), static_cast<std::int16_t>(missing.size()), handle, st);
    EXPECT_EQ(st, 2);
    { std::ofstream(file) << "x"; }
    // The name runs on past the length passed with it. Opening succeeds only if the call goes by
    // the length and not by the terminating null.
    const std::string name = file.string() + "trailing";
    SES_file_OpenExisting(name.c_str(), static_cast<std::int16_t>(file.string().size()), handle, st);
    EXPECT_EQ(st, 0) << "the name ends at its length";
    EXPECT_GT(handle, 0);
    SES_file_CloseHandle(handle, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(handle, 0);
    // The first close set the handle to 0, so this call gets no open file and reports 6 instead of
    // closing something twice.
    SES_file_CloseHandle(handle, st);
    EXPECT_EQ(st, 6);
}

// A recording made on one drawing points at an element it created; played
// back on another drawing, whose elements have other numbers, the locator
// lands on the element made by the same recorded event.
class MacroOnDrawingTest : public MacroTest {
protected:
    // The base has already registered its own listeners, so input is reset and PointAtLast put
    // ahead of TakeAll. PointAtLast declines what is not a device event, which leaves texts to the
    // listener after it.
    void SetUp() override {
        MacroTest::SetUp();
        NewDrawing();
        SES_input_Reset();
        SES_input_AddListener(PointAtLast);
        SES_input_AddListener(TakeAll);
    }
    void TearDown() override {
        MS_model_ResetTable();
        MacroTest::TearDown();
    }
    static void NewDrawing() {
        MS_model_ResetTable();
        MS_tol_Reset();
        DEFAULTS.max_model_size = 65535;
        ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
        MS_scan_Reset();
    }
    // The floats are stored bit for bit as words, with y at index 2, where PointAtLast reads it
    // back. The status is checked with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    static ElementHandle Line(float y) {
        std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
        const float p[5] = {0.0f, 1.0f, y, 0.0f, 10.0f};
        std::uint32_t data[5];
        for (int i = 0; i < 5; ++i) data[i] = std::bit_cast<std::uint32_t>(p[i]);
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreElement(spec, 5, data, serial, h, st);
        EXPECT_EQ(st, 0);
        return h;
    }
    // A locator press over `target` at (2.5, its y), as pick resolution leaves it.
    static inline ElementHandle target;
    // Stands in for real picking: whatever position the press carries, the event points at target.
    // A test therefore sets target before the wait that handles the press.
    static std::int32_t PointAtLast(RawEvent* raw, std::int16_t* word) {
        if (raw->kind != RAW_DEVICE) return -1;
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(target, type, subtype, flag, len);
        float p[5] = {};
        std::uint32_t d[5] = {};
        MS_elem_ReadData(target, 5, 0, d);
        for (int i = 0; i < 5; ++i) p[i] = std::bit_cast<float>(d[i]);
        const float position[3] = {2.5f, p[2], 0}, data[3] = {};
        UIT_loc_SetEvent(1, target, position, data);
        *word = EV_LOCATOR;
        return 0;
    }
};

TEST_F(MacroOnDrawingTest, LocatorOnACreatedElementPlaysBackOnAnotherDrawing) {
    Line(-1);  // there before the recording
    StartRecording();
    Queue(Text("three lines"));
    ASSERT_EQ(Wait(), EV_TEXT);
    std::vector<ElementHandle> made;
    // The lines are made after the wait returned event 1 and before the next one, which is what
    // ties them to that event. made[2] is the third of them.
    for (int i = 0; i < 3; ++i) made.push_back(Line(static_cast<float>(i)));  // during event 1
    target = made[2];
    Queue(Locator(0, 0, '^', 1));
    ASSERT_EQ(Wait(), EV_LOCATOR);
    target = {1, 1};  // a fixed element, not made by the recording: refused
    Queue(Locator(0, 0, '^', 1));
    Queue(Text("end"));
    ASSERT_EQ(Wait(), EV_TEXT);
    SES_macro_Control(3);
    const std::vector<std::string> lines = Lines(FileText(file));
    ASSERT_GE(lines.size(), 6u);
    // The last two columns say "event 1, third element made" and hold no element number. That is
    // what lets the locator be found again on a drawing with other numbers.
    EXPECT_EQ(lines[4], "00002           3 1251    1    3LOCATE          ");
    EXPECT_EQ(lines[5].substr(0, 22), "00003           2   13");

    NewDrawing();
    // Four lines come first here, where the recorded drawing had one, so the elements made during
    // the playback get other numbers than before.
    for (int i = 0; i < 4; ++i) Line(-10.0f - static_cast<float>(i));
    StartPlayback(-3);
    ASSERT_EQ(Wait(), EV_TEXT);
    std::vector<ElementHandle> again;
    // The same number of lines has to be made at the same point, after the first played event, or
    // the third element of event 1 would not exist when the locator is played.
    for (int i = 0; i < 3; ++i) again.push_back(Line(20.0f + static_cast<float>(i)));
    // If the numbers were equal, the check of INPEVT.number below would also pass for a locator
    // that merely repeated the recorded number.
    ASSERT_NE(again[2].number, made[2].number);
    ASSERT_EQ(Wait(), EV_LOCATOR);
    EXPECT_EQ(INPEVT.number, static_cast<std::int16_t>(again[2].number));
    EXPECT_EQ(INPEVT.type, 2);
    // The place along the line comes back only roughly, 2.5 as about 2.505. The y of 22 is that of
    // the new line, 20 + 2, and not the 2 of the recorded one.
    EXPECT_NEAR(INPEVT.x, 2.505f, 0.01f);
    EXPECT_NEAR(INPEVT.y, 22.0f, 1e-4f);
    ASSERT_EQ(Wait(), EV_TEXT);
    EXPECT_EQ(EventText(), "end");
}

}  // namespace
