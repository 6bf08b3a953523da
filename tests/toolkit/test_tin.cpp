// Typed-text slots: the plain echo's text, cursor and value put aside and
// back; a session's 16-bit text held in the 8-bit form; the character set
// switched once on the way back; slots outside 0..2 refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "toolkit/services.h"
#include "toolkit/tin.h"
#include "toolkit/tpad.h"

namespace {

// Checks that typed text put into a numbered slot comes back unchanged, both from the plain echo
// and from a text session. The fixture swaps the toolkit's service functions for lambdas that
// capture nothing, so the state they share sits in the global g. A test sets g or TPAD, saves a
// slot, overwrites the live state and restores, so a field that was not brought back shows up as a
// difference. The real services are copied before the swap and put back in TearDown.
struct FakeInput {
    std::int32_t pending = 0, cursor = 0, value = 0;
    std::string echo;
    bool session = false;
    int sessionStarts = 0, resets = 0;
    std::string started;  // the text a session was started with
    std::int32_t startedForm = -1;
};
FakeInput g;

class SlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // g is global and outlives a test, so it has to be cleared here or counts such as
        // sessionStarts would carry over.
        g = FakeInput{};
        UIT_tin_Reset();
        UIT_tpad_ResetAll();
        saved_ = UIT_services();
        ToolkitServices& t = UIT_services();
        t.getTextPending = [] { return g.pending; };
        t.setTextPending = [](std::int32_t v) { g.pending = v; };
        t.getEchoState = [](std::int32_t& c, std::int32_t& v, std::int32_t& n, char* text) -> std::int32_t {
            c = g.cursor;
            v = g.value;
            n = static_cast<std::int32_t>(g.echo.size());
            // The terminating 0 is copied as well, while n reports the length without it: "12.5,3"
            // gives n = 6 and 7 bytes written.
            std::memcpy(text, g.echo.c_str(), g.echo.size() + 1);
            return 0;
        };
        t.setEchoText = [](std::int32_t c, std::int32_t v, std::int32_t n, const char* text) -> std::int32_t {
            g.cursor = c;
            g.value = v;
            g.echo.assign(text, static_cast<std::size_t>(n));
            return 0;
        };
        t.textSessionActive = [] { return g.session ? 1 : 0; };
        t.textSession = [](std::int32_t n, const void* text, std::int32_t form, std::int32_t op) {
            // Operations other than 1 are ignored, so sessionStarts counts starts alone.
            if (op != 1) return;
            ++g.sessionStarts;
            // The text is taken as n bytes whatever the form, so started is compared only in the
            // test whose text is 8-bit.
            g.started.assign(static_cast<const char*>(text), static_cast<std::size_t>(n));
            g.startedForm = form;
        };
        t.resetTypedText = [] { ++g.resets; };
    }
    void TearDown() override {
        UIT_services() = saved_;
        UIT_tpad_ResetAll();
        UIT_tin_Reset();
    }
    ToolkitServices saved_{};
};

TEST_F(SlotTest, ThePlainEchoComesBackAsItWas) {
    g.echo = "12.5,3";
    g.cursor = 4;
    g.value = 9;
    g.pending = 1;
    ASSERT_EQ(UIT_tin_SaveSlot(2), 0);
    EXPECT_EQ(TINSLOTS[2].kind, 0);
    // The live state is changed after the save; without that, a restore that did nothing would
    // pass too.
    g.echo = "other";
    g.cursor = g.value = g.pending = 0;
    ASSERT_EQ(UIT_tin_RestoreSlot(2), 0);
    EXPECT_EQ(g.echo, "12.5,3");
    EXPECT_EQ(g.cursor, 4);
    EXPECT_EQ(g.value, 9);
    EXPECT_EQ(g.pending, 1);
}

