// The running box of imported picture points, given as its centre and the
// distance to its corner of greatest x and y.
#include "raster/geom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ImportBox, TheBoxGrowsOverEveryCallUntilItIsReset) {
    RAS_geom_ResetBox();
    float cx = -1, cy = -1, r = -1;
    const float first[] = {2, 3};
    RAS_geom_ScaleImportPoints(cx, cy, r, first, 1);
    EXPECT_EQ(cx, 2);
    EXPECT_EQ(cy, 3);
    EXPECT_EQ(r, 0);
    // Points on both sides of the first in each axis: the box is x -6..10, y -1..9.
    const float more[] = {10, -1, -6, 9, 4, 4};
    RAS_geom_ScaleImportPoints(cx, cy, r, more, 3);
    EXPECT_EQ(cx, 2);
    EXPECT_EQ(cy, 4);
    EXPECT_FLOAT_EQ(r, std::hypot(8.0f, 5.0f));
    // A later call of points inside changes nothing; one outside widens the box.
    const float inside[] = {0, 0};
    RAS_geom_ScaleImportPoints(cx, cy, r, inside, 1);
    EXPECT_EQ(cx, 2);
    EXPECT_EQ(cy, 4);
    const float outside[] = {-6, 29};
    RAS_geom_ScaleImportPoints(cx, cy, r, outside, 1);
    EXPECT_EQ(cx, 2);
    EXPECT_EQ(cy, 14);
    EXPECT_FLOAT_EQ(r, std::hypot(8.0f, 15.0f));
    // No points: the box as it stands.
    RAS_geom_ScaleImportPoints(cx, cy, r, nullptr, 4);
    EXPECT_EQ(cy, 14);
    // A reset starts again at the next point.
    RAS_geom_ResetBox();
    const float alone[] = {-5, 7};
    RAS_geom_ScaleImportPoints(cx, cy, r, alone, 1);
    EXPECT_EQ(cx, -5);
    EXPECT_EQ(cy, 7);
    EXPECT_EQ(r, 0);
    RAS_geom_ResetBox();
}

}  // namespace
