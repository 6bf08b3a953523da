// Number fields and angle ranges: the field layout, its star form, and the
// range test over angles of every size.
#include "commands/annotate/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

#include "commands/annotate/geom.h"

namespace {

// The field is filled with '#' first, so a column left unwritten shows up in the comparison.
std::string field(double x, int w, int d) {
    std::string out(static_cast<std::size_t>(w), '#');
    ANN_text_FormatNumber(x, static_cast<std::int16_t>(w), static_cast<std::int16_t>(d), out.data());
    return out;
}

// The closer takes the last column: 3.14 in 8 columns has 7 left, three blanks and four
// characters. 99.996 becomes 100.00, six characters for five columns, so stars fill them.
TEST(NumberField, RightAlignedWithItsCloser) {
    struct Case { double x; int w, d; const char* text; };
    // A named string, because the last case keeps only a pointer into it.
    const std::string stars29 = std::string(29, '*') + ")";
    const Case cases[] = {
        {3.14159, 8, 2, "   3.14)"},
        {-2.5, 8, 1, "   -2.5)"},
        {2.375, 6, 2, " 2.38)"},       // rounded half up
        {-0.004, 6, 2, " 0.00)"},      // no negative zero
        {7, 4, -3, "  7)"},            // negative decimals count as none
        {0.5, 3, 2, "**)"},            // k = w - d - 1 <= 0
        {12345.0, 5, 0, "****)"},      // wider than its columns
        {99.996, 6, 2, "*****)"},      // the rounding carries past the columns
        {std::numeric_limits<double>::quiet_NaN(), 5, 1, "****)"},
        {std::numeric_limits<double>::infinity(), 5, 1, "****)"},
        {-std::numeric_limits<double>::infinity(), 5, 1, "****)"},
        {1e300, 30, 2, stars29.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(field(c.x, c.w, c.d), c.text);
    }
}

// The first call may change four columns only; the second, of width 0, must leave the first one's
// '*' in place.
TEST(NumberField, NothingPastTheField) {
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    ANN_text_FormatNumber(1e30, 4, 0, buf);
    EXPECT_EQ(std::string(buf, 8), "***)####");
    ANN_text_FormatNumber(1, 0, 0, buf);
    EXPECT_EQ(buf[0], '*') << "a field of no columns writes nothing";
}

// Columns count from 1, and 0 means that nothing stands before the closer: the x behind it in the
// third case is not found.
TEST(NumberField, FirstNonBlankStopsAtTheCloser) {
    struct Case { const char* text; int column; };
    const Case cases[] = {{"   12.5)", 4}, {"7)", 1}, {"    )  x", 0}, {")", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char buf[81] = {};
        std::memset(buf, ' ', 80);
        std::memcpy(buf, c.text, std::strlen(c.text));
        EXPECT_EQ(ANN_text_FirstNonBlank(buf), c.column);
    }
}

// The two functions differ here only for equal ends. The range 6.0 to 0.5 passes zero: its end
// counts as about 6.78 and the angle 0.1 as about 6.38, which lies inside. At 1e20 neighbouring
// doubles are 16384 apart, so taking off one turn at a time would change nothing.
TEST(AngleRange, OrdinaryAndHugeAngles) {
    const double pi = std::numbers::pi;
    struct Case { const char* what; double angle; float a0, a1; int in; int open; };
    const Case cases[] = {
        {"inside", 1.0, 0.5f, 2.0f, 1, 1},
        {"an end is outside", 0.5, 0.5f, 2.0f, 0, 0},
        {"a negative angle a turn up", 1.0 - 2 * pi, 0.5f, 2.0f, 1, 1},
        {"a range over the zero angle", 0.1, 6.0f, 0.5f, 1, 1},
        {"a range over zero, the angle before it", 6.1, 6.0f, 0.5f, 1, 1},
        {"a negative start", -0.2, -0.5f, 0.5f, 1, 1},
        {"an equal start and end: the full circle", 3.0, 1.0f, 1.0f, 1, 0},
        {"an end of several turns", 1.0, 0.5f, static_cast<float>(2.0 + 6 * pi), 1, 1},
        {"a stored angle of huge size", 1e20, 0.0f, 6.28f, 1, 1},
        {"another", -7.3e18, 0.0f, 6.28f, 1, 1},
        {"no number", std::numeric_limits<double>::quiet_NaN(), 0.0f, 6.0f, 0, 0},
        {"an infinite angle", std::numeric_limits<double>::infinity(), 0.0f, 6.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float r[2] = {c.a0, c.a1};
        EXPECT_EQ(ANN_geom_AngleInRange(c.angle, r), c.in);
        EXPECT_EQ(ANN_geom_AngleInRangeOpen(c.angle, r), c.open);
    }
    // The angle is finite, so the refusal has to come from the range.
    const float bad[2] = {std::numeric_limits<float>::infinity(), 1.0f};
    EXPECT_EQ(ANN_geom_AngleInRange(0.5, bad), 0);
}

// The normal is (0, 1) at distance 5, so parameter 3 gives (3, 5), and that point gives 3 back.
// From (2, 0) both points lie at squared distance 2; from (2.5, 0) they lie at 3.25 and 1.25, so b
// is taken.
TEST(LineHelpers, PointsAndParameters) {
    const float line[5] = {0, 1, 5, -2, 8};  // y = 5, running in +x
    float p[2];
    ANN_geom_LinePoint(line, 3, p);
    EXPECT_FLOAT_EQ(p[0], 3);
    EXPECT_FLOAT_EQ(p[1], 5);
    EXPECT_DOUBLE_EQ(ANN_geom_LineParameter(line, p), 3);
    const float a[2] = {1, 1}, b[2] = {3, 1}, r[2] = {2, 0}, out0[2] = {};
    float out[2] = {out0[0], out0[1]};
    ANN_geom_NearerOf(a, b, r, out);
    EXPECT_EQ(out[0], 1) << "the first on a tie";
    const float r2[2] = {2.5f, 0};
    ANN_geom_NearerOf(a, b, r2, out);
    EXPECT_EQ(out[0], 3);
}

}  // namespace
