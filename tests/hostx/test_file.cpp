// The transfer file as bytes: the writer against hand-written files of both
// forms, the reader's form detection, listing by pattern, and truncations.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hostx/code.h"
#include "hostx/ctl.h"
#include "hostx/file.h"
#include "hostx/rec.h"
#include "tests/support/temp_dir.h"

namespace {

// Parses a text fixture of whitespace-separated hex bytes, skipping blank lines and lines that
// start with '#'. A file that cannot be opened gives an empty vector rather than an error, so the
// writer test checks the size before it slices.
std::vector<std::uint8_t> hexFixture(const char* name) {
    std::ifstream in(std::string(KV_TEST_DATA) + "/hostx/" + name);
    std::vector<std::uint8_t> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string b;
        while (s >> b) out.push_back(static_cast<std::uint8_t>(std::stoul(b, nullptr, 16)));
    }
    return out;
}

std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Words count from 1 and hold 4 bytes, so word 6 starts at byte 20. The record buffer must already
// be allocated, since the bytes are copied straight into it.
void place(std::int32_t word, const std::vector<std::uint8_t>& bytes) {
    std::memcpy(&RECBUF.bytes[static_cast<std::size_t>(word - 1) * 4], bytes.data(), bytes.size());
}

// The range at + n must stay within v; nothing is clamped.
std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& v, std::size_t at, std::size_t n) {
    return {v.begin() + static_cast<long>(at), v.begin() + static_cast<long>(at + n)};
}

class TransferFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The code tables are global, so whatever an earlier test loaded is dropped first.
        HX_code_FreeTables();
        const std::string dir = std::string(KV_SOURCE_DIR) + "/data/hostx/";
        // The read fills only the single-byte array it is given, so the loaded flag is set by hand
        // below.
        HX_code_ReadTableFile(dir + kHostToPcFile, CODETABLES.toPc.one, nullptr);
        CODETABLES.toPc.loaded = true;
    }
    // Runs even when an ASSERT leaves a test early, so a half-written transfer does not carry its
    // global state into the next test.
    void TearDown() override {
        HX_code_FreeTables();
        HX_rec_FreeBuffer();
        HX_exp_DropFile();
    }
    TempDir dir_;
};

// The plain fixture is 20 bytes of file header, a member of 108 + 12, a member of 108 + 80 and a
// closing record of 108: 436 in all. The member bytes always come from the plain form; only the
// expected output differs between the passes.
TEST_F(TransferFile, WriterMakesBothFormsByteForByte) {
    const auto plain = hexFixture("plain.hex");
    ASSERT_EQ(plain.size(), 436u);
    for (int card : {-1, 2}) {
        SCOPED_TRACE(card);
        const auto expected = hexFixture(card == 2 ? "card.hex" : "plain.hex");
        const std::string path = (dir_.path() / "out.xfr").string();
        std::snprintf(EXCHCTL.transfer_file, sizeof EXCHCTL.transfer_file, "%s", path.c_str());
        EXCHCTL.card_image = static_cast<std::int16_t>(card);
        ASSERT_EQ(HX_rec_AllocBuffer(1000), 0);
        // Member 1: file header, member header and 3 body words from word 1.
        place(1, slice(plain, 0, 20 + 108 + 12));
        ASSERT_EQ(HX_exp_WriteHeader(1), 0);
        // The length counts from word 1, so the 128 covers the file header (20) and the member
        // header (108) ahead of the body.
        ASSERT_EQ(HX_exp_WriteMember(1, 128 + 12), 0);
        // Word 6 is byte 20, just past the file header, so the second member overlays the first
        // and the header words stay in place.
        place(6, slice(plain, 140, 108 + 80));
        ASSERT_EQ(HX_exp_WriteMember(1, 128 + 80), 0);
        std::vector<std::uint8_t> closing = slice(plain, 328, 108);
        ASSERT_EQ(HX_exp_CloseFile(closing.data()), 0);
        EXPECT_EQ(readAll(path), expected);
    }
}

TEST_F(TransferFile, ReaderFindsTheFormAndListsByPattern) {
    for (const char* name : {"plain.hex", "card.hex"}) {
        SCOPED_TRACE(name);
        TransferReader r;
        r.data = hexFixture(name);
        std::vector<HxMember> list;
        ASSERT_EQ(HX_file_ListImage(r, "????????????????????", 10, list), 0);
        ASSERT_EQ(list.size(), 2u);
        // The form is known only once a listing has gone through the data.
        EXPECT_EQ(r.card, std::string(name) == "card.hex");
        EXPECT_EQ(list[0].id, "PLAN-A              ");
        EXPECT_EQ(list[0].field, "SHEETS");
        // The length is in words: the 80-byte body makes 20.
        EXPECT_EQ(list[1].words, 20u);
        // The sixth character of PLAN-A is A, so only the other member matches. The same reader
        // and list serve again: the listing starts over from the front and replaces the earlier
        // entries.
        ASSERT_EQ(HX_file_ListImage(r, "?????B", 10, list), 0);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].field, "DET");
        EXPECT_EQ(HX_file_ListImage(r, "????????????????????", 1, list), -5);  // list full
    }
}