TEST_F(SlotTest, ASessionsTextIsHeldInTheEightBitFormAndTheCharacterSetSwitchedBackOnce) {
    // With a session active the slot is filled from TPAD and gets kind 1; the plain echo in g is
    // not what is saved.
    g.session = true;
    const std::uint16_t codes[] = {'A', 'B', 'C'};
    std::copy(codes, codes + 3, TPAD.line.codes);
    TPAD.line.length = 3;
    // With the double-byte switch off, each 16-bit code is held as one byte, so three codes become
    // the three bytes "ABC".
    TPAD.doubleByte = 0;
    TPAD.charsetMode = 0;
    TPAD.value = 6;
    ASSERT_EQ(UIT_tin_SaveSlot(1), 0);
    const TypedTextSlot& s = TINSLOTS[1];
    EXPECT_EQ(s.kind, 1);
    EXPECT_EQ(s.length, 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.text.data()), 3), "ABC");
    EXPECT_EQ(s.value, 6);

    TPAD.charsetMode = 4;  // switched on since
    TPAD.value = 0;
    ASSERT_EQ(UIT_tin_RestoreSlot(1), 0);
    EXPECT_EQ(g.sessionStarts, 1);
    EXPECT_EQ(g.started, "ABC");
    EXPECT_EQ(g.startedForm, 0);
    EXPECT_EQ(TPAD.charsetMode, 0) << "switched once, back to the saved set";
    EXPECT_EQ(TPAD.value, 6);

    // The slot's value word comes back over discarded text.
    TPAD.value = 2;
    // This brings back only the value word: 2 becomes 6 again, and the typed text is reset once.
    ASSERT_EQ(UIT_tin_SlotValue(1), 0);
    EXPECT_EQ(g.resets, 1);
    EXPECT_EQ(TPAD.value, 6);
}

TEST_F(SlotTest, ASixteenBitSessionIsKeptAsItIsWithEveryFieldOfThePanel) {
    g.session = true;
    g.pending = 1;
    const std::uint16_t codes[] = {0x3042, 'B', 0x30C6};
    std::copy(codes, codes + 3, TPAD.line.codes);
    TPAD.line.length = 3;
    TPAD.line.firstShown = 2;
    TPAD.doubleByte = 1;
    TPAD.charsetMode = 3;
    TPAD.value = 5;
    TPAD.fontNumber = 7;
    TPAD.page = 4;
    TPAD.fontName = "KANA";
    ASSERT_EQ(UIT_tin_SaveSlot(0), 0);
    const TypedTextSlot& s = TINSLOTS[0];
    EXPECT_EQ(s.kind, 1);
    EXPECT_EQ(s.formFlag, 1);
    // The length counts codes, not bytes: 3 codes fill 6 bytes here, and the byte after them is 0.
    EXPECT_EQ(s.length, 3);
    const std::uint8_t bytes[6] = {0x42, 0x30, 'B', 0, 0xC6, 0x30};  // each code low byte first
    EXPECT_TRUE(std::equal(bytes, bytes + 6, s.text.begin()));
    EXPECT_EQ(s.text[6], 0);
    EXPECT_EQ(s.pending, 1);
    EXPECT_EQ(s.panelOpen, 0);
    EXPECT_EQ(s.value, 5);
    EXPECT_EQ(s.charsetOrValue, 3);
    EXPECT_EQ(s.firstOrCursor, 2);
    EXPECT_EQ(std::string(s.keyLabels.data()), "KANA");
    // The two words are the font number and then the page, in that order.
    EXPECT_EQ(s.keyWords, (std::array<std::int32_t, 2>{7, 4}));
    // Back: the session starts with the text in its 16-bit form.
    g.pending = 0;
    ASSERT_EQ(UIT_tin_RestoreSlot(0), 0);
    EXPECT_EQ(g.sessionStarts, 1);
    EXPECT_EQ(g.startedForm, 1);
    EXPECT_EQ(g.pending, 1);
    EXPECT_EQ(TPAD.charsetMode, 3) << "the same set: not switched";
}

TEST_F(SlotTest, SlotsOutsideTheTableAreRefused) {
    g.echo = "kept";
    // The values lie just below the table, just above it and far outside, so both bounds are
    // tried.
    for (std::int32_t slot : {-1, 3, 32767}) {
        EXPECT_EQ(UIT_tin_SaveSlot(slot), -1) << slot;
        EXPECT_EQ(UIT_tin_RestoreSlot(slot), -1) << slot;
        EXPECT_EQ(UIT_tin_SlotValue(slot), -1) << slot;
    }
    EXPECT_EQ(g.echo, "kept");
    for (const TypedTextSlot& s : TINSLOTS) EXPECT_EQ(s.length, 0);
}

}  // namespace
