// The recording list mode on queued events: a recording made under a name
// with a marker, saved, listed and played back through the recorder; the
// saved file read back; delete mode and its confirmation; the refusals.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "commands/inquire/file.h"
#include "commands/inquire/list.h"
#include "commands/inquire/list_rec.h"
#include "session/macro.h"
#include "store/io.h"
#include "store/rec.h"
#include "store/services.h"
#include "tests/commands/construct/cmd_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_value.h"
#include "tests/support/temp_dir.h"

using namespace contest;

namespace {

std::vector<std::string> g_snapshots;

// "!row N" picks row N (from 0) of the list window shown, as a click does;
// "!snap" notes the library's first row (and goes on as an unused key).
std::int32_t RowListener(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind == RAW_TEXT && raw->textLength > 5 && std::strncmp(raw->text, "!row ", 5) == 0) {
        const int row = std::atoi(raw->text + 5);
        const std::int32_t id = LISTMODE.libraryWindow >= 0 ? LISTMODE.libraryWindow : LISTMODE.markerWindow;
        ListWindow* w = nullptr;
        if (id >= 0 && UIT_list_Find(id, w) == 0 && w->select) w->select(row, eventWord, id);
        else *eventWord = EV_TEXT;
        return 0;
    }
    if (raw->kind == RAW_TEXT && raw->textLength == 5 && std::strncmp(raw->text, "!snap", 5) == 0) {
        g_snapshots.push_back(LISTMODE.library.empty() ? std::string() : LISTMODE.library[0]);
        UIT_key_SetLast(99, 1);
        *eventWord = EV_FKEY;
        return 0;
    }
    return Listener(raw, eventWord);
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
        out.push_back(text.substr(from, at - from));
    if (from < text.size()) out.push_back(text.substr(from));
    return out;
}

class ListMode : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        env_.set("KVDRAFT_WORKDIR", dir_.str().c_str());
        SES_input_RemoveHandler(Listener);
        SES_input_AddListener(RowListener);
        SES_macro_Reset();
        SES_rec_Reset();
        InputMode = 0;
        INQ_list_ResetListMode();
        g_snapshots.clear();
    }
    void TearDown() override {
        if (InputMode != 0) SES_macro_Control(10);
        SES_macro_Reset();
        SES_rec_Reset();
        InputMode = 0;
        INQ_list_ResetListMode();
        SES_input_RemoveHandler(RowListener);
        CommandTest::TearDown();
    }
    // Runs the list mode over the events (a wait past them ends the input,
    // which leaves as a command selection does): what the lines showed.
    std::string Run(const std::vector<std::string>& events) {
        Queue(events);
        const std::size_t from = Echoed().size();
        std::int16_t result = 7;
        INQ_list_Command(result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(LISTMODE.libraryWindow, -1) << "a library window left open";
        EXPECT_EQ(LISTMODE.markerWindow, -1) << "a marker window left open";
        return Echoed().substr(from);
    }
    // A saved recording of one recorded key, written as the list mode writes it.
    void SaveRecording(const std::string& name, const std::string& description) {
        RECORDING.description = description;
        RECORDING.currentName = name;
        RECORDING.markers.clear();
        const std::string work = std::string("COMMAND RECORDING            \n") +
                                 "2026-12-28 03:00:00          \n00001 entries\n"
                                 "00001           3    0   17    1\n00002        9999    0    0    0\n\x1a";
        ASSERT_EQ(INQ_list_WriteRecording(File(name), work, "261228030000"), 0);
    }
    std::string File(const std::string& name) const { return (dir_.path() / (name + ".rcl")).string(); }
    static bool Has(const std::string& shown, const std::string& what) { return shown.find(what) != std::string::npos; }

    TempDir dir_{"lstm"};
    ScopedEnv env_;
};

