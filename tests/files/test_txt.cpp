// Note texts between the work-station and the host forms, and the code table.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/le.h"
#include "defaults/install.h"
#include "defaults/record.h"
#include "files/txt.h"
#include "files/verconv.h"
#include "files/verelem.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Converted {
    Bytes text;
    int subtype = 0;
};

Converted toHost(int subtype, const Bytes& source) {
    NeutralEntryRecord e;
    e.subtype = static_cast<std::uint16_t>(subtype);
    Bytes out(kNoteTextBytes + 2, 0xee);
    int n = -1;
    DWF_txt_ToHost(e, static_cast<int>(source.size()), source.data(), n, out.data());
    out.resize(static_cast<std::size_t>(n));
    return {out, e.subtype};
}

Converted toLocal(int from, int subtype, const Bytes& source) {
    NeutralEntryRecord e;
    e.subtype = static_cast<std::uint16_t>(subtype);
    Bytes out(kNoteTextBytes + 2, 0xee);
    int n = -1;
    DWF_txt_ToLocal(from, e, static_cast<int>(source.size()), source.data(), n, out.data());
    out.resize(static_cast<std::size_t>(n));
    return {out, e.subtype};
}

class NoteTexts : public ::testing::Test {
protected:
    void SetUp() override { DWF_ver_ResetBlocks(); }
    void TearDown() override {
        DWF_ver_ResetBlocks();
        DWF_txt_Reset();
    }
};

TEST_F(NoteTexts, TowardsTheHostByTheTable) {
    struct Case {
        const char* what;
        Bytes in, out;
    };
    const Case cases[] = {
        {"escape !", {'A', 'B', '\\', '!', 'C'}, {'A', 'B', 26, 'C'}},
        {"escapes $ [ ] { and another", {'\\', '$', '\\', '[', '\\', ']', '\\', '{', '\\', 'x'}, {27, 24, 93, 25, 'x'}},
        {"23 before 21", {'X', 23, 21, 'Y'}, {'X', 20, 19, 'Y'}},
        {"controls after 21 and 20", {1, 21, 5, 21, 25, 21, 26, 21}, {21, 1, 20, 5, 20, 17, 20, 18}},
        {"tab, brackets", {24, 93, 21, 91, 21, 91, 'Z'}, {9, 91, 21, 16, 91, 'Z'}},
        {"trailing blanks", {'A', ' ', ' '}, {'A'}},
        {"a backslash at the end", {'A', '\\'}, {'A'}},
    };
    for (const Case& c : cases) {
        const Converted r = toHost(0, c.in);
        EXPECT_EQ(r.text, c.out) << c.what;
        EXPECT_EQ(r.subtype, 0) << c.what;
    }
}

TEST_F(NoteTexts, TowardsTheWorkStationWithThePreviousCharacter) {
    struct Case {
        const char* what;
        Bytes in, out;
    };
    const Case cases[] = {
        {"20, 19 is 23 before a 21", {20, 19}, {23, 21}},
        {"20, 17 and 21, 17", {20, 17, 21, 17}, {25, 21, 17, 21}},
        {"alone: a backslash first", {17, 1, 5}, {'\\', 17, '\\', 1, '\\', 5}},
        {"3, tab and the escaped characters", {3, 9, 24, 93}, {'\\', 24, '\\', 24, '\\', 93}},
        {"other codes", {'A', 200, 27}, {'A', 200, 27}},
    };
    for (const Case& c : cases) EXPECT_EQ(toLocal(-102, 0, c.in).text, c.out) << c.what;
    // 23, 21 to the host and back.
    EXPECT_EQ(toLocal(-102, 0, toHost(0, {23, 21}).text).text, (Bytes{23, 21}));
}

TEST_F(NoteTexts, TextsHoldAtMost256Characters) {
    const Bytes long300(300, 'Q');
    EXPECT_EQ(toHost(0, long300).text, Bytes(256, 'Q'));
    EXPECT_EQ(toLocal(-102, 0, long300).text, Bytes(256, 'Q'));
    // An escape that would give the 256th character is not taken.
    Bytes escaped(255, 'Q');
    escaped.push_back('\\');
    escaped.push_back('!');
    EXPECT_EQ(toHost(0, escaped).text, Bytes(255, 'Q'));
    // A backslash is put in front only while there is room for both.
    Bytes tabs(255, 'Q');
    tabs.push_back(24);
    const Bytes local = toLocal(-102, 0, tabs).text;
    ASSERT_EQ(local.size(), 256u);
    EXPECT_EQ(local[255], 24);
}

