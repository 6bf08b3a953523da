// Command 17, note and label texts: the option loop moves between options on
// the option menu's keys and ends on a command selection or ended input
// without spinning, leaving rolls back what is pending, and a cleared text is
// one blank. Option 1 places notes at positions, edits picked ones, takes a
// note just placed back on no data, commits a pending text on its own key,
// sets the text height and style, and marks the display list's active entry.
#include "tests/commands/edit/appear_fixture.h"

#include "commands/edit/note.h"
#include "defaults/record.h"
#include "display/dlist.h"
#include "session/start.h"
#include "store/model.h"
#include "store/note.h"
#include "store/tol.h"

namespace {

using namespace appeartest;

class NoteTest : public AppearTest {
protected:
    void SetUp() override {
        AppearTest::SetUp();
        EDT_note_Reset();
    }
    void TearDown() override {
        EDT_note_Reset();
        MS_note_ResetWorkspace();
        DISPLIST = DisplayListBlock{};
        AppearTest::TearDown();
    }

    struct NoteSeen {
        ElementHandle h;
        std::string text;
        float x = 0, y = 0;
        float height = 0;  // style value 0, the character height
    };
    // Every live note of the work model, in number order.
    static std::vector<NoteSeen> Notes() {
        std::vector<NoteSeen> out;
        for (const Stored& s : Elements({1000})) {
            NoteSeen n;
            n.h = ElementHandle{g_row, s.number};
            float pos[2] = {0, 0};
            std::uint32_t style[kNoteStyleValues] = {};
            std::uint8_t text[2 * kNoteMaxChars] = {};
            std::int16_t len = 0;
            Status err = 0;
            MS_note_FormatText(pos, style, len, text, n.h, err);
            n.text.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(std::max<int>(len, 0)));
            n.x = pos[0];
            n.y = pos[1];
            n.height = std::bit_cast<float>(style[0]);
            out.push_back(n);
        }
        return out;
    }
    // A committed note with the text at (x, y) in the style of the given height.
    static ElementHandle StoreNote(const char* text, float x, float y, float height = 1) {
        std::uint32_t style[kNoteStyleValues] = {};
        for (int i : {0, 4}) style[i] = std::bit_cast<std::uint32_t>(height);
        const float pos[2] = {x, y};
        ElementHandle h;
        Status err = 0;
        MS_note_StoreNote(1, pos, style, static_cast<int>(std::strlen(text)),
                          reinterpret_cast<const std::uint8_t*>(text), h, err);
        EXPECT_EQ(err, 0);
        MS_cont_CommitOrRollback(1);
        return h;
    }
    // The 14 style values of a note or label's note.
    static std::vector<std::uint32_t> StyleOf(const ElementHandle& h) {
        std::vector<std::uint32_t> style(kNoteStyleValues);
        std::int16_t typesub[2] = {0, 0}, n = 0;
        float rec[6] = {};
        Status st = 1;
        MS_note_GetTextInfo(2, h, typesub, rec, style.data(), n, nullptr, st);
        EXPECT_EQ(st, 0);
        return style;
    }
    static float Height(const ElementHandle& h) { return std::bit_cast<float>(StyleOf(h)[0]); }
    // The points of a note {position} or a text label {leader start, elbow, text}.
    static std::vector<float> PointsOf(const ElementHandle& h) {
        std::int16_t typesub[2] = {0, 0}, n = 0;
        float rec[6] = {};
        std::uint32_t style[kNoteStyleValues] = {};
        Status st = 1;
        MS_note_GetTextInfo(1, h, typesub, rec, style, n, nullptr, st);
        EXPECT_EQ(st, 0);
        return {rec, rec + 6};
    }
    static std::string TextOf(const ElementHandle& h) {
        std::int16_t typesub[2] = {0, 0}, n = 0;
        float rec[6] = {};
        std::uint32_t style[kNoteStyleValues] = {};
        std::uint8_t text[2 * kNoteMaxChars] = {};
        Status st = 1;
        MS_note_GetTextInfo(3, h, typesub, rec, style, n, text, st);
        return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(std::max<int>(n, 0)));
    }
    // A committed text label: leader from (0, 0) to the elbow (4, 0), its
    // text "tag" at (5, 0).
    static ElementHandle StoreTextLabel() {
        const float points[6] = {0, 0, 4, 0, 5, 0};
        std::int16_t typesub[2] = {kLabelType, 1};
        std::uint32_t style[kNoteStyleValues] = {};
        for (int i : {0, 4}) style[i] = std::bit_cast<std::uint32_t>(1.0f);
        ElementHandle label;
        Status err = 0;
        MS_note_StoreLabel(1, typesub, points, style, 3, reinterpret_cast<const std::uint8_t*>("tag"), label, err);
        EXPECT_EQ(err, 0);
        MS_cont_CommitOrRollback(1);
        return label;
    }
    // The height a style item gets: the settings' note height times its factor.
    static float StyleHeight(int item) {
        return static_cast<float>(DRAFTSET.noteHeight * kNoteStyleFactors[item]);
    }
};

