// Non-uniform scale in the edit frame: points and directions as a table,
// lines, curves with the offset curves on them (a negative factor turns the
// offset's side and writes no NaN), parallelograms, area fills, notes and
// refused elements; a line end stretched, and a stretch that would leave the
// line degenerate.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "commands/annotate/edit.h"
#include "commands/annotate/geom.h"
#include "commands/annotate/text.h"
#include "store/curve.h"
#include "store/elem.h"
#include "store/hatch.h"
#include "store/note.h"
#include "tests/commands/annotate/dim_fixture.h"
#include "tests/store/geom_elements.h"

namespace {

// The first two values are the frame's origin and the next two the direction of its x axis. Here
// frame and model coordinates agree, so expected results are plain products: (3, 4) scaled by (2,
// 1) is (6, 4).
constexpr float kIdentity[5] = {0, 0, 1, 0, 1};
// A frame at (1, 1) whose x axis runs along the model's +y.
constexpr float kTurned[5] = {1, 1, 0, 1, 1};

class EditScale : public dimtest::DimTest {};

// The mode decides what the input is: 1 is a point, scaled about the frame's origin, 3 a direction
// scaled without regard to the origin, and 2 a direction that is scaled and then brought back to
// its old length.
TEST_F(EditScale, PointsAndDirections) {
    struct Case { const char* what; std::int16_t mode; float f[2]; const float* frame; float in[2], out[2]; };
    const float r2 = std::sqrt(2.0f), r5 = std::sqrt(5.0f);
    // In the turned frame (1, 3) lies (0, 2) from the origin, which is 2 along the frame's x axis;
    // doubled that is 4, so the point lands on (1, 5). In mode 2, (1, 1) becomes (2, 1) of length
    // r5 and is multiplied by r2 / r5. A direction scaled to nothing has no length to divide by,
    // and the result is then (r2, 0), still of the old length.
    const Case cases[] = {
        {"a point, (2, 1)", 1, {2, 1}, kIdentity, {3, 4}, {6, 4}},
        {"a point along the turned frame's x axis", 1, {2, 1}, kTurned, {1, 3}, {1, 5}},
        {"a direction", 3, {2, 1}, kIdentity, {1, 1}, {2, 1}},
        {"a direction keeping its length", 2, {2, 1}, kIdentity, {1, 1}, {2 * r2 / r5, r2 / r5}},
        {"a direction scaled to nothing", 2, {0, 0}, kIdentity, {1, 1}, {r2, 0}},
        {"a negative factor", 1, {-1, 2}, kIdentity, {3, 4}, {-3, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float out[2];
        ANN_edit_ScalePoint(c.mode, c.f, c.frame, c.in, out);
        EXPECT_NEAR(out[0], c.out[0], 1e-5);
        EXPECT_NEAR(out[1], c.out[1], 1e-5);
    }
}

TEST_F(EditScale, ElementsByType) {
    const float f[2] = {2, 3};
    // No call here is expected to return 9, so a status of 0 or 1 shows that the call really set
    // it.
    Status st = 9;
    // The first three reals fit the equation 0x + 1y = 1, and the last two are the parameters of
    // the ends along the line. The check compares end points, so it doesn't depend on how the
    // equation is written after scaling.
    const ElementHandle line = storeReals(2, 0, {0, 1, 1, 0, 2});  // y = 1 from x 0 to 2
    ANN_edit_ScaleElement(f, kIdentity, line, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(ends(member(line).reals), (std::vector<float>{0, 3, 4, 3}));

    // The payload starts with the vertex count, which must come through unscaled: the 3 stays
    // while (1, 1) becomes (2, 3).
    const ElementHandle poly = storeReals(21, 0, polylinePayload({0, 0, 1, 1, 2, -1}));
    ANN_edit_ScaleElement(f, kIdentity, poly, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(member(poly).reals, (std::vector<float>{3, 0, 0, 2, 3, 4, -3}));

    const ElementHandle point = storeReals(1, 0, {1, 1});
    ANN_edit_ScaleElement(f, kTurned, point, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(member(point).reals, (std::vector<float>{1, 1})) << "the frame's origin stays";

    // Unequal factors turn a circle into an ellipse, which a centre, a radius and two angles can't
    // describe, so the element is refused.
    const ElementHandle circle = storeReals(3, 0, {0, 0, 1, 0, 6.2831855f});
    ANN_edit_ScaleElement(f, kIdentity, circle, st);
    EXPECT_EQ(st, 1) << "circles become curves first";
    // One bad factor is enough to refuse the call, even beside a valid 1. The line must still hold
    // the ends from the first scaling, so nothing may be written before the factors are checked.
    const float bad[2] = {std::nanf(""), 1};
    ANN_edit_ScaleElement(bad, kIdentity, line, st);
    EXPECT_EQ(st, 1) << "a factor that is no number";
    EXPECT_EQ(ends(member(line).reals), (std::vector<float>{0, 3, 4, 3})) << "unchanged";
}

TEST_F(EditScale, ParallelogramsAndAreaFills) {
    const float f[2] = {2, 3};
    // A parallelogram (0, 0) (2, 0) (3, 1) (1, 1), closed, behind a word of its own.
    const ElementHandle quad = storeReals(2002, 6, {7, 0, 0, 2, 0, 3, 1, 1, 1, 0, 0});
    Status st = 9;
    // The leading 7 is not a coordinate and must be passed over. If the pairs were read from index
    // 0, x and y would swap roles and get each other's factor.
    ANN_edit_ScaleElement(f, kIdentity, quad, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(member(quad).reals, (std::vector<float>{7, 0, 0, 4, 0, 6, 3, 2, 3, 0, 0}));
    // In the turned frame at (1, 1) a model point (x, y) goes to
    // (3x - 2, 2y - 1): the centre moves as a point, the corners with it.
    const ElementHandle turned = storeReals(2002, 6, {7, 0, 0, 2, 0, 3, 1, 1, 1, 0, 0});
    // The frame's x axis is the model's y, so the factor 2 acts on y and the 3 on x: x' = 1 + 3(x
    // - 1) = 3x - 2. The corner (3, 1) therefore goes to (7, 1).
    ANN_edit_ScaleElement(f, kTurned, turned, st);
    ASSERT_EQ(st, 0);
    const std::vector<float> want = {7, -2, -1, 4, -1, 7, 1, 1, 1, -2, -1};
    const std::vector<float> corners = member(turned).reals;
    ASSERT_EQ(corners.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(corners[i], want[i], 1e-5) << i;
    // Same type but subtype 2: the subtype decides whether a composite is scaled or refused.
    const ElementHandle other = storeReals(2002, 2, {1, 1});
    ANN_edit_ScaleElement(f, kIdentity, other, st);
    EXPECT_EQ(st, 1) << "another composite is left alone";

    // A fill of a square and a triangle, its origin at (1, 1).
    FILLSETTINGS.originX = 1;
    FILLSETTINGS.originY = 1;
    const float square[8] = {0, 0, 1, 0, 1, 1, 0, 1}, triangle[6] = {2, 2, 3, 2, 2, 3};
    ElementHandle fill;
    // The first call fills in the handle and the second passes it on, so both loops end up in one
    // element.
    MS_hatch_AddBoundaryLoop(1, 4, 1, square, fill, st);
    ASSERT_EQ(st, 0);
    MS_hatch_AddBoundaryLoop(2, 3, 1, triangle, fill, st);
    ASSERT_EQ(st, 0);
    ANN_edit_ScaleElement(f, kIdentity, fill, st);
    ASSERT_EQ(st, 0);
    // Loops are scaled about the frame's origin, not the fill's own: the triangle's (2, 2) goes to
    // (4, 6).
    struct Loop { int n; std::vector<float> points; } const loops[] = {
        {1, {0, 0, 2, 0, 2, 3, 0, 3}},
        {2, {4, 6, 6, 6, 4, 9}},
    };
    for (const Loop& l : loops) {
        SCOPED_TRACE(l.n);
        std::int16_t count = 0;
        // The buffer holds four points, the limit passed to the call. Only the first 2 * count
        // values are compared, so the triangle gives six and a wrong count shows up as a vector of
        // another length.
        float got[8] = {};
        MS_elem_GetListPoint(l.n, count, got, 4, fill, st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(std::vector<float>(got, got + 2 * count), l.points);
    }
    // The scaled loops reach from 0 to 6 in x and 0 to 9 in y. The circle's centre is the middle
    // of that box, (3, 4.5), and its radius half the diagonal. The fill's origin (1, 1) is scaled
    // like a point, to (2, 3).
    const std::vector<float> r = member(fill).reals;
    EXPECT_NEAR(r[1], 3, 1e-5) << "the bounding circle around the scaled loops";
    EXPECT_NEAR(r[2], 4.5, 1e-5);
    EXPECT_NEAR(r[3], std::hypot(3.0, 4.5), 1e-5);
    EXPECT_EQ(r[4], 2) << "the origin";
    EXPECT_EQ(r[5], 3);
    MS_hatch_Reset();
}

TEST_F(EditScale, CurvesTakeTheOffsetsOfTheirDependantsAlong) {
    struct Case { const char* what; float f[2]; float offset; };
    // The offset is multiplied by the root of the product's magnitude and takes the product's
    // sign. For (2, 0.5) that is 1.5 * 1; for (-1, 2) it is -1.5 * 1.414, since a root of -2
    // itself would be NaN.
    const Case cases[] = {
        {"(2, 2): twice the offset", {2, 2}, 3},
        {"(2, 0.5): the root of 1", {2, 0.5f}, 1.5f},
        {"(-1, 2): the root of 2, on the other side", {-1, 2}, static_cast<float>(-1.5 * std::sqrt(2.0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> p = curvePayload({{0, 1, 1, 0, 1, 0, 2, 1}});
        p.push_back(0);
        const ElementHandle curve = storeReals(15, 0, p);
        // Real 4 is the offset distance, and the slot after it carries the bits of the base
        // curve's number, which ties this element to the curve.
        const ElementHandle offset = storeReals(15, 2, {1, 0, 1, 1, 1.5f, wordBits(curve.number), 0, 0});
        Status st = 9;
        MS_curve_AddDependent(offset, st);
        ASSERT_EQ(st, 0);
        // Only the base curve is passed in, so a change in the offset element can come only
        // through the dependency registered above.
        ANN_edit_ScaleElement(c.f, kIdentity, curve, st);
        ASSERT_EQ(st, 0);
        const std::vector<float> r = member(curve).reals;
        // The start (0, 1) goes to (0, fy). The tangent's x goes from 1 to fx, so the tangent is
        // scaled with the curve and does not keep its old length.
        EXPECT_NEAR(r[4], 0, 1e-6);
        EXPECT_NEAR(r[5], c.f[1], 1e-6) << "the start point";
        EXPECT_NEAR(r[6], c.f[0], 1e-6) << "its tangent";
        EXPECT_NEAR(r[14], 2 * c.f[0], 1e-6) << "the end point";
        const float got = member(offset).reals[4];
        EXPECT_TRUE(std::isfinite(got));
        EXPECT_NEAR(got, c.offset, 1e-5);
    }
}

TEST_F(EditScale, StretchingOneLineEnd) {
    // A stretch is given as two frames, and the end follows the move from one to the other. The
    // axes agree here, so these are plain shifts by 5 and by -10 along x.
    const double from[5] = {0, 0, 1, 0, 1}, right[5] = {5, 0, 1, 0, 1}, back[5] = {-10, 0, 1, 0, 1};
    const ElementHandle line = storeReals(2, 0, {0, 1, 0, 0, 10});  // (0, 0) to (10, 0)
    ANN_edit_StretchLine(line, 2, from, right);
    EXPECT_EQ(ends(member(line).reals), (std::vector<float>{0, 0, 15, 0})) << "only the end moves";
    // This starts from the line already stretched to (15, 0), so the far end must still be there
    // afterwards.
    ANN_edit_StretchLine(line, 1, from, right);
    EXPECT_EQ(ends(member(line).reals), (std::vector<float>{5, 0, 15, 0}));
    // Moving the end onto the start leaves the old line with both parameters
    // at the start.
    const ElementHandle other = storeReals(2, 0, {0, 1, 0, 0, 10});
    // The end (10, 0) shifted by -10 falls on the start. Two equal points give no direction, so
    // the equation 0, 1, 0 is kept and only the end's parameter changes, to 0.
    ANN_edit_StretchLine(other, 2, from, back);
    const std::vector<float> r = member(other).reals;
    EXPECT_EQ(r, (std::vector<float>{0, 1, 0, 0, 0}));
    ANN_edit_StretchLine(other, 3, from, right);
    EXPECT_EQ(member(other).reals, r) << "end 3 does nothing";
}

// The stretch's small helpers: projections on a direction, a segment's
// parameter, negated reals and the 16-bit value delimiters.
TEST_F(EditScale, StretchHelpers) {
    struct Span { const char* what; float p[2], q[2], d[2]; std::int16_t status; float out[2]; };
    // The results are the dot products of p and q with d, in that order and not sorted: 4 and 1
    // stay 4 and 1, and the status -1 tells that q comes first. A direction of length 2 is refused
    // with the outputs left at 9.
    const Span spans[] = {
        {"along x", {1, 5}, {4, -2}, {1, 0}, 0, {1, 4}},
        {"q before p", {4, 0}, {1, 0}, {1, 0}, -1, {4, 1}},
        {"along the diagonal", {0, 0}, {2, 2}, {0.70710678f, 0.70710678f}, 0, {0, 2.8284271f}},
        {"not a unit direction", {0, 0}, {1, 0}, {2, 0}, 1, {9, 9}},
    };
    for (const Span& c : spans) {
        SCOPED_TRACE(c.what);
        float out[2] = {9, 9};
        std::int16_t st = 7;
        ANN_geom_SpanOnDirection(c.p, c.q, c.d, out, st);
        EXPECT_EQ(st, c.status);
        EXPECT_NEAR(out[0], c.out[0], 1e-5);
        EXPECT_NEAR(out[1], c.out[1], 1e-5);
    }
    const float a[2] = {0, 0}, b[2] = {4, 0}, p[2] = {1, 3};
    float t = -1;
    std::int16_t st = 7;
    // The parameter is the fraction of the way from a to b at the foot of p: 1 of 4 is 0.25, and
    // the distance of 3 to the side doesn't count.
    ANN_geom_SegmentParameter(a, b, p, t, st);
    EXPECT_EQ(st, 0);
    EXPECT_FLOAT_EQ(t, 0.25f);
    t = -1;
    ANN_geom_SegmentParameter(a, a, p, t, st);
    EXPECT_EQ(st, 1) << "a segment of no length";
    EXPECT_EQ(t, -1);
    float r[3] = {1, -2, 0};
    // Source and target are the same array, so negating in place must work.
    ANN_geom_NegateReals(r, r, 3);
    EXPECT_EQ(r[0], -1);
    EXPECT_EQ(r[1], 2);
    std::uint16_t codes[4] = {254, 65, 255, 254};
    ANN_text_MarkDelimiters(codes, 3);
    EXPECT_EQ(codes[0], 255);
    EXPECT_EQ(codes[1], 65);
    EXPECT_EQ(codes[3], 254) << "only the n codes";
}

}  // namespace