TEST_F(ListMode, RecordsSavesListsAndPlaysBack) {
    // Record under a name with a description; the operator leaves the list
    // mode (recorded: key 17/1) and comes back to finish and save.
    std::string shown = Run({"!fk 14 1", "DEMO/First demo", "!fk 17 1"});
    EXPECT_TRUE(Has(shown, "Recording: DEMO")) << shown;
    EXPECT_EQ(InputMode, 1);
    EXPECT_EQ(LISTMODE.open, 1);
    shown = Run({"!fk 14 2", "!fk 15 1", "!fk 17 1"});
    EXPECT_TRUE(Has(shown, "Recording DEMO saved.")) << shown;
    EXPECT_EQ(InputMode, 0);
    EXPECT_EQ(LISTMODE.open, 0);
    const std::string file = ReadAll(File("DEMO"));
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.substr(0, 30), "First demo" + std::string(20, ' '));
    EXPECT_EQ(file.find('\x1a'), std::string::npos) << "the end character is not part of a saved recording";
    EXPECT_EQ(std::filesystem::exists(dir_.path() / "kvrecord.wrk"), false) << "the work file is removed";

    // The library lists it; the pick opens the playback menu, 18/1 starts
    // asking the marked texts. The played key 17/1 leaves the list mode as
    // the recorded one did, and the recording goes on with the next key.
    shown = Run({"!fk 14 3", "!nd", "!row 0", "!fk 18 1"});
    EXPECT_TRUE(Has(shown, "Pick a recording")) << shown;
    EXPECT_EQ(InputMode, -2);
    EXPECT_EQ(RECORDING.currentName, "DEMO");
    std::int16_t kind = 0, code = 0, value1 = 0;
    ASSERT_TRUE(MS_io_PeekRecordedEvent(kind, code, value1));
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(value1, 14) << "the next recorded key is 14/2";
    // Played back, the recording cannot be saved a second time.
    EXPECT_NE(LISTMODE.flags & kListPlaybackStarted, 0);
}

TEST_F(ListMode, MarkerIsSavedInTheIndexAndTheRecorderStillPlaysTheFile) {
    // A marker typed while recording: "AB" @first = 12.
    std::string shown = Run({"!fk 14 1", "MARK/With a marker", "!fk 22 1", "\"AB\" @first = 12", "!fk 17 1",
                             "!fk 14 2", "!fk 15 1", "!fk 17 1"});
    EXPECT_TRUE(Has(shown, "Type a marker")) << shown;
    EXPECT_TRUE(Has(shown, "Recording MARK saved.")) << shown;
    const std::string text = ReadAll(File("MARK"));
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 6u) << text;
    // Header: description 1-30, name 31-48, stamp of 12 digits 49-60.
    EXPECT_EQ(lines[0].substr(0, 48), "With a marker" + std::string(17, ' ') + "MARK" + std::string(14, ' '));
    EXPECT_TRUE(std::regex_match(lines[0].substr(48), std::regex("[0-9]{12}"))) << lines[0];
    EXPECT_EQ(lines[1], "  8888    1");
    // The marker at the recorder's count when it was defined (22/1 and the
    // definition itself recorded): position 1-5, name 6-11, comment 12-41,
    // expression 42-71.
    EXPECT_EQ(lines[2], "    2AB    first" + std::string(25, ' ') + "12" + std::string(28, ' '));
    // Then the recorder's own lines from its date line on.
    EXPECT_TRUE(std::regex_match(lines[4], std::regex("[0-9]{5} entries"))) << lines[4];
    EXPECT_EQ(lines.back().substr(12, 5), " 9999");

    // Read back: description, stamp and marker as written.
    std::string description, stamp;
    std::vector<RecordingMarker> markers;
    ASSERT_TRUE(INQ_list_ReadRecording(text, description, stamp, markers));
    EXPECT_EQ(description, "With a marker" + std::string(17, ' '));
    EXPECT_EQ(stamp, lines[0].substr(48, 12));
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].position, 2);
    EXPECT_EQ(markers[0].name, "AB");
    EXPECT_EQ(markers[0].comment, "first");
    EXPECT_EQ(markers[0].expression, "12");

    // The recorder opens it past the header and the index: the first event
    // is the recorded key 22/1.
    Status st = 0;
    SES_macro_SetFile(File("MARK"), st);
    ASSERT_EQ(st, 0);
    SES_macro_LoadIndex(st);
    ASSERT_EQ(st, 0);
    std::int16_t kind = 0, code = 0, value1 = 0;
    ASSERT_TRUE(MS_io_PeekRecordedEvent(kind, code, value1));
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(value1, 22);

    // The playback menu's marker editing reads the marker back from the index.
    RECORDING.currentName = "MARK";
    std::int16_t status = 0;
    INQ_list_Markers(0, status);
    ASSERT_EQ(RECORDING.markers.size(), 1u);
    EXPECT_FLOAT_EQ(RECORDING.markers[0].value, 12.0f);
    EXPECT_EQ(RECORDING.markers[0].shown, 1);
    std::int32_t id = LISTMODE.markerWindow;
    EXPECT_GE(id, 0);
    INQ_list_ResetListMode();
}

