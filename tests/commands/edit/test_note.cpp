// Command 17, note and label texts: the option loop moves between options on
// the option menu's keys and ends on a command selection or ended input
// without spinning, leaving rolls back what is pending, and a cleared text is
// one blank.
#include "tests/commands/edit/appear_fixture.h"

#include "commands/edit/note.h"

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
        AppearTest::TearDown();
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
    std::int16_t spec[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    std::uint32_t raw[2] = {std::bit_cast<std::uint32_t>(2.0f), std::bit_cast<std::uint32_t>(2.0f)};
    std::uint16_t serial = 0;
    ElementHandle pending;
    Status st = 0;
    MS_elem_StoreElement(spec, 2, raw, serial, pending, st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(Read(pending).type, 1);
    EXPECT_EQ(Run(EDT_cmd_F17Objects, {"!fk 1 2", "!cmd"}), 1);
    EXPECT_NE(Read(pending).type, 1);
    EXPECT_EQ(Read(kept).type, 1);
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
    EXPECT_TRUE(Shown("This option is not available yet."));
}

}  // namespace
