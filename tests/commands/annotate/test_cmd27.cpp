// Command 27 on queued events: it only shows its message while commands are
// recorded; the directory and drive questions refuse what they cannot take
// (a name over 4 characters, a drive not ready); the walk needs an item
// table; the item number steps and is typed within 1..60; new reference and tag parts refuse a number outside 1..60 and a
// tag that fails the check, and attach what they take to the current item
// number.
#include "commands/annotate/cmd27.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "commands/annotate/ilist.h"
#include "commands/annotate/ival.h"
#include "commands/annotate/services.h"
#include "store/rec.h"
#include "store/ref.h"
#include "tests/commands/annotate/rec_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class NumberedItems : public rectest::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        Status st = 0;
        SES_msg_SelectSection(27, st);
        saved = ANN_services();
        ANN_services().checkDrive = [](int drive) -> std::int16_t { return drive == 'D' - 'A' ? 0 : 1; };
        ANN_services().checkDirectory = [](const DirectoryLocator& where) -> std::int16_t {
            return std::strcmp(where.directory, "PRT") == 0 ? 0 : 5;
        };
        ITEMSTATE.currentItem = 3;
    }
    void TearDown() override {
        ANN_services() = saved;
        InputMode = 0;
        RecordTest::TearDown();
    }
    static std::int16_t Command(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        ANN_cmd_F27ItemNumbers(status);
        return status;
    }
    // The parts of item number n by kind (reference, tag, column).
    static std::vector<int> parts(std::int16_t n) {
        ElementHandle item;
        if (ANN_item_FindByNumber(n, item) != 0) return {};
        int counts[3] = {};
        ANN_item_CountParts(item, counts);
        return {counts[0], counts[1], counts[2]};
    }
    static ElementHandle part(std::int16_t n, int i) {
        ElementHandle item, p;
        ANN_item_FindByNumber(n, item);
        ANN_item_Member(item, i, p);
        return p;
    }
    AnnotateServices saved{};
};

TEST_F(NumberedItems, WhileCommandsAreRecordedItOnlySaysSo) {
    InputMode = 1;
    ITEMSTATE.rangeHigh = 0;
    EXPECT_EQ(Command({"!cmd"}), 1);
    EXPECT_NE(Echoed().find("Not while commands are recorded or played back"), std::string::npos);
    EXPECT_EQ(ITEMSTATE.rangeHigh, 0) << "nothing of the command ran";
}

// The item list's palette ended by a command selection, or by its Back key:
// the layer keeps the windows it had before the palette and no other (an
// empty window left over the drawing area hides its view windows).
TEST_F(NumberedItems, TheListPaletteLeavesNoWindowOverTheDrawingArea) {
    const auto handles = [] {
        std::vector<std::int32_t> out;
        for (const auto& [h, w] : Headless().Windows()) out.push_back(h);
        return out;
    };
    TempDir dir;
    ITEMSTATE.listPath = (dir.path() / "items.lst").string();
    std::ofstream(ITEMSTATE.listPath, std::ios::binary) << "ITEM LIST OF LIBRARIES\nBOLT Bolts\nNUT Nuts\n";
    const std::vector<std::vector<std::string>> cases = {{"!cmd"}, {"!fk 20 1"}};
    for (const std::vector<std::string>& events : cases) {
        SCOPED_TRACE(events[0]);
        const std::vector<std::int32_t> before = handles();
        ITEMSTATE.panelFlag = 1;
        Queue(events);
        std::int16_t event = 0;
        ANN_ilist_FileMenu(event);
        EXPECT_EQ(event, events[0] == "!cmd" ? EV_COMMAND : EV_FKEY);
        EXPECT_EQ(handles(), before);
    }
}

TEST_F(NumberedItems, TheDirectoryAndDriveQuestionsRefuseWhatTheyCannotTake) {
    const struct {
        std::vector<std::string> events;
        const char* refusal;
        char drive;
        const char* directory;
    } cases[] = {
        // A name over 4 characters is refused, even one whose first 4 exist.
        {{"!fk 2 2", "PRTXY", "PRT", "!cmd"}, "No such directory", 'C', "PRT"},
        {{"!fk 2 2", "NONE", "PRT", "!cmd"}, "No such directory", 'C', "PRT"},
        {{"!fk 2 1", "1", "e", "d", "!cmd"}, "That drive is not ready", 'D', "OLD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.events[1]);
        ITEMSTATE.firstStart = 0;
        ITEMSTATE.drive = 'C';
        std::memcpy(ITEMSTATE.directory, "OLD", 4);
        Echoed();
        EXPECT_EQ(Command(c.events), 1);
        const std::string shown = Echoed();
        EXPECT_NE(shown.find(c.refusal), std::string::npos) << shown;
        EXPECT_EQ(ITEMSTATE.drive, c.drive);
        EXPECT_STREQ(ITEMSTATE.directory, c.directory);
    }
}

TEST_F(NumberedItems, TheWalkNeedsAnItemTable) {
    EXPECT_EQ(Command({"!fk 1 2", "!cmd"}), 1);
    EXPECT_NE(Echoed().find("The drawing has no item table"), std::string::npos);
    EXPECT_EQ(ITEMSTATE.rangeLow, 1);
    EXPECT_EQ(ITEMSTATE.rangeHigh, 60);
}

TEST_F(NumberedItems, TheModesStepAndTakeItemNumbersWithinTheRange) {
    const struct {
        std::int16_t from;
        std::vector<std::string> events;
        std::int16_t to;
    } cases[] = {
        {60, {"!fk 4 1"}, 60},
        {1, {"!fk 4 2"}, 1},
        {5, {"!fk 4 1", "!fk 4 1"}, 7},
        {5, {"61", "0", "5"}, 5},
        {5, {"42", "!fk 4 2"}, 41},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " then " << c.events.size() << " events");
        ITEMSTATE.currentItem = c.from;
        std::vector<std::string> events = c.events;
        events.push_back("!cmd");
        Queue(events);
        std::int16_t event = 0;
        ANN_item_PartMode(1, event);
        EXPECT_EQ(event, EV_COMMAND);
        EXPECT_EQ(ITEMSTATE.currentItem, c.to);
    }
}

