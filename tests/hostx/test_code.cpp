// Code conversion through the shipped code tables, and the damaged and
// hostile inputs of tables and texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostx/code.h"
#include "tests/support/scoped_env.h"

namespace {

std::string shipped(const char* name) { return std::string(KV_SOURCE_DIR) + "/data/hostx/" + name; }

class ShippedTables : public ::testing::Test {
protected:
    void SetUp() override {
        HX_code_FreeTables();
        ASSERT_EQ(HX_code_ReadTableFile(shipped(kHostToPcFile), CODETABLES.toPc.one, &CODETABLES.toPc.two), 0);
        ASSERT_EQ(HX_code_ReadTableFile(shipped(kPcToHostFile), CODETABLES.toHost.one, &CODETABLES.toHost.two), 0);
        CODETABLES.toPc.loaded = CODETABLES.toHost.loaded = true;
    }
    void TearDown() override { HX_code_FreeTables(); }

    static std::vector<std::uint8_t> conv(int direction, std::vector<std::uint8_t> in, int release = 1920) {
        std::vector<std::uint8_t> out(in.size() * 4 + 8, 0);
        std::int32_t n = 0;
        std::int16_t wide = 0;
        HX_code_ConvertText(direction, 0, release, static_cast<std::int32_t>(in.size()), in.data(), n, out.data(),
                            static_cast<std::int32_t>(out.size()), wide);
        // A two-byte result counts characters of two bytes.
        out.resize(static_cast<std::size_t>(wide ? 2 * n : n));
        return out;
    }
};

// Code page 037 places of characters the host side relies on.
TEST_F(ShippedTables, NamedCharactersStandAtTheirHostPlaces) {
    struct Case { std::uint8_t pc, host; };
    const Case cases[] = {{' ', 0x40}, {'A', 0xC1}, {'I', 0xC9}, {'J', 0xD1}, {'S', 0xE2}, {'Z', 0xE9},
                          {'a', 0x81}, {'z', 0xA9}, {'0', 0xF0}, {'9', 0xF9}, {'.', 0x4B}, {'-', 0x60},
                          {'/', 0x61}, {'[', 0xBA}, {']', 0xBB}, {'%', 0x6C}, {'@', 0x7C},
                          // The note markup code 6 (overline on) and DEL, which takes
                          // the host code the import drops.
                          {6, 0x07}, {0x7F, 0x2E}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pc);
        EXPECT_EQ(HX_code_ToHostByte(c.pc), c.host);
        EXPECT_EQ(HX_code_ToPcByte(c.host), c.pc);
    }
}

TEST_F(ShippedTables, EveryCodeIsOneToOneAndComesBack) {
    std::vector<bool> seen(256, false);
    for (int b = 0; b < 256; ++b) {
        const std::uint16_t h = HX_code_ToHostByte(static_cast<std::uint8_t>(b));
        ASSERT_LT(h, 256) << b;
        EXPECT_FALSE(seen[h]) << b;
        seen[h] = true;
        EXPECT_EQ(HX_code_ToPcByte(static_cast<std::uint8_t>(h)), b);
        // Through the text conversion, apart from the codes it treats apart.
        if (h == 0x2E || h == 0x4A || h == 0x39 || b == 21 || b == 0xD0 || b == 0xD1) continue;
        const auto host = conv(1, {static_cast<std::uint8_t>(b)});
        ASSERT_EQ(host.size(), 1u);
        EXPECT_EQ(host[0], h);
        EXPECT_EQ(conv(2, host), std::vector<std::uint8_t>{static_cast<std::uint8_t>(b)}) << b;
    }
}

TEST_F(ShippedTables, CodesTreatedApart) {
    const std::uint8_t lead30 = 0x30;
    const std::uint8_t pc30 = static_cast<std::uint8_t>(HX_code_ToPcByte(lead30));
    struct Case { const char* what; int direction; std::vector<std::uint8_t> in, out; int release; };
    const std::vector<Case> cases = {
        {"backslash-[ to 156", 1, {'\\', '['}, {156}, 1920},
        {"backslash-] to 157", 1, {'\\', ']'}, {157}, 1920},
        {"backslash alone", 1, {'\\', 'A'}, {0xE0, 0xC1}, 1920},
        {"host 39 leads the two-byte form", 2, {0x39, 0x00, 0x00, 0xC1}, {'A', 0, ' ', 0}, 1920},
        {"host 2E dropped", 2, {0xC1, 0x2E, 0xC2}, {'A', 'B'}, 1920},
        {"host 4A alternates", 2, {0x4A, 0x4A, 0x4A}, {'[', ']', '['}, 1920},
        {"host 6A at release 30", 2, {0x6A}, {0xF1}, 30},
        {"host 6A otherwise", 2, {0x6A}, {static_cast<std::uint8_t>(HX_code_ToPcByte(0x6A))}, 1920},
        {"host 30 without a pair", 2, {lead30, 0xC1}, {pc30, 'A'}, 1920},
        {"host 30 at the end", 2, {lead30}, {pc30}, 1920},
        {"result D0", 2, {static_cast<std::uint8_t>(HX_code_ToHostByte(0xD0))}, {'\\', '['}, 1920},
        {"result D1", 2, {static_cast<std::uint8_t>(HX_code_ToHostByte(0xD1))}, {'\\', ']'}, 1920},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(conv(c.direction, c.in, c.release), c.out);
    }
    // The bracket alternation begins with '[' in every call.
    EXPECT_EQ(conv(2, {0x4A}), std::vector<std::uint8_t>{'['});
}

