// The drawing-file command run on queued operator input: menu rows, typed
// drives, identifiers and owner texts, and what the message lines say.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "display/dlist.h"
#include "files/cat.h"
#include "files/cur.h"
#include "files/dir.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "session/input.h"
#include "session/msg.h"
#include "tests/files/operator_fixture.h"

namespace {

class Command : public OperatorInputTest {
protected:
    void SetUp() override {
        OperatorInputTest::SetUp();
        DWF_cmd_SetState(1);  // the session's empty work drawing
    }
    // A picked row of menu 23 (or another group).
    static void Pick(int row, int group = 23) { PickRow(group, row); }
    // Enter with nothing typed: a text "." the test's own reader turns into
    // a no-data input before the command's reader sees it.
    static std::int32_t noDataReader(RawEvent* raw, std::int16_t* eventWord) {
        if (raw->kind != RAW_TEXT || std::strcmp(raw->text, ".") != 0) return -1;
        *eventWord = EV_NODATA;
        return 0;
    }
    static void NoData() {
        SES_input_AddListener(noDataReader);
        Type(".");
    }
    // The text "!cmd" as a command selection.
    static std::int32_t commandReader(RawEvent* raw, std::int16_t* eventWord) {
        if (raw->kind != RAW_TEXT || std::strcmp(raw->text, "!cmd") != 0) return -1;
        *eventWord = EV_COMMAND;
        return 0;
    }
    // The mouse moved over the screen.
    static void Move() {
        GwEvent e;
        e.eventClass = GW_CLASS_LOCATOR;
        e.button = '*';
        e.x = 300;
        e.y = 200;
        Layer().QueueEvent(e);
    }
    // Runs the command until the queued input is used up; what the lines showed.
    std::string Run(std::int32_t mode = 2, std::int16_t* result = nullptr) {
        std::int16_t status = 0;
        DWF_cmd_DrawingFileCommand(status, mode);
        if (result) *result = status;
        return echo_.Text();
    }
};

TEST_F(Command, DriveNewStoreAndOpenByTypedText) {
    Pick(7);        // Drive
    Type("ab");     // two characters: refused
    Type("d");
    Pick(4);        // Directory
    Type("demo,parts");
    Pick(1);        // New
    Type("bracket,a");
    Pick(3);        // Store
    NoData();       // under the identifier it has
    NoData();       // the directory is made
    Pick(2);        // Open
    Type("bracket,a");
    Type("nothing");
    const std::string out = Run();
    EXPECT_NE(out.find("line 1: Not possible: check what was typed."), std::string::npos) << out;
    EXPECT_NE(out.find("line 1: New drawing started."), std::string::npos) << out;
    EXPECT_NE(out.find("line 1: Drawing stored."), std::string::npos) << out;
    EXPECT_NE(out.find("line 1: Drawing opened."), std::string::npos) << out;
    EXPECT_NE(out.find("line 1: The drawing is not in the directory file"), std::string::npos) << out;
    EXPECT_NE(out.find("line 3: Drawing D:DEMO,PARTS   BRACKET         ,A"), std::string::npos) << out;
    EXPECT_EQ(CURDRAWING[kEntryDriveOffset], 'D');
    EXPECT_EQ(std::string(reinterpret_cast<char*>(CURDRAWING + kEntryIdentifierOffset), 20), "BRACKET         A   ")
        << "a failed open keeps the current entry";
    EXPECT_TRUE(fs::exists(drive_ / "demo" / "000001"));
    EXPECT_EQ(DWF_cmd_GetState(), 1);
}

// A person answers the store's questions with Enter alone: the drawing is
// stored under its own identifier, the missing directory made. Enter
// outside the store's questions (the command's prompt) does nothing.
TEST_F(Command, EnterAnswersTheStoreAsNoDataDoes) {
    const auto enter = [] {
        GwEvent e;
        e.eventClass = GW_CLASS_KEY;
        e.name = "enter";
        Layer().QueueEvent(e);
    };
    Pick(7);  // Drive
    Type("d");
    Pick(4);  // Directory
    Type("demo,parts");
    Pick(1);  // New
    Type("holder,b");
    enter();  // at the command's prompt: nothing
    Pick(3);  // Store
    enter();  // under the identifier it has
    enter();  // the directory is made
    const std::string out = Run();
    EXPECT_NE(out.find("line 2: Type another identifier to store the drawing under; Enter keeps its own."),
              std::string::npos) << out;
    EXPECT_NE(out.find("line 2: Enter makes the missing directory or directory file and stores the drawing."),
              std::string::npos) << out;
    EXPECT_NE(out.find("line 1: Drawing stored."), std::string::npos) << out;
    EXPECT_EQ(out.find("line 1: Not possible"), std::string::npos) << out;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(CURDRAWING + kEntryIdentifierOffset), 20), "HOLDER          B   ");
    ASSERT_TRUE(fs::exists(drive_ / "demo" / "000001"));
    const std::vector<std::uint8_t> bytes = slurp(drive_ / "demo" / "000001");
    ASSERT_GE(bytes.size(), 8u + 24 + 20);
    EXPECT_EQ(std::string(bytes.begin() + 8 + 24, bytes.begin() + 8 + 44), "HOLDER          B   ");
}

