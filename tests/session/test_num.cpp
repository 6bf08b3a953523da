// Typed numbers: the evaluator's values, statuses and rests, the registers,
// the list readers and the angle reader.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "session/expr.h"
#include "session/input.h"
#include "session/macro.h"
#include "session/num.h"
#include "store/rec.h"
#include "store/tol.h"
#include "toolkit/text.h"

namespace {

struct Eval {
    double value = 0;
    int status = 0;
    std::string rest;
};

Eval Evaluate(const std::string& s, float inch = 1.0f) {
    std::string buf = s;
    buf.resize(std::max<std::size_t>(s.size() + 1, kExprTextBytes), '\0');
    std::int16_t len = static_cast<std::int16_t>(s.size());
    Eval e;
    std::int16_t st = 0;
    SES_expr_Evaluate(buf.data(), len, inch, e.value, st);
    e.status = st;
    e.rest.assign(buf.data(), static_cast<std::size_t>(len));
    return e;
}

class NumTest : public ::testing::Test {
protected:
    void SetUp() override {
        SES_expr_Reset();
        INPEVT = {};
        InputMode = 0;
        SES_rec_Reset();
        UIT_text_Reset();
    }
    void TearDown() override {
        SES_expr_Reset();
        InputMode = 0;
        SES_rec_Reset();
    }
    static void Type(const std::string& s) {
        INPEVT = {};
        INPEVT.cls = EV_TEXT;
        INPEVT.textKind = 1;
        std::memcpy(INPEVT.text, s.data(), s.size());
        INPEVT.text[s.size()] = ' ';
        INPEVT.textLength = static_cast<std::int32_t>(s.size()) + 1;
    }
};

TEST_F(NumTest, EvaluatesOneValueAndLeavesTheRest) {
    const std::string err = kExprErrorText;
    std::string longSum;
    for (int i = 0; i < 150; ++i) longSum += "1+";
    longSum += "1";  // 301 characters, far beyond the 79-character work text
    std::string deep(25, '(');
    deep += "1" + std::string(25, ')');
    struct Case { std::string text; double value; int status; std::string rest; };
    const Case cases[] = {
        {"2+3*4", 14, 0, ""},
        {"2^3^2", 512, 0, ""},
        {"-2^2", 4, 0, ""},
        {"2*-3", -6, 0, ""},
        {"2*+3", 6, 0, ""},
        {"10/0", 1e99, 0, ""},
        {"PI", 3.14159265, 0, ""},
        {"2*(3+4), 5'3\"", 14, 0, "5'3\""},
        {"5'3\"", 63, 0, ""},
        {"-5'3\"", -63, 0, ""},
        {"5 3/4\"", 5.75, 0, ""},
        {"2 3", 5, 0, ""},
        {"1,", 1, 0, kExprEndText},
        {",3", 0, -3, "3"},
        {"   ", 0, -1, kExprEndText},
        {"abs(-2)+sqr(3)", 11, 0, ""},
        {"cos(60)", 0.5, 0, ""},
        {"trunc(40000.5)", 32767, 0, ""},
        {"round(-99999)", -32768, 0, ""},
        {"1e3", 1000, 0, ""},
        {"?2+3", 0, -2, "5"},
        // Bad input: the fixed error text, status -2.
        {"2+", 0, -2, err},
        {"--3", 0, -2, err},
        {"(1", 0, -2, err},
        {"1)", 0, -2, err},
        {"2=3", 0, -2, err},
        {"foo(2)", 0, -2, err},
        {"G1", 0, -2, err},
        {"A7", 0, -2, err},
        {".", 0, -2, err},
        {"1e999", 0, -2, err},
        {"sqrt(-1)", 0, -2, err},
        {"log(0)", 0, -2, err},
        {"A3:A1", 0, -2, err},
        {"A1:B2", 0, -2, err},
        {longSum, 0, -2, err},
        {deep, 0, -2, err},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Eval e = Evaluate(c.text);
        EXPECT_EQ(e.status, c.status);
        EXPECT_NEAR(e.value, c.value, std::fabs(c.value) * 1e-7 + 1e-9);
        EXPECT_EQ(e.rest, c.rest);
    }
    // A value that fits the work text is read off a long list.
    std::string list;
    for (int i = 0; i < 60; ++i) list += "7,";
    const Eval e = Evaluate(list);
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.value, 7);
    EXPECT_EQ(e.rest, list.substr(2));
}

