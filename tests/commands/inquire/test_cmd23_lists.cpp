// The drawing lists of command 23 on queued events: the list of lists, a
// list searched by key and by pattern, the record form (editable fields
// only, written back; refused in a list the user may not write), related
// records, and opening a record's drawing that is not there.
#include <sys/stat.h>

#include <cstring>
#include <fstream>

#include "commands/inquire/cmd23.h"
#include "files/cur.h"
#include "files/file.h"
#include "files/head.h"
#include "tests/commands/construct/cmd_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

using namespace contest;

namespace {

using Bytes = std::vector<std::uint8_t>;

void Append(Bytes& b, const std::string& s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(i < s.size() ? s[i] : ' '));
}

struct Row {
    std::string key, id, number, dir, field, name, description;
};

// The screen menu's selection (shown arrangement, extra window) as the
// last row pick found it.
std::pair<std::int32_t, std::int32_t> g_selectionAtRow{-2, -2};

std::pair<std::int32_t, std::int32_t> Selection() {
    std::int32_t item = -2, has8 = -2;
    UIT_smenu_GetSelection(item, has8);
    return {item, has8};
}

// "!row N" picks row N (from 0) of the list window shown, as a click does.
std::int32_t RowListener(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind == RAW_TEXT && raw->textLength > 5 && std::strncmp(raw->text, "!row ", 5) == 0) {
        g_selectionAtRow = Selection();
        const int row = std::atoi(raw->text + 5);
        // The window's own pick callback, as the list calls it.
        ListWindow* w = nullptr;
        if (DLISTSTATE.window >= 0 && UIT_list_Find(DLISTSTATE.window, w) == 0 && w->select)
            w->select(row, eventWord, DLISTSTATE.window);
        else *eventWord = EV_TEXT;
        return 0;
    }
    return Listener(raw, eventWord);
}

