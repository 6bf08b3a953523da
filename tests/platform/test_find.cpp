/*
 * Checks the DOS-style file search on a POSIX file system: wildcard matching, packed date and time
 * stamps, and the walk through a directory. Matching and stamps are tested as plain functions. The
 * search is tested as a sequence of open, repeated next until it returns non-zero, and close.
 */
#include "platform/find.h"

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <set>

namespace {

TEST(FindMatch, CaseBlindStarsAndQuestionMarks) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // "*.*" also matches names without a dot, while "?" needs exactly one character, so "job?.plt"
    // refuses "job.plt". "*x" against "xxxx" needs the star to take three characters, not stop at
    // the first x.
    const Case cases[] = {
        {"*.*", "anything", true},  {"*.*", ".hidden", true},      {"*", "", true},
        {"*.plt", "JOB.PLT", true}, {"*.plt", "job.plt.bak", false}, {"job?.plt", "Job1.plt", true},
        {"job?.plt", "job.plt", false}, {"j*b*.p?t", "jXXbYY.pLt", true}, {"a*", "b", false},
        {"*a*a*a*", "aaaa", true},  {"exact", "EXACT", true},      {"exact", "exactly", false},
        {"??", "abc", false},       {"*x", "xxxx", true},          {"", "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(PF_find_Match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// The DOS stamp of a local time, and the clamp to 1980..2107.
TEST(FindStamp, LocalTimeAndItsLimits) {
    ScopedEnv env;
    // The stamp is in local time, so the zone is fixed and tzset called before any conversion.
    env.set("TZ", "UTC");
    ::tzset();
    std::uint16_t date = 0, time = 0;
    // 2024-03-15 13:45:58 UTC
    PF_find_DosStamp(1710510358, date, time);
    // Year since 1980, month and day: 44, 3 and 15 pack to 22639.
    EXPECT_EQ(date, ((2024 - 1980) << 9) | (3 << 5) | 15);
    // Seconds are stored halved, so 58 becomes 29.
    EXPECT_EQ(time, (13 << 11) | (45 << 5) | (58 / 2));
    PF_find_DosStamp(0, date, time);  // 1970: before 1980
    EXPECT_EQ(date, (0 << 9) | (1 << 5) | 1);
    EXPECT_EQ(time, 0);
    // The first number is the start of 2108; 400 days more reach 2109, and the stamp stays at the
    // last one possible.
    PF_find_DosStamp(4354819200LL + 86400LL * 400, date, time);  // past 2107
    EXPECT_EQ(date, (127 << 9) | (12 << 5) | 31);
    EXPECT_EQ(time, (23 << 11) | (59 << 5) | 29);
}

TEST(FindSearch, EveryMatchingEntryWithItsKind) {
    TempDir dir;
    std::ofstream(dir.file("Plain.txt")) << "12345";
    std::ofstream(dir.file(".dot")) << "";
    std::filesystem::create_directory(dir.path() / "Sub");
    const int h = PF_find_Open((dir.str() + "/*.*").c_str());
    ASSERT_GT(h, 0);
    // A set, because directory order is not fixed.
    std::set<std::string> seen;
    PfFindEntry e;
    while (PF_find_Next(h, e) == 0) {
        seen.insert(e.name);
        if (e.name == "Plain.txt") {
            EXPECT_EQ(e.attributes & (PF_FIND_DIRECTORY | PF_FIND_HIDDEN), 0u);
            EXPECT_TRUE(e.attributes & PF_FIND_FILE);
            EXPECT_EQ(e.size, 5u);
        }
        if (e.name == ".dot") {
            EXPECT_TRUE(e.attributes & PF_FIND_HIDDEN);
        }
        if (e.name == "Sub") {
            EXPECT_TRUE(e.attributes & PF_FIND_DIRECTORY);
        }
        // A leading dot means hidden, except for these two.
        if (e.name == "." || e.name == "..") {
            EXPECT_EQ(e.attributes & PF_FIND_HIDDEN, 0u) << e.name;
        }
    }
    PF_find_Close(h);
    EXPECT_EQ(seen, (std::set<std::string>{".", "..", ".dot", "Plain.txt", "Sub"}));
    EXPECT_EQ(PF_find_Open("/nonexistent/dir/*"), -1);
    EXPECT_EQ(PF_find_Next(12345, e), -1);
}

}  // namespace