// Every function by name against the library's own maths: the angles of the
// trigonometric and hyperbolic functions in degrees, names that are prefixes
// of others (COS, COSH; LOG, LOG10; SQR, SQRT; SIN, SINH; TAN, TANH).
TEST_F(NumTest, EveryFunctionAgainstItsEquation) {
    const double third = std::acos(-1.0) / 3;  // 60 degrees in radians
    struct Case { const char* text; double value; };
    const Case cases[] = {
        {"abs(-2.5)", 2.5},           {"acos(0.5)", 60},          {"asin(0.5)", 30},
        {"atan(1)", 45},              {"cosh(60)", std::cosh(third)}, {"cos(120)", -0.5},
        {"exp(2)", std::exp(2.0)},    {"log10(1000)", 3},         {"log(10)", std::log(10.0)},
        {"round(2.4)", 2},            {"round(2.6)", 3},          {"val(2.5)", 2.5},
        {"sinh(60)", std::sinh(third)}, {"sin(30)", 0.5},         {"sqrt(16)", 4},
        {"sqr(1.5)", 2.25},           {"tanh(60)", std::tanh(third)}, {"tan(45)", 1},
        {"trunc(2.9)", 2},            {"SQRT(2)*SQRT(2)", 2},     {"1+cos(0)*2^2", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Eval e = Evaluate(c.text);
        EXPECT_EQ(e.status, 0);
        EXPECT_NEAR(e.value, c.value, std::fabs(c.value) * 1e-7 + 1e-9);
        EXPECT_EQ(e.rest, "");
    }
}

// The value of one typed inch scales what carries a foot or inch mark only.
TEST_F(NumTest, FootAndInchMarksTakeTheInchValue) {
    struct Case { const char* text; double value; };
    const Case cases[] = {
        {"2", 2}, {"3\"", 76.2}, {"1'", 304.8}, {"5'3\"", 63 * 25.4}, {"-5'3\"", -63 * 25.4},
        {"5 3/4\"", 5.75 * 25.4}, {"2*3\"", 6 * 25.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Eval e = Evaluate(c.text, 25.4f);
        EXPECT_EQ(e.status, 0);
        EXPECT_NEAR(e.value, c.value, std::fabs(c.value) * 1e-6);
    }
}

TEST_F(NumTest, RegistersHoldNumbersAndFormulas) {
    Eval e = Evaluate("A1=2*3");
    EXPECT_EQ(e.status, -2);
    EXPECT_EQ(e.rest, "A1=6");
    EXPECT_EQ(SES_expr_RegisterValue(0, 0), 6);
    e = Evaluate("A2 = A1+1");
    EXPECT_EQ(e.rest, "A2=7");
    EXPECT_EQ(REGISTERS.slots[1].kind, 2);
    Evaluate("A1=10");
    EXPECT_EQ(SES_expr_RegisterValue(0, 1), 11);  // the formula follows A1
    Evaluate("A3=1");
    EXPECT_EQ(Evaluate("A1:A3").value, 22);
    Evaluate("B1=5");
    Evaluate("C1=2");
    EXPECT_EQ(Evaluate("A1:C1").value, 17);
    // Six ranges inside fourteen brackets: each range gives its place on the
    // parse stack back, so the stack never holds more than the brackets and one sum.
    const std::string nested = std::string(14, '(') + "A1:A3+A1:A3+A1:C1+A1:A3+A1:A3+A1:A3" + std::string(14, ')');
    e = Evaluate(nested);
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.value, 5 * 22 + 17);
    EXPECT_EQ(Evaluate("F6+E5").value, kRegisterDefault);
    // A failed assignment keeps the register.
    e = Evaluate("A1=2+");
    EXPECT_EQ(e.status, -2);
    EXPECT_EQ(e.rest, kExprErrorText);
    EXPECT_EQ(SES_expr_RegisterValue(0, 0), 10);
    EXPECT_EQ(Evaluate("F1=3").rest, kExprErrorText);  // F cannot be assigned
}

TEST_F(NumTest, ListReadersCountFieldsAndClampIntegers) {
    struct Case { const char* text; int count; float v[3]; };
    const Case cases[] = {
        {"1,2,3", 3, {1, 2, 3}}, {"1,,3", 3, {1, 0, 3}}, {"", 1, {0}}, {"   ", 1, {0}}, {"1,,", 3, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Type(c.text);
        float v[3] = {9, 9, 9};
        std::int16_t count = 0, end = 0;
        SES_num_ReadReals(3, count, v, end);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(end, 0);
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(v[i], c.v[i]);
    }
    // Values the drawing cannot hold are refused like any bad value: the
    // range message typed back for the operator to correct, nothing reaches
    // the command.
    struct Bad { const char* text; };
    const Bad bad[] = {{"10/0"}, {"1/0,0"}, {"-1/0"}, {"0-2/0"}, {"1e19"}, {"-1e30"}, {"1e17*1e17"}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        Type(b.text);
        float big = 7;
        std::int16_t status = 0;
        SES_num_NextValue(big, status);
        EXPECT_EQ(status, -2);
        EXPECT_EQ(big, 0.0f);
        EXPECT_STREQ(TYPEDTEXT.text, kNumRangeText);
        Type(b.text);
        float v[2] = {9, 9};
        std::int16_t n = 0, stop = 0;
        SES_num_ReadReals(2, n, v, stop);
        EXPECT_EQ(stop, 1);
        EXPECT_EQ(n, 0);
    }
    // The same while the recorder reads the values (its evaluator knows no
    // exponents: 1e21 written out).
    InputMode = 1;
    Type("1000000000000000000000");
    float recorded = 7;
    std::int16_t rs = 0;
    SES_num_NextValue(recorded, rs);
    EXPECT_EQ(rs, -2);
    EXPECT_EQ(recorded, 0.0f);
    InputMode = 0;
    // The largest magnitudes within the range are taken as they are.
    Type("1e18, -1e18");
    float edge[2] = {};
    std::int16_t en = 0, es = 0;
    SES_num_ReadReals(2, en, edge, es);
    EXPECT_EQ(en, 2);
    EXPECT_FLOAT_EQ(edge[0], 1e18f);
    EXPECT_FLOAT_EQ(edge[1], -1e18f);

    Type("40000, -2.7, -99999");
    std::int16_t iv[3] = {}, count = 0, end = 0;
    SES_num_ReadIntegers(3, count, iv, end);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(iv[0], 32767);
    EXPECT_EQ(iv[1], -2);
    EXPECT_EQ(iv[2], -32768);

    Type("1, 2+");
    float v[3] = {};
    SES_num_ReadReals(3, count, v, end);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(TYPEDTEXT.text, kExprErrorText);  // typed back for the operator to correct
}

TEST_F(NumTest, AngleReaderTakesDegreesMinutesSeconds) {
    struct Case { const char* text; int end; float degrees; std::int16_t parts[3]; };
    const Case cases[] = {
        {"-0,30", 0, -0.5f, {0, -30, 0}},
        {"10,-5", 0, 10.0f + 5.0f / 60, {10, 5, 0}},
        {"-10,-5", 1, 0, {0, 0, 0}},
        {"0,0,-30", 0, -30.0f / 3600, {0, 0, -30}},
        {"370", 0, 10, {10, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Type(c.text);
        float angle = 0, degrees = 0;
        std::int16_t parts[3] = {}, end = 0;
        SES_num_ReadAngle(angle, degrees, parts, end);
        EXPECT_EQ(end, c.end);
        EXPECT_NEAR(degrees, c.degrees, 1e-5);
        EXPECT_NEAR(angle, c.degrees * kAngleFactor, 1e-6);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(parts[k], c.parts[k]) << k;
    }
}

TEST_F(NumTest, RecorderValueReaderKeepsNamedValues) {
    InputMode = 1;
    Type("W=2*3, 5");
    float v = 0;
    std::int16_t status = 0;
    SES_num_NextValue(v, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(v, 6);
    ASSERT_EQ(RECORDER.entryCount, 1);
    EXPECT_STREQ(RECORDER.entries[0].name, "W");
    EXPECT_EQ(RECORDER.entries[0].real, 6);
    EXPECT_EQ(std::string(RECORDER.entries[0].text1, 5), "2*3) ");  // the comma is stored as ')'
    SES_num_NextValue(v, status);
    EXPECT_EQ(v, 5);
    // A later value names the recorded one.
    Type("H=W+1");
    SES_num_NextValue(v, status);
    EXPECT_EQ(v, 7);
    // Playing back: the value of W changes and H, defined after it, follows.
    InputMode = -3;
    Type("W=10");
    SES_num_NextValue(v, status);
    EXPECT_EQ(v, 10);
    EXPECT_EQ(RECORDER.entries[1].real, 11);
}

}  // namespace