// A directory-file name of bytes outside ASCII ("ÄÖ" in UTF-8) is refused at
// the prompt with the characters a name may hold, and leaves nothing behind:
// the directory typed next stores its drawing, and the folder list names
// that folder alone.
TEST_F(Command, ANameOutsideAsciiIsRefusedAndTheDirectoryStaysInUse) {
    Pick(4);  // Directory
    Type("d:demo,\xC3\x84\xC3\x96");
    Type("d:\xC3\x84,parts");
    Type("d:demo,parts");
    Pick(1);  // New
    Type("bracket,a");
    Pick(3);  // Store
    NoData();
    NoData();
    const std::string out = Run();
    EXPECT_NE(out.find("line 1: Directory file: 1 to 6 ASCII letters, digits or marks but / \\ : (as PARTS)."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("line 1: Directory name: 1 to 4 ASCII letters, digits or marks but / \\ : (as DEMO)."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("line 1: Drawing stored."), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(drive_ / "demo" / "000001"));
    std::set<std::string> names;
    for (const auto& f : fs::directory_iterator(drive_ / "demo")) names.insert(f.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"000001", "kvdirs.lst", "parts.dir", "parts.dix"}));
    const auto list = slurp(drive_ / "demo" / "kvdirs.lst");
    ASSERT_GE(list.size(), 40u);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 0);
    EXPECT_EQ(std::string(list.begin() + 32, list.begin() + 40), std::string("\xAA\xAA" "PARTS ", 8));
}

// The command's reader stays a listener of every later wait; a move of the
// mouse after a picked row (its select data still in the raw record) is not
// that row again.
TEST_F(Command, AMouseMoveAfterAPickedRowIsNoRow) {
    Run();  // no input: the command ends at once, its reader registered
    Pick(5);
    Move();
    std::int16_t word = 0;
    SES_input_Wait(SES_input_ClassBit(EV_FKEY), word);
    EXPECT_EQ(word, EV_FKEY);
    word = 0;
    SES_input_Wait(SES_input_ClassBit(EV_FKEY), word);
    EXPECT_EQ(word, SES_EVENT_ENDED) << "the move was taken as the row again";
}

TEST_F(Command, AWrongOwnerTextTwiceIsRefused) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(newAndStore(e), 0);
    ASSERT_EQ(DWF_file_ReserveChecked(e, "        ", "smith"), 0);
    DWF_cur_SetEntry(e);
    Type("bracket,a");
    Type("jones");
    Type("jones");
    Type("smith");
    const std::string out = Run();
    EXPECT_NE(out.find("line 2: The drawing is reserved: type its owner text."), std::string::npos) << out;
    EXPECT_NE(out.find("line 1: The owner text is wrong a second time"), std::string::npos) << out;
    EXPECT_NE(out.find("line 1: Drawing opened."), std::string::npos) << out;
}

// The open dialog (entered at state 88) works on its own entry: a typed
// directory, a wrong identifier, then the drawing opened; a new drawing from
// the dialog; the cancel key ends it with result 3 and keeps the entry.
TEST_F(Command, TheOpenDialogOpensStartsAndCancels) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(newAndStore(e), 0);
    std::uint8_t start[kDrawingEntryBytes];
    entryOf(start, "othr", "misc", "");
    DWF_cur_SetEntry(start);
    DWF_cmd_SetState(0);

    Pick(3, 32);  // Directory
    Type("d:demo,parts");
    Type("nothing");
    Type("bracket,a");
    std::int16_t result = -1;
    std::string out = Run(88, &result);
    EXPECT_NE(out.find("line 1: The drawing is not in the directory file"), std::string::npos) << out;
    EXPECT_NE(out.find("line 1: Drawing opened."), std::string::npos) << out;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(DWF_cmd_GetState(), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(CURDRAWING + kEntryDirectoryOffset)), "demo");

    Pick(1, 32);  // New
    Type("plate");
    out = Run(88, &result);
    EXPECT_NE(out.find("line 1: New drawing started."), std::string::npos) << out;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(CURDRAWING + kEntryIdentifierOffset), 20), "PLATE           A   ")
        << "the new identifier is typed on top of the dialog entry's";

    std::uint8_t before[kDrawingEntryBytes];
    DWF_cur_GetEntry(before);
    Pick(1, 30);  // Cancel
    Run(88, &result);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(std::memcmp(before, CURDRAWING, kDrawingEntryBytes), 0);
}

