// The drawing-list files of command 23: catalogue, index and data records
// read within their files, hostile counts, keys compared with patterns
// ('!' for blanks, '?' and '*'), exact and ranged searches over a sorted
// index, records written back, and a read-only list refusing the write.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands/inquire/dlist.h"
#include "store/cp.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fixed-width field: text longer than n is cut, shorter text is filled with blanks. Append(b,
// "PARTS", 8) adds PARTS and three blanks, and an empty string adds n blanks.
void Append(Bytes& b, const std::string& s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(i < s.size() ? s[i] : ' '));
}

// Builds an index image: a two-byte count, low byte first, then 18 bytes per key (16 of key, 2 of
// record number). A negative count means the true number of keys; any other value is written as
// given, so the header can disagree with the entries that follow.
Bytes Index(const std::vector<std::string>& keys, int count = -1) {
    Bytes b;
    const int n = count < 0 ? static_cast<int>(keys.size()) : count;
    b.push_back(static_cast<std::uint8_t>(n & 0xff));
    // The shift binds before the mask: 5000 is 0x1388, stored as 0x88 then 0x13.
    b.push_back(static_cast<std::uint8_t>(n >> 8 & 0xff));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Append(b, keys[i], 16);
        // Record numbers start at 1, and with the high byte fixed at 0 they are right for up to
        // 255 keys.
        b.push_back(static_cast<std::uint8_t>(i + 1));
        b.push_back(0);
    }
    return b;
}

// One data record is 148 bytes. The fields start at 0 (blank), 10 id, 30 number, 33 value, 37
// name, 53 directory, 57 field, 63 flag, 64 (blank), 66 description and 146 (blank). Tests below
// index these offsets directly, so a changed width here moves them too.
Bytes Record(const std::string& id, const std::string& number, const std::string& value, const std::string& dir) {
    Bytes b;
    Append(b, "", 10);
    Append(b, id, 20);
    Append(b, number, 3);
    Append(b, value, 4);
    Append(b, "NAME", 16);
    Append(b, dir, 4);
    Append(b, "FIELD", 6);
    Append(b, "A", 1);
    Append(b, "", 2);
    Append(b, "A description", 80);
    Append(b, "", 2);
    return b;
}