TEST_F(ListMode, SavingOverARecordingAsksFirst) {
    SaveRecording("DEMO", "The old one");
    const std::string before = ReadAll(File("DEMO"));
    // Saving under a name in use asks; another name typed saves under it.
    std::string shown = Run({"!fk 14 1", "DEMO/The new one", "!fk 14 2", "!fk 15 1", "OTHER", "!fk 17 1"});
    EXPECT_TRUE(Has(shown, "Recording DEMO exists already.")) << shown;
    EXPECT_TRUE(Has(shown, "Recording OTHER saved.")) << shown;
    EXPECT_EQ(ReadAll(File("DEMO")), before);
    EXPECT_EQ(ReadAll(File("OTHER")).substr(0, 11), "The new one");
    // No data replaces it.
    Run({"!fk 14 1", "DEMO/Replaced", "!fk 14 2", "!fk 15 1", "!nd", "!fk 17 1"});
    EXPECT_EQ(ReadAll(File("DEMO")).substr(0, 8), "Replaced");
}

TEST_F(ListMode, AFailedSaveSaysSoAndKeepsTheRecordingOpen) {
    // A temporary file that cannot be made (273), a file that cannot be
    // renamed into place (271): nothing saved, the work file kept to try again.
    const struct {
        const char* blocked;
        const char* message;
    } cases[] = {{"BAD.rcl.tmp", "No room on the drive, or the file is read-only"},
                 {"BAD.rcl", "The recording could not be written"}};
    for (const auto& c : cases) {
        std::filesystem::create_directory(dir_.path() / c.blocked);
        const std::string shown = Run({"!fk 14 1", "BAD/x", "!fk 14 2", "!fk 15 1", "!fk 17 1"});
        EXPECT_TRUE(Has(shown, c.message)) << shown;
        EXPECT_FALSE(Has(shown, "Recording BAD saved.")) << shown;
        EXPECT_EQ(LISTMODE.open, 1) << c.blocked;
        EXPECT_TRUE(std::filesystem::exists(dir_.path() / "kvrecord.wrk")) << c.blocked;
        EXPECT_FALSE(std::filesystem::is_regular_file(File("BAD"))) << c.blocked;
        std::filesystem::remove(dir_.path() / c.blocked);
        INQ_list_ResetListMode();
    }
}