// The store dialogue: an identifier that exists is stored over only after
// the operator confirms; the description is typed over, cut at 57.
TEST_F(Command, StoringOverAnExistingDrawingAsksFirstAndTheDescriptionIsCut) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(newAndStore(e), 0);
    const auto stored = slurp(drive_ / "demo" / "000001");
    entryOf(e, "demo", "parts", "PLATE           A   ");
    ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
    DWF_cur_SetEntry(e);

    Pick(5);  // Description
    Type(std::string(80, 'x'));
    NoData();
    Pick(3);  // Store
    Type("bracket");  // exists: asked
    Pick(2);          // another key: not stored
    std::string out = Run();
    EXPECT_NE(out.find("A drawing with this identifier exists already."), std::string::npos) << out;
    EXPECT_EQ(slurp(drive_ / "demo" / "000001"), stored) << "not stored over without the answer";
    char record[kDescriptionRecordBytes];
    DWF_head_GetDescription(record);
    EXPECT_EQ(std::string(record, 57), std::string(57, 'X')) << "57 characters kept, upper-cased";

    Pick(3);
    Type("bracket");
    NoData();  // confirmed
    out = Run();
    EXPECT_NE(out.find("line 1: Drawing stored."), std::string::npos) << out;
    EXPECT_NE(slurp(drive_ / "demo" / "000001"), stored);
    char text[59];
    std::uint8_t over[kDrawingEntryBytes];
    entryOf(over, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(DWF_file_CheckDrawingOk(over), 0);
    ASSERT_EQ(DWF_head_ReadDescription(over, text), 0);
    EXPECT_EQ(std::string(text, 57), std::string(57, 'X'));
}

// A display list over the work drawing BASE with the rows A and C (models
// 3001 and 3002, made when they are not there yet), C active, in mode 1; the
// base drawing's row in base. False when a model cannot be made.
bool TwoRowDisplayList(int& base) {
    DISPLIST = DisplayListBlock{};
    base = MS_model_FindRow(kWorkModelNumber);
    DISPLIST.listModelNumber = static_cast<std::int16_t>(kWorkModelNumber);
    DISPLIST.listModelRow = static_cast<std::int16_t>(base);
    std::memcpy(DISPLIST.listId, "BASE                ", 20);
    const std::pair<std::uint16_t, const char*> rows[] = {{3001, "A"}, {3002, "C"}};
    for (int i = 0; i < 2; ++i) {
        std::uint8_t* r = DISPLIST.entries[i];
        const int row = MS_model_FindRow(rows[i].first) > 0 ? MS_model_FindRow(rows[i].first)
                                                             : addFreshModel(rows[i].first, 0);
        if (row == 0) return false;
        r[dlrow::number] = static_cast<std::uint8_t>(rows[i].first & 0xFF);
        r[dlrow::number + 1] = static_cast<std::uint8_t>(rows[i].first >> 8);
        r[dlrow::row] = static_cast<std::uint8_t>(row);
        std::memset(r + dlrow::id, ' ', 20);
        std::memcpy(r + dlrow::id, rows[i].second, 1);
    }
    DISPLIST.used = 2;
    DISPLIST.active = 2;
    DISPLIST.mode = 1;
    return true;
}

// The display list's stores: the active row under a typed identifier (the
// dialogue stays for the next), then every drawing under its own
// identifier, the base drawing first; a read-only drawing is skipped on
// Enter and the rest stored; the base drawing is current at the end.
TEST_F(Command, TheDisplayListsDrawingsAreStoredOneAfterAnother) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "A");
    ASSERT_EQ(newAndStore(e), 0);
    std::uint8_t found[kDrawingEntryBytes], marks[kDrawingEntryBytes];
    ASSERT_EQ(DWF_dir_FindDrawing(DWF_path_LocatorOf(e), reinterpret_cast<const char*>(e + kEntryIdentifierOffset), found), 0);
    std::memcpy(marks, found, sizeof marks);
    dwent::setWord(marks, kEntryStateOffset, 3);
    ASSERT_EQ(DWF_file_SetMarks(found, marks), 0);
    const auto readOnly = slurp(drive_ / "demo" / "000001");
    entryOf(e, "demo", "parts", "BASE");
    ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
    DWF_cur_SetEntry(e);
    int base = 0;
    ASSERT_TRUE(TwoRowDisplayList(base));
    MS_model_Select(base);

    Pick(3);                 // Store: the active row, C
    Type("csave");
    Pick(3, 24);             // every drawing under its own identifier
    NoData();
    NoData();                // A is read-only: skipped
    const std::string out = Run();
    DISPLIST = DisplayListBlock{};
    EXPECT_NE(out.find("line 2: The drawing is read-only (state 3): Enter skips it."), std::string::npos) << out;
    entryOf(e, "demo", "parts", "");
    std::set<std::string> ids;
    ASSERT_EQ(DWF_cat_SelectDrawing(catmode::kList, nullptr, e), 0);
    for (std::int32_t r = 0; DWF_cat_GetRow(r, e) != -1; ++r) {
        std::string id(reinterpret_cast<const char*>(e + kEntryIdentifierOffset), 20);
        ids.insert(id.substr(0, id.find_last_not_of(' ') + 1));
    }
    DWF_cat_SelectDrawing(catmode::kClose, nullptr, e);
    EXPECT_EQ(ids, (std::set<std::string>{"A", "BASE", "C", "CSAVE"})) << out;
    EXPECT_EQ(slurp(drive_ / "demo" / "000001"), readOnly) << "the read-only drawing is not stored over";
    std::uint8_t cur[kDrawingEntryBytes];
    DWF_cur_GetEntry(cur);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(cur + kEntryIdentifierOffset), 4), "BASE");
}

