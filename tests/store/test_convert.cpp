// Conversions between model values and what the operator reads or types:
// angle fields, decimal fields, typed codes, integer powers and the message
// that names an element's type.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "store/attr.h"
#include "store/input.h"
#include "store/math.h"
#include "store/memb.h"
#include "store/msg.h"
#include "store/text.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "tests/store/geom_elements.h"
#include "tests/store/program.h"

namespace {

// The rows go through one call whose mode picks the input: 1 starts from radians, 2 from degrees,
// 3 from the three fields. The other forms are then written back through the same arguments, so a
// row leaves the inputs its mode does not read at zero.
TEST(AngleFields, ConversionsBothWays) {
    struct Case { const char* what; std::int16_t mode; float radians, degrees; std::int16_t in[3], out[3]; float wantDeg; };
    // As a float this is only close to a sixth of pi, so its degrees may land a hair off 30. The
    // fields must still come out as 30, 0, 0, which cutting fractions off instead of rounding
    // could turn into 29, 59, 59.
    const float r30 = static_cast<float>(30 * 3.14159265358979323846 / 180);
    // The sign of a negative angle ends up on the first field that is not zero. Fields -10, -30,
    // -36 make -(10 + 30/60 + 36/3600) = -10.51 and come back as -10, 30, 36. Carries run upward:
    // 29.99999 degrees is 29 degrees, 59 minutes and 59.964 seconds, which rounds to 60 seconds,
    // then 60 minutes, then 30 degrees. The degrees value itself stays unrounded.
    const Case cases[] = {
        {"fields to degrees, sign on the minutes", 3, 0, 0, {0, -30, 15}, {0, -30, 15}, -0.5041667f},
        {"degrees from fields with negative degrees", 3, 0, 0, {-10, -30, -36}, {-10, 30, 36}, -10.51f},
        {"30 degrees in radians: exactly 30", 1, r30, 0, {}, {30, 0, 0}, 30},
        {"-0.5 degrees", 2, 0, -0.5f, {}, {0, -30, 0}, -0.5f},
        {"-0.0025 degrees: the sign on the seconds", 2, 0, -0.0025f, {}, {0, 0, -9}, -0.0025f},
        {"rounding up to 60 seconds and 360 degrees", 2, 0, 359.99999f, {}, {0, 0, 0}, 359.99999f},
        {"1.5 degrees", 2, 0, 1.5f, {}, {1, 30, 0}, 1.5f},
        {"seconds rounded up to a minute", 2, 0, 1.499999f, {}, {1, 30, 0}, 1.499999f},
        {"seconds and minutes carried into a degree", 2, 0, 29.99999f, {}, {30, 0, 0}, 29.99999f},
        {"the carry of a negative angle", 2, 0, -29.99999f, {}, {-30, 0, 0}, -29.99999f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float r = c.radians, d = c.degrees;
        // Fresh copies for each row, because the conversion rewrites the fields, the degrees and
        // the radians in place.
        std::int16_t f[3] = {c.in[0], c.in[1], c.in[2]};
        MS_math_ConvertAngleDMS(c.mode, r, d, f);
        EXPECT_NEAR(d, c.wantDeg, 1e-5);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(f[i], c.out[i]) << i;
        // In mode 1 the radians are the input, so there is no result to compare.
        if (c.mode != 1) {
            EXPECT_NEAR(r, c.wantDeg * 3.14159265358979323846 / 180, 1e-6);
        }
    }
    // Mode 5 splits 12.25 degrees into 12 degrees and 15 minutes with no seconds left. The first
    // argument does not receive radians here, which would be about 0.214.
    float r = 0, d = 12.25f;
    std::int16_t f[3] = {};
    MS_math_ConvertAngleDMS(5, r, d, f);
    EXPECT_EQ(f[1], 15);
    EXPECT_EQ(r, 0.0f);  // |seconds|
    // Mode 9 is none of the modes used above, and the degrees must come through untouched.
    d = 7;
    MS_math_ConvertAngleDMS(9, r, d, f);
    EXPECT_EQ(d, 7.0f);
}

TEST(DecimalFields, FormatTable) {
    struct Case { double x; std::int16_t decimals, width; const char* field; std::int16_t len; };
    // Halves round away from zero, so -12.5 gives -13 and 0.5 gives 1. A number too large for its
    // field fills it with asterisks and reports width + 1, such as 5 for width 4, which tells it
    // apart from an exact fit. The text -0.25 is one character too long for width 4, loses its
    // last digit and reports 4.
    const Case cases[] = {
        {3.14159, 2, 8, "3.14    ", 4},
        {0.004, 2, 8, "0.00    ", 4},
        {-12.5, 0, 8, "-13     ", 3},
        {2.5, 7, 8, "2.50000 ", 7},      // decimals above 5 behave as 5
        {0.5, -1, 3, "1  ", 1},          // below 0 as 0
        {123456.0, 1, 4, "****", 5},     // too long for the width
        {1e300, 2, 6, "******", 7},      // beyond the limit
        {-0.25, 2, 4, "-0.2", 4},        // cut to the width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        char field[16];
        // The filler shows up both padding that was not written and a write past the width.
        std::memset(field, 'x', sizeof field);
        std::int16_t len = 0;
        MS_text_FormatDecimal(c.x, c.decimals, c.width, field, len);
        // The length is given explicitly because the field is padded with blanks and has no
        // closing zero; the next check finds the filler still there right behind it.
        EXPECT_EQ(std::string(field, static_cast<std::size_t>(c.width)), c.field);
        EXPECT_EQ(field[c.width], 'x');
        EXPECT_EQ(len, c.len);
    }
    EXPECT_EQ(MS_math_IntPowerInt(3, 4), 81);
    // A negative exponent gives the whole part of the true result: 2 to the -1 is 0.5 and yields
    // 0, while -1 to the -3 is exactly -1.
    EXPECT_EQ(MS_math_IntPowerInt(2, -1), 0);
    EXPECT_EQ(MS_math_IntPowerInt(-1, -3), -1);
    EXPECT_EQ(MS_math_IntPowerInt(0, 5), 0);
    EXPECT_EQ(MS_math_IntPowerInt(7, 0), 1);
}

TEST(TypedCodes, ThreeCharactersAtMost) {
    struct Case { const char* text; std::int16_t value; const char* out; };
    // The largest code accepted here is 120. An empty entry yields 0, while a typed 0 is refused
    // with -1, so the two stay distinct. The echoed text keeps leading zeros and is filled in even
    // when the code is refused.
    const Case cases[] = {
        {"5", 5, "#5"}, {"05", 5, "#05"}, {"120", 120, "#120"}, {"121", -1, "#121"},
        {"", 0, "#"},   {"1234", -1, "#123"}, {"ab", -1, "#ab"},  {"0", -1, "#0"},
    };
    storetest::ProgramStandIn program;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        InputEvent& event = program->event;
        event = InputEvent{};
        event.cls = EV_TEXT;
        event.textKind = 1;
        // The typed text ends in a blank that counts in its length, so the empty entry arrives as
        // one blank with length 1.
        const std::string t = std::string(c.text) + " ";
        std::memcpy(event.text, t.c_str(), t.size() + 1);
        event.textLength = static_cast<std::int32_t>(t.size());
        // The event and the program's copy carry the same text, so the outcome does not depend on
        // which one is read.
        std::memcpy(program->textCopy.data(), t.c_str(), t.size() + 1);
        std::int16_t value = 99;
        char out[kTextCodeBytes + 3];
        std::memset(out, 'x', sizeof out);
        MS_input_ReadTextCode(value, out);
        EXPECT_EQ(value, c.value);
        EXPECT_STREQ(out, c.out);
        // The filler just past the code's room must survive the longest echo.
        EXPECT_EQ(out[kTextCodeBytes], 'x');
    }
}

using TypeMessages = StandInTest;

TEST_F(TypeMessages, EachRowAndTheNegativeValue) {
    // The value sits in an element of its own, which becomes the first member of the dimension.
    // The count passed is 1, so the empty second handle is not part of the list.
    auto dimWithValue = [&](int type, float first) {
        const ElementHandle value = storeReals(3009, 0, {first, 0, 0, 0});
        const ElementHandle dim = storeReals(type, 1, {});
        const ElementHandle m[2] = {value, ElementHandle{}};
        Status st = 9;
        MS_memb_SetMembers(dim, 1, 0, m, st);
        EXPECT_EQ(st, 0);
        return dim;
    };
    const ElementHandle styled = storeReals(1, 0, {0, 0});
    std::int16_t rec[10] = {};
    std::int16_t len = 0;
    // The attributes are read first so that writing them back changes slot 3 alone. The element
    // otherwise matches the plain point, and that slot turns message 151 into 178.
    MS_attr_GetAttributes10(styled, rec, len);
    rec[3] = 7;
    MS_attr_SetElementAttributes(styled, rec);
    struct Case { const char* what; ElementHandle h; std::int16_t msg; };
    // Message 0 means the type has no message. The -0.0 row needs a comparison with zero, since a
    // test of the sign bit would take it for negative.
    const Case cases[] = {
        {"point", storeReals(1, 0, {0, 0}), 151},
        {"point of style 7", styled, 178},
        {"line", storeReals(2, 0, {0, 1, 0, 0, 1}), 152},
        {"arc", storeReals(3, 0, {0, 0, 1, 0, 1}), 153},
        {"curve 15/2", storeReals(15, 2, {}), 157},
        {"curve 12/4", storeReals(12, 4, {}), 174},
        {"curve 15/5", storeReals(15, 5, {}), 0},
        {"polyline", storeReals(21, 0, {0}), 156},
        {"composite 0", storeReals(2002, 0, {}), 159},
        {"composite 6", storeReals(2002, 6, {}), 173},
        {"composite 8", storeReals(2002, 8, {}), 166},
        {"dimension 3016", dimWithValue(3016, 2), 161},
        {"dimension 3020, -0.0 is not negative", dimWithValue(3020, -0.0f), 255},
        {"dimension 3021 negative", dimWithValue(3021, -1), 177},
        {"dimension without value member", storeReals(3019, 1, {}), 254},
        {"note 4", storeReals(1000, 4, {}), 307},
        {"note", storeReals(1000, 1, {}), 162},
        {"label 4", storeReals(3018, 4, {}), 176},
        {"label 5", storeReals(3018, 5, {}), 159},
        {"label 0", storeReals(3018, 0, {}), 0},
        {"area fill", storeReals(2110, 0, {}), 180},
        {"raster", storeReals(2005, 0, {}), 181},
        {"grid", storeReals(2004, 0, {}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MS_msg_ElementTypeMessage(c.h), c.msg);
        // No row expects -5, so finding it afterwards shows that a type without a message left the
        // shown number alone.
        program->shownNumber = -5;
        MS_msg_ShowElementType(c.h);
        EXPECT_EQ(program->shownNumber, c.msg == 0 ? -5 : c.msg);
    }
}

}  // namespace