TEST_F(ListMode, PlaybackMenuEditsTheMarkersOfTheIndex) {
    Run({"!fk 14 1", "EDIT/Markers", "!fk 22 1", "\"A\" @one = 2", "\"B\" @two = 3", "!fk 17 1", "!fk 14 2",
         "!fk 15 1", "!fk 17 1"});
    // The playback menu's markers (18/3): the expression of the first one
    // edited (upper-cased, evaluated), then the second's comment (35/2).
    std::string shown = Run({"!fk 14 3", "EDIT", "!fk 18 3", "!row 0", "sin(0)+4", "!fk 35 2", "!row 1",
                             "the second", "!fk 17 1", "!fk 17 1", "!fk 17 1"});
    EXPECT_TRUE(Has(shown, "edit its expression")) << shown;
    EXPECT_TRUE(Has(shown, "edit its comment")) << shown;
    ASSERT_EQ(RECORDING.markers.size(), 2u);
    EXPECT_EQ(RECORDING.markers[0].expression, "SIN(0)+4");
    EXPECT_FLOAT_EQ(RECORDING.markers[0].value, 4.0f);
    EXPECT_EQ(RECORDING.markers[0].comment, "one");
    EXPECT_EQ(RECORDING.markers[1].comment, "the second");
    EXPECT_FLOAT_EQ(RECORDING.markers[1].value, 3.0f);
    EXPECT_EQ(RECORDING.markers[1].shown, 0) << "leaving the playback menu clears the shown flags";
    EXPECT_EQ(InputMode, 0) << "no playback was started";
}

TEST_F(ListMode, MarkersEditedInThePlaybackMenuAreWrittenIntoTheIndex) {
    Run({"!fk 14 1", "KEEP/Markers", "!fk 22 1", "\"A\" @one = 2", "\"B\" @two = 3", "!fk 17 1", "!fk 14 2",
         "!fk 15 1", "!fk 17 1"});
    const std::string before = ReadAll(File("KEEP"));
    const std::vector<std::string> old = Lines(before);
    ASSERT_GE(old.size(), 5u) << before;
    ASSERT_EQ(old[1], "  8888    2");
    // A rewrite that cannot make its temporary file (273) leaves the file as it was.
    std::filesystem::create_directory(dir_.path() / "KEEP.rcl.tmp");
    std::string shown = Run({"!fk 14 3", "KEEP", "!fk 18 3", "!row 1", "9", "!fk 17 1", "!fk 17 1", "!fk 17 1"});
    EXPECT_TRUE(Has(shown, "No room on the drive")) << shown;
    EXPECT_EQ(ReadAll(File("KEEP")), before);
    std::filesystem::remove(dir_.path() / "KEEP.rcl.tmp");

    // The second marker's expression and the first's comment edited: the
    // rows change in place, the header and the recorder's lines do not.
    shown = Run({"!fk 14 3", "KEEP", "!fk 18 3", "!row 1", "4+5", "!fk 35 2", "!row 0", "edited", "!fk 17 1",
                 "!fk 17 1", "!fk 17 1"});
    EXPECT_TRUE(Has(shown, "Recording KEEP saved.")) << shown;
    std::string expected = old[0] + "\n" + old[1] + "\n";
    expected += old[2].substr(0, 11) + "edited" + std::string(24, ' ') + old[2].substr(41) + "\n";
    expected += old[3].substr(0, 41) + "4+5" + std::string(27, ' ') + "\n";
    expected += before.substr(before.find(old[4]));
    EXPECT_EQ(ReadAll(File("KEEP")), expected);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "KEEP.rcl.tmp"));

    // Read back by the next playback menu, and still played by the recorder.
    RECORDING.currentName = "KEEP";
    std::int16_t status = 0;
    INQ_list_Markers(0, status);
    ASSERT_EQ(RECORDING.markers.size(), 2u);
    EXPECT_EQ(RECORDING.markers[0].comment, "edited");
    EXPECT_FLOAT_EQ(RECORDING.markers[1].value, 9.0f);
    INQ_list_ResetListMode();
    Status st = 0;
    SES_macro_SetFile(File("KEEP"), st);
    SES_macro_LoadIndex(st);
    EXPECT_EQ(st, 0);

    // The recorder's own files get no index.
    const std::string own = "COMMAND RECORDING            \n2026-12-28 03:00:00          \n00000 entries\n";
    EXPECT_EQ(INQ_list_RewriteIndex((dir_.path() / "own.rec").string(), own, RECORDING.markers), 2);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "own.rec"));
}