TEST_F(NumberedItems, ANewReferencePartTakesANumberOf1To60) {
    const ElementHandle a = line(1);
    // 61 and 0 are refused (the one part made holds 12).
    Queue({Loc(a), "!nd", "61", "0", "12", "!cmd"});
    std::int16_t event = 0;
    ANN_item_NewReferencePart(event);
    EXPECT_EQ(event, EV_COMMAND);
    const std::string shown = Echoed();
    EXPECT_NE(shown.find("between 1 and 60"), std::string::npos);
    EXPECT_NE(shown.find("Reference part made"), std::string::npos);
    ASSERT_EQ(parts(3), (std::vector<int>{1, 0, 0}));
    const ElementHandle p = part(3, 1);
    EXPECT_EQ(members(p), (std::vector<ElementHandle>{a}));
    ItemValue v;
    ASSERT_EQ(ANN_ival_Read(p, v), 0);
    EXPECT_EQ(v.kind, kValueReference);
    EXPECT_EQ(v.flag, 12);
    EXPECT_TRUE(ANN_item_IsProtected(a));
}

TEST_F(NumberedItems, NoNewItemNumberPastTheHighestSequenceNumber) {
    // A numbered-item element holding sequence number 32766: a new item
    // number and its part would need 32767 and 32768.
    const ElementHandle last = record("LAST", {});
    MS_item_SetNumber(last, 32766);
    const ElementHandle a = line(1);
    Queue({"!cmd", Loc(a)});
    std::int16_t event = 0;
    ANN_item_NewReferencePart(event);
    EXPECT_EQ(event, EV_COMMAND);
    EXPECT_NE(Echoed().find("No further numbered item fits"), std::string::npos);
    EXPECT_TRUE(parts(3).empty()) << "item number 3 was not made";
}

TEST_F(NumberedItems, ANewTagPartTakesATagThatPassesTheCheck) {
    const ElementHandle a = line(1), b = line(2);
    // b is picked twice: it leaves the selection again.
    Queue({Loc(a), Loc(b), Loc(b), "!nd", "no tag?", "BOLT", "!cmd"});
    std::int16_t event = 0;
    ANN_item_NewTagPart(event);
    EXPECT_EQ(event, EV_COMMAND);
    EXPECT_NE(Echoed().find("That tag is not taken"), std::string::npos);
    ASSERT_EQ(parts(3), (std::vector<int>{0, 1, 0}));
    const ElementHandle p = part(3, 1);
    EXPECT_EQ(members(p), (std::vector<ElementHandle>{a}));
    ItemValue v;
    ASSERT_EQ(ANN_ival_Read(p, v), 0);
    EXPECT_EQ(v.kind, kValueTag);
    EXPECT_EQ(v.text.substr(0, 4), "BOLT");
    // An element of a part is not taken into another.
    Queue({Loc(a), "!cmd"});
    ANN_item_NewTagPart(event);
    EXPECT_NE(Echoed().find("That element belongs to another part"), std::string::npos);
    EXPECT_EQ(parts(3), (std::vector<int>{0, 1, 0}));
}

