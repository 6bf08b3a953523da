/*
 * Checks how a kept directory name becomes the one shown with a drive, and what a file choice that
 * returns non-zero leaves in the caller's name and in RASCHOICE.
 */
#include "raster/cmd.h"

#include <gtest/gtest.h>

#include "session/start.h"

namespace {

TEST(RasterChoice, TheImageDirectoryGetsADrive) {
    struct Case {
        const char* kept;
        const char* shown;
    };
    // Slashes become backslashes; a name that has its own drive keeps it instead of taking D, and
    // the text from the first blank on is dropped.
    const Case cases[] = {
        {"/images/scans", "D:\\images\\scans"},
        {"\\images", "D:\\images"},
        {"images", "D:\\images"},
        {"E:\\scans", "E:\\scans"},
        {"E:\\my scans\\x", "E:\\my"},
        {"", "D:\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        EXPECT_EQ(RAS_cmd_ImageDirectory(c.kept, 'D'), c.shown);
    }
}

TEST(RasterChoice, ACancelledChoiceLeavesTheNameAndKeepsTheDirectory) {
    RAS_cmd_ResetChoice();
    std::string name = "before";
    EXPECT_NE(RAS_cmd_ChooseFile(name), 0);
    EXPECT_EQ(name, "before");
    EXPECT_EQ(RASCHOICE.directory, std::string{DRIVE.letter} + ":\\images");
    EXPECT_EQ(RASCHOICE.pattern.substr(0, 5), "*.tif") << "the first filter until one is chosen";
    RAS_cmd_ResetChoice();
}

}  // namespace