TEST_F(ListMode, StepPlaybackOfStartOptionOneRecordsIntoItsOwnFile) {
    SaveRecording("DEMO", "Played");
    const std::string before = ReadAll(File("DEMO"));
    // The step code (20/1) and start option 1 (18/2).
    // The main menu's wait after the start reads the recorded key and holds it.
    Run({"!fk 14 3", "DEMO", "!fk 20 1", "!fk 18 2"});
    EXPECT_EQ(InputMode, 12) << "the first event held for the operator";
    EXPECT_EQ(RECORDER.step, -2) << "a step playback that records";
    const std::filesystem::path recorded = dir_.path() / "DEMO.rcc";
    ASSERT_TRUE(std::filesystem::exists(recorded));
    // Let through, the held key goes into the new file.
    std::int16_t count = 0, code = 0, word = 0;
    std::int32_t value = 0;
    SES_macro_Control(9);
    SES_macro_PlaybackEvent(count, code, value, word);
    EXPECT_EQ(word, EV_FKEY);
    SES_macro_Control(10);
    EXPECT_EQ(InputMode, 1) << "the step playback ended, the recording goes on";
    SES_macro_Control(3);
    EXPECT_EQ(ReadAll(File("DEMO")), before);
    const std::vector<std::string> lines = Lines(ReadAll(recorded));
    ASSERT_EQ(lines.size(), 6u) << ReadAll(recorded);
    EXPECT_EQ(lines[0], "COMMAND RECORDING            ");
    EXPECT_EQ(lines[2], "00001 entries");
    EXPECT_EQ(lines[3].substr(0, 32), "00001           3    0   17    1");
    EXPECT_EQ(lines[4].substr(0, 32), "00002        9999    0    0    0");

    // Another code or start option plays without recording.
    std::filesystem::remove(recorded);
    SES_macro_Reset();
    Run({"!fk 14 3", "DEMO", "!fk 20 1", "!fk 18 1"});
    EXPECT_EQ(InputMode, 12);
    EXPECT_EQ(RECORDER.step, -1);
    EXPECT_FALSE(std::filesystem::exists(recorded));
}

