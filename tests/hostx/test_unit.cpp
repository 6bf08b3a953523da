// Numbered units: refusals of closed units, I editing, carriage control and
// reopening.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "hostx/unit.h"
#include "tests/support/temp_dir.h"

namespace {

std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class Units : public ::testing::Test {
protected:
    void SetUp() override { HX_unit_Init(); }
    void TearDown() override { HX_unit_Reset(); }
    TempDir dir_;
};

TEST_F(Units, ClosedUnitRefusesWithError31) {
    EXPECT_EQ(HX_unit_Printf(10, "%d\n", 5), 0);
    EXPECT_EQ(UNITTABLE[10].error, 31);
    EXPECT_EQ(HX_unit_Printf(60, "%d\n", 5), 0);
}

TEST_F(Units, EditingAndCarriageControl) {
    const std::string path = dir_.file("u.txt");
    ASSERT_EQ(HX_unit_Open(11, path.c_str(), "NEW", "FORMATTED", "SEQUENTIAL", 0), 1);
    EXPECT_EQ(HX_unit_Open(11, path.c_str(), "OLD", "", "", 0), 1) << "same file: no reopening";
    HX_unit_SetFormat(11, "(I4, 1X, A3, F6.2, 'END')");
    EXPECT_EQ(HX_unit_Printf(11, "%d %s %f\n", 12345, "ABCDE", 3.14159), 3);
    HX_unit_SetFormat(11, "(I4)");
    EXPECT_EQ(HX_unit_Printf(11, "%d\n", 42), 1);
    UNITTABLE[11].flags |= unitflag::carriage;
    HX_unit_SetFormat(11, "(A)");
    HX_unit_Printf(11, "%s\n", "1PAGE");
    HX_unit_Printf(11, "%s\n", "0GAP");
    ASSERT_EQ(HX_unit_Close(11, "KEEP"), 1);
    EXPECT_EQ(slurp(path), "**** ABC  3.14END\n  42\n\fPAGE\n\nGAP\n");
    EXPECT_EQ(HX_unit_Open(11, path.c_str(), "NEW", "", "", 0), -1) << "a new file never replaces one";
    EXPECT_EQ(UNITTABLE[11].error, 2);
    EXPECT_EQ(HX_unit_Open(12, path.c_str(), "SOMETIMES", "", "", 0), -1);
    EXPECT_EQ(UNITTABLE[12].error, 5);
    EXPECT_EQ(HX_unit_Open(12, path.c_str(), "OLD", "", "DIRECT", 0), -1);
    EXPECT_EQ(UNITTABLE[12].error, 7);
}

}  // namespace