class Fn23Lists : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        SES_input_RemoveHandler(Listener);
        SES_input_AddListener(RowListener);
        INQ_fn23_Reset();
        INQ_fn23_ResetLists();
        DRAWINGLISTS.root = dir_.str();
        // Two lists; the parts list's keys sorted without regard to case.
        Bytes cat{2};
        Append(cat, "Parts", 16);
        Append(cat, "Parts of the pump", 40);
        Append(cat, "PARTS", 8);
        Append(cat, "Drawings", 16);
        Append(cat, "Assembly drawings", 40);
        Append(cat, "DRAW", 8);
        Write("kvlists.cat", cat);
        rows_ = {
            {"ABC", "PUMP-1", "001", "PUMP", "HOUSE", "Housing", "Pump housing"},
            {"abd", "PUMP-1", "001", "PUMP", "HOUSE", "Cover", "Pump cover"},
            {"ABE", "PUMP-2", "001", "PUMP", "HOUSE", "Shaft", "Pump shaft"},
            {"XY!Z!", "VALVE", "002", "VALV", "BODY", "Valve", "Valve body"},
        };
        WriteList("kvlist.idx", "PARTS.DAT", rows_);
    }
    void TearDown() override {
        INQ_fn23_Reset();
        INQ_fn23_ResetLists();
        SES_input_RemoveHandler(RowListener);
        CommandTest::TearDown();
    }
    void Write(const std::string& name, const Bytes& b) {
        std::ofstream(dir_.path() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    void WriteList(const std::string& index, const std::string& data, const std::vector<Row>& rows) {
        Bytes idx{static_cast<std::uint8_t>(rows.size()), 0}, dat;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            Append(idx, rows[i].key, 16);
            idx.push_back(static_cast<std::uint8_t>(i + 1));
            idx.push_back(0);
            Append(dat, "REF" + std::to_string(i), 10);
            Append(dat, rows[i].id, 20);
            Append(dat, rows[i].number, 3);
            Append(dat, "12 4", 4);
            Append(dat, rows[i].name, 16);
            Append(dat, rows[i].dir, 4);
            Append(dat, rows[i].field, 6);
            Append(dat, "A", 1);
            Append(dat, "", 2);
            Append(dat, rows[i].description, 80);
            Append(dat, "", 2);
        }
        Write(index, idx);
        Write(data, dat);
    }
    Bytes Data() {
        std::ifstream in(dir_.path() / "PARTS.DAT", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Runs command 23 over the events (a command selection appended): what
    // the message lines showed.
    std::string Run(std::vector<std::string> events) {
        events.push_back("!cmd");
        Queue(events);
        const std::size_t from = Echoed().size();
        std::int16_t status = 0;
        INQ_cmd_F23ListSearch(status, 0);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(DLISTSTATE.window, -1) << "a list window left open";
        return Echoed().substr(from);
    }
    static bool Has(const std::string& shown, const std::string& what) { return shown.find(what) != std::string::npos; }

    TempDir dir_{"fn23lists"};
    std::vector<Row> rows_;
};

TEST_F(Fn23Lists, ChoosingAListAndSearchingItByKey) {
    // No list chosen: the list of lists; row 0 chooses Parts, menu 20/1
    // searches it. An exact key selects one record (any case); a key that
    // is not there says so.
    const std::string shown =
        Run({"!fk 1 1", "!row 0", "!fk 20 1", "ABD", "!fk 3 1", "!fk 1 1", "QQQ", "!fk 3 1"});
    EXPECT_TRUE(Has(shown, "Pick a list")) << shown;
    EXPECT_TRUE(Has(shown, "List: Parts")) << shown;
    EXPECT_TRUE(Has(shown, "Record abd")) << shown;
    EXPECT_TRUE(Has(shown, "No data opens the record's drawing")) << shown;
    EXPECT_TRUE(Has(shown, "No record has that key")) << shown;
    EXPECT_EQ(DLISTSTATE.chosen, 1);
    // The chosen list is kept: a second run starts with its search ('!'
    // stands for a blank of the key).
    EXPECT_TRUE(Has(Run({"!fk 1 1", "XY Z", "!fk 3 1"}), "Record XY Z"));
}

TEST_F(Fn23Lists, PatternsShowTheRangeTheyMatch) {
    DLISTSTATE.chosen = 1;
    // The whole list first, then AB* (three keys in either case), then a
    // pick of the range's second row selects that record.
    const std::string shown = Run({"!fk 1 1", "ab*", "!row 1", "!fk 3 1"});
    EXPECT_TRUE(Has(shown, "Pick a record")) << shown;
    EXPECT_EQ(DLISTSTATE.rangeFirst, 1);
    EXPECT_EQ(DLISTSTATE.rangeLast, 3);
    EXPECT_TRUE(Has(shown, "Record abd")) << shown;

    // FindByPattern directly: no wildcard finds one record or none; an empty
    // text finds none; a leading wildcard spans the index.
    ASSERT_TRUE(INQ_fn23_OpenList("PARTS"));
    EXPECT_EQ(INQ_fn23_FindByPattern("abe"), -2);
    EXPECT_EQ(DLISTSTATE.indexRecord, 3);
    EXPECT_EQ(INQ_fn23_FindByPattern("AC"), -1);
    EXPECT_EQ(INQ_fn23_FindByPattern("XY"), -2);  // the pattern's characters are compared
    EXPECT_EQ(INQ_fn23_FindByPattern(""), -1);
    EXPECT_EQ(INQ_fn23_FindByPattern("ZZ*"), -1);
    Queue({"!fk 3 1"});
    EXPECT_EQ(INQ_fn23_FindByPattern("?B"), EV_FKEY);
    EXPECT_EQ(DLISTSTATE.rangeFirst, 1);
    EXPECT_EQ(DLISTSTATE.rangeLast, 4);
    INQ_fn23_CloseList();
}

TEST_F(Fn23Lists, RecordFormChangesOnlyItsEditableFields) {
    DrawingListRecord r;
    const Bytes before = Data();
    INQ_fn23_UnpackRecord(before.data(), r);
    struct Case { int field; std::string text; std::int16_t want; std::string after; };
    const Case cases[] = {
        {3, "9876", 0, "9876"},         {5, "Casing", 0, "Casing"},
        {6, "A much longer description", 0, "A much longer description"},
        {9, "REFERENCE-TOO-LONG", 0, "REFERENCE-"},  // cut to its 10 characters
        {4, "ZZZZ", 76, "PUMP"},        {1, "OTHER", 76, "PUMP-1"},
        {0, "x", 76, ""},               {12, "x", 76, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(INQ_fn23_SetField(r, c.field, c.text), c.want);
        EXPECT_EQ(INQ_fn23_FieldText(r, c.field), c.after);
    }
    EXPECT_EQ(r.value, 9876);
    EXPECT_EQ(r.name, "Casing          ");
    EXPECT_EQ(r.directory, "PUMP");

    // In the dialogue: form of record ABC, field 4 refused, field 5 (the
    // name) typed, a menu choice ends the form and writes the record back.
    DLISTSTATE.chosen = 1;
    DLISTSTATE.action = 2;
    const std::string shown = Run({"!fk 1 1", "ABC", "!nd", "!row 3", "!row 4", "Impeller", "!fk 3 1", "!fk 3 1"});
    EXPECT_TRUE(Has(shown, "That field cannot be changed")) << shown;
    EXPECT_TRUE(Has(shown, "New text of the field, now: Housing")) << shown;
    Bytes want = before;
    std::memcpy(want.data() + 37, "Impeller        ", 16);
    EXPECT_EQ(Data(), want);
}

// The record form's rows: number, label and the field's text; the editable
// fields (3, 5, 6 and 9) marked; no row past the eleventh.
TEST_F(Fn23Lists, TheRecordFormRowsShowEachFieldAndMarkTheEditableOnes) {
    INQ_fn23_UnpackRecord(Data().data(), DLISTSTATE.record);
    struct Case { int row; const char* text; std::uint8_t marked; };
    const Case cases[] = {
        {0, " 1 Identifier   PUMP-1", 0},     {1, " 2 Number       001", 0},     {2, " 3 Value        12 4", 1},
        {3, " 4 Directory    PUMP", 0},       {4, " 5 Name         Housing", 1}, {5, " 6 Description  Pump housing", 1},
        {6, " 7 Field        HOUSE", 0},      {7, " 8 Flag         A", 0},       {8, " 9 Reference    REF0", 1},
        {9, "10 Code         ", 0},           {10, "11 Mark         ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const char* text = nullptr;
        ListRowAttributes a;
        a.marked = 7;
        ASSERT_EQ(INQ_fn23_FormRowText(c.row, text, a, 0), 0);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(a.marked, c.marked);
        EXPECT_EQ(a.selectable, 1);
    }
    const char* text = nullptr;
    ListRowAttributes a;
    EXPECT_EQ(INQ_fn23_FormRowText(11, text, a, 0), -1);
    EXPECT_EQ(INQ_fn23_FormRowText(-1, text, a, 0), -1);
}

TEST_F(Fn23Lists, ReadOnlyListKeepsItsRecords) {
    ::chmod((dir_.path() / "PARTS.DAT").c_str(), 0444);
    const Bytes before = Data();
    DLISTSTATE.chosen = 1;
    DLISTSTATE.action = 2;
    const std::string shown = Run({"!fk 1 1", "ABC", "!nd", "!row 4", "Impeller", "!fk 3 1", "!fk 3 1"});
    EXPECT_TRUE(Has(shown, "This list cannot be written")) << shown;
    EXPECT_EQ(Data(), before);
}

TEST_F(Fn23Lists, TheScreenMenuIsSetAsideWhileTheListsShowAndComesBack) {
    UIT_obj_Reset();
    UIT_smenu_Reset();
    ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    ASSERT_EQ(UIT_smenu_Create(0), 0);
    ASSERT_EQ(UIT_smenu_SelectItem(3), 0);
    ASSERT_EQ(UIT_smenu_SetItemSelected(1, kSmenuExtraItem), 0);
    g_selectionAtRow = {-2, -2};
    // Leaving by the back key of menu 3 and by a command selection.
    for (const std::vector<std::string>& events :
         {std::vector<std::string>{"!fk 1 1", "!row 0", "!fk 3 1"}, std::vector<std::string>{"!fk 1 1", "!row 0"}}) {
        DLISTSTATE.chosen = 0;
        Run(events);
        EXPECT_EQ(g_selectionAtRow, std::make_pair(-1, 0)) << "the list of lists over the view windows";
        EXPECT_EQ(Selection(), std::make_pair(3, 1));
    }
    UIT_smenu_Reset();
    UIT_obj_Reset();
}

TEST_F(Fn23Lists, RelatedRecordsShareDrawingFieldsAndNumber) {
    DLISTSTATE.chosen = 1;
    DLISTSTATE.action = 3;
    // ABC and abd name the same drawing (PUMP, HOUSE, PUMP-1, 001); ABE has
    // another identifier, XY Z stands alone.
    Run({"!fk 1 1", "ABC", "!nd", "!fk 3 1", "!fk 3 1"});
    EXPECT_EQ(DLISTSTATE.related, (std::vector<int>{1, 2}));
    const std::string alone = Run({"!fk 1 1", "ABE", "!nd", "!fk 3 1"});
    EXPECT_TRUE(Has(alone, "The record has no related records")) << alone;
    EXPECT_EQ(DLISTSTATE.action, 1);  // back to opening
}

TEST_F(Fn23Lists, MissingFilesAndDrawings) {
    // A list whose key begins with D reads the other index, which is not
    // there: the list of lists is shown instead.
    DLISTSTATE.chosen = 2;
    const std::string noIndex = Run({"!fk 1 1", "!fk 3 1"});
    EXPECT_TRUE(Has(noIndex, "cannot be opened: kvlistd.idx")) << noIndex;
    EXPECT_TRUE(Has(noIndex, "Pick another list")) << noIndex;

    // The record's drawing is not stored anywhere.
    DLISTSTATE.chosen = 1;
    DLISTSTATE.action = 1;
    const std::string missing = Run({"!fk 1 1", "ABC", "!nd", "!fk 3 1"});
    EXPECT_TRUE(Has(missing, "The record's drawing was not found")) << missing;

    // The parts list's index is there, its data file not.
    std::filesystem::rename(dir_.path() / "PARTS.DAT", dir_.path() / "PARTS.OLD");
    const std::string noData = Run({"!fk 1 1", "!fk 3 1"});
    EXPECT_TRUE(Has(noData, "cannot be opened: PARTS.DAT")) << noData;
    EXPECT_TRUE(Has(noData, "Pick another list")) << noData;
    std::filesystem::rename(dir_.path() / "PARTS.OLD", dir_.path() / "PARTS.DAT");

    // No catalogue: back to the top.
    std::filesystem::remove(dir_.path() / "kvlists.cat");
    INQ_fn23_ResetListState();
    const std::string noCatalogue = Run({"!fk 1 1", "!fk 3 1"});
    EXPECT_TRUE(Has(noCatalogue, "cannot be opened: kvlists.cat")) << noCatalogue;
}

}  // namespace

namespace {

TEST_F(Fn23Lists, OpensTheRecordsDrawing) {
    // The drawing of record ABC stored on drive D under PUMP/HOUSE: the
    // confirmation opens it as the current drawing.
    TempDir drive{"fn23drive"};
    ScopedEnv env;
    env.set("KVDRIVE_D", drive.str().c_str());
    std::uint8_t e[kDrawingEntryBytes];
    dwent::clear(e);
    e[kEntryDriveOffset] = 'D';
    dwent::setText(e, kEntryDirectoryOffset, kEntryDirectoryChars, "PUMP");
    dwent::setText(e, kEntryDirFileOffset, kEntryDirFileChars, "HOUSE");
    std::memset(e + kEntryIdentifierOffset, ' ', kEntryIdentifierChars);
    std::memcpy(e + kEntryIdentifierOffset, "PUMP-1", 6);
    dwent::setWord(e, kEntryStateOffset, 1);
    char owner[8];
    std::memset(owner, ' ', sizeof owner);
    ASSERT_EQ(DWF_file_OpenStore(1, 2, owner, e), 0);
    std::uint8_t other[kDrawingEntryBytes];
    std::memcpy(other, e, sizeof other);
    std::memcpy(other + kEntryIdentifierOffset, "SCRATCH", 7);
    DWF_cur_SetEntry(other);

    DLISTSTATE.chosen = 1;
    DLISTSTATE.action = 1;
    const std::string shown = Run({"!fk 1 1", "ABC", "!nd", "!nd", "!fk 3 1"});
    EXPECT_TRUE(Has(shown, "Opened PUMP-1")) << shown;
    EXPECT_TRUE(Has(shown, "The drawing is open")) << shown;
    std::uint8_t now[kDrawingEntryBytes];
    DWF_cur_GetEntry(now);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(now + kEntryIdentifierOffset), 6), "PUMP-1");
    // A record of another identifier in that directory is not found.
    const std::string missing = Run({"!fk 1 1", "ABE", "!nd", "!fk 3 1"});
    EXPECT_TRUE(Has(missing, "The record's drawing was not found")) << missing;
}

}  // namespace

namespace {

TEST(Fn23ShippedList, DemoListReadsWhole) {
    INQ_fn23_ResetLists();
    DRAWINGLISTS.root = std::string(KV_SOURCE_DIR) + "/data/lists";
    std::vector<CatalogueEntry> cat;
    ASSERT_TRUE(INQ_fn23_OpenListCatalogue(cat));
    ASSERT_EQ(cat.size(), 1u);
    EXPECT_EQ(cat[0].key.substr(0, 5), "PARTS");
    ASSERT_TRUE(INQ_fn23_OpenList(cat[0].key));
    EXPECT_EQ(DRAWINGLISTS.indexCount, 5);
    EXPECT_EQ(DRAWINGLISTS.dataCount, 5);
    // Every key finds its own record, in order.
    for (int k = 1; k <= DRAWINGLISTS.indexCount; ++k) {
        IndexEntry e;
        ASSERT_TRUE(INQ_fn23_IndexRecord(DRAWINGLISTS.indexImage, k, e));
        EXPECT_EQ(INQ_fn23_FindExact(e.key.substr(0, static_cast<std::size_t>(e.keyLength))), k) << e.key;
        DrawingListRecord r;
        EXPECT_EQ(INQ_fn23_AccessDataRecord(0, e.record, r), 0);
        EXPECT_EQ(r.directory, "PUMP");
    }
    INQ_fn23_ResetLists();
}

}  // namespace
