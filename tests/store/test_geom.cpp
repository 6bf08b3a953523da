#include "store/geom.h"

#include <gtest/gtest.h>

namespace {

TEST(GeomSubdivision, SplitsAtTheParameter) {
    // x = 0, 1, 2, 3 (a straight cubic), y = 0, 3, 3, 0, w = 1.
    const float ctrl[12] = {0, 0, 1, 1, 3, 1, 2, 3, 1, 3, 0, 1};
    float a[12], b[12];
    MS_geom_InterpolateCurve(ctrl, 0.5, a, b);
    const float first[12] = {0, 0, 1, 0.5f, 1.5f, 1, 1, 2.25f, 1, 1.5f, 2.25f, 1};
    const float second[12] = {1.5f, 2.25f, 1, 2, 2.25f, 1, 2.5f, 1.5f, 1, 3, 0, 1};
    for (int i = 0; i < 12; ++i) {
        EXPECT_FLOAT_EQ(a[i], first[i]) << i;
        EXPECT_FLOAT_EQ(b[i], second[i]) << i;
    }
    // In place: the output may be the input.
    float c[12];
    std::copy(ctrl, ctrl + 12, c);
    MS_geom_InterpolateCurve(c, 0.25, c, b);
    EXPECT_FLOAT_EQ(c[9], 0.75f);
    EXPECT_FLOAT_EQ(b[0], 0.75f);
    EXPECT_FLOAT_EQ(b[9], 3.0f);
}

}  // namespace
