/*
 * Checks a directory search that is started with a pattern and include flags and then stepped
 * entry by entry. The tests make files in a temporary directory and compare either the set of
 * names found or the fields and raw bytes of one entry. A first call opens the search and delivers
 * an entry, and next calls go on from the state it left in FINDSTATE. That state is shared between
 * searches, so the fixture resets it around each test.
 */
#include "session/find.h"

#include "common/le.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <set>

namespace {

class Search : public ::testing::Test {
protected:
    void SetUp() override {
        // Expected stamps are written in UTC; tzset has to follow so the C library takes up the
        // changed zone.
        env_.set("TZ", "UTC");
        ::tzset();
        SES_find_Reset();
    }
    void TearDown() override { SES_find_Reset(); }
    void Touch(const std::string& name, std::int64_t mtime, const std::string& content = "") {
        // The temporary stream closes the file at the end of this statement, so no later write can
        // disturb the time set below.
        std::ofstream(dir_.file(name)) << content;
        utimbuf t{static_cast<time_t>(mtime), static_cast<time_t>(mtime)};
        ::utime(dir_.file(name).c_str(), &t);
    }
    std::set<std::string> All(const std::string& pattern, std::int32_t flags) {
        std::set<std::string> names;
        FindEntry e{};
        if (SES_find_First((dir_.str() + "/" + pattern).c_str(), flags, &e) != 0) return names;
        // The first call has already delivered an entry, so it is stored before asking for the
        // next. The set makes directory order irrelevant.
        do names.insert(e.name);
        while (SES_find_Next(&e) == 0);
        return names;
    }
    TempDir dir_;
    ScopedEnv env_;
};

// The include flags against directories, hidden and plain files.
TEST_F(Search, FlagsChooseTheKindsOfEntry) {
    Touch("Plain.DAT", 1700000000);
    Touch(".hidden", 1700000000);
    std::filesystem::create_directory(dir_.path() / "sub");
    struct Case {
        std::int32_t flags;
        std::set<std::string> names;
    };
    const Case cases[] = {
        {0, {"Plain.DAT"}},
        {kFindHidden, {"Plain.DAT", ".hidden"}},
        {kFindDirectories, {"Plain.DAT", "sub", ".", ".."}},
        {kFindDirectories | kFindHidden | kFindSystem, {"Plain.DAT", ".hidden", "sub", ".", ".."}},
    };
    // The pattern *.* also takes in names without a dot, such as sub.
    for (const Case& c : cases) EXPECT_EQ(All("*.*", c.flags), c.names) << c.flags;
    // Patterns are matched without regard to case.
    EXPECT_EQ(All("plain.*", 0), (std::set<std::string>{"Plain.DAT"}));
    EXPECT_EQ(All("*.dat", 0), (std::set<std::string>{"Plain.DAT"}));
    EXPECT_EQ(All("PLAIN.DA?", 0), (std::set<std::string>{"Plain.DAT"}));
    EXPECT_EQ(All("*.txt", 0), (std::set<std::string>{}));
}

TEST_F(Search, OnlySubdirectoriesWithFlagsZeroFindsNothing) {
    std::filesystem::create_directory(dir_.path() / "a");
    std::filesystem::create_directory(dir_.path() / "b");
    FindEntry e{};
    EXPECT_EQ(SES_find_First((dir_.str() + "/*.*").c_str(), 0, &e), -1);
    EXPECT_GE(FINDSTATE.handle, 0) << "running out at the first call leaves the search open";
    EXPECT_EQ(SES_find_Next(&e), -1);
    EXPECT_EQ(FINDSTATE.handle, -1) << "the next call closes it";
    EXPECT_EQ(SES_find_First("/nonexistent/dir/*.*", kFindDirectories, &e), -1);
}

// The entry as bytes: attributes, DOS time and date, size, then the name at
// byte 12; a modification time before 1980 gives 1 January 1980.
TEST_F(Search, TheEntryAsBytes) {
    // 2021-06-30 08:09:10 UTC
    Touch("stamp.txt", 1625040550, "abc");
    Touch("old.txt", 100000000);  // 1973
    FindEntry e{};
    ASSERT_EQ(SES_find_First((dir_.str() + "/stamp.txt").c_str(), 0, &e), 0);
    std::uint8_t b[sizeof(FindEntry)];
    std::memcpy(b, &e, sizeof b);
    // 12 bytes of fields and 260 for the name.
    EXPECT_EQ(sizeof b, 272u);
    EXPECT_EQ(le::u32(b), 0x20u) << "a plain file";
    // Seconds are kept in steps of two, so 10 is stored as 5.
    EXPECT_EQ(le::u16(b + 4), (8 << 11) | (9 << 5) | 5) << "time";
    EXPECT_EQ(le::u16(b + 6), ((2021 - 1980) << 9) | (6 << 5) | 30) << "date";
    EXPECT_EQ(le::u32(b + 8), 3u) << "size";
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 12), "stamp.txt");
    EXPECT_EQ(b[12 + 9], 0) << "terminated";
    ASSERT_EQ(SES_find_First((dir_.str() + "/old.txt").c_str(), 0, &e), 0);
    EXPECT_EQ(e.date, (0 << 9) | (1 << 5) | 1);
    EXPECT_EQ(e.time, 0);
}

}  // namespace
