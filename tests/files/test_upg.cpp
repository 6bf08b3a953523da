// The element upgrade after loading: note texts recoded, fills rescaled, and
// the origin code cleared so that it happens once.
#include "common/le.h"
#include "files/upg.h"
#include "store/elem.h"
#include "store/model.h"
#include "tests/files/fixture.h"

namespace {

class Upgrade : public DrawingFilesTest {
protected:
    void TearDown() override {
        DWF_upg_SetTable({});
        DrawingFilesTest::TearDown();
    }
    // A note of the subtype with its text bytes from payload dword 9.
    ElementHandle note(int sub, const std::vector<std::uint8_t>& text) {
        std::vector<std::uint32_t> payload(9 + (text.size() + 3) / 4, 0x20202020u);
        std::memcpy(payload.data() + 9, text.data(), text.size());
        std::int16_t spec[8] = {1000, static_cast<std::int16_t>(sub), 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(payload.size()), payload.data(), serial, h, st);
        EXPECT_EQ(st, 0);
        CURMODEL.dirBase[32 * (h.number - 1) + 1] = static_cast<std::uint8_t>((CURMODEL.dirBase[32 * (h.number - 1) + 1] & 0xe0) | sub);
        return h;
    }
    static int subOf(const ElementHandle& h) { return CURMODEL.dirBase[32 * (h.number - 1) + 1] & 0x1f; }
    static const std::uint8_t* textOf(const ElementHandle& h) {
        return CURMODEL.heapBase + 4 * le::u32(CURMODEL.dirBase + 32 * (h.number - 1) + 12) + 36;
    }
};

TEST_F(Upgrade, CharactersMapAsTheTablesSay) {
    std::vector<std::uint16_t> table(256);
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint16_t>(i);
    table[93] = 0x5d;
    table[200] = 0x0152;
    DWF_upg_SetTable(table);
    struct Case {
        std::uint16_t c, previous, result;
        int escape;
    };
    const Case cases[] = {
        {9, 0, 24, 0}, {17, 20, 25, 1}, {17, 21, 17, 1}, {17, 0, 17, 2}, {18, 20, 26, 1}, {19, 20, 23, 1},
        {1, 21, 1, 1}, {16, 0, 16, 2}, {5, 20, 5, 1}, {7, 0, 7, 2}, {3, 0, 3, 0}, {65, 0, 65, 0},
        {93, 0, 0x5d, 2}, {24, 0, 24, 2}, {200, 0, 0x0152, 0}, {300, 0, 300, 0},  // past the table: itself
    };
    for (const Case& c : cases) {
        int escape = -1;
        EXPECT_EQ(DWF_upg_MapChar(c.c, c.previous, escape), c.result) << c.c << " after " << c.previous;
        EXPECT_EQ(escape, c.escape) << c.c << " after " << c.previous;
    }
}

TEST_F(Upgrade, EscapesAndConversionsOfNotes) {
    std::vector<std::uint16_t> table(256);
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint16_t>(i);
    table[200] = 0x0152;
    DWF_upg_SetTable(table);
    // ']' comes out as a backslash and its value; a tab as 24; 20 then 17
    // as 25 then 21.
    const ElementHandle a = note(0, {'A', ']', 9, 20, 17, 'B'});
    ASSERT_EQ(DWF_upg_ConvertNoteText(a, 11), 0);
    EXPECT_EQ(subOf(a), 0);
    const std::uint8_t expect[] = {'A', 92, ']', 24, 25, 21, 'B'};
    EXPECT_EQ(std::vector<std::uint8_t>(textOf(a), textOf(a) + 7), std::vector<std::uint8_t>(expect, expect + 7));
    // A code mapped above 255 makes a one-byte note a 16-bit one (3 becomes 13).
    const ElementHandle b = note(3, {'A', 200});
    ASSERT_EQ(DWF_upg_ConvertNoteText(b, 10), 0);
    EXPECT_EQ(subOf(b), 13);
    EXPECT_EQ(le::u16(textOf(b)), 'A' << 8);
    EXPECT_EQ(le::u16(textOf(b) + 2), 0x0152);
    // A 16-bit note whose characters all map below 256 becomes one-byte (10 to 0).
    const ElementHandle c = note(10, {0, 'X', 0, 'Y'});
    ASSERT_EQ(DWF_upg_ConvertNoteText(c, 10), 0);
    EXPECT_EQ(subOf(c), 0);
    EXPECT_EQ(textOf(c)[0], 'X');
    EXPECT_EQ(textOf(c)[1], 'Y');
    // More than 256 characters after escaping are cut at 256.
    const ElementHandle d = note(0, std::vector<std::uint8_t>(200, ']'));
    ASSERT_EQ(DWF_upg_ConvertNoteText(d, 59), 0);
    const std::uint32_t length = le::u16(CURMODEL.heapBase + 4 * (le::u32(CURMODEL.dirBase + 32 * (d.number - 1) + 12) - 1));
    EXPECT_EQ(length, 1u + 9u + 64u) << "256 one-byte characters";
}

TEST_F(Upgrade, SixteenBitNotesStaySixteenBitAndKeepTheirDoubleByteCharacters) {
    std::vector<std::uint16_t> table(256);
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint16_t>(i);
    table[200] = 0x0152;
    DWF_upg_SetTable(table);
    // A subtype-10 note with a character mapped above 255 is raised to 12,
    // whose units are stored the other way round.
    const ElementHandle a = note(10, {0, 'A', 0, 200});
    ASSERT_EQ(DWF_upg_ClassifyWideText(a, 10), 2);
    ASSERT_EQ(DWF_upg_ConvertNoteText(a, 10), 0);
    EXPECT_EQ(subOf(a), 12);
    const std::uint8_t a12[] = {'A', 0, 0x01, 0x52};
    EXPECT_EQ(std::vector<std::uint8_t>(textOf(a), textOf(a) + 4), std::vector<std::uint8_t>(a12, a12 + 4));
    // A subtype-12 note keeps its double-byte unit as stored, beside a
    // one-byte character.
    const std::uint8_t stored[] = {0x42, 0x43, 'A', 0};
    const ElementHandle b = note(12, std::vector<std::uint8_t>(stored, stored + 4));
    ASSERT_EQ(DWF_upg_ConvertNoteText(b, 10), 0);
    EXPECT_EQ(subOf(b), 12);
    EXPECT_EQ(std::vector<std::uint8_t>(textOf(b), textOf(b) + 4), std::vector<std::uint8_t>(stored, stored + 4));
}

TEST_F(Upgrade, TheOriginCodeDecidesAndIsClearedOnce) {
    std::uint8_t* origin = DWF_head_StateBlock() + hdr::kOrigin;
    const ElementHandle n = note(10, {0, 'X'});
    std::memset(origin, 0, 6);
    DWF_file_UpgradeElements(origin);
    EXPECT_EQ(subOf(n), 10) << "six zero bytes: no upgrade";
    std::memcpy(origin, "ZZZZZZ", 6);
    DWF_file_UpgradeElements(origin);
    EXPECT_EQ(subOf(n), 0) << "a subtype-10 note asks for it";
    EXPECT_EQ(std::vector<std::uint8_t>(origin, origin + 6), std::vector<std::uint8_t>(6, 0));
    const ElementHandle m = note(11, {0, 'Y'});
    DWF_file_UpgradeElements(origin);
    EXPECT_EQ(subOf(m), 11) << "a cleared code is not upgraded again";
}

TEST_F(Upgrade, AnOtherCodeWithoutOldNotesIsLeftAlone) {
    std::uint8_t* origin = DWF_head_StateBlock() + hdr::kOrigin;
    const ElementHandle n = note(0, {'A', 9});
    std::memcpy(origin, "ZZZZZZ", 6);
    DWF_file_UpgradeElements(origin);
    EXPECT_EQ(std::memcmp(origin, "ZZZZZZ", 6), 0);
    EXPECT_EQ(textOf(n)[1], 9);
}

}  // namespace
