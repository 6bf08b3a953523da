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

TEST_F(NoteTest, ThePlaceholderOptionSaysSo) {
    Run(EDT_cmd_F17Objects, {"!cmd"});
    EXPECT_FALSE(Shown("This option is not available yet."));
    Run(EDT_cmd_F17Objects, {"!fk 1 2", "!cmd"});
    EXPECT_TRUE(Shown("This option is not available yet."));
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

}  // namespace
