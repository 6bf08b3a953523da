/*
 * Checks drive numbers, the drive letter pair and values that pass through the global records
 * CURVECMD and DEFAULTS, which the test resets after use.
 */
#include "store/util.h"

#include <gtest/gtest.h>

#include "defaults/record.h"
#include "platform/path.h"
#include "store/ecurve.h"

namespace {

TEST(UtilDrives, DriveNumber) {
    struct Case { char c; int n; };
    // Letters of either case count from 1 for A; the other characters tried, among them '@' just
    // before 'A', give 100.
    const Case cases[] = {{'c', 3}, {'C', 3}, {'A', 1}, {'z', 26}, {'1', 100}, {':', 100}, {'@', 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c);
        std::int16_t v = c.c;
        MS_util_DriveNumber(v);
        EXPECT_EQ(v, c.n);
    }
}

TEST(UtilDrives, LetterPairAndModeWord) {
    char rec[3] = {'x', 'y', 'z'};
    MS_util_GetDriveLetterPair(rec);
    EXPECT_EQ(rec[0], PF_drive_Current());
    EXPECT_EQ(rec[1], PF_drive_Current());
    EXPECT_EQ(rec[2], 'z');
    MS_util_SetModeWord(-4);
    EXPECT_EQ(CURVECMD.mode, -4);
    EDT_curve_Reset();
    DEFAULTS.corner_file_flag = 3;
    EXPECT_EQ(MS_util_GetCornerFileFlag(), 3);
    kvdtrdv_record_Reset();
}

}  // namespace