TEST_F(ListMode, RecorderOwnFilesStayReadable) {
    // A recording the recorder wrote itself (no list-mode header) still opens.
    const std::string path = (dir_.path() / "own.rec").string();
    std::ofstream(path, std::ios::binary) << "COMMAND RECORDING            \n2026-12-28 03:00:00          \n"
                                             "00001 entries\n00001           3    0    5    2\n"
                                             "00002        9999    0    0    0\n\x1a";
    Status st = 0;
    SES_macro_SetFile(path, st);
    SES_macro_LoadIndex(st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(RECORDER.recordCount, 1);
    std::int16_t kind = 0, code = 0, value1 = 0;
    ASSERT_TRUE(MS_io_PeekRecordedEvent(kind, code, value1));
    EXPECT_EQ(value1, 5);
    // Neither a stray text file is taken for one.
    std::ofstream((dir_.path() / "junk.rcl").string(), std::ios::binary) << "hello\nworld\n00001 entries\n";
    SES_macro_SetFile((dir_.path() / "junk.rcl").string(), st);
    SES_macro_LoadIndex(st);
    EXPECT_EQ(st, 1);
}

TEST_F(ListMode, DeleteModeNeedsItsConfirmation) {
    SaveRecording("ALPHA", "First");
    SaveRecording("BETA", "Second");
    // Delete mode on; a pick asks; a key is no confirmation: the file stays.
    std::string shown = Run({"!fk 14 3", "!nd", "!fk 16 3", "!row 0", "!fk 16 1", "!fk 17 1", "!fk 17 1"});
    EXPECT_TRUE(Has(shown, "No data deletes recording ALPHA")) << shown;
    EXPECT_TRUE(std::filesystem::exists(File("ALPHA")));
    EXPECT_NE(LISTMODE.flags & kListDeleteMode, 0);
    // Confirmed, it goes and the library is listed again without it.
    shown = Run({"!fk 14 3", "!nd", "!row 0", "!nd", "!snap", "!fk 17 1", "!fk 17 1"});
    EXPECT_FALSE(std::filesystem::exists(File("ALPHA")));
    EXPECT_TRUE(std::filesystem::exists(File("BETA")));
    ASSERT_EQ(g_snapshots.size(), 1u);
    EXPECT_EQ(g_snapshots[0].substr(0, 8), "BETA    ");
}

TEST_F(ListMode, LibraryRowsShowTheNameUntilDetailsAreAsked) {
    SaveRecording("ALPHA", "First one");
    Run({"!fk 14 3", "!nd", "!snap", "!fk 16 4", "!snap", "!fk 17 1", "!fk 17 1"});
    ASSERT_EQ(g_snapshots.size(), 2u);
    EXPECT_EQ(g_snapshots[0], "ALPHA" + std::string(74, ' '));
    EXPECT_EQ(g_snapshots[1].substr(0, 29), "ALPHA" + std::string(15, ' ') + "First one");
    EXPECT_EQ(g_snapshots[1].substr(55, 17), "12-28-26 03:00:00");
}

TEST_F(ListMode, Refusals) {
    // Finish with nothing open; the library while a recording is open.
    EXPECT_TRUE(Has(Run({"!fk 14 2", "!fk 17 1"}), "No recording is open.")) << "286";
    EXPECT_TRUE(Has(Run({"!fk 14 3", "!nd", "!fk 17 1"}), "The library holds no recording.")) << "287";
    EXPECT_EQ(LISTMODE.detail, -1);
    // Names refused before anything is made: too long, blanks only, a
    // reserved device name, a control character.
    for (const char* name : {"NINECHARS/x", "   ", "con/device", "A\x01" "B"}) {
        EXPECT_TRUE(Has(Run({"!fk 14 1", name}), "Not a recording name")) << name;
        EXPECT_EQ(LISTMODE.open, 0) << name;
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "kvrecord.wrk")) << name;
    }
    // A work directory whose file names do not fit the path buffer (272).
    const std::filesystem::path deep = dir_.path() / std::string(60, 'd');
    std::filesystem::create_directories(deep);
    std::filesystem::permissions(deep, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    {
        ScopedEnv longer;
        longer.set("KVDRAFT_WORKDIR", deep.c_str());
        const std::string shown = Run({"!fk 14 1", "LONG"});
        EXPECT_TRUE(Has(shown, "Status -1: the recording file cannot be made or opened.")) << shown;
        EXPECT_EQ(LISTMODE.open, 0);
        EXPECT_EQ(InputMode, 0);
    }
    // A typed library name: a path is no name, an unknown one is not there.
    std::string shown = Run({"!fk 14 3", "../etc", "!fk 14 3", "NOSUCH", "!fk 17 1"});
    EXPECT_TRUE(Has(shown, "Not a recording name")) << shown;
    EXPECT_TRUE(Has(shown, "There is no recording of that name.")) << shown;
    // While recording, the library is refused (279).
    shown = Run({"!fk 14 1", "R1", "!fk 14 3", "!fk 17 1"});
    EXPECT_TRUE(Has(shown, "A recording is open")) << shown;
    SES_macro_Control(4);
    // A display list refuses recording and the library (310).
    ScopedValue<int (*)()> list(MS_services().displayListMode, +[]() { return 1; });
    LISTMODE.open = 0;
    for (const char* choice : {"!fk 14 1", "!fk 14 3"})
        EXPECT_TRUE(Has(Run({choice}), "Not possible while a display list is active.")) << choice;
}

}  // namespace

