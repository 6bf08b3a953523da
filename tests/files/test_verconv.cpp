// Whole drawing images converted between the work-station and host versions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "commands/edit/pack.h"
#include "files/repair.h"
#include "files/verconv.h"
#include "tests/files/conv_fixture.h"

namespace {

class VersionConversionTest : public DrawingFilesTest {};

TEST_F(VersionConversionTest, Smoke) {
    conv::Store(2, 0, conv::Reals({0, 1, 2.5f, 0, 1}));
    conv::Store(1, 0, conv::Reals({3, 4}));
    const std::vector<std::uint8_t> image = conv::PackWorkModel();
    std::vector<std::uint8_t> host, back;
    std::int32_t hostBytes = 0, backBytes = 0;
    ASSERT_EQ(DWF_ver_Convert(2, -100, image, -102, host, hostBytes), 0);
    ASSERT_EQ(DWF_ver_Convert(2, -102, host, -100, back, backBytes), 0);
    std::vector<std::uint8_t> expected = image;
    ASSERT_EQ(DWF_chk_RunCheck(expected), 0);
    EXPECT_EQ(back.size(), expected.size());
    for (std::size_t i = 0; i < std::min(back.size(), expected.size()); ++i)
        if (back[i] != expected[i]) ADD_FAILURE() << "byte " << i << ": " << int(back[i]) << " != " << int(expected[i]);
}

}  // namespace
