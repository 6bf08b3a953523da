// The command layer's library word: set while a library routine runs in the
// scratch models, the word before the run back after it, cleared by the
// layer's reset.
#include "session/cmd.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::int16_t> g_seen;

TEST(LibraryWord, SetWhileALibraryRoutineRunsAndPutBackAfter) {
    SES_cmd_Reset();
    g_seen.clear();
    SES_cmd_RunLibraryRoutine([] { g_seen.push_back(LIBRUNNING); });
    EXPECT_EQ(g_seen, std::vector<std::int16_t>{1});
    EXPECT_EQ(LIBRUNNING, 0);
    // A word another command left set stays set after the run.
    LIBRUNNING = 1;
    SES_cmd_RunLibraryRoutine([] { g_seen.push_back(LIBRUNNING); });
    EXPECT_EQ(g_seen, (std::vector<std::int16_t>{1, 1}));
    EXPECT_EQ(LIBRUNNING, 1);
    SES_cmd_Reset();
    EXPECT_EQ(LIBRUNNING, 0);
}

}  // namespace