TEST_F(NoteTest, OptionKeysAndEndsAsATable) {
    struct Case {
        const char* name;
        std::vector<std::string> events;
        std::int16_t option;  // the option that ran last, kept for the next run
    } cases[] = {
        {"a command selection ends at once in option 1", {"!cmd"}, 1},
        {"ended input ends the loop (no spin)", {}, 1},
        {"row 4 of the option menu runs option 4", {"!fk 1 4", "!cmd"}, 4},
        {"option 3 then row 2", {"!fk 1 3", "!fk 1 2", "!cmd"}, 2},
        {"option 3 then ended input", {"!fk 1 3"}, 3},
        {"a key of another menu changes nothing", {"!fk 3 2", "!cmd"}, 1},
        {"a row outside the menu changes nothing", {"!fk 1 9", "!cmd"}, 1},
        {"row 6 then row 1 again", {"!fk 1 6", "!fk 1 1", "!cmd"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EDT_note_Reset();
        EXPECT_EQ(Run(EDT_cmd_F17Objects, c.events), 1);
        EXPECT_EQ(NOTEEDIT.option, c.option);
        EXPECT_EQ(NOTEEDIT.event, EV_COMMAND);
        // On return the text-entry mode word and the text-style pair are 0.
        EXPECT_EQ(NOTEWORDS.textEntryMode, 0);
        EXPECT_EQ(NOTEWORDS.textStyle[0], 0);
        EXPECT_EQ(NOTEWORDS.textStyle[1], 0);
    }
}

TEST_F(NoteTest, LeavingRollsBackThePendingElementAndKeepsCommittedOnes) {
    const ElementHandle kept = Point();
    // A new note that never got a text is still pending when the command ends.
    EXPECT_EQ(Run(EDT_cmd_F17Objects, {Pick(3, 4), "!fk 1 2", "!cmd"}), 1);
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(Read(kept).type, 1);
    EXPECT_EQ(NOTEEDIT.target.number, 0);
    // No placement marker is left behind.
    EXPECT_TRUE(Elements({993}).empty());
}

TEST_F(NoteTest, ClearedTextIsOneBlankAndClearsTheCompanionFlag) {
    NOTEEDIT.textLength = 5;
    for (int i = 0; i < 5; ++i) NOTEEDIT.text[i] = static_cast<std::uint8_t>('a' + i);
    NOTEEDIT.text[kNoteTextChars - 1] = 'z';
    NOTEWORDS.companion = 1;
    EDT_note_ClearText();
    EXPECT_EQ(NOTEEDIT.textLength, 1);
    EXPECT_EQ(NOTEWORDS.companion, 0);
    for (int i = 0; i < kNoteTextChars; ++i) ASSERT_EQ(NOTEEDIT.text[i], ' ') << i;
}

TEST_F(NoteTest, EveryOptionRunsWithoutAPlaceholder) {
    for (int option = 1; option <= 6; ++option) {
        SCOPED_TRACE(option);
        EDT_note_Reset();
        Run(EDT_cmd_F17Objects, {"!fk 1 " + std::to_string(option), "!cmd"});
        EXPECT_EQ(NOTEEDIT.option, option);
    }
    EXPECT_FALSE(Shown("not available"));
}

TEST_F(NoteTest, PlacingAndEditingAsATable) {
    struct Want {
        const char* text;
        float x, y;
    };
    struct Case {
        const char* name;
        std::vector<std::string> events;  // after the old note "old" at (1, 1) and a point at (6, 2)
        std::vector<Want> notes;          // the notes afterwards, by position
    };
    const std::string old = "@old", point = "@point";
    const Case cases[] = {
        {"a position and a text place a note", {Pick(3, 4), "hello", "!cmd"}, {{"old", 1, 1}, {"hello", 3, 4}}},
        {"a note without text is rolled back", {Pick(3, 4), "!cmd"}, {{"old", 1, 1}}},
        {"no data right after placing deletes the note", {Pick(3, 4), "hello", "!nd", "!cmd"}, {{"old", 1, 1}}},
        {"a single blank is no text", {Pick(3, 4), " ", "!cmd"}, {{"old", 1, 1}}},
        {"a second position moves the new note", {Pick(3, 4), Pick(5, 6), "hi", "!cmd"}, {{"old", 1, 1}, {"hi", 5, 6}}},
        {"a picked point places it there", {Pick(3, 4), point, "hi", "!cmd"}, {{"old", 1, 1}, {"hi", 6, 2}}},
        {"no data while placing takes it back to its start", {Pick(3, 4), Pick(5, 6), "!nd", "hi", "!cmd"},
         {{"old", 1, 1}, {"hi", 3, 4}}},
        {"the next note after one placed", {Pick(3, 4), "a", Pick(7, 8), "b", "!cmd"},
         {{"old", 1, 1}, {"a", 3, 4}, {"b", 7, 8}}},
        {"a picked note's text is copied and kept by row 1", {Pick(3, 4), old, "!fk 1 1", "!cmd"},
         {{"old", 1, 1}, {"old", 3, 4}}},
        {"a picked note gets the typed text", {old, "new", "!cmd"}, {{"new", 1, 1}}},
        {"a blank text keeps the note's own", {old, " ", "!cmd"}, {{"old", 1, 1}}},
        {"the leader values and back to the text", {old, "!nd", "!nd", "new", "!cmd"}, {{"new", 1, 1}}},
        {"row 1 while editing keeps the note", {old, "!fk 1 1", "!cmd"}, {{"old", 1, 1}}},
        {"another option while editing keeps the note", {old, "!fk 1 4", "!cmd"}, {{"old", 1, 1}}},
        {"a position while editing a note gives no leader", {old, Pick(9, 9), "!cmd"}, {{"old", 1, 1}}},
        {"the preview key keeps the edit going", {old, "!fk 2 1", "new", "!cmd"}, {{"new", 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Stored& e : Elements({})) {
            Status st = 0;
            MS_elem_DeleteElement(ElementHandle{g_row, e.number}, st);
        }
        EDT_note_Reset();
        const ElementHandle n = StoreNote("old", 1, 1), p = Store(1, 0, {6, 2});
        std::vector<std::string> events = c.events;
        for (std::string& e : events) {
            if (e == old) e = Loc(n, 1, 1);
            if (e == point) e = Loc(p, 6, 2);
        }
        EXPECT_EQ(Run(EDT_cmd_F17Objects, events), 1);
        auto notes = Notes();
        std::sort(notes.begin(), notes.end(), [](const NoteSeen& a, const NoteSeen& b) {
            return a.x != b.x ? a.x < b.x : a.text < b.text;
        });
        ASSERT_EQ(notes.size(), c.notes.size());
        for (std::size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i].text, c.notes[i].text) << i;
            EXPECT_FLOAT_EQ(notes[i].x, c.notes[i].x) << i;
            EXPECT_FLOAT_EQ(notes[i].y, c.notes[i].y) << i;
        }
        EXPECT_TRUE(Elements({993}).empty());
        EXPECT_EQ(NOTEEDIT.pending, 0);
    }
}

TEST_F(NoteTest, OptionThreeSubModesAsATable) {
    // Notes of subtype 4 (they end option 3) and 0 (the pick goes on).
    NoteSubtypeWord = 4;
    const ElementHandle ends = StoreNote("end", 1, 1);
    NoteSubtypeWord = 0;
    const ElementHandle stays = StoreNote("stay", 2, 2);
    struct Case {
        const char* name;
        std::vector<std::string> events;
        std::int16_t option;   // the option that ran last
        std::int16_t subMode;  // option 3's sub-mode on its last pass
    } cases[] = {
        {"option 3 starts at sub-mode 11", {"!fk 1 3", "!cmd"}, 3, 11},
        {"Back returns to option 1", {"!fk 1 3", "!fk 7 1", "!cmd"}, 1, 11},
        {"row 1 of menu 8 picks in sub-mode 13", {"!fk 1 3", "!fk 8 1", "!cmd"}, 3, 13},
        {"rows 2 and 3 are sub-modes 9 and 10", {"!fk 1 3", "!fk 8 2", "!fk 8 3", "!cmd"}, 3, 10},
        {"a note of subtype 4 ends option 3", {"!fk 1 3", "!fk 8 1", Loc(ends, 1, 1), "!cmd"}, 1, 13},
        {"another note waits for a key", {"!fk 1 3", "!fk 8 1", Loc(stays, 2, 2), "!fk 8 4", "!cmd"}, 3, 14},
        {"a key of the option menu leaves it", {"!fk 1 3", "!fk 8 2", "!fk 1 5", "!cmd"}, 5, 9},
        {"ended input ends it", {"!fk 1 3", "!fk 8 1"}, 3, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EDT_note_Reset();
        EXPECT_EQ(Run(EDT_cmd_F17Objects, c.events), 1);
        EXPECT_EQ(NOTEEDIT.option, c.option);
        EXPECT_EQ(NOTEWORDS.subMode, c.subMode);
        EXPECT_EQ(NOTEEDIT.event, EV_COMMAND);
    }
    // Nothing of the notes changed.
    EXPECT_EQ(Notes().size(), 2u);
}

TEST_F(NoteTest, ANoteOfAWriteProtectedDrawingIsRefused) {
    const ElementHandle n = StoreNote("old", 1, 1);
    // The display list protects the work drawing's entry.
    DISPLIST.mode = 2;
    std::uint8_t* e = DISPLIST.entries[0];
    const std::uint16_t number = MS_model_RowNumber(g_row);
    e[dlrow::number] = static_cast<std::uint8_t>(number & 0xFF);
    e[dlrow::number + 1] = static_cast<std::uint8_t>(number >> 8);
    e[dlrow::row] = static_cast<std::uint8_t>(g_row & 0xFF);
    e[dlrow::row + 1] = static_cast<std::uint8_t>(g_row >> 8);
    e[dlrow::state] = 2;
    ASSERT_EQ(MS_model_IsWriteProtected(g_row), 1);
    Run(EDT_cmd_F17Objects, {Loc(n, 1, 1), "new", "!cmd"});
    EXPECT_TRUE(Shown("The element is not in the work drawing"));
    ASSERT_EQ(Notes().size(), 1u);
    EXPECT_EQ(Notes()[0].text, "old");
    EXPECT_EQ(NOTEEDIT.refused, 0);  // cleared with its message at the next input
}

TEST_F(NoteTest, ATextLabelsLeaderStartsAtThePointGiven) {
    const float points[6] = {0, 0, 4, 0, 5, 0};
    std::int16_t typesub[2] = {kLabelType, 1};
    std::uint32_t style[kNoteStyleValues] = {};
    for (int i : {0, 4}) style[i] = std::bit_cast<std::uint32_t>(1.0f);
    ElementHandle label;
    Status err = 0;
    MS_note_StoreLabel(1, typesub, points, style, 3, reinterpret_cast<const std::uint8_t*>("tag"), label, err);
    ASSERT_EQ(err, 0);
    MS_cont_CommitOrRollback(1);
    Run(EDT_cmd_F17Objects, {Loc(label, 5, 0), Pick(-3, 2), "!cmd"});
    float rec[6] = {};
    std::int16_t n = 0;
    Status st = 1;
    MS_note_GetTextInfo(1, label, typesub, rec, style, n, nullptr, st);
    ASSERT_EQ(st, 0);
    EXPECT_FLOAT_EQ(rec[0], -3);
    EXPECT_FLOAT_EQ(rec[1], 2);
    EXPECT_FLOAT_EQ(rec[2], 4);  // the elbow stays
    EXPECT_FALSE(Shown("Only a text label's leader can change"));
}

TEST_F(NoteTest, NoRoomForANewNoteSaysSoAndKeepsTheTextWaiting) {
    // The store may not grow past its present size: fill it.
    struct KeepDefaults {
        DefaultsRecord saved = DEFAULTS;
        ~KeepDefaults() { DEFAULTS = saved; }
    } keep;
    DEFAULTS.mainframe_compat = 1;
    DEFAULTS.max_model_size = 2 * CURMODEL.header.dirCapacity;
    int stored = 0;
    for (; stored < 100000; ++stored) {
        std::int16_t spec[8] = {1, 0, 1, 0, 0, 0, 0, 0};
        const std::uint32_t zero[2] = {0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, 2, zero, serial, h, st);
        if (st != 0) break;
    }
    MS_cont_CommitOrRollback(1);
    ASSERT_LT(stored, 100000) << "the store was never full";
    Run(EDT_cmd_F17Objects, {Pick(3, 4), "!cmd"});
    EXPECT_TRUE(Shown("No room for the text"));
    EXPECT_TRUE(Shown("A text is waiting"));
    EXPECT_EQ(NOTEWORDS.textEntryPending, 1);
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(NOTEEDIT.target.number, 0);
}

TEST_F(NoteTest, LeaderOfAPlainNoteIsRefusedWithAMessage) {
    const ElementHandle n = StoreNote("old", 1, 1);
    Run(EDT_cmd_F17Objects, {Loc(n, 1, 1), Pick(9, 9), "!cmd"});
    EXPECT_TRUE(Shown("Only a text label's leader can change"));
}

TEST_F(NoteTest, TypedHeightAndStyleRowsSetTheWorkspace) {
    DRAFTSET.noteHeight = 2;
    // The built-in workspace has no height: option 1 gives it style 1's.
    Run(EDT_cmd_F17Objects, {Pick(0, 0), "a", "!cmd"});
    ASSERT_EQ(Notes().size(), 1u);
    EXPECT_FLOAT_EQ(Notes()[0].height, StyleHeight(0));
    // A typed height sets it; a text that is no height above 0 is refused.
    Run(EDT_cmd_F17Objects, {"3.5", "-1", "abc", Pick(1, 0), "b", "!cmd"});
    EXPECT_TRUE(Shown("Type a text height above 0"));
    ASSERT_EQ(Notes().size(), 2u);
    EXPECT_FLOAT_EQ(Notes()[1].height, 3.5f);
    // Row 3 of the style menu: its height, its row marked and read back.
    Run(EDT_cmd_F17Objects, {"!fk 3 3", Pick(2, 0), "c", "!cmd"});
    ASSERT_EQ(Notes().size(), 3u);
    EXPECT_FLOAT_EQ(Notes()[2].height, StyleHeight(2));
    EXPECT_EQ(EDT_note_StyleItem(), 2);
    EXPECT_EQ(NOTEEDIT.styleRow, 3);
    // A style row while a note is being edited restyles it.
    Run(EDT_cmd_F17Objects, {Loc(Notes()[0].h, 0, 0), "!fk 3 2", "!cmd"});
    EXPECT_FLOAT_EQ(Notes()[0].height, StyleHeight(1));
    EXPECT_EQ(Notes()[0].text, "a");
}

TEST_F(NoteTest, AStyleItemOutOfRangeReadsAsTheFirst) {
    for (std::uint32_t item : {0u, 3u, 4u, 0xFFFFFFFFu}) {
        std::uint32_t ws[kNoteWorkspaceDwords] = {};
        ws[kNoteItemValue] = item;
        MS_note_SaveWorkspace(0, ws);
        EXPECT_EQ(EDT_note_StyleItem(), item <= 3 ? static_cast<std::int16_t>(item) : 0) << item;
    }
}

TEST_F(NoteTest, DisplayListModeMarksTheEntryAndReturnsOnAKey) {
    DISPLIST.active = 1;
    std::memcpy(&DISPLIST.entries[0][dlrow::id], "ABCDEFGHIJKLMNOPQRST", 20);
    std::int16_t old = 0;
    SES_msg_SelectSection(kNoteSection, old);
    Queue({Pick(3, 4), "hello", "!fk 3 2", "!cmd"});
    EDT_cmd_F17Worker(1);
    EXPECT_EQ(NOTEEDIT.event, EV_FKEY);  // returned after the key
    EXPECT_EQ(DISPLIST.entries[0][kDisplayListEntryBytes - 1], 1);
    EXPECT_TRUE(Shown("Active drawing A"));
    EXPECT_TRUE(Shown("BCDEFGHIJKLMNOPQRST"));
    ASSERT_EQ(Notes().size(), 1u);
    EXPECT_EQ(Notes()[0].text, "hello");
    // A note without text changes nothing and leaves the entry unmarked.
    DISPLIST.entries[0][kDisplayListEntryBytes - 1] = 0;
    Queue({Pick(5, 5), "!cmd"});
    EDT_cmd_F17Worker(1);
    EXPECT_EQ(DISPLIST.entries[0][kDisplayListEntryBytes - 1], 0);
    EXPECT_EQ(Notes().size(), 1u);
}

// Option 3 on a held note: Move to a keyed position, Turn by a typed angle
// and towards a position, Size to a typed height; the message after each.
// Text and position stay where only the angle or size changes.
TEST_F(NoteTest, OptionThreeMovesTurnsAndSizesTheNotePicked) {
    const ElementHandle n = StoreNote("abc", 1, 1, 1);
    Run(EDT_cmd_F17Objects, {"!fk 1 3", "!fk 8 2", Loc(n, 1, 1), Pick(5, 6), "!cmd"});
    EXPECT_TRUE(Shown("Note moved."));
    EXPECT_FLOAT_EQ(PointsOf(n)[0], 5);
    EXPECT_FLOAT_EQ(PointsOf(n)[1], 6);
    EXPECT_EQ(NOTEWORDS.subMode, 9) << "Move picks the next note";

    Run(EDT_cmd_F17Objects, {"!fk 1 3", "!fk 8 3", Loc(n, 5, 6), "30.04", "!cmd"});
    EXPECT_TRUE(Shown("Note turned."));
    EXPECT_EQ(StyleOf(n)[5], 300u) << "tenths of a degree";
    // Towards a position straight below the text: 270 degrees.
    Run(EDT_cmd_F17Objects, {"!fk 1 3", "!fk 8 3", Loc(n, 5, 6), Pick(5, 2), "!cmd"});
    EXPECT_EQ(StyleOf(n)[5], 2700u);

    // Pick holds the note; Size with it held takes the typed height, the
    // width, gap and spacing in proportion; Move then moves the held note.
    const std::vector<std::uint32_t> before = StyleOf(n);
    Run(EDT_cmd_F17Objects, {"!fk 1 3", "!fk 8 1", Loc(n, 5, 6), "!fk 8 4", "2.5", "!fk 8 2", Pick(7, 8), "!cmd"});
    EXPECT_TRUE(Shown("Note sized."));
    const std::vector<std::uint32_t> after = StyleOf(n);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(after[0]), 2.5f);
    for (int i = 1; i <= 3; ++i)
        EXPECT_FLOAT_EQ(std::bit_cast<float>(after[i]), std::bit_cast<float>(before[i]) * 2.5f) << i;
    EXPECT_EQ(after[5], 2700u) << "the angle stays";
    EXPECT_FLOAT_EQ(PointsOf(n)[0], 7);
    EXPECT_FLOAT_EQ(PointsOf(n)[1], 8);
    EXPECT_EQ(TextOf(n), "abc");
    EXPECT_EQ(NOTEEDIT.target.number, 0) << "the note is let go when the option ends";
}

TEST_F(NoteTest, OptionThreeRefusalsChangeNothing) {
    const ElementHandle n = StoreNote("abc", 1, 1, 1);
    const std::vector<std::uint32_t> style = StyleOf(n);
    struct Case {
        const char* name;
        std::vector<std::string> events;
        const char* message;
    } cases[] = {
        {"a turn by no number", {"!fk 1 3", "!fk 8 3", Loc(n, 1, 1), "abc", "!cmd"}, "Type an angle in degrees"},
        {"a size below 0", {"!fk 1 3", "!fk 8 1", Loc(n, 1, 1), "!fk 8 4", "-1", "!cmd"}, "Type a text height above 0"},
        {"a size with no note held", {"!fk 1 3", "!fk 8 4", "!cmd"}, "Pick a note first"},
        {"a move taken back", {"!fk 1 3", "!fk 8 2", Loc(n, 1, 1), "!nd", "!cmd"}, "Pick a note or label"},
        {"a move to no pair", {"!fk 1 3", "!fk 8 2", Loc(n, 1, 1), "5", "!cmd"}, "Type the leader's start as x,y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EDT_note_Reset();
        Run(EDT_cmd_F17Objects, c.events);
        EXPECT_TRUE(Shown(c.message));
        EXPECT_EQ(StyleOf(n), style);
        EXPECT_FLOAT_EQ(PointsOf(n)[0], 1);
        EXPECT_FLOAT_EQ(PointsOf(n)[1], 1);
    }
}

// Option 2: a point gets a text label, its leader from the point to the
// indicated position, the typed text there; a note is no place for one.
TEST_F(NoteTest, OptionTwoAttachesALabelToAPoint) {
    const ElementHandle p = Store(1, 0, {6, 2});
    const ElementHandle n = StoreNote("old", 1, 1);
    Run(EDT_cmd_F17Objects, {"!fk 1 2", Loc(n, 1, 1), Loc(p, 6, 2), "!nd", Loc(p, 6, 2), Pick(10, 4), "tag", "!cmd"});
    EXPECT_TRUE(Shown("Only a point or an instance takes a label"));
    EXPECT_TRUE(Shown("Label placed."));
    const auto labels = Elements({kLabelType});
    ASSERT_EQ(labels.size(), 1u);
    const ElementHandle label{g_row, labels[0].number};
    EXPECT_EQ(labels[0].subtype, 1);
    const float want[6] = {6, 2, 10, 4, 10, 4};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(PointsOf(label)[static_cast<std::size_t>(i)], want[i], 1e-4) << i;
    EXPECT_EQ(TextOf(label), "tag");
    EXPECT_TRUE(Elements({993}).empty()) << "no placement marker is left";
    // A label without text is not made.
    Run(EDT_cmd_F17Objects, {"!fk 1 2", Loc(p, 6, 2), Pick(9, 9), "!cmd"});
    EXPECT_EQ(Elements({kLabelType}).size(), 1u);
}

// Option 4 and the leader values of option 1: the leader of a text label
// starts at a picked point or a typed x,y (kept as the leader values);
// a plain note and a typed text that is no pair are refused.
TEST_F(NoteTest, LeadersStartWhereTheyAreToldTo) {
    const ElementHandle label = StoreTextLabel();
    const ElementHandle p = Store(1, 0, {6, 2});
    const ElementHandle n = StoreNote("old", 9, 9);
    Run(EDT_cmd_F17Objects, {"!fk 1 4", Loc(n, 9, 9), Loc(label, 5, 0), "x", "-3,2", "!cmd"});
    EXPECT_TRUE(Shown("Only a text label's leader can change"));
    EXPECT_TRUE(Shown("Type the leader's start as x,y"));
    EXPECT_TRUE(Shown("Leader changed."));
    EXPECT_NEAR(PointsOf(label)[0], -3, 1e-4);
    EXPECT_NEAR(PointsOf(label)[1], 2, 1e-4);
    EXPECT_NEAR(PointsOf(label)[2], 4, 1e-4) << "the elbow stays";
    EXPECT_EQ(NOTEEDIT.leader[0], -3);
    EXPECT_EQ(NOTEEDIT.leader[1], 2);
    Run(EDT_cmd_F17Objects, {"!fk 1 4", Loc(label, 5, 0), Loc(p, 6, 2), "!cmd"});
    EXPECT_NEAR(PointsOf(label)[0], 6, 1e-4);
    EXPECT_NEAR(PointsOf(label)[1], 2, 1e-4);
    // Option 1, state 15: the typed leader values.
    Run(EDT_cmd_F17Objects, {Loc(label, 5, 0), "!nd", "12,-4", "!cmd"});
    EXPECT_NEAR(PointsOf(label)[0], 12, 1e-4);
    EXPECT_NEAR(PointsOf(label)[1], -4, 1e-4);
    EXPECT_EQ(NOTEEDIT.leader[0], 12);
    EXPECT_EQ(NOTEEDIT.leader[1], -4);
    EXPECT_EQ(TextOf(label), "tag");
}

// Option 5: typed style values set the workspace (what is not typed keeps
// its proportion); a picked note takes them, keeping its own angle.
TEST_F(NoteTest, OptionFiveSetsAndGivesTheStyle) {
    const ElementHandle n = StoreNote("old", 1, 1, 1);
    std::vector<std::uint32_t> turned = StyleOf(n);
    turned[5] = 450;
    std::int16_t typesub[2] = {0, 0}, count = 0;
    float rec[6] = {1, 1, 0, 0, 0, 0};
    Status err = 0;
    MS_note_UpdateLabel(2, n, typesub, rec, turned.data(), count, nullptr, err);
    ASSERT_EQ(err, 0);
    Run(EDT_cmd_F17Objects, {"!fk 1 5", "0", "4,3,1,6", Loc(n, 1, 1), "!cmd"});
    EXPECT_TRUE(Shown("Type 1 to 4 values above 0"));
    EXPECT_TRUE(Shown("Style set."));
    EXPECT_TRUE(Shown("Style given."));
    const std::vector<std::uint32_t> s = StyleOf(n);
    const float want[4] = {4, 3, 1, 6};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(std::bit_cast<float>(s[i]), want[i]) << i;
    EXPECT_EQ(s[5], 450u) << "its own angle";
    EXPECT_EQ(TextOf(n), "old");
    // A height alone: the other three in proportion.
    Run(EDT_cmd_F17Objects, {"!fk 1 5", "2", "!cmd"});
    std::uint32_t ws[kNoteWorkspaceDwords] = {};
    MS_note_SaveWorkspace(2, ws);
    const float half[5] = {2, 1.5f, 0.5f, 3, 2};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(std::bit_cast<float>(ws[i]), half[i]) << i;
}

// Option 6: option 1 in the display-list mode; without a display list it
// says so and places notes in the work drawing.
TEST_F(NoteTest, OptionSixEditsInTheDisplayListMode) {
    DRAFTSET.noteHeight = 2;
    DISPLIST.active = 1;
    Run(EDT_cmd_F17Objects, {"!fk 1 6", Pick(3, 4), "hello", "!fk 3 2", Pick(5, 5), "more", "!cmd"});
    EXPECT_TRUE(Shown("No display list is shown"));
    EXPECT_TRUE(Shown("Active drawing"));
    auto notes = Notes();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].text, "hello");
    EXPECT_EQ(notes[1].text, "more");
    EXPECT_FLOAT_EQ(notes[1].height, StyleHeight(1)) << "the style key kept option 6";
    EXPECT_EQ(NOTEEDIT.option, 6);
    EXPECT_EQ(DISPLIST.entries[0][kDisplayListEntryBytes - 1], 1);
}

}  // namespace