TEST_F(TransferFile, ReadsMemberBodies) {
    TransferReader r;
    r.data = hexFixture("card.hex");
    std::uint8_t header[kHxMemberHeaderBytes];
    std::vector<std::uint8_t> body;
    std::int16_t st = 0;
    // The flag is true for the first member only; later calls go on from where the reader stands.
    HX_file_ReadNextMember(r, true, header, body, st);
    ASSERT_EQ(st, 0);
    // The body comes back as its 12 bytes, without the 68 that would fill its card.
    EXPECT_EQ(body, (std::vector<std::uint8_t>{0x41, 0x10, 0, 0, 0x12, 0x34, 0x56, 0x78, 0, 0, 0, 0}));
    HX_file_ReadNextMember(r, false, header, body, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(body.size(), 80u);
    // Status 9 marks the regular end, reached at the closing record after the last member.
    HX_file_ReadNextMember(r, false, header, body, st);
    EXPECT_EQ(st, 9);
}

TEST_F(TransferFile, EveryTruncationIsAnError) {
    for (const char* name : {"plain.hex", "card.hex"}) {
        const auto whole = hexFixture(name);
        // Cuts run from an empty file to one byte short of the whole.
        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(cut));
            TransferReader r;
            r.data.assign(whole.begin(), whole.begin() + static_cast<long>(cut));
            std::vector<HxMember> list;
            EXPECT_LT(HX_file_ListImage(r, "????????????????????", 10, list), 0);
            // A fresh reader, so that nothing the listing left in r affects the member reads.
            TransferReader m;
            m.data = r.data;
            std::uint8_t header[kHxMemberHeaderBytes];
            std::vector<std::uint8_t> body;
            std::int16_t st = 0;
            bool first = true;
            int members = 0;
            while (HX_file_ReadNextMember(m, first, header, body, st) == 0) {
                first = false;
                ++members;
            }
            // Cutting the plain form at 328 leaves both members whole and only the closing record
            // missing; that too must end in an error, not in 9.
            EXPECT_NE(st, 9) << "a cut file must never read as complete";
            EXPECT_LE(members, 2);
        }
    }
}

// Joins bytes 0 to 19 and 328 to 435 of the plain form: no members is a valid file, giving status
// 0 and an empty list.
TEST_F(TransferFile, HeaderAndClosingRecordOnlyListsNothing) {
    auto whole = hexFixture("plain.hex");
    TransferReader r;
    r.data = slice(whole, 0, 20);
    const auto closing = slice(whole, 328, 108);
    r.data.insert(r.data.end(), closing.begin(), closing.end());
    std::vector<HxMember> list;
    EXPECT_EQ(HX_file_ListImage(r, "????????????????????", 10, list), 0);
    EXPECT_TRUE(list.empty());
}

TEST_F(TransferFile, FailedMemberLeavesTheOldFile) {
    const std::string path = (dir_.path() / "old.xfr").string();
    { std::ofstream(path) << "old contents"; }
    std::snprintf(EXCHCTL.transfer_file, sizeof EXCHCTL.transfer_file, "%s", path.c_str());
    EXCHCTL.card_image = -1;
    ASSERT_EQ(HX_rec_AllocBuffer(300), 0);
    ASSERT_EQ(HX_exp_WriteHeader(1), 0);
    // A body past the record buffer fails the member.
    EXPECT_EQ(HX_exp_WriteMember(1, 4 * 1000), -3);
    const std::uint8_t closing[kHxMemberHeaderBytes] = {};
    // The close has to report the earlier failure, and the old file must still be in place
    // afterwards.
    EXPECT_NE(HX_exp_CloseFile(closing), 0);
    const auto now = readAll(path);
    EXPECT_EQ(std::string(now.begin(), now.end()), "old contents");
}

// Padding fills up to the next multiple of 80: 108 needs 52 to reach 160, 81 needs 79, while 0 and
// exact multiples need none.
TEST(CardPadding, Table) {
    struct Case { std::int64_t length; int pad; };
    const Case cases[] = {{20, 60}, {108, 52}, {80, 0}, {160, 0}, {12, 68}, {81, 79}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(HX_file_CardPadding(c.length), c.pad) << c.length;
}

}  // namespace