// A yes/no group of two yes/no column parts picked by their notes: a
// note of another kind is refused, a part picked twice leaves again; with
// none on, the first part taken is switched on.
TEST_F(NumberedItems, AYesNoGroupOfThePartsPicked) {
    auto yesNo = [&](const std::string& label, float y) {
        const ElementHandle n = note(label, y);
        const ElementHandle p = RecordTest::part(kColumnPartSubtype, {n});
        EXPECT_EQ(ANN_ival_AttachColumn(3, -1, p, kColumnYesNo, static_cast<std::int16_t>(label.size() + 1)), 0);
        std::string shown;
        ANN_ival_ValueText(p, shown);
        EXPECT_EQ(ANN_ival_MakeColumnNote(static_cast<std::int16_t>(-kColumnYesNo), n, shown), 0);
        return std::pair{p, n};
    };
    const auto [y1, n1] = yesNo("A", 0);
    const auto [y2, n2] = yesNo("B", 3);
    const auto [y3, n3] = yesNo("C", 6);
    const ElementHandle plain = note("Plain", 9);
    Queue({Loc(plain), Loc(n1), Loc(n3), Loc(n3), Loc(n2), "!nd", "!cmd"});
    std::int16_t event = 0;
    ANN_item_NewYesNoGroup(event);
    const std::string shown = Echoed();
    for (const char* m : {"That is no yes/no column part outside a group", "Yes/no group made"})
        EXPECT_NE(shown.find(m), std::string::npos) << m;
    // The group: the column part among y1's owners that is no item number.
    ElementHandle group;
    ElementHandle owners[4] = {};
    MS_ref_ReadBackReferences(y1, 4, 0, owners);
    for (const ElementHandle& o : owners)
        if (o.number != 0 && subtype(o) == kColumnPartSubtype) group = o;
    ASSERT_NE(group.number, 0);
    EXPECT_EQ(members(group), (std::vector<ElementHandle>{y1, y2})) << "y3 was picked twice: it left again";
    EXPECT_EQ(parts(3), (std::vector<int>{0, 0, 3})) << "the three parts stay the item number's";
    ItemValue v1, v2;
    ITEMSTATE.currentItem = 3;
    ASSERT_EQ(ANN_ival_Read(y1, v1), 0);
    ASSERT_EQ(ANN_ival_Read(y2, v2), 0);
    EXPECT_EQ(v1.flag, 1) << "the first part taken is on";
    EXPECT_EQ(v2.flag, 0);
}

TEST_F(NumberedItems, ANewColumnPartShowsItsPlaceholderBehindTheNote) {
    const ElementHandle n = note("Mass");
    ITEMSTATE.columnKind = kColumnReal;
    // The note, no data ends the picking, no value given at once, then leave.
    Queue({Loc(n), "!nd", "!cmd", "!cmd"});
    std::int16_t event = 0;
    ANN_item_NewColumnPart(event);
    EXPECT_EQ(event, EV_COMMAND);
    ASSERT_EQ(parts(3), (std::vector<int>{0, 0, 1}));
    const ElementHandle p = part(3, 1);
    EXPECT_EQ(ANN_ival_ColumnKind(p), kColumnReal);
    ElementHandle shown;
    ASSERT_EQ(ANN_ival_NoteOf(p, shown), 0);
    EXPECT_EQ(shown, n);
    std::string text;
    ASSERT_TRUE(ANN_ival_NoteText(n, text));
    EXPECT_EQ(text.rfind("Mass", 0), 0u);
    EXPECT_GT(text.size(), 4u) << "the placeholder follows the label";
}

}  // namespace

namespace {

// The part menus of command 27 while it waits: the part menu on line 1 (tag
// or column parts), the item steps on line 2, line 3 cleared for the prompt,
// the way back on line 4; the part chosen highlighted while its step runs,
// and the menus shown again when it is done.
TEST_F(NumberedItems, ThePartMenusWhileTheCommandWaits) {
    const auto lineText = [](int row) {
        std::string s(MSGLINE.lineText[row]);
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    struct Seen {
        std::string lines[4];
        std::int16_t highlighted = 0;
    };
    std::vector<Seen> seen;
    rectest::g_probe = [&] {
        Seen s;
        for (int row = 0; row < 4; ++row) s.lines[row] = lineText(row);
        s.highlighted = MSGLINE.highlighted[0];
        seen.push_back(s);
    };
    const std::string back = "/Back/", steps = "/Next item/Previous item/";
    struct Case {
        std::int16_t tagMode;
        const char* key;  // the part menu's first row
        std::string menu;
    } cases[] = {
        {1, "!fk 5 1", "/New tag part/New reference part/Edit parts/"},
        {0, "!fk 10 1", "/New column part/New reference part/Edit parts/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        seen.clear();
        // The first row's step ends on a command selection.
        Queue({"!probe " + std::string(c.key), "!probe !cmd"});
        std::int16_t event = 0;
        ANN_item_PartMode(c.tagMode, event);
        EXPECT_EQ(event, EV_COMMAND);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].lines[0], c.menu);
        EXPECT_EQ(seen[0].lines[1], steps);
        EXPECT_EQ(seen[0].lines[2], "");
        EXPECT_EQ(seen[0].lines[3], back);
        EXPECT_EQ(seen[0].highlighted, 0);
        EXPECT_EQ(seen[1].highlighted, 1) << "the row chosen, while its step waits";
        // A step that ends with nothing picked: the menus again.
        seen.clear();
        Queue({"!probe " + std::string(c.key), "!probe !nd", "!probe !cmd"});
        ANN_item_PartMode(c.tagMode, event);
        EXPECT_EQ(event, EV_COMMAND);
        ASSERT_EQ(seen.size(), 3u);
        for (int row = 0; row < 4; ++row) EXPECT_EQ(seen[2].lines[row], seen[0].lines[row]) << "line " << row + 1;
    }
}

}  // namespace