// The temporary stream closes at the end of the statement, so the bytes are in the file on return.
// An existing file is replaced, not extended.
void Write(const std::filesystem::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST(DrawingListKeys, PatternsAgainstKeys) {
    struct Case { const char* pattern; const char* key; int want; };
    // The result is the key's side of the pattern: -1 when the key sorts before it, 1 when after.
    // A pattern that runs out first still matches, as ab does ABZZ, but an empty one does not.
    // AB!C is cut to AB! by its last '!', so the pattern's C finds nothing to match; AB!C! keeps
    // the C.
    const Case cases[] = {
        {"AB*", "abcd", 0},   {"ab", "ABZZ", 0},    {"A?C", "AXC", 0}, {"ABD", "ABC", -1},
        {"ABB", "ABC", 1},    {"", "ABC", -1},      {"AB", "", -1},    {"*", "anything", 0},
        {"AB C", "AB!C!", 0}, {"AB C", "AB!C", -1}, {"AB  ", "AB!", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.key);
        const std::string key = c.key;
        EXPECT_EQ(INQ_fn23_ComparePattern(c.pattern, static_cast<int>(std::strlen(c.pattern)), key.data(),
                                          INQ_fn23_KeyLength(key)), c.want);
    }
    // The last '!' gives the key's length (what follows it is not compared);
    // without one, the blanks are cut.
    EXPECT_EQ(INQ_fn23_KeyLength("AB!!            "), 4);
    EXPECT_EQ(INQ_fn23_KeyLength("ABC             "), 3);
}

TEST(DrawingListKeys, CountsHeldToTheFile) {
    // A catalogue claiming 200 records holds one; an index claiming 5000 holds two.
    Bytes cat{200};
    Append(cat, "PARTS", 16);
    Append(cat, "Parts of the demo", 40);
    Append(cat, "PARTS", 8);
    // The file is 1 + 64 bytes long, so only one whole record fits whatever the count byte says.
    EXPECT_EQ(INQ_fn23_CatalogueCount(cat), 1);
    CatalogueEntry e;
    ASSERT_TRUE(INQ_fn23_CatalogueRecord(cat, 1, e));
    EXPECT_EQ(e.name.substr(0, 5), "PARTS");
    EXPECT_FALSE(INQ_fn23_CatalogueRecord(cat, 2, e));
    Bytes idx = Index({"A", "B"}, 5000);
    EXPECT_EQ(INQ_fn23_IndexCount(idx), 2);
    IndexEntry ie;
    EXPECT_FALSE(INQ_fn23_IndexRecord(idx, 3, ie));
    // 40000 does not fit a signed 16-bit count: it reads as -25536 and is taken as 0, although one
    // entry is present.
    EXPECT_EQ(INQ_fn23_IndexCount(Index({"A"}, 40000)), 0) << "a count that reads negative";
    // A single byte is too short even for the two-byte count.
    EXPECT_EQ(INQ_fn23_IndexCount(Bytes{1}), 0);
}

TEST(DrawingListKeys, RecordFields) {
    DrawingListRecord r;
    const Bytes b = Record("BRACKET", "1x2", "1 2?", "DEMO");
    INQ_fn23_UnpackRecord(b.data(), r);
    EXPECT_EQ(r.identifier.substr(0, 7), "BRACKET");
    // Each digit keeps the weight of its column: 1x2 gives 100 + 0 + 2.
    EXPECT_EQ(r.number, 102) << "a position that is no digit counts 0";
    // A skipped blank still holds its column: 1000 for the 1, nothing for the blank, 20 for the 2,
    // and the '?' stops the scan.
    EXPECT_EQ(r.value, 1020) << "blanks are skipped, another character ends the value";
    EXPECT_EQ(r.directory, "DEMO");
    EXPECT_EQ(r.flag, 'A');
}

// The list state is global, so it is reset before and after each test; the root is set after the
// reset and points into this fixture's own directory.
class DrawingListFiles : public ::testing::Test {
protected:
    void SetUp() override {
        INQ_fn23_ResetLists();
        DRAWINGLISTS.root = dir.path().string();
        // The searches rely on this order, which is ascending when case is ignored; a key added
        // out of place could be missed.
        Write(dir.path() / kIndexName, Index({"AB1", "ab2", "AC!X", "BA", "BB"}));
        Write(dir.path() / kIndexNameD, Index({"D1"}));
        Bytes data;
        for (const char* id : {"ONE", "TWO", "THREE", "FOUR", "FIVE"}) {
            const Bytes r = Record(id, "001", "0010", "DEMO");
            data.insert(data.end(), r.begin(), r.end());
        }
        Write(dir.path() / "PARTS.DAT", data);
        Write(dir.path() / "DRAW.DAT", Record("D", "001", "0001", "DEMO"));
    }
    void TearDown() override { INQ_fn23_ResetLists(); }
    TempDir dir{"dlist"};
};

TEST_F(DrawingListFiles, SearchesAndRecordsOfAList) {
    // The lower-case name opens PARTS.DAT.
    ASSERT_TRUE(INQ_fn23_OpenList("parts"));
    // Searches give positions counted from 1, which leaves 0 free to mean not found.
    EXPECT_EQ(INQ_fn23_FindExact("BA"), 4);
    EXPECT_EQ(INQ_fn23_FindExact("ZZ"), 0);
    int first = 0, last = 0;
    ASSERT_TRUE(INQ_fn23_FindRange("AB*", first, last));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2) << "AB1 and ab2, in either case";
    ASSERT_TRUE(INQ_fn23_FindRange("*", first, last));
    EXPECT_EQ(last, 5) << "a leading wildcard is the whole index";
    EXPECT_FALSE(INQ_fn23_FindRange("Q*", first, last));
    // A record read, changed and written back reads back changed.
    DrawingListRecord r;
    // The first argument chooses the direction, 0 to read and 1 to write; record numbers count
    // from 1, and a result of 0 is success.
    ASSERT_EQ(INQ_fn23_AccessDataRecord(0, 3, r), 0);
    EXPECT_EQ(r.identifier.substr(0, 5), "THREE");
    r.directory = "NEW";
    ASSERT_EQ(INQ_fn23_AccessDataRecord(1, 3, r), 0);
    DrawingListRecord back;
    ASSERT_EQ(INQ_fn23_AccessDataRecord(0, 3, back), 0);
    // The field is four bytes wide in the file, so the three letters come back with a blank.
    EXPECT_EQ(back.directory, "NEW ");
    EXPECT_EQ(INQ_fn23_AccessDataRecord(0, 6, back), 1) << "past the file";
    // A list whose key begins with D uses the other index.
    ASSERT_TRUE(INQ_fn23_OpenList("DRAW"));
    EXPECT_EQ(INQ_fn23_FindExact("D1"), 1);
    EXPECT_FALSE(INQ_fn23_OpenList("NONE"));
}

