// Detail references of command 12 on queued events: a sheet loaded in the
// work model placed as a reference (with its label when the detail has an
// anchor), taken back by no data; typed sheet numbers and drive letters;
// and the label refresh on labels that no longer match their anchors.
#include "tests/commands/edit/detref_fixture.h"

#include <numbers>

#include "commands/edit/cmd.h"
#include "commands/edit/comp.h"
#include "commands/edit/detail.h"
#include "commands/edit/detail_ref.h"
#include "display/textx.h"
#include "files/cur.h"
#include "session/input.h"
#include "store/drawing.h"
#include "store/elem.h"
#include "store/attr.h"
#include "store/file.h"
#include "store/memb.h"
#include "store/note.h"
#include "store/pack.h"
#include "store/text.h"
#include "store/xfer.h"
#include "tests/store/model_check.h"

using namespace curvetest;

namespace {

using detreftest::DetRefTest;
using detreftest::kDetail;
constexpr Status kObsolete = -9999;

TEST_F(DetRefTest, ALoadedSheetIsPlacedAsAReferenceAndNoDataTakesItBack) {
    const std::int16_t before = Uses();
    EXPECT_EQ(Run({Pick(5, 6), "!cmd"}), EV_COMMAND);
    auto refs = Placed(etype::composite, 0);
    ASSERT_EQ(refs.size(), 1u);
    // {x, y, cos, sin, scale}, the mirror flag in word 10, the row in word 11.
    EXPECT_FLOAT_EQ(refs[0].reals[0], 5);
    EXPECT_FLOAT_EQ(refs[0].reals[1], 6);
    EXPECT_FLOAT_EQ(refs[0].reals[2], 1);
    EXPECT_FLOAT_EQ(refs[0].reals[3], 0);
    EXPECT_FLOAT_EQ(refs[0].reals[4], 1);
    EXPECT_EQ(refs[0].words[5] & 0xFFFFu, 0u);
    EXPECT_EQ(refs[0].words[5] >> 16, static_cast<std::uint32_t>(row_));
    EXPECT_EQ(Uses(), before + 1);
    EXPECT_TRUE(Placed(3018, 5).empty()) << "no anchor, no label";

    // The next one is taken back by no data; the first stays.
    EXPECT_EQ(Run({Pick(9, 9), "!nd", "!cmd"}), EV_COMMAND);
    refs = Placed(etype::composite, 0);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_FLOAT_EQ(refs[0].reals[0], 5);
    EXPECT_EQ(Uses(), before + 1);
}

TEST_F(DetRefTest, AnAnchorGivesTheReferenceALabelThatNoDataTakesBackWhole) {
    AddAnchor({1, 3});
    EXPECT_EQ(Run({Pick(10, 0), "!cmd"}), EV_COMMAND);
    const auto labels = Placed(3018, 5);
    ASSERT_EQ(labels.size(), 1u);
    const std::vector<int> m = membersOf(labels[0].number);
    ASSERT_EQ(m.size(), 3u) << "the reference and a note per field";
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType({g_row, static_cast<std::uint16_t>(m[0])}, type, subtype, flag, len);
    EXPECT_EQ(type, etype::composite);
    const std::size_t notes = Placed(etype::note, -1).size();
    EXPECT_EQ(notes, 2u);

    EXPECT_EQ(Run({Pick(20, 0), "!nd", "!cmd"}), EV_COMMAND);
    EXPECT_EQ(Placed(3018, 5).size(), 1u);
    EXPECT_EQ(Placed(etype::composite, 0).size(), 1u);
    EXPECT_EQ(Placed(etype::note, -1).size(), notes) << "the label's notes went with it";
}

// A picked reference makes its detail and sheet current again; its
// identifier is the detail file's name.
TEST_F(DetRefTest, APickedReferenceIsTheNextSource) {
    Run({Pick(5, 6), "!cmd"});
    const auto refs = Placed(etype::composite, 0);
    ASSERT_EQ(refs.size(), 1u);
    DETAILSEL.detailNumber = 3;
    DETAILSEL.sheetNumber = 9;
    std::memset(DETAILSEL.detailId, ' ', sizeof DETAILSEL.detailId);
    Run({Loc({g_row, refs[0].number}, 5, 6), "!cmd"});
    EXPECT_EQ(DETAILSEL.detailNumber, kDetail);
    EXPECT_EQ(DETAILSEL.sheetNumber, 1);
    char name[kDetailNameChars];
    std::memset(name, ' ', sizeof name);
    std::int16_t detail = kDetail, sheet = 1, first = 9;
    Status err = 9;
    MS_file_OpenDetailFile(2, detail, sheet, name, first, err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(DETAILSEL.sheetBase, 0);
    EXPECT_EQ(std::string(DETAILSEL.detailId, 20), std::string(name, 20));
}

TEST_F(DetRefTest, TypedSheetNumbers) {
    struct Case { double value; bool taken; std::int16_t sheet; };
    const Case cases[] = {{200.0, true, 200}, {200.5, false, 1}, {0.9, false, 1}, {1.0, true, 1}, {17.8, true, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::int16_t sheet = 1;
        EXPECT_EQ(EDT_detail_SheetOfReal(c.value, sheet), c.taken);
        EXPECT_EQ(sheet, c.sheet);
    }
    // Through the option: a refused sheet keeps the current one.
    Run({"200.5", "!cmd"});
    EXPECT_EQ(DETAILSEL.sheetNumber, 1);
    Run({"200", "!cmd"});
    EXPECT_EQ(DETAILSEL.sheetNumber, 200);
}

TEST_F(DetRefTest, OnlyALetterTheDriveTableMapsIsTaken) {
    DETAILSEL.drive = 'C';
    struct Case { const char* text; std::int16_t result; char drive; };
    const Case cases[] = {{"z", 0, 'Z'}, {"/tmp", 88, 'Z'}, {".", 88, 'Z'}, {"q", 88, 'Z'}, {"", 88, 'Z'},
                          {"c:", 0, 'C'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EDT_detail_TakeDriveLetter(c.text, static_cast<int>(std::strlen(c.text))), c.result);
        EXPECT_EQ(DETAILSEL.drive, c.drive);
    }
}

// The current drawing's entry with its drive letter.
void SetEntryDrive(char letter) {
    std::uint8_t entry[kDrawingEntryBytes] = {};
    DWF_cur_GetEntry(entry);
    entry[kEntryDriveOffset] = static_cast<std::uint8_t>(letter);
    DWF_cur_SetEntry(entry);
}
char EntryDrive() {
    std::uint8_t entry[kDrawingEntryBytes] = {};
    DWF_cur_GetEntry(entry);
    return static_cast<char>(entry[kEntryDriveOffset]);
}

TEST_F(DetRefTest, TheDetailDriveIsCheckedInTheDrawingsEntryAndTheEntryGivenBack) {
    // The quiet check tests the current drawing's drive; the detail drive
    // check puts its letter there for the while.
    std::uint8_t drawing[kDrawingEntryBytes] = {};
    DWF_cur_GetEntry(drawing);
    struct Case { char entryDrive; const char* drive; Status quiet, detail; };
    const Case cases[] = {{'Q', "Z", 3000, 0}, {'Q', "z", 3000, 0}, {'Z', "Q", 0, 3000},
                          {'Z', "/", 0, 3000}, {'Z', ".", 0, 3000}, {'Z', "", 0, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drive);
        SetEntryDrive(c.entryDrive);
        Status st = 9;
        EDT_comp_CheckDriveQuiet(st);
        EXPECT_EQ(st, c.quiet);
        const char drive[2] = {c.drive[0], '\0'};
        EDT_comp_CheckDetailDrive(drive, st);
        EXPECT_EQ(st, c.detail);
        EXPECT_EQ(EntryDrive(), c.entryDrive) << "the entry is given back";
        EDT_comp_CheckDriveQuiet(st);
        EXPECT_EQ(st, c.quiet);
    }
    DWF_cur_SetEntry(drawing);
}

// What the option's dialogue sees at each input: the detail-work flag and
// the display row. The input also changes the default line type of new
// elements, as a step inside the option could.
struct Seen {
    std::int16_t work, displayRow;
    bool operator==(const Seen&) const = default;
};
std::vector<Seen> g_seen;
std::int32_t WatchOption(RawEvent*, std::int16_t*) {
    g_seen.push_back({DETAILWORK, COMPSTATE.displayRow});
    STOREDEFAULTS.defaultStyle = 6;
    return -1;
}

TEST_F(DetRefTest, TheOptionWorksOnDetailsAndGivesTheDefaultLineTypeBack) {
    const StoreDefaults defaults = STOREDEFAULTS;
    STOREDEFAULTS.defaultStyle = 4;
    g_seen.clear();
    SES_input_AddHandler(3, 0, WatchOption);
    // Display rows 1 (highlight the group) and any other row beside the
    // browse, file and drive rows: the row is kept; the option's end redraws.
    EXPECT_EQ(Run({"!fk 4 1", "!fk 4 7", "!fk 4 2", "!cmd"}), EV_COMMAND);
    SES_input_RemoveHandler(WatchOption);
    EXPECT_EQ(g_seen, (std::vector<Seen>{{1, 2}, {1, 1}, {1, 7}, {1, 2}}));
    EXPECT_EQ(DETAILWORK, 0);
    EXPECT_EQ(STOREDEFAULTS.defaultStyle, 4);
    STOREDEFAULTS = defaults;
}

TEST_F(DetRefTest, TheRefreshLabelsReferencesAndDeletesWhatNoLongerMatches) {
    // A reference placed before the detail had an anchor has no label.
    Run({Pick(5, 6), "!cmd"});
    ASSERT_EQ(Placed(etype::composite, 0).size(), 1u);
    const ElementHandle anchor = AddAnchor({1, 3});
    Status st = 0;
    EDT_comp_RebuildMembers(st);
    EXPECT_EQ(st, 0);
    auto labels = Placed(3018, 5);
    ASSERT_EQ(labels.size(), 1u) << "the reference got its label";
    EXPECT_EQ(membersOf(labels[0].number).size(), 3u);

    // The anchor loses a field: one note too many.
    Status err = 0;
    const std::vector<int> fields = membersOf(anchor.number);
    MS_memb_RemoveMember(anchor, {g_row, static_cast<std::uint16_t>(fields[1])}, err);
    st = 0;
    EDT_comp_RebuildMembers(st);
    EXPECT_EQ(st, kObsolete) << "normal mode only reports";
    EXPECT_EQ(membersOf(labels[0].number).size(), 3u);
    st = kObsolete;
    EDT_comp_RebuildMembers(st);
    labels = Placed(3018, 5);
    ASSERT_EQ(labels.size(), 1u) << "the label stays";
    EXPECT_EQ(membersOf(labels[0].number).size(), 2u) << "the surplus note went";

    // The detail loses its anchor: the label and its notes go, the reference stays.
    const std::size_t notesBefore = Placed(etype::note, -1).size();
    MS_elem_DeleteElement(anchor, err);
    MS_cont_CommitOrRollback(1);
    st = 0;
    EDT_comp_RebuildMembers(st);
    EXPECT_EQ(st, kObsolete);
    EXPECT_EQ(Placed(3018, 5).size(), 1u);
    st = kObsolete;
    EDT_comp_RebuildMembers(st);
    EXPECT_TRUE(Placed(3018, 5).empty());
    EXPECT_EQ(Placed(etype::composite, 0).size(), 1u);
    EXPECT_EQ(Placed(etype::note, -1).size(), notesBefore - 1);
}

// An anchor that gained a field: the label gets a note for it, holding the
// placeholder, placed on the reference as the field lies in the detail.
// A label the refresh makes for a reference takes the reference's colour.
TEST_F(DetRefTest, TheRefreshedLabelTakesTheReferencesColour) {
    Run({Pick(5, 6), "!cmd"});
    const auto refs = Placed(etype::composite, 0);
    ASSERT_EQ(refs.size(), 1u);
    std::int16_t colour = 7;
    MS_elem_AttrWords(2, {g_row, refs[0].number}, 1, 5, &colour);
    MS_cont_CommitOrRollback(1);
    AddAnchor({1, 3});
    Status st = 0;
    EDT_comp_RebuildMembers(st);
    EXPECT_EQ(st, 0);
    const auto labels = Placed(3018, 5);
    ASSERT_EQ(labels.size(), 1u);
    std::int16_t got = 0;
    MS_elem_AttrWords(1, {g_row, labels[0].number}, 1, 5, &got);
    EXPECT_EQ(got, 7);
}

// A sheet that cannot be read while no detail directory is found: the
// message waits for a key or a command; what comes before is not taken.
TEST_F(DetRefTest, ASheetThatCannotBeReadWaitsForAKeyOrCommand) {
    // An unmapped drive letter leaves no directory; sheet 5 is not loaded.
    EXPECT_EQ(Run({"!fk 4 5", "q", "!fk 4 5", "5", Pick(5, 6), "1", Pick(7, 7), "!cmd"}), EV_COMMAND);
    EXPECT_TRUE(Shown("No detail files on that drive"));
    EXPECT_TRUE(Placed(etype::composite, 0).empty()) << "the sheet typed and the pick during the wait are not taken";
    EXPECT_EQ(DETAILSEL.sheetNumber, 5);
    // A key ends the wait and is taken as a menu key (row 1 of the mode
    // menu); the option goes on and places the loaded sheet 1.
    EXPECT_EQ(Run({"!fk 4 5", "q", "!fk 4 5", Pick(5, 6), "!fk 2 1", "1", Pick(7, 7), "!cmd"}), EV_COMMAND);
    EXPECT_EQ(Placed(etype::composite, 0).size(), 1u);
}

// The option's start (a detail drive that cannot be searched), the browse
// row and the refresh (the drive short of room: the fixture's drawing has no
// drive to measure) show their message and wait for a key or a command: a
// typed sheet during the wait is not read, a command ends the option, a key
// is taken as a menu key (row 2 of the mode menu: the change mode).
TEST_F(DetRefTest, TheFailureWaitsEndOnAKeyOrACommand) {
    const std::string placePrompt = "Indicate or type x, y to place the sheet";
    const std::string noDirectory = "No detail files on that drive", lowSpace = "Too little room on the drive";
    struct Case {
        const char* what;
        char drive;
        const char* directory;  // of the detail files ("" the drawing's)
        std::vector<std::string> events;
        std::int16_t event, mode;
        const std::string* message;
        int prompts;  // times the placing prompt was shown
    };
    const Case cases[] = {
        {"start, a command", 'Q', "", {"5", "!cmd"}, EV_COMMAND, 1, &noDirectory, 0},
        {"start, a key of the option's end", 'Q', "", {"5", "!fk 12 1"}, 0, 1, &noDirectory, 0},
        {"start, a menu key", 'Q', "", {"5", "!fk 2 2", "!cmd"}, EV_COMMAND, 2, &noDirectory, 0},
        {"start, a named directory that is not there", 'Z', "none", {"5", "!cmd"}, EV_COMMAND, 1, &noDirectory, 0},
        {"browse row, a command", 'Z', "", {"!fk 4 3", "5", "!cmd"}, EV_COMMAND, 1, &lowSpace, 1},
        {"browse row, a menu key", 'Z', "", {"!fk 4 3", "5", "!fk 2 2", "!cmd"}, EV_COMMAND, 2, &lowSpace, 1},
        {"refresh, a command", 'Z', "", {"!fk 2 4", "5", "!cmd"}, EV_COMMAND, 1, &lowSpace, 1},
        {"refresh, a menu key", 'Z', "", {"!fk 2 4", "5", "!fk 2 2", "!cmd"}, EV_COMMAND, 2, &lowSpace, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EDT_detail_ResetSelection();
        DETAILSEL.detailNumber = kDetail;
        DETAILSEL.drive = c.drive;
        std::memcpy(DETAILSEL.directory, c.directory, std::strlen(c.directory));
        // The browse and refresh cases start past the directory search.
        if (c.drive == 'Z' && c.directory[0] == 0) Located();
        COMPSTATE.mode = 1;
        const int messages = CountShown(*c.message), prompts = CountShown(placePrompt);
        EXPECT_EQ(Run(c.events), c.event);
        EXPECT_EQ(DETAILSEL.sheetNumber, 1) << "the sheet typed during the wait is not read";
        EXPECT_EQ(COMPSTATE.mode, c.mode);
        EXPECT_GE(CountShown(*c.message) - messages, 1);
        EXPECT_EQ(CountShown(placePrompt) - prompts, c.prompts);
    }
}

TEST_F(DetRefTest, AFieldTheLabelLacksGetsAPlaceholderNote) {
    const ElementHandle anchor = AddAnchor({1});
    COMPSTATE.scale = 2;
    Run({Pick(10, 20), "!cmd"});
    auto labels = Placed(3018, 5);
    ASSERT_EQ(labels.size(), 1u);
    ASSERT_EQ(membersOf(labels[0].number).size(), 2u);
    const ElementHandle wider = AddAnchor({3});
    const std::vector<int> extra = membersOf(wider.number);
    ASSERT_EQ(extra.size(), 1u);
    Status err = 9;
    ElementHandle more[2] = {{g_row, static_cast<std::uint16_t>(extra[0])}, {}};
    MS_memb_SetMembers(anchor, 1, 32767, more, err);
    ASSERT_EQ(err, 0);
    Status st = 0;
    EDT_comp_RebuildMembers(st);
    EXPECT_EQ(st, 0);
    const std::vector<int> m = membersOf(labels[0].number);
    ASSERT_EQ(m.size(), 3u);
    float pos[2];
    std::uint32_t style[kNoteStyleValues];
    std::int16_t n = 0;
    std::uint8_t text[2 * kNoteMaxChars + 2] = {};
    MS_note_FormatText(pos, style, n, text, {g_row, static_cast<std::uint16_t>(m[2])}, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(n, 8) << "the eight-character placeholder";
    EXPECT_FLOAT_EQ(pos[0], 16) << "10 + 2 x 3";
    EXPECT_FLOAT_EQ(pos[1], 20);
    st = 0;
    EDT_comp_RebuildMembers(st);
    EXPECT_EQ(membersOf(labels[0].number).size(), 3u) << "nothing more to add";
}

// The text of note number n.
std::string TextOf(int n) {
    float pos[2];
    std::uint32_t style[kNoteStyleValues];
    std::int16_t len = 0;
    std::uint8_t text[2 * kNoteMaxChars + 2] = {};
    Status st = 0;
    MS_note_FormatText(pos, style, len, text, {g_row, static_cast<std::uint16_t>(n)}, st);
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(std::max<int>(len, 0)));
}

// Labels of the old form held every text in one note, each text starting at
// a multiple of 4 characters; own texts are cut to their field's length,
// and a note marked as placeholder or without text gets the placeholder.
TEST_F(DetRefTest, NotesAreRebuiltOnTheirFields) {
    AddAnchor({1, 3}, {"AAAAAA", "BBBBBBBBBB"});
    Run({Pick(0, 0), "!cmd"});
    const auto labels = Placed(3018, 5);
    ASSERT_EQ(labels.size(), 1u);
    const ElementHandle label{g_row, labels[0].number};
    std::vector<int> m = membersOf(label.number);
    ASSERT_EQ(m.size(), 3u);
    const ElementHandle first{g_row, static_cast<std::uint16_t>(m[1])}, second{g_row, static_cast<std::uint16_t>(m[2])};
    auto setText = [](const ElementHandle& note, const std::string& text, std::int16_t subtype) {
        float pos[2];
        std::uint32_t style[kNoteStyleValues];
        std::int16_t len = 0;
        std::uint8_t own[2 * kNoteMaxChars + 2] = {};
        Status st = 0;
        MS_note_FormatText(pos, style, len, own, note, st);
        const float points[6] = {pos[0], pos[1], 0, 0, 0, 0};
        std::int16_t typesub[2] = {etype::note, subtype};
        std::int16_t n = static_cast<std::int16_t>(text.size());
        MS_note_UpdateLabel(0, note, typesub, points, style, n, reinterpret_cast<const std::uint8_t*>(text.data()), st);
        ASSERT_EQ(st, 0);
        std::int16_t rec[kAttributeWords] = {}, rl = 0;
        MS_attr_GetAttributes(note, rec, rl);
        rec[1] = subtype;
        MS_attr_PackDirectoryEntry(note, rec);
    };

    // Own texts: cut to the field; a marked note gets the placeholder.
    setText(first, "ABCDEFGHIJ", 0);
    setText(second, "OWN", 4);
    Status st = 0;
    EDT_comp_RebuildMembers(st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(TextOf(m[1]), "ABCDEF");
    EXPECT_EQ(TextOf(m[2]), "--------");

    // The old form: one note with both texts, the second at character 8.
    Status err = 0;
    MS_memb_RemoveMember(label, second, err);
    MS_elem_DeleteElement(second, err);
    setText(first, "ABCDEF  GHIJKLMNOP", 0);
    st = 0;
    EDT_comp_RebuildMembers(st);
    EXPECT_EQ(st, 0);
    m = membersOf(label.number);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(TextOf(m[1]), "ABCDEF");
    EXPECT_EQ(TextOf(m[2]), "GHIJKLMNOP");
}

}  // namespace

// A placed reference read for editing, given a new scale, rotation and
// mirror flag, and written back: the row and the row's count stay.
TEST_F(DetRefTest, APickedReferenceIsReadAndItsPlacementWrittenBack) {
    Run({Pick(5, 6), "!cmd"});
    auto refs = Placed(etype::composite, 0);
    ASSERT_EQ(refs.size(), 1u);
    const ElementHandle ref{g_row, refs[0].number};
    const std::int16_t uses = Uses();
    DETAILSEL.detailNumber = 3;
    DETAILSEL.sheetNumber = 9;

    std::int16_t kind = 0;
    EDT_detail_ReadPicked(ref, kind);
    ASSERT_EQ(kind, 1);
    CompState& c = COMPSTATE;
    EXPECT_EQ(c.picked.number, ref.number);
    EXPECT_EQ(c.containerRow, row_);
    EXPECT_FLOAT_EQ(c.placement[0], 5);
    EXPECT_FLOAT_EQ(c.placement[1], 6);
    EXPECT_FLOAT_EQ(c.scale, 1);
    EXPECT_NEAR(c.angle, 0, 1e-6);
    EXPECT_EQ(DETAILSEL.detailNumber, kDetail) << "the reference's detail is current";
    EXPECT_EQ(DETAILSEL.sheetNumber, 1);

    c.placement[2] = 0;
    c.placement[3] = 1;
    c.placement[4] = 2.5f;
    c.mirror = 1;
    EDT_detail_ApplyPlacement(1);
    refs = Placed(etype::composite, 0);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_FLOAT_EQ(refs[0].reals[0], 5);
    EXPECT_FLOAT_EQ(refs[0].reals[1], 6);
    EXPECT_FLOAT_EQ(refs[0].reals[2], 0);
    EXPECT_FLOAT_EQ(refs[0].reals[3], 1);
    EXPECT_FLOAT_EQ(refs[0].reals[4], 2.5f);
    EXPECT_EQ(refs[0].words[5] & 0xFFFFu, 1u);
    EXPECT_EQ(refs[0].words[5] >> 16, static_cast<std::uint32_t>(row_));
    EXPECT_EQ(Uses(), uses) << "the count is taken off and put back";

    // Read again: a quarter turn against the drawing's direction.
    EDT_detail_ReadPicked(ref, kind);
    EXPECT_NEAR(c.angle, std::numbers::pi / 2, 1e-6);
    EXPECT_FLOAT_EQ(c.scale, 2.5f);
    EXPECT_EQ(c.mirror, 1);
}

// Elements that are no placed detail, and labels, are read through their kind.
TEST_F(DetRefTest, ReadPickedKinds) {
    const ElementHandle line = Store(etype::line, 0, {0, 0, 0, 1, 0, 4});
    std::int16_t kind = 0;
    COMPSTATE.picked = ElementHandle{};
    EDT_detail_ReadPicked(line, kind);
    EXPECT_EQ(kind, 9);
    EXPECT_EQ(COMPSTATE.picked.number, 0) << "nothing taken for editing";

    AddAnchor({1, 3});
    Run({Pick(10, 0), "!cmd"});
    const auto labels = Placed(3018, 5);
    ASSERT_EQ(labels.size(), 1u);
    const auto refs = Placed(etype::composite, 0);
    ASSERT_EQ(refs.size(), 1u);
    EDT_detail_ReadPicked({g_row, labels[0].number}, kind);
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(COMPSTATE.labelRef.number, refs[0].number);
    EXPECT_EQ(COMPSTATE.containerRow, row_);
    EXPECT_FLOAT_EQ(COMPSTATE.placement[0], 10);
}

// A label's new placement goes into its reference; its notes follow in
// modes 1, 2 and 5, not in mode 6 (the reference only).
TEST_F(DetRefTest, ALabelsPlacementMovesItsReferenceAndNotes) {
    AddAnchor({1, 3});
    Run({Pick(10, 0), "!cmd"});
    const auto labels = Placed(3018, 5);
    ASSERT_EQ(labels.size(), 1u);
    const ElementHandle label{g_row, labels[0].number};
    const std::vector<int> m = membersOf(label.number);
    ASSERT_EQ(m.size(), 3u);
    auto posOf = [](int n) {
        float pos[2] = {0, 0};
        std::uint32_t style[kNoteStyleValues];
        std::int16_t len = 0;
        std::uint8_t text[2 * kNoteMaxChars + 2] = {};
        Status st = 0;
        MS_note_FormatText(pos, style, len, text, {g_row, static_cast<std::uint16_t>(n)}, st);
        return std::pair<float, float>{pos[0], pos[1]};
    };
    const auto before = posOf(m[1]);
    const std::int16_t uses = Uses();
    std::int16_t kind = 0;
    EDT_detail_ReadPicked(label, kind);
    ASSERT_EQ(kind, 4);
    CompState& c = COMPSTATE;

    c.placement[0] += 10;
    c.placement[1] += 5;
    EDT_detail_ApplyPlacement(1);
    EXPECT_FLOAT_EQ(Read({g_row, static_cast<std::uint16_t>(m[0])}).reals[0], 20);
    EXPECT_FLOAT_EQ(Read({g_row, static_cast<std::uint16_t>(m[0])}).reals[1], 5);
    auto after = posOf(m[1]);
    EXPECT_NEAR(after.first, before.first + 10, 1e-4);
    EXPECT_NEAR(after.second, before.second + 5, 1e-4);
    EXPECT_EQ(Uses(), uses);

    c.placement[0] += 100;
    EDT_detail_ApplyLabelPlacement(6);
    EXPECT_FLOAT_EQ(Read({g_row, static_cast<std::uint16_t>(m[0])}).reals[0], 120);
    after = posOf(m[1]);
    EXPECT_NEAR(after.first, before.first + 10, 1e-4) << "the notes stay in mode 6";
    EXPECT_EQ(Uses(), uses);
}

namespace {

// A note's text angle (tenths of a degree) and the centre of its laid-out
// text in the drawing (the box is in the text's own frame).
int NoteAngle(const ElementHandle& h) {
    std::uint32_t d = 0;
    MS_elem_ReadData(h, 1, 1, &d);
    std::int16_t v = 0, z = 0, f7 = 0, f8 = 0, f9 = 0, f10 = 0, f11 = 0;
    MS_pack_LineStyleWord(1, d, v, z, f7, f8, f9, f10, f11);
    return ((v % 3600) + 3600) % 3600;
}
std::pair<double, double> NoteCentre(const ElementHandle& h) {
    TextExtentPoints box;
    std::int16_t error = 0;
    DSP_text_ElementExtents(h, box, nullptr, error);
    EXPECT_EQ(error, 0);
    std::uint32_t d[2];
    MS_elem_ReadData(h, 2, 2, d);
    const double a = NoteAngle(h) * std::numbers::pi / 1800.0;
    const double cx = (box.v[2] + box.v[4]) / 2, cy = (box.v[3] + box.v[5]) / 2;
    return {std::bit_cast<float>(d[0]) + cx * std::cos(a) - cy * std::sin(a),
            std::bit_cast<float>(d[1]) + cx * std::sin(a) + cy * std::cos(a)};
}

}  // namespace

// The refresh places each label note where the reference's placement puts
// its field (turned, mirrored), its text reading upright: a turned note is
// turned half round about its own centre. Horizontal and vertical fields,
// references at four directions, mirrored and not.
TEST_F(DetRefTest, RefreshedNotesSitOnTheirFieldsAndReadUpright) {
    AddAnchor({2, 0}, {"ABCD", "EF"}, {0, 900});
    // The label at the identity gives each note's centre in the detail.
    Run({Pick(0, 0), "!cmd"});
    const ElementHandle plain = COMPSTATE.picked;
    struct Case { int degrees; std::int16_t mirror; };
    const Case cases[] = {{0, 0}, {90, 0}, {180, 0}, {270, 0}, {0, 1}, {90, 1}, {180, 1}, {270, 1}, {135, 0}};
    std::vector<ElementHandle> labels;
    float x = 0;
    for (const Case& c : cases) {
        x += 100;
        const double a = c.degrees * std::numbers::pi / 180.0;
        COMPSTATE.placement[2] = static_cast<float>(std::cos(a));
        COMPSTATE.placement[3] = static_cast<float>(std::sin(a));
        COMPSTATE.mirror = c.mirror;
        Run({Pick(x, 50), "!cmd"});
        labels.push_back(COMPSTATE.picked);
    }
    Status st = 0;
    EDT_comp_RebuildMembers(st);
    EXPECT_EQ(st, 0);
    const std::vector<int> p = membersOf(plain.number);
    ASSERT_EQ(p.size(), 3u);
    x = 0;
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.degrees);
        SCOPED_TRACE(c.mirror);
        x += 100;
        const double a = c.degrees * std::numbers::pi / 180.0;
        const std::vector<int> m = membersOf(labels[k].number);
        ASSERT_EQ(m.size(), 3u);
        for (int i = 1; i <= 2; ++i) {
            const auto local = NoteCentre({g_row, static_cast<std::uint16_t>(p[static_cast<std::size_t>(i)])});
            const double ly = c.mirror ? -local.second : local.second;
            const double ex = x + local.first * std::cos(a) - ly * std::sin(a);
            const double ey = 50 + local.first * std::sin(a) + ly * std::cos(a);
            const ElementHandle note{g_row, static_cast<std::uint16_t>(m[static_cast<std::size_t>(i)])};
            const auto at = NoteCentre(note);
            EXPECT_NEAR(at.first, ex, 1e-3) << "note " << i;
            EXPECT_NEAR(at.second, ey, 1e-3) << "note " << i;
            // Upright: never reading right to left (vertical texts may read either way).
            const double t = NoteAngle(note) * std::numbers::pi / 1800.0;
            EXPECT_GE(std::cos(t), -1e-6) << "note " << i << " at " << NoteAngle(note);
        }
    }
}

// Label notes of two-byte characters: a text whose characters all fit a
// byte becomes a single-byte text; one that does not stays two-byte; both
// are cut to their field by characters.
TEST_F(DetRefTest, TwoByteNotesAreCutByCharactersAndNarrowedWhenTheyFit) {
    AddAnchor({1, 3}, {"AAA", "BB"});
    Run({Pick(0, 0), "!cmd"});
    const std::vector<int> m = membersOf(COMPSTATE.picked.number);
    ASSERT_EQ(m.size(), 3u);
    auto setWide = [](int n, const std::vector<std::uint16_t>& codes) {
        std::vector<std::uint8_t> bytes;
        for (std::uint16_t c : codes) {
            bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        ElementHandle note{g_row, static_cast<std::uint16_t>(n)};
        float pos[2];
        std::uint32_t style[kNoteStyleValues];
        std::int16_t len = 0;
        std::uint8_t old[2 * kNoteMaxChars + 2] = {};
        Status st = 0;
        MS_note_FormatText(pos, style, len, old, note, st);
        // Rewritten with two-byte characters: the note takes the wide subtype.
        TEXTSTATE.doubleByte = 1;
        MS_note_StoreNote(4, pos, style, static_cast<int>(codes.size()), bytes.data(), note, st);
        TEXTSTATE.doubleByte = 0;
        ASSERT_EQ(st, 0);
    };
    setWide(m[1], {'W', 'X', 'Y', 'Z'});
    setWide(m[2], {0x4E2D, 'Q', 0x6587});
    Status st = 0;
    EDT_comp_RebuildMembers(st);
    EXPECT_EQ(st, 0);
    const auto subtypeOf = [](int n) {
        std::int16_t t = 0, s = 0, f = 0, l = 0;
        MS_elem_GetType({g_row, static_cast<std::uint16_t>(n)}, t, s, f, l);
        return s;
    };
    EXPECT_EQ(TextOf(m[1]), "WXY");
    EXPECT_EQ(subtypeOf(m[1]), 0);
    float pos[2];
    std::uint32_t style[kNoteStyleValues];
    std::int16_t len = 0;
    std::uint8_t text[2 * kNoteMaxChars + 2] = {};
    MS_note_FormatText(pos, style, len, text, {g_row, static_cast<std::uint16_t>(m[2])}, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(subtypeOf(m[2]), kNoteWideSubtypeA);
    ASSERT_EQ(len, 2) << "cut to the field's two characters";
    EXPECT_EQ(text[0] | text[1] << 8, 0x4E2D);
    EXPECT_EQ(text[2] | text[3] << 8, 'Q');
}
// The attribute row chosen goes into the stored reference's attribute word
// 3, also when the reference comes with a label.
TEST_F(DetRefTest, TheChosenAttributeIsTheReferences) {
    struct Case { const char* key; std::int16_t attribute; bool anchored; };
    const Case cases[] = {{"!fk 3 3", 2, false}, {"!fk 3 1", 0, false}, {"!fk 3 4", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        if (c.anchored) AddAnchor({1});
        const std::size_t before = Placed(etype::composite, 0).size();
        Run({c.key, Pick(5, 6), "!cmd"});
        auto refs = Placed(etype::composite, 0);
        ASSERT_EQ(refs.size(), before + 1);
        std::int16_t attr[8] = {};
        MS_elem_AttrWords(1, {g_row, refs.back().number}, 8, 0, attr);
        EXPECT_EQ(attr[3], c.attribute);
        EXPECT_EQ(Placed(3018, 5).size(), c.anchored ? 1u : 0u);
    }
}