TEST_F(ShippedTables, FieldsArePaddedAndCutToTheirWidth) {
    const std::uint8_t host[8] = {0xC1, 0xC2, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40};
    std::uint8_t out[16] = {};
    std::int32_t len = 8;
    std::int16_t wide = 7;
    HX_code_ConvertField(3, 1920, len, host, out, sizeof out, wide);
    EXPECT_EQ(len, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 8), "AB      ");
    // A field of pad bytes only keeps one character.
    const std::uint8_t pads[4] = {0x40, 0x40, 0x40, 0x40};
    len = 4;
    HX_code_ConvertField(1, 1920, len, pads, out, sizeof out, wide);
    EXPECT_EQ(len, 1);
    // Host D0-makers give two characters each: a type-3 field keeps its width.
    const std::uint8_t d0 = static_cast<std::uint8_t>(HX_code_ToHostByte(0xD0));
    const std::uint8_t grow[3] = {d0, d0, d0};
    std::uint8_t narrow[3] = {};
    len = 3;
    HX_code_ConvertField(3, 1920, len, grow, narrow, sizeof narrow, wide);
    EXPECT_EQ(len, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(narrow), 3), "\\[\\");
}

TEST_F(ShippedTables, OutputNeverPassesItsCapacity) {
    const std::uint8_t d0 = static_cast<std::uint8_t>(HX_code_ToHostByte(0xD0));
    const std::vector<std::uint8_t> in(100, d0);
    std::vector<std::uint8_t> out(50 + 4, 0xEE);
    std::int32_t n = 0;
    std::int16_t wide = 0;
    EXPECT_EQ(HX_code_ConvertText(2, 0, 1920, 100, in.data(), n, out.data(), 50, wide), 1);
    EXPECT_EQ(n, 50);
    for (int i = 50; i < 54; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], 0xEE);
    // A look-ahead never reads past the length: a trailing backslash and a
    // trailing 0x30 stand alone.
    const std::uint8_t tail[2] = {'A', '\\'};
    ASSERT_EQ(HX_code_ConvertText(1, 0, 1920, 2, tail, n, out.data(), 50, wide), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(out[1], 0xE0);
}

TEST_F(ShippedTables, TwoByteTextWithoutWideCharactersComesOutSingleByte) {
    const std::uint8_t pc[6] = {'A', 0, 'B', 0, 'C', 0};
    std::uint8_t out[16] = {};
    std::int32_t n = 0;
    std::int16_t wide = 5;
    HX_code_ConvertText(1, 1, 1920, 3, pc, n, out, sizeof out, wide);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(out[0], 0xC1);
    EXPECT_EQ(out[2], 0xC3);
    EXPECT_EQ(wide, 5);
}

TEST(CodeTableText, EntriesBlocksAndMalformedLines) {
    std::vector<std::uint16_t> one, two;
    HX_code_ReadTableText("# a comment\n\n41 C1\n8241 1234\nzz 12\n41\n10000 41\n41 10000\n", one, &two);
    EXPECT_EQ(one[0x41], 0xC1);
    EXPECT_EQ(one[0x42], 0x42);
    EXPECT_EQ(two[0x8241], 0x1234);
    EXPECT_EQ(two[0x8242], 0);       // the block was cleared
    EXPECT_EQ(two[0x8341], 0x8341);  // other blocks keep the identity
    // Written with more than two digits: a two-byte entry even below 256.
    HX_code_ReadTableText("0041 0099\n", one, &two);
    EXPECT_EQ(one[0x41], 0xC1);
    EXPECT_EQ(two[0x0041], 0x99);
}

TEST(CodeTableText, MissingFileKeepsTheIdentity) {
    std::vector<std::uint16_t> one;
    EXPECT_EQ(HX_code_ReadTableFile("/nonexistent/table.tbl", one, nullptr), 1);
    ASSERT_EQ(one.size(), 256u);
    EXPECT_EQ(one[0x41], 0x41);
}

}  // namespace

// The loader takes each direction's table on its own flag (1 host to PC, 2 PC
// to host) from the installation's hostx folder: an export (flag 2) must
// convert through the PC-to-host table, an import (flag 1) through the other.
TEST(CodeTableLoad, EachDirectionLoadsOnItsOwnFlag) {
    ScopedEnv env;
    env.set("TVENV", (std::string(KV_SOURCE_DIR) + "/data").c_str());
    struct Case { int flags; std::uint16_t toHostA, toPcC1; };
    const Case cases[] = {{1, 'A', 'A'}, {2, 0xC1, 0xC1}, {3, 0xC1, 'A'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        HX_code_FreeTables();
        int err = -1;
        HX_code_LoadTables(c.flags, err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(HX_code_ToHostByte('A'), c.toHostA);
        EXPECT_EQ(HX_code_ToPcByte(0xC1), c.toPcC1);
    }
    HX_code_FreeTables();
}
