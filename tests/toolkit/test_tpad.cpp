// The text-input panel and typed-text entry: line editing at the edges of the
// 60 cells and the 255 places, typed-text entry, character-set files, palette
// pages from a key file, and a line typed and handed over through the panel.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "defaults/install.h"
#include "defaults/status.h"
#include "display/font.h"
#include "platform/gwl.h"
#include "session/cfg.h"
#include "session/input.h"
#include "session/text.h"
#include "tests/support/keyfile.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "common/le.h"
#include "toolkit/desc.h"
#include "toolkit/panel.h"
#include "toolkit/list.h"
#include "toolkit/obj.h"
#include "toolkit/services.h"
#include "toolkit/text.h"
#include "toolkit/tpad.h"

namespace {

// Drives the text panel through the calls a key press or click would reach, and checks the shared
// TPAD state and what is handed on. The fixture resets the layer, the object, list and session
// modules and the pad before each test, then points TVENV at a temporary directory, so fonts and
// settings come only from files a test writes, unless it redirects TVENV. Commands and events
// change the line, the view and the palette; a confirmed line leaves through the raw event itself.
// One test replaces the services to record what typed-text entry passes on.
class PadTest : public ::testing::Test {
protected:
    void SetUp() override {
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_list_Reset();
        UIT_desc_Reset();
        SES_input_Reset();
        SES_text_Reset();
        SES_cfg_Reset();
        UIT_tpad_ResetAll();
        UIT_text_Reset();
        kvdtrdv_status_reset();
        // The directory must exist before Put is called, because opening an output stream creates
        // the file but not its directories.
        std::filesystem::create_directories(dir_.path() / "fonts");
        env_.set("TVENV", dir_.str().c_str());
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    }
    void TearDown() override {
        SES_text_Session(0, nullptr, 0, 0);
        UIT_tpad_ResetAll();
        SES_cfg_Reset();
        UIT_desc_Reset();
        UIT_list_Reset();
        UIT_obj_Reset();
        SES_input_Reset();
        GW_layer_Reset();
    }
    void Put(const std::string& name, const std::string& text) {
        // The string is written by its size and in binary mode, so the zero bytes inside key files
        // survive.
        std::ofstream(dir_.path() / "fonts" / name, std::ios::binary) << text;
    }
    static void Type(const std::string& s) {
        // Each character goes in as a command of its own, so a test exercises the command lookup
        // as well as the entry.
        for (char c : s) UIT_tpad_Command(std::string(1, c).c_str());
    }
    // A click on an item of the panel: its press and release through the
    // panel's event handler (the panel filter), as the layer reports them.
    static std::int32_t Hit(std::int32_t key) {
        Panel* p = UIT_tpad_GetPanel();
        const PanelItem* item = UIT_panel_FindItem(p, key);
        // An absent item answers -1, which is how a check for 0 tells a missing button from one
        // that was handled.
        if (!item) return -1;
        std::int32_t r = 0;
        // One click is two events in this order, and only the answer to the second is returned.
        for (std::int32_t sub : {SUB_PICK, SUB_LOC_PRESS}) {
            RawEvent raw;
            raw.kind = RAW_DEVICE;
            raw.subKind = sub;
            raw.value = 1;
            // The selection is two 32-bit words, low byte first: the item's area and then the
            // panel's window, 8 bytes together.
            le::put32(raw.select, static_cast<std::uint32_t>(item->area));
            le::put32(raw.select + 4, static_cast<std::uint32_t>(p->window));
            raw.selectLength = 8;
            std::int16_t word = 0;
            r = UIT_tpad_Event(&raw, &word);
        }
        return r;
    }
    // The shipped form in the test's own installation.
    void InstallForm() {
        // Copying a file does not create its directories, and it throws if the target already
        // exists, so this is called at most once in a test.
        std::filesystem::create_directories(dir_.path() / "sysWIN" / "uid");
        std::filesystem::copy_file(KV_SOURCE_DIR "/data/sysWIN/uid/tpadwide.uid",
                                   dir_.path() / "sysWIN" / "uid" / "tpadwide.uid");
    }
    TempDir dir_;
    ScopedEnv env_;
};

TEST_F(PadTest, LineEditingFollowsTheCursorWithTheView) {
    // This string has to live as long as the table below, which keeps only a pointer to its
    // characters. After HOME, 59 steps bring the cursor to cell 59 and the 60th moves the view to
    // first = 1.
    std::string sixtyRights = "HOME";
    for (int i = 0; i < 60; ++i) sixtyRights += "|CURSOR_RIGHT";
    struct Case {
        const char* what;
        int typed;              // characters typed first
        const char* commands;   // then these commands, '|' separated
        // In every row cell equals cursor minus first, and cell stays within 0..59. With 61
        // characters typed the cursor is at 61 and the view starts at 2, which gives cell 59.
        int cursor, length, first, cell;
    };
    // The row with 70 characters, traced: ENDL gives cursor 70, first 11, cell 59; two steps left
    // give 68 and cell 57; one step right gives 69 and cell 58. The view does not move, because
    // the cursor stays inside it.
    const Case cases[] = {
        {"61 characters scroll the view by one", 61, "", 61, 61, 2, 59},
        {"cursor right at the end changes nothing", 3, "CURSOR_RIGHT", 3, 3, 0, 3},
        {"cursor right moves the cell with it", 5, "HOME|CURSOR_RIGHT|CURSOR_RIGHT|CURSOR_RIGHT", 3, 5, 0, 3},
        {"cursor right near the end follows in the cell", 70, "ENDL|CURSOR_LEFT|CURSOR_LEFT|CURSOR_RIGHT", 69, 70, 11, 58},
        {"cursor right past the last cell scrolls by one", 70, sixtyRights.c_str(), 60, 70, 1, 59},
        {"cursor left at the start changes nothing", 0, "CURSOR_LEFT", 0, 0, 0, 0},
        {"left, then delete before the cursor", 5, "CURSOR_LEFT|BACK_SPACE", 3, 4, 0, 3},
        {"home and delete at the cursor", 5, "HOME|DELCH", 0, 4, 0, 0},
        {"home then end of a long line", 100, "HOME|ENDL", 100, 100, 41, 59},
        {"left past the first shown cell", 61, "HOME|ENDL|CURSOR_LEFT", 60, 61, 2, 58},
        {"a full line takes nothing more", 255, "x|y", 255, 255, 196, 59},
        {"insert mode off overwrites", 4, "HOME|INSM|z", 1, 4, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UIT_tpad_ResetAll();
        // The remainder keeps the codes within a..z however many are typed, so none is 0 or a
        // control code.
        for (int i = 0; i < c.typed; ++i) UIT_tpad_Enter(static_cast<std::uint16_t>('a' + i % 26));
        std::string cmds = c.commands;
        // Each pass runs the text up to the next '|' and cuts it off; without a '|' the rest is
        // the last command. An empty string runs no command.
        for (std::size_t p = 0; !cmds.empty();) {
            p = cmds.find('|');
            UIT_tpad_Command(cmds.substr(0, p).c_str());
            cmds = p == std::string::npos ? "" : cmds.substr(p + 1);
        }
        const TextPadLine& l = TPAD.line;
        EXPECT_EQ(l.cursor, c.cursor);
        EXPECT_EQ(l.length, c.length);
        EXPECT_EQ(l.firstShown, c.first);
        EXPECT_EQ(l.cursorCell, c.cell);
        // For the full line the length is 255, so this reads place 255: the array needs one place
        // more than the line can hold.
        EXPECT_EQ(l.codes[l.length], 0) << "places beyond the length stay 0";
    }
    // Cell 0 shows the second character once the cursor passes cell 59.
    UIT_tpad_ResetAll();
    // The second character is made an 'S' to tell it from its neighbours. With 60 characters the
    // view starts at place 1, so cell 58 shows place 59, the last character, and cell 59 is empty.
    Type(std::string(60, 'q').replace(1, 1, "S"));
    EXPECT_EQ(TPAD.line.firstShown, 1);
    EXPECT_EQ(TPAD.line.codes[TPAD.line.firstShown], 'S');
    EXPECT_EQ(TPAD.cells[0], 'S') << "cell 0 shows it";
    EXPECT_EQ(TPAD.cells[58], 'q');
    EXPECT_EQ(TPAD.cells[59], 0) << "the cursor's cell is behind the text";
    // Overwriting at the last visible cell scrolls like insertion.
    UIT_tpad_ResetAll();
    Type(std::string(80, 'o'));
    UIT_tpad_Command("HOME");
    // 59 steps put the cursor on place 59 in cell 59 with the view still at 0. Overwriting there
    // moves the cursor to 60, so the view must start at 1, while the length stays 80.
    for (int i = 0; i < 59; ++i) UIT_tpad_Command("CURSOR_RIGHT");
    UIT_tpad_Command("INSM");
    UIT_tpad_Command("W");
    EXPECT_EQ(TPAD.line.codes[59], 'W');
    EXPECT_EQ(TPAD.line.firstShown, 1);
    EXPECT_EQ(TPAD.line.cursorCell, 59);
    EXPECT_EQ(TPAD.line.length, 80);
    // A 0 code is never entered, not over a character either: the line
    // handed over would end there.
    UIT_tpad_ResetAll();
    EXPECT_EQ(TPAD.line.modified, 0);
    Type("abc");
    EXPECT_EQ(TPAD.line.modified, 1) << "an entered character changes the line";
    UIT_tpad_Command("HOME");
    // Insertion is on after a reset, so this single INSM switches to overwriting.
    UIT_tpad_Command("INSM");
    UIT_tpad_Enter(0);
    EXPECT_EQ(TPAD.line.codes[0], 'a');
    EXPECT_EQ(TPAD.line.cursor, 0);
    EXPECT_EQ(TPAD.line.length, 3);
    // Named keys and control keys.
    UIT_tpad_ResetAll();
    // Six keys are sent but five codes are expected: CONTROL-R enters 1, CONTROL-y enters 16, "$$"
    // enters one '$', and CONTROL-Q has no code.
    for (const char* k : {"CONTROL-R", "SPACE_", "COMMA_", "$$", "CONTROL-y", "CONTROL-Q"}) UIT_tpad_Command(k);
    const std::uint16_t want[] = {1, ' ', ',', '$', 16};
    ASSERT_EQ(TPAD.line.length, 5) << "an unknown control key enters nothing";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(TPAD.line.codes[i], want[i]);
}

TEST_F(PadTest, TypedTextEntryGoesToThePromptOrToTheSession) {
    SES_input_CreateEcho();
    std::string many(300, 'a');
    // 300 characters are offered and 256 are kept, in the typed-text buffer and in the echo alike;
    // the rest is dropped.
    UIT_text_Type(300, many.c_str());
    EXPECT_EQ(TYPEDTEXT.count, 256);
    std::int32_t length = 0;
    char echo[kEchoBytes + 1];
    SES_input_GetEchoText(length, echo);
    EXPECT_EQ(length, 256);
    UIT_text_Type(0, "abc");
    SES_input_GetEchoText(length, echo);
    EXPECT_EQ(length, 256) << "a length of 0 enters nothing";
    EXPECT_EQ(SES_text_SessionActive(), 0) << "plain letters never start the session";
    // One '{' is enough to send the whole text to the session, plain letters included, so the
    // panel's line holds all three codes.
    UIT_text_Type(3, "a{b");
    EXPECT_EQ(SES_text_SessionActive(), 1);
    EXPECT_EQ(TPAD.line.length, 3);
    EXPECT_EQ(TPAD.line.codes[1], '{');
    struct Case { int c; int needs; };
    // '[', '\\' and ']' lie between the upper-case and lower-case letters and count as plain,
    // while '{' and the control codes 1 and 21 do not. 200 needs the session because the
    // high-character option is not set here.
    const Case cases[] = {{'$', 0}, {'[', 0}, {'\\', 0}, {']', 0}, {'{', 1}, {1, 1}, {21, 1}, {'a', 0}, {200, 1}};
    for (const auto& c : cases) EXPECT_EQ(UIT_text_NeedsLayout(static_cast<std::uint8_t>(c.c)), c.needs) << c.c;
}

// What typed-text entry hands the session and the prompt line.
struct Handed {
    // The -1 values mean that the session was not called, since a real call passes a length of 0
    // or more.
    std::int32_t length = -1, doubleByte = -1, op = -1;
    std::vector<std::uint8_t> bytes;
    std::string echoed;
};
// This is global because the service lambdas capture nothing and have no other place to leave
// their arguments.
Handed g_handed;

TEST_F(PadTest, TypedTextInEachModeReachesTheSessionOrThePromptAsItShould) {
    const ToolkitServices saved = UIT_services();
    // The guard puts the services back when the test body ends, before TearDown runs; the fixture
    // itself does not restore them. It refers to saved, which is declared earlier and so outlives
    // it.
    struct Restore {
        const ToolkitServices& s;
        ~Restore() { UIT_services() = s; }
    } restore{saved};
    UIT_services().textSession = [](std::int32_t n, const void* t, std::int32_t wide, std::int32_t op) {
        g_handed.length = n;
        g_handed.doubleByte = wide;
        g_handed.op = op;
        const auto* b = static_cast<const std::uint8_t*>(t);
        // n counts characters, so 16-bit text is copied as 2 * n bytes: 3 characters give 6 bytes.
        g_handed.bytes.assign(b, b + (wide ? 2 * n : n));
    };
    UIT_services().textSessionActive = []() -> std::int32_t { return 0; };
    UIT_services().echoTyped = [](std::int32_t, std::int32_t n, const char* t) -> std::int32_t {
        g_handed.echoed.assign(t, static_cast<std::size_t>(n));
        return 0;
    };
    auto run = [](std::int32_t n, const void* text, std::int32_t mode) {
        // Clearing first is what makes a length of -1 prove that this run, and not an earlier one,
        // left the session alone.
        g_handed = Handed{};
        UIT_text_TypeMode(n, text, mode);
        return g_handed;
    };
    // Mode 1, 16-bit codes low byte first: made 8-bit for the session, or
    // nothing at all when a code needs two bytes; with the double-byte
    // switch on they go as they are.
    const std::uint8_t wide[] = {'x', 0, 'y', 0};
    Handed h = run(2, wide, 1);
    EXPECT_EQ(h.length, 2);
    EXPECT_EQ(h.doubleByte, 0);
    EXPECT_EQ(h.op, 1);
    EXPECT_EQ(h.bytes, (std::vector<std::uint8_t>{'x', 'y'}));
    // The second code is 0x1234 stored low byte first. It does not fit in one byte, so the whole
    // text is held back, including the 'x' that would fit.
    const std::uint8_t twoBytes[] = {'x', 0, 0x34, 0x12};
    EXPECT_EQ(run(2, twoBytes, 1).length, -1);
    // The switch stays on for the following runs until it is cleared again below; the widening of
    // "a{b" depends on it.
    TPAD.doubleByte = 1;
    h = run(2, twoBytes, 1);
    EXPECT_EQ(h.doubleByte, 1);
    EXPECT_EQ(h.bytes, (std::vector<std::uint8_t>{'x', 0, 0x34, 0x12}));
    // Markup in single-byte text: the session, widened to 16 bits while the
    // switch is on, else as it is.
    h = run(3, "a{b", 0);
    EXPECT_EQ(h.doubleByte, 1);
    EXPECT_EQ(h.bytes, (std::vector<std::uint8_t>{'a', 0, '{', 0, 'b', 0}));
    TPAD.doubleByte = 0;
    h = run(3, "a{b", 2);
    EXPECT_EQ(h.doubleByte, 0);
    EXPECT_EQ(h.bytes, (std::vector<std::uint8_t>{'a', '{', 'b'}));
    EXPECT_TRUE(h.echoed.empty());
    // Plain text: the prompt line and the buffer, nothing for the session.
    h = run(3, "abc", 2);
    EXPECT_EQ(h.length, -1);
    EXPECT_EQ(h.echoed, "abc");
    EXPECT_STREQ(TYPEDTEXT.text, "abc");
    EXPECT_EQ(TYPEDTEXT.count, 3);
    // Modes outside 0..2 and no text enter nothing.
    for (const std::int32_t mode : {-1, 3}) EXPECT_EQ(run(3, "x{y", mode).length, -1) << mode;
    EXPECT_EQ(run(3, nullptr, 0).length, -1);
    // The count is still the 3 left by "abc", so the refused calls did not touch the buffer
    // either.
    EXPECT_EQ(TYPEDTEXT.count, 3);
}

TEST_F(PadTest, TheHighCharacterOptionNamesTheUpperCharactersThatNeedTheSession) {
    // Read once, at the first call: without the setting every upper
    // character needs the session.
    EXPECT_EQ(UIT_text_NeedsLayout(200), 1);
    ASSERT_EQ(GW_layer_Get().PutSetting(kHighCharactersSetting, "yes"), GW_OK);
    EXPECT_EQ(UIT_text_NeedsLayout(200), 1) << "still the first reading";
    // The reset drops the remembered setting, so the next call reads "yes".
    UIT_text_Reset();
    std::vector<int> need;
    for (int c = 127; c <= 255; ++c)
        if (UIT_text_NeedsLayout(static_cast<std::uint8_t>(c))) need.push_back(c);
    // The list is built in ascending order because the vectors are compared place by place and
    // need is collected from 127 upwards.
    std::vector<int> want = {127, 158, 159, 169, 180, 182, 185, 192};
    // Both ends of a range belong to it. Only the first names std::pair; the element type is
    // deduced from that one and the other braces follow it.
    for (const auto& [from, to] : {std::pair{217, 224}, {226, 229}, {231, 240}, {242, 245}, {247, 249}})
        for (int c = from; c <= to; ++c) want.push_back(c);
    for (int c : {251, 252, 254, 255}) want.push_back(c);
    EXPECT_EQ(need, want);
    // Another first letter is off.
    UIT_text_Reset();
    ASSERT_EQ(GW_layer_Get().PutSetting(kHighCharactersSetting, "no"), GW_OK);
    EXPECT_EQ(UIT_text_NeedsLayout(200), 1);
    // 128 and 200 are both missing from the list above, so with "yes" they would answer 0; a 1 for
    // both shows that "no" turns the option off.
    EXPECT_EQ(UIT_text_NeedsLayout(128), 1);
}

TEST(TextCase, EqualTextsWithTheLettersOfEitherCase) {
    struct Case {
        const char* a;
        const char* b;
        std::int32_t result;
    };
    // '[' and '{' differ by 0x20, exactly as the two cases of a letter do, so a comparison that
    // folded that bit for every character would call "A[" and "a{" equal. A null on either side
    // counts as different.
    const Case cases[] = {{"Plan", "pLAN", 0}, {"", "", 0},         {"plan", "plans", -1}, {"plan", "plen", -1},
                          {"A[", "a{", -1},    {"Z1", "z1", 0},      {nullptr, "x", -1},    {"x", nullptr, -1}};
    for (const Case& c : cases) EXPECT_EQ(UIT_text_EqualNoCase(c.a, c.b), c.result) << (c.a ? c.a : "null");
}

TEST_F(PadTest, CharacterSetFilesAreReadWholeOrNotAtAll) {
    std::string tokens;
    // Each token takes 5 characters, four digits and a separator, and every tenth separator is a
    // line end. Tokens 3 and 4 write the same code with different letter case.
    for (int i = 0; i < 95; ++i) tokens += (i == 3 ? "00aF" : i == 4 ? "00AF" : "0041") + std::string(i % 10 == 9 ? "\n" : " ");
    Put(kCharsetFile4, tokens);
    CharacterSetTable t;
    ASSERT_EQ(UIT_tpad_ReadCharsetFile(4, t), 1);
    EXPECT_EQ(t.codes[3], 0xAF);
    EXPECT_EQ(t.codes[4], 0xAF) << "the case of hexadecimal letters does not count";
    EXPECT_EQ(t.codes[0], 0x41);
    struct Case { const char* what; std::string text; };
    // The positions follow from the 5 characters per token: offset 10 is the start of token 2, and
    // the first 40 characters hold 8 tokens.
    const Case damaged[] = {
        {"a token that is not hexadecimal", std::string(tokens).replace(10, 4, "00G1")},
        {"fewer than 95 tokens", tokens.substr(0, 40)},
        {"a short token", std::string(tokens).replace(0, 4, "41  ")},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.what);
        kvdtrdv_status_reset();
        Put(kCharsetFile5, c.text);
        // The read gets a copy already filled from the good file, so a partly stored damaged file
        // would show as a changed code.
        CharacterSetTable kept = t;
        EXPECT_EQ(UIT_tpad_ReadCharsetFile(5, kept), 0);
        EXPECT_EQ(kept.codes[3], 0xAF) << "the table is left as it was";
        EXPECT_NE(kvdtrdv_status_view().text.find("damaged"), std::string::npos);
    }
    EXPECT_EQ(UIT_tpad_ReadCharsetFile(6, t), 0);
    // The table fits the open key file's code family: the name in its header.
    const std::string wide = std::string(kPadFamilyA) + ".key";
    Put(wide, KeyFileBytes(wide, {}));
    ASSERT_EQ(DSP_font_OpenKeyFile(wide.c_str()), 1);
    std::int32_t mode = 0;
    // The mode goes in as 0 and comes out as 5, chosen by the open key file. The file for 5 still
    // holds the last damaged text at this point, so only the mode is checked, not the table.
    UIT_tpad_LoadCharset(mode, t);
    EXPECT_EQ(mode, 5);
}

TEST_F(PadTest, PalettePagesFromAKeyFile) {
    std::vector<std::pair<std::string, std::uint16_t>> records;
    // The decimal digits of c become hexadecimal digits of the code, so a code shows its own
    // index: c = 84 gives 0x1084 and c = 99 gives 0x1099.
    for (int c = 0; c < 100; ++c) records.push_back({"BIG", static_cast<std::uint16_t>(0x1000 + (c / 10) * 16 + c % 10)});
    // A record under another name in the same file; the palette size checked below leaves no room
    // for it.
    records.push_back({"OTHER", 0x41});
    Put("big.key", KeyFileBytes("big.key", records));
    Put("commonfont.k", KeyFileBytes("commonfont.k", {{"COMMON", 0xA7}, {"COMMON", 0xB6}}));
    Put(kCfgFileName, "big.key | BIG | Big\ncommonfont.k | COMMON | Common\n");
    SES_cfg_ReadFile(kCfgFileName);
    InstallForm();
    ASSERT_EQ(UIT_tpad_Open(), 0);
    std::string name = "big";
    // The name is changed in place: "big" finds the font without regard to case and comes back in
    // capitals, padded with blanks to 16 characters.
    ASSERT_EQ(UIT_tpad_FillPalette(0, 1, name), 1);
    EXPECT_EQ(name, "BIG             ");
    // 100 codes, the rest of their row and one empty row, the common font.
    ASSERT_EQ(TPAD.palette.size(), 108u + 12u + 2u);
    EXPECT_EQ(TPAD.palette[0], 0x1000);
    EXPECT_EQ(TPAD.palette[99], 0x1099);
    EXPECT_EQ(TPAD.palette[100], 0);
    EXPECT_EQ(TPAD.palette[120], 0xA7);
    ASSERT_EQ(TPAD.shown, 1);
    EXPECT_EQ(Hit(PAD_ITEM_PAGE_NEXT), 0);
    EXPECT_EQ(TPAD.page, 2);
    EXPECT_EQ(Hit(PAD_ITEM_PAGE_NEXT), 0);
    EXPECT_EQ(TPAD.page, 2) << "no page after the last";
    Hit(PAD_ITEM_FIRST_KEY);
    // Index 84 is the first key of page 2, so a page holds 84 keys, or 7 rows of 12. The 122
    // places thus fill two pages, which is why the second step forward changed nothing.
    EXPECT_EQ(TPAD.line.codes[0], 0x1084) << "key 1 of page 2 is code 85";
    Hit(PAD_ITEM_PAGE_BACK);
    EXPECT_EQ(TPAD.page, 1);
    std::string unknown = "x";
    // Number 7 has no font in the settings file, so the call answers 0, blanks the name to 16
    // spaces and empties the palette rather than keeping the old one.
    EXPECT_EQ(UIT_tpad_FillPalette(7, 1, unknown), 0);
    EXPECT_EQ(unknown, std::string(16, ' '));
    EXPECT_TRUE(TPAD.palette.empty());
}

TEST_F(PadTest, PanelTakesALineWithMarkupAndHandsItOver) {
    // This test uses the shipped data directory in place of the temporary one, so its expected
    // font names depend on the files there.
    env_.set("TVENV", KV_SOURCE_DIR "/data");
    SES_cfg_ReadFile(kCfgFileName);
    SES_text_Toggle();
    ASSERT_EQ(TPAD.shown, 1);
    EXPECT_EQ(SES_text_SessionActive(), 1);
    EXPECT_EQ(TPAD.fontName, "STANDARD        ");
    EXPECT_FALSE(TPAD.palette.empty()) << "the palette's font is filled at the opening";
    // The font list in the panel's window: the numbered fonts, the current one marked.
    ListWindow* list = nullptr;
    ASSERT_EQ(UIT_list_Find(TPAD.fontList, list), 0);
    EXPECT_EQ(list->rowCount, 2);
    EXPECT_EQ(list->barStyle, LIST_BAR_NONE);
    InterfaceObject* parent = nullptr;
    ASSERT_EQ(UIT_obj_FindParent(list->id, parent), 0);
    EXPECT_EQ(parent->id, TPAD.window);
    const char* row = nullptr;
    ListRowAttributes attributes;
    // Rows count from 0, and the attributes come back with the text, so the mark of the current
    // font can be checked here.
    ASSERT_EQ(list->row(0, row, attributes, list->id), 0);
    EXPECT_STREQ(row, "Standard");
    EXPECT_EQ(attributes.marked, 1);
    list->select(1, nullptr, list->id);
    EXPECT_EQ(TPAD.fontName, "STANDARD        ") << "fonts are chosen in the list only in double-byte mode";
    TPAD.doubleByte = 1;
    list->select(1000 + 1, nullptr, list->id);
    EXPECT_EQ(TPAD.fontName, "STANDARD        ") << "the pointer passing over is no choice";
    list->select(1, nullptr, list->id);
    EXPECT_EQ(TPAD.fontName, "SYMBOLS         ");
    EXPECT_EQ(TPAD.savedName, "SYMBOLS         ");
    EXPECT_EQ(TPAD.charsetMode, 0) << "the shipped lookup file's name, STANDARD, has no character-set table";
    // The switch goes back to single-byte before the line is typed; the text handed over below is
    // one byte per code.
    TPAD.doubleByte = 0;
    // The move buttons shift the panel, never past the screen's edges.
    auto edge = [](int i) {
        // The rectangle is read again at each call, since the panel moves between calls; index 3
        // is the top edge and index 1 the bottom.
        ObjectAttribute a;
        a.code = objattr::rect;
        UIT_obj_GetAttributes(TPAD.window, 1, &a);
        return UIT_obj_AttrFloat(a, i);
    };
    const float before = edge(3);
    Hit(PAD_ITEM_MOVE_UP);
    EXPECT_NEAR(edge(3), before + 0.1f, 1e-6);
    // 30 steps of 0.1 make 3.0, more than the screen's full height of 2 from -1 to 1, so the edge
    // is reached from any starting place.
    for (int i = 0; i < 30; ++i) Hit(PAD_ITEM_MOVE_UP);
    EXPECT_NEAR(edge(3), 1.0f, 1e-6) << "the top edge stops at the screen's";
    for (int i = 0; i < 30; ++i) Hit(PAD_ITEM_MOVE_DOWN);
    EXPECT_NEAR(edge(1), -1.0f, 1e-6) << "and the bottom edge at its bottom";
    EXPECT_GE(TPAD.fontList, 0) << "the font list is placed again";
    RawEvent raw;
    std::int16_t word = 0;
    auto send = [&](const char* text) {
        // The event is cleared each time but declared outside, because confirming a line writes
        // the result into raw and word, which the test reads afterwards.
        raw = RawEvent{};
        raw.kind = RAW_TEXT;
        raw.textKind = 1;
        std::snprintf(raw.text, sizeof raw.text, "%s", text);
        raw.textLength = static_cast<std::int32_t>(std::strlen(text));
        word = 0;
        return UIT_tpad_Event(&raw, &word);
    };
    for (const char* t : {"CONTROL-R", "H", "i"}) EXPECT_EQ(send(t), 0) << t;
    EXPECT_EQ(word, 0);
    EXPECT_EQ(send("not a command"), -1) << "left to the other handlers";
    // Confirming turns the incoming event into the outgoing one: word becomes EV_TEXT, and raw
    // carries the line's three codes 1, 'H' and 'i' in place of the command.
    EXPECT_EQ(send(kPadConfirm), 0);
    EXPECT_EQ(word, EV_TEXT);
    EXPECT_EQ(raw.textKind, 5);
    ASSERT_EQ(raw.textLength, 3);
    EXPECT_EQ(std::string(raw.text, 3), "\x01Hi");
    EXPECT_EQ(TPAD.line.length, 0) << "the line is emptied";
    // The font-name field: a font name fills the palette; '@' enters the
    // character before the cursor again.
    send("x");
    EXPECT_EQ(send(kPadFocus), 0);
    EXPECT_EQ(TPAD.lineFocus, 0);
    EXPECT_EQ(send("symbols"), 0);
    EXPECT_EQ(TPAD.fontName, "SYMBOLS         ");
    EXPECT_EQ(TPAD.palette.front(), 177) << "data/fonts/keys.txt lists the diameter sign first";
    EXPECT_EQ(TPAD.lineFocus, 1);
    // Accepting a font name gave the focus back to the line, so it must be moved to the name field
    // again before '@' has its special meaning.
    send(kPadFocus);
    send("@");
    ASSERT_EQ(TPAD.line.length, 2);
    EXPECT_EQ(TPAD.line.codes[1], 'x');
    // The same call that opened the panel now closes it, and the session ends with it.
    SES_text_Toggle();
    EXPECT_EQ(TPAD.shown, 0);
    EXPECT_EQ(TPAD.fontList, -1) << "the font list closes with the panel";
    EXPECT_EQ(SES_text_SessionActive(), 0);
}

}  // namespace