namespace {

// The marker window's first row at the start of each input.
std::vector<std::int32_t> g_markerTops;
std::int32_t WatchMarkerWindow(RawEvent*, std::int16_t*) {
    ListWindow* w = nullptr;
    g_markerTops.push_back(LISTMODE.markerWindow >= 0 && UIT_list_Find(LISTMODE.markerWindow, w) == 0 ? w->top : -1);
    return -1;
}

TEST_F(ListMode, ALineOfNumbersInTheMarkerListDefinesNothingAndRebuildsTheList) {
    // 21 markers: the list is rebuilt at the page of the last row after each.
    std::vector<std::string> events = {"!fk 14 1", "NUM/Numbers", "!fk 22 1"};
    for (int i = 1; i <= 21; ++i) events.push_back("\"M" + std::to_string(i) + "\" = " + std::to_string(i));
    // The previous page, then a line of numbers: rebuilt at the last page again.
    for (const char* e : {"!fk 19 2", "1 2 3", "!fk 17 1", "!fk 17 1"}) events.push_back(e);
    g_markerTops.clear();
    SES_input_AddHandler(3, 0, WatchMarkerWindow);
    Run(events);
    SES_input_RemoveHandler(WatchMarkerWindow);
    ASSERT_EQ(g_markerTops.size(), events.size());
    const std::int32_t last = g_markerTops[24];  // after the 21st marker
    EXPECT_GT(last, 0) << "the last page shown";
    EXPECT_LT(g_markerTops[25], last) << "paged back";
    EXPECT_EQ(g_markerTops[26], last) << "the numbers rebuilt the list at its last page";
    ASSERT_EQ(RECORDING.markers.size(), 21u) << "the numbers defined no marker";
    EXPECT_EQ(RECORDING.markers[20].name, "M21");
    EXPECT_EQ(RECORDING.markers[20].expression, "21");
}

TEST_F(ListMode, LeavingShowsTheCallersMessagesAgainAndClearsTheLines) {
    std::int16_t old = 0;
    SES_msg_SelectSection(18, old);
    const std::string shown = Run({"!fk 17 1"});
    // The drawing-file command's messages 2 and 3, then every line cleared.
    const std::size_t two = shown.find("line 2: Type the identifier of a drawing to open");
    const std::size_t three = shown.find("line 1: Drawing moved.");
    ASSERT_NE(two, std::string::npos) << shown;
    ASSERT_NE(three, std::string::npos) << shown;
    EXPECT_LT(two, three);
    EXPECT_NE(shown.find("line 1: \nline 2: \n", three), std::string::npos) << shown;
    EXPECT_NE(shown.find("prompt 1: \nprompt 4: \n", three), std::string::npos) << "the menus go" << shown;
}

TEST_F(ListMode, MenuTwentyChoosesThePlaybackCode) {
    SaveRecording("CODES", "Played back");
    // Item 2 asks for the marked texts (-2), item 3 plays plainly (-3), item 4
    // plays without messages (-5: the message lines draw nothing while it
    // plays); 18/1 starts the playback (start option 0).
    struct Case { const char* item; std::int16_t mode; };
    for (const Case c : {Case{"!fk 20 2", -2}, Case{"!fk 20 3", -3}, Case{"!fk 20 4", -5}}) {
        SCOPED_TRACE(c.item);
        Run({"!fk 14 3", "CODES", c.item, "!fk 18 1"});
        EXPECT_EQ(InputMode, c.mode);
        EXPECT_EQ(LISTMODE.playCode, c.mode);
        EXPECT_EQ(LISTMODE.startOption, 0);
        SES_macro_Control(10);
        EXPECT_EQ(InputMode, 0);
    }
}

}  // namespace