// A command that ends with a drawing made (a command selection) makes the
// display list's active row current and loads the base drawing's view state
// back; input that runs out leaves the current entry as it was.
TEST_F(Command, TheCommandsEndMakesTheDisplayListsActiveRowCurrent) {
    struct Case {
        bool selection;
        const char* current;
    };
    for (const Case c : {Case{true, "C"}, Case{false, "BASE"}}) {
        SCOPED_TRACE(c.selection);
        std::uint8_t e[kDrawingEntryBytes];
        entryOf(e, "demo", "parts", "BASE");
        DWF_cur_SetEntry(e);
        int base = 0;
        ASSERT_TRUE(TwoRowDisplayList(base));
        MS_model_SetRole(kWorkModelNumber, 1, 0);
        MS_model_Select(base);
        if (c.selection) {
            SES_input_AddListener(commandReader);
            Type("!cmd");
        }
        std::int16_t status = 0;
        Run(2, &status);
        DISPLIST = DisplayListBlock{};
        std::uint8_t cur[kDrawingEntryBytes];
        DWF_cur_GetEntry(cur);
        std::string id(reinterpret_cast<const char*>(cur + kEntryIdentifierOffset), 20);
        EXPECT_EQ(id.substr(0, id.find_last_not_of(' ') + 1), c.current);
        if (c.selection) {
            EXPECT_EQ(status, 2);
        }
        SES_input_Reset();
    }
}

// "!dir N": row N of the directory list picked (N -1: a locator input with
// no row picked).
std::int32_t directoryRowReader(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_TEXT || std::strncmp(raw->text, "!dir ", 5) != 0) return -1;
    DWF_cat_DirectoryRowPicked(std::atoi(raw->text + 5), eventWord, 0);
    return 0;
}

// The open dialog takes a row picked in the directory list into its entry:
// the directory file picked, the identifier typed then opens from there; a
// locator input without a picked row changes nothing.
TEST_F(Command, TheOpenDialogTakesTheDirectoryFilePickedInTheList) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(newAndStore(e), 0);
    entryOf(e, "demo", "other", "PLATE");
    ASSERT_EQ(newAndStore(e), 0);
    std::uint8_t start[kDrawingEntryBytes];
    entryOf(start, "demo", "misc", "");
    DWF_cur_SetEntry(start);
    DWF_cmd_SetState(0);
    ASSERT_EQ(DWF_cat_Directories(dirmode::kDirFiles, start), 0);
    int parts = -1;
    std::string listed;
    for (int r = 0; r < DIRLIST.nameCount; ++r) {
        std::string name(DIRLIST.buffer.data() + 7 * r, 7);
        name = name.substr(0, name.find_first_of(std::string(" \0", 2)));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        listed += name + " ";
        if (name == "parts") parts = r;
    }
    ASSERT_GE(parts, 0) << listed;
    SES_input_AddListener(directoryRowReader);
    Type("!dir -1");
    Type("!dir " + std::to_string(parts));
    Type("bracket,a");
    std::int16_t result = -1;
    const std::string out = Run(88, &result);
    EXPECT_NE(out.find("line 1: Drawing opened."), std::string::npos) << out;
    EXPECT_EQ(out.find("line 1: The drawing is not in the directory file"), std::string::npos) << out;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(CURDRAWING + kEntryDirectoryOffset)), "demo");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(CURDRAWING + kEntryDirFileOffset)), "parts");
    EXPECT_EQ(DIRLIST.lastPicked, -1) << "the pick is used once";
    DWF_cat_Directories(dirmode::kClose, start);
}

}  // namespace