TEST_F(NoteTexts, WordTextsBecomeByteTextsWhenTheyCan) {
    // Work-station units: a character in the high byte (subtype 12 in the low
    // byte); a double-byte character as it is.
    const Converted narrow = toHost(12, {'A', 0, 'B', 0});
    EXPECT_EQ(narrow.text, (Bytes{'A', 'B'}));
    EXPECT_EQ(narrow.subtype, 0);
    EXPECT_EQ(toHost(13, {0, 'A'}).subtype, 3);
    const Converted wide = toHost(12, {'A', 0, 0x40, 0x81, 0x20, 0x20});
    EXPECT_EQ(wide.text, (Bytes{0x00, 'A', 0x81, 0x40})) << "host units big-endian, trailing blanks dropped";
    EXPECT_EQ(wide.subtype, 12);
    // A host word text whose characters all lie below 256 is a byte text.
    const Converted back = toLocal(-102, 12, {0x00, 'A', 0x00, 'B'});
    EXPECT_EQ(back.text, (Bytes{'A', 'B'}));
    EXPECT_EQ(back.subtype, 0);
    // A byte text stays one; a double-byte unit keeps its word text.
    const Converted kept = toLocal(-102, 13, {0x81, 0x40, 0x00, 'C'});
    EXPECT_EQ(kept.subtype, 13);
    EXPECT_EQ(kept.text, (Bytes{0x40, 0x81, 0x00, 'C'}));
}

TEST_F(NoteTexts, TheCharacterTableFileServesTextsOfAnotherSystem) {
    TempDir dir;
    ScopedEnv env;
    env.set("TVENV", dir.path().c_str());
    kvdtrdv_record_Reset();
    std::vector<std::uint16_t> table(256);
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    table[200] = 0x0152;  // past a byte
    table[92] = 47;
    {
        std::ofstream f(dir.file("kvchr.tab"), std::ios::binary);
        for (const std::uint16_t v : table) f.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8));
    }
    DWF_txt_Reset();
    EXPECT_EQ(DWF_txt_MapCodeFromFile(92), 47);
    EXPECT_EQ(DWF_txt_MapCodeFromFile(300), 300) << "past the file: itself";
    EXPECT_EQ(toLocal(-102, 0, {200, 'A'}).text, (Bytes{200, 'A'})) << "only for another system";
    VERCONV.sourceSystem = 1;
    const Converted wide = toLocal(-102, 0, {200, 'A'});
    EXPECT_EQ(wide.subtype, 12);
    EXPECT_EQ(wide.text, (Bytes{0x52, 0x01, 'A', 0x00})) << "subtype 12 keeps characters in the low byte";
    EXPECT_EQ(toLocal(-102, 10, {0x01, 0x52}).subtype, 12) << "another system's word text is raised by 2";
}

TEST_F(NoteTexts, TheCodeTableBothWays) {
    // Host codes in ISO order, work-station codes in the PC page.
    ASSERT_EQ(DWF_txt_CodeTableEntry(0xe4), 0x84);  // a with diaeresis
    ASSERT_EQ(DWF_txt_CodeTableEntry(0x7f), 0);
    Bytes t = {'A', 0x84, 0x00, 0xe4, 0x7f};
    DWF_txt_MapBytes(0, t.data(), static_cast<int>(t.size()));
    // 0x84 is the entry of host code 0xe4, 0xe4 that of 0xf5 (o with tilde);
    // a 0 byte never matches an entry of 0.
    EXPECT_EQ(t, (Bytes{'A', 0xe4, 0x00, 0xf5, 0x7f}));
    Bytes u = {0xe4, 0x7f, 'A'};
    DWF_txt_MapBytes(1, u.data(), static_cast<int>(u.size()));
    EXPECT_EQ(u, (Bytes{0x84, 0x7f, 'A'}));
    // Word texts: host units padded to an even count with 0x4140, which
    // becomes a blank going back.
    Bytes w = {0x00, 0x84, 0x00, 'A', 0x81, 0x40, 0, 0};
    int n = 6;
    DWF_txt_MapWords(0, w.data(), n);
    EXPECT_EQ(n, 8);
    EXPECT_EQ(w, (Bytes{0x00, 0xe4, 0x00, 'A', 0x81, 0x40, 0x41, 0x40}));
    Bytes local = {0x00, 0xe4, 0x40, 0x41, 0, 0};
    n = 4;
    DWF_txt_MapWords(1, local.data(), n);
    EXPECT_EQ(n, 4);
    local.resize(4);
    EXPECT_EQ(local, (Bytes{0x00, 0x84, 0x00, 0x20}));
    Bytes empty(4, 0x55);
    n = 0;
    DWF_txt_MapWords(0, empty.data(), n);
    DWF_txt_MapBytes(1, empty.data(), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(empty, Bytes(4, 0x55));
}

TEST_F(NoteTexts, AnotherSystemsTextIsReadOnlyAsFarAsItWasConverted) {
    // A subtype-10 work-station note goes through this program's coding
    // first; the host form is made from what that wrote.
    NeutralEntryRecord e;
    e.subtype = 10;
    const Bytes in = {0, 'X', 0, 'Y', 0, ' ', 0, ' '};
    Bytes out(kNoteTextBytes + 2, 0xee);
    int n = -1;
    DWF_txt_ConvertNoteText(-100, e, static_cast<int>(in.size()), in.data(), n, out.data());
    out.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(out, (Bytes{'X', 'Y'}));
    EXPECT_EQ(e.subtype, 0);
}

}  // namespace
