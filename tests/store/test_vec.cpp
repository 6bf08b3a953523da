// Vector helpers, point sets, boxes and the geometric tolerance record:
// degenerate vectors take their fixed fallbacks.
#include "store/vec.h"

#include <gtest/gtest.h>

#include <cmath>

#include "store/box.h"
#include "store/mat.h"
#include "store/tol.h"

namespace {

class Vec : public ::testing::Test {
protected:
    // GeometryTolerances is global and some tests change it, so it is reset on both sides to keep
    // those limits out of the other tests.
    void SetUp() override { MS_tol_Reset(); }
    void TearDown() override { MS_tol_Reset(); }
};

TEST_F(Vec, ArithmeticAndLengthsWithOutputsAliasingInputs) {
    float a[2] = {3, 4}, b[2] = {1, -2};
    EXPECT_DOUBLE_EQ(MS_vec_Dot2(a, b), -5);
    EXPECT_DOUBLE_EQ(MS_vec_Cross2(a, b), -10);  // b is clockwise of a
    EXPECT_DOUBLE_EQ(MS_vec_Length2(a), 5);
    // The output is also the first input, so the result (2, 6) replaces a, and the scaling below
    // starts from it.
    MS_vec_Sub2(a, b, a);
    EXPECT_FLOAT_EQ(a[0], 2);
    EXPECT_FLOAT_EQ(a[1], 6);
    MS_vec_Scale2(0.5, a, a);
    EXPECT_FLOAT_EQ(a[1], 3);
    float u[2], len = -1;
    const float v[2] = {0, -2};
    MS_vec_Normalize2(v, u, len);
    EXPECT_FLOAT_EQ(len, 2);
    EXPECT_FLOAT_EQ(u[1], -1);
    const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    float z[3];
    MS_vec_Cross3(x, y, z);
    EXPECT_FLOAT_EQ(z[2], 1);
    EXPECT_FLOAT_EQ(z[0], 0);
}

TEST_F(Vec, DegenerateVectorsTakeTheirFallbacks) {
    const float zero[2] = {0, 0};
    float out[2] = {7, 7}, len = 9;
    MS_vec_Normalize2(zero, out, len);
    EXPECT_EQ(len, 0.0f);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    float kept[2] = {7, 7};
    // Unlike MS_vec_Normalize2, which writes zeros and a length of 0, this variant returns the
    // fallback length and leaves the output untouched.
    EXPECT_EQ(MS_vec_Normalize2Tol(zero, kept), kLengthFallback);
    EXPECT_EQ(kept[0], 7.0f);
    // Exactly P squared counts as degenerate (strict comparison).
    ASSERT_EQ(MS_tol_SetTolerances(1.0 / kTolF3, 1e-3, 1e-3), 1);
    // The length was chosen so that the point tolerance comes out as exactly 1; only then does the
    // vector of length 1 below lie right on the limit.
    ASSERT_EQ(GeometryTolerances.pointSq, 1.0);
    const float atP[2] = {0, 1};
    EXPECT_EQ(MS_vec_Length2Tol(atP), kLengthFallback);
    EXPECT_EQ(MS_vec_CosAngle2Tol(atP, atP), kLengthFallback);
    const float big[2] = {3, 0}, up[2] = {0, 2};
    EXPECT_DOUBLE_EQ(MS_vec_SinAngle2Tol(big, up), 1.0);
    EXPECT_DOUBLE_EQ(MS_vec_Distance2Tol(big, big), kLengthFallback);
    const float v3[3] = {3, 4, 12}, tiny[3] = {1e-16f, 0, 0};
    EXPECT_DOUBLE_EQ(MS_vec_Length3(v3), 13);
    // A length too small returns the fallback here, while MS_vec_Normalize3 reports a zero vector
    // as length 0 with a zero result.
    EXPECT_EQ(MS_vec_Length3(tiny), kLengthFallback);
    float n3[3] = {};
    MS_vec_Normalize3(v3, n3, len);
    EXPECT_FLOAT_EQ(len, 13);
    EXPECT_FLOAT_EQ(n3[0], 3.0f / 13);
    EXPECT_FLOAT_EQ(n3[1], 4.0f / 13);
    EXPECT_FLOAT_EQ(n3[2], 12.0f / 13);
    const float z3[3] = {0, 0, 0};
    float o3[3] = {5, 5, 5};
    MS_vec_Normalize3(z3, o3, len);
    EXPECT_EQ(len, 0.0f);
    EXPECT_EQ(o3[2], 0.0f);
}

TEST_F(Vec, ToleranceRecordIsFilledAndChecked) {
    struct Case { double l, a, c; std::int16_t ok; };
    const Case cases[] = {{0.01, 0.001, 0.01, 1}, {0.0, 0.001, 0.01, 0}, {0.01, 0.0, 0.01, 0}, {0.01, 0.001, 0.0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(MS_tol_SetTolerances(c.l, c.a, c.c), c.ok);
        // Checked for the refused cases too: the record is filled from the arguments even when one
        // of them is 0 and the call returns 0.
        EXPECT_DOUBLE_EQ(GeometryTolerances.lengthSq, c.l * c.l);
        EXPECT_DOUBLE_EQ(GeometryTolerances.cosAngle, std::cos(c.a));
        EXPECT_DOUBLE_EQ(GeometryTolerances.pointSq, GeometryTolerances.point * GeometryTolerances.point);
    }
}

TEST_F(Vec, PointSetsTiesKeepTheFirst) {
    const float pts[6] = {1, 0, -1, 0, 0, 0.5f};
    const float origin[2] = {0, 0};
    EXPECT_EQ(MS_vec_NearestPointIndex(origin, 3, pts), 2);
    const float onAxis[2] = {0, -5};
    // Only the first two points take part, (1, 0) and (-1, 0), both equally far away. Indexes
    // count from 0.
    EXPECT_EQ(MS_vec_NearestPointIndex(onAxis, 2, pts), 0);  // equal distances
    EXPECT_EQ(MS_vec_NearestPointIndex(origin, 1, pts), 0);

    float box[4] = {9, 9, 9, 9};
    // A first argument of 0 starts the box afresh and drops the 9s; 1 extends the box that is
    // there. The box holds the smallest x and y, then the largest.
    MS_box_ExtendByPoints(0, 1, pts, box);
    EXPECT_EQ(box[0], 1.0f);
    EXPECT_EQ(box[2], 1.0f);
    // With no points an extension changes nothing.
    MS_box_ExtendByPoints(1, 0, pts, box);
    EXPECT_EQ(box[0], 1.0f);
    MS_box_ExtendByPoints(1, 3, pts, box);
    const float want[4] = {-1, 0, 1, 0.5f};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(box[i], want[i]) << i;
    // Homogeneous: x/w, y/w; a point of weight 0 is passed over.
    const float hom[9] = {4, 2, 2, 100, 100, 0, -6, 3, 3};
    // The points are (2, 1) and (-2, 1) after division, so the box is flat at y = 1. The middle
    // point must be skipped before the division by its weight.
    MS_box_ExtendByHomogeneousPoints(0, 3, hom, box);
    const float hw[4] = {-2, 1, 2, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(box[i], hw[i]) << i;

    float vals[5] = {3, -1, 2, -1, 0};
    MS_vec_SortFloats(vals, 5);
    const float sorted[5] = {-1, -1, 0, 2, 3};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(vals[i], sorted[i]);
    float a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
    // Only the first two of three values change places, so the third in each array stays.
    MS_vec_SwapFloats(a, b, 2);
    EXPECT_EQ(a[0], 4.0f);
    EXPECT_EQ(b[1], 2.0f);
    EXPECT_EQ(a[2], 3.0f);
    float dst[2] = {8, 8};
    MS_vec_CopyFloats(a, dst, 0);
    EXPECT_EQ(dst[0], 8.0f);
}

TEST_F(Vec, MatrixProductIntoAnInputAndThePlacementMatrix) {
    float a[16], b[16], sep[16];
    for (int i = 0; i < 16; ++i) {
        a[i] = static_cast<float>(i % 7) - 2.0f;
        b[i] = static_cast<float>((3 * i) % 5) + 0.5f;
    }
    MS_mat_Multiply(a, b, sep);
    // out[r][c] = sum a[r][k] b[k][c], written by hand for one entry.
    EXPECT_FLOAT_EQ(sep[4 * 1 + 2], a[4] * b[2] + a[5] * b[6] + a[6] * b[10] + a[7] * b[14]);
    // Each entry needs a whole row of a, so a product written straight into a would read values
    // already replaced. The result has to equal the separate one exactly.
    MS_mat_Multiply(a, b, a);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a[i], sep[i]) << i;
    float id[16];
    MS_mat_SetIdentity(id);
    MS_mat_Multiply(b, id, sep);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(sep[i], b[i]);

    // A placement at (5, -1), 90 degrees, scale 2; mirrored reflects local y first.
    struct Rec { float v[5]; std::int16_t mirror; };
    for (const std::int16_t mirror : {std::int16_t{0}, std::int16_t{1}}) {
        // The five values are x, y, cosine, sine and scale, so 0 and 1 stand for 90 degrees. The
        // function gets only an address, which makes the order of the fields in Rec part of the
        // test.
        const Rec rec{{5, -1, 0, 1, 2}, mirror};
        float m[16];
        MS_mat_FromPlacement(&rec, m);
        const float p[2] = {1, 3};
        float out[2], vec[2];
        MS_mat_TransformPoint2(p, m, out);
        // A vector is turned and scaled but not moved: unmirrored, (1, 3) becomes the vector (-6,
        // 2) but the point (-1, 1). Mirrored, they are (6, 2) and (11, 1).
        MS_mat_TransformVector2(p, m, vec);
        // Local (1, +-3) rotated by 90 degrees is (-+3, 1), doubled, then moved.
        const float sy = mirror ? -3.0f : 3.0f;
        EXPECT_FLOAT_EQ(out[0], 5 + 2 * -sy);
        EXPECT_FLOAT_EQ(out[1], -1 + 2 * 1);
        EXPECT_FLOAT_EQ(vec[0], 2 * -sy);
    }
}

}  // namespace