// The files hold the system page: a record is read in the program's own
// code and its fields written back in the system page, the bytes no field
// interprets exactly as they were.
TEST_F(DrawingListFiles, RecordsAreReadInTheProgramsCodeAndWrittenBackInTheSystemPage) {
    const int page = DWF_cp_SystemPage();
    int accented = -1;
    for (int c = 128; c < 256 && accented < 0; ++c) {
        const int own = DWF_cp_ConvertByte(page, 0, static_cast<std::uint8_t>(c));
        // The byte must change in conversion, or a missing conversion would go unnoticed, and must
        // convert back to itself, or the file could not be restored byte for byte. A negative
        // result means no counterpart.
        if (own >= 0 && own != c && DWF_cp_ConvertByte(0, page, static_cast<std::uint8_t>(own)) == c) accented = c;
    }
    ASSERT_GE(accented, 0) << "a byte the system page and the program's code write differently";
    Bytes b = Record("ONE", "001", "0010", "DEMO");
    // Offset 66 is the first byte of the description, a field that is converted.
    b[66] = static_cast<std::uint8_t>(accented);
    b[0] = b[146] = static_cast<std::uint8_t>(accented);  // not interpreted here
    Write(dir.path() / "PARTS.DAT", b);
    ASSERT_TRUE(INQ_fn23_OpenList("PARTS"));
    DrawingListRecord r;
    ASSERT_EQ(INQ_fn23_AccessDataRecord(0, 1, r), 0);
    EXPECT_EQ(static_cast<std::uint8_t>(r.description[0]), DWF_cp_ConvertByte(page, 0, static_cast<std::uint8_t>(accented)));
    r.directory = "NEW";
    ASSERT_EQ(INQ_fn23_AccessDataRecord(1, 1, r), 0);
    INQ_fn23_CloseList();
    std::ifstream in(dir.path() / "PARTS.DAT", std::ios::binary);
    const Bytes back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bytes want = b;
    // Only the four directory bytes at offset 53 may differ. The description was converted on
    // reading, so it matches only if it is converted back on writing.
    std::memcpy(want.data() + 53, "NEW ", 4);
    EXPECT_EQ(back, want);
}

TEST_F(DrawingListFiles, AListTheUserMayNotWriteIsReadOnly) {
    ::chmod((dir.path() / "PARTS.DAT").c_str(), 0444);
    ASSERT_TRUE(INQ_fn23_OpenList("PARTS"));
    // The flag is already set by opening, before any write is tried, and reading still works.
    EXPECT_TRUE(DRAWINGLISTS.dataReadOnly);
    DrawingListRecord r;
    ASSERT_EQ(INQ_fn23_AccessDataRecord(0, 1, r), 0);
    r.directory = "X";
    EXPECT_EQ(INQ_fn23_AccessDataRecord(1, 1, r), 1);
}

}  // namespace
