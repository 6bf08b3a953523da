// Values in fixed-width fields: zeros to the full width, the exponent form
// from 10^7, the decimals the width leaves, signs and carries that need a
// place, and fields too narrow for the value.
#include "commands/inquire/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(FormatValue, FixedWidthFields) {
    struct Case { double value; int width; const char* text; };
    const Case cases[] = {
        {0, 6, "0.0000"},          {1e-13, 8, "0.000000"},     {123.456, 8, "123.4560"},
        {0.05, 6, "0.0500"},       {0.5, 6, "0.5000"},         {-5, 6, "-5.000"},
        {1e6, 8, "1000000."},      {9.99999, 6, "10.000"},     {200, 5, "200.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string t = INQ_text_FormatValue(c.value, c.width);
        EXPECT_EQ(t, c.text);
        EXPECT_EQ(t.size(), static_cast<std::size_t>(c.width));
    }
    // From 10^7 on: the exponent form, right-aligned in the field.
    const std::string big = INQ_text_FormatValue(1.5e7, 10);
    EXPECT_EQ(big.size(), 10u);
    EXPECT_NE(big.find("E+7"), std::string::npos) << big;
    // Too narrow, or not a number: stars, never a longer text.
    EXPECT_EQ(INQ_text_FormatValue(-123456, 5), "*****");
    EXPECT_EQ(INQ_text_FormatValue(1.5e7, 4), "****");
    EXPECT_EQ(INQ_text_FormatValue(std::numeric_limits<double>::quiet_NaN(), 6), "******");
}

}  // namespace
