// The construction helpers the store calls: crossings nearest a hint,
// nearest points on circles, the tangent root, segment evaluation, grid
// line numbers and the empty grid record.
#include "commands/construct/geom.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "commands/inquire/geom.h"
#include "store/ccurve.h"
#include "store/celem.h"
#include "store/cgeom.h"
#include "store/cinput.h"
#include "store/dir.h"
#include "store/geom.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/ref.h"
#include "store/tol.h"
#include "store/elem.h"
#include "tests/store/fixture.h"
#include "tests/store/geom_elements.h"
#include "tests/support/scoped_value.h"

namespace {

// Exercises the construction geometry helpers, first on plain arrays and then on elements kept in
// a test store. Tests mostly run a table of cases, with outputs preset to values such as 9 and
// status 7, so that a result left unwritten shows up and a refusal can be seen to keep the
// caller's point. Lines are five reals: a unit normal, the offset along it, and a parameter range
// measured along the direction. Arcs are centre, radius, start and end angle. Tolerance,
// precision, range setting and drawing unit are globals, so tests that depend on them set them
// first.
TEST(ConstructGeom, LineAndCircleCrossingsOnTheHintsSide) {
    MS_tol_Reset();
    const float tol = DistanceTolerance;
    const float circle[5] = {0, 0, 1, 0, 0};
    struct Case { const char* what; float line[5]; float hint[2]; Status st; float p[2]; };
    // Both range reals are 0, yet crossings at x = 1 and x = -1 are expected: the line counts as
    // unbounded here. A line at distance exactly r gives its touching point, and one 2 tolerances
    // further out is a miss that keeps p.
    const Case cases[] = {
        {"x axis, hint right", {0, 1, 0, 0, 0}, {5, 0}, 0, {1, 0}},
        {"x axis, hint left", {0, 1, 0, 0, 0}, {-5, 0}, 0, {-1, 0}},
        {"touching at distance r", {0, 1, 1, 0, 0}, {5, 5}, 0, {0, 1}},
        {"at r + 2 tol", {0, 1, 1 + 2 * tol, 0, 0}, {0, 0}, 1, {9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float p[2] = {9, 9};
        Status st = 7;
        CON_geom_LineCircleNear(c.line, circle, c.hint, p, st);
        EXPECT_EQ(st, c.st);
        EXPECT_NEAR(p[0], c.p[0], 1e-5);
        EXPECT_NEAR(p[1], c.p[1], 1e-5);
    }
    struct Two { const char* what; float c1[3], c2[3]; float hint[2]; Status st; float p[2]; };
    // Unit circles with centres 1 apart cross at x = 0.5, y = +-sqrt(1 - 0.25), and the hint picks
    // the sign. No crossing exists when the centre distance exceeds the sum of the radii (3 > 2)
    // or is below their difference (0.5 < 2).
    const Two two[] = {
        {"touching", {0, 0, 1}, {2, 0, 1}, {0, 5}, 0, {1, 0}},
        {"crossing, hint above", {0, 0, 1}, {1, 0, 1}, {0.5f, 3}, 0, {0.5f, static_cast<float>(std::sqrt(0.75))}},
        {"crossing, hint below", {0, 0, 1}, {1, 0, 1}, {0.5f, -3}, 0, {0.5f, static_cast<float>(-std::sqrt(0.75))}},
        {"concentric", {0, 0, 1}, {0, 0, 2}, {0, 0}, 1, {9, 9}},
        {"apart", {0, 0, 1}, {3, 0, 1}, {0, 0}, 1, {9, 9}},
        {"one inside the other", {0, 0, 3}, {0.5f, 0, 1}, {0, 0}, 1, {9, 9}},
    };
    for (const Two& c : two) {
        SCOPED_TRACE(c.what);
        float p[2] = {9, 9};
        Status st = 7;
        CON_geom_CircleCircleNear(c.c1, c.c2, c.hint, p, st);
        EXPECT_EQ(st, c.st);
        EXPECT_NEAR(p[0], c.p[0], 1e-5);
        EXPECT_NEAR(p[1], c.p[1], 1e-5);
    }
}

TEST(ConstructGeom, CircleNearPoints) {
    MS_tol_Reset();
    const float circle[3] = {1, 1, 2};
    struct Case { const char* what; float a[2], b[2]; Status st; float nearP[2], farP[2]; };
    // The two points lie where the line through a and the centre meets the circle. With centre (1,
    // 1), radius 2 and a = (5, 1) they are (3, 1) and (-1, 1), and the one nearer b comes first.
    // If a is the centre it gives no direction, so b supplies it; if both are, the call fails and
    // writes nothing.
    const Case cases[] = {
        {"from a point outside", {5, 1}, {5, 1}, 0, {3, 1}, {-1, 1}},
        {"ordered by nearness to b", {5, 1}, {-4, 1}, 0, {-1, 1}, {3, 1}},
        {"a at the centre: b is taken", {1, 1}, {1, 4}, 0, {1, 3}, {1, -1}},
        {"both at the centre", {1, 1}, {1, 1}, 1, {9, 9}, {9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float n[2] = {9, 9}, f[2] = {9, 9};
        Status st = 7;
        CON_geom_CircleNearPoints(c.a, circle, c.b, n, f, st);
        EXPECT_EQ(st, c.st);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(n[i], c.nearP[i], 1e-5);
            EXPECT_NEAR(f[i], c.farP[i], 1e-5);
        }
    }
}

TEST(ConstructGeom, SegmentEvaluationAndTheTangentRoot) {
    MS_tol_Reset();
    // The rational quarter circle of radius 10 from (10, 0) to (0, 10).
    const float quarter[12] = {10, 0, 0, 14.1421356f, 1, -0.585786438f, 0, 0, -14.1421356f, 0, 0, 10};
    float c[12];
    // The evaluators below take cubic coefficients, not the stored segment form, so the segment is
    // converted once and shared by them.
    MS_geom_CurveToCubic(quarter, c);
    for (const double t : {0.0, 0.3, 1.0}) {
        float rel[2], base[2], tan[2], tanE[2];
        CON_curve_EvalPoint(t, c, 0, rel, 1);
        MS_geom_EvalCubic(t, c, 0, base, tanE);
        // Relative to the start: the true point less (10, 0).
        EXPECT_NEAR(rel[0], base[0] - 10, 1e-4);
        // The start has y = 0, so relative and true y agree and nothing is subtracted.
        EXPECT_NEAR(rel[1], base[1], 1e-4);
        CON_curve_EvalTangent(t, c, tan, 1);
        EXPECT_NEAR(tan[0], tanE[0], 1e-3);
        EXPECT_NEAR(tan[1], tanE[1], 1e-3);
        float off[2];
        CON_curve_EvalPoint(t, c, 1.0, off, 1);
        // An offset of 1 moves the point towards the centre here: adding the start's x of 10 back
        // gives a point at radius 9.
        EXPECT_NEAR(std::hypot(off[0] + 10, off[1]), 9, 1e-4);
    }
    // Where the tangent is perpendicular to (1, 1): at 45 degrees, t = 0.5.
    const float d[2] = {1, 1};
    float p[2], t = 0;
    Status st = 9;
    // The range 0 to 1 covers the whole quarter. The returned point is in true coordinates, about
    // (7.07, 7.07), unlike that of the relative evaluator above.
    CON_geom_CubicTangentRoot(d, c, 0, 1, 0, p, t, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(t, 0.5, 1e-3);
    EXPECT_NEAR(p[0], 10 / std::sqrt(2.0), 1e-2);
    const float along[2] = {1, -1};  // the tangent never meets it at right angles
    // The tangent at angle a runs along (-sin a, cos a), and its product with (1, -1) is -(sin a +
    // cos a). That keeps one sign over the quarter, so there is no root and the status is 1.
    CON_geom_CubicTangentRoot(along, c, 0.1f, 0.9f, 0, p, t, st);
    EXPECT_EQ(st, 1);
    // A bump crossing y = 0.5 twice within [0, 1]: no sign change at the ends,
    // the turning point splits it and the first crossing is found.
    const float bump[12] = {0, 0, 0, 3, 0, 0, 0, 0, 0, -3, 1, 0};
    float bc[12];
    MS_geom_CurveToCubic(bump, bc);
    const float q[2] = {0, 0.5f}, line[5] = {0, 1, 0.5f, 0, 1};
    // The bounds are variables because the call narrows them: tb comes back as 0.5, the turning
    // point.
    float ta = 0, tb = 1, tan[2];
    // The split at the turning point happens only with this global set; the second call below
    // shows the result without it.
    PreciseIntersection = 1;
    CON_geom_LineCurveIntersect(q, line, bc, ta, tb, 0, p, tan, t, st);
    EXPECT_EQ(st, 0);
    // The bump's height is 3t - 3t^2, which peaks at 0.75 for t = 0.5. Setting it to 0.5 gives t =
    // (1 - sqrt(1/3)) / 2, about 0.211, for the first crossing.
    EXPECT_NEAR(t, (1 - std::sqrt(1.0 / 3.0)) / 2, 1e-3);
    EXPECT_NEAR(tb, 0.5, 1e-3);
    PreciseIntersection = 0;
    // The first call moved tb, so both bounds are put back. On the full range the curve lies 0.5
    // below the line at both ends, and without the split no crossing is found.
    ta = 0;
    tb = 1;
    CON_geom_LineCurveIntersect(q, line, bc, ta, tb, 0, p, tan, t, st);
    EXPECT_EQ(st, 1);
    MS_tol_Reset();
}

class GridNumbers : public StoreTest {};

TEST_F(GridNumbers, PointsToLineNumbersAndBack) {
    const float origin[2] = {0, 0};
    const float xs[2] = {1, 3}, ys[1] = {5};
    struct Case { float p[2]; std::int16_t cells[2]; float snapped[2]; };
    // The spacings repeat: x lines lie at 0, 1, 4, 5, 8, 9 and y lines at every 5. 2.4 is nearer 1
    // and 2.6 nearer 4, since the midpoint is 2.5. Below the origin the list runs backwards, so x
    // line -1 lies at -3, not -1.
    const Case cases[] = {
        {{2.4f, 2.4f}, {1, 0}, {1, 0}},
        {{2.6f, 2.6f}, {2, 1}, {4, 5}},
        {{-2.6f, -2.6f}, {-1, -1}, {-3, -5}},
        {{-0.4f, 12.6f}, {0, 3}, {0, 15}},
        {{9.1f, -7.4f}, {5, -1}, {9, -5}},
        {{1e9f, 1}, {10000, 0}, {1e9f, 0}},  // out of range: the coordinate stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p[0] << ", " << c.p[1]);
        float p[2] = {c.p[0], c.p[1]};
        std::int16_t cells[2] = {};
        // Mode 1 turns the point into line numbers, and mode 2 turns numbers into a point. The
        // last two arguments are the numbers of spacings in x and y.
        CON_input_KeyedToWorld(1, p, cells, origin, xs, ys, 2, 1);
        EXPECT_EQ(cells[0], c.cells[0]);
        EXPECT_EQ(cells[1], c.cells[1]);
        // p still holds the input here. This matters for number 10000, where the coordinate is
        // left as it was and 1e9 survives.
        CON_input_KeyedToWorld(2, p, cells, origin, xs, ys, 2, 1);
        EXPECT_FLOAT_EQ(p[0], c.snapped[0]);
        EXPECT_FLOAT_EQ(p[1], c.snapped[1]);
    }
    // Numbers to distances: 3 with {10, 20} is 10 + 20 + 10; -1 is -20.
    const float tens[2] = {10, 20};
    float p[2] = {0, 0};
    std::int16_t cells[2] = {3, -1};
    CON_input_KeyedToWorld(2, p, cells, origin, tens, tens, 2, 2);
    EXPECT_FLOAT_EQ(p[0], 40);
    EXPECT_FLOAT_EQ(p[1], -20);
    std::int16_t back[2] = {};
    // p now holds (40, -20) from the call above, so this closes the round trip from numbers to
    // distances and back.
    CON_input_KeyedToWorld(1, p, back, origin, tens, tens, 2, 2);
    EXPECT_EQ(back[0], 3);
    EXPECT_EQ(back[1], -1);
    // A stored grid without spacings is refused: numbers 10000 and the point kept.
    float r[2] = {7, 8};
    CON_input_KeyedToWorld(1, r, back, origin, tens, tens, 0, 0);
    EXPECT_EQ(back[0], 10000);
    EXPECT_EQ(back[1], 10000);
    CON_input_KeyedToWorld(2, r, back, origin, tens, tens, 0, 0);
    EXPECT_FLOAT_EQ(r[0], 7);
    EXPECT_FLOAT_EQ(r[1], 8);
    // A spacing that is not positive leaves the axis unsnapped.
    const float bad[2] = {2, -1};
    // One bad entry disables the whole x axis, although its other spacing, 2, is valid. The y axis
    // still works: 3.3 is nearer 0 than 10.
    float q[2] = {3.3f, 3.3f};
    CON_input_KeyedToWorld(1, q, cells, origin, bad, tens, 2, 2);
    EXPECT_EQ(cells[0], 10000);
    CON_input_KeyedToWorld(2, q, cells, origin, bad, tens, 2, 2);
    EXPECT_FLOAT_EQ(q[0], 3.3f);
    EXPECT_FLOAT_EQ(q[1], 0);
}

TEST_F(GridNumbers, TheEmptyGridRecordBecomesTheModelsGridElement) {
    // The heap top before the call is where the new record must begin, so it is kept to check the
    // directory entry and the record's place.
    const std::uint32_t top = CURMODEL.header.heapTop;
    ElementHandle h;
    Status st = 9;
    const std::uint16_t n = CON_elem_StoreRecord2004(h, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(n, h.number);
    // Directory entries take 16 half-words, or 8 double words, per element, so the offsets scale
    // with the number n. These two reads give the record's type and its heap address.
    EXPECT_EQ(MS_dir_ReadWord(16 * n - 14), 2004);
    EXPECT_EQ(MS_dir_ReadDword(8 * n - 4), top);
    // The record's first word holds its length, 47, in the low half and its element number in the
    // high half. The 46 words after it are zero, which is why the heap top grows by 47.
    EXPECT_EQ(MS_heap_ReadDword(static_cast<std::int32_t>(top)), 47u | (std::uint32_t{n} << 16));
    for (int i = 1; i <= 46; ++i) EXPECT_EQ(MS_heap_ReadDword(static_cast<std::int32_t>(top) + i), 0u);
    EXPECT_EQ(CURMODEL.header.heapTop, top + 47);
    ElementHandle g;
    MS_model_GetGridElement(2, g);
    EXPECT_EQ(g.number, n);
    MS_model_ResetTable();
    // After the table reset the call stores no record: it returns number 0 and reports status 1.
    EXPECT_EQ(CON_elem_StoreRecord2004(h, st), 0);
    EXPECT_EQ(st, 1);
}


constexpr double kPi = std::numbers::pi;

// A line through a along d (unit), parameters from ta to tb.
void LineThrough(float ax, float ay, float dx, float dy, float ta, float tb, float* l) {
    // The normal is the direction turned left by a quarter turn, and the offset is the normal's
    // product with a. The direction must have length 1, or offset and parameters would not be
    // distances.
    l[0] = -dy;
    l[1] = dx;
    l[2] = -dy * ax + dx * ay;
    // This is a's own parameter, dx * ax + dy * ay; ta and tb count from a, not from the origin.
    // For a = (9, 0) along x with -20 and -15 the stored range is -11 to -6.
    const float t = dx * ay * 0 + (l[1] * ax - l[0] * ay);
    l[3] = t + ta;
    l[4] = t + tb;
}

TEST(ConstructGeom, LineLineModes) {
    MS_tol_Reset();
    const float tol = DistanceTolerance;
    float h[5], v[5], hShort[5], vShort[5], hNear[5], a[5], b[5], c[5], far[5];
    LineThrough(0, 1, 1, 0, -1, 1, h);          // y = 1, x from -1 to 1
    LineThrough(1, 0, 0, 1, -1, 1, v);          // x = 1, y from -1 to 1
    LineThrough(-1, 1, 1, 0, -1, 1.5f, hShort);  // y = 1, x from -2 to 0.5
    LineThrough(1, -1, 0, 1, -1, 1.5f, vShort);  // x = 1, y from -2 to 0.5
    // Its range ends at x = 1 - tol / 2, so the segment stops short of the crossing by less than
    // the tolerance and must still meet v.
    LineThrough(-1, 1, 1, 0, -1, 2 - tol / 2, hNear);
    LineThrough(0, 0, 1, 0, 0, 2, a);            // x axis from (0, 0) to (2, 0)
    LineThrough(2, 0, 1, 0, 0, 3, b);            // then on from (2, 0) to (5, 0)
    LineThrough(9, 0, 1, 0, -20, -15, c);        // the same line, (-11, 0) to (-6, 0)
    LineThrough(0, 3, 1, 0, 0, 2, far);          // parallel, 3 apart
    struct Case { const char* what; std::int16_t mode; const float* l1; const float* l2; Status st; float p[2]; };
    // Mode 0 treats the inputs as unbounded lines and mode 1 as segments. On one common line, mode
    // 1 accepts a shared end, such as (2, 0) for a and b. Mode 0 returns the end of the first that
    // lies nearer the start of the second: c starts at (-11, 0), so a gives (0, 0).
    const Case cases[] = {
        {"lines at right angles", 0, h, v, 0, {1, 1}},
        {"segments ending 0.5 before", 1, hShort, vShort, 1, {9, 9}},
        {"lines of those segments", 0, hShort, vShort, 0, {1, 1}},
        {"segment ending within tol", 1, hNear, v, 0, {1, 1}},
        {"collinear segments end to start", 1, a, b, 0, {2, 0}},
        {"collinear segments apart", 1, a, c, 1, {9, 9}},
        {"coinciding lines: the end nearer the second's start", 0, a, c, 0, {0, 0}},
        {"coinciding lines the other way", 0, b, a, 0, {2, 0}},
        {"parallel lines", 0, a, far, 1, {9, 9}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        float p[2] = {9, 9};
        Status st = 7;
        CON_geom_LineLineParams(k.mode, k.l1, k.l2, p, st);
        EXPECT_EQ(st, k.st);
        EXPECT_NEAR(p[0], k.p[0], 1e-4);
        EXPECT_NEAR(p[1], k.p[1], 1e-4);
    }
}

TEST(ConstructGeom, SegmentsAndArcs) {
    MS_tol_Reset();
    float xAxis[5], upright[5];
    LineThrough(-5, 0, 1, 0, 0, 10, xAxis);  // from (-5, 0) to (5, 0)
    LineThrough(0, -5, 0, 1, 0, 10, upright);
    float halfRight[5];
    LineThrough(0, 0, 1, 0, 0, 5, halfRight);  // from (0, 0) to (5, 0)
    float touching[5];
    LineThrough(-5, 2, 1, 0, 0, 10, touching);  // y = 2 from (-5, 2) to (5, 2)
    const float pi = static_cast<float>(kPi);
    struct Case { const char* what; const float* seg; float arc[5]; Status st; float p1[2], p2[2]; };
    // The first point is the one met earlier along the segment. Status 0 means both points count,
    // -1 only the first, -2 only the second and 2 none, and a point that does not count is left
    // unwritten. From (0, 0) to (5, 0) the crossing at x = -2 is out of reach, so only the second
    // is given.
    const Case cases[] = {
        {"full circle, both", xAxis, {0, 0, 2, 0, 2 * pi}, 0, {-2, 0}, {2, 0}},
        {"upper half: ends at 0 and pi count", xAxis, {0, 0, 2, 0, pi}, 0, {-2, 0}, {2, 0}},
        {"segment reaches only one", halfRight, {0, 0, 2, 0, 2 * pi}, -2, {9, 9}, {2, 0}},
        // atan2 gives -pi/2 for (0, -2): within [3 pi / 2 - 0.1, 3 pi / 2 + 0.1] once a turn is added.
        {"across 2 pi", upright, {0, 0, 2, 3 * pi / 2 - 0.1f, 3 * pi / 2 + 0.1f}, -1, {0, -2}, {9, 9}},
        {"an arc the line misses", upright, {0, 0, 2, 0.1f, 1.4f}, 2, {9, 9}, {9, 9}},
        {"a circle the line misses", xAxis, {0, 5, 2, 0, 2 * pi}, 2, {9, 9}, {9, 9}},
        // A line touching the circle meets it once, not twice at one point.
        {"a touching line", touching, {0, 0, 2, 0, 2 * pi}, -1, {0, 2}, {9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float p1[2] = {9, 9}, p2[2] = {9, 9};
        Status st = 7;
        CON_geom_SegmentArcIntersect(c.seg, c.arc, p1, p2, st);
        EXPECT_EQ(st, c.st);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(p1[i], c.p1[i], 1e-4);
            EXPECT_NEAR(p2[i], c.p2[i], 1e-4);
        }
    }
    float p[2] = {9, 9};
    Status st = 7;
    CON_geom_SegmentIntersect(xAxis, upright, p, st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(p[0], 0, 1e-5);
    // These two overlap from x = 0 to 5, but an overlap has no single crossing, so the status is
    // 1.
    CON_geom_SegmentIntersect(xAxis, halfRight, p, st);
    EXPECT_EQ(st, 1);  // collinear
    float shortUp[5];
    LineThrough(6, -1, 0, 1, 0, 2, shortUp);  // x = 6: beyond the x axis segment's end
    CON_geom_SegmentIntersect(xAxis, shortUp, p, st);
    EXPECT_EQ(st, 1);
}

TEST(ConstructGeom, MirrorsAndCoincidence) {
    MS_tol_Reset();
    // A placement is an origin, the cosine and sine of its x axis, and a scale. The mirror line is
    // that x axis.
    const float identity[5] = {0, 0, 1, 0, 1}, turned[5] = {0, 0, 0, 1, 1}, moved[5] = {0, 1, 1, 0, 2};
    const float in[2] = {2, 3};
    struct Case { const char* what; std::int16_t mode; const float* placement; float out[2]; };
    // About y = 1 the point (2, 3) goes to (2, -1), and the scale of 2 changes nothing. Mode 2
    // takes the input as a direction, drops the origin and gives (2, -3).
    const Case cases[] = {
        {"x axis", 1, identity, {2, -3}},
        {"axis turned by 90 degrees", 1, turned, {-2, 3}},
        {"axis y = 1, scale 2", 1, moved, {2, -1}},
        {"a direction ignores the translation", 2, moved, {2, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float out[2];
        CON_geom_MirrorPoint(c.mode, c.placement, in, out);
        EXPECT_NEAR(out[0], c.out[0], 1e-5);
        EXPECT_NEAR(out[1], c.out[1], 1e-5);
    }
    const float tol = DistanceTolerance;
    std::int16_t r = 7;
    // One tolerance off on both axes still coincides, although the straight distance is then about
    // 1.4 tolerances. Three tolerances along x alone does not.
    const float q1[2] = {2 + tol, 3 - tol}, q2[2] = {2 + 3 * tol, 3};
    CON_geom_PointsCoincide(in, q1, r);
    EXPECT_EQ(r, 1);
    CON_geom_PointsCoincide(in, q2, r);
    EXPECT_EQ(r, 0);
}

class ConstructElements : public StoreTest {};

TEST_F(ConstructElements, DistancesBetweenPickedElements) {
    float a[5], b[5], up[5];
    LineThrough(0, 0, 1, 0, -10, 10, a);
    LineThrough(0, 3, 1, 0, -10, 10, b);
    LineThrough(1, 0, 0, 1, -10, 10, up);
    const ElementHandle la = storeReals(2, 0, {a[0], a[1], a[2], a[3], a[4]});
    const ElementHandle lb = storeReals(2, 0, {b[0], b[1], b[2], b[3], b[4]});
    const ElementHandle lu = storeReals(2, 0, {up[0], up[1], up[2], up[3], up[4]});
    const ElementHandle pt = storeReals(1, 0, {4, 7});
    const ElementHandle c1 = storeReals(3, 0, {10, 0, 1, 0, 6.2831855f});
    const ElementHandle c2 = storeReals(3, 0, {20, 0, 2, 0, 6.2831855f});
    struct Case {
        const char* what; ElementHandle e1, e2; float k1[2], k2[2]; Status st; float value; float p1[2], p2[2];
    };
    // Status 0 returns a distance and status 1 an angle in radians, with both points at the
    // crossing. Each point belongs to the element in the same position. The picks choose the side:
    // the line passes through the centre of the circle at (10, 0), and the pick above it selects
    // (10, 1). The circles with centres 10 apart and radii 1 and 2 give 10 - 1 - 2 = 7.
    const Case cases[] = {
        {"parallel lines 3 apart: a common normal through pick 1", la, lb, {2, 0}, {-5, 3}, 0, 3, {2, 0}, {2, 3}},
        {"crossing lines: their angle", la, lu, {0, 0}, {1, 1}, 1, static_cast<float>(kPi / 2), {1, 0}, {1, 0}},
        {"point and line, either order", lb, pt, {0, 3}, {4, 7}, 0, 4, {4, 3}, {4, 7}},
        {"line and circle", la, c1, {0, 0}, {10, 5}, 0, 1, {10, 0}, {10, 1}},
        {"two circles", c1, c2, {11, 0}, {18, 0}, 0, 7, {11, 0}, {18, 0}},
        {"point and circle", pt, c1, {4, 7}, {10, 1}, 0, static_cast<float>(std::hypot(6, 7) - 1),
         {4, 7}, {static_cast<float>(10 - 6 / std::hypot(6, 7)), static_cast<float>(7 / std::hypot(6, 7))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float value = -1, p1[2] = {9, 9}, p2[2] = {9, 9};
        Status st = 7;
        CON_geom_ElementDistance(c.e1, c.e2, c.k1, c.k2, value, p1, p2, st);
        EXPECT_EQ(st, c.st);
        EXPECT_NEAR(value, c.value, 1e-4);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(p1[i], c.p1[i], 1e-4);
            EXPECT_NEAR(p2[i], c.p2[i], 1e-4);
        }
    }
    // Element number 1 is none of the kinds measured above, so the pair is refused with status 3,
    // apart from the angle's status 1. The line's reals only fill the two pick arguments.
    const ElementHandle grid{la.model, 1};
    float value = -1, p1[2], p2[2];
    Status st = 7;
    CON_geom_ElementDistance(la, grid, a, a, value, p1, p2, st);
    EXPECT_EQ(st, 3);
}

TEST_F(ConstructElements, PickDistanceOnPointChains) {
    // Three points: (0, 0), (10, 0), (10, 10).
    const ElementHandle chain = storeReals(21, 0, {3, 0, 0, 10, 0, 10, 10});
    struct Case { const char* what; float r[2]; std::int16_t seg; float t; float q[2]; };
    // Segments count from 1, and t is the fraction along one, held within 0 to 1. The point q is
    // not held back: for (10.5, 15) t stops at 1 while q is the foot (10, 15) on the extended
    // segment, beyond the chain's end at (10, 10).
    const Case cases[] = {
        {"near the first segment", {4, 1}, 1, 0.4f, {4, 0}},
        {"beyond the last point", {10.5f, 15}, 2, 1, {10, 15}},
        {"before the first point", {-3, 0.5f}, 1, 0, {-3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int16_t seg = -1;
        float t = -1, q[2] = {9, 9};
        CON_geom_PickDistance(chain, c.r, seg, t, q);
        EXPECT_EQ(seg, c.seg);
        EXPECT_NEAR(t, c.t, 1e-5);
        EXPECT_NEAR(q[0], c.q[0], 1e-4);
        EXPECT_NEAR(q[1], c.q[1], 1e-4);
    }
    // A count above the points the payload holds reads only those; a count
    // that is not a number reads none; a repeated point makes no segment.
    const ElementHandle claimsMore = storeReals(21, 0, {1e9f, 0, 0, 10, 0});
    const ElementHandle notANumber = storeReals(21, 0, {NAN, 0, 0, 10, 0});
    // The first two points are equal, so segment 1 has no length and is passed over. The numbering
    // still counts it, which makes the usable segment number 2.
    const ElementHandle repeated = storeReals(21, 0, {3, 0, 0, 0, 0, 10, 0});
    const float r[2] = {5, 1};
    struct Bad { ElementHandle h; std::int16_t seg; };
    for (const Bad& b : {Bad{claimsMore, 1}, Bad{notANumber, 0}, Bad{repeated, 2}}) {
        std::int16_t seg = -1;
        float t = -1, q[2] = {9, 9};
        CON_geom_PickDistance(b.h, r, seg, t, q);
        EXPECT_EQ(seg, b.seg);
        float s[2], e[2], ds[2], de[2];
        // Only the chain with the repeated point has a second segment, from its second to its
        // third point. The other two must report 1 rather than read past their payload.
        EXPECT_EQ(CON_geom_PolylineSegmentEnds(b.h, 2, s, e, ds, de), b.seg == 2 ? 0 : 1);
    }
    float s[2], e[2], ds[2], de[2];
    ASSERT_EQ(CON_geom_PolylineSegmentEnds(chain, 2, s, e, ds, de), 0);
    EXPECT_NEAR(s[0], 10, 1e-4);
    EXPECT_NEAR(s[1], 0, 1e-4);
    EXPECT_NEAR(e[1], 10, 1e-4);
    // The end directions have length 1: segment 2 climbs from (10, 0) to (10, 10) and gives (0,
    // 1), not (0, 10).
    EXPECT_NEAR(ds[1], 1, 1e-5);
    // Three points make two segments, so number 3 is refused, as is an empty handle.
    EXPECT_EQ(CON_geom_PolylineSegmentEnds(chain, 3, s, e, ds, de), 1);
    EXPECT_EQ(CON_geom_PolylineSegmentEnds(ElementHandle{}, 1, s, e, ds, de), 1);
}

// The parameters (u, v coordinates) of p on the ellipse C + cos a u + sin a v.
double EllipseResidual(const float* d, const float* p) {
    const double x = p[0] - d[0], y = p[1] - d[1];
    // p less the centre is solved as a combination c, s of the two semi-diameters, in double to
    // limit rounding. The determinant is 0 if they are parallel, so the ellipse must not be flat.
    // For centre (3, -2) with (4, 1) and (-1, 2) it is 9, and p = (7, -1) gives c = 1, s = 0 and a
    // residual of 0.
    const double det = double{d[2]} * d[5] - double{d[3]} * d[4];
    const double c = (x * d[5] - y * d[4]) / det, s = (double{d[2]} * y - double{d[3]} * x) / det;
    return c * c + s * s - 1;
}

std::vector<float> Payload(const ElementHandle& h) {
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    std::vector<std::uint32_t> w(static_cast<std::size_t>(len));
    MS_elem_ReadData(h, len, 0, w.data());
    std::vector<float> f(w.size());
    // The payload is stored as 32-bit words holding float bits, so it is copied bytewise;
    // converting the values would give different numbers.
    std::memcpy(f.data(), w.data(), w.size() * 4);
    return f;
}

TEST_F(ConstructElements, TheCurveStoreOfEllipsesAndArcs) {
    // Centre (3, -2), semi-diameters (4, 1) and (-1, 2), then the angle range. The semi-diameters
    // are not at right angles, so the result can't pass by treating them as the main axes.
    const float ellipse[8] = {3, -2, 4, 1, -1, 2, 0, static_cast<float>(2 * kPi)};
    ElementHandle h;
    Status st = 9;
    CON_geom_StoreCurve(ellipse, h, st);
    ASSERT_EQ(st, 0);
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    EXPECT_EQ(type, 15);
    EXPECT_EQ(sub, 1);
    // 4 reals give the range, 4 segments take 10 each, then come the closing point and a last
    // real: 4 + 40 + 2 + 1 = 47.
    ASSERT_EQ(len, 47);
    const auto pay = Payload(h);
    // The first four reals are start segment, start parameter, end segment and end parameter: here
    // from segment 1 at 0 to segment 4 at 1.
    EXPECT_EQ(pay[0], 1);
    EXPECT_EQ(pay[1], 0);
    EXPECT_EQ(pay[2], 4);
    EXPECT_EQ(pay[3], 1);
    EXPECT_EQ(pay[46], 0);
    // Every quarter starts at the ellipse's point of a multiple of 90 degrees.
    const float starts[4][2] = {{7, -1}, {2, 0}, {-1, -3}, {4, -4}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(pay[4 + 10 * k], starts[k][0], 1e-5);
        EXPECT_NEAR(pay[5 + 10 * k], starts[k][1], 1e-5);
    }
    EXPECT_NEAR(pay[44], 7, 1e-5);
    EXPECT_NEAR(pay[45], -1, 1e-5);
    for (std::int16_t i = 1; i <= 4; ++i) {
        float seg[12], coef[12];
        MS_geom_GetSegment(h, i, seg);
        MS_geom_CurveToCubic(seg, coef);
        // The step 0.125 is exact in binary, so the loop reaches 1.0 itself and each segment's end
        // is checked too.
        for (double t = 0; t <= 1.0; t += 0.125) {
            float p[2], tan[2];
            MS_geom_EvalCubic(t, coef, 0, p, tan);
            EXPECT_NEAR(EllipseResidual(ellipse, p), 0, 1e-5) << "segment " << i << " t " << t;
        }
    }
    const float broken[8] = {0, 0, NAN, 0, 0, 1, 0, 1};
    // The handle is preset to a number so that the failed store can be seen to clear it.
    ElementHandle none{1, 1};
    CON_geom_StoreCurve(broken, none, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(none.number, 0);
    // The ellipse of the curve: centre and two conjugate semi-diameters.
    float e[8] = {};
    CON_geom_CurveEndLines(h, e, st);
    ASSERT_EQ(st, 0);
    const float want[8] = {3, -2, 4, 1, -1, 2, 0, static_cast<float>(2 * kPi)};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(e[i], want[i], 1e-4) << i;

    // An open arc of a circle from 0.3 to 2.0 radians: its ends are found on
    // the stored curve, in the first and second quarters.
    const float arc[5] = {0, 0, 5, 0.3f, 2.0f};
    ElementHandle a;
    CON_geom_StoreCurveFromRecord(arc, a, st);
    ASSERT_EQ(st, 0);
    const auto ap = Payload(a);
    EXPECT_EQ(ap[0], 1);
    EXPECT_EQ(ap[2], 2);
    float s[2], en[2], ts[2], te[2];
    MS_geom_GetEndGeometry(a, s, en, ts, te, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(s[0], 5 * std::cos(0.3), 1e-3);
    EXPECT_NEAR(s[1], 5 * std::sin(0.3), 1e-3);
    EXPECT_NEAR(en[0], 5 * std::cos(2.0), 1e-3);
    EXPECT_NEAR(en[1], 5 * std::sin(2.0), 1e-3);
    // The pick distance of a curve is the curve's own answer.
    const float r[2] = {-1, 6};
    std::int16_t seg = 0;
    float t = -1, q[2] = {};
    CON_geom_PickDistance(a, r, seg, t, q);
    EXPECT_EQ(seg, 2);
    EXPECT_NEAR(q[0], -5 / std::sqrt(37.0), 1e-3);
    EXPECT_NEAR(q[1], 30 / std::sqrt(37.0), 1e-3);
}

TEST_F(ConstructElements, DistancesToCurvesAndMirroredChains) {
    const float circle[5] = {0, 0, 5, 0, static_cast<float>(2 * kPi)};
    ElementHandle curve;
    Status st = 9;
    CON_geom_StoreCurveFromRecord(circle, curve, st);
    ASSERT_EQ(st, 0);
    float l[5];
    LineThrough(-10, 10, 1, 0, 0, 20, l);
    const ElementHandle line = storeReals(2, 0, {l[0], l[1], l[2], l[3], l[4]});
    const ElementHandle pt = storeReals(1, 0, {8, 0});
    struct Case { const char* what; ElementHandle e1, e2; float k1[2], k2[2]; float value; float p1[2], p2[2]; };
    // The line y = 10 is parallel to the circle's tangents at (0, 5) and (0, -5). The pick on the
    // curve decides between them, giving 10 - 5 = 5 or 10 + 5 = 15.
    const Case cases[] = {
        {"line and curve: the curve's point of a parallel tangent", line, curve, {0, 10}, {0, 6}, 5, {0, 10}, {0, 5}},
        {"the other side by the pick", line, curve, {0, 10}, {0, -6}, 15, {0, 10}, {0, -5}},
        {"point and curve", pt, curve, {8, 0}, {5, 0}, 3, {8, 0}, {5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float value = -1, p1[2] = {9, 9}, p2[2] = {9, 9};
        CON_geom_ElementDistance(c.e1, c.e2, c.k1, c.k2, value, p1, p2, st);
        EXPECT_EQ(st, 0);
        EXPECT_NEAR(value, c.value, 1e-3);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(p1[i], c.p1[i], 1e-3);
            EXPECT_NEAR(p2[i], c.p2[i], 1e-3);
        }
    }
    // A point chain mirrored about the x axis, in place and as a copy.
    const float axis[5] = {0, 0, 1, 0, 1};
    const ElementHandle chain = storeReals(21, 0, {2, 1, 2, 3, 4});
    ElementHandle result;
    CON_geom_MirrorElement(0, axis, chain, result, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(result.number, chain.number);
    const std::vector<float> mirrored = {2, 1, -2, 3, -4};
    EXPECT_EQ(Payload(chain), mirrored);
    // The chain was already mirrored in place, so mirroring its copy restores the original points
    // in the copy, while the chain keeps its negative y values.
    CON_geom_MirrorElement(1, axis, chain, result, st);
    ASSERT_EQ(st, 0);
    EXPECT_NE(result.number, chain.number);
    EXPECT_EQ(Payload(chain), mirrored);
    const std::vector<float> back = {2, 1, 2, 3, 4};
    EXPECT_EQ(Payload(result), back);
}

// The length of an arc stored as a curve over its range: its radius times
// its angle, at every unit, for small, large and nearly closed arcs.
TEST_F(ConstructElements, ArcLengthsAtEveryUnit) {
    struct Arc { const char* what; double r, a0, a1; };
    const Arc arcs[] = {
        {"a quarter", 1, 0, kPi / 2},
        {"a small arc, 0.01 rad", 1, 0, 0.01},
        {"all but 0.01 rad", 1, 0.3, 0.3 + 2 * kPi - 0.01},
        {"radius 5,000,000 from 2 to 5.5 rad", 5e6, 2, 5.5},
        {"past the turn", 3, 5, 7},
    };
    for (const float u : {1.0f, 25.4f, 1000.0f}) {
        // The unit is scoped to one pass of the outer loop and restored before the next value is
        // set.
        const ScopedDrawingUnit unit(u);
        for (const Arc& a : arcs) {
            SCOPED_TRACE(testing::Message() << a.what << " at unit " << u);
            // Centre and radius grow with the unit but the angles don't, so the arc keeps its
            // shape at every unit.
            const float rec[5] = {static_cast<float>(4 * u), static_cast<float>(-u), static_cast<float>(a.r * u),
                                  static_cast<float>(a.a0), static_cast<float>(a.a1)};
            ElementHandle h;
            Status st = 9;
            CON_geom_StoreCurveFromRecord(rec, h, st);
            ASSERT_EQ(st, 0);
            std::int16_t n = 0, first = 0, last = 0;
            float t0 = 0, t1 = 0, closure = 0;
            MS_geom_GetSplineInfo(h, n, first, t0, last, t1, closure);
            // The expected length comes from the float reals actually stored, not the table's
            // doubles, so rounding the radius and angles isn't counted as an error of the curve.
            // The allowed error is relative because lengths run from 0.01 to about 1.75e10.
            const double want = double{rec[2]} * (double{rec[4]} - rec[3]);
            EXPECT_NEAR(INQ_geom_CurveLength(h, first, t0, last, t1), want, 1e-5 * want);
        }
    }
}

TEST_F(ConstructElements, ClosedArcsWithTheRangeSetting) {
    const float full[5] = {0, 0, 5, 0, static_cast<float>(2 * kPi)};
    const float turned[5] = {0, 0, 5, 1.0f, static_cast<float>(1.0 + 2 * kPi)};
    struct Case { const char* what; std::int16_t setting; const float* arc; float head[4]; };
    // A full turn is stored as the whole curve, segment 1 at 0 to segment 4 at 1. Without the
    // setting this also holds for a circle that starts at 1 rad, so its start angle is not kept.
    const Case cases[] = {
        {"full circle", 0, full, {1, 0, 4, 1}},
        {"closed from 1 rad, no setting", 0, turned, {1, 0, 4, 1}},
        {"full circle with the setting: it starts at the curve's start", 1, full, {1, 0, 4, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedValue<std::int16_t> setting(CurveRangeSetting, c.setting);
        ElementHandle h;
        Status st = 9;
        CON_geom_StoreCurveFromRecord(c.arc, h, st);
        ASSERT_EQ(st, 0);
        const auto p = Payload(h);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(p[static_cast<std::size_t>(i)], c.head[i], 1e-5) << i;
    }
    // Closed from 1 rad with the setting: the end just before the start.
    const ScopedValue<std::int16_t> setting(CurveRangeSetting, 1);
    ElementHandle h;
    Status st = 9;
    CON_geom_StoreCurveFromRecord(turned, h, st);
    const auto p = Payload(h);
    EXPECT_EQ(p[0], 1);
    // Parameter 0.5 lies at 45 degrees, about 0.785 rad, so a start at 1 rad falls in the second
    // half of segment 1.
    EXPECT_GT(p[1], 0.5f);
    EXPECT_EQ(p[2], 1);
    // Start and end share segment 1, with the end a small step before the start, so the range runs
    // on through all the segments and round to it.
    EXPECT_NEAR(p[3], p[1] - kArcParameterEpsilon, 1e-7);
}

}  // namespace


// Every kind the mirror rewrites by its own rule, about the line y = x
// (the placement turned by 45 degrees: (x, y) goes to (y, x), a direction
// at angle a to pi/2 - a): every real of the result by value.
TEST_F(ConstructElements, TheMirrorOfEachKindAboutTheDiagonal) {
    const float c45 = static_cast<float>(std::cos(kPi / 4));
    // Cosine and sine are equal at 45 degrees, so one value serves for both.
    const float diagonal[5] = {0, 0, c45, c45, 1};
    // A fill: kind word, centre (1, 2), pattern angle 2, loops of 3 and 2 points.
    auto fill = [](std::uint16_t kind) {
        // The first real packs the kind and the number of loops as two 16-bit words; the pattern
        // angle is at index 6.
        std::vector<float> p = {wordBits(kind, 2), 1, 2, 0.5f, 0, 0, 2, 0.25f, 0.75f};
        // Each loop opens with two packed reals. The 8 matches those two plus 3 points of 2
        // coordinates, and the 6 of the next loop matches 2 plus 2 points of 2.
        for (float v : {wordBits(8, 1), wordBits(3, 1), 1.f, 5.f, 2.f, 6.f, 3.f, 8.f}) p.push_back(v);
        for (float v : {wordBits(6, 1), wordBits(2, 1), -1.f, 4.f, 7.f, -2.f}) p.push_back(v);
        return p;
    };
    auto mirroredFill = [&](std::uint16_t kind, float angle) {
        // Only the centre, the angle and the loop points change. The other reals and the loop
        // headers must come back as they were.
        std::vector<float> p = {wordBits(kind, 2), 2, 1, 0.5f, 0, 0, angle, 0.25f, 0.75f};
        for (float v : {wordBits(8, 1), wordBits(3, 1), 5.f, 1.f, 6.f, 2.f, 8.f, 3.f}) p.push_back(v);
        for (float v : {wordBits(6, 1), wordBits(2, 1), 4.f, -1.f, -2.f, 7.f}) p.push_back(v);
        return p;
    };
    // pi/2 - 2 is below 0: an undirected hatch line repeats every half turn,
    // a directed pattern every turn.
    const float hatch = static_cast<float>(kPi / 2 - 2 + kPi), directed = static_cast<float>(kPi / 2 - 2 + 2 * kPi);
    struct Case {
        const char* what;
        int type, subtype;
        std::vector<float> in, out;
    };
    // A mirror reverses the turning sense, so an angle range swaps its ends: 0.25 to 1 becomes
    // pi/2 - 1 to pi/2 - 0.25, about 0.571 to 1.321. The range 2 to 3 would fall below 0, so both
    // ends gain a full turn. For the same reason the curve dimension's real 6 changes sign.
    const Case cases[] = {
        {"a polyline: every point", 21, 0, {3, 1, 2, 3, 5, 6, -1}, {3, 2, 1, 5, 3, -1, 6}},
        {"a point chain curve: the points after its header", 15, 3, {1, 0, 2, 1, 1, 2, 3, 5},
         {1, 0, 2, 1, 2, 1, 5, 3}},
        {"a fill of hatch lines, kind 5", 2110, 0, fill(5), mirroredFill(5, hatch)},
        {"kind 7", 2110, 0, fill(7), mirroredFill(7, hatch)},
        {"kind 8", 2110, 0, fill(8), mirroredFill(8, hatch)},
        {"kind 14", 2110, 0, fill(14), mirroredFill(14, hatch)},
        {"kind 15", 2110, 0, fill(15), mirroredFill(15, hatch)},
        {"kind 16", 2110, 0, fill(16), mirroredFill(16, hatch)},
        {"a fill of another pattern, kind 1", 2110, 0, fill(1), mirroredFill(1, directed)},
        {"kind 6", 2110, 0, fill(6), mirroredFill(6, directed)},
        {"kind 9", 2110, 0, fill(9), mirroredFill(9, directed)},
        {"a length value record: its point", 3009, 0, {10, 0, 1, 7, 9}, {10, 0, 7, 1, 9}},
        {"a radius value record", 3009, 25, {10, 0, 1, 7, 9}, {10, 0, 7, 1, 9}},
        {"an angle value record: the range turned about", 3009, 7, {1, 0, 2, 3},
         {1, 0, static_cast<float>(kPi / 2 - 3 + 2 * kPi), static_cast<float>(kPi / 2 - 2 + 2 * kPi)}},
        {"an angle value record inside one turn", 3009, 8, {1, 0, 0.25f, 1},
         {1, 0, static_cast<float>(kPi / 2 - 1), static_cast<float>(kPi / 2 - 0.25)}},
        {"a curve dimension's value record: real 6 negated", 3009, 12, {1, 0, 1, 2, 3, 4, 0.5f},
         {1, 0, 1, 2, 3, 4, -0.5f}},
        {"a value record of another style is kept", 3009, 9, {1, 0, 2, 3}, {1, 0, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle h = storeReals(c.type, c.subtype, c.in);
        ElementHandle result;
        Status st = 9;
        CON_geom_MirrorElement(0, diagonal, h, result, st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(result.number, h.number) << "in place";
        const std::vector<float> got = Payload(h);
        // The sizes must match before the loop, which indexes the expected reals by the result's
        // length.
        ASSERT_EQ(got.size(), c.out.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // The words of a fill (its kind and the loop headers) by their bits.
            if (c.type == 2110 && (i == 0 || i == 9 || i == 10 || i == 17 || i == 18))
                EXPECT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(c.out[i])) << i;
            else
                EXPECT_NEAR(got[i], c.out[i], 2e-5) << i;
        }
    }
}

// Mode 1 mirrors a copy and leaves the element; the copy takes the
// element's link list. A negative mode mirrors in place as mode + 2.
TEST_F(ConstructElements, AMirroredCopyKeepsTheElementAndTakesItsLinks) {
    const float xAxis[5] = {0, 0, 1, 0, 1};
    const ElementHandle poly = storeReals(21, 0, {2, 1, 2, 3, 4});
    const ElementHandle prop = storeReals(3008, 0, {0, 0});
    Status st = 9;
    MS_ref_AddLinks(poly, 1, 0, &prop, st);
    ASSERT_EQ(st, 0);
    ElementHandle copy;
    CON_geom_MirrorElement(1, xAxis, poly, copy, st);
    ASSERT_EQ(st, 0);
    EXPECT_NE(copy.number, poly.number);
    EXPECT_EQ(Payload(poly), (std::vector<float>{2, 1, 2, 3, 4}));
    EXPECT_EQ(Payload(copy), (std::vector<float>{2, 1, -2, 3, -4}));
    // One link must exist before it is read, since the read below asks for exactly one into an
    // array of one.
    ASSERT_EQ(MS_ref_CountLinkList(copy), 1);
    ElementHandle link[1];
    MS_ref_ReadLinkList(copy, 1, 0, link);
    EXPECT_EQ(link[0].number, prop.number);

    ElementHandle same;
    // -2 + 2 is mode 0, so the element itself is rewritten and its own handle returned. The copy
    // made above left it unmirrored, which is why its y values turn negative only now.
    CON_geom_MirrorElement(-2, xAxis, poly, same, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(same.number, poly.number);
    EXPECT_EQ(Payload(poly), (std::vector<float>{2, 1, -2, 3, -4}));
}
